#include <algorithm>
#include <vector>

#include "app/Project.h"
#include "fx/ColorRows.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Lanes.h"
#include "fx/Tonal.h"
#include "paint/Brush.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

// Gives every pixel the brush colour's hue at its own luminance; the
// pixel's saturation, raised to at least 64, tempers the brush's. The result
// depends on nothing but the pixel's saturation and luminance (and keeps its
// alpha), so it is looked up in a table of all 65536 pairs.
namespace {
// table[s << 8 | l]: Blend::colorize at transparency 0 of a pixel of
// saturation s and luminance l, alpha 255 (a pixel's own alpha replaces it
// by a bitwise and).
typedef std::vector<int> Table;

void baselineRun(const Table &table, int *p, int n) {
  int h[ColorRows::CHUNK], s[ColorRows::CHUNK], v[ColorRows::CHUNK];
  int lum[ColorRows::CHUNK];
  ColorRows::hsv(p, n, h, s, v);
  ColorRows::luminance(p, n, lum);
  for (int i = 0; i < n; i++)
    p[i] = table[s[i] << 8 | lum[i]] & (p[i] | 0xffffff);
}

#ifdef PELMORA_LANES
LANES_TARGET void lanesRow(const Table &table, int *p, int n) {
  using namespace Lanes;
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    V lo, hi, r, g, b;
    load(p + x, lo, hi);
    channels(lo, hi, r, g, b);
    const V s = saturation(r, g, b);
    const V index =
        _mm256_or_si256(_mm256_slli_epi16(s, 8), luminance(r, g, b));
    lookup(p + x, table.data(), index, hi);
  }
  for (; x < n; x++) {
    int h, s, v;
    const int c = p[x];
    Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
    p[x] = table[s << 8 | getl(c)] & (c | 0xffffff);
  }
}
#endif
} // namespace

namespace Colorize {
void apply() {
  const int c = Project::brush->color;
  int hp, sp, vp;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &hp, &sp, &vp);
  Table table(65536);
  for (int s1 = 0, last = -1; s1 < 256; s1++) {
    // The brush colour at the tempered saturation, moved to each luminance;
    // at most 78 of the tempered saturations differ, and a row that repeats
    // the last is copied.
    const int s = std::max(s1, 64), tempered = s * sp / (s + sp);
    int *entries = &table[s1 << 8], lum[256];
    if (tempered == last) {
      std::copy(entries - 256, entries, entries);
      continue;
    }
    last = tempered;
    int r, g, b;
    Blend::hsvToRgb(hp, tempered, vp, &r, &g, &b);
    for (int l = 0; l < 256; l++) {
      entries[l] = makeRgba(r, g, b, 255);
      lum[l] = l;
    }
    ColorRows::keepLum(entries, lum, 256);
  }
#ifdef PELMORA_LANES
  if (Lanes::enabled()) {
    Tonal::mapRows([&table](int *p, int n) { lanesRow(table, p, n); });
    return;
  }
#endif
  Tonal::mapRuns([&table](int *p, int n) { baselineRun(table, p, n); });
}
} // namespace Colorize

void FX::colorize() {
  immediate(Colorize::apply);
}
