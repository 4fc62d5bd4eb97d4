#ifndef PELMORA_FX_GAUSSIAN_BLUR_H
#define PELMORA_FX_GAUSSIAN_BLUR_H

class DialogWindow;
class Fl_Button;
class InputInt;

namespace GaussianBlur {
namespace Items {
extern DialogWindow *dialog;
extern InputInt *radius;
extern InputInt *blend;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items

void init();
void begin();
void close();
void quit();
// radius 1..100; blend 0..255, how much of the picture before blurring is
// kept (0: the blurred colour alone).
void apply(int radius, int blend);
} // namespace GaussianBlur

#endif
