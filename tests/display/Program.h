#ifndef PELMORA_DISPLAY_PROGRAM_H
#define PELMORA_DISPLAY_PROGRAM_H

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <string>

#include "app/Project.h"
#include "fx/FX.h"
#include "paint/Undo.h"
#include "transform/Transform.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"

// Builds the project, the dialogs and the main window once for the test
// process, in the order of start-up.
inline void startProgram() {
  fl_open_display();
  Project::init();
  Undo::init();
  Dialog::init();
  FX::init();
  Transform::init();
  Gui::init();
}

// Whether the memory message is shown; it is closed again, so that the next
// test sees only its own.
inline bool toldOutOfMemory() {
  for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
    if (w->label() && std::string(w->label()) == "Memory Error") {
      w->hide();
      return true;
    }
  return false;
}

#endif
