#ifndef PELMORA_E2E_WINDOWS_H
#define PELMORA_E2E_WINDOWS_H

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "App.h"

// The program's other windows (dialogs) and what a window manager would do
// to them. Xvfb runs without one, so closing a window is the close box's
// WM_DELETE_WINDOW message sent by hand, and size limits are the hints the
// program gives.
class Windows {
public:
  Windows();
  ~Windows();
  Windows(const Windows &) = delete;
  Windows &operator=(const Windows &) = delete;

  // The viewable window with this title, or 0 after the time runs out.
  Window waitFor(const char *title, double seconds = 10);
  // Whether no viewable window with this title is left within the time.
  bool waitGone(const char *title, double seconds = 10);
  Window find(const char *title);
  // The viewable top-level windows, in stacking order from the bottom.
  struct Top {
    Window id;
    std::string title;
    bool override_redirect; // menus and tooltips
  };
  std::vector<Top> tops();
  // The size of w; false when it is gone.
  bool size(Window w, int *width, int *height);
  // Position of w relative to the window `to`.
  void offset(Window w, Window to, int *x, int *y);
  void requestClose(Window w);
  bool minSize(Window w, int *min_w, int *min_h);
  Shot shot(Window w);
  // A full round trip to the X server.
  bool sync();

private:
  Display *dpy;
};

#endif
