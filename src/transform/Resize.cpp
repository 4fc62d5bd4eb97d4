/*
 * Changes the picture's size without scaling: OK hides the dialog, and apply copies the old pixels
 * to the top left of a new picture, which then replaces the project's. init has to run before
 * begin, which fills the fields it creates.
 */
#include "app/Project.h"
#include "raster/Bitmap.h"
#include "transform/Frame.h"
#include "transform/Transform.h"
#include "transform/Transforms.h"
#include "ui/kit/DialogWindow.h"

namespace Resize {
namespace Items {
Transform::SizeDialog size;
} // namespace Items

void init() {
  Items::size.build("Resize Image", checkWidth, checkHeight, checkKeepAspect);
  Items::size.end(96, close, quit);
}

void begin() {
  Items::size.open();
}

void close(Fl_Widget *, void *) {
  Items::size.dialog->hide();
  apply(Items::size.readWidth(), Items::size.readHeight());
}

void quit(Fl_Widget *, void *) {
  Items::size.dialog->hide();
}

void checkWidth(Fl_Widget *, void *) {
  Items::size.widthChanged();
}

void checkHeight(Fl_Widget *, void *) {
  Items::size.heightChanged();
}

// The width leads: ticking the box on a 640 x 480 picture with width 320 sets the height to 240.
void checkKeepAspect(Fl_Widget *, void *) {
  Items::size.widthChanged();
}

void apply(int w, int h) {
  Bitmap *old = Project::bmp;
  Bitmap *image = Transform::begin(w, h);
  if (!image)
    return;
  const int b = image->overscroll;
  old->blit(image, old->clip_left, old->clip_top, b, b, old->clip_w,
            old->clip_h);
  Transform::finish(image);
}
} // namespace Resize

void Transform::resize() {
  Resize::begin();
}
