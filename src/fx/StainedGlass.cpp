#include "fx/StainedGlass.h"

#include <FL/Fl_Button.H>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/Project.h"
#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Voronoi.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Map.h"
#include "raster/Math.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "ui/GuiHooks.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"

namespace StainedGlass {
namespace Items {
DialogWindow *dialog;
InputInt *detail;
InputInt *edge;
CheckBox *uniform;
CheckBox *sat_alpha;
CheckBox *draw_edges;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

namespace {
// Searching a flat picture for an edge gives up after this many draws and
// keeps the last position.
const int edge_tries = 10000;

// A coordinate 0 .. n - 1 from the next random number: the remainder of the
// division, which takes the sign of the number, moved up by n when negative.
int drawCoordinate(int n) {
  const int v = Math::rnd() % n;
  return v < 0 ? v + n : v;
}

// Which positions of the storage count as edges: the luminance step (lum /
// edge) of the pixel differs from that of its right, lower or lower right
// neighbour, all read clamped to the clip rectangle. One bit a position, so
// that the search for edges, which may look at millions of random positions
// of a flat picture, finds them in the cache.
class EdgeMap {
public:
  EdgeMap(int w, int h) : stride((w + 7) / 8), bits((size_t)stride * h) {}

  void build(Bitmap *bmp, int edge) {
    int step[256];
    for (int v = 0; v < 256; v++)
      step[v] = v / edge;
    // Bytes of different rows never meet, so the rows may run at once.
    Parallel::rows(0, bmp->h - 1, (long long)bmp->w * bmp->h, [&](int y) {
      const int *p = bmp->row[std::clamp(y, bmp->clip_top, bmp->clip_bottom)];
      const int *q =
          bmp->row[std::clamp(y + 1, bmp->clip_top, bmp->clip_bottom)];
      unsigned char *out = bits.data() + (size_t)y * stride;
      std::fill(out, out + stride, 0);
      // The steps of both rows a stretch of columns at a time (the last one
      // repeated past the right end), each pixel's found once.
      const int chunk = 256;
      int lp[chunk + 1], lq[chunk + 1];
      for (int x = 0; x < bmp->w; x += chunk) {
        const int n = std::min(chunk, bmp->w - x);
        for (int i = 0; i <= n; i++) {
          const int c = std::clamp(x + i, bmp->clip_left, bmp->clip_right);
          lp[i] = step[getl(p[c])];
          lq[i] = step[getl(q[c])];
        }
        for (int i = 0; i < n; i++) {
          const int l = lp[i];
          if (lp[i + 1] != l || lq[i] != l || lq[i + 1] != l)
            out[(x + i) >> 3] |= (unsigned char)(1 << ((x + i) & 7));
        }
      }
    });
  }

