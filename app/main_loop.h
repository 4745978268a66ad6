// The program's main loop: GLUT's events, timers and frames, one pass at a
// time, as glutMainLoop runs them; but between passes it sleeps on both X
// connections (GLUT's and the watch's own) at once, until either has an
// event or a timer of the program falls due. glutMainLoop could wait on
// GLUT's connection alone, so the watch would have to be polled.
#pragma once

// A GLUT timer whose due time the loop knows, so that it sleeps no longer.
void armLoopTimer(unsigned int delayMs, void (*callback)(int), int value);
// Milliseconds until the earliest timer armed here falls due (0 when one is
// due), or -1 when none is armed.
long nextLoopTimerMs();
// Never returns: the program ends by exit, as after ESC's fade.
[[noreturn]] void runMainLoop();
