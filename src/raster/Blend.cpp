#include "raster/Blend.h"

#include <algorithm>

#include "raster/Bitmap.h"
#include "raster/BlendMix.h"
#include "raster/Pixel.h"

// Every division below is C++ integer division: it truncates toward zero,
// also when the product being divided is negative. Mixing formulas therefore
// take the form b + (a - b) * t / 255 exactly as written; a rounded or
// floored variant would differ by one wherever a - b is negative.

namespace Blend {
Function current_blend = trans;

const char *const names[MODE_COUNT] = {"Normal",
                                       "Normal (No Alpha)",
                                       "Darken",
                                       "Lighten",
                                       "Colorize",
                                       "Alpha Add",
                                       "Alpha Subtract",
                                       "Smooth",
                                       "Smooth (Color Only)",
                                       "Sharpen"};
} // namespace Blend

namespace {
const Blend::Function modes[Blend::MODE_COUNT] = {
    Blend::trans,       Blend::transNoAlpha, Blend::darken,   Blend::lighten,
    Blend::colorize,    Blend::alphaAdd,     Blend::alphaSub, Blend::smooth,
    Blend::smoothColor, Blend::sharpen};

// The pixel being written, for the modes that look at its neighbours.
Bitmap *bmp = nullptr;
Palette *pal = nullptr;
int xpos = 0;
int ypos = 0;

// The 3 x 3 neighbourhood of (xpos, ypos) in bmp, row by row, read with the
// clamping of Bitmap::getpixel: a neighbour outside the clip rectangle is the
// nearest edge pixel.
void neighbourhood(int *p) {
  const int x0 = std::clamp(xpos - 1, bmp->clip_left, bmp->clip_right);
  const int x1 = std::clamp(xpos, bmp->clip_left, bmp->clip_right);
  const int x2 = std::clamp(xpos + 1, bmp->clip_left, bmp->clip_right);
  for (int i = 0; i < 3; i++) {
    const int y = std::clamp(ypos - 1 + i, bmp->clip_top, bmp->clip_bottom);
    const int *r = bmp->row[y];
    p[i * 3] = r[x0];
    p[i * 3 + 1] = r[x1];
    p[i * 3 + 2] = r[x2];
  }
}

// The neighbourhood under the kernel 1 2 1 / 2 4 2 / 1 2 1, per channel,
// divided by 16. Red and blue are summed together in the 16-bit halves of one
// word, green and alpha in another: a sum is at most 16 * 255, so the halves
// never carry into each other, and shifting the word right by 4 divides both
// (the bits that cross into the lower half are masked off).
int smoothed() {
  static const int shift[9] = {0, 1, 0, 1, 2, 1, 0, 1, 0};
  int p[9];
  neighbourhood(p);
  unsigned rb = 0, ga = 0;
  for (int i = 0; i < 9; i++) {
    rb += ((unsigned)p[i] & 0xff00ffu) << shift[i];
    ga += ((unsigned)p[i] >> 8 & 0xff00ffu) << shift[i];
  }
  return (int)((rb >> 4 & 0xff00ffu) | (ga >> 4 & 0xff00ffu) << 8);
}

// The colour opposite the paint colour, which Darken takes away. Painting
// calls Darken with the same colour for every pixel of a stroke, so the last
// answer is kept.
int complement(int c) {
  static int last_paint = 0;
  static int last_complement = 0;
  c &= 0xffffff;
  if (c == last_paint)
    return last_complement;
  int h, s, v;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
  // Black (v = 0, s = 0) and greys take themselves.
  int r = v, g = v, b = v;
  if (s != 0) {
    const int opposite = h + 768 <= 1535 ? h + 768 : h - 768;
    Blend::hsvToRgb(opposite, s, v, &r, &g, &b);
  }
  last_paint = c;
  last_complement = makeRgba(r, g, b, 0);
  return last_complement;
}

inline int lum(int r, int g, int b) {
  return (76 * r + 150 * g + 29 * b) / 255;
}
} // namespace

void Blend::set(const int &mode) {
  current_blend = mode >= 0 && mode < MODE_COUNT ? modes[mode] : trans;
}

void Blend::target(Bitmap *b, Palette *p, const int &x, const int &y) {
  bmp = b;
  pal = p;
  xpos = x;
  ypos = y;
}

int Blend::trans(const int &c1, const int &c2, const int &t) {
  return blendMixRgba(c1, c2, t);
}

int Blend::transNoAlpha(const int &c1, const int &c2, const int &t) {
  return makeRgba(blendMix(getr(c1), getr(c2), t),
                  blendMix(getg(c1), getg(c2), t),
                  blendMix(getb(c1), getb(c2), t), geta(c1));
}

int Blend::darken(const int &c1, const int &c2, const int &t) {
  const int x = complement(c2);
  const int u = 255 - t;
  return makeRgba(std::max(0, getr(c1) - getr(x) * u / 255),
                  std::max(0, getg(c1) - getg(x) * u / 255),
                  std::max(0, getb(c1) - getb(x) * u / 255), geta(c1));
}

int Blend::lighten(const int &c1, const int &c2, const int &t) {
  const int u = 255 - t;
  return makeRgba(std::min(255, getr(c1) + getr(c2) * u / 255),
                  std::min(255, getg(c1) + getg(c2) * u / 255),
                  std::min(255, getb(c1) + getb(c2) * u / 255), geta(c1));
}

int Blend::colorize(const int &c1, const int &c2, const int &t) {
  return keepLum(transNoAlpha(c1, c2, t), getl(c1));
}

