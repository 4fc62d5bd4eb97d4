#ifndef PELMORA_TOGGLE_BUTTON_H
#define PELMORA_TOGGLE_BUTTON_H

#include "ui/kit/Button.h"

// An icon button that flips var between 0 and 1 on each left click.
class ToggleButton : public Button {
public:
  ToggleButton(Fl_Group *g, int x, int y, int w, int h, const char *label,
               const unsigned char *png, Fl_Callback *cb);

  void draw() override;
  int handle(int event) override;
};

#endif
