#ifndef PELMORA_FX_LANES_H
#define PELMORA_FX_LANES_H

// The colour effects' fast rows: sixteen pixels at a time, one channel of
// each in a 16-bit lane of an AVX2 register. The functions here are built
// for AVX2 alone and run only when the processor has it (enabled()); every
// other processor takes the effects' baseline rows, which give the same
// pixels. Each shortcut below states the identity it relies on, and the
// tests check the effects built on them over every colour.
namespace Lanes {
// True when the processor runs AVX2 and the fast rows are not turned off.
bool enabled();
// For the tests, which run both kinds of row: false takes the baseline.
void setEnabled(bool on);
} // namespace Lanes

#if defined(__GNUC__) && defined(__x86_64__)
#define PELMORA_LANES 1

#include <immintrin.h>

// A function built for AVX2; it must only be called when enabled().
#define LANES_TARGET __attribute__((target("avx2")))
#define LANES_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace Lanes {
typedef __m256i V;

// x in every lane. The empty statement hides the number from the
// compiler, which would otherwise turn a multiplication by it into a longer
// run of shifts and additions and build it anew inside loops; as it is, the
// number is made once, before the loop.
LANES_INLINE V all(int x) {
  V v = _mm256_set1_epi16((short)x);
  __asm__("" : "+x"(v));
  return v;
}

// Sixteen pixels from p: lo holds red | green << 8 and hi blue | alpha << 8
// of each, in the lane order [0-3, 8-11, 4-7, 12-15] that packing the two
// halves gives; store undoes it, so the order never shows outside.
LANES_INLINE void load(const int *p, V &lo, V &hi) {
  // Each pixel's two halves side by side in its 128-bit lane, then the
  // halves of the two loads paired.
  const V order =
      _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15, 0,
                       1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  const V a = _mm256_shuffle_epi8(_mm256_loadu_si256((const V *)p), order);
  const V b =
      _mm256_shuffle_epi8(_mm256_loadu_si256((const V *)(p + 8)), order);
  lo = _mm256_unpacklo_epi64(a, b);
  hi = _mm256_unpackhi_epi64(a, b);
}

LANES_INLINE void store(int *p, V lo, V hi) {
  _mm256_storeu_si256((V *)p, _mm256_unpacklo_epi16(lo, hi));
  _mm256_storeu_si256((V *)(p + 8), _mm256_unpackhi_epi16(lo, hi));
}

LANES_INLINE void channels(V lo, V hi, V &r, V &g, V &b) {
  r = _mm256_and_si256(lo, all(255));
  g = _mm256_srli_epi16(lo, 8);
  b = _mm256_and_si256(hi, all(255));
}

// Red, green, blue (each 0..255) and the alpha of hi back into the halves
// store takes; one byte blend puts blue beside the alpha.
LANES_INLINE void pack(V r, V g, V b, V hi, V &lo_out, V &hi_out) {
  lo_out = _mm256_or_si256(r, _mm256_slli_epi16(g, 8));
  hi_out = _mm256_blendv_epi8(hi, b, all(0xff));
}

// x / 255, truncated, for every 16-bit x: 0x8081 / 2^23 is 1/255 times
// 1 + 127 / 2^23, which adds less than 65535 * 127 / (255 * 2^23) < 1/255
// to the quotient, too little to reach the next whole number.
LANES_INLINE V div255(V x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, all(0x8081)), 7);
}

// (x - 1) / 255, truncated, for 1 <= x <= 65535, in one multiplication:
// where x - 1 = 255 k + j (0 <= j <= 254, so k <= 256), 257 x is
// 2^16 k + 257 (j + 1) - k, and 0 <= 257 (j + 1) - k < 2^16.
LANES_INLINE V div255Less1(V x) {
  return _mm256_mulhi_epu16(x, all(257));
}

LANES_INLINE V mul(V a, V b) {
  return _mm256_mullo_epi16(a, b);
}

// (76 r + 150 g + 29 b) / 255; the sum is at most 65025.
LANES_INLINE V luminance(V r, V g, V b) {
  const V sum = _mm256_add_epi16(
      _mm256_add_epi16(mul(r, all(76)), mul(g, all(150))), mul(b, all(29)));
  return div255(sum);
}

