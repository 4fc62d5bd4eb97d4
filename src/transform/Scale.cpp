#include "raster/Scale.h"
#include "app/Project.h"
#include "raster/Bitmap.h"
#include "transform/Frame.h"
#include "transform/Transform.h"
#include "transform/Transforms.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"

namespace Scale {
namespace Items {
Transform::SizeDialog size;
CheckBox *wrap = nullptr;
} // namespace Items

void init() {
  using namespace Items;
  size.build("Scale Image", checkWidth, checkHeight, checkKeepAspect);
  wrap = new CheckBox(size.dialog, 0, 96, 16, 16, "Wrap Edges", nullptr);
  wrap->center();
  size.end(120, close, quit);
}

void begin() {
  Items::size.open();
}

void close(Fl_Widget *, void *) {
  using namespace Items;
  size.dialog->hide();
  apply(size.readWidth(), size.readHeight(), wrap->value() != 0);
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

void checkKeepAspect(Fl_Widget *, void *) {
  Items::size.widthChanged();
}

void apply(int w, int h, bool wrap) {
  Bitmap *image = Transform::begin(w, h);
  if (!image)
    return;
  const BilinearScale plan(*Project::bmp, *image, wrap);
  // Cancelled or not, the new picture replaces the old one; the rows not
  // computed stay opaque black, and undo brings the old picture back.
  Transform::rows(
      plan.rows(), [&plan](int i) { plan.row(i); }, true);
  Transform::finish(image);
}
} // namespace Scale

void Transform::scale() {
  Scale::begin();
}
