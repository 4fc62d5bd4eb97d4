/*
 * Turns pixels grey in place, setting red, green and blue to the luminance and keeping alpha;
 * apply picks which of two row functions Tonal::mapRows runs.
 */
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Lanes.h"
#include "fx/Tonal.h"
#include "raster/Pixel.h"

namespace {
int grey(int c) {
  const int l = getl(c);
  return makeRgba(l, l, l, geta(c));
}

void baselineRow(int *p, int n) {
  for (int x = 0; x < n; x++)
    p[x] = grey(p[x]);
}

#ifdef PELMORA_LANES
LANES_TARGET void lanesRow(int *p, int n) {
  using namespace Lanes;
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    V lo, hi, r, g, b;
    load(p + x, lo, hi);
    channels(lo, hi, r, g, b);
    const V l = luminance(r, g, b);
    V lo2, hi2;
    pack(l, l, l, hi, lo2, hi2);
    store(p + x, lo2, hi2);
  }
  // With n = 37 the loop stops at x = 32, and the remaining 5 pixels are done one by one.
  baselineRow(p + x, n - x);
}
#endif
} // namespace

namespace Desaturate {
void apply() {
#ifdef PELMORA_LANES
  if (Lanes::enabled()) {
    Tonal::mapRows(lanesRow);
    return;
  }
#endif
  Tonal::mapRows(baselineRow);
}
} // namespace Desaturate

void FX::desaturate() {
  immediate(Desaturate::apply);
}
