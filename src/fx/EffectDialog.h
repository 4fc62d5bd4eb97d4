#ifndef PELMORA_FX_EFFECT_DIALOG_H
#define PELMORA_FX_EFFECT_DIALOG_H

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>

#include "ui/kit/DialogWindow.h"

// Pieces of the effects' dialogs.

// The text at the top of a dialog 384 wide: a flat box 368 wide at (8, 8),
// its text of size 12 along the top inside. Returns the y below it where
// the dialog's fields begin.
inline int descriptionBox(int h, const char *text) {
  Fl_Box *box = new Fl_Box(FL_FLAT_BOX, 8, 8, 368, h, text);
  box->labelsize(12);
  box->align(FL_ALIGN_TOP | FL_ALIGN_INSIDE);
  return 8 + h + 8;
}

// Ends a dialog whose fields stop at y with the Ok and Cancel row, Ok
// running Close and Cancel running Quit, and makes it modal.
template <void (*Close)(), void (*Quit)()>
void finishDialog(DialogWindow *dialog, int y, Fl_Button **ok,
                  Fl_Button **cancel) {
  dialog->addOkCancelButtons(ok, cancel, &y);
  (*ok)->callback([](Fl_Widget *, void *) { Close(); });
  (*cancel)->callback([](Fl_Widget *, void *) { Quit(); });
  dialog->end();
  dialog->set_modal();
}

#endif
