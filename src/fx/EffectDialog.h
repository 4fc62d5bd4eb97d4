#ifndef PELMORA_EFFECT_DIALOG_H
#define PELMORA_EFFECT_DIALOG_H

#include <FL/Fl_Button.H>

#include "ui/kit/DialogWindow.h"

class CheckBox;
class Fl_Box;
class InputFloat;
class InputInt;

// Building an effect's dialog from the top down: each widget centred at *y,
// which then moves past it (an input row 24 high advances 32, a 16 x 16
// check box 24), and the OK and Cancel buttons last.
namespace FX {
// The text at the top of a dialog 384 wide: a flat box 368 wide and h
// high at (8, *y), its text of size 12 along the top inside.
Fl_Box *addDescription(int *y, int h, const char *text);
InputInt *addInt(DialogWindow *dialog, int *y, const char *label, int min,
                 int max, const char *value, int width = 96);
InputFloat *addFloat(DialogWindow *dialog, int *y, const char *label,
                     double min, double max, const char *value);
CheckBox *addCheck(DialogWindow *dialog, int *y, const char *label);

// OK runs close and Cancel quit; the dialog is then complete and modal.
template <void (*close)(), void (*quit)()>
void addButtons(DialogWindow *dialog, int y, Fl_Button **ok,
                Fl_Button **cancel) {
  dialog->addOkCancelButtons(ok, cancel, &y);
  (*ok)->callback([](Fl_Widget *, void *) { close(); });
  (*cancel)->callback([](Fl_Widget *, void *) { quit(); });
  dialog->end();
  dialog->set_modal();
}
} // namespace FX

#endif
