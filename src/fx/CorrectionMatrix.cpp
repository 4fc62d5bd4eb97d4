#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Mix.h"
#include "fx/Tonal.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

namespace CorrectionMatrix {
// Mixes red into green and green into blue, then restores the luminance:
// it takes the cast out of pictures whose green and blue fell behind.
void apply() {
  Tonal::mapColors([](int c) {
    const int r = getr(c), g = getg(c), b = getb(c);
    return Mix::keepLum(
        makeRgba(r, (4 * r + 8 * g + b) / 13, (r + 2 * g + 4 * b) / 7, 0),
        getl(c));
  });
}
} // namespace CorrectionMatrix

void FX::correctionMatrix() {
  immediate(CorrectionMatrix::apply);
}
