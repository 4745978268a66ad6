// The image generator: writes the program's four pictures into a folder.
// Usage: pyrelux_images <output folder> [font file]
#include <cstdio>
#include <string>

#include "tools/images/bmp_writer.h"
#include "tools/images/font_sheet.h"
#include "tools/images/moon_image.h"
#include "tools/images/planet_image.h"
#include "tools/images/smoke_image.h"

#ifndef PYRELUX_DEFAULT_FONT
#define PYRELUX_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
#endif

namespace {

bool write(const std::string& folder, const char* name, const RgbImage& image,
           StoredRowOrder order) {
    const std::string path = folder + "/" + name;
    if (!writeBmpFile(path, image, order)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output folder> [font file]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string fontPath = argc > 2 ? argv[2] : PYRELUX_DEFAULT_FONT;
    RgbImage font(kFontSheetSide);
    if (!makeFontSheet(fontPath, font)) {
        return 1;
    }
    // The font loader takes the first stored row as the top of the sheet;
    // the other pictures are stored the usual way, bottom row first, which
    // puts their top row at texture t = 0 (the planet's north pole).
    const bool written = write(folder, "font.bmp", font, StoredRowOrder::TopRowFirst) &&
                         write(folder, "smoke128.bmp", makeSmokeImage(), StoredRowOrder::BottomRowFirst) &&
                         write(folder, "earth_256.bmp", makePlanetImage(), StoredRowOrder::BottomRowFirst) &&
                         write(folder, "moon_merc_256.bmp", makeMoonImage(), StoredRowOrder::BottomRowFirst);
    return written ? 0 : 1;
}
