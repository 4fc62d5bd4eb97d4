#ifndef PELMORA_REMOVE_DUST_H
#define PELMORA_REMOVE_DUST_H

class CheckBox;
class DialogWindow;
class Fl_Box;
class Fl_Button;
class InputInt;

// Replaces isolated dark specks by the mean of their eight neighbours, in
// place on FX::bmp.
namespace RemoveDust {
namespace Items {
extern DialogWindow *dialog;
extern Fl_Box *box;
extern InputInt *amount;
extern CheckBox *invert;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items

// A pixel darker than that mean by more than amount in luminance takes it;
// the outermost rows and columns stay. With invert_first the light specks
// go instead, exactly as if the picture were inverted before and after.
void apply(int amount, bool invert_first = false);
} // namespace RemoveDust

#endif
