#ifndef PELMORA_FX_CONVOLUTION_MATRIX_H
#define PELMORA_FX_CONVOLUTION_MATRIX_H

class CheckBox;
class DialogWindow;
class Fl_Button;
class Fl_Choice;
class InputInt;

namespace ConvolutionMatrix {
enum { PRESETS = 6 };
// The presets' names, 3 x 3 kernels (rows top to bottom) and divisors. They
// are constants so that each preset's loop is compiled with its own weights
// (zero weights drop out) and divisor (no division by a variable).
inline constexpr const char *preset_names[PRESETS] = {
    "Box Blur",    "Gaussian Blur", "Sharpen",
    "Edge Detect", "Emboss",        "Emboss (Inverse)"};
inline constexpr int preset_kernels[PRESETS][3][3] = {
    {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
    {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}},
    {{-1, -1, -1}, {-1, 9, -1}, {-1, -1, -1}},
    {{-1, -1, -1}, {-1, 8, -1}, {-1, -1, -1}},
    {{-2, -1, 0}, {-1, 1, 1}, {0, 1, 2}},
    {{2, 1, 0}, {1, 1, -1}, {0, -1, -2}}};
inline constexpr int preset_divisors[PRESETS] = {9, 16, 1, 1, 1, 1};

namespace Items {
extern DialogWindow *dialog;
extern Fl_Choice *mode;
extern InputInt *amount;
extern CheckBox *lum_only;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items

void init();
void begin();
void close();
void quit();
// amount 1..100 (percent of the filtered colour applied), preset 0..5; on
// luminance alone when lumOnly, else on red, green and blue each.
void apply(int amount, int preset, bool lumOnly);
} // namespace ConvolutionMatrix

#endif