// Blend::keepLum(c, l) for the channels r, g, b and targets l (0..255) where
// no channel would pass an end; the walk goes green, red, blue a unit at a
// time until 76 r + 150 g + 29 b reaches 255 l (or, going down, falls to
// 255 l + 254). Over a distance d = 255 k + rest (rest 1..255) green moves
// k + 1, red k + (rest > 150) and blue k + (rest > 226), which are
// (d + 254) / 255, (d + 104) / 255 and (d + 28) / 255 (d + 254 stays within
// 16 bits), and 0 for d = 0. Returns a value that is not 0 in the lanes
// where a channel would pass an end; their r, g, b are then meaningless.
// keepLumAt takes the target as 255 l and returns r | g | b, whose high
// bytes are not 0 in those lanes (below 0 wraps past 255 too); each step's
// quotient (d + c) / 255 is div255Less1(d + c + 1) (d + 255 <= 65280).
LANES_INLINE V keepLumAt(V &r, V &g, V &b, V low) {
  const V sum = _mm256_add_epi16(
      _mm256_add_epi16(mul(r, all(76)), mul(g, all(150))), mul(b, all(29)));
  const V up = _mm256_subs_epu16(low, sum);
  const V down = _mm256_subs_epu16(sum, _mm256_add_epi16(low, all(254)));
  const V d = _mm256_or_si256(up, down);
  const V way =
      _mm256_or_si256(_mm256_cmpeq_epi16(up, _mm256_setzero_si256()), all(1));
  r = _mm256_add_epi16(
      r, _mm256_sign_epi16(div255Less1(_mm256_add_epi16(d, all(105))), way));
  g = _mm256_add_epi16(
      g, _mm256_sign_epi16(div255Less1(_mm256_add_epi16(d, all(255))), way));
  b = _mm256_add_epi16(
      b, _mm256_sign_epi16(div255Less1(_mm256_add_epi16(d, all(29))), way));
  return _mm256_or_si256(_mm256_or_si256(r, g), b);
}

LANES_INLINE V keepLum(V &r, V &g, V &b, V l) {
  return _mm256_srli_epi16(
      keepLumAt(r, g, b, _mm256_sub_epi16(_mm256_slli_epi16(l, 8), l)), 8);
}

// Blend::trans on one channel: k + (e - k) t / 255, the product's quotient
// truncated toward zero.
LANES_INLINE V trans(V e, V k, V t) {
  const V d = _mm256_sub_epi16(e, k);
  const V q = div255(mul(_mm256_abs_epi16(d), t));
  return _mm256_add_epi16(k, _mm256_sign_epi16(q, d));
}

// The sixteen lanes of x as two halves of single-precision numbers, and
// back, truncating (each half keeps its lanes' order, so the two are
// inverse).
LANES_INLINE void toFloat(V x, __m256 &first, __m256 &second) {
  first = _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(x, _mm256_setzero_si256()));
  second = _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(x, _mm256_setzero_si256()));
}

LANES_INLINE V fromFloat(__m256 first, __m256 second) {
  return _mm256_packus_epi32(_mm256_cvttps_epi32(first),
                             _mm256_cvttps_epi32(second));
}

// a / d truncated, for a <= 65535 and 1 <= d <= 65535 with a quotient
// below 256: the quotient's fraction is a whole number of d-ths, so the
// correctly rounded single-precision quotient (off by at most 256 * 2^-24)
// never reaches the next whole number unless the quotient does.
LANES_INLINE V divide(V a, V d) {
  __m256 a1, a2, d1, d2;
  toFloat(a, a1, a2);
  toFloat(d, d1, d2);
  return fromFloat(_mm256_div_ps(a1, d1), _mm256_div_ps(a2, d2));
}

