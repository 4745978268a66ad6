// The help screen read back as pixels: every line's text and place, and
// lines that keep their pixel offsets when the window is short.
#include <GL/gl.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "app/window.h"
#include "tests/support/gl_window.h"
#include "tests/ui/font_sheet.h"
#include "ui/help_screen.h"
#include "ui/text_overlay.h"

namespace {

struct HelpLine {
    int offset;  // pixels below the title's y
    const char* text;
};

// Lines 2 to 29 of the screen; the credit lines (27, 28) are only checked
// for staying under 60 characters.
const HelpLine kLines[] = {
    {23, "Special Controls for this simulation:"},
    {40, "            []  Adjust Particle Size/Flame&Smoke Intensity"},
    {57, "             v  Toggle Camera Movements: Auto/Manual"},
    {74, "                <Mouse>    Adjust Look-At Direction"},
    {91, "              <Left/Right> Sidestep Left/Right"},
    {108, "               <Up/Down>   Move Forward/Back"},
    {125, "     shift  <>  Adjust Tesselation 3-40"},
    {147, "Standard Controls in most simulations where applicable:"},
    {164, "  unshifted <>  Adjust Screen Magnification"},
    {181, "            -=  Adjust Universe Rotate Speed"},
    {198, "    shift   _+  Adjust Universe Movement Speed"},
    {215, "    shift   {}  Adjust Closeness (Camera Z)"},
    {232, "    shift   ()  Adjust Light Rotate Speed"},
    {249, "             c  Toggle Frame-Per-Second Clock"},
    {266, "             f  Toggle FullScreen/Window"},
    {283, "             l  Adjust Letterbox Size 0-6"},
    {300, "             p  Toggle Pause On/Off"},
    {317, "             r  Reset/Randomize all parameters"},
    {334, "             s  Toggle Color SpotLites On-Off"},
    {351, "             t  Toggle Textures On-Off"},
    {368, "             u  Toggle Universe of Stars On/Off"},
    {385, "             w  Toggle Polygons/Wireframe/Points"},
    {402, "        <SPACE> Toggle Hyperspace (non-blanking)"},
    {419, "          <ESC> to QUIT"},
    {436, "   -------------------------------------------------------- "},
    {453, nullptr},
    {470, nullptr},
    {487, "   <?> to return"},
};

constexpr float kLineSize = 18.0f;
constexpr int kLineX = 30;

class HelpScreenTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        g_text.fontTexture = fontsheet::sheet();
        g_text.recordMessage = 1;
    }
    void useWindow(int width, int height) {
        ASSERT_TRUE(testgl::resizeWindow(width, height));
        g_windowWidth = width;
        g_windowHeight = height;
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::string lineAt(int bottom, int count, int height) {
        return fontsheet::readText(kLineX, bottom, kLineSize, count, height);
    }
};

TEST_F(HelpScreenTest, EveryLineAtItsPlaceIn768PixelsHigh) {
    useWindow(1024, 768);
    drawHelpScreen();
    // The title stands at 768 * 0.09 = 69; the loop below reads the last
    // line, "   <?> to return", at 69 + 487 = 556.
    const int title = 69;
    EXPECT_EQ(fontsheet::readText(20, title, 30.0f, 8, 768), "Pyrelux ");
    for (const HelpLine& line : kLines) {
        if (line.text == nullptr) continue;
        const int count = static_cast<int>(strlen(line.text)) + 1;  // and nothing after it
        EXPECT_EQ(lineAt(title + line.offset, count, 768), std::string(line.text) + " ")
            << "line at y " << title + line.offset;
    }
}

TEST_F(HelpScreenTest, CreditLinesAreDrawnAndShort) {
    useWindow(1024, 768);
    drawHelpScreen();
    for (int n : {25, 26}) {
        const std::string drawn = lineAt(69 + kLines[n].offset, 64, 768);
        const size_t end = drawn.find_last_not_of(' ');
        ASSERT_NE(end, std::string::npos) << "credit line at " << kLines[n].offset;
        EXPECT_LT(end + 1, 60u) << drawn;
    }
}

TEST_F(HelpScreenTest, InA512PixelWindowTheLinesKeepTheirOffsets) {
    useWindow(512, 512);
    drawHelpScreen();
    const int title = 46;
    EXPECT_EQ(fontsheet::readText(20, title, 30.0f, 7, 512), "Pyrelux");
    EXPECT_EQ(lineAt(title + 23, 37, 512), kLines[0].text);
    // The second credit line's glyphs reach 4 pixels past the bottom edge, so
    // its upper part is the last thing in the window; "<?> to return" at 533
    // lies wholly below it.
    const std::string lastVisible = lineAt(title + 470, 64, 512);
    EXPECT_NE(lastVisible.find_first_not_of(' '), std::string::npos);
    ASSERT_NE(lastVisible[3], ' ');
    EXPECT_EQ(fontsheet::cellAt(kLineX + 3 * 8 + 3, 511, 512), lastVisible[3] - 32);
}

TEST_F(HelpScreenTest, LeavesTheMessageLineAlone) {
    useWindow(1024, 768);
    strcpy(g_text.message, "Universe On");
    g_text.messageX = 10;
    g_text.messageY = 25;
    g_text.messageExpiry = 12.25;
    drawHelpScreen();
    EXPECT_STREQ(g_text.message, "Universe On");
    EXPECT_EQ(g_text.messageX, 10);
    EXPECT_EQ(g_text.messageY, 25);
    EXPECT_EQ(g_text.messageExpiry, 12.25);
    EXPECT_EQ(g_text.recordMessage, 1);
}

}  // namespace
