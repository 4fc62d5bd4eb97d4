/*
 * Joins a whole-number field and two arrows whose callbacks all lead to change, where the text is
 * parsed, stepped, limited and written back before the user's callback sees it. Text set through
 * value is not checked against the limits until the next change.
 */
#include "InputInt.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Widget.h"

InputInt::InputInt(Fl_Group *g, int x, int y, int w, int h, const char *label,
                   Fl_Callback *user_cb, int mn, int mx)
    : Fl_Group(x, y, w, h), min(mn), max(mx), group(g), cb(user_cb) {
  input = new Fl_Int_Input(x + 16, y, w - 32, h);
  dec = new Fl_Repeat_Button(x, y, 16, h, "@<");
  inc = new Fl_Repeat_Button(x + w - 16, y, 16, h, "@>");
  input->callback(change, this);
  dec->callback(change, this);
  inc->callback(change, this);
  resizable(input);
  // Closes the group, so that widgets created after this one do not become its children.
  end();
  align(FL_ALIGN_LEFT);
  labelsize(12);
  input->maximum_size(5);
  input->textsize(12);
  input->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
  copy_label(label);
  Widget::place(this, g, x, y, w, h);
}

const char *InputInt::value() {
  return input->value();
}

void InputInt::value(const char *text) {
  input->value(text);
}

void InputInt::maximum_size(int size) {
  input->maximum_size(size);
}

void InputInt::center() {
  int gx, gy;
  Widget::groupOrigin(group, &gx, &gy);
  const int lw = Widget::labelWidth(this);
  // The label lies left of x, so its width is added back: gx 10, group 300, field 120 and label 30
  // give 160 - 75 + 30 = 115, and the pair spans 85 to 235.
  position(gx + group->w() / 2 - (w() + lw) / 2 + lw, y());
}

void InputInt::change(Fl_Widget *sender, void *data) {
  InputInt *in = static_cast<InputInt *>(data);
  // Parsed like atoi, but a number beyond the int range saturates instead of
  // being undefined, and the step cannot overflow either.
  long long v = std::strtol(in->input->value(), nullptr, 10);
  if (v < INT_MIN)
    v = INT_MIN;
  if (v > INT_MAX)
    v = INT_MAX;
  if (sender == in->dec)
    v--;
  else if (sender == in->inc)
    v++;
  // Clamping follows the step, so pressing the increment arrow at a maximum of 10 makes 11 and
  // then 10 again.
  if (v < in->min)
    v = in->min;
  if (v > in->max)
    v = in->max;

  char buf[256];
  // The cast loses nothing, as v now lies within limits that are ints themselves.
  std::snprintf(buf, sizeof(buf), "%d", (int)v);
  in->input->value(buf);
  if (in->cb)
    in->cb(sender, in);
}
