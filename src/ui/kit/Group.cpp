/*
 * Draws its frame first, then the children, and the title last so that no child covers it.
 */
#include "ui/kit/Group.h"

#include <FL/fl_draw.H>

Group::Group(int x, int y, int w, int h, const char *label)
    : Fl_Group(x, y, w, h, label) {
  labelsize(12);
  labelcolor(FL_FOREGROUND_COLOR);
  align(FL_ALIGN_TOP | FL_ALIGN_INSIDE);
}

void Group::draw() {
  fl_draw_box(FL_UP_FRAME, x(), y(), w(), h(), FL_BACKGROUND_COLOR);
  draw_children();
  draw_label();
}
