#include "transform/Frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/Project.h"
#include "canvas/View.h"
#include "file/File.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputFloat.h"
#include "ui/kit/InputInt.h"

namespace {
void setSize(InputInt *input, int value) {
  // At most 7 characters, as the field shows them.
  char s[8];
  std::snprintf(s, sizeof(s), "%d", value);
  input->value(s);
}

// Typed values are already held to the field's range by the field. A field
// left as it opened holds the picture's own side, which may be longer than
// can be typed: it is kept, or the picture would lose its far part.
int readSize(InputInt *input) {
  return std::max(std::atoi(input->value()), input->min);
}

// Sets `to` from `from` in the picture's proportion, from_side and to_side
// being the picture's sides along them.
void linkSide(CheckBox *keep_aspect, InputInt *from, InputInt *to,
              int from_side, int to_side) {
  if (!keep_aspect->value())
    return;
  const float ratio = (float)to_side / (float)from_side;
  // A picture far wider than high would otherwise ask for a side of 0, or
  // one past what the field accepts.
  const int side = (int)(readSize(from) * ratio);
  setSize(to, std::clamp(side, to->min, to->max));
}
} // namespace

namespace Transform {
bool sizeAllowed(long long w, long long h) {
  if (w < 1 || h < 1)
    return false;
  if (w <= File::max_side && h <= File::max_side && w * h <= File::max_pixels)
    return true;
  char text[160];
  std::snprintf(text, sizeof(text),
                "The result, %lld x %lld pixels, is too large:\n"
                "at most %d a side and %lld in all.\n"
                "The image was not changed.",
                w, h, File::max_side, File::max_pixels);
  Dialog::message("Image Too Large", text);
  return false;
}

Bitmap *begin(long long w, long long h, int border) {
  if (!sizeAllowed(w, h))
    return nullptr;
  Bitmap *image = nullptr;
  try {
    image =
        new Bitmap((int)w, (int)h, border < 0 ? Project::overscroll : border);
  } catch (const std::bad_alloc &) {
    Dialog::outOfMemory();
    return nullptr;
  }
  if (!target()) {
    delete image;
    return nullptr;
  }
  return image;
}

void finish(Bitmap *image) {
  // Without memory for a coverage map of the new size the picture stays as
  // it was, and so does the history: the snapshot of the unchanged picture
  // goes again.
  if (!Project::replaceImage(image)) {
    delete image;
    Undo::revert();
    Dialog::outOfMemory();
    return;
  }
  View *view = Gui::getView();
  if (!view)
    return;
  // Both refresh the zoom read-out.
  if (view->fit)
    view->zoomFit(true);
  else
    view->zoomOne();
}

bool target() {
  if (Undo::push())
    return true;
  Dialog::outOfMemory();
  return false;
}

bool rows(int count, const std::function<void(int i)> &work, bool cancel) {
  // The bar's own hold on input ends with Esc; a pass that goes on must
  // keep input off until it is done.
  Gui::Busy busy;
  Gui::showProgress((float)count);
  bool cancelled = false;
  Parallel::rows(0, count - 1, work, [&](int i) {
    cancelled = Gui::updateProgress(i) < 0 && cancel;
    return !cancelled;
  });
  if (!cancelled)
    Gui::hideProgress();
  return !cancelled;
}

void SizeDialog::build(const char *title, Fl_Callback *width_changed,
                       Fl_Callback *height_changed,
                       Fl_Callback *keep_aspect_changed) {
  dialog = new DialogWindow(256, 0, title);
  width = new InputInt(dialog, 0, 8, 96, 24, "Width:", width_changed, 1, 10000);
  width->maximum_size(8);
  width->value("640");
  width->center();
  height =
      new InputInt(dialog, 0, 40, 96, 24, "Height:", height_changed, 1, 10000);
  height->maximum_size(8);
  height->value("480");
  height->center();
  keep_aspect =
      new CheckBox(dialog, 0, 72, 16, 16, "Keep Aspect", keep_aspect_changed);
  keep_aspect->center();
}

void SizeDialog::end(int y, Fl_Callback *ok_pressed,
                     Fl_Callback *cancel_pressed) {
  dialog->addOkCancelButtons(&ok, &cancel, &y);
  ok->callback(ok_pressed);
  cancel->callback(cancel_pressed);
  dialog->end();
  dialog->set_modal();
}

void SizeDialog::open() {
  setSize(width, Project::bmp->clip_w);
  setSize(height, Project::bmp->clip_h);
  dialog->show();
}

void SizeDialog::widthChanged() {
  linkSide(keep_aspect, width, height, Project::bmp->clip_w,
           Project::bmp->clip_h);
}

void SizeDialog::heightChanged() {
  linkSide(keep_aspect, height, width, Project::bmp->clip_h,
           Project::bmp->clip_w);
}

int SizeDialog::readWidth() {
  return readSize(width);
}

int SizeDialog::readHeight() {
  return readSize(height);
}

double readReal(InputFloat *input) {
  const double v = std::atof(input->value());
  return std::isnan(v) ? input->min : std::clamp(v, input->min, input->max);
}
} // namespace Transform
