// The help screen: the list of controls drawn over the running scene in
// every frame while it is shown, in two blocks under the program's title.
#include "ui/help_screen.h"

#include <cstdint>

#include "app/window.h"
#include "ui/text_overlay.h"

namespace {

constexpr int16_t kTitleX = 20;       // pixels from the left edge
constexpr int16_t kLineX = 30;
constexpr float kTitleSize = 30.0f;   // glyph heights, pixels
constexpr int16_t kLineSize = 18;
constexpr int16_t kLineStep = 17;     // pixels from one line's bottom to the next
constexpr double kTitleAt = 0.09;     // fraction of the window height
constexpr double kTitleGap = 1.4;     // line steps from the title to the first block
constexpr double kBlockGap = 0.3;     // extra line steps between the blocks

const char* const kFirstBlock[] = {
    "Special Controls for this simulation:",
    "            []  Adjust Particle Size/Flame&Smoke Intensity",
    "             v  Toggle Camera Movements: Auto/Manual",
    "                <Mouse>    Adjust Look-At Direction",
    "              <Left/Right> Sidestep Left/Right",
    "               <Up/Down>   Move Forward/Back",
    "     shift  <>  Adjust Tesselation 3-40",
};

const char* const kSecondBlock[] = {
    "Standard Controls in most simulations where applicable:",
    "  unshifted <>  Adjust Screen Magnification",
    "            -=  Adjust Universe Rotate Speed",
    "    shift   _+  Adjust Universe Movement Speed",
    "    shift   {}  Adjust Closeness (Camera Z)",
    "    shift   ()  Adjust Light Rotate Speed",
    "             c  Toggle Frame-Per-Second Clock",
    "             f  Toggle FullScreen/Window",
    "             l  Adjust Letterbox Size 0-6",
    "             p  Toggle Pause On/Off",
    "             r  Reset/Randomize all parameters",
    "             s  Toggle Color SpotLites On-Off",
    "             t  Toggle Textures On-Off",
    "             u  Toggle Universe of Stars On/Off",
    "             w  Toggle Polygons/Wireframe/Points",
    "        <SPACE> Toggle Hyperspace (non-blanking)",
    "          <ESC> to QUIT",
    "   -------------------------------------------------------- ",
    "   Pyrelux - a glowing particle cloud, planet and moon",
    "   driven by sixty drifting sine oscillators",
    "   <?> to return",
};

// The screen is one block at the text scale: every size, fixed position and
// step grows with it; only the title's share of the height stays a share.
int16_t scaled(int16_t pixels) { return static_cast<int16_t>(pixels * g_textScale); }

// Draws the lines one step apart from y on; returns the y after the last.
template <int N>
int16_t drawBlock(const char* const (&lines)[N], int16_t y) {
    for (const char* line : lines) {
        g_text.drawText(line, scaled(kLineX), y, scaled(kLineSize));
        y = static_cast<int16_t>(y + scaled(kLineStep));
    }
    return y;
}

}  // namespace

void drawHelpScreen() {
    g_text.recordMessage = 0;
    int16_t y = static_cast<int16_t>(static_cast<int>(g_windowHeight * kTitleAt));
    g_text.drawText("Pyrelux", scaled(kTitleX), y, kTitleSize * g_textScale);
    y = static_cast<int16_t>(static_cast<int>(y + scaled(kLineStep) * kTitleGap));
    y = drawBlock(kFirstBlock, y);
    // drawBlock has already stepped past the last line, so the gap is 22
    // pixels at scale 1.
    y = static_cast<int16_t>(static_cast<int>(y + scaled(kLineStep) * kBlockGap));
    drawBlock(kSecondBlock, y);
    g_text.recordMessage = 1;
}
