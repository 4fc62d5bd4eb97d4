#include "ui/kit/InputNumber.h"

#include <FL/Fl.H>
#include <FL/Fl_Float_Input.H>
#include <FL/Fl_Int_Input.H>

#include "ui/kit/Widget.h"

template <typename T, class Field>
InputNumber<T, Field>::InputNumber(Fl_Group *g, int x, int y, int w, int h,
                                   const char *label, Fl_Callback *user_cb,
                                   T mn, T mx)
    : Fl_Group(x, y, w, h), min(mn), max(mx), group(g), cb(user_cb) {
  input = new Field(x + 16, y, w - 32, h);
  dec = new Fl_Repeat_Button(x, y, 16, h, "@<");
  inc = new Fl_Repeat_Button(x + w - 16, y, 16, h, "@>");
  input->callback(change, this);
  dec->callback(change, this);
  inc->callback(change, this);
  resizable(input);
  end();
  align(FL_ALIGN_LEFT);
  labelsize(12);
  input->maximum_size(5);
  input->textsize(12);
  input->when(FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
  copy_label(label);
  Widget::place(this, g, x, y, w, h);
}

template <typename T, class Field> const char *InputNumber<T, Field>::value() {
  return input->value();
}

template <typename T, class Field>
void InputNumber<T, Field>::value(const char *text) {
  input->value(text);
}

template <typename T, class Field>
void InputNumber<T, Field>::maximum_size(int size) {
  input->maximum_size(size);
}

template <typename T, class Field> void InputNumber<T, Field>::center() {
  int gx, gy;
  Widget::groupOrigin(group, &gx, &gy);
  const int lw = Widget::labelWidth(this);
  position(gx + group->w() / 2 - (w() + lw) / 2 + lw, y());
}

template <typename T, class Field>
void InputNumber<T, Field>::change(Fl_Widget *sender, void *data) {
  InputNumber *in = static_cast<InputNumber *>(data);
  // A held arrow steps on the toolkit's timer until it sees its button's
  // release. A release that a menu's grab or a long operation took never
  // reaches it, so a step that finds no mouse button down ends the repeat
  // instead. (A step from the keyboard leaves the arrow up and goes ahead.)
  if ((sender == in->dec || sender == in->inc) &&
      static_cast<Fl_Button *>(sender)->value() && !Fl::event_buttons()) {
    sender->handle(FL_RELEASE);
    return;
  }
  Wide v = in->parse(in->input->value());
  if (sender == in->dec)
    v -= 1;
  else if (sender == in->inc)
    v += 1;
  if (v < in->min)
    v = in->min;
  if (v > in->max)
    v = in->max;

  // Formatting must truncate: the text of a huge range limit would need more
  // than the buffer holds.
  char buf[256];
  in->format(buf, sizeof(buf), (T)v);
  in->input->value(buf);
  // The user's callback is handed the derived input itself, whose address a
  // pointer to this base need not be.
  if (in->cb)
    in->cb(sender, dynamic_cast<void *>(in));
}

template class InputNumber<int, Fl_Int_Input>;
template class InputNumber<double, Fl_Float_Input>;
