#include "fx/RotateHue.h"

#include <algorithm>

#include "fx/ColorRows.h"
#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Lanes.h"
#include "fx/Tonal.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"

namespace {
int turned(int h, int offset) {
  return h + offset > 1535 ? h + offset - 1536 : h + offset;
}

// One pixel by the rule, for the ends of rows and the pixels whose
// luminance walk passes a channel's end.
int rotated(int c, int offset, bool preserve_lum) {
  int h, s, v, r, g, b;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
  Blend::hsvToRgb(turned(h, offset), s, v, &r, &g, &b);
  const int q = makeRgba(r, g, b, geta(c));
  return preserve_lum ? Blend::keepLum(q, getl(c)) : q;
}

#ifdef PELMORA_LANES
// The sector of a hue is fixed by the hue plus 256, shifted down by 8:
// 0..11 for the turned hues the rows meet, sector (index - 1) mod 6, so the
// wrap past 1535 costs nothing. A mask of the sectors in bits (bit k:
// sector k) becomes a byte table for the shuffles. Only the low byte of each
// lane matters: every value the masks choose between is below 256.
LANES_INLINE Lanes::V sectorMask(unsigned bits) {
  char t[16];
  for (int i = 0; i < 16; i++)
    t[i] = (char)(i < 12 && (bits >> (i + 5) % 6 & 1) != 0 ? -1 : 0);
  return _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i *)t));
}

// The even and the odd lanes of x, each times k, in the 32-bit lanes of
// two halves of single-precision numbers (x times k fits 32 bits).
LANES_INLINE void toFloatTimes(Lanes::V x, short k, __m256 &even, __m256 &odd) {
  even = _mm256_cvtepi32_ps(_mm256_madd_epi16(x, _mm256_set1_epi32(k)));
  odd = _mm256_cvtepi32_ps(
      _mm256_madd_epi16(x, _mm256_set1_epi32((int)((unsigned)k << 16))));
}

// Truncated quotients of the even and odd lanes back into one vector of
// 16-bit lanes: the low 16 bits of each whole number, so a quotient that is
// not a number (0 / 0, which converts to 0x80000000) gives 0.
LANES_INLINE Lanes::V fromFloatPairs(__m256 even, __m256 odd) {
  return _mm256_blend_epi16(_mm256_cvttps_epi32(even),
                            _mm256_slli_epi32(_mm256_cvttps_epi32(odd), 16),
                            0xaa);
}

// floor(255 x / d) and its negative for -d <= x <= d: the correctly rounded
// single-precision quotient never reaches the next whole number unless the
// true one does (see Lanes::divide; 255 x is exact in single precision), and
// conversion truncates toward zero either side of it. Where x and d are both
// 0 the quotient is not a number, which gives 0.
LANES_INLINE Lanes::V quotient255(const __m256 x[2], const __m256 d[2]) {
  return fromFloatPairs(_mm256_div_ps(x[0], d[0]), _mm256_div_ps(x[1], d[1]));
}

// _mm256_blendv_epi8(a, b, mask) for masks of whole 16-bit lanes. Written
// out because the compiler turns the blend of a 16-bit comparison into a test
// of the mask's bytes and the blend, one instruction more.
LANES_INLINE Lanes::V blend(Lanes::V a, Lanes::V b, Lanes::V mask) {
  Lanes::V out;
  __asm__("vpblendvb %3, %2, %1, %0" : "=x"(out) : "x"(a), "x"(b), "x"(mask));
  return out;
}

// 255 Lanes::luminance, the target of Lanes::keepLumAt, from the halves
// load gives: the byte products 38 r + 75 g (below 2^15) and 29 b make
// 76 r + 150 g + 29 b as 2 (38 r + 75 g) + 29 b.
LANES_INLINE Lanes::V luminance(Lanes::V lo, Lanes::V hi) {
  const Lanes::V rg = _mm256_maddubs_epi16(lo, Lanes::all(38 | 75 << 8));
  const Lanes::V b = _mm256_maddubs_epi16(hi, Lanes::all(29));
  return Lanes::mul(
      Lanes::div255(_mm256_add_epi16(_mm256_add_epi16(rg, rg), b)),
      Lanes::all(255));
}

