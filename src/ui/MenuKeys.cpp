// The toolkit's open menus crash on two keys: a menu bar's menu opened by
// Alt and a letter while the pointer is elsewhere has no current menu, and
// Backspace or Shift+Tab then step back from it through an index of -1.
// While a menu holds the input those two keys are dropped; the arrows move
// through the menus as before.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "ui/Gui.h"

namespace {
int dispatch(int event, Fl_Window *window) {
  if ((event == FL_KEYDOWN || event == FL_SHORTCUT) && Fl::grab()) {
    const int key = Fl::event_key();
    if (key == FL_BackSpace || (key == FL_Tab && Fl::event_shift()))
      return 1;
  }
  return Fl::handle_(event, window);
}
} // namespace

namespace Gui {
void guardMenuKeys() {
  Fl::event_dispatch(dispatch);
}
} // namespace Gui
