#ifndef PELMORA_WIDGET_H
#define PELMORA_WIDGET_H

#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>

class Bitmap;

// An image strip divided into stepx by stepy cells, one of which is selected,
// or a drawing surface whose bitmap other code paints into. A step of 0 or
// less turns off mouse selection; a negative step also hides the border and
// the selection marker; a step above 1 shows the marker.
class Widget : public Fl_Widget {
public:
  int var;
  int stepx;
  int stepy;
  Fl_Group *group;
  Bitmap *bitmap;
  Bitmap *highlight;
  Fl_RGB_Image *image;
  Fl_RGB_Image *highlight_image;
  bool use_highlight;

  // An image strip decoded from an embedded PNG.
  Widget(Fl_Group *g, int x, int y, int w, int h, const char *label,
         const unsigned char *png, int stepx, int stepy, Fl_Callback *cb);
  // A drawing surface of w by h pixels, opaque black.
  Widget(Fl_Group *g, int x, int y, int w, int h, const char *label, int stepx,
         int stepy, Fl_Callback *cb);
  ~Widget();
  Widget(const Widget &) = delete;
  Widget &operator=(const Widget &) = delete;

  void draw() override;
  int handle(int event) override;

  // Helpers shared by the kit's classes.

  // Decodes an embedded PNG; a picture that cannot be decoded ends the
  // program with status 1 after telling the user.
  static Bitmap *loadImage(const unsigned char *png);
  // The origin that kit coordinates are relative to: the group's position,
  // or (0, 0) for a window, whose children already use its coordinates.
  static void groupOrigin(Fl_Group *g, int *gx, int *gy);
  // Moves a kit widget to (x, y) relative to g, at size w by h.
  static void place(Fl_Widget *widget, Fl_Group *g, int x, int y, int w, int h);
  // Places an icon widget, shows its label as the tooltip and hands var to
  // its callback (cb may be null).
  static void attach(Fl_Widget *widget, Fl_Group *g, int x, int y, int w, int h,
                     int *var, Fl_Callback *cb);
  // An image showing the bitmap's pixels in place; it must not outlive bmp.
  static Fl_RGB_Image *imageOf(Bitmap *bmp);
  // The label's width as the toolkit draws it; 0 for an empty label.
  static int labelWidth(Fl_Widget *widget);
};

#endif
