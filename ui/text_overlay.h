// Bitmap-font text in window pixels and the timed message line.
#pragma once
#include <cstdint>

constexpr int kMessageBufferSize = 80;

// Every text size and every fixed pixel position is multiplied by this
// (1, 2, 3 ...), set once at start for HiDPI screens.
extern int g_textScale;

class TextOverlay {
public:
    TextOverlay();
    virtual ~TextOverlay() {}

    void resetPosition();
    // x from the left edge, y from the top edge down to the glyphs' bottom.
    void drawText(const char* text, int16_t x, int16_t y, float size);
    void showMessage(const char* text);
    void showMessage(const char* format, int value);
    void showMessage(const char* format, double value);
    void drawMessage();
    // Status readouts on the message line's row.
    void drawFrameRate(int framesPerSecond);
    void drawGlError();

    int textX;
    int textY;
    int messageX;
    int messageY;
    int recordMessage;
    double messageExpiry;  // seconds on the frame clock; 0.0: none pending
    float textColour[4];
    char message[kMessageBufferSize];
    unsigned int fontTexture;
};

extern TextOverlay g_text;
