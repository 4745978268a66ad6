// Where the first seconds of the demo draw what the tests look for on a
// 1024 x 768 screen, and the levels that tell those things apart.
#pragma once
#include "demo_fixture.h"

namespace e2e {

// Text is thin and anti-aliased: it is told from stars by how many lit
// pixels share a row or a column, or by pixels lit with all neighbours.
constexpr int kTextLevel = 60;
// The first message line. Down to y 32: the title's glyph cells, 60 px high
// with their bottom at 20 % of the height (153) and drifting and jumping up
// to 30 px each way, start no higher than y 33.
constexpr Rect kMessageBand{0, 0, 320, 33};
constexpr int kMessageRowMinPixels = 15;
constexpr int kMessageMinRows = 5;

// The particle glow around the centre of the screen.
constexpr Rect kCentreBox{412, 284, 612, 484};
constexpr int kGlowMinOrange = 400;

// The planet, told from scattered stars as a dense area of its colours.
constexpr Rect kWholeWindow{0, 0, kScreenWidth, kScreenHeight};
constexpr int kPlanetBlockMinPixels = 64;
constexpr int kPlanetMinPixels = 150;

}  // namespace e2e