int Blend::alphaAdd(const int &c1, const int &, const int &t) {
  return makeRgba(getr(c1), getg(c1), getb(c1),
                  255 - (255 - geta(c1)) * t / 255);
}

int Blend::alphaSub(const int &c1, const int &, const int &t) {
  return makeRgba(getr(c1), getg(c1), getb(c1), geta(c1) * t / 255);
}

int Blend::smooth(const int &c1, const int &, const int &t) {
  return blendMixRgba(c1, smoothed(), t);
}

int Blend::smoothColor(const int &c1, const int &, const int &t) {
  return keepLum(blendMixRgba(c1, smoothed(), t), getl(c1));
}

// Moves the pixel a fifteenth of the way at most toward the colour whose
// luminance is the neighbourhood's, sharpened by 9 / -1 weights; repeated
// dabs build the effect up.
int Blend::sharpen(const int &c1, const int &, const int &t) {
  int p[9];
  neighbourhood(p);
  int sum = 0;
  for (int i = 0; i < 9; i++)
    sum += i == 4 ? 9 * getl(p[i]) : -getl(p[i]);
  const int e = keepLum(c1, std::clamp(sum, 0, 255));
  return blendMixRgba(c1, e, 255 - (255 - t) / 16);
}

int Blend::invert(const int &c1, const int &, const int &) {
  return c1 ^ 0xffffff;
}

// Adjusts one unit at a time, green, red, blue in turn, skipping a saturated
// channel and stopping as soon as the luminance reaches its target. Whole
// rounds of that walk are taken at once: after k rounds each channel has moved
// k units or saturated, and since luminance only moves one way a round whose
// end is still short of the target cannot have stopped early. The luminance
// weights add up to 255, so while no channel saturates k rounds move the
// weighted sum 76 r + 150 g + 29 b by k times the weights of the channels
// still moving; the largest k still short of the target follows by one
// division per saturating channel. The last, partial round goes one unit at a
// time.
int Blend::keepLum(const int &c, const int &target_lum) {
  const int l = std::clamp(target_lum, 0, 255);
  int ch[3] = {getr(c), getg(c), getb(c)};
  static const int weight[3] = {76, 150, 29};
  int sum = 76 * ch[0] + 150 * ch[1] + 29 * ch[2];
  if (sum / 255 < l) {
    // Short of the target while sum < 255 l; white (255) never is.
    for (;;) {
      int moving = 0, room = 255;
      for (int i = 0; i < 3; i++) {
        if (ch[i] < 255) {
          moving += weight[i];
          room = std::min(room, 255 - ch[i]);
        }
      }
      const int short_rounds = (255 * l - sum - 1) / moving;
      const int k = std::min(short_rounds, room);
      for (int i = 0; i < 3; i++)
        if (ch[i] < 255)
          ch[i] += k;
      sum += moving * k;
      if (k == short_rounds)
        break;
    }
    int &r = ch[0], &g = ch[1], &b = ch[2];
    for (;;) {
      if (g < 255 && lum(r, ++g, b) >= l)
        break;
      if (r < 255 && lum(++r, g, b) >= l)
        break;
      if (b < 255 && lum(r, g, ++b) >= l)
        break;
    }
  } else if (sum / 255 > l) {
    // Above the target while sum >= 255 (l + 1); black (0) never is.
    for (;;) {
      int moving = 0, room = 255;
      for (int i = 0; i < 3; i++) {
        if (ch[i] > 0) {
          moving += weight[i];
          room = std::min(room, ch[i]);
        }
      }
      const int above_rounds = (sum - 255 * (l + 1)) / moving;
      const int k = std::min(above_rounds, room);
      for (int i = 0; i < 3; i++)
        if (ch[i] > 0)
          ch[i] -= k;
      sum -= moving * k;
      if (k == above_rounds)
        break;
    }
    int &r = ch[0], &g = ch[1], &b = ch[2];
    for (;;) {
      if (g > 0 && lum(r, --g, b) <= l)
        break;
      if (r > 0 && lum(--r, g, b) <= l)
        break;
      if (b > 0 && lum(r, g, --b) <= l)
        break;
    }
  }
  return makeRgba(ch[0], ch[1], ch[2], geta(c));
}

void Blend::rgbToHsv(const int &r, const int &g, const int &b, int *h, int *s,
                     int *v) {
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  *v = max;
  *h = 0;
  *s = 0;
  if (max == 0)
    return;
  *s = (255 * max - 255 * min) / max;
  if (*s == 0)
    return;
  const int delta = max - min;
  if (r == max)
    *h = 255 * (g - b) / delta;
  else if (g == max)
    *h = 255 * (b - r) / delta + 512;
  else
    *h = 255 * (r - g) / delta + 1024;
  if (*h < 0)
    *h += 1536;
}

void Blend::hsvToRgb(const int &h, const int &s, const int &v, int *r, int *g,
                     int *b) {
  if (s == 0) {
    *r = *g = *b = v;
    return;
  }
  const int f = h & 255;
  const int p = v * (255 - s) / 255;
  const int q = v * ((65025 - s * f) / 255) / 255;
  const int t = v * ((65025 - s * (255 - f)) / 255) / 255;
  switch (h / 256) {
  case 0:
  case 6:
    *r = v, *g = t, *b = p;
    break;
  case 1:
    *r = q, *g = v, *b = p;
    break;
  case 2:
    *r = p, *g = v, *b = t;
    break;
  case 3:
    *r = p, *g = q, *b = v;
    break;
  case 4:
    *r = t, *g = p, *b = v;
    break;
  case 5:
    *r = v, *g = p, *b = q;
    break;
  default:
    break;
  }
}
