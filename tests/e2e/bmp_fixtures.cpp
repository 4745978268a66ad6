// Writers for the broken images: missing, empty, cut short, of the wrong
// side and pure noise.
#include "bmp_fixtures.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "child_command.h"

namespace e2e {
namespace fs = std::filesystem;
namespace {

// 14 bytes of file header and 40 of info header; the pixels start right after.
constexpr int kHeaderBytes = 54;
constexpr int kInfoHeaderBytes = 40;
// A fixed seed gives the same noise in each run, so a failure can be repeated.
constexpr uint32_t kNoiseSeed = 20240917;

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = v & 0xff;
    b[at + 1] = v >> 8;
}
// Lowest byte first, as BMP stores its numbers, whatever the host's byte order: 54 becomes 54, 0,
// 0, 0.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xff;
}

// A failed open leaves the stream in a failed state, so the write does nothing and the result is
// false.
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<uint8_t> readBytes(const std::string& path) {
    const std::string content = readFile(path);
    return std::vector<uint8_t>(content.begin(), content.end());
}

}  // namespace

const char* badImageName(BadImage kind) {
    switch (kind) {
        case BadImage::Missing: return "Missing";
        case BadImage::Empty: return "Empty";
        case BadImage::Truncated: return "Truncated";
        case BadImage::Side64: return "Side64";
        case BadImage::Side512: return "Side512";
        case BadImage::RandomBytes: return "RandomBytes";
    }
    return "Unknown";
}

bool writeGradientBmp(const std::string& path, int side) {
    // BMP rows are filled up to a multiple of 4 bytes. Side 64 gives 192 bytes and 512 gives 1536,
    // so none is needed; a side that is not a multiple of 4 would need fill bytes that are not
    // written here.
    const uint32_t pixelBytes = 3u * side * side;  // rows of 64 or more pixels need no fill
    std::vector<uint8_t> b(kHeaderBytes + pixelBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<uint32_t>(b.size()));
    put32(b, 10, kHeaderBytes);
    put32(b, 14, kInfoHeaderBytes);
    put32(b, 18, side);
    // A positive height means the rows are stored from the bottom up, so y = 0 is the lowest row.
    put32(b, 22, side);
    put16(b, 26, 1);
    put16(b, 28, 24);
    put32(b, 34, pixelBytes);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            size_t at = kHeaderBytes + 3u * (static_cast<size_t>(y) * side + x);
            // The bytes of a pixel go blue, green, red. Blue grows with x: at side 64, x = 32
            // gives 255 * 32 / 64 = 127.
            b[at] = static_cast<uint8_t>(255 * x / side);
            b[at + 1] = static_cast<uint8_t>(255 * y / side);
            b[at + 2] = static_cast<uint8_t>((x ^ y) & 0xff);
        }
    }
    return writeBytes(path, b);
}

bool writeBadImage(const std::string& runDir, const std::string& goodDir, const std::string& fileName,
                   BadImage kind) {
    const std::string path = runDir + "/" + fileName;
    const std::vector<uint8_t> good = readBytes(goodDir + "/" + fileName);
    std::error_code ec;
    switch (kind) {
        // Judged by the file's absence afterwards, so one that was never there counts as success
        // too.
        case BadImage::Missing: fs::remove(path, ec); return !fs::exists(path);
        case BadImage::Empty: return writeBytes(path, {});
        case BadImage::Truncated: {
            // An unreadable good copy comes back empty and fails here, as it does for the noise
            // below; the remaining kinds do not use it.
            if (good.size() <= kHeaderBytes) return false;
            // For a 256 x 256 file of 196662 bytes this keeps 54 + 98304 = 98358.
            size_t keep = kHeaderBytes + (good.size() - kHeaderBytes) / 2;
            return writeBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + keep));
        }
        case BadImage::Side64: return writeGradientBmp(path, 64);
        case BadImage::Side512: return writeGradientBmp(path, 512);
        case BadImage::RandomBytes: {
            std::mt19937 noise(kNoiseSeed);
            std::vector<uint8_t> bytes(good.size());
            for (auto& byte : bytes) byte = static_cast<uint8_t>(noise());
            return !bytes.empty() && writeBytes(path, bytes);
        }
    }
    return false;
}

}  // namespace e2e
