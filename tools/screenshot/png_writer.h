// Writing an 8-bit RGB picture as a PNG file with libpng. Nothing that
// varies between runs (such as a time stamp) goes into the file.
#pragma once
#include <cstdint>
#include <vector>

// rgb holds width * height * 3 bytes, the top row first. False if the file
// cannot be written.
bool writePng(const char* path, int width, int height, const std::vector<uint8_t>& rgb);