// Turning the hue keeps each pixel's largest channel v (hsvToRgb's value)
// and its smallest m: hsvToRgb's least channel v (255 - s) / 255 with
// s = floor(255 (v - m) / v) is m exactly, because 255 - s is
// ceil(255 m / v) and v ceil(255 m / v) lies in [255 m, 255 m + v). Only the
// third channel needs the turned hue; the new sector says which channel
// takes which of the three.
template <bool preserve_lum>
LANES_TARGET void lanesRow(int offset, int *p, int n) {
  using namespace Lanes;
  auto rule = [offset](int c) { return rotated(c, offset, preserve_lum); };
  // rgbToHsv's base of each sector's hue, the turn and 256.
  const V from_red = all(offset + 256), from_green = all(offset + 768),
          from_blue = all(offset + 1280);
  const V red_third = sectorMask(0x12), red_v = sectorMask(0x21);
  const V green_third = sectorMask(0x09), green_v = sectorMask(0x06);
  const V blue_third = sectorMask(0x24), blue_v = sectorMask(0x18);
  // In stages over up to 256 pixels, so that one block's divisions and
  // luminance walk overlap with the next blocks' work.
  enum { BLOCKS = 16 };
  V hue[BLOCKS], sat[BLOCKS], value[BLOCKS], least[BLOCKS], lum[BLOCKS],
      alpha[BLOCKS], red[BLOCKS], green[BLOCKS], blue[BLOCKS];
  int x = 0;
  while (x + 16 <= n) {
    const int blocks = std::min((int)BLOCKS, (n - x) / 16);
    for (int i = 0; i < blocks; i++) {
      V lo, r, g, b;
      // 2 KB ahead: measured about a twentieth faster than leaving the row's
      // next pages to the processor's own prefetching.
      _mm_prefetch((const char *)(p + x + 16 * i + 512), _MM_HINT_T0);
      load(p + x + 16 * i, lo, alpha[i]);
      channels(lo, alpha[i], r, g, b);
      if (preserve_lum)
        lum[i] = luminance(lo, alpha[i]);
      const V v = _mm256_max_epu16(_mm256_max_epu16(r, g), b);
      const V m = _mm256_min_epu16(_mm256_min_epu16(r, g), b);
      const V delta = _mm256_sub_epi16(v, m);
      // The first of red, green and blue that is the largest fixes the hue's
      // difference and its sector.
      const V r_max = _mm256_cmpeq_epi16(r, v),
              g_max = _mm256_cmpeq_epi16(g, v);
      const V diff =
          blend(blend(_mm256_sub_epi16(r, g), _mm256_sub_epi16(b, r), g_max),
                _mm256_sub_epi16(g, b), r_max);
      const V base =
          blend(blend(from_blue, from_green, g_max), from_red, r_max);
      // Saturation 255 delta / v and the hue's offset in its sector
      // 255 |diff| / delta, truncated; grey (delta 0, and black v 0) gets 0
      // for both, and its three channels are then all v whatever the
      // sector.
      __m256 vf[2], df[2], af[2];
      toFloatTimes(v, 1, vf[0], vf[1]);
      toFloatTimes(delta, 1, df[0], df[1]);
      toFloatTimes(diff, 255, af[0], af[1]);
      const __m256 k = _mm256_set1_ps(255);
      const __m256 sf[2] = {_mm256_mul_ps(df[0], k), _mm256_mul_ps(df[1], k)};
      sat[i] = quotient255(sf, vf);
      // 255 diff / delta truncates toward zero; only red's can be negative.
      hue[i] = _mm256_add_epi16(base, quotient255(af, df));
      value[i] = v;
      least[i] = m;
    }
    for (int i = 0; i < blocks; i++) {
      const V h = hue[i], v = value[i], m = least[i];
      const V sector = _mm256_srli_epi16(h, 8);
      // hsvToRgb's third channel v ((65025 - s f') / 255) / 255, where f' is
      // the hue's offset in its sector in odd sectors and 255 less it in even
      // ones. The sector is even where bit 8 of h (the turned hue plus 256)
      // is set, so of u = h & 511, f' is whichever of u and 511 - u is
      // smaller.
      const V u = _mm256_and_si256(h, all(511));
      const V f = _mm256_min_epu16(u, _mm256_sub_epi16(all(511), u));
      const V third = div255(
          mul(v, div255Less1(_mm256_sub_epi16(all(65026), mul(sat[i], f)))));
      V r = _mm256_blendv_epi8(
          _mm256_blendv_epi8(m, third, _mm256_shuffle_epi8(red_third, sector)),
          v, _mm256_shuffle_epi8(red_v, sector));
      V g = _mm256_blendv_epi8(
          _mm256_blendv_epi8(m, third,
                             _mm256_shuffle_epi8(green_third, sector)),
          v, _mm256_shuffle_epi8(green_v, sector));
      V b = _mm256_blendv_epi8(
          _mm256_blendv_epi8(m, third, _mm256_shuffle_epi8(blue_third, sector)),
          v, _mm256_shuffle_epi8(blue_v, sector));
      if (preserve_lum) {
        red[i] = r, green[i] = g, blue[i] = b;
        continue;
      }
      V lo2, hi2;
      pack(r, g, b, alpha[i], lo2, hi2);
      store(p + x + 16 * i, lo2, hi2);
    }
    for (int i = 0; preserve_lum && i < blocks; i++) {
      V r = red[i], g = green[i], b = blue[i];
      const V all_of = Lanes::keepLumAt(r, g, b, lum[i]);
      V lo2, hi2;
      pack(r, g, b, alpha[i], lo2, hi2);
      if (_mm256_testz_si256(all_of, all(0xff00)))
        store(p + x + 16 * i, lo2, hi2);
      else
        store(p + x + 16 * i, lo2, hi2, _mm256_srli_epi16(all_of, 8), rule);
    }
    x += 16 * blocks;
  }
  for (; x < n; x++)
    p[x] = rule(p[x]);
}
#endif
} // namespace

