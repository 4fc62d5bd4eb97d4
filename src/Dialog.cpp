#include "Dialog.h"

#include <FL/fl_ask.H>
#include <FL/x.H>

#include <cstdio>

// For now the toolkit's own message boxes stand in for the program's dialogs.
namespace {
// Without a display (a run from a console, the unit tests) a notice goes to
// standard error instead of ending the program in the toolkit's fatal
// "Can't open display".
bool openDisplay() {
  if (fl_display)
    return true;
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  fl_open_display(display);
  return true;
}
} // namespace

namespace Dialog {
void message(const char *title, const char *text) {
  if (!openDisplay()) {
    std::fprintf(stderr, "%s: %s\n", title, text);
    return;
  }
  fl_message_title(title);
  fl_message("%s", text);
}

int choice(const char *title, const char *text) {
  if (!openDisplay())
    return 0;
  fl_message_title(title);
  return fl_choice("%s", "No", "Yes", nullptr, text) == 1 ? 1 : 0;
}
} // namespace Dialog
