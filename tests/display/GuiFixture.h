#ifndef PELMORA_TESTS_GUI_FIXTURE_H
#define PELMORA_TESTS_GUI_FIXTURE_H

#include <FL/x.H>

#include "app/Project.h"
#include "paint/Undo.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"

// The main window is built once for the whole program, as at start-up, by
// whichever test suite comes first.
inline void startGui() {
  static bool started = false;
  if (started)
    return;
  started = true;
  fl_open_display();
  Project::init();
  Undo::init();
  Dialog::init();
  Gui::init();
}

#endif
