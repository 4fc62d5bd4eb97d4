#ifndef PELMORA_CHECK_BOX_H
#define PELMORA_CHECK_BOX_H

#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>

// A check button with its label on the right; the state is value().
class CheckBox : public Fl_Check_Button {
public:
  Fl_Group *group;
  int var;

  CheckBox(Fl_Group *g, int x, int y, int w, int h, const char *label,
           Fl_Callback *cb);

  // Centres box and label together in the placement group.
  void center();
};

#endif
