#include "fx/ColorRows.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Lanes.h"
#include "fx/Tonal.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

// Mixes red into green and green into blue, then restores the luminance:
// it takes the cast out of pictures whose green and blue fell behind.
namespace {
int mixed(int c) {
  const int r = getr(c), g = getg(c), b = getb(c);
  return makeRgba(r, (4 * r + 8 * g + b) / 13, (r + 2 * g + 4 * b) / 7,
                  geta(c));
}

int corrected(int c) {
  return Blend::keepLum(mixed(c), getl(c));
}

void baselineRun(int *p, int n) {
  int lum[ColorRows::CHUNK], q[ColorRows::CHUNK];
  ColorRows::luminance(p, n, lum);
  for (int i = 0; i < n; i++)
    q[i] = mixed(p[i]);
  ColorRows::keepLum(q, lum, n);
  for (int i = 0; i < n; i++)
    p[i] = q[i];
}

#ifdef PELMORA_LANES
// The divisions by 13 and 7 multiply by 5042 / 2^16 and 9363 / 2^16: for
// sums up to 3315 and 1785 these err by less than 0.04 and 0.02, short of
// the 1/13 and 1/7 that would reach the next whole number.
LANES_TARGET void lanesRow(int *p, int n) {
  using namespace Lanes;
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    V lo, hi, r, g, b;
    load(p + x, lo, hi);
    channels(lo, hi, r, g, b);
    const V l = luminance(r, g, b);
    const V green = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_slli_epi16(r, 2), _mm256_slli_epi16(g, 3)), b);
    const V blue = _mm256_add_epi16(
        _mm256_add_epi16(r, _mm256_slli_epi16(g, 1)), _mm256_slli_epi16(b, 2));
    V r2 = r, g2 = _mm256_mulhi_epu16(green, all(5042)),
      b2 = _mm256_mulhi_epu16(blue, all(9363));
    const V bad = keepLum(r2, g2, b2, l);
    V lo2, hi2;
    pack(r2, g2, b2, hi, lo2, hi2);
    store(p + x, lo2, hi2, bad, corrected);
  }
  for (; x < n; x++)
    p[x] = corrected(p[x]);
}
#endif
} // namespace

namespace CorrectionMatrix {
void apply() {
#ifdef PELMORA_LANES
  if (Lanes::enabled()) {
    Tonal::mapRows(lanesRow);
    return;
  }
#endif
  Tonal::mapRuns(baselineRun);
}
} // namespace CorrectionMatrix

void FX::correctionMatrix() {
  immediate(CorrectionMatrix::apply);
}
