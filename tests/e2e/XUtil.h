#ifndef PELMORA_E2E_XUTIL_H
#define PELMORA_E2E_XUTIL_H

#include <X11/Xlib.h>

#include "App.h"

// Seconds on a clock that never jumps, for time limits.
double now();
void sleepFor(double seconds);

// The first viewable window titled name in the tree below (and including) w,
// depth first; 0 if there is none.
Window findNamed(Display *dpy, Window w, const char *name);

// A screenshot of w as it is now; empty if the window is gone.
Shot grab(Display *dpy, Window w);

#endif
