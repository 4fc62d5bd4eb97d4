#include "paint/Render.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "app/Project.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Clone.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Map.h"
#include "raster/Math.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"

namespace {
Bitmap *bmp;
Map *map;
Brush *brush;
Stroke *stroke;
View *view;
int color;
int trans;

// Polled after every row or pass: Esc stops the render, and every 50th row
// or pass lets the toolkit repaint and handle events.
bool cancelled(int index) {
  if (Gui::escapeDown())
    return true;
  if (index % 50 == 0 && view) {
    view->drawMain(true);
    Fl::check();
  }
  return false;
}

inline void paint(int x, int y, int t) {
  bmp->setpixel(x, y, color, t);
}

void solid() {
  for (int y = stroke->y1; y <= stroke->y2; y++) {
    const unsigned char *p = map->row[y];
    for (int x = stroke->x1; x <= stroke->x2; x++)
      if (p[x])
        paint(x, y, trans);
    if (cancelled(y))
      return;
  }
}

// Full coverage paints at the brush's transparency, thin coverage fades
// toward invisible.
void antialiased() {
  for (int y = stroke->y1; y <= stroke->y2; y++) {
    const unsigned char *p = map->row[y];
    for (int x = stroke->x1; x <= stroke->x2; x++)
      if (p[x])
        paint(x, y, trans + (255 - p[x]) * (255 - trans) / 255);
    if (cancelled(y))
      return;
  }
}

// Cells of a 2 x 2 block as bits: a = 1 (top left), b = 2, c = 4, d = 8.
inline int readBlock(unsigned char *top, unsigned char *bottom, int x) {
  top[x] &= 1;
  top[x + 1] &= 1;
  bottom[x] &= 1;
  bottom[x + 1] &= 1;
  return top[x] | top[x + 1] << 1 | bottom[x] << 2 | bottom[x + 1] << 3;
}

inline void writeBlock(unsigned char *top, unsigned char *bottom, int x,
                       int code) {
  top[x] = code & 1;
  top[x + 1] = (code >> 1) & 1;
  bottom[x] = (code >> 2) & 1;
  bottom[x + 1] = (code >> 3) & 1;
}

// Paints the cells of a block named by changed, in the order a, b, c, d.
template <typename Paint>
inline void paintBlock(int x, int y, int changed, Paint &paintCell) {
  if (changed & 1)
    paintCell(x, y);
  if (changed & 2)
    paintCell(x + 1, y);
  if (changed & 4)
    paintCell(x, y + 1);
  if (changed & 8)
    paintCell(x + 1, y + 1);
}

// One layer off the shape: a block with one empty cell keeps the cell
// opposite it, a block with one or two cells loses them all. The grid shifts
// diagonally from pass to pass.
template <typename Paint>
void peelPass(int pass, bool &seen, Paint &paintCell) {
  const int p = pass % 2;
  for (int y = stroke->y1 + p; y < stroke->y2; y += 2) {
    unsigned char *top = map->row[y];
    unsigned char *bottom = map->row[y + 1];
    for (int x = stroke->x1 + p; x < stroke->x2; x += 2) {
      const int code = readBlock(top, bottom, x);
      if (code)
        seen = true;
      int keep;
      switch (code) {
      case 0:
      case 15:
        continue;
      case 7:
        keep = 1;
        break;
      case 11:
        keep = 2;
        break;
      case 13:
        keep = 4;
        break;
      case 14:
        keep = 8;
        break;
      default:
        keep = 0;
        break;
      }
      writeBlock(top, bottom, x, keep);
      paintBlock(x, y, code & ~keep, paintCell);
    }
  }
}

template <typename Paint> void paintRemaining(Paint paintCell) {
  for (int y = stroke->y1; y <= stroke->y2; y++) {
    const unsigned char *p = map->row[y];
    for (int x = stroke->x1; x <= stroke->x2; x++)
      if (p[x] & 1)
        paintCell(x, y);
  }
}

inline int clamp255(int t) {
  return std::clamp(t, 0, 255);
}

// Coarse Airbrush, and with grain Chalk: peeled from the outside in, the
// outermost layer invisible, building up to the brush transparency about
// n / 2 + 1 layers inside.
void airbrush(int edge, bool grain) {
  const int n = 3 << edge;
  const float step = (float)(255 - trans) / (float)(n / 2 + 1);
  float u = 255;
  bool seen = false;
  for (int pass = 0; pass < n; pass++) {
    const int t = (int)u;
    auto peeled = [&](int x, int y) {
      paint(x, y, grain ? clamp255(t + (Math::rnd() & 63) - 32) : t);
    };
    peelPass(pass, seen, peeled);
    if (!seen)
      return;
    u -= step;
    if (trans > u) {
      paintRemaining([&](int x, int y) {
        paint(x, y, grain ? clamp255(trans + (Math::rnd() & 63) - 32) : trans);
      });
      return;
    }
    if (cancelled(pass))
      return;
  }
}

// Squared distances along one row to the nearest seed, given each column's
// vertical distance g to its nearest seed (Meijster's lower envelope of
// parabolas, exact in integers).
void rowDistances(const int *g, int width, std::vector<int> &s,
                  std::vector<int> &t, int64_t *out) {
  auto f = [&](int64_t x, int i) {
    return (x - i) * (x - i) + (int64_t)g[i] * g[i];
  };
  auto sep = [&](int64_t i, int64_t u) {
    return (u * u - i * i + (int64_t)g[u] * g[u] - (int64_t)g[i] * g[i]) /
           (2 * (u - i));
  };
  int q = 0;
  s[0] = 0;
  t[0] = 0;
  for (int u = 1; u < width; u++) {
    while (q >= 0 && f(t[q], s[q]) > f(t[q], u))
      q--;
    if (q < 0) {
      q = 0;
      s[0] = u;
    } else {
      const int64_t w = 1 + sep(s[q], u);
      if (w < width) {
        q++;
        s[q] = u;
        t[q] = (int)w;
      }
    }
  }
  for (int u = width - 1; u >= 0; u--) {
    out[u] = f(u, s[q]);
    if (u == t[q])
      q--;
  }
}

// Fine Airbrush: the paint fades with the distance to the nearest edge cell.
// An exact Euclidean distance transform seeded with the edge list gives the
// same distances as searching the whole list for every cell.
void fineAirbrush(int edge) {
  const int x1 = stroke->x1, y1 = stroke->y1;
  const int x2 = stroke->x2, y2 = stroke->y2;
  int count = 0;
  for (int y = y1; y <= y2; y++) {
    if (y < 1 || y > map->h - 2)
      continue;
    const unsigned char *up = map->row[y - 1];
    const unsigned char *p = map->row[y];
    const unsigned char *down = map->row[y + 1];
    for (int x = std::max(x1, 1); x <= std::min(x2, map->w - 2); x++)
      if (p[x] && (!up[x] || !p[x - 1] || !p[x + 1] || !down[x])) {
        stroke->edgecachex[count] = x;
        stroke->edgecachey[count] = y;
        count = (count + 1) % Stroke::EDGE_CAPACITY;
      }
  }
  // The lists wrap, so only the entries below count are the edge set.
  if (count < 2)
    return;

  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  // Vertical distance to the nearest seed in the same column; width + height
  // stands for "none", farther than any real seed.
  const int none = width + height;
  std::vector<int> g((size_t)width * (size_t)height, none);
  for (int i = 0; i < count; i++)
    g[(size_t)(stroke->edgecachey[i] - y1) * width + stroke->edgecachex[i] -
      x1] = 0;
  for (int y = 1; y < height; y++) {
    const int *above = &g[(size_t)(y - 1) * width];
    int *here = &g[(size_t)y * width];
    for (int x = 0; x < width; x++)
      if (here[x])
        here[x] = std::min(above[x] + 1, none);
  }
  for (int y = height - 2; y >= 0; y--) {
    const int *below = &g[(size_t)(y + 1) * width];
    int *here = &g[(size_t)y * width];
    for (int x = 0; x < width; x++)
      here[x] = std::min(here[x], below[x] + 1);
  }

  const int w = (255 - trans) / ((3 << edge) / 2 + 1);
  const int f = std::max(1, w);
  std::vector<int> s(width), t(width);
  std::vector<int64_t> dist(width);
  for (int y = y1; y < y2; y++) {
    const unsigned char *p = map->row[y];
    bool covered = false;
    for (int x = x1; x <= x2 && !covered; x++)
      covered = p[x] != 0;
    if (covered) {
      rowDistances(&g[(size_t)(y - y1) * width], width, s, t, dist.data());
      for (int x = x1; x <= x2; x++)
        if (p[x]) {
          const float d = std::sqrt((float)dist[x - x1]);
          paint(x, y, std::max((int)(255 - d * f), trans));
        }
    }
    if (cancelled(y))
      return;
  }
}

// Gaussian Blur: the coverage blurred by a separable kernel, then painted as
// anti-aliased coverage.
void gaussian(int edge) {
  const int x1 = stroke->x1, y1 = stroke->y1;
  const int x2 = stroke->x2, y2 = stroke->y2;
  const int n = (edge + 2) * (edge + 2) + 1;
  const int g = n / 2;
  const double s = (g * g) / 2;
  std::vector<int> k(n);
  int sum = 0;
  for (int i = 0; i < n; i++) {
    k[i] = (int)(std::exp(-(double)((i - g) * (i - g)) / s) * 255);
    sum += k[i];
  }

  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  Map temp(width, height);
  for (int y = y1; y <= y2; y++) {
    const unsigned char *p = map->row[y];
    unsigned char *out = temp.row[y - y1];
    for (int x = x1; x <= x2; x++) {
      // Taps outside the map read as 0.
      const int lo = std::max(0, g - x);
      const int hi = std::min(n - 1, map->w - 1 - x + g);
      int acc = 0;
      for (int i = lo; i <= hi; i++)
        acc += p[x - g + i] * k[i];
      out[x - x1] = (unsigned char)(acc / sum);
    }
  }
  std::vector<int> acc(width);
  for (int y = 0; y < height; y++) {
    std::fill(acc.begin(), acc.end(), 0);
    // Rows outside the rectangle read as 0.
    const int lo = std::max(0, g - y);
    const int hi = std::min(n - 1, height - 1 - y + g);
    for (int i = lo; i <= hi; i++) {
      const unsigned char *src = temp.row[y - g + i];
      const int ki = k[i];
      for (int x = 0; x < width; x++)
        acc[x] += src[x] * ki;
    }
    unsigned char *out = map->row[y1 + y] + x1;
    for (int x = 0; x < width; x++)
      out[x] = (unsigned char)(acc[x] / sum);
  }
  antialiased();
}

// Watercolor: the shape painted solid, then grown outward in ragged rings,
// each fainter than the last. Only cells that become set are painted.
void watercolor(int edge) {
  const int x1 = stroke->x1, y1 = stroke->y1;
  const int x2 = stroke->x2, y2 = stroke->y2;
  for (int y = y1; y <= y2; y++) {
    const unsigned char *p = map->row[y];
    for (int x = x1; x <= x2; x++)
      if (p[x])
        paint(x, y, trans);
  }

  const int n = 3 << edge;
  const float step = (float)(255 - trans) / (float)(n / 2 + 1);
  float u = (float)trans;
  int q = 0;
  bool seen = false;
  for (int pass = 0; pass < n; pass++) {
    q++;
    const int t = (int)u;
    auto grown = [&](int x, int y) { paint(x, y, t); };
    for (int y = y1 + (q & 1); y < y2 - 1; y += 2) {
      for (int x = x1 + (q & 1); x < x2 - 1; x += 2) {
        const int top = (Math::rnd() & 3) == 0 ? y + 1 : y;
        unsigned char *r0 = map->row[top];
        unsigned char *r1 = map->row[top + 1];
        const int code = readBlock(r0, r1, x);
        if (code)
          seen = true;
        int next = code;
        switch (code) {
        case 0:
        case 15:
          break;
        case 1:
          next = 7;
          break;
        case 2:
          next = 11;
          break;
        case 4:
          next = 13;
          break;
        case 8:
          next = 14;
          break;
        default:
          next = 15;
          break;
        }
        if ((Math::rnd() & 15) == 0 && (next & 1)) {
          next = 15;
          q--;
        }
        writeBlock(r0, r1, x, next);
        paintBlock(x, top, next & ~code, grown);
      }
    }
    if (!seen)
      return;
    u += step;
    if (u > 255)
      return;
    if (cancelled(pass))
      return;
  }
}

void run(int mode, int edge) {
  switch (mode) {
  case Render::SOLID:
    solid();
    break;
  case Render::ANTIALIASED:
    antialiased();
    break;
  case Render::COARSE:
    airbrush(edge, false);
    break;
  case Render::FINE:
    fineAirbrush(edge);
    break;
  case Render::BLUR:
    gaussian(edge);
    break;
  case Render::WATERCOLOR:
    watercolor(edge);
    break;
  default:
    airbrush(edge, true);
    break;
  }
}

// How far beyond the stroke's rectangle each mode may paint.
int margin(int mode, int edge) {
  switch (mode) {
  case Render::BLUR:
    return ((edge + 2) * (edge + 2) + 1) / 2 + 1;
  case Render::WATERCOLOR:
    return 3 << edge;
  default:
    return 1;
  }
}
} // namespace

