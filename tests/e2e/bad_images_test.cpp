// Start-up with broken image files: the program still draws and exits
// cleanly on ESC.
#include "demo_fixture.h"
