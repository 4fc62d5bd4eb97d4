#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Mix.h"
#include "fx/Tonal.h"
#include "raster/BlendMix.h"
#include "raster/Pixel.h"

namespace Saturate {
// Equalizes saturation, but only ever raises it; the hue and the luminance
// stay.
void apply() {
  int cdf[256];
  Tonal::saturationCdf(FX::bmp, cdf);
  const double factor = Tonal::cdfFactor(FX::bmp);
  int raised[256];
  for (int s = 0; s < 256; s++) {
    const int eq = (int)(cdf[s] * factor);
    raised[s] = eq >= s ? eq : s;
  }
  Tonal::mapColors([&raised](int c) {
    int h, s, v;
    Mix::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
    if (s == 0)
      return c;
    const int s2 = raised[s];
    const int k = Mix::keepLum(Mix::hsvToRgb(h, s2, v), getl(c));
    return blendMixRgba(c, k, 255 - s2); // Blend::trans
  });
}
} // namespace Saturate

void FX::saturate() {
  immediate(Saturate::apply);
}
