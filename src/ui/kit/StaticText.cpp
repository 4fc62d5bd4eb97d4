/*
 * Sets up a label placed relative to its group; the text is not copied.
 */
#include "ui/kit/StaticText.h"

#include "ui/kit/Widget.h"

StaticText::StaticText(Fl_Group *g, int x, int y, int w, int h,
                       const char *label)
    : Fl_Box(x, y, w, h, label), group(g) {
  Widget::place(this, g, x, y, w, h);
  box(FL_NO_BOX);
  align(FL_ALIGN_CENTER);
  labelsize(12);
}
