#include "palette/Quantize.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"
#include "ui/GuiHooks.h"

namespace {
// Every 24-bit colour, keyed r | g << 8 | b << 16: the order in which the
// colours are read when they become records.
const int colour_count = 1 << 24;

// The merge search takes a pair only when its cost is below this; no cost
// comes near it (weights are fractions of the picture, anchors included, and
// distances at most 3 * 255^2).
const float no_pair = 999999;

// Zeroed memory from the kernel: of the 64 MB histogram of every colour, a
// picture touches only the pages its colours fall in.
template <typename T> class Zeroed {
public:
  explicit Zeroed(size_t n) : p(static_cast<T *>(std::calloc(n, sizeof(T)))) {
    if (!p)
      throw std::bad_alloc();
  }
  ~Zeroed() { std::free(p); }
  Zeroed(const Zeroed &) = delete;
  Zeroed &operator=(const Zeroed &) = delete;
  T &operator[](size_t i) { return p[i]; }

private:
  T *p;
};

// How often each colour occurs, as a fraction of the picture, with a bit
// per colour that occurs so that the occupied colours can be walked in key
// order without reading the other millions.
struct Histogram {
  Zeroed<float> value{colour_count};
  Zeroed<uint64_t> seen{colour_count / 64};
  // One flag per cube of 32 x 32 x 32 colours, r / 32 + 8 (g / 32) +
  // 64 (b / 32).
  bool cube[512] = {};
  int distinct = 0;

  void mark(int key) { seen[key >> 6] |= uint64_t(1) << (key & 63); }

  template <typename F> void forEachColour(F f) {
    for (int word = 0; word < colour_count / 64; word++)
      for (uint64_t bits = seen[word]; bits; bits &= bits - 1)
        f(word * 64 + __builtin_ctzll(bits));
  }
};

// Counts the clip rectangle's colours, each pixel adding 1 / P to its
// colour's value in single precision, and weights the darkest and the
// brightest colour as much as the whole picture.
void countColours(Bitmap *bmp, Histogram *h) {
  const float unit = 1.0f / (float)(bmp->clip_w * bmp->clip_h);
  // The first of highest luminance and the first of lowest. Both start from
  // the first pixel, not from black and white: a picture whose luminance is 0
  // throughout, such as (0, 0, 8), would otherwise weight black, a colour it
  // does not have, as heavily as itself.
  const int first = bmp->row[bmp->clip_top][bmp->clip_left] & 0xffffff;
  int bright = first, bright_lum = getl(first);
  int dark = first, dark_lum = bright_lum;
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++) {
    const int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const int key = p[x] & 0xffffff;
      const float v = h->value[key];
      if (v < unit) {
        h->distinct++;
        h->mark(key);
      }
      h->value[key] = v + unit;
      h->cube[((key >> 5) & 7) | ((key >> 10) & 0x38) | ((key >> 15) & 0x1c0)] =
          true;
      const int lum = getl(key);
      if (lum > bright_lum) {
        bright_lum = lum;
        bright = key;
      }
      if (lum < dark_lum) {
        dark_lum = lum;
        dark = key;
      }
    }
  }
  h->value[bright] = 1.0f;
  h->value[dark] = 1.0f;
}

// Colour clusters: mean colour and total weight, by record index.
struct Records {
  std::vector<float> r, g, b, w;
  int size() const { return (int)w.size(); }
  void add(float rr, float gg, float bb, float ww) {
    r.push_back(rr);
    g.push_back(gg);
    b.push_back(bb);
    w.push_back(ww);
  }
};

// One record per non-empty box of side 256 >> shift. Each box sums its
// colours in key order (blue outermost, red innermost), which is the order
// of the walk over the occupied colours; the colours left out have value 0
// and would add nothing.
void boxRecords(Histogram *h, int shift, Records *out) {
  const int side = 256 >> shift;
  const int boxes = side * side * side;
  std::vector<float> sh(boxes), sr(boxes), sg(boxes), sb(boxes);
  h->forEachColour([&](int key) {
    const float v = h->value[key];
    const int r = key & 255, g = (key >> 8) & 255, b = key >> 16;
    const int box = (r >> shift) + side * ((g >> shift) + side * (b >> shift));
    sh[box] += v;
    sr[box] += v * r;
    sg[box] += v * g;
    sb[box] += v * b;
  });
  for (int box = 0; box < boxes; box++)
    if (sh[box] > 0)
      out->add(sr[box] / sh[box], sg[box] / sh[box], sb[box] / sh[box],
               sh[box]);
}

void colourRecords(Histogram *h, Records *out) {
  h->forEachColour([&](int key) {
    out->add((float)(key & 255), (float)((key >> 8) & 255), (float)(key >> 16),
             h->value[key]);
  });
}

inline float mergeCost(const Records &c, int i, int k) {
  const float dr = c.r[i] - c.r[k], dg = c.g[i] - c.g[k], db = c.b[i] - c.b[k];
  return (c.w[i] * c.w[k] / (c.w[i] + c.w[k])) * (dr * dr + dg * dg + db * db);
}

