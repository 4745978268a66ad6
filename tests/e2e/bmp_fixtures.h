// Broken image files for the start-up robustness tests: each kind replaces
// one of the program's images in a run folder.
#pragma once
#include <string>

namespace e2e {

enum class BadImage {
    Missing,      // the file is not there
    Empty,        // zero bytes
    Truncated,    // the real image cut after its header and half its pixels
    Side64,       // a valid 24-bit BMP, 64 x 64
    Side512,      // a valid 24-bit BMP, 512 x 512
    RandomBytes,  // as long as the real image, every byte random
};

const char* badImageName(BadImage kind);

// Replaces runDir/fileName, whose good copy is in goodDir, by the bad kind.
bool writeBadImage(const std::string& runDir, const std::string& goodDir, const std::string& fileName,
                   BadImage kind);

// A 24-bit uncompressed BMP of side x side pixels with a colour gradient.
bool writeGradientBmp(const std::string& path, int side);

}  // namespace e2e
