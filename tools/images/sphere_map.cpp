// Equirectangular pixel positions: latitude from the row, longitude from
// the column, both at pixel centres.
#include "tools/images/sphere_map.h"

#include <cmath>

MapPoint mapPoint(int row, int column, int side) {
    MapPoint point;
    point.latitude = kPi * 0.5 - (row + 0.5) * kPi / side;
    point.longitude = (column + 0.5) * 2.0 * kPi / side;
    const double ring = std::cos(point.latitude);
    point.direction = Vec3{ring * std::sin(point.longitude), std::sin(point.latitude),
                           ring * std::cos(point.longitude)};
    return point;
}

double rowAreaWeight(int row, int side) { return std::cos(mapPoint(row, 0, side).latitude); }
