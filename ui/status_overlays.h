// The frame-rate readout and the OpenGL error line (TextOverlay operations).
#pragma once

extern int g_glErrorCount;