// Blend::rgbToHsv's saturation 255 delta / v (0 where v is 0) and the hue's
// offset in its sector 255 a / delta (0 where delta is 0), for
// 0 <= a <= delta <= v <= 255, with one division: each is (255 x + 1/2)
// over its divisor, taken as (255 x + 1/2) times the other divisor times
// 1 / (v delta). The true value lies at least 1 / 510 from a whole number
// (its fraction is an odd number of halves of the divisor's reciprocal);
// three roundings of 2^-24 each move a value below 256 by under 0.0001.
LANES_INLINE void quotients(V v, V delta, V a, V &s, V &q) {
  const V v1 = _mm256_max_epu16(v, all(1));
  const V d1 = _mm256_max_epu16(delta, all(1));
  __m256 vf[2], df[2], af[2], sf[2], qf[2];
  toFloat(v1, vf[0], vf[1]);
  toFloat(d1, df[0], df[1]);
  toFloat(a, af[0], af[1]);
  const __m256 k = _mm256_set1_ps(255), half = _mm256_set1_ps(0.5f);
  for (int i = 0; i < 2; i++) {
    const __m256 inv =
        _mm256_div_ps(_mm256_set1_ps(1), _mm256_mul_ps(vf[i], df[i]));
    sf[i] = _mm256_mul_ps(
        _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(df[i], k), half), df[i]),
        inv);
    qf[i] = _mm256_mul_ps(
        _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(af[i], k), half), vf[i]),
        inv);
  }
  // Grey (delta 0) has no saturation; a is then 0 and so is q.
  s = _mm256_andnot_si256(_mm256_cmpeq_epi16(delta, _mm256_setzero_si256()),
                          fromFloat(sf[0], sf[1]));
  q = fromFloat(qf[0], qf[1]);
}

// Blend::rgbToHsv's saturation 255 (max - min) / max of the channels,
// truncated (0 for black).
LANES_INLINE V saturation(V r, V g, V b) {
  const V max = _mm256_max_epu16(_mm256_max_epu16(r, g), b);
  const V min = _mm256_min_epu16(_mm256_min_epu16(r, g), b);
  return divide(mul(_mm256_sub_epi16(max, min), all(255)),
                _mm256_max_epu16(max, all(1)));
}

// Blend::rgbToHsv: hue 0..1535 (0 for grey), saturation, and the value,
// which is the largest channel.
LANES_INLINE void hsv(V r, V g, V b, V &h, V &s, V &v) {
  v = _mm256_max_epu16(_mm256_max_epu16(r, g), b);
  const V min = _mm256_min_epu16(_mm256_min_epu16(r, g), b);
  const V delta = _mm256_sub_epi16(v, min);
  // The first of red, green and blue that is the largest fixes the hue's
  // difference and its sector.
  const V red = _mm256_cmpeq_epi16(r, v), green = _mm256_cmpeq_epi16(g, v);
  const V diff = _mm256_blendv_epi8(
      _mm256_blendv_epi8(_mm256_sub_epi16(r, g), _mm256_sub_epi16(b, r), green),
      _mm256_sub_epi16(g, b), red);
  const V base =
      _mm256_andnot_si256(red, _mm256_blendv_epi8(all(1024), all(512), green));
  V q;
  quotients(v, delta, _mm256_abs_epi16(diff), s, q);
  // 255 diff / delta truncates toward zero; only red's can be negative.
  h = _mm256_add_epi16(base, _mm256_sign_epi16(q, diff));
  h = _mm256_add_epi16(
      h, _mm256_and_si256(_mm256_cmpgt_epi16(_mm256_setzero_si256(), h),
                          all(1536)));
}

// Which sectors of the hue (bit k: sector k, 0..5) give a channel a role.
LANES_INLINE V inSectors(V sectors, unsigned bits) {
  char t[16];
  for (int k = 0; k < 16; k++)
    t[k] = (char)(k < 6 && bits >> k & 1 ? -1 : 0);
  const V table =
      _mm256_broadcastsi128_si256(_mm_loadu_si128((const __m128i *)t));
  return _mm256_shuffle_epi8(table, sectors);
}

