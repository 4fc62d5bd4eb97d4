/*
 * Clock, window search and screenshot helpers that work on a display connection the caller owns.
 * The search recurses through the window tree, and a screenshot becomes a row-by-row array of
 * colours.
 */
#include "XUtil.h"

#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <thread>

double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepFor(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

Window findNamed(Display *dpy, Window w, const char *name) {
  char *wm_name = nullptr;
  if (XFetchName(dpy, w, &wm_name) && wm_name) {
    const bool match = std::strcmp(wm_name, name) == 0;
    XFree(wm_name);
    XWindowAttributes a;
    // A title match that is not viewable does not end the search: its children and then its
    // siblings are still tried.
    if (match && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable)
      return w;
  }
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; i++)
      found = findNamed(dpy, children[i], name);
    if (children)
      XFree(children);
  }
  return found;
}

Shot grab(Display *dpy, Window w) {
  Shot s;
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a))
    return s;
  XImage *img = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img)
    return s;
  // The size is set only once the image is there, so a failed grab returns the Shot as
  // constructed.
  s.w = a.width;
  s.h = a.height;
  s.px.resize((size_t)s.w * s.h);
  for (int y = 0; y < s.h; y++)
    for (int x = 0; x < s.w; x++)
      s.px[(size_t)y * s.w + x] = XGetPixel(img, x, y) & 0xffffff;
  XDestroyImage(img);
  return s;
}