// Merges records two at a time until `target` are left, always the pair of
// least cost: the first in the order i ascending, then k < i ascending, that
// is strictly cheaper than every pair before it. Each row i keeps the least
// cost over its active k < i and the first k that has it, so a merge finds
// its pair among the rows' minima and rescans only the rows it spoiled: the
// merged record's own row, and a later row whose minimum was a pair with the
// record that went or a pair with the merged record that got dearer. Returns
// the active records in index order, or false when Esc stopped it.
bool merge(Records *c, int target, std::vector<int> *active) {
  const int j = c->size();
  auto row = [](int i) { return (size_t)i * (i - 1) / 2; };
  std::vector<float> cost(row(j) + 1);
  std::vector<float> least(j, no_pair);
  std::vector<int> least_k(j, -1);
  active->resize(j);
  for (int i = 0; i < j; i++) {
    (*active)[i] = i;
    for (int k = 0; k < i; k++)
      cost[row(i) + k] = mergeCost(*c, i, k);
  }
  auto rescan = [&](int i) {
    const float *ci = &cost[row(i)];
    float best = no_pair;
    int best_k = -1;
    for (const int k : *active) {
      if (k >= i)
        break;
      if (ci[k] < best) {
        best = ci[k];
        best_k = k;
      }
    }
    least[i] = best;
    least_k[i] = best_k;
  };
  for (int i = 1; i < j; i++)
    rescan(i);

  Gui::showProgress((float)(j - target));
  int left = j;
  while (left > target) {
    float best = no_pair;
    int bi = -1, bk = -1;
    for (const int i : *active)
      if (least[i] < best) {
        best = least[i];
        bi = i;
        bk = least_k[i];
      }
    if (bi < 0)
      break;

    const float scale = 1.0f / (c->w[bk] + c->w[bi]);
    c->r[bk] = (c->w[bk] * c->r[bk] + c->w[bi] * c->r[bi]) * scale;
    c->g[bk] = (c->w[bk] * c->g[bk] + c->w[bi] * c->g[bi]) * scale;
    c->b[bk] = (c->w[bk] * c->b[bk] + c->w[bi] * c->b[bi]) * scale;
    c->w[bk] = c->w[bk] + c->w[bi];
    active->erase(std::find(active->begin(), active->end(), bi));
    left--;

    for (const int x : *active)
      if (x < bk)
        cost[row(bk) + x] = mergeCost(*c, bk, x);
      else if (x > bk)
        cost[row(x) + bk] = mergeCost(*c, x, bk);
    rescan(bk);
    for (const int x : *active) {
      if (x <= bk)
        continue;
      const float cx = cost[row(x) + bk];
      if (least_k[x] == bi || (least_k[x] == bk && cx > least[x])) {
        rescan(x);
      } else if (least_k[x] == bk) {
        least[x] = cx;
      } else if (cx < least[x] || (cx == least[x] && bk < least_k[x])) {
        least[x] = cx;
        least_k[x] = bk;
      }
    }

    if (Gui::updateProgress(left) < 0)
      return false;
  }
  Gui::hideProgress();
  return true;
}

int mix(int lower, int upper, double f) {
  return (int)((1 - f) * lower + f * upper);
}

// Replaces the m colours with n interpolated in their order (n > m).
void stretch(Palette *pal, int n) {
  const int m = pal->max;
  const std::vector<int> src(pal->data, pal->data + m);
  for (int l = 0; l < n; l++) {
    const double pos = (double)l * (m - 1) / (n - 1);
    const int i = (int)pos;
    const int lower = i < m - 1 ? src[i] : src[m - 1];
    const int upper = i < m - 1 ? src[i + 1] : src[m - 1];
    const double f = pos - std::min(i, m - 1);
    pal->data[l] = makeRgb(mix(getr(lower), getr(upper), f),
                           mix(getg(lower), getg(upper), f),
                           mix(getb(lower), getb(upper), f));
  }
  pal->max = n;
}

int channel(float mean) {
  return std::clamp((int)mean, 0, 255);
}
} // namespace

namespace Quantize {
void pca(Bitmap *bmp, Palette *pal, int n) {
  n = std::clamp(n, 1, 256);
  Records records;
  {
    auto h = std::make_unique<Histogram>();
    countColours(bmp, h.get());
    const int occupied = (int)std::count(h->cube, h->cube + 512, true);
    if (n < h->distinct)
      boxRecords(h.get(), occupied > 255 ? 5 : 4, &records);
    else
      colourRecords(h.get(), &records);
  }
  std::vector<int> active;
  if (!merge(&records, std::min(n, records.size()), &active))
    return;

  pal->max = 0;
  for (const int i : active)
    pal->data[pal->max++] = makeRgb(
        channel(records.r[i]), channel(records.g[i]), channel(records.b[i]));
  pal->sort();
  if (pal->max != n)
    stretch(pal, n);
  pal->fillTable();
  Gui::drawPalette();
}

void fast(Bitmap *bmp, Palette *pal, int) {
  // The scaler stops at the last row and column of its source's storage;
  // a clip rectangle that reaches them is scaled from a copy with one more
  // row and column, so that every cell of the reduction is written.
  std::unique_ptr<Bitmap> padded;
  Bitmap *src = bmp;
  if (bmp->clip_bottom >= bmp->h - 1 || bmp->clip_right >= bmp->w - 1) {
    padded = std::make_unique<Bitmap>(bmp->clip_w + 1, bmp->clip_h + 1);
    padded->clear(0);
    bmp->blit(padded.get(), bmp->clip_left, bmp->clip_top, 0, 0, bmp->clip_w,
              bmp->clip_h);
    padded->setClip(0, 0, bmp->clip_w - 1, bmp->clip_h - 1);
    src = padded.get();
  }
  Bitmap small(16, 16);
  small.clear(0);
  src->scale(&small);

  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++)
      pal->data[y * 16 + x] = small.row[y][x];
  pal->max = 256;
  pal->sort();
  // After a deletion the colour that moved into place i is not compared
  // with its new successor: of a run of equal colours every second stays.
  for (int i = 0; i < pal->max - 1; i++) {
    const int a = pal->data[i], b = pal->data[i + 1];
    const int dr = getr(a) - getr(b), dg = getg(a) - getg(b),
              db = getb(a) - getb(b);
    if (dr * dr + dg * dg + db * db < 512)
      pal->deleteColor(i);
  }
}
} // namespace Quantize
