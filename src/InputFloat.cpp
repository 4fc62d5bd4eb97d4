/*
 * Builds a number field between two arrows and funnels edits and arrow presses through change,
 * which parses the text, steps, clamps, rewrites it and then calls the user's callback. Setting
 * value directly skips that path, so such text is neither clamped nor reformatted.
 */
#include "InputFloat.h"

#include <cstdio>
#include <cstdlib>

#include "Widget.h"

InputFloat::InputFloat(Fl_Group *g, int x, int y, int w, int h,
                       const char *label, Fl_Callback *user_cb, double mn,
                       double mx)
    : Fl_Group(x, y, w, h), min(mn), max(mx), group(g), cb(user_cb) {
  input = new Fl_Float_Input(x + 16, y, w - 32, h);
  dec = new Fl_Repeat_Button(x, y, 16, h, "@<");
  inc = new Fl_Repeat_Button(x + w - 16, y, 16, h, "@>");
  input->callback(change, this);
  dec->callback(change, this);
  inc->callback(change, this);
  resizable(input);
  // The Fl_Group constructor made this the current group, which is how the three children joined;
  // without end, widgets created later would join too.
  end();
  align(FL_ALIGN_LEFT);
  labelsize(12);
  input->maximum_size(5);
  input->textsize(12);
  input->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
  copy_label(label);
  Widget::place(this, g, x, y, w, h);
}

const char *InputFloat::value() {
  return input->value();
}

void InputFloat::value(const char *text) {
  input->value(text);
}

void InputFloat::maximum_size(int size) {
  input->maximum_size(size);
}

void InputFloat::center() {
  int gx, gy;
  Widget::groupOrigin(group, &gx, &gy);
  const int lw = Widget::labelWidth(this);
  // With gx 0, a group 400 wide, a field of 100 and a label of 40, x is 200 - 70 + 40 = 170: the
  // label starts at 130 and the field ends at 270.
  position(gx + group->w() / 2 - (w() + lw) / 2 + lw, y());
}

void InputFloat::change(Fl_Widget *sender, void *data) {
  InputFloat *in = static_cast<InputFloat *>(data);
  double v = std::atof(in->input->value());
  if (sender == in->dec)
    v -= 1.0;
  else if (sender == in->inc)
    v += 1.0;
  if (v < in->min)
    v = in->min;
  if (v > in->max)
    v = in->max;

  // snprintf: a huge range limit would need more than the buffer holds.
  char buf[256];
  std::snprintf(buf, sizeof(buf), "%.2f", v);
  in->input->value(buf);
  if (in->cb)
    in->cb(sender, in);
}
