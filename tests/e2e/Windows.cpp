/*
 * Finds, inspects and closes windows through an X connection of its own, which the constructor
 * opens and the destructor closes. A title is turned into a window id by a fresh walk of the
 * window tree on each lookup, and both waits poll that lookup. The id is then what the measuring,
 * closing and capturing calls take.
 */
#include "Windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "XUtil.h"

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
  // Looking comes before the time check, so a limit of 0 still looks once and a window that
  // appears during the last sleep is found.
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

std::vector<Windows::Top> Windows::tops() {
  std::vector<Top> found;
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n))
    return found;
  for (unsigned i = 0; i < n; i++) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, children[i], &a) ||
        a.map_state != IsViewable)
      continue;
    char *name = nullptr;
    std::string title;
    if (XFetchName(dpy, children[i], &name) && name) {
      title = name;
      XFree(name);
    }
    // A window without a name is listed too, with an empty title.
    found.push_back({children[i], title, a.override_redirect != 0});
  }
  if (children)
    XFree(children);
  return found;
}

bool Windows::size(Window w, int *width, int *height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a))
    return false;
  *width = a.width;
  *height = a.height;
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
  // This only asks: the program decides what to do, so use waitGone to learn whether the window
  // went.
  e.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &e);
  // XSendEvent merely queues the request; the sync pushes it out to the server now.
  XSync(dpy, False);
}

bool Windows::minSize(Window w, int *min_w, int *min_h) {
  XSizeHints hints{};
  long supplied = 0;
  // The call can succeed for hints without a minimum size, hence the flag test; on false the
  // outputs are left unset.
  if (!XGetWMNormalHints(dpy, w, &hints, &supplied) ||
      !(hints.flags & PMinSize))
    return false;
  *min_w = hints.min_width;
  *min_h = hints.min_height;
  return true;
}

Shot Windows::shot(Window w) {
  return grab(dpy, w);
}

bool Windows::sync() {
  return XSync(dpy, False) != 0;
}
