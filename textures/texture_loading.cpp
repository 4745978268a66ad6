// Making the program's five textures at start, in table order, handing
// them to the text overlay and the particle system, and naming the images
// that could not be read.
#include <string>
#include <vector>

#include "particles/particle_system.h"
#include "textures/texture_table.h"
#include "textures/unread_images.h"
#include "ui/text_overlay.h"

namespace {

constexpr int kSmallSide = 128;  // texels a side of the font and smoke sheets
constexpr int kLargeSide = 256;  // texels a side of the planet and moon maps
constexpr int kMeanBrightnessAlpha = -1;
constexpr int kOpaqueAlpha = 255;
constexpr int kNoColourKey = 0;  // no channel is below 0, so nothing is keyed out

struct BmpEntry {
    const char* fileName;
    int side;
    int alpha;
    bool mipmapped;
};

const BmpEntry kFont = {"font.bmp", kSmallSide, kMeanBrightnessAlpha, false};
const BmpEntry kSmoke = {"smoke128.bmp", kSmallSide, kMeanBrightnessAlpha, false};
const BmpEntry kPlanet = {"earth_256.bmp", kLargeSide, kOpaqueAlpha, true};
const BmpEntry kMoon = {"moon_merc_256.bmp", kLargeSide, kOpaqueAlpha, true};

// Loads the entry's file; its name joins unread when the file did not hold
// the whole image, which then shows plain or in part.
unsigned int loadEntry(const BmpEntry& entry, std::vector<std::string>& unread) {
    const BmpLoad load =
        loadBmpFile(entry.fileName, entry.side, entry.alpha, kNoColourKey, entry.mipmapped);
    if (!load.wholeImage) unread.push_back(entry.fileName);
    return load.texture;
}

// Stores a name at g_textures[g_textureCount] and counts it; a name that
// finds the table full is dropped rather than written past its end.
void storeTexture(unsigned int name) {
    if (g_textureCount < 0 || g_textureCount >= kTextureSlots) return;
    g_textures[g_textureCount] = name;
    g_textureCount = g_textureCount + 1;
}

// The type 0 particle parameters in force while the scene runs; growthRate
// is half the stored float sizeBase (0.075).
void setSmokeParameters() {
    const int type = 0;
    g_particles.accelerationY[type] = 0.0f;
    g_particles.sizeBase[type] = 0.15f;
    g_particles.growthRate[type] = g_particles.sizeBase[type] * 0.5f;
    g_particles.velocitySpread[type] = 0.2f;
    g_particles.lifeTime[type] = 2.0f;
    g_particles.driftY[type] = 0.0f;
}

}  // namespace

void loadAllTextures() {
    std::vector<std::string> unread;
    storeTexture(loadEntry(kFont, unread));
    storeTexture(loadEntry(kSmoke, unread));
    storeTexture(makeBlobTexture());
    storeTexture(loadEntry(kPlanet, unread));
    storeTexture(loadEntry(kMoon, unread));
    g_text.fontTexture = g_textures[kFontTextureSlot];
    g_particles.smokeTexture = g_textures[kSmokeTextureSlot];
    g_particles.blobTexture = g_textures[kBlobTextureSlot];
    setSmokeParameters();
    // One line for all of them, once the loading is done.
    reportUnreadImages(unread);
}
