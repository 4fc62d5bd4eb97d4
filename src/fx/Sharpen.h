#ifndef PELMORA_FX_SHARPEN_H
#define PELMORA_FX_SHARPEN_H

class DialogWindow;
class Fl_Button;
class InputInt;

namespace Sharpen {
namespace Items {
extern DialogWindow *dialog;
extern InputInt *amount;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items

void init();
void begin();
void close();
void quit();
// amount 1..100, the percentage of the sharpened luminance applied.
void apply(int amount);
} // namespace Sharpen

namespace FilterMatrix {
// Nine times the centre less its eight neighbours, on luminance.
extern const int sharpen[3][3];
} // namespace FilterMatrix

#endif
