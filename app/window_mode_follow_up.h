// The follow-up of the full-screen key: asks GLUT again for the window that
// g_fullScreen names until the window has it, for a bounded time.
#pragma once

#include "app/window_mode_requests.h"

// Starts (or restarts, after another press of f) the follow-up of the state
// that g_fullScreen now names.
void followUpWindowMode();
