/*
 * Draws an engraved line that Widget::place positions relative to its group; it handles no events
 * itself.
 */
#include "ui/kit/Separator.h"

#include <FL/fl_draw.H>

#include "ui/kit/Widget.h"

Separator::Separator(Fl_Group *g, int x, int y, int w, int h, const char *label)
    : Fl_Widget(x, y, w, h, label), group(g) {
  Widget::place(this, g, x, y, w, h);
}

void Separator::draw() {
  fl_draw_box(FL_THIN_DOWN_FRAME, x(), y(), w(), h(), FL_BLACK);
}
