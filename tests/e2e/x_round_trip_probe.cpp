// x_round_trip_probe: a GLUT program that waits for a known number of X
// replies inside its display callback and outside it, so that a test can
// check the round-trip counter (tests/support/x_round_trips.cpp) against
// what the program did. Arguments: the XSync calls of its first display
// callback, then those it makes once, between frames, before it exits 0.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace {

int g_syncsInside = 0;
int g_syncsOutside = 0;
bool g_drawn = false;

void syncTimes(int times) {
    for (int i = 0; i < times; ++i) XSync(glXGetCurrentDisplay(), False);
}

void display() {
    if (!g_drawn) syncTimes(g_syncsInside);
    g_drawn = true;
}

void idle() {
    if (!g_drawn) return;
    syncTimes(g_syncsOutside);
    std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    if (argc != 3) return 2;
    g_syncsInside = std::atoi(argv[1]);
    g_syncsOutside = std::atoi(argv[2]);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutCreateWindow("Round trip probe");
    glutDisplayFunc(display);
    glutIdleFunc(idle);
    glutMainLoop();
    return 0;
}
