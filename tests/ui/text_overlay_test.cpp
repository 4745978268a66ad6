// Bitmap text in a real GL context: glyph placement and orientation, the
// code-to-cell mapping, the GL state drawText leaves, and the recorded text.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/gl_window.h"
#include "tests/ui/font_sheet.h"
#include "ui/text_overlay.h"

namespace {

// Draws text through the shared g_text into a real window and checks pixels, GL state and the
// recorded message fields. The font sheet gives every cell its own colour, so a pixel tells which
// glyph was drawn there and which way up. SetUp puts back the sheet, the recording flag and white
// text, since tests change these on the one global object; TearDown turns recording on again for
// whatever runs next. The last test builds its own TextOverlay and needs no window.
class TextOverlayTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        g_text.fontTexture = fontsheet::sheet();
        g_text.recordMessage = 1;
        for (float& c : g_text.textColour) c = 1.0f;
    }
    void TearDown() override { g_text.recordMessage = 1; }
};

struct WindowCase {
    int width, height;
};

TEST_F(TextOverlayTest, GlyphsStartNinePixelsApartInTheBandBelowTheTop) {
    const WindowCase cases[] = {{1024, 768}, {512, 512}};
    for (const WindowCase& c : cases) {
        ASSERT_TRUE(testgl::resizeWindow(c.width, c.height));
        glClear(GL_COLOR_BUFFER_BIT);
        // Glyphs 0 and 5 with four spaces between: spaces draw nothing.
        g_text.drawText("A    B", 10, 25, 20.0f);
        const int stripWidth = 100, stripHeight = 40;
        // GL counts rows from the bottom, so the top strip starts at the window height minus 40,
        // and the index below turns the row round again.
        std::vector<uint8_t> p = testgl::readPixels(0, c.height - stripHeight, stripWidth, stripHeight);
        for (int rowFromTop = 0; rowFromTop < stripHeight; ++rowFromTop) {
            for (int x = 0; x < stripWidth; ++x) {
                const uint8_t* px = &p[((stripHeight - 1 - rowFromTop) * stripWidth + x) * 4];
                // At size 20 a glyph is 10 pixels wide and 20 high, and its bottom edge lies 25
                // pixels below the top of the window, so it covers rows 5 to 24. The step between
                // glyphs is 9, which puts glyph 5 at 10 + 5 * 9 = 55. Direct neighbours would
                // overlap by a pixel, hence the spaces between A and B.
                const bool inBand = rowFromTop >= 5 && rowFromTop < 25;
                const bool inGlyph = (x >= 10 && x < 20) || (x >= 55 && x < 65);
                // Blue is at least 40 in every texel of the sheet and 0 in the background, so it
                // tells drawn from undrawn pixels.
                ASSERT_EQ(px[2] != 0, inBand && inGlyph)
                    << "window " << c.width << "x" << c.height << " x " << x << " row " << rowFromTop;
            }
        }
        EXPECT_EQ(fontsheet::readText(10, 25, 20.0f, 6, c.height), "A    B");
    }
}

TEST_F(TextOverlayTest, GlyphIsTheRightWayUpAndNotMirrored) {
    // The glyph covers x 10 to 19 and rows 5 to 24, so x 11 and 16 fall in its left and right
    // halves, and rows 8 and 20 in its upper and lower ones.
    g_text.drawText("A", 10, 25, 20.0f);
    const int h = testgl::kWindowHeight;
    // Top rows of the glyph are 5 pixels below the top edge, bottom rows 24.
    EXPECT_EQ(fontsheet::pixelFromTop(11, 8, h).b, fontsheet::kTopLeft);
    EXPECT_EQ(fontsheet::pixelFromTop(16, 8, h).b, fontsheet::kTopRight);
    EXPECT_EQ(fontsheet::pixelFromTop(11, 20, h).b, fontsheet::kBottomLeft);
    EXPECT_EQ(fontsheet::pixelFromTop(16, 20, h).b, fontsheet::kBottomRight);
    EXPECT_EQ(fontsheet::cellAt(14, 14, h), 'A' - 32);
}