  bool at(int x, int y) const {
    return bits[(size_t)y * stride + (x >> 3)] >> (x & 7) & 1;
  }

private:
  int stride;
  std::vector<unsigned char> bits;
};

// The seeds in index order, drawn exactly as many times as the rules say,
// since every later stroke and effect draws from the same generator. edges
// is null for uniform seeds.
void placeSeeds(Bitmap *bmp, int detail, const EdgeMap *edges,
                std::vector<int> &sx, std::vector<int> &sy,
                std::vector<int> &colour) {
  for (int i = 0; i < detail; i++) {
    int x, y;
    if (!edges) {
      x = drawCoordinate(bmp->w);
      y = drawCoordinate(bmp->h);
    } else {
      drawCoordinate(bmp->w);
      drawCoordinate(bmp->h);
      for (int tries = 1;; tries++) {
        x = drawCoordinate(bmp->w);
        y = drawCoordinate(bmp->h);
        if (tries == edge_tries || edges->at(x, y))
          break;
      }
    }
    sx[i] = x;
    sy[i] = y;
    colour[i] = bmp->getpixel(x, y);
  }
}

// The seed colour's red, green and blue, with alpha from its saturation:
// 128 for grey up to 192 from saturation 128.
int fadeBySaturation(int c) {
  int h, s, v;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
  return makeRgba(getr(c), getg(c), getb(c), std::min(128 + s / 2, 192));
}

// The cells, a band of grid rows at a time on every core, each band's rows
// reported in order. False when Esc stopped it.
bool fillCells(Bitmap *bmp, const Voronoi &cells, const int *colour,
               std::vector<Voronoi::Scratch> &scratch) {
  const int side = cells.cell();
  const int top = bmp->clip_top, bottom = bmp->clip_bottom;
  auto first = [&](int band) { return std::max(band * side, top); };
  auto last = [&](int band) {
    return std::min(band * side + side - 1, bottom);
  };
  bool cancelled = false;
  Parallel::rows(
      top / side, bottom / side,
      [&](int band) {
        cells.fill(bmp->row, bmp->clip_left, first(band), bmp->clip_right,
                   last(band), colour, scratch[Parallel::worker()]);
      },
      [&](int band) {
        for (int y = first(band); y <= last(band) && !cancelled; y++)
          cancelled = Gui::updateProgress(y) < 0;
        return !cancelled;
      });
  return !cancelled;
}
} // namespace

// Every sub-pixel position (X, Y) of the clip rectangle in quarter pixels
// whose pixel (X / 4, Y / 4) differs from its right, lower or lower right
// neighbour deposits an anti-aliased sub-sample. Such a pixel has 16
// positions, or 4 in the last column or row and 1 at the last corner, and a
// deposit at (4x + u, 4y + v) gives (4 - u)(4 - v) to the cell (x, y), u(4 -
// v) to (x + 1, y) and so on. Summed over the positions the pixel gives its
// own cell a x b, its right neighbour c x b, the one below a x d and the
// diagonal c x d, where a = 10, c = 6 along an axis with four positions and
// a = 4, c = 0 along one with a single position. The deposits saturate at
// 255 and are never negative, so their order does not matter and each cell
// takes the saturated sum of what its four upper left pixels give.
void drawEdges(Bitmap *bmp, Map *map, unsigned char *border) {
  const int left = bmp->clip_left, right = bmp->clip_right;
  const int top = bmp->clip_top, bottom = bmp->clip_bottom;
  const int cw = bmp->clip_w;
  map->clear(0);
  // The deposit weights of one pixel: a 1-pixel map would take none.
  map->thick = 0;
  Parallel::rows(top, bottom, (long long)cw * bmp->clip_h, [&](int y) {
    const int *p = bmp->row[y], *q = bmp->row[std::min(y + 1, bottom)];
    // Whether the pixel lies on a cell border.
    unsigned char *b = border + (size_t)(y - top) * cw;
    for (int x = left; x <= right; x++) {
      const int x1 = std::min(x + 1, right);
      b[x - left] = p[x1] != p[x] || q[x] != p[x] || q[x1] != p[x];
    }
  });

  // A pixel in the map's last row or column deposits nothing.
  auto own = [&](int x, int last, int limit) {
    return x >= limit - 1 ? 0 : x < last ? 10 : 4;
  };
  auto next = [&](int x, int last, int limit) {
    return x >= limit - 1 || x >= last ? 0 : 6;
  };
  const int black = makeRgba(0, 0, 0, 255);
  Parallel::rows(top, bottom, (long long)cw * bmp->clip_h, [&](int y) {
    const unsigned char *b = border + (size_t)(y - top) * cw;
    const unsigned char *above = y > top ? b - cw : nullptr;
    const int b0 = own(y, bottom, map->h);
    const int b1 = y > top ? next(y - 1, bottom, map->h) : 0;
    unsigned char *m = map->row[y];
    int *p = bmp->row[y];
    for (int x = left; x <= right; x++) {
      const int i = x - left;
      const int a0 = own(x, right, map->w);
      const int a1 = x > left ? next(x - 1, right, map->w) : 0;
      int sum = 0;
      if (b[i])
        sum += a0 * b0;
      if (i > 0 && b[i - 1])
        sum += a1 * b0;
      if (above) {
        if (above[i])
          sum += a0 * b1;
        if (i > 0 && above[i - 1])
          sum += a1 * b1;
      }
      if (!sum)
        continue;
      const int c = std::min(sum, 255);
      m[x] = (unsigned char)c;
      p[x] = Blend::trans(p[x], black, 255 - c);
    }
  });
}

bool apply(int detail, int edge, bool uniform, bool sat_alpha,
           bool draw_edges) {
  Bitmap *bmp = FX::bmp;
  detail = std::clamp(detail, 1, 50000);
  edge = std::clamp(edge, 1, 50);
  std::vector<int> sx(detail), sy(detail), colour(detail);
  std::unique_ptr<EdgeMap> edges;
  if (!uniform) {
    edges = std::make_unique<EdgeMap>(bmp->w, bmp->h);
    edges->build(bmp, edge);
  }
  placeSeeds(bmp, detail, edges.get(), sx, sy, colour);
  edges.reset();
  if (sat_alpha)
    for (int &c : colour)
      c = fadeBySaturation(c);
  const Voronoi cells(sx.data(), sy.data(), detail, bmp->w, bmp->h);
  const int bands =
      bmp->clip_bottom / cells.cell() - bmp->clip_top / cells.cell() + 1;
  std::vector<Voronoi::Scratch> scratch(std::min(Parallel::threads(), bands),
                                        cells.scratch());
  std::vector<unsigned char> border;
  if (draw_edges)
    border.resize((size_t)bmp->clip_w * bmp->clip_h);

  Gui::showProgress((float)bmp->h);
  if (!fillCells(bmp, cells, colour.data(), scratch))
    return false;
  if (draw_edges)
    drawEdges(bmp, Project::map, border.data());
  Gui::hideProgress();
  return true;
}

void apply(int detail, int edge) {
  using namespace Items;
  apply(detail, edge, uniform->value(), sat_alpha->value(),
        draw_edges->value());
}

void begin() {
  Items::dialog->show();
}

void close() {
  using namespace Items;
  if (!FX::close(dialog))
    return;
  const int e = FX::readInt(edge), d = FX::readInt(detail);
  FX::guarded([d, e] { apply(d, e); });
}

void quit() {
  FX::quit(Items::dialog);
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Stained Glass");
  int y = 8;
  detail = FX::addInt(dialog, &y, "Detail:", 1, 50000, "5000");
  edge = FX::addInt(dialog, &y, "Edge Detect:", 1, 50, "16");
  uniform = FX::addCheck(dialog, &y, "Uniform");
  sat_alpha = FX::addCheck(dialog, &y, "Saturation to Alpha");
  draw_edges = FX::addCheck(dialog, &y, "Draw Edges");
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}
} // namespace StainedGlass

void FX::stainedGlass() {
  StainedGlass::begin();
}
