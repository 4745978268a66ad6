// PNG output for the screenshot tool: one IHDR, the rows, IEND; no time
// chunk, so equal pixels give equal bytes.
#include "tools/screenshot/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

constexpr int kBitDepth = 8;
constexpr int kBytesPerPixel = 3;

// libpng reports errors by longjmp; kept apart so that no C++ object with a
// destructor lives in the frame that setjmp marks.
bool writeRows(FILE* file, int width, int height, const uint8_t* rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, kBitDepth, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * kBytesPerPixel;
    for (int row = 0; row < height; ++row) {
        png_write_row(png, const_cast<png_bytep>(rgb + stride * row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const char* path, int width, int height, const std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0) return false;
    if (rgb.size() != static_cast<size_t>(width) * height * kBytesPerPixel) return false;
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = writeRows(file, width, height, rgb.data());
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}
