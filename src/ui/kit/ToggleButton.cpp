/*
 * Reuses Button's icon drawing but keeps its state in var, leaving the toolkit's value() out of
 * it.
 */
#include "ui/kit/ToggleButton.h"

#include <FL/Fl.H>

ToggleButton::ToggleButton(Fl_Group *g, int x, int y, int w, int h,
                           const char *label, const unsigned char *png,
                           Fl_Callback *cb)
    : Button(g, x, y, w, h, label, png, cb) {}

void ToggleButton::draw() {
  drawIcon(var == 1);
}

int ToggleButton::handle(int event) {
  switch (event) {
  case FL_PUSH:
    if (Fl::event_button() != FL_LEFT_MOUSE)
      return 0;
    // Flipped before the callback, which therefore sees the new state.
    var = 1 - var;
    do_callback();
    redraw();
    return 1;
  case FL_ENTER:
    return 1;
  default:
    return 0;
  }
}
