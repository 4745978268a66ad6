// pyrelux_bench_empty_frame: the least a GLUT program can do per frame in
// the window the demo opens (double-buffered RGB with depth, full screen):
// clear and swap, with the idle callback asking for the next frame. The
// frame-time benchmark times it beside the demo, the same way.
#include <GL/freeglut.h>

namespace {

void display() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

void idle() { glutPostRedisplay(); }

}  // namespace

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Empty frame");
    glutDisplayFunc(display);
    glutIdleFunc(idle);
    glutFullScreen();
    glutMainLoop();
    return 0;
}
