#include "Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {
double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Window findNamed(Display *dpy, Window w, const char *name) {
  char *wm_name = nullptr;
  if (XFetchName(dpy, w, &wm_name) && wm_name) {
    const bool match = std::strcmp(wm_name, name) == 0;
    XFree(wm_name);
    XWindowAttributes a;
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
} // namespace

Windows::Windows() : dpy(XOpenDisplay(nullptr)) {
  if (!dpy)
    throw std::runtime_error("no X display: set DISPLAY");
}

Windows::~Windows() {
  XCloseDisplay(dpy);
}

Window Windows::find(const char *title) {
  return findNamed(dpy, DefaultRootWindow(dpy), title);
}

Window Windows::waitFor(const char *title, double seconds) {
  const double end = now() + seconds;
  for (;;) {
    if (Window w = find(title))
      return w;
    if (now() > end)
      return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

bool Windows::waitGone(const char *title, double seconds) {
  const double end = now() + seconds;
  while (find(title)) {
    if (now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return true;
}

void Windows::offset(Window w, Window to, int *x, int *y) {
  Window child;
  XTranslateCoordinates(dpy, w, to, 0, 0, x, y, &child);
}

void Windows::requestClose(Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &e);
  XSync(dpy, False);
}

bool Windows::minSize(Window w, int *min_w, int *min_h) {
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(dpy, w, &hints, &supplied) ||
      !(hints.flags & PMinSize))
    return false;
  *min_w = hints.min_width;
  *min_h = hints.min_height;
  return true;
}

Shot Windows::shot(Window w) {
  Shot s;
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a))
    return s;
  XImage *img = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img)
    return s;
  s.w = a.width;
  s.h = a.height;
  s.px.resize((size_t)s.w * s.h);
  for (int y = 0; y < s.h; y++)
    for (int x = 0; x < s.w; x++)
      s.px[(size_t)y * s.w + x] = XGetPixel(img, x, y) & 0xffffff;
  XDestroyImage(img);
  return s;
}

bool Windows::sync() {
  return XSync(dpy, False) != 0;
}
