/*
 * Decodes an icon, draws it according to var and flips var on a left press. Callbacks receive a
 * pointer to var as their data.
 */
#include "ToggleButton.h"

#include <FL/Fl.H>

#include "Bitmap.h"
#include "Button.h"
#include "Widget.h"

ToggleButton::ToggleButton(Fl_Group *g, int x, int y, int w, int h,
                           const char *label, const unsigned char *png,
                           Fl_Callback *cb)
    : Fl_Button(x, y, w, h, label), var(0), group(g) {
  bitmap = Widget::loadImage(png);
  image = new Fl_RGB_Image(reinterpret_cast<const uchar *>(bitmap->data),
                           bitmap->w, bitmap->h, 4);
  Widget::place(this, g, x, y, w, h);
  tooltip(label);
  user_data(&var);
  if (cb)
    callback(cb, &var);
}

ToggleButton::~ToggleButton() {
  // The image refers to the bitmap's pixels without copying them, so it goes first.
  delete image;
  delete bitmap;
}

void ToggleButton::draw() {
  Button::drawIcon(this, image, var == 1);
}

int ToggleButton::handle(int event) {
  switch (event) {
  case FL_PUSH:
    if (Fl::event_button() != FL_LEFT_MOUSE)
      return 0;
    // Flipped before the callback runs, so that the callback reads the new state.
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
