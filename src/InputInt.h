#ifndef PELMORA_INPUT_INT_H
#define PELMORA_INPUT_INT_H

#include <FL/Fl_Group.H>
#include <FL/Fl_Int_Input.H>
#include <FL/Fl_Repeat_Button.H>

// A whole-number field between decrement and increment arrows; every change
// is clamped to min..max and rewritten before the user's callback runs.
class InputInt : public Fl_Group {
public:
  int min;
  int max;
  Fl_Group *group;
  Fl_Int_Input *input;
  Fl_Repeat_Button *dec;
  Fl_Repeat_Button *inc;
  Fl_Callback *cb;

  InputInt(Fl_Group *g, int x, int y, int w, int h, const char *label,
           Fl_Callback *cb, int min, int max);

  const char *value();
  void value(const char *text);
  void maximum_size(int size);
  // Centres label and field together in the placement group.
  void center();

  // Called by the field and both arrows with this InputInt as data; the
  // user's callback gets the sender and this InputInt.
  static void change(Fl_Widget *sender, void *data);
};

#endif
