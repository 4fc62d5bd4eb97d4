/*
 * Decodes a PNG into a bitmap the button owns and draws it from there, with the pressed look taken
 * from the toolkit's value(). Widget::attach does the placing, tooltip and callback.
 */
#include "ui/kit/Button.h"

#include <FL/fl_draw.H>

#include "app/Project.h"
#include "raster/Bitmap.h"
#include "ui/kit/Widget.h"

Button::Button(Fl_Group *g, int x, int y, int w, int h, const char *label,
               const unsigned char *png, Fl_Callback *cb)
    : Fl_Button(x, y, w, h, label), var(0), group(g) {
  bitmap = Widget::loadImage(png);
  image = Widget::imageOf(bitmap);
  Widget::attach(this, g, x, y, w, h, &var, cb);
}

Button::~Button() {
  // The image shows the bitmap's own memory, so it goes first.
  delete image;
  delete bitmap;
}

void Button::draw() {
  drawIcon(value() == 1);
}

void Button::drawIcon(bool pressed) {
  fl_draw_box(FL_FLAT_BOX, x(), y(), w(), h(),
              pressed ? Project::fltk_theme_highlight_color
                      : FL_BACKGROUND_COLOR);
  // The clip keeps the shifted picture inside the button.
  fl_push_clip(x(), y(), w(), h());
  image->draw(pressed ? x() + 1 : x(), pressed ? y() + 1 : y());
  fl_pop_clip();
  fl_draw_box(pressed ? FL_DOWN_FRAME : FL_UP_FRAME, x(), y(), w(), h(),
              FL_BLACK);
}