namespace Render {
void begin() {
  const int mode = Gui::getPaintMode();
  if (mode < SOLID || mode > CHALK)
    return;
  bmp = Project::bmp;
  map = Project::map;
  brush = Project::brush;
  stroke = Project::stroke;
  view = Gui::getView();
  color = brush->color;
  trans = brush->trans;
  // The soft-edge strip offers 0 to 7; anything else would overflow the
  // shifts below.
  const int edge = std::clamp(brush->edge, 0, 7);

  const int e = margin(mode, edge);
  stroke->x1 -= e;
  stroke->y1 -= e;
  stroke->x2 += e;
  stroke->y2 += e;
  stroke->clip();
  if (view)
    stroke->makeBlitRect(stroke->x1, stroke->y1, stroke->x2, stroke->y2,
                         view->ox, view->oy, 1, view->zoom);
  // The clone snapshot must sit at the rectangle that is rendered, which the
  // margin has just moved.
  if ((Clone::active &&
       !Clone::refresh(stroke->x1, stroke->y1, stroke->x2, stroke->y2)) ||
      !Undo::push()) {
    Dialog::outOfMemory();
    return;
  }
  Gui::Busy busy;
  if (view)
    view->busy = true;

  try {
    // A stroke wholly outside the image leaves nothing to paint.
    if (stroke->x1 <= stroke->x2 && stroke->y1 <= stroke->y2)
      run(mode, edge);
  } catch (const std::bad_alloc &) {
    // The stroke is refused as a whole: what it painted goes.
    Undo::revert();
    Dialog::outOfMemory();
  }

  if (view) {
    view->drawMain(true);
    view->busy = false;
  }
}
} // namespace Render
