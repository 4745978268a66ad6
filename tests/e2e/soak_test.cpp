// Two minutes of random commands and pointer moves.
#include "demo_fixture.h"
