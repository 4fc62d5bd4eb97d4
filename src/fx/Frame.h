#ifndef PELMORA_FX_FRAME_H
#define PELMORA_FX_FRAME_H

#include <functional>
#include <new>

#include "raster/Gamma.h"

class Bitmap;
class CheckBox;
class DialogWindow;
class InputFloat;
class InputInt;

// What every effect shares: the image it works on, its undo snapshot, the
// row loop with progress and Esc over the clip rectangle, the dialog's OK
// and Cancel, and the answer to running out of memory.
namespace FX {
// The image the running effect reads and writes (the project image); not
// owned.
extern Bitmap *bmp;
// The effects' own linear-light tables.
extern const Gamma gamma;

// Targets the project image and stores its undo snapshot. False, with the
// memory message shown, when the snapshot could not be stored: the effect
// must then change nothing.
bool target();

// Runs an effect after target(), turning a failed allocation into the
// memory message with the image put back as the snapshot holds it (and the
// snapshot dropped).
void guarded(const std::function<void()> &effect);

// An effect without a dialog: target, then apply.
void immediate(void (*apply)());

// The dialog's OK: hides it and targets the project image; false when the
// effect must not run.
bool close(DialogWindow *dialog);
// The dialog's Cancel: nothing is changed or stored.
void quit(DialogWindow *dialog);

// Rows first..last of a pass, work(y) for each, reporting each finished row
// to the progress bar in order; in row bands on every core when parallel
// (work(y) must then write only row y and read nothing that another row
// writes). False when Esc stopped it: the rows above are done, the rows
// below untouched, and the bar is already gone.
bool progressRows(int first, int last, const std::function<void(int y)> &work,
                  bool parallel = true);

// The whole frame of a one-pass effect: the bar for the bitmap's height,
// progressRows over the clip rectangle, the bar hidden at the end.
bool rows(const std::function<void(int y)> &work, bool parallel = true);

// Dialog values as the effects read them: the field's text as a decimal
// number.
int readInt(InputInt *input);
double readFloat(InputFloat *input);

} // namespace FX

#endif
