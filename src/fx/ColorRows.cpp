#include "fx/ColorRows.h"

#include <algorithm>

#include "raster/Blend.h"

// Whole-number divisions without dividing: for 0 <= x <= 65025,
// (x + 1 + (x >> 8)) >> 8 is x / 255. For 0 <= a <= 65025 and 1 <= d <= 255,
// a / d is the truncation of (a + 1/2) times the single-precision 1 / d: the
// fraction of a / d is a whole number of d-ths, so a + 1/2 lies at least
// 1 / (2 d) >= 1/510 from a multiple of d, while the two roundings (of 1 / d
// and of the product, both below 256) err by less than 256 * 2^-23.
// Selections are made with masks (-1 or 0) so that every lane runs the same
// instructions. Compiled twice, for AVX2 and for the baseline, and chosen
// when the program starts.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CLONES
#endif

namespace {
inline int div255(int x) {
  return (x + 1 + (x >> 8)) >> 8;
}
} // namespace

namespace ColorRows {
CLONES void hsv(const int *in, int n, int *h, int *s, int *v) {
  const unsigned *p = (const unsigned *)in;
  for (int i = 0; i < n; i++) {
    const int r = p[i] & 255, g = p[i] >> 8 & 255, b = p[i] >> 16 & 255;
    const int max = std::max(std::max(r, g), b);
    const int min = std::min(std::min(r, g), b);
    const int delta = max - min;
    const float inv_max = 1.0f / (float)(max | (max == 0));
    const float inv_delta = 1.0f / (float)(delta | (delta == 0));
    // Red, green or blue is the largest: the hue's difference and sector.
    const int red = -(r == max), green = ~red & -(g == max);
    const int blue = ~red & ~green;
    const int diff = (red & (g - b)) | (green & (b - r)) | (blue & (r - g));
    const int base = (green & 512) | (blue & 1024);
    const int neg = -(diff < 0);
    const int mag = 255 * ((diff ^ neg) - neg);
    const int q = (int)((mag + 0.5f) * inv_delta);
    int hue = base + ((q ^ neg) - neg);
    hue += 1536 & -(hue < 0);
    // Grey (delta 0, black included) has hue and saturation 0.
    const int grey = -(delta == 0);
    h[i] = hue & ~grey;
    s[i] = (int)((255 * delta + 0.5f) * inv_max) & ~grey;
    v[i] = max;
  }
}

CLONES void rgb(const int *h, const int *s, const int *v, int n, int *out) {
  for (int i = 0; i < n; i++) {
    const int f = h[i] & 255, sector = h[i] >> 8, sat = s[i], val = v[i];
    const int p = div255(val * (255 - sat));
    const int q = div255(val * div255(65025 - sat * f));
    const int t = div255(val * div255(65025 - sat * (255 - f)));
    const int m0 = -(sector == 0), m1 = -(sector == 1), m2 = -(sector == 2);
    const int m3 = -(sector == 3), m4 = -(sector == 4), m5 = -(sector == 5);
    const int grey = -(sat == 0);
    int r = (val & (m0 | m5)) | (q & m1) | (p & (m2 | m3)) | (t & m4);
    int g = (t & m0) | (val & (m1 | m2)) | (q & m3) | (p & (m4 | m5));
    int b = (p & (m0 | m1)) | (t & m2) | (val & (m3 | m4)) | (q & m5);
    r = (r & ~grey) | (val & grey);
    g = (g & ~grey) | (val & grey);
    b = (b & ~grey) | (val & grey);
    out[i] = r | g << 8 | b << 16;
  }
}

CLONES void luminance(const int *in, int n, int *lum) {
  const unsigned *p = (const unsigned *)in;
  for (int i = 0; i < n; i++)
    lum[i] = div255(76 * (int)(p[i] & 255) + 150 * (int)(p[i] >> 8 & 255) +
                    29 * (int)(p[i] >> 16 & 255));
}

// Blend::keepLum walks one unit at a time, green, red, blue in turn, until
// 76 r + 150 g + 29 b reaches 255 l (or, going down, falls to 255 l + 254):
// k whole rounds of 255, then one, two or all three of the steps 150, 76,
// 29. Where every channel ends inside 0..255 none was skipped on the way
// and that is the walk's result; the few pixels where one would pass an end
// take the walk itself.
namespace {
// The rounds for every pixel; a pixel where a channel would pass an end is
// left as it was and marked in bad. True when any was.
CLONES bool keepLumRounds(int *c, const int *lum, int n, unsigned char *bad) {
  int outside = 0;
  unsigned *p = (unsigned *)c;
  for (int i = 0; i < n; i++) {
    const int r = p[i] & 255, g = p[i] >> 8 & 255, b = p[i] >> 16 & 255;
    const int sum = 76 * r + 150 * g + 29 * b;
    const int low = 255 * lum[i];
    const int up = -(sum < low), down = -(sum > low + 254);
    const int d = (up & (low - sum)) | (down & (sum - low - 254));
    // d - 1 when moving (at most 65024), 0 when not.
    const int k = div255(d - 1 + (~(up | down) & 1));
    const int rest = d - 255 * k;
    const int sign = (up & 1) | down; // 1, -1 or 0
    const int r2 = r + sign * (k + (rest > 150));
    const int g2 = g + sign * (k + 1);
    const int b2 = b + sign * (k + (rest > 226));
    const int out = (unsigned)(r2 | g2 | b2) > 255;
    bad[i] = (unsigned char)out;
    outside |= out;
    const unsigned keep = 0u - (unsigned)out;
    p[i] = (p[i] & (0xff000000u | keep)) |
           (((unsigned)r2 | (unsigned)g2 << 8 | (unsigned)b2 << 16) & ~keep &
            0xffffffu);
  }
  return outside != 0;
}
} // namespace

void keepLum(int *c, const int *lum, int n) {
  unsigned char bad[CHUNK];
  if (!keepLumRounds(c, lum, n, bad))
    return;
  for (int i = 0; i < n; i++)
    if (bad[i])
      c[i] = Blend::keepLum(c[i], lum[i]);
}

CLONES void trans(const int *e, const int *k, const int *t, int n, int *out) {
  const unsigned *a = (const unsigned *)e, *b = (const unsigned *)k;
  for (int i = 0; i < n; i++) {
    unsigned o = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int ca = (int)(a[i] >> shift & 255),
                cb = (int)(b[i] >> shift & 255);
      const int d = ca - cb;
      const int neg = -(d < 0);
      const int q = div255(((d ^ neg) - neg) * t[i]);
      o |= (unsigned)(cb + ((q ^ neg) - neg)) << shift;
    }
    out[i] = (int)o;
  }
}
// Over bytes: every channel mixes alike, so the byte order does not matter.
CLONES void trans(const int *e, const int *k, int t, int n, int *out) {
  const unsigned char *a = (const unsigned char *)e;
  const unsigned char *b = (const unsigned char *)k;
  unsigned char *o = (unsigned char *)out;
  for (int i = 0; i < 4 * n; i++) {
    const int d = a[i] - b[i];
    const int neg = -(d < 0);
    const int q = div255(((d ^ neg) - neg) * t);
    o[i] = (unsigned char)(b[i] + ((q ^ neg) - neg));
  }
}
} // namespace ColorRows
