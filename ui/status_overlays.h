// The frame-rate readout and the OpenGL error line (TextOverlay operations).
#pragma once

extern int g_glErrorCount;

// The error line's description of a GL error code into an 80-character
// buffer: GLU's text, at most 60 characters of it, or the code's number
// ("0x0507") where GLU has no text for the code.
void describeGlError(unsigned int code, char* description, int size);
