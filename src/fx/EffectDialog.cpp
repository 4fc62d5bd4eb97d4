/*
 * Places an effect dialog's widgets from the top down. *y is a cursor that each helper reads and
 * then advances, so the order of calls is the order on screen.
 */
#include "fx/EffectDialog.h"

#include <FL/Fl_Box.H>

#include "ui/kit/CheckBox.h"
#include "ui/kit/InputFloat.h"
#include "ui/kit/InputInt.h"

namespace FX {
Fl_Box *addDescription(int *y, int h, const char *text) {
  // No dialog is passed, so FLTK adds the box to whichever group is open at the time. The label is
  // kept as a pointer, so text must outlive the box.
  Fl_Box *box = new Fl_Box(FL_FLAT_BOX, 8, *y, 368, h, text);
  box->labelsize(12);
  box->align(FL_ALIGN_TOP | FL_ALIGN_INSIDE);
  *y += h + 8;
  return box;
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

CheckBox *addCheck(DialogWindow *dialog, int *y, const char *label) {
  CheckBox *box = new CheckBox(dialog, 0, *y, 16, 16, label, nullptr);
  box->center();
  *y += 24;
  return box;
}
} // namespace FX
