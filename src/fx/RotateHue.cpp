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
// 0..11 for the turned hues the rows meet, sector (index + 5) mod 6, so the
// wrap past 1535 costs nothing. The byte table for the shuffles gives red's
// role in each: bit 7 where red is the value, bit 6 where it is the third
// channel, neither where it is the least. Green plays red's role of two
// sectors earlier and blue that of two sectors later, which are the indices
// plus 4 and plus 2, so one table serves all three channels. Only the low
// byte of each lane matters: every value the masks choose between is below
// 256.
LANES_INLINE Lanes::V redRoles() {
  char t[16];
  for (int i = 0; i < 16; i++) {
    const int sector = (i + 5) % 6;
    t[i] = (char)(sector == 0 || sector == 5   ? 0x80
                  : sector == 1 || sector == 4 ? 0x40
                                               : 0);
  }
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
//
// The rows run in three stages over up to 256 pixels, so that one block's
// divisions and luminance walk overlap with the next blocks' work: the
// conversion, the third channel and the luminance walk. The stages' constants
// are hoisted out of all three loops and compete for the sixteen registers;
// each one fewer saves the loops reloading them.
struct Stages {
  enum { BLOCKS = 16 };
  Lanes::V hue[BLOCKS], sat[BLOCKS], value[BLOCKS], least[BLOCKS], lum[BLOCKS],
      alpha[BLOCKS], red[BLOCKS], green[BLOCKS], blue[BLOCKS];
};

template <bool preserve_lum>
LANES_INLINE void convert(int offset, const int *p, int blocks, Stages &s) {
  using namespace Lanes;
  // rgbToHsv's base of each sector's hue, the turn and 256.
  const V from_red = all(offset + 256), from_green = all(offset + 768),
          from_blue = all(offset + 1280);
  for (int i = 0; i < blocks; i++) {
    V lo, r, g, b;
    // 2 KB ahead: measured about a twentieth faster than leaving the row's
    // next pages to the processor's own prefetching.
    _mm_prefetch((const char *)(p + 16 * i + 512), _MM_HINT_T0);
    load(p + 16 * i, lo, s.alpha[i]);
    channels(lo, s.alpha[i], r, g, b);
    if (preserve_lum)
      s.lum[i] = luminance(lo, s.alpha[i]);
    const V v = _mm256_max_epu16(_mm256_max_epu16(r, g), b);
    const V m = _mm256_min_epu16(_mm256_min_epu16(r, g), b);
    const V delta = _mm256_sub_epi16(v, m);
    // The first of red, green and blue that is the largest fixes the hue's
    // difference and its sector.
    const V r_max = _mm256_cmpeq_epi16(r, v), g_max = _mm256_cmpeq_epi16(g, v);
    const V diff =
        blend(blend(_mm256_sub_epi16(r, g), _mm256_sub_epi16(b, r), g_max),
              _mm256_sub_epi16(g, b), r_max);
    const V base = blend(blend(from_blue, from_green, g_max), from_red, r_max);
    // Saturation 255 delta / v and the hue's offset in its sector
    // 255 |diff| / delta, truncated; grey (delta 0) gets 0 for both, and its
    // three channels are then all v whatever the sector.
    __m256 vf[2], df[2], af[2];
    toFloatTimes(v, 1, vf[0], vf[1]);
    toFloatTimes(delta, 1, df[0], df[1]);
    toFloatTimes(diff, 255, af[0], af[1]);
    // The odd lanes' saturation is worked out 2^16 times as large, which
    // scales the correctly rounded quotient exactly, so its truncation holds
    // the saturation in its high 16 bits, where the blend takes it. Black's
    // 0 / 0 gives 0x8000 there in place of 0, which changes nothing: v is 0,
    // and so are all three channels.
    const __m256 sf[2] = {_mm256_mul_ps(df[0], _mm256_set1_ps(255)),
                          _mm256_mul_ps(df[1], _mm256_set1_ps(255 * 65536.0f))};
    s.sat[i] = _mm256_blend_epi16(
        _mm256_cvttps_epi32(_mm256_div_ps(sf[0], vf[0])),
        _mm256_cvttps_epi32(_mm256_div_ps(sf[1], vf[1])), 0xaa);
    // 255 diff / delta truncates toward zero; only red's can be negative.
    s.hue[i] = _mm256_add_epi16(base, quotient255(af, df));
    s.value[i] = v;
    s.least[i] = m;
  }
}

template <bool preserve_lum>
LANES_INLINE void third(Lanes::V roles, int *p, int blocks, Stages &s) {
  using namespace Lanes;
  for (int i = 0; i < blocks; i++) {
    const V h = s.hue[i], v = s.value[i], m = s.least[i];
    const V sector = _mm256_srli_epi16(h, 8);
    // hsvToRgb's third channel v ((65025 - s f') / 255) / 255, where f' is
    // the hue's offset in its sector in odd sectors and 255 less it in even
    // ones. The sector is even where bit 8 of h (the turned hue plus 256) is
    // set, so of u = h & 511, f' is whichever of u and 511 - u is smaller.
    const V u = _mm256_and_si256(h, all(511));
    const V f = _mm256_min_epu16(u, _mm256_sub_epi16(all(511), u));
    const V c = div255(
        mul(v, div255Less1(_mm256_sub_epi16(all(65026), mul(s.sat[i], f)))));
    // Each channel's role: bit 7 of its byte for the value, bit 6 (shifted
    // up to bit 7) for the third channel.
    const V red = _mm256_shuffle_epi8(roles, sector);
    const V green =
        _mm256_shuffle_epi8(roles, _mm256_add_epi16(sector, all(4)));
    const V blue = _mm256_shuffle_epi8(roles, _mm256_add_epi16(sector, all(2)));
    const V r = _mm256_blendv_epi8(
        _mm256_blendv_epi8(m, c, _mm256_slli_epi16(red, 1)), v, red);
    const V g = _mm256_blendv_epi8(
        _mm256_blendv_epi8(m, c, _mm256_slli_epi16(green, 1)), v, green);
    const V b = _mm256_blendv_epi8(
        _mm256_blendv_epi8(m, c, _mm256_slli_epi16(blue, 1)), v, blue);
    if (preserve_lum) {
      s.red[i] = r, s.green[i] = g, s.blue[i] = b;
      continue;
    }
    V lo, hi;
    pack(r, g, b, s.alpha[i], lo, hi);
    store(p + 16 * i, lo, hi);
  }
}

LANES_INLINE void walk(int offset, int *p, int blocks, Stages &s) {
  using namespace Lanes;
  auto rule = [offset](int c) { return rotated(c, offset, true); };
  for (int i = 0; i < blocks; i++) {
    V r = s.red[i], g = s.green[i], b = s.blue[i];
    const V all_of = keepLumAt(r, g, b, s.lum[i]);
    V lo, hi;
    pack(r, g, b, s.alpha[i], lo, hi);
    if (_mm256_testz_si256(all_of, all(0xff00)))
      store(p + 16 * i, lo, hi);
    else
      store(p + 16 * i, lo, hi, _mm256_srli_epi16(all_of, 8), rule);
  }
}

template <bool preserve_lum>
LANES_TARGET void lanesRow(int offset, int *p, int n) {
  const Lanes::V roles = redRoles();
  Stages s;
  int x = 0;
  while (x + 16 <= n) {
    const int blocks = std::min((int)Stages::BLOCKS, (n - x) / 16);
    convert<preserve_lum>(offset, p + x, blocks, s);
    third<preserve_lum>(roles, p + x, blocks, s);
    if (preserve_lum)
      walk(offset, p + x, blocks, s);
    x += 16 * blocks;
  }
  for (; x < n; x++)
    p[x] = rotated(p[x], offset, preserve_lum);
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
