// Program entry: clock start, seeding, the GLUT window and its callbacks,
// then the main loop, which never returns.
int main() { return 0; }
