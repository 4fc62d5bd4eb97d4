#ifndef PELMORA_RESTORE_H
#define PELMORA_RESTORE_H

#include <utility>

class Bitmap;
class DialogWindow;
class Fl_Button;
class InputInt;
class Palette;

// Repairs faded colour photographs: a levels curve per channel (a white
// point and a gamma) estimated on a tenth-size copy from palette
// percentiles, balanced against the palette's greys, then applied to the
// image softened by a contrast setting.
namespace Restore {
namespace Items {
extern DialogWindow *dialog;
extern InputInt *contrast;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items

// One float per channel: red, green, blue.
struct Triplet {
  float v[3];
  float &operator[](int i) { return v[i]; }
  float operator[](int i) const { return v[i]; }
};

// contrast in percent, 1..150. Shows "Error" messages when the image is too
// far gone ("too far": nothing is changed) or barely settles.
void apply(float contrast);

// Rewrites one channel (0 red, 1 green, 2 blue) of every pixel of the
// image's clip rectangle through the curve that maps inLow..inHigh to
// outLow..outHigh with the given gamma; the pixels become opaque.
void levels(Bitmap *image, int channel, int inLow, int inHigh, float gamma,
            int outLow, int outHigh);
// The highest values (fracTop) and the low percentile (fracBottom) of each
// channel of a palette of the image seen through the curves with these
// gammas and white points: (top, bottom). The image is not changed.
std::pair<Triplet, Triplet> colormap(Bitmap *image, Triplet gammas,
                                     Triplet whites, float fracTop,
                                     float fracBottom);
// The k-th smallest of the values above 0, k = trunc(their number *
// fraction); -1 when k < 1.
float percentile(const int *values, float fraction, int count);
// Byte `channel` of each palette colour.
void getSlice(Palette *palette, int channel, int *out);

// The dialog: shown by begin; OK (close) targets the project image and runs
// apply with the dialog's contrast, Cancel (quit) changes nothing.
void begin();
void close();
void quit();
} // namespace Restore

#endif