// Blend::hsvToRgb for hues 0..1535. In each sector a channel is the value,
// v (255 - s) / 255, or the third v ((65025 - s f') / 255) / 255 where f' is
// the hue's offset in the sector in odd sectors and 255 less it in even ones.
// Saturation 0 needs no case of its own: all three are then the value.
LANES_INLINE void rgb(V h, V s, V v, V &r, V &g, V &b) {
  const V f = _mm256_and_si256(h, all(255)), sector = _mm256_srli_epi16(h, 8);
  const V odd = _mm256_cmpeq_epi16(_mm256_and_si256(sector, all(1)), all(1));
  const V offset = _mm256_blendv_epi8(_mm256_sub_epi16(all(255), f), f, odd);
  const V least = div255(mul(v, _mm256_sub_epi16(all(255), s)));
  const V third =
      div255(mul(v, div255(_mm256_sub_epi16(all(65025), mul(s, offset)))));
  // The sector in both bytes of each lane, for the byte shuffles.
  const V sectors = _mm256_or_si256(sector, _mm256_slli_epi16(sector, 8));
  r = _mm256_blendv_epi8(
      _mm256_blendv_epi8(least, third, inSectors(sectors, 0x12)), v,
      inSectors(sectors, 0x21));
  g = _mm256_blendv_epi8(
      _mm256_blendv_epi8(least, third, inSectors(sectors, 0x09)), v,
      inSectors(sectors, 0x06));
  b = _mm256_blendv_epi8(
      _mm256_blendv_epi8(least, third, inSectors(sectors, 0x24)), v,
      inSectors(sectors, 0x18));
}

// A table of 256 bytes as sixteen rows of sixteen, each in both halves of a
// register, for look-ups by byte shuffles.
struct Bytes {
  V row[16];
};

LANES_INLINE void loadBytes(const unsigned char *table, Bytes &t) {
  for (int k = 0; k < 16; k++)
    t.row[k] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128((const __m128i *)(table + 16 * k)));
}

// table[x] of each of the 32 bytes of x: where x lies in row k, x - 16 k is
// its column, below 16, which adding 0x70 leaves clear of the top bit; in
// the other rows the sum sets it and the shuffle gives 0. Stepping x down by
// 16 needs one constant for all rows.
LANES_INLINE V lookupBytes(const Bytes &t, V x) {
  const V step = _mm256_set1_epi8(16), clear = _mm256_set1_epi8(0x70);
  V out = _mm256_setzero_si256();
  for (int k = 0; k < 16; k++, x = _mm256_sub_epi8(x, step))
    out = _mm256_or_si256(
        out, _mm256_shuffle_epi8(t.row[k], _mm256_adds_epu8(x, clear)));
  return out;
}

// Replaces red, green and blue of the sixteen pixels at p by table[index] of
// each, alpha kept; table's entries have alpha 255, so that where all sixteen
// pixels are opaque (hi, as load gives it, has all alpha bits set) each
// takes its entry as it stands, one load and one store. One look-up at a
// time: the processor's gathers are slower than single loads. lane[k] is
// pixel k's lane (see load).
LANES_INLINE void lookup(int *p, const int *table, V index, V hi) {
  alignas(32) unsigned short i[16];
  _mm256_store_si256((V *)i, index);
  static const int lane[16] = {0, 1, 2, 3, 8,  9,  10, 11,
                               4, 5, 6, 7, 12, 13, 14, 15};
  if (_mm256_testc_si256(hi, all(0xff00))) {
    for (int k = 0; k < 16; k++)
      p[k] = table[i[lane[k]]];
    return;
  }
  for (int k = 0; k < 16; k++)
    p[k] = table[i[lane[k]]] & (p[k] | 0xffffff);
}

// One bit a pixel, in pixel order, of the lanes set in m.
LANES_INLINE unsigned pixels(V m) {
  const unsigned first = (unsigned)_mm256_movemask_ps(
      _mm256_castsi256_ps(_mm256_unpacklo_epi16(m, m)));
  const unsigned second = (unsigned)_mm256_movemask_ps(
      _mm256_castsi256_ps(_mm256_unpackhi_epi16(m, m)));
  return first | second << 8;
}

// Stores sixteen results over the pixels at p, except in the lanes where
// bad is not 0: there rule(pixel) of the pixel that was there is stored
// instead.
template <class Rule>
LANES_INLINE void store(int *p, V lo, V hi, V bad, const Rule &rule) {
  if (_mm256_testz_si256(bad, bad)) {
    store(p, lo, hi);
    return;
  }
  unsigned m =
      ~pixels(_mm256_cmpeq_epi16(bad, _mm256_setzero_si256())) & 0xffffu;
  int was[16];
  __builtin_memcpy(was, p, sizeof was);
  store(p, lo, hi);
  for (; m; m &= m - 1) {
    const int i = __builtin_ctz(m);
    p[i] = rule(was[i]);
  }
}

} // namespace Lanes
#endif

#endif
