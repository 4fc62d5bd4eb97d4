#include <algorithm>

#include "app/Project.h"
#include "fx/ColorRows.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Tonal.h"
#include "paint/Brush.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

namespace Colorize {
// Gives every pixel the brush colour's hue at its own luminance; the
// pixel's saturation, raised to at least 64, tempers the brush's.
void apply() {
  const int paint = Project::brush->color;
  int hp, sp, vp;
  Blend::rgbToHsv(getr(paint), getg(paint), getb(paint), &hp, &sp, &vp);
  // The colour depends only on the pixel's saturation, raised to 64.
  int colour[256];
  for (int s1 = 0; s1 < 256; s1++) {
    const int s = std::max(s1, 64);
    int r, g, b;
    Blend::hsvToRgb(hp, s * sp / (s + sp), vp, &r, &g, &b);
    colour[s1] = makeRgba(r, g, b, 0);
  }
  // Blend::colorize at transparency 0: the colour moved to the pixel's
  // luminance, with the pixel's alpha.
  Tonal::mapRuns([&colour](int *p, int n) {
    int h[ColorRows::CHUNK], s[ColorRows::CHUNK], v[ColorRows::CHUNK];
    int lum[ColorRows::CHUNK], q[ColorRows::CHUNK];
    ColorRows::hsv(p, n, h, s, v);
    ColorRows::luminance(p, n, lum);
    for (int i = 0; i < n; i++)
      q[i] = colour[s[i]];
    ColorRows::keepLum(q, lum, n);
    for (int i = 0; i < n; i++)
      p[i] = q[i] | (int)((unsigned)p[i] & 0xff000000u);
  });
}
} // namespace Colorize

void FX::colorize() {
  immediate(Colorize::apply);
}
