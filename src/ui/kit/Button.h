#ifndef PELMORA_BUTTON_H
#define PELMORA_BUTTON_H

#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>

class Bitmap;

// An icon push button; its label is never drawn and serves as the tooltip.
class Button : public Fl_Button {
public:
  int var;
  Fl_Group *group;
  Bitmap *bitmap;
  Fl_RGB_Image *image;

  Button(Fl_Group *g, int x, int y, int w, int h, const char *label,
         const unsigned char *png, Fl_Callback *cb);
  ~Button();
  Button(const Button &) = delete;
  Button &operator=(const Button &) = delete;

  void draw() override;

protected:
  // The icon button look, shared with ToggleButton: highlighted and shifted
  // by a pixel while pressed.
  void drawIcon(bool pressed);
};

#endif
