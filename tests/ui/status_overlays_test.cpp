// The frame-rate readout and the OpenGL error line, read back as pixels.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "app/frame_clock.h"
#include "app/window.h"
#include "tests/support/gl_window.h"
#include "tests/ui/font_sheet.h"
#include "ui/status_overlays.h"
#include "ui/text_overlay.h"

namespace {

// Draws the frame-rate readout and the OpenGL error line through the shared g_text and reads them
// back at places worked out from the window width. Errors are raised on purpose, so each test has
// to start with none pending, which useWindow sees to. Both overlays must leave the recorded
// message as it was, but an error moves its expiry to three seconds ahead, so that drawMessage
// shows it again.
class StatusOverlayTest : public testgl::GlTest {
protected:
    void SetUp() override {
        testgl::GlTest::SetUp();
        g_text.fontTexture = fontsheet::sheet();
        g_text.recordMessage = 1;
        strcpy(g_text.message, "last message");
        g_text.messageX = 10;
        g_text.messageY = 25;
        g_text.messageExpiry = 0.0;
        useWindow(testgl::kWindowWidth, testgl::kWindowHeight);
    }
    void useWindow(int width, int height) {
        ASSERT_TRUE(testgl::resizeWindow(width, height));
        g_windowWidth = width;
        g_windowHeight = height;
        glClear(GL_COLOR_BUFFER_BIT);
        // An error still pending from earlier work would be reported in place of the one a test
        // raises.
        testgl::clearGlErrors();
    }
    // The expiry is left out on purpose, because the error line does change it.
    void expectMessageLineUntouched() {
        EXPECT_STREQ(g_text.message, "last message");
        EXPECT_EQ(g_text.messageX, 10);
        EXPECT_EQ(g_text.messageY, 25);
        EXPECT_EQ(g_text.recordMessage, 1);
    }
    std::string gluText(GLenum code) {
        return reinterpret_cast<const char*>(gluErrorString(code));
    }
};

struct PlacementCase {
    int width, height;
    int frameRateX, errorX;
};

const PlacementCase kPlacements[] = {{1024, 768, 904, 409}, {512, 512, 392, 204}};

TEST_F(StatusOverlayTest, FrameRateReadoutEndsJustShortOfTheRightEdge) {
    for (const PlacementCase& c : kPlacements) {
        useWindow(c.width, c.height);
        g_text.drawFrameRate(60);
        // Reading starts one 9-pixel step left of the readout, so the first space shows that
        // nothing is drawn before it. The last of the 14 glyphs starts at 904 + 12 * 9 = 1012 and
        // is 10 pixels wide, ending at 1022 of 1024.
        EXPECT_EQ(fontsheet::readText(c.frameRateX - 9, 25, 20.0f, 14, c.height), "  60 Frame/Sec")
            << c.width << " wide";
        expectMessageLineUntouched();
    }
}

TEST_F(StatusOverlayTest, ErrorRaisedOnPurposeIsShownFromFortyPercentOfTheWidth) {
    for (const PlacementCase& c : kPlacements) {
        useWindow(c.width, c.height);
        const int before = g_glErrorCount;
        g_elapsedMs = 42000;
        glEnable(0x1234);  // no such capability
        g_text.drawGlError();
        const std::string expected = "OpenGL Error: " + gluText(GL_INVALID_ENUM);
        EXPECT_EQ(fontsheet::readText(c.errorX, 25, 20.0f, static_cast<int>(expected.size()), c.height),
                  expected)
            << c.width << " wide";
        // This pixel lies in the glyph place just before the line, at a height the text covers, so
        // a line starting one place too early would show here.
        EXPECT_EQ(fontsheet::cellAt(c.errorX - 9 + 4, 14, c.height), fontsheet::kNothing);
        EXPECT_EQ(g_glErrorCount, before + 1);
        // The last message becomes pending again for three seconds.
        EXPECT_DOUBLE_EQ(g_text.messageExpiry, 45.0);
        expectMessageLineUntouched();
        // drawGlError has taken the error out of GL's queue; left there, it would be reported
        // again on the next frame.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(StatusOverlayTest, ErrorsAreReportedOnePerFrameAndACleanFrameChangesNothing) {
    const int before = g_glErrorCount;
    struct Frame {
        unsigned ms;
        void (*raise)();
        GLenum code;
        double expiry;
    };
    // The clean frame at 12500 must keep the 14.0 set by the error at 11000, not move it to 15.5.
    // The next error, at 13000, moves it to 16.0.
    const Frame frames[] = {
        {10000, [] { glEnable(0x1234); }, GL_INVALID_ENUM, 13.0},
        {11000, [] { glLineWidth(-1.0f); }, GL_INVALID_VALUE, 14.0},
        {12500, [] {}, GL_NO_ERROR, 14.0},
        {13000, [] { glEnd(); }, GL_INVALID_OPERATION, 16.0},
    };
    int reported = 0;
    for (const Frame& f : frames) {
        glClear(GL_COLOR_BUFFER_BIT);
        g_elapsedMs = f.ms;
        f.raise();
        g_text.drawGlError();
        // 409 is the error line's place in a window 1024 wide. The 40 glyphs read are more than
        // the messages need, so the comparison below cuts the line to the expected length.
        const std::string line = fontsheet::readText(409, 25, 20.0f, 40, testgl::kWindowHeight);
        if (f.code == GL_NO_ERROR) {
            EXPECT_EQ(line, std::string(40, ' ')) << f.ms;
        } else {
            ++reported;
            const std::string expected = "OpenGL Error: " + gluText(f.code);
            EXPECT_EQ(line.substr(0, expected.size()), expected) << f.ms;
        }
        EXPECT_DOUBLE_EQ(g_text.messageExpiry, f.expiry) << f.ms;
        EXPECT_EQ(g_glErrorCount, before + reported) << f.ms;
    }
    expectMessageLineUntouched();
}

TEST_F(StatusOverlayTest, ErrorLineBringsBackTheLastMessageForThreeSeconds) {
    g_elapsedMs = 20000;
    glEnable(0x1234);
    g_text.drawGlError();
    // Wipes the error line, so what is read next comes from drawMessage alone. The error at 20000
    // set the expiry to 23.0: 22900 still draws and 23000 clears it.
    glClear(GL_COLOR_BUFFER_BIT);
    g_elapsedMs = 22900;
    g_text.drawMessage();
    EXPECT_EQ(fontsheet::readText(10, 25, 20.0f, 12, testgl::kWindowHeight), "last message");
    g_elapsedMs = 23000;
    g_text.drawMessage();
    EXPECT_EQ(g_text.messageExpiry, 0.0);
}

struct DescriptionCase {
    unsigned int code;
    const char* expected;  // null: GLU's own text
};

TEST(GlErrorDescription, KnownCodesUseGluTextAndUnknownOnesTheirNumber) {
    // On this Mesa GLU, gluErrorString gives null for GL_CONTEXT_LOST (0x0507)
    // and for codes that are no errors at all.
    const DescriptionCase cases[] = {
        {GL_INVALID_ENUM, nullptr}, {GL_OUT_OF_MEMORY, nullptr},
        {0x0507, "0x0507"},         {0x1234, "0x1234"},
        {0xABCDE, "0xABCDE"},
    };
    for (const DescriptionCase& c : cases) {
        // Checks the table against the installed GLU before using it, and keeps a null pointer
        // from reaching the std::string below.
        ASSERT_EQ(c.expected == nullptr, gluErrorString(c.code) != nullptr) << std::hex << c.code;
        char description[kMessageBufferSize];
        describeGlError(c.code, description, sizeof description);
        const std::string expected =
            c.expected ? c.expected : reinterpret_cast<const char*>(gluErrorString(c.code));
        EXPECT_EQ(std::string(description), expected) << std::hex << c.code;
    }
}

TEST(GlErrorDescription, StaysWithinTheBufferItIsGiven) {
    char description[8];
    memset(description, 'z', sizeof description);
    // A size of 5 leaves room for four characters and the terminator, so index 5 is the first byte
    // that must keep its 'z'.
    describeGlError(GL_INVALID_ENUM, description, 5);
    EXPECT_STREQ(description, "inva");
    EXPECT_EQ(description[5], 'z');
}

}  // namespace