namespace RotateHue {
namespace Items {
DialogWindow *dialog;
InputInt *angle;
CheckBox *preserve_lum;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

void apply(int angle, bool preserve_lum) {
  // 4.277 hue steps a degree, a little over 1536 / 360: 359 degrees reach
  // 1535, the last hue.
  const int offset = (int)(angle * 4.277);
#ifdef PELMORA_LANES
  if (Lanes::enabled()) {
    if (preserve_lum)
      Tonal::mapRows([offset](int *p, int n) { lanesRow<true>(offset, p, n); });
    else
      Tonal::mapRows(
          [offset](int *p, int n) { lanesRow<false>(offset, p, n); });
    return;
  }
#endif
  Tonal::mapRuns([offset, preserve_lum](int *p, int n) {
    int h[ColorRows::CHUNK], s[ColorRows::CHUNK], v[ColorRows::CHUNK];
    int q[ColorRows::CHUNK];
    ColorRows::hsv(p, n, h, s, v);
    for (int i = 0; i < n; i++)
      h[i] = turned(h[i], offset);
    ColorRows::rgb(h, s, v, n, q);
    if (preserve_lum) {
      int lum[ColorRows::CHUNK];
      ColorRows::luminance(p, n, lum);
      ColorRows::keepLum(q, lum, n);
    }
    for (int i = 0; i < n; i++)
      p[i] = q[i] | (int)((unsigned)p[i] & 0xff000000u);
  });
}

void close() {
  if (!FX::close(Items::dialog))
    return;
  int angle = std::clamp(FX::readInt(Items::angle), -359, 359);
  if (angle < 0)
    angle += 360;
  const bool preserve = Items::preserve_lum->value() != 0;
  FX::guarded([angle, preserve] { apply(angle, preserve); });
}

void quit() {
  FX::quit(Items::dialog);
}

void begin() {
  Items::dialog->show();
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Rotate Hue");
  int y = 8;
  angle = FX::addInt(dialog, &y, "Angle:", -359, 359, "60");
  angle->maximum_size(4);
  preserve_lum = FX::addCheck(dialog, &y, "Preserve Luminance");
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}
} // namespace RotateHue

void FX::rotateHue() {
  RotateHue::begin();
}
