// Start-up loading of the five textures, run in a scratch working folder:
// table order, missing files and the one line that names them, the hand-over
// to the text overlay and the particle system, and the particle parameters
// in force afterwards.
#include <GL/gl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "particles/particle_system.h"
#include "tests/support/gl_window.h"
#include "tests/textures/bmp_fixture.h"
#include "tests/textures/texture_readback.h"
#include "textures/texture_table.h"
#include "textures/unread_images.h"
#include "ui/text_overlay.h"

namespace {

constexpr unsigned int kStaleName = 9999;  // what the hand-over must overwrite

// One image file of the table, each with its own fill colour so that the
// entry that holds it can be told apart.
struct ImageFile {
    const char* name;
    int side;
    int red, green, blue;
    int alpha;      // expected texel alpha
    bool mipmapped;
};

const ImageFile kFiles[] = {
    {"font.bmp", 128, 10, 20, 30, 20, false},              // mean brightness
    {"smoke128.bmp", 128, 40, 50, 60, 50, false},          // mean brightness
    {"earth_256.bmp", 256, 0, 0, 0, 255, true},            // opaque, black too
    {"moon_merc_256.bmp", 256, 70, 80, 90, 255, true},     // opaque
};
const int kFileSlots[] = {kFontTextureSlot, kSmokeTextureSlot, kPlanetTextureSlot,
                          kMoonTextureSlot};

class TextureLoadingTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        ASSERT_FALSE(scratch.path.empty());
        ASSERT_NE(getcwd(previousFolder, sizeof previousFolder), nullptr);
        ASSERT_EQ(chdir(scratch.path.c_str()), 0);
        resetTable();
    }
    void TearDown() override {
        resetTable();
        EXPECT_EQ(chdir(previousFolder), 0);
    }
    static void resetTable() {
        glDeleteTextures(kTextureSlots, g_textures);
        for (unsigned int& name : g_textures) name = 0;
        g_textureCount = 0;
        g_text.fontTexture = kStaleName;
        g_particles.smokeTexture = kStaleName;
        g_particles.blobTexture = kStaleName;
    }
    void writeImages(const std::vector<bool>& present) {
        for (size_t f = 0; f < present.size(); ++f) {
            const std::string path = scratch.file(kFiles[f].name);
            std::remove(path.c_str());
            if (!present[f]) continue;
            bmpfix::Image image(kFiles[f].side);
            image.fill(kFiles[f].red, kFiles[f].green, kFiles[f].blue);
            ASSERT_TRUE(bmpfix::writeFile(path, image.bytes));
        }
    }
    bmpfix::ScratchFolder scratch;
    char previousFolder[PATH_MAX] = {};
};

void expectHoldsImage(GLuint texture, const ImageFile& file) {
    ASSERT_NE(texture, 0u);
    ASSERT_TRUE(glIsTexture(texture));
    EXPECT_EQ(texread::levelWidth(texture, 0), file.side);
    EXPECT_EQ(texread::levelWidth(texture, 1) != 0, file.mipmapped);
    EXPECT_EQ(texread::parameter(texture, GL_TEXTURE_MIN_FILTER),
              file.mipmapped ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    const std::vector<uint8_t> texels = texread::texels(texture, 0);
    ASSERT_FALSE(texels.empty());
    EXPECT_EQ((std::vector<int>{texels[0], texels[1], texels[2], texels[3]}),
              (std::vector<int>{file.red, file.green, file.blue, file.alpha}));
}

void expectHoldsBlob(GLuint texture) {
    ASSERT_NE(texture, 0u);
    ASSERT_TRUE(glIsTexture(texture));
    EXPECT_EQ(texread::levelWidth(texture, 0), 128);
    const std::vector<uint8_t> texels = texread::texels(texture, 0);
    ASSERT_EQ(texels.size(), 128u * 128u * 4u);
    EXPECT_EQ(texels[(64 * 128 + 64) * 4], 254);
}

TEST_F(TextureLoadingTest, FillsTheTableInLoadOrderWhateverFilesExist) {
    const std::vector<std::vector<bool>> presence = {
        {false, false, false, false},
        {true, true, true, true},
        {false, true, false, true},
        {true, false, true, false},
    };
    for (const std::vector<bool>& present : presence) {
        SCOPED_TRACE(testing::Message() << "font " << present[0] << " smoke " << present[1]
                                        << " earth " << present[2] << " moon " << present[3]);
        resetTable();
        writeImages(present);
        testing::internal::CaptureStderr();
        loadAllTextures();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The absent files in load order, in the working folder; nothing at
        // all when all four are there.
        std::vector<std::string> absent;
        for (int f = 0; f < 4; ++f) {
            if (!present[f]) absent.push_back(kFiles[f].name);
        }
        EXPECT_EQ(said, unreadImagesLine(absent, std::filesystem::canonical(scratch.path).string()));
        EXPECT_EQ(g_textureCount, kTextureSlots);
        for (int f = 0; f < 4; ++f) {
            if (present[f]) {
                expectHoldsImage(g_textures[kFileSlots[f]], kFiles[f]);
            } else {
                EXPECT_EQ(g_textures[kFileSlots[f]], 0u) << kFiles[f].name;
            }
        }
        expectHoldsBlob(g_textures[kBlobTextureSlot]);
        EXPECT_EQ(g_text.fontTexture, g_textures[kFontTextureSlot]);
        EXPECT_EQ(g_particles.smokeTexture, g_textures[kSmokeTextureSlot]);
        EXPECT_EQ(g_particles.blobTexture, g_textures[kBlobTextureSlot]);
    }
}

TEST_F(TextureLoadingTest, SetsTheCloudParametersInForce) {
    const int type = 0;
    g_particles.accelerationY[type] = 5.0f;
    g_particles.sizeBase[type] = 5.0f;
    g_particles.growthRate[type] = 5.0f;
    g_particles.velocitySpread[type] = 5.0f;
    g_particles.lifeTime[type] = 5.0f;
    g_particles.driftY[type] = 5.0f;
    g_particles.driftX[type] = 0.5f;
    g_particles.emitInterval[type] = 0.25f;
    loadAllTextures();
    EXPECT_EQ(g_particles.accelerationY[type], 0.0f);
    EXPECT_EQ(g_particles.sizeBase[type], 0.15f);
    EXPECT_EQ(g_particles.growthRate[type], 0.075f);
    EXPECT_EQ(g_particles.velocitySpread[type], 0.2f);
    EXPECT_EQ(g_particles.lifeTime[type], 2.0f);
    EXPECT_EQ(g_particles.driftY[type], 0.0f);
    // Entries the loader does not own keep their values.
    EXPECT_EQ(g_particles.driftX[type], 0.5f);
    EXPECT_EQ(g_particles.emitInterval[type], 0.25f);
    g_particles.driftX[type] = 0.0f;
    g_particles.emitInterval[type] = 0.1f;
}

// A second call finds the table full: it must not write past the five
// entries, and the names handed over stay those in the table.
TEST_F(TextureLoadingTest, SecondCallLeavesTheFullTableAlone) {
    writeImages({true, true, true, true});
    loadAllTextures();
    const std::vector<unsigned int> first(g_textures, g_textures + kTextureSlots);
    loadAllTextures();
    EXPECT_EQ(g_textureCount, kTextureSlots);
    EXPECT_EQ(std::vector<unsigned int>(g_textures, g_textures + kTextureSlots), first);
    EXPECT_EQ(g_text.fontTexture, first[kFontTextureSlot]);
    EXPECT_EQ(g_particles.smokeTexture, first[kSmokeTextureSlot]);
}

}  // namespace
