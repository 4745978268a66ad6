// Bitmap-font text drawn in window pixels over the frame, and the timed
// message line that every command answers with.
#include "ui/text_overlay.h"

#include <cstdio>
#include <cstring>

#include <GL/freeglut.h>
#include <GL/gl.h>

#include "app/frame_clock.h"
#include "app/host.h"
#include "platform/construction_order.h"

TextOverlay g_text PYRELUX_CONSTRUCT_ORDER(kOrderTextOverlay);
int g_textScale = 1;

namespace {

constexpr int kHomeX = 10;               // pixels from the left edge
constexpr int kHomeY = 25;               // pixels from the top edge to the glyph bottom
constexpr float kMessageSize = 20.0f;    // glyph height of the message line, pixels
constexpr double kMessageSeconds = 3.0;  // how long a message stays
constexpr int kSheetColumns = 16;        // the font sheet is 16 x 8 cells
constexpr double kCellWidth = 0.0625;    // one column in texture s
constexpr double kCellHeight = 0.125;    // one row in texture t
constexpr double kCellInset = 0.01;      // keeps sampling off the cell's edge
constexpr float kAlphaCutoff = 0.1f;     // texels at or below this are not drawn

// The message clock: the frame's millisecond count in seconds.
double messageNow() { return g_elapsedMs * 0.001; }

// The message line's home, in the window's pixels at the text scale.
int16_t scaled(int position) { return static_cast<int16_t>(position * g_textScale); }
float messageSize() { return kMessageSize * g_textScale; }

// One glyph quad with its bottom-left corner at (px, yy), counter-clockwise.
void drawGlyph(unsigned char cell, int16_t px, int16_t yy, float width, float height) {
    const int column = cell % kSheetColumns;
    const int row = cell / kSheetColumns;
    const float s0 = static_cast<float>(column * kCellWidth + kCellInset);
    const float t0 = static_cast<float>(0.875 - row * kCellHeight - kCellInset);
    const float s1 = static_cast<float>(s0 + kCellWidth);
    const float t1 = static_cast<float>(t0 + kCellHeight);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(px, yy);
    glTexCoord2f(s1, t0);
    glVertex2f(px + width, yy);
    glTexCoord2f(s1, t1);
    glVertex2f(px + width, yy + height);
    glTexCoord2f(s0, t1);
    glVertex2f(px, yy + height);
    glEnd();
}

}  // namespace

TextOverlay::TextOverlay() : recordMessage(1), textColour{1.0f, 1.0f, 1.0f, 1.0f} {
    resetPosition();
}

void TextOverlay::resetPosition() {
    textX = kHomeX;
    textY = kHomeY;
}

void TextOverlay::drawText(const char* text, int16_t x, int16_t y, float size) {
    const int width = host().windowWidth();
    const int height = host().windowHeight();
    const int16_t baseline = static_cast<int16_t>(height - y);
    const size_t length = strlen(text);
    const float glyphWidth = size * 0.5f;
    const float advance = size * 0.45f;
    int16_t pen = x;

    glColor4f(textColour[0], textColour[1], textColour[2], textColour[3]);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glDepthMask(GL_FALSE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, kAlphaCutoff);
    glPushAttrib(GL_LIGHTING_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_VIEWPORT_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPushMatrix();
        glPushAttrib(GL_VIEWPORT_BIT);
            // One unit per pixel with the origin at the bottom-left corner.
            glViewport(0, 0, width, height);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(0, width, 0, height, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            for (size_t n = 0; n < length; ++n) {
                // Codes wrap into the sheet's 128 cells; code 32 is the blank.
                const unsigned char cell = static_cast<unsigned char>(text[n] - 32);
                if (cell != 0) drawGlyph(cell, pen, baseline, glyphWidth, size);
                // Truncated to whole pixels at every glyph (9 pixels at size 20).
                pen = static_cast<int16_t>(static_cast<int>(pen + advance));
            }
        glPopMatrix();
        glPopAttrib();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    glPopAttrib();
    glDepthMask(GL_TRUE);

    if (recordMessage) {
        messageX = x;
        messageY = y;
        // Cut to the buffer, terminator included; a forward copy also suits
        // drawMessage, which hands the message itself back in.
        int n = 0;
        for (; n < kMessageBufferSize - 1 && text[n] != '\0'; ++n) message[n] = text[n];
        message[n] = '\0';
    }
}

void TextOverlay::showMessage(const char* text) {
    char buffer[kMessageBufferSize];
    snprintf(buffer, sizeof buffer, "%s", text);
    drawText(buffer, scaled(textX), scaled(textY), messageSize());
    messageExpiry = messageNow() + kMessageSeconds;
}

void TextOverlay::showMessage(const char* format, int value) {
    char buffer[kMessageBufferSize];
    snprintf(buffer, sizeof buffer, format, value);
    drawText(buffer, scaled(textX), scaled(textY), messageSize());
    messageExpiry = messageNow() + kMessageSeconds;
}

void TextOverlay::showMessage(const char* format, double value) {
    char buffer[kMessageBufferSize];
    snprintf(buffer, sizeof buffer, format, value);
    drawText(buffer, scaled(textX), scaled(textY), messageSize());
    messageExpiry = messageNow() + kMessageSeconds;
}

void TextOverlay::drawMessage() {
    const double now = messageNow();
    if (now < messageExpiry) {
        // messageX and messageY were recorded already scaled.
        drawText(message, static_cast<int16_t>(messageX), static_cast<int16_t>(messageY),
                 messageSize());
    } else {
        messageExpiry = 0.0;
    }
}
