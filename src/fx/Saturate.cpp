#include <algorithm>

#include "fx/ColorRows.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Lanes.h"
#include "fx/Tonal.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

// Equalizes saturation, but only ever raises it; the hue and the luminance
// stay. raised[s] is the saturation s is raised to.
namespace {
// K, the colour at the raised saturation s' moved to the pixel's luminance
// with the pixel's alpha, mixed into the pixel: Blend::trans(pixel, K,
// 255 - s'). Grey stays as it is.
int saturated(int c, const int *raised) {
  int h, s, v, r, g, b;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
  if (s == 0)
    return c;
  Blend::hsvToRgb(h, raised[s], v, &r, &g, &b);
  const int k = Blend::keepLum(makeRgba(r, g, b, geta(c)), getl(c));
  return Blend::trans(c, k, 255 - raised[s]);
}

void baselineRun(const int *raised, int *p, int n) {
  int h[ColorRows::CHUNK], s[ColorRows::CHUNK], v[ColorRows::CHUNK];
  int lum[ColorRows::CHUNK], k[ColorRows::CHUNK], t[ColorRows::CHUNK];
  ColorRows::hsv(p, n, h, s, v);
  ColorRows::luminance(p, n, lum);
  int s2[ColorRows::CHUNK];
  for (int i = 0; i < n; i++)
    s2[i] = raised[s[i]];
  ColorRows::rgb(h, s2, v, n, k);
  ColorRows::keepLum(k, lum, n);
  for (int i = 0; i < n; i++) {
    k[i] |= (int)((unsigned)p[i] & 0xff000000u);
    t[i] = 255 - s2[i];
  }
  int mixed[ColorRows::CHUNK];
  ColorRows::trans(p, k, t, n, mixed);
  for (int i = 0; i < n; i++)
    p[i] = s[i] == 0 ? p[i] : mixed[i];
}

#ifdef PELMORA_LANES
// The colour at the raised saturation keeps the pixel's value and the order
// of its channels: Blend::hsvToRgb gives the largest channel the value v,
// the smallest v (255 - s') / 255 and the middle one
// v ((65025 - s' o) / 255) / 255. The hue's sector is fixed by which channel
// is the largest and the sign of diff, the difference rgbToHsv divides by
// the channels' spread delta: with f = 255 |diff| / delta, the offset o is
// 255 - f where diff >= 0 (an even sector, whose offset is 255 less the
// hue's fraction f) and 256 - f where diff < 0 (an odd one: the hue is the
// sector's end less f, truncated toward zero, and its fraction is the
// offset). So the hue itself is never needed.
LANES_INLINE void raisedColour(Lanes::V v, Lanes::V red, Lanes::V green,
                               Lanes::V odd, Lanes::V f, Lanes::V s2,
                               Lanes::V &kr, Lanes::V &kg, Lanes::V &kb) {
  using namespace Lanes;
  const V o = _mm256_sub_epi16(_mm256_sub_epi16(all(255), f), odd);
  const V least = div255(mul(v, _mm256_sub_epi16(all(255), s2)));
  const V middle =
      div255(mul(v, div255(_mm256_sub_epi16(all(65025), mul(s2, o)))));
  // Exactly one of red, green and blue is set: the first largest channel.
  const V blue = _mm256_xor_si256(_mm256_or_si256(red, green), all(-1));
  // The middle channel follows the largest one in the order red, green,
  // blue, red where diff >= 0, and precedes it where diff < 0.
  kr = _mm256_blendv_epi8(
      _mm256_blendv_epi8(least, middle, _mm256_xor_si256(odd, blue)), v, red);
  kg = _mm256_blendv_epi8(
      _mm256_blendv_epi8(least, middle, _mm256_xor_si256(odd, red)), v, green);
  kb = _mm256_blendv_epi8(
      _mm256_blendv_epi8(least, middle, _mm256_xor_si256(odd, green)), v, blue);
}

// In stages over up to 256 pixels, so that the long chain of one block's
// division, look-up and mixing overlaps with the next blocks'.
LANES_TARGET void lanesRow(const int *raised, const unsigned char *raised8,
                           int *p, int n) {
  using namespace Lanes;
  auto rule = [raised](int c) { return saturated(c, raised); };
  Bytes table;
  loadBytes(raised8, table);
  enum { BLOCKS = 16 };
  V f[BLOCKS], s[BLOCKS], v[BLOCKS], lo[BLOCKS], hi[BLOCKS], l[BLOCKS];
  V red[BLOCKS], green[BLOCKS], odd[BLOCKS], s2[BLOCKS];
  int x = 0;
  while (x + 16 <= n) {
    const int m = std::min((int)BLOCKS, (n - x) / 16);
    for (int i = 0; i < m; i++) {
      V r, g, b;
      load(p + x + 16 * i, lo[i], hi[i]);
      channels(lo[i], hi[i], r, g, b);
      l[i] = luminance(r, g, b);
      v[i] = _mm256_max_epu16(_mm256_max_epu16(r, g), b);
      const V min = _mm256_min_epu16(_mm256_min_epu16(r, g), b);
      red[i] = _mm256_cmpeq_epi16(r, v[i]);
      green[i] = _mm256_andnot_si256(red[i], _mm256_cmpeq_epi16(g, v[i]));
      const V diff = _mm256_blendv_epi8(
          _mm256_blendv_epi8(_mm256_sub_epi16(r, g), _mm256_sub_epi16(b, r),
                             green[i]),
          _mm256_sub_epi16(g, b), red[i]);
      odd[i] = _mm256_cmpgt_epi16(_mm256_setzero_si256(), diff);
      quotients(v[i], _mm256_sub_epi16(v[i], min), _mm256_abs_epi16(diff), s[i],
                f[i]);
    }
    // An odd last block is paired with itself.
    for (int i = 0; i < m; i += 2) {
      const int j = std::min(i + 1, m - 1);
      const V both = lookupBytes(table, _mm256_packus_epi16(s[i], s[j]));
      s2[i] = _mm256_unpacklo_epi8(both, _mm256_setzero_si256());
      s2[j] = _mm256_unpackhi_epi8(both, _mm256_setzero_si256());
    }
    for (int i = 0; i < m; i++, x += 16) {
      const V grey = _mm256_cmpeq_epi16(s[i], _mm256_setzero_si256());
      // Sixteen greys stay as they are.
      if (_mm256_testc_si256(grey, all(-1)))
        continue;
      V r, g, b, kr, kg, kb;
      channels(lo[i], hi[i], r, g, b);
      raisedColour(v[i], red[i], green[i], odd[i], f[i], s2[i], kr, kg, kb);
      const V bad = _mm256_andnot_si256(grey, keepLum(kr, kg, kb, l[i]));
      // Alpha mixes into itself; grey takes transparency 255, which keeps
      // the pixel as it is.
      const V t = _mm256_or_si256(_mm256_sub_epi16(all(255), s2[i]),
                                  _mm256_and_si256(grey, all(255)));
      V lo2, hi2;
      pack(trans(r, kr, t), trans(g, kg, t), trans(b, kb, t), hi[i], lo2, hi2);
      store(p + x, lo2, hi2, bad, rule);
    }
  }
  for (; x < n; x++)
    p[x] = rule(p[x]);
}
#endif
} // namespace

namespace Saturate {
void apply() {
  int cdf[256];
  Tonal::saturationCdf(FX::bmp, cdf);
  const double factor = Tonal::cdfFactor(FX::bmp);
  int raised[256];
  for (int s = 0; s < 256; s++) {
    const int eq = (int)(cdf[s] * factor);
    raised[s] = eq >= s ? eq : s;
  }
#ifdef PELMORA_LANES
  if (Lanes::enabled()) {
    unsigned char raised8[256];
    for (int s = 0; s < 256; s++)
      raised8[s] = (unsigned char)raised[s];
    Tonal::mapRows([&raised, &raised8](int *p, int n) {
      lanesRow(raised, raised8, p, n);
    });
    return;
  }
#endif
  Tonal::mapRuns([&raised](int *p, int n) { baselineRun(raised, p, n); });
}
} // namespace Saturate

void FX::saturate() {
  immediate(Saturate::apply);
}
