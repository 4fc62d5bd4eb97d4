#ifndef PELMORA_FX_DESCRIPTION_BOX_H
#define PELMORA_FX_DESCRIPTION_BOX_H

#include <FL/Fl_Box.H>

// The text at the top of an effect's dialog (384 wide): a flat box 368 wide
// at (8, 8), its text of size 12 along the top inside. Returns the y below
// it where the dialog's fields begin.
inline int descriptionBox(int h, const char *text) {
  Fl_Box *box = new Fl_Box(FL_FLAT_BOX, 8, 8, 368, h, text);
  box->labelsize(12);
  box->align(FL_ALIGN_TOP | FL_ALIGN_INSIDE);
  return 8 + h + 8;
}

#endif
