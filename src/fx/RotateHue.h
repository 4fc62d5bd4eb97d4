#ifndef PELMORA_FX_ROTATE_HUE_H
#define PELMORA_FX_ROTATE_HUE_H

class CheckBox;
class DialogWindow;
class Fl_Button;
class InputInt;

namespace RotateHue {
namespace Items {
extern DialogWindow *dialog;
extern InputInt *angle;
extern CheckBox *preserve_lum;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items

void init();
void begin();
void close();
void quit();
// Turns every hue by angle degrees (0..359), keeping each pixel's luminance
// when preserve_lum is set.
void apply(int angle, bool preserve_lum);
} // namespace RotateHue

#endif
