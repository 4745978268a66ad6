// The moon's map: grey highlands and dark plains covered in craters of
// every size, in equirectangular projection, seamless across the edges.
#pragma once
#include "tools/images/rgb_image.h"

constexpr int kMoonSide = 256;

RgbImage makeMoonImage();
