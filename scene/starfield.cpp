// The "universe" behind the scene: random points in a cubic shell, compiled
// once into a display list and drawn every frame in a small and a large copy.
#include "scene/starfield.h"

#include <GL/gl.h>
#include <cmath>

#include "osc/random.h"
#include "platform/construction_order.h"

Starfield g_starfield PYRELUX_CONSTRUCT_ORDER(kOrderStarfield);

namespace {
constexpr unsigned int kNoList = ~0u;
// Stars keep at least this far outside the inner cube (world units).
constexpr double kInnerMargin = 0.01;
// One star in ten takes the wider, tinted palette.
constexpr double kTintedShare = 0.1;
// The second copy is turned about y so that it does not repeat the first.
constexpr float kSecondCopyTurn = 120.0f;  // degrees

// One coordinate, uniform in [-outerSize, outerSize).
double randomCoordinate(double span, float outerSize) {
    return randomUnit(span) - outerSize;
}

// Draws blue, then green, then red, and sets them as the current colour.
void setStarColour() {
    const bool tinted = randomUnit(1.0) < kTintedShare;
    const double range = tinted ? 0.5 : 0.3;  // width of each channel's range
    const double lowest = tinted ? 0.3 : 0.5;  // lowest channel value
    const float b = static_cast<float>(randomUnit(range) + lowest);
    const float g = static_cast<float>(randomUnit(range) + lowest);
    const float r = static_cast<float>(randomUnit(range) + lowest);
    glColor3f(r, g, b);
}

// Rejection: candidates until one lies outside the inner cube, then its colour and point.
void emitStar(double span, float outerSize, float innerSize) {
    double x, y, z;
    do {
        x = randomCoordinate(span, outerSize);
        y = randomCoordinate(span, outerSize);
        z = randomCoordinate(span, outerSize);
    } while (!starfieldAccepts(x, y, z, innerSize));
    setStarColour();
    glVertex3d(x, y, z);
}
}  // namespace

double starfieldInnerBound(float innerSize) {
    return innerSize + kInnerMargin;
}

bool starfieldAccepts(double x, double y, double z, float innerSize) {
    const double bound = starfieldInnerBound(innerSize);
    return std::fabs(x) >= bound || std::fabs(y) >= bound || std::fabs(z) >= bound;
}

Starfield::Starfield() : listId(kNoList) {}

void Starfield::buildStarfield(int count, float outerSize, float innerSize) {
    releaseStarfield();
    const double span = 2.0 * outerSize;
    const unsigned int name = glGenLists(1);
    if (name == 0) return;  // GL made no name: keep holding none
    listId = name;
    // A candidate coordinate reaches at most outerSize in size (the draw of
    // 0 gives -outerSize); past that no star could ever be accepted, and
    // the list stays empty instead of the rejection running forever.
    const bool shellHasRoom = starfieldInnerBound(innerSize) <= outerSize;
    glNewList(listId, GL_COMPILE);
    glBegin(GL_POINTS);
    for (int i = 0; shellHasRoom && i < count; ++i) emitStar(span, outerSize, innerSize);
    glEnd();
    glEndList();
}

// Drawn while texturing, lighting and the depth test are off (as the frame
// has them before the scene), so the stars write no depth and everything
// drawn later in the frame lies over them.
void Starfield::drawStarfield() {
    glColor3f(1.0f, 1.0f, 1.0f);  // the list sets its own colour per point
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);  // alpha 1: opaque points
    glPushMatrix();
        glPointSize(1.0f);
        glCallList(listId);
        glRotatef(kSecondCopyTurn, 0.0f, 1.0f, 0.0f);
        glPointSize(2.0f);
        glCallList(listId);
    glPopMatrix();
    glDisable(GL_BLEND);
}

void Starfield::releaseStarfield() {
    if (listId != kNoList) glDeleteLists(listId, 1);
    listId = kNoList;
}
