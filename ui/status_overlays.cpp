// The frame-rate readout at the right end of the top text line and the
// once-per-frame OpenGL error check, drawn from 40 % of the window width.
#include "ui/status_overlays.h"

#include <cstdint>
#include <cstdio>

#include <GL/gl.h>
#include <GL/glu.h>

#include "app/frame_clock.h"
#include "app/window.h"
#include "ui/text_overlay.h"

int g_glErrorCount = 0;

namespace {

constexpr float kReadoutSize = 20.0f;     // glyph height, pixels
constexpr int kFrameRateInset = 120;      // pixels from the right edge to the readout
constexpr double kErrorLineAt = 0.4;      // fraction of the window width
constexpr int kDescriptionLimit = 60;     // characters of GLU's text kept
constexpr double kMessageSeconds = 3.0;   // the message line is shown again this long

}  // namespace

void describeGlError(unsigned int code, char* description, int size) {
    const GLubyte* text = gluErrorString(code);
    if (text != nullptr) {
        snprintf(description, size, "%.*s", kDescriptionLimit, reinterpret_cast<const char*>(text));
    } else {
        snprintf(description, size, "0x%04X", code);
    }
}

void TextOverlay::drawFrameRate(int framesPerSecond) {
    char text[kMessageBufferSize];
    recordMessage = 0;
    snprintf(text, sizeof text, "%3d Frame/Sec", framesPerSecond);
    drawText(text, static_cast<int16_t>(g_windowWidth - kFrameRateInset * g_textScale),
             static_cast<int16_t>(textY * g_textScale), kReadoutSize * g_textScale);
    recordMessage = 1;
}

void TextOverlay::drawGlError() {
    char description[kMessageBufferSize];
    char text[kMessageBufferSize];
    recordMessage = 0;
    const GLenum code = glGetError();
    if (code != GL_NO_ERROR) {
        ++g_glErrorCount;
        describeGlError(code, description, sizeof description);
        snprintf(text, sizeof text, "OpenGL Error: %.*s", kDescriptionLimit, description);
        drawText(text, static_cast<int16_t>(static_cast<int>(g_windowWidth * kErrorLineAt)),
                 static_cast<int16_t>(textY * g_textScale), kReadoutSize * g_textScale);
        // The last message comes back for three seconds under the error line.
        messageExpiry = g_elapsedMs * 0.001 + kMessageSeconds;
    }
    recordMessage = 1;
}
