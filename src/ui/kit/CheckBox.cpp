/*
 * Places a check button relative to its group and keeps its own copy of the label.
 */
#include "ui/kit/CheckBox.h"

#include "ui/kit/Widget.h"

CheckBox::CheckBox(Fl_Group *g, int x, int y, int w, int h, const char *label,
                   Fl_Callback *cb)
    : Fl_Check_Button(x, y, w, h), group(g), var(0) {
  copy_label(label);
  Widget::place(this, g, x, y, w, h);
  user_data(&var);
  if (cb)
    callback(cb, &var);
}

void CheckBox::center() {
  int gx, gy;
  Widget::groupOrigin(group, &gx, &gy);
  const int lw = Widget::labelWidth(this);
  // The label lies inside the widget, so the width grows by lw on each call.
  resize(gx + group->w() / 2 - (w() + lw) / 2, y(), w() + lw, h());
  redraw();
}
