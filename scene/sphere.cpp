// The sphere of the planet and the moon: one triangle strip per latitude band,
// sent in immediate mode with a normal, a texture coordinate and a position per vertex.
//
// A row's sine, cosine and t are shared by all the row's vertices, and a
// column's sine, cosine and s by every row, so one call works out each row
// once, and each column once when the columns fit in its table. Every vertex
// is sent from a row and a column made by the same expressions on the same
// inputs, so every value sent is bit for bit the one worked out per vertex.
// Nothing is kept from one call to the next.
#include "scene/sphere.h"

#include <GL/gl.h>
#include <cmath>

namespace {
// The ten-digit values of 2 pi and pi the mesh has always used (radians).
constexpr double kFullTurn = 6.283185307;
constexpr double kHalfTurn = 3.141592654;
// Most columns one call keeps on its stack (the tessellations the keys
// reach, 3 to 40, all fit); with more, each column is worked out again for
// every band.
constexpr int kTableColumns = 64;

struct SphereGrid {
    double radius;
    int slices;
    int stacks;
    double longitudeStep;  // radians per column
    double latitudeStep;   // radians per row, from the +y pole
    double texScaleS, texScaleT, texOffsetS, texOffsetT;
};

// What every vertex of row r shares.
struct Row {
    double sinPhi, cosPhi;
    double t;
};

// What every vertex of position column k and texture column n shares; n
// differs from k only on the closing pair, so that s keeps running past the seam.
struct Column {
    double sinTheta, cosTheta;
    double s;
};

Row rowAt(const SphereGrid& g, int r) {
    const double phi = r * g.latitudeStep;
    return Row{std::sin(phi), std::cos(phi), r * g.texScaleT / g.stacks + g.texOffsetT};
}

Column columnAt(const SphereGrid& g, int k, int n) {
    const double theta = k * g.longitudeStep;
    return Column{std::sin(theta), std::cos(theta), n * g.texScaleS / g.slices + g.texOffsetS};
}

// The position column of texture column n: n = -1 closes the ring on column slices - 1.
int positionColumn(const SphereGrid& g, int n) { return n < 0 ? g.slices - 1 : n; }

// The normal is the unit direction (sin phi sin theta, cos phi, sin phi cos
// theta); the vertex is the radius times it.
void sendVertex(const SphereGrid& g, const Row& row, const Column& column) {
    const double nx = row.sinPhi * column.sinTheta;
    const double ny = row.cosPhi;
    const double nz = row.sinPhi * column.cosTheta;
    glNormal3d(nx, ny, nz);
    glTexCoord2d(column.s, row.t);
    glVertex3d(g.radius * nx, g.radius * ny, g.radius * nz);
}

// Texture columns n = -1 to slices - 1 at [n + 1], each worked out once,
// when they fit.
struct ColumnTable {
    bool filled;
    Column columns[kTableColumns + 1];
};

void fillColumnTable(const SphereGrid& g, ColumnTable& table) {
    table.filled = g.slices <= kTableColumns;
    if (!table.filled) return;
    for (int n = -1; n <= g.slices - 1; ++n) table.columns[n + 1] = columnAt(g, positionColumn(g, n), n);
}

// Texture column n: from the table when it was filled, else worked out afresh.
Column columnOf(const SphereGrid& g, const ColumnTable& table, int n) {
    return table.filled ? table.columns[n + 1] : columnAt(g, positionColumn(g, n), n);
}
}  // namespace

void drawSphere(double radius, int slices, int stacks, double texScaleS, double texScaleT,
                double texOffsetS, double texOffsetT) {
    // Fewer than two rows make no band; no column would give no ring.
    if (stacks < 2 || slices < 1) return;
    const SphereGrid g{radius,    slices,    stacks,     kFullTurn / slices, kHalfTurn / (stacks - 1),
                       texScaleS, texScaleT, texOffsetS, texOffsetT};
    ColumnTable table;
    fillColumnTable(g, table);
    // Band i joins rows i and i + 1 and reuses row i from band i - 1. Its
    // strip walks with falling longitude, so that its triangles wind
    // counter-clockwise seen from outside.
    Row upper = rowAt(g, 0);
    for (int i = 0; i <= stacks - 2; ++i) {
        const Row lower = rowAt(g, i + 1);
        glBegin(GL_TRIANGLE_STRIP);
        for (int n = slices - 1; n >= -1; --n) {
            const Column column = columnOf(g, table, n);
            sendVertex(g, lower, column);
            sendVertex(g, upper, column);
        }
        glEnd();
        upper = lower;
    }
}
