// The smoke puff that every particle billboard shows: bright and billowy at
// the centre, fading to pure black well inside the border.
#pragma once
#include "tools/images/rgb_image.h"

constexpr int kSmokeSide = 128;
// Pixels from every edge that are guaranteed pure black.
constexpr int kSmokeBlackBorder = 12;

RgbImage makeSmokeImage();
