#ifndef PELMORA_FX_UNSHARP_MASK_H
#define PELMORA_FX_UNSHARP_MASK_H

class DialogWindow;
class Fl_Button;
class InputFloat;
class InputInt;

namespace UnsharpMask {
namespace Items {
extern DialogWindow *dialog;
extern InputInt *radius;
extern InputFloat *amount;
extern InputInt *threshold;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items

void init();
void begin();
void close();
void quit();
// radius 1..100 of the blur; amount 0.1..10, how far the luminance is
// pushed away from the blurred one; threshold 0..255, the smallest
// difference of luminance from the blurred pixel that is changed.
void apply(int radius, double amount, int threshold);
} // namespace UnsharpMask

#endif