struct CodeCase {
    int code;
    int cell;
};

TEST_F(TextOverlayTest, CodesMapOntoTheSheetsCells) {
    // The cell is the code minus 32, wrapped into 0..127: 200 gives 168 and then 40, and 10 gives
    // -22 and then 106. Code 160 wraps to cell 0 and is drawn, while a space, whose cell would
    // also be 0, draws nothing.
    const CodeCase cases[] = {
        {'A', 33},  {'~', 94},  {127, 95},  {128, 96},  {159, 127}, {160, 0},
        {200, 40},  {255, 95},  {1, 97},    {10, 106},  {31, 127},  {' ', fontsheet::kNothing},
    };
    for (const CodeCase& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        // Where char is signed, codes above 127 arrive as negative numbers: 200 becomes -56, and
        // -56 - 32 = -88 still wraps to cell 40.
        const char text[] = {static_cast<char>(c.code), '\0'};
        g_text.drawText(text, 10, 25, 20.0f);
        EXPECT_EQ(fontsheet::cellAt(14, 14, testgl::kWindowHeight), c.cell) << "code " << c.code;
    }
}

TEST_F(TextOverlayTest, LargerSizesAdvanceByTruncatedPixels) {
    // Size 18 moves 8 pixels a glyph, 30 moves 13, 60 moves 27.
    const float sizes[] = {18.0f, 30.0f, 60.0f};
    for (float size : sizes) {
        glClear(GL_COLOR_BUFFER_BIT);
        // The space inside the text must take up a full step, or the 7 would be read at the wrong
        // place.
        g_text.drawText("Wq 7", 40, 200, size);
        EXPECT_EQ(fontsheet::readText(40, 200, size, 4, testgl::kWindowHeight), "Wq 7") << size;
    }
}

struct StateCase {
    const char* name;
    bool switchesOn;
};

TEST_F(TextOverlayTest, LeavesThePromisedGlState) {
    // Starting once with everything on and once with everything off tells state that drawText
    // restores from state it sets to a fixed value.
    const StateCase cases[] = {{"all on before", true}, {"all off before", false}};
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GLenum switches[] = {GL_LIGHTING, GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D, GL_ALPHA_TEST};
        for (GLenum s : switches) c.switchesOn ? glEnable(s) : glDisable(s);
        glDepthMask(c.switchesOn ? GL_TRUE : GL_FALSE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        // Numbers unlike a full window, so a viewport that was replaced and not put back would
        // show.
        glViewport(7, 9, 300, 200);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(1.5f, -2.0f, 3.0f);
        glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
        const float colour[4] = {0.5f, 0.25f, 1.0f, 0.75f};
        memcpy(g_text.textColour, colour, sizeof colour);

        g_text.drawText("state", 10, 25, 20.0f);

        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 7);
        EXPECT_EQ(viewport[1], 9);
        EXPECT_EQ(viewport[2], 300);
        EXPECT_EQ(viewport[3], 200);
        GLfloat modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        // GL stores matrices by column, so the translation sits in elements 12 to 14.
        EXPECT_FLOAT_EQ(modelview[12], 1.5f);
        EXPECT_FLOAT_EQ(modelview[13], -2.0f);
        EXPECT_FLOAT_EQ(modelview[14], 3.0f);
        // Lighting and the depth test come back as the caller had them. Blending, texturing and
        // the alpha test end up off, and depth writes on, whatever they were before, so a caller
        // that needs otherwise must set them again after drawing text.
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.switchesOn);
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), c.switchesOn);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        // Starts as false, so the check passes only if the query really reports true.
        GLboolean depthWrites = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_TRUE(depthWrites);
        GLint polygonMode[2];
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        EXPECT_EQ(polygonMode[0], GL_FILL);
        EXPECT_EQ(polygonMode[1], GL_FILL);
        GLfloat current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(current[i], colour[i]) << "component " << i;
        GLint mode = 0, bound = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(mode, GL_MODELVIEW);
        // The font stays bound even though texturing is off; code that turns texturing on next has
        // to bind its own texture first.
        EXPECT_EQ(static_cast<GLuint>(bound), g_text.fontTexture);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// A sheet of white cells, each opaque in its left half and faint (alpha
