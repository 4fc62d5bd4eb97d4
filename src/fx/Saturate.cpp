#include "fx/ColorRows.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Tonal.h"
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
  Tonal::mapRuns([&raised](int *p, int n) {
    int h[ColorRows::CHUNK], s[ColorRows::CHUNK], v[ColorRows::CHUNK];
    int lum[ColorRows::CHUNK], k[ColorRows::CHUNK], t[ColorRows::CHUNK];
    ColorRows::hsv(p, n, h, s, v);
    ColorRows::luminance(p, n, lum);
    int s2[ColorRows::CHUNK];
    for (int i = 0; i < n; i++)
      s2[i] = raised[s[i]];
    // K: the colour at the raised saturation, moved to the pixel's
    // luminance, with the pixel's alpha; then Blend::trans(pixel, K,
    // 255 - s').
    ColorRows::rgb(h, s2, v, n, k);
    ColorRows::keepLum(k, lum, n);
    for (int i = 0; i < n; i++) {
      k[i] |= (int)((unsigned)p[i] & 0xff000000u);
      t[i] = 255 - s2[i];
    }
    int mixed[ColorRows::CHUNK];
    ColorRows::trans(p, k, t, n, mixed);
    // Grey stays as it is.
    for (int i = 0; i < n; i++)
      p[i] = s[i] == 0 ? p[i] : mixed[i];
  });
}
} // namespace Saturate

void FX::saturate() {
  immediate(Saturate::apply);
}
