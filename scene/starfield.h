// The "universe": coloured points in a cubic shell, compiled into one
// display list and drawn twice a frame.
#pragma once

class Starfield {
public:
    Starfield();
    virtual ~Starfield() {}

    void buildStarfield(int count, float outerSize, float innerSize);
    void drawStarfield();
    void releaseStarfield();

    unsigned int listId;  // all bits set: no list held
};

extern Starfield g_starfield;

// The smallest coordinate size a star may have on its largest axis:
// innerSize plus a margin of 0.01 world units.
double starfieldInnerBound(float innerSize);
// The rejection test: true when at least one coordinate lies at or beyond
// the inner bound, i.e. the point is outside the empty inner cube.
bool starfieldAccepts(double x, double y, double z, float innerSize);
