#ifndef PELMORA_ARTISTIC_H
#define PELMORA_ARTISTIC_H

class DialogWindow;
class Fl_Button;
class InputInt;

// A symmetric nearest-neighbour smoothing: flattens regions, keeps edges.
namespace Artistic {
namespace Items {
extern DialogWindow *dialog;
extern InputInt *amount;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items

// In place on FX::bmp, row after row and left to right, so that a pixel's
// upper and left neighbours are already smoothed when it is computed. Runs
// on every core with exactly the pixels of that order. False when Esc
// stopped it: a prefix of the rows is done.
bool apply(int amount);
} // namespace Artistic

#endif
