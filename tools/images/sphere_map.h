// Where each pixel of an equirectangular map lies on the unit sphere: the
// generators sample their noise there, so the maps close up at the seam and
// do not pinch at the poles.
#pragma once
#include "tools/images/noise.h"

constexpr double kPi = 3.14159265358979323846;

struct MapPoint {
    double latitude;   // radians, +pi/2 at the north pole (picture row 0)
    double longitude;  // radians, 0 at the left edge, rising to the right
    Vec3 direction;    // unit vector, y towards the north pole
};

// The centre of pixel (row, column) of a side x side map.
MapPoint mapPoint(int row, int column, int side);
// Share of the sphere's area that one pixel of the given row covers,
// relative to a pixel on the equator.
double rowAreaWeight(int row, int side);
