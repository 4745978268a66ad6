// The sphere of the planet and the moon: one triangle strip per latitude band,
// sent in immediate mode with a normal, a texture coordinate and a position per vertex.
#include "scene/sphere.h"

#include <GL/gl.h>
#include <cmath>

namespace {
// The ten-digit values of 2 pi and pi the mesh has always used (radians).
constexpr double kFullTurn = 6.283185307;
constexpr double kHalfTurn = 3.141592654;

struct SphereGrid {
    double radius;
    int slices;
    int stacks;
    double longitudeStep;  // radians per column
    double latitudeStep;   // radians per row, from the +y pole
    double texScaleS, texScaleT, texOffsetS, texOffsetT;
};

// One vertex of row r at position column k; the texture column n differs from
// k only on the closing pair, so that s keeps running past the seam.
void sendVertex(const SphereGrid& g, int r, int k, int n) {
    const double phi = r * g.latitudeStep;
    const double theta = k * g.longitudeStep;
    const double nx = std::sin(phi) * std::sin(theta);
    const double ny = std::cos(phi);
    const double nz = std::sin(phi) * std::cos(theta);
    glNormal3d(nx, ny, nz);
    glTexCoord2d(n * g.texScaleS / g.slices + g.texOffsetS,
                 r * g.texScaleT / g.stacks + g.texOffsetT);
    glVertex3d(g.radius * nx, g.radius * ny, g.radius * nz);
}

// The band between rows i and i + 1, walked with falling longitude so that its
// triangles wind counter-clockwise seen from outside.
void drawBand(const SphereGrid& g, int i) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int n = g.slices - 1; n >= -1; --n) {
        const int k = n < 0 ? g.slices - 1 : n;  // n = -1 closes the ring
        sendVertex(g, i + 1, k, n);
        sendVertex(g, i, k, n);
    }
    glEnd();
}
}  // namespace

void drawSphere(double radius, int slices, int stacks, double texScaleS, double texScaleT,
                double texOffsetS, double texOffsetT) {
    // Fewer than two rows make no band; no column would give no ring.
    if (stacks < 2 || slices < 1) return;
    const SphereGrid g{radius,    slices,    stacks,     kFullTurn / slices, kHalfTurn / (stacks - 1),
                       texScaleS, texScaleT, texOffsetS, texOffsetT};
    for (int i = 0; i <= stacks - 2; ++i) drawBand(g, i);
}
