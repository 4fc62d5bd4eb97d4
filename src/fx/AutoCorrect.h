#ifndef PELMORA_AUTO_CORRECT_H
#define PELMORA_AUTO_CORRECT_H

class CheckBox;
class DialogWindow;
class Fl_Button;

// Restores colour and contrast by a power curve per channel, its exponent
// taken from the channel's mean.
namespace AutoCorrect {
namespace Items {
extern DialogWindow *dialog;
extern CheckBox *normalize;
extern CheckBox *invert;
extern CheckBox *preserve_lum;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items

// The curve on FX::bmp; with preserve_lum each pixel keeps its luminance.
// With invert_first the light and dark are swapped before and after, in
// the same pass.
void apply(bool preserve_lum, bool invert_first = false);
// The whole command on FX::bmp: Normalize first if asked, then the curve,
// inside an inversion and its undoing if asked. Normalize and the curve have
// a progress pass each; Esc ends the one that runs.
void correct(bool normalize, bool invert, bool preserve_lum);

// The dialog: shown by begin; OK (close) targets the project image and runs
// correct with the dialog's values, Cancel (quit) changes nothing.
void begin();
void close();
void quit();
} // namespace AutoCorrect

#endif
