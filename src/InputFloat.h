#ifndef PELMORA_INPUT_FLOAT_H
#define PELMORA_INPUT_FLOAT_H

#include <FL/Fl_Float_Input.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Repeat_Button.H>

// A decimal field between decrement and increment arrows (steps of 1); every
// change is clamped to min..max and shown with two decimals before the
// user's callback runs.
class InputFloat : public Fl_Group {
public:
  double min;
  double max;
  Fl_Group *group;
  Fl_Float_Input *input;
  Fl_Repeat_Button *dec;
  Fl_Repeat_Button *inc;
  Fl_Callback *cb;

  InputFloat(Fl_Group *g, int x, int y, int w, int h, const char *label,
             Fl_Callback *cb, double min, double max);

  const char *value();
  void value(const char *text);
  void maximum_size(int size);
  // Centres label and field together in the placement group.
  void center();

  // Called by the field and both arrows with this InputFloat as data; the
  // user's callback gets the sender and this InputFloat.
  static void change(Fl_Widget *sender, void *data);
};

#endif
