#ifndef PELMORA_TRANSFORMS_H
#define PELMORA_TRANSFORMS_H

#include "transform/Frame.h"

class CheckBox;
class DialogWindow;
class Fl_Button;
class Fl_Widget;
class InputFloat;

// The three transforms with dialogs. begin fills and shows the dialog; its
// OK runs close, which hides it and applies the transform to the project
// image with the dialog's values; Cancel runs quit.
namespace Resize {
namespace Items {
extern Transform::SizeDialog size;
}
void init();
void begin();
void close(Fl_Widget *w = nullptr, void *data = nullptr);
void quit(Fl_Widget *w = nullptr, void *data = nullptr);
void checkWidth(Fl_Widget *w = nullptr, void *data = nullptr);
void checkHeight(Fl_Widget *w = nullptr, void *data = nullptr);
void checkKeepAspect(Fl_Widget *w = nullptr, void *data = nullptr);
// The canvas becomes width by height, the picture kept at its top-left
// corner and cut off or padded with opaque black.
void apply(int width, int height);
} // namespace Resize

namespace Scale {
namespace Items {
extern Transform::SizeDialog size;
extern CheckBox *wrap;
} // namespace Items
void init();
void begin();
void close(Fl_Widget *w = nullptr, void *data = nullptr);
void quit(Fl_Widget *w = nullptr, void *data = nullptr);
void checkWidth(Fl_Widget *w = nullptr, void *data = nullptr);
void checkHeight(Fl_Widget *w = nullptr, void *data = nullptr);
void checkKeepAspect(Fl_Widget *w = nullptr, void *data = nullptr);
// Resamples the picture to width by height, bilinear in linear light; with
// wrap the right and bottom edges blend toward the left and top ones. Esc
// stops it: the rows not yet done stay opaque black.
void apply(int width, int height, bool wrap);
} // namespace Scale

namespace Rotate {
namespace Items {
extern DialogWindow *dialog;
extern InputFloat *angle;
extern InputFloat *scale;
extern CheckBox *tile;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items
void init();
void begin();
void close(Fl_Widget *w = nullptr, void *data = nullptr);
void quit(Fl_Widget *w = nullptr, void *data = nullptr);
// Turns the picture clockwise by angle degrees about its centre, zoomed by
// scale, onto a canvas that holds all of it plus a margin; the new corners
// are transparent, or with tile repeats of the picture. The new picture has
// a border of overscroll pixels.
void apply(float angle, float scale, int overscroll, bool tile);
} // namespace Rotate

#endif
