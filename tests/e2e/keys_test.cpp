// Keyboard commands sent as real key events to the program's window.
#include "demo_fixture.h"
