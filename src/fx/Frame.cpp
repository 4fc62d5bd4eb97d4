/*
 * Carries an effect from its snapshot to its last row. target points bmp at the project image and
 * stores the snapshot, guarded runs the effect and falls back on that snapshot, and progressRows
 * drives the rows. The shared bmp starts out null, so rows needs target to have run first.
 */
#include "fx/Frame.h"

#include <cstdlib>

#include "app/Project.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"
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
    // Reverting comes before bmp is read again, so that bmp follows whichever image the project
    // holds afterwards.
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
    // A negative result means stop; the flag lives outside the lambda so that both branches below
    // can return it.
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
  // Text that does not start with a number reads as 0, and no range is enforced here.
  return std::atoi(input->value());
}

double readFloat(InputFloat *input) {
  return std::atof(input->value());
}

} // namespace FX
