#ifndef PELMORA_TOGGLE_BUTTON_H
#define PELMORA_TOGGLE_BUTTON_H

#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>

class Bitmap;

// An icon button that flips var between 0 and 1 on each left click.
class ToggleButton : public Fl_Button {
public:
  int var;
  Fl_Group *group;
  Bitmap *bitmap;
  Fl_RGB_Image *image;

  ToggleButton(Fl_Group *g, int x, int y, int w, int h, const char *label,
               const unsigned char *png, Fl_Callback *cb);
  ~ToggleButton();
  ToggleButton(const ToggleButton &) = delete;
  ToggleButton &operator=(const ToggleButton &) = delete;

  void draw() override;
  int handle(int event) override;
};

#endif
