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
