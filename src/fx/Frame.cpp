#include "fx/Frame.h"

#include <cstdlib>

#include "app/Project.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputFloat.h"
#include "ui/kit/InputInt.h"

namespace FX {
Bitmap *bmp = nullptr;
const Gamma gamma;

bool target() {
  bmp = Project::bmp;
  if (Undo::push())
    return true;
  Dialog::outOfMemory();
  return false;
}

void guarded(const std::function<void()> &effect) {
  try {
    effect();
  } catch (const std::bad_alloc &) {
    // Whatever the effect changed goes back with its own snapshot.
    Gui::hideProgress();
    Undo::revert();
    bmp = Project::bmp;
    Dialog::outOfMemory();
  }
}

void immediate(void (*apply)()) {
  if (target())
    guarded(apply);
}

bool close(DialogWindow *dialog) {
  dialog->hide();
  return target();
}

void quit(DialogWindow *dialog) {
  Gui::hideProgress();
  dialog->hide();
}

bool progressRows(int first, int last, const std::function<void(int y)> &work,
                  bool parallel) {
  bool cancelled = false;
  auto report = [&cancelled](int y) {
    cancelled = Gui::updateProgress(y) < 0;
    return !cancelled;
  };
  if (parallel) {
    Parallel::rows(first, last, work, report);
    return !cancelled;
  }
  for (int y = first; y <= last && !cancelled; y++) {
    work(y);
    report(y);
  }
  return !cancelled;
}

bool rows(const std::function<void(int y)> &work, bool parallel) {
  Gui::showProgress((float)bmp->h);
  if (!progressRows(bmp->clip_top, bmp->clip_bottom, work, parallel))
    return false;
  Gui::hideProgress();
  return true;
}

int readInt(InputInt *input) {
  return std::atoi(input->value());
}

double readFloat(InputFloat *input) {
  return std::atof(input->value());
}

InputInt *addInt(DialogWindow *dialog, int *y, const char *label, int min,
                 int max, const char *value, int width) {
  InputInt *input =
      new InputInt(dialog, 0, *y, width, 24, label, nullptr, min, max);
  input->value(value);
  input->center();
  *y += 32;
  return input;
}

InputFloat *addFloat(DialogWindow *dialog, int *y, const char *label,
                     double min, double max, const char *value) {
  InputFloat *input =
      new InputFloat(dialog, 0, *y, 96, 24, label, nullptr, min, max);
  input->value(value);
  input->center();
  *y += 32;
  return input;
}

CheckBox *addCheckBox(DialogWindow *dialog, int *y, const char *label) {
  CheckBox *box = new CheckBox(dialog, 0, *y, 16, 16, label, nullptr);
  box->center();
  *y += 24;
  return box;
}

void endDialog(DialogWindow *dialog, int y, Fl_Button **ok, Fl_Button **cancel,
               void (*close)(Fl_Widget *, void *),
               void (*quit)(Fl_Widget *, void *)) {
  dialog->addOkCancelButtons(ok, cancel, &y);
  (*ok)->callback(close);
  (*cancel)->callback(quit);
  dialog->callback(quit);
  dialog->end();
  dialog->set_modal();
}
} // namespace FX
