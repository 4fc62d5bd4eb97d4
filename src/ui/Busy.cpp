// Keeps the user's input away from the program while a long operation lets
// the toolkit repaint.
#include <FL/Fl.H>

#include "ui/GuiHooks.h"

namespace {
int busy_depth = 0;
Fl_Event_Dispatch saved_dispatch = nullptr;

int dispatchWhileBusy(int event, Fl_Window *window) {
  switch (event) {
  case FL_RELEASE:
    // The press that started the operation ends here all the same: the
    // toolkit would hand every later motion to the pushed widget as a drag.
    Fl::pushed(nullptr);
    return 1;
  case FL_PUSH:
  case FL_DRAG:
  case FL_MOVE:
  case FL_MOUSEWHEEL:
  case FL_ENTER:
  case FL_LEAVE:
  case FL_KEYDOWN:
  case FL_KEYUP:
  case FL_SHORTCUT:
  case FL_PASTE:
  case FL_CLOSE:
    // Taken and dropped.
    return 1;
  case FL_DND_ENTER:
  case FL_DND_DRAG:
  case FL_DND_LEAVE:
  case FL_DND_RELEASE:
    // Refused, so that the drag source sees the drop declined.
    return 0;
  default:
    return saved_dispatch ? saved_dispatch(event, window)
                          : Fl::handle_(event, window);
  }
}
} // namespace

namespace Gui {
void beginBusy() {
  if (busy_depth++ == 0) {
    saved_dispatch = Fl::event_dispatch();
    Fl::event_dispatch(dispatchWhileBusy);
  }
}

void endBusy() {
  if (busy_depth == 0)
    return;
  if (--busy_depth == 0)
    Fl::event_dispatch(saved_dispatch);
}

bool isBusy() {
  return busy_depth > 0;
}
} // namespace Gui
