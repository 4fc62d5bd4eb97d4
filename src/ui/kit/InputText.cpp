/*
 * Sets up a text field placed relative to its group, with var as its callback data.
 */
#include "ui/kit/InputText.h"

#include "ui/kit/Widget.h"

InputText::InputText(Fl_Group *g, int x, int y, int w, int h, const char *label,
                     Fl_Callback *cb)
    : Fl_Input(x, y, w, h), var(0), group(g) {
  copy_label(label);
  Widget::place(this, g, x, y, w, h);
  user_data(&var);
  if (cb)
    callback(cb, &var);
  maximum_size(256);
  labelsize(12);
  textsize(12);
  when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
}

void InputText::center() {
  int gx, gy;
  Widget::groupOrigin(group, &gx, &gy);
  // The label hangs to the left of the field, so the field starts lw further right than the
  // centred pair does.
  const int lw = Widget::labelWidth(this);
  // Fl_Input's position() is the text cursor's, not the widget's.
  resize(gx + group->w() / 2 - (w() + lw) / 2 + lw, y(), w(), h());
}
