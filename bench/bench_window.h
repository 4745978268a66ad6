// The benchmarks' own hold on a program's window on their private X
// server: found by its title once viewable, and unmapped or mapped again
// as most window managers minimise and restore it.
#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>

// The program's window, once a viewable one with the title is on the
// server (without a window manager it is a child of the root); 0 if none
// comes within timeoutSeconds or the program exits first.
Window findTitledWindow(Display* display, const char* title, pid_t program, double timeoutSeconds);
// Unmaps or maps the window and waits until the server has done it.
void setMapped(Display* display, Window window, bool mapped);