// `fringe`) in its right half, like the soft edge of a filtered stroke.
GLuint makeFringedSheet(uint8_t fringe) {
    const int side = fontsheet::kSheetSize;
    // Filling with 255 makes each texel opaque white; the loop then lowers nothing but the alpha
    // of the right half of each 8-texel cell.
    std::vector<uint8_t> texels(side * side * 4, 255);
    for (int ty = 0; ty < side; ++ty) {
        for (int tx = 0; tx < side; ++tx) {
            if (tx % 8 >= 4) texels[(ty * side + tx) * 4 + 3] = fringe;
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Nearest filtering keeps the two alphas exact; smoothing would mix them where the halves
    // meet.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// While glyphs are drawn the alpha test drops texels of alpha 0.1 or less,
// and depth writes are off whatever the caller's depth test: no faint fringe
// is blended into the picture, and the depth the scene left stays (in the
// mode without clearing nothing would fill a hole punched by text).
TEST_F(TextOverlayTest, GlyphsDropFaintTexelsAndKeepTheDepthBelow) {
    struct Case {
        uint8_t fringe;
        int seen;  // red of a fringe pixel, blended over black by its alpha
    };
    // Alpha 25 is 25 / 255 = 0.098, below the limit, so nothing is drawn. Alpha 38 is 0.149 and
    // passes, and white blended over black with it gives a red of 38.
    const Case cases[] = {{25, 0}, {38, 38}};
    const int h = testgl::kWindowHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fringe alpha " << int(c.fringe));
        g_text.fontTexture = makeFringedSheet(c.fringe);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // as the scene leaves it
        // GL writes no depth while the depth test is off, so without this line the check below
        // would pass even if drawText left depth writes on.
        glEnable(GL_DEPTH_TEST);
        // 0.75 differs from the usual clear value of 1.0, so the depths read back must come from
        // this clear. The usual value is set again straight afterwards for later clears.
        glClearDepth(0.75);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);

        g_text.drawText("A", 10, 25, 20.0f);

        EXPECT_EQ(fontsheet::pixelFromTop(11, 14, h).r, 255) << "the opaque half";
        EXPECT_NEAR(fontsheet::pixelFromTop(16, 14, h).r, c.seen, 1) << "the faint half";
        // The glyph's quad: x 10 to 19, 5 to 24 pixels below the top.
        std::vector<float> depth(10 * 20);
        // The glyph's lowest row is 24 below the top, which is h - 1 - 24 = h - 25 counted from
        // the bottom.
        glReadPixels(10, h - 25, 10, 20, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        for (size_t i = 0; i < depth.size(); ++i) ASSERT_NEAR(depth[i], 0.75f, 1e-5) << "pixel " << i;
        glDisable(GL_DEPTH_TEST);
        glDeleteTextures(1, &g_text.fontTexture);
    }
}

TEST_F(TextOverlayTest, EmptyTextDrawsNothingAndRecordsAnEmptyLine) {
    strcpy(g_text.message, "old");
    // Turned on so that the check below shows that even an empty text goes through drawText's
    // state changes.
    glEnable(GL_BLEND);
    g_text.drawText("", 33, 44, 20.0f);
    EXPECT_STREQ(g_text.message, "");
    EXPECT_EQ(g_text.messageX, 33);
    EXPECT_EQ(g_text.messageY, 44);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    std::vector<uint8_t> p = testgl::readPixels(0, testgl::kWindowHeight - 60, 200, 60);
    for (size_t i = 0; i < p.size(); i += 4) ASSERT_EQ(p[i + 2], 0) << "pixel " << i / 4;
}

TEST_F(TextOverlayTest, RecordsArgumentsNotThePen) {
    // After three glyphs of 8 pixels each the pen would stand at -3 + 24 = 21, but the start of
    // the text is what must be recorded, as drawMessage draws from there.
    g_text.drawText("pen", -3, 300, 18.0f);
    EXPECT_STREQ(g_text.message, "pen");
    EXPECT_EQ(g_text.messageX, -3);
    EXPECT_EQ(g_text.messageY, 300);
}

TEST_F(TextOverlayTest, LongTextIsCutAtTheMessageBuffer) {
    const std::string longText(200, 'x');
    const unsigned int sheet = g_text.fontTexture;
    g_text.drawText(longText.c_str(), 10, 25, 20.0f);
    EXPECT_EQ(strlen(g_text.message), static_cast<size_t>(kMessageBufferSize - 1));
    EXPECT_EQ(std::string(g_text.message), longText.substr(0, kMessageBufferSize - 1));
    // The field after the buffer is untouched.
    EXPECT_EQ(g_text.fontTexture, sheet);
}

TEST_F(TextOverlayTest, LongMessageIsCutBeforeDrawing) {
    const std::string longText(100, 'm');
    // The text is passed as the format itself, so it must not contain a percent sign.
    g_text.showMessage(longText.c_str());
    EXPECT_EQ(std::string(g_text.message), longText.substr(0, kMessageBufferSize - 1));
    // Reads one place more than the cut text fills; the blank there shows that the part cut off
    // was not drawn either.
    const std::string drawn = fontsheet::readText(10, 25, 20.0f, kMessageBufferSize, testgl::kWindowHeight);
    EXPECT_EQ(drawn, longText.substr(0, kMessageBufferSize - 1) + " ");

    const std::string longFormat = std::string(90, 'f') + "%d";
    g_text.showMessage(longFormat.c_str(), 12345);
    // The cut falls within the 90 letters, so the number never shows and the result equals the
    // start of the format.
    EXPECT_EQ(std::string(g_text.message), longFormat.substr(0, kMessageBufferSize - 1));
    // Printed with %f this number takes 308 characters, so here the cut falls inside a converted
    // value and not in the plain text.
    g_text.showMessage((longFormat.substr(0, 70) + "%f").c_str(), 1.0e300);
    EXPECT_EQ(strlen(g_text.message), static_cast<size_t>(kMessageBufferSize - 1));
    EXPECT_EQ(g_text.fontTexture, fontsheet::sheet());
}

TEST_F(TextOverlayTest, DrawTextWhileNotRecordingLeavesTheMessageLine) {
    strcpy(g_text.message, "keep me");
    g_text.messageX = 10;
    g_text.messageY = 25;
    g_text.messageExpiry = 7.5;
    // With recording off, text is still drawn but the recorded line stays as it was, so other text
    // on the screen does not replace a pending message.
    g_text.recordMessage = 0;
    g_text.drawText("other text", 100, 200, 20.0f);
    EXPECT_STREQ(g_text.message, "keep me");
    EXPECT_EQ(g_text.messageX, 10);
    EXPECT_EQ(g_text.messageY, 25);
    EXPECT_EQ(g_text.messageExpiry, 7.5);
    EXPECT_EQ(fontsheet::readText(100, 200, 20.0f, 10, testgl::kWindowHeight), "other text");
}

// Nothing is drawn and g_text is not touched. The constructor and resetPosition must agree on the
// position, 10 and 25, where the message tests expect their line.
TEST(TextOverlayConstruction, StartsAtTheMessagePositionInOpaqueWhite) {
    TextOverlay overlay;
    EXPECT_EQ(overlay.textX, 10);
    EXPECT_EQ(overlay.textY, 25);
    EXPECT_EQ(overlay.recordMessage, 1);
    for (float c : overlay.textColour) EXPECT_EQ(c, 1.0f);
    overlay.textX = 99;
    overlay.textY = 98;
    overlay.resetPosition();
    EXPECT_EQ(overlay.textX, 10);
    EXPECT_EQ(overlay.textY, 25);
}

}  // namespace
