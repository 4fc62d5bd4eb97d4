/*
 * Applies one of several fixed 3x3 filters to FX::bmp and mixes the result with the original
 * pixels. The dialog's OK handler reads its fields and passes them to apply, which turns the
 * amount into a transparency and picks the run instance for the preset. That instance filters each
 * row in chunks, either on colour bytes or on luminance alone. init must have built the widgets
 * before any other dialog function uses them.
 */
#include "fx/ConvolutionMatrix.h"

#include <FL/Fl_Choice.H>

#include <algorithm>
#include <cstring>

#include "fx/ColorRows.h"
#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Neighbourhood.h"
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
// One preset's filter of a row, a chunk at a time: the three rows with the
// edge column repeated at each end, the filtered colour K of each pixel,
// then Blend::trans(E, K, t). The division truncates toward zero, as C++
// does, before the clamp. On colour, bytes are filtered in 16 bits (sums
// stay within +-16 * 255), alpha among them and then replaced by E's.
template <int P> void run(int t, bool lum_only) {
  Neighbourhood::filter(FX::bmp, [t, lum_only](const int *up, const int *row,
                                               const int *down, int *out,
                                               int w) {
    enum { CHUNK = ColorRows::CHUNK };
    int pad[3][CHUNK + 2], keep[CHUNK];
    int lum[3][CHUNK + 2], target[CHUNK];
    const int *rows[3] = {up, row, down};
    for (int x0 = 0; x0 < w; x0 += CHUNK) {
      const int n = std::min((int)CHUNK, w - x0);
      for (int r = 0; r < 3; r++) {
        // Takes the real neighbour at an inner chunk border: with w = 300, the second chunk has x0
        // = 256 and n = 44, so its ends come from columns 255 and 299, the latter repeated.
        pad[r][0] = rows[r][std::max(x0 - 1, 0)];
        std::memcpy(pad[r] + 1, rows[r] + x0, sizeof(int) * n);
        pad[r][n + 1] = rows[r][std::min(x0 + n, w - 1)];
      }
      const int *e = row + x0;
      if (lum_only) {
        for (int r = 0; r < 3; r++)
          ColorRows::luminance(pad[r], n + 2, lum[r]);
        for (int x = 0; x < n; x++) {
          int s = 0;
          // Pixel x sits at index x + 1 of the padded rows, so x + j with j = 0..2 centres the
          // kernel on it.
          for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
              s += preset_kernels[P][i][j] * lum[i][x + j];
          target[x] = std::clamp(s / preset_divisors[P], 0, 255);
          keep[x] = e[x];
        }
        // n must not exceed CHUNK here, the size of keepLum's own buffer.
        ColorRows::keepLum(keep, target, n);
      } else {
        const unsigned char *p[3] = {(const unsigned char *)pad[0],
                                     (const unsigned char *)pad[1],
                                     (const unsigned char *)pad[2]};
        unsigned char *k = (unsigned char *)keep;
        for (int i = 0; i < 4 * n; i++) {
          int16_t s = 0;
          // A step of 4 bytes reaches the same channel of the next pixel.
          for (int r = 0; r < 3; r++)
            for (int j = 0; j < 3; j++)
              s = (int16_t)(s + preset_kernels[P][r][j] * p[r][i + 4 * j]);
          const int16_t v = (int16_t)(s / preset_divisors[P]);
          k[i] = (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v);
        }
        // With equal alpha on both sides, the mix below leaves alpha unchanged.
        for (int x = 0; x < n; x++)
          keep[x] = (int)(((unsigned)keep[x] & 0xffffffu) |
                          ((unsigned)e[x] & 0xff000000u));
      }
      ColorRows::trans(e, keep, t, n, out + x0);
    }
  });
}
} // namespace

void apply(int amount, int preset, bool lumOnly) {
  // Amount 100 gives t = 0, the filtered colour alone; 50 gives 127, about half of each.
  const int t = (int)(255 - amount * 2.55);
  // Indexed by preset, so entries must follow the kernels' order, and a slot without an
  // initialiser would be a null pointer.
  static void (*const runs[PRESETS])(int, bool) = {run<0>, run<1>, run<2>,
                                                   run<3>, run<4>, run<5>};
  runs[std::clamp(preset, 0, PRESETS - 1)](t, lumOnly);
}

void close() {
  if (!FX::close(Items::dialog))
    return;
  // A typed 0 becomes 1 and 500 becomes 100.
  const int amount = std::clamp(FX::readInt(Items::amount), 1, 100);
  const int preset = Items::mode->value();
  const bool lum_only = Items::lum_only->value() != 0;
  FX::guarded([amount, preset, lum_only] { apply(amount, preset, lum_only); });
}

void quit() {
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
  // The position in this list is the preset index that close reads back.
  for (const char *name : preset_names)
    mode->add(name);
  mode->value(0);
  y += 32;
  amount = FX::addInt(dialog, &y, "Amount:", 1, 100, "100");
  lum_only = FX::addCheck(dialog, &y, "Luminance Only");
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}
} // namespace ConvolutionMatrix

void FX::convolutionMatrix() {
  ConvolutionMatrix::begin();
}
