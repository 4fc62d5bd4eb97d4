#include "fx/ConvolutionMatrix.h"

#include <FL/Fl_Choice.H>

#include <algorithm>

#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Neighbourhood.h"
#include "raster/Blend.h"
#include "raster/BlendMix.h"
#include "raster/Pixel.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"

namespace ConvolutionMatrix {
namespace Items {
DialogWindow *dialog;
Fl_Choice *mode;
InputInt *amount;
CheckBox *lum_only;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

namespace {
// The division truncates toward zero, as C++ does, before the clamp.
template <int P> inline int convolve(const int *n[3], int xs[3], int shift) {
  int s = 0;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      s += preset_kernels[P][i][j] * ((n[i][xs[j]] >> shift) & 0xff);
  return std::clamp(s / preset_divisors[P], 0, 255);
}

template <int P> inline int convolveLum(const int *n[3], int xs[3]) {
  int s = 0;
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      s += preset_kernels[P][i][j] * getl(n[i][xs[j]]);
  return std::clamp(s / preset_divisors[P], 0, 255);
}

template <int P> void run(int t, bool lum_only) {
  Neighbourhood::filter(FX::bmp, [t, lum_only](const int *up, const int *row,
                                               const int *down, int *out,
                                               int w) {
    const int *n[3] = {up, row, down};
    for (int x = 0; x < w; x++) {
      int xs[3] = {std::max(x - 1, 0), x, std::min(x + 1, w - 1)};
      const int e = row[x];
      const int k = lum_only
                        ? Blend::keepLum(e, convolveLum<P>(n, xs))
                        : makeRgba(convolve<P>(n, xs, 0), convolve<P>(n, xs, 8),
                                   convolve<P>(n, xs, 16), geta(e));
      out[x] = blendMixRgba(e, k, t);
    }
  });
}
} // namespace

void apply(int amount, int preset, bool lumOnly) {
  const int t = (int)(255 - amount * 2.55);
  switch (std::clamp(preset, 0, PRESETS - 1)) {
  case 0:
    run<0>(t, lumOnly);
    break;
  case 1:
    run<1>(t, lumOnly);
    break;
  case 2:
    run<2>(t, lumOnly);
    break;
  case 3:
    run<3>(t, lumOnly);
    break;
  case 4:
    run<4>(t, lumOnly);
    break;
  default:
    run<5>(t, lumOnly);
    break;
  }
}

void close(Fl_Widget *, void *) {
  if (!FX::close(Items::dialog))
    return;
  const int amount = std::clamp(FX::readInt(Items::amount), 1, 100);
  const int preset = Items::mode->value();
  const bool lum_only = Items::lum_only->value() != 0;
  FX::guarded([amount, preset, lum_only] { apply(amount, preset, lum_only); });
}

void quit(Fl_Widget *, void *) {
  FX::quit(Items::dialog);
}

void begin() {
  Items::dialog->show();
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Convolution Matrix");
  int y = 8;
  mode = new Fl_Choice(96, y, 128, 24, "Presets:");
  mode->tooltip("Presets");
  mode->textsize(10);
  for (const char *name : preset_names)
    mode->add(name);
  mode->value(0);
  y += 32;
  amount = FX::addInt(dialog, &y, "Amount:", 1, 100, "100");
  lum_only = FX::addCheckBox(dialog, &y, "Luminance Only");
  FX::endDialog(dialog, y, &ok, &cancel, close, quit);
}
} // namespace ConvolutionMatrix

void FX::convolutionMatrix() {
  ConvolutionMatrix::begin();
}
