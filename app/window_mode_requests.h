// The requests that move the window between full screen and the windowed
// size, made so that the last one the window system gets is the last one
// asked for.
//
// Without a window manager that keeps the freedesktop full-screen state (a
// bare server, twm), GLUT leaves full screen in two passes of its loop: the
// first asks for the size the program gave, the second gives back the size
// the window had before it went full screen. A request for full screen that
// GLUT carries out in that second pass is undone at once by the size given
// back, and GLUT still counts the window full screen. When the window
// manager answers late, nothing shows it until after the answers are in. So
// while a leave is being carried out, a request for full screen waits until
// the second pass has gone, and the windowed size is asked for once more
// after it.
#pragma once

constexpr int kWindowedSize = 512;  // pixels, width and height out of full screen

// Passes of GLUT's loop, counted by frames drawn, that a leave of full
// screen takes: the one that carries out the request and the one after it.
constexpr int kFramesToLeaveFullScreen = 2;
// While no frame is drawn (the window cannot be seen) passes cannot be
// counted; a waiting request is then carried out after this long.
constexpr unsigned int kWaitWithoutFramesMs = 100;

// glutReshapeWindow to the windowed size; asked again once a leave of full
// screen that it starts, or that is under way, is carried out.
void askForWindowedSize();
// glutFullScreen, at once or, while a leave is under way, once it is done.
void askForFullScreen();
// glutLeaveFullScreen; a request for full screen made after it waits.
void askToLeaveFullScreen();
// Called once per frame drawn: carries out a request that waited for the
// end of a leave.
void noteFrameDrawn();
