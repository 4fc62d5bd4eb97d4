#ifndef PELMORA_INPUT_TEXT_H
#define PELMORA_INPUT_TEXT_H

#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>

// A one-line text field of up to 256 characters that reports a changed text
// on Enter or when it loses focus.
class InputText : public Fl_Input {
public:
  int var;
  Fl_Group *group;

  InputText(Fl_Group *g, int x, int y, int w, int h, const char *label,
            Fl_Callback *cb);

  // Centres label and field together in the placement group.
  void center();
};

#endif
