// The timed message line: shown at once, drawn again until three seconds
// have passed, then idle until the next message.
#include <GL/gl.h>

#include <cstring>

#include <gtest/gtest.h>

#include "app/frame_clock.h"
#include "tests/support/gl_window.h"
#include "tests/ui/font_sheet.h"
#include "ui/text_overlay.h"

namespace {

// Sets the clock by hand through g_elapsedMs, shows or redraws messages through the shared g_text,
// and reads the window back as text. The clock counts milliseconds but the expiry is in seconds,
// with 0.0 meaning that no message is pending. As showMessage draws at once, a test that wants to
// see what drawMessage draws must clear the colour buffer in between.
class MessageLineTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        g_text.fontTexture = fontsheet::sheet();
        g_text.recordMessage = 1;
        g_text.messageExpiry = 0.0;
    }
    // Asking for one glyph more than the message has also shows that nothing follows it.
    std::string lineOnScreen(int count) {
        return fontsheet::readText(10, 25, 20.0f, count, testgl::kWindowHeight);
    }
};

TEST_F(MessageLineTest, ShowMessageDrawsAtOnceAndLastsThreeSeconds) {
    g_elapsedMs = 5000;
    g_text.showMessage("Reset");
    EXPECT_STREQ(g_text.message, "Reset");
    EXPECT_EQ(g_text.messageX, 10);
    EXPECT_EQ(g_text.messageY, 25);
    EXPECT_DOUBLE_EQ(g_text.messageExpiry, 8.0);
    EXPECT_EQ(lineOnScreen(6), "Reset ");
}

TEST_F(MessageLineTest, DrawnUntilTheExpiryAndClearedByTheFirstFrameAtIt) {
    g_elapsedMs = 5000;
    g_text.showMessage("Textures On");
    // With the expiry at 8.0 seconds, 7999 is the last millisecond that still draws; 8000 already
    // counts as expired.
    const unsigned frames[] = {5001, 6500, 7999};
    for (unsigned ms : frames) {
        glClear(GL_COLOR_BUFFER_BIT);
        g_elapsedMs = ms;
        g_text.drawMessage();
        EXPECT_EQ(lineOnScreen(11), "Textures On") << ms << " ms";
        EXPECT_DOUBLE_EQ(g_text.messageExpiry, 8.0) << ms << " ms";
    }
    glClear(GL_COLOR_BUFFER_BIT);
    g_elapsedMs = 8000;
    g_text.drawMessage();
    EXPECT_EQ(g_text.messageExpiry, 0.0);
    EXPECT_EQ(lineOnScreen(11), std::string(11, ' '));
    // The text survives expiry for a later error line to bring back.
    EXPECT_STREQ(g_text.message, "Textures On");
}

// A message shown at time 0 expires at 3.0, so it is not mistaken for the idle value 0.0.
TEST_F(MessageLineTest, FirstMessageOfTheRunLastsUntilThreeSecondsOnTheClock) {
    g_elapsedMs = 0;
    g_text.showMessage("Press ? key for Help Screen");
    g_elapsedMs = 2999;
    g_text.drawMessage();
    EXPECT_NE(g_text.messageExpiry, 0.0);
    g_elapsedMs = 3000;
    g_text.drawMessage();
    EXPECT_EQ(g_text.messageExpiry, 0.0);
}

TEST_F(MessageLineTest, ANewMessageReplacesTheOldAndRestartsTheTime) {
    g_elapsedMs = 1000;
    g_text.showMessage("Universe Off");
    g_elapsedMs = 3500;
    g_text.showMessage("Letterbox: %d", 4);
    EXPECT_STREQ(g_text.message, "Letterbox: 4");
    EXPECT_DOUBLE_EQ(g_text.messageExpiry, 6.5);
    glClear(GL_COLOR_BUFFER_BIT);
    // The first message would have ended at 4.0 seconds; the second, shown at 3.5, runs until 6.5
    // and is still drawn at 6.0.
    g_elapsedMs = 6000;
    g_text.drawMessage();
    EXPECT_EQ(lineOnScreen(12), "Letterbox: 4");
}

TEST_F(MessageLineTest, FormatsEndingInANewlineDrawItAsCell106) {
    g_elapsedMs = 100;
    g_text.showMessage("FOV: %3.0f Degrees\n", 50.0);
    EXPECT_STREQ(g_text.message, "FOV:  50 Degrees\n");
    const std::string drawn = lineOnScreen(18);
    EXPECT_EQ(drawn.substr(0, 16), "FOV:  50 Degrees");
    // readText adds 32 to the cell number, giving 138. Where char is signed that is stored as a
    // negative value, hence the cast before comparing.
    EXPECT_EQ(static_cast<unsigned char>(drawn[16]), 106 + 32);
    EXPECT_EQ(drawn[17], ' ');
}

TEST_F(MessageLineTest, DrawMessageUsesTheRecordedPosition) {
    g_elapsedMs = 1000;
    g_text.drawText("elsewhere", 200, 300, 20.0f);
    // drawText has recorded the text and its place but set no expiry; this line alone makes it
    // pending.
    g_text.messageExpiry = 2.0;
    glClear(GL_COLOR_BUFFER_BIT);
    g_text.drawMessage();
    EXPECT_EQ(fontsheet::readText(200, 300, 20.0f, 9, testgl::kWindowHeight), "elsewhere");
}

TEST_F(MessageLineTest, StaysTwentyFivePixelsFromTheTopAfterAResize) {
    ASSERT_TRUE(testgl::resizeWindow(512, 512));
    glClear(GL_COLOR_BUFFER_BIT);
    g_elapsedMs = 1000;
    g_text.showMessage("Camera 1: Auto");
    EXPECT_EQ(fontsheet::readText(10, 25, 20.0f, 14, 512), "Camera 1: Auto");
}

}  // namespace
