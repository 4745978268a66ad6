// The planet's map: an Earth-like world in equirectangular projection with
// north at the top, oceans, varied continents and ice at both poles.
#pragma once
#include "tools/images/rgb_image.h"

constexpr int kPlanetSide = 256;
// Share of the surface (by area) that lies above the sea.
constexpr double kPlanetLandShare = 0.32;

RgbImage makePlanetImage();
