#include "fx/ColorRows.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Tonal.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

namespace CorrectionMatrix {
// Mixes red into green and green into blue, then restores the luminance:
// it takes the cast out of pictures whose green and blue fell behind.
void apply() {
  Tonal::mapRuns([](int *p, int n) {
    int lum[ColorRows::CHUNK], q[ColorRows::CHUNK];
    ColorRows::luminance(p, n, lum);
    for (int i = 0; i < n; i++) {
      const int r = getr(p[i]), g = getg(p[i]), b = getb(p[i]);
      q[i] = makeRgba(r, (4 * r + 8 * g + b) / 13, (r + 2 * g + 4 * b) / 7,
                      geta(p[i]));
    }
    ColorRows::keepLum(q, lum, n);
    for (int i = 0; i < n; i++)
      p[i] = q[i];
  });
}
} // namespace CorrectionMatrix

void FX::correctionMatrix() {
  immediate(CorrectionMatrix::apply);
}
