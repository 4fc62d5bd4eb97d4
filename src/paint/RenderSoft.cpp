// Fine Airbrush and Gaussian Blur: the paint fades with the distance to the
// shape's edge, or the coverage is blurred. Both work along the covered runs
// of each row and their reach, not across the whole rectangle.
#include "paint/RenderModes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "paint/Coverage.h"
#include "paint/Stroke.h"
#include "raster/Map.h"

namespace {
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

int fade(const RenderModes::Job &job) {
  const int w = (255 - job.trans) / ((3 << job.edge) / 2 + 1);
  return std::max(1, w);
}

// The distance transform over the whole rectangle, seeded with the first
// count entries of the edge lists: for lists that wrapped, or a rectangle
// against the map's outer cells, which are never edge cells themselves.
void fineAirbrushWhole(const RenderModes::Job &job, int count) {
  const Map &map = *job.map;
  const Stroke *stroke = job.stroke;
  const int x1 = job.x1, y1 = job.y1, x2 = job.x2, y2 = job.y2;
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

  const int f = fade(job);
  std::vector<int> s(width), t(width);
  std::vector<int64_t> dist(width);
  for (int y = y1; y < y2; y++) {
    const unsigned char *p = map.row[y];
    if (Coverage::nextCovered(p, x1, x2) <= x2) {
      rowDistances(&g[(size_t)(y - y1) * width], width, s, t, dist.data());
      for (int x = x1; x <= x2; x++)
        if (p[x]) {
          const float d = std::sqrt((float)dist[x - x1]);
          job.paint(x, y, std::max((int)(255 - d * f), job.trans));
        }
    }
    if (job.cancelled())
      return;
  }
}
} // namespace

namespace RenderModes {
// Fine Airbrush: the paint fades with the distance to the nearest edge cell
// (a covered cell strictly inside the map with an empty 4-neighbour).
//
// For a covered cell c, take the empty cell e of the rectangle nearest to
// it, and step from e one cell toward c along the axis where they lie
// farther apart: that cell is nearer to c than e, so covered, and next to e,
// so an edge cell unless it lies on the map's outer cells. The nearest edge
// cell is thus nearer than any empty cell, and every cell of the row between
// c and the column of that edge cell is covered: the lower envelope of the
// row's covered run around c finds it. Each covered cell then costs its own
// run, not the rectangle's width.
void fineAirbrush(const Job &job) {
  Map &map = *job.map;
  Stroke *stroke = job.stroke;
  const int x1 = job.x1, y1 = job.y1, x2 = job.x2, y2 = job.y2;
  int count = 0;
  long long found = 0;
  const int ex1 = std::max(x1, 1), ex2 = std::min(x2, map.w - 2);
  for (int y = std::max(y1, 1); y <= std::min(y2, map.h - 2); y++) {
    const unsigned char *up = map.row[y - 1];
    const unsigned char *p = map.row[y];
    const unsigned char *down = map.row[y + 1];
    Coverage::forEachRun(p, ex1, ex2, [&](int a, int b) {
      for (int x = a; x <= b; x++)
        if (!up[x] || !p[x - 1] || !p[x + 1] || !down[x]) {
          // A full list starts again at its first entry. The count never
          // falls back to 0: a list filled exactly to its end holds a
          // whole edge set.
          if (count == Stroke::EDGE_CAPACITY)
            count = 0;
          stroke->edgecachex[count] = x;
          stroke->edgecachey[count] = y;
          count++;
          found++;
        }
    });
  }
  // The lists wrap, so only the entries below count are the edge set.
  if (count < 2)
    return;
  if (found >= Stroke::EDGE_CAPACITY || x1 == 0 || y1 == 0 || x2 == map.w - 1 ||
      y2 == map.h - 1) {
    fineAirbrushWhole(job, count);
    return;
  }

  // The edge cells of each column, top to bottom (the lists run row by row).
  const int width = x2 - x1 + 1;
  std::vector<int> start(width + 1, 0);
  for (int i = 0; i < count; i++)
    start[stroke->edgecachex[i] - x1 + 1]++;
  for (int i = 0; i < width; i++)
    start[i + 1] += start[i];
  std::vector<int> rows(count);
  std::vector<int> next(start.begin(), start.end() - 1);
  for (int i = 0; i < count; i++)
    rows[next[stroke->edgecachex[i] - x1]++] = stroke->edgecachey[i];
  // next[i] now tracks, for column i, the first of its edge cells at or
  // below the row being painted.
  std::copy(start.begin(), start.end() - 1, next.begin());

  const int none = width + (y2 - y1 + 1);
  const int f = fade(job);
  std::vector<int> g(width), s(width), t(width);
  std::vector<int64_t> dist(width);
  for (int y = y1; y < y2; y++) {
    Coverage::forEachRun(map.row[y], x1, x2, [&](int a, int b) {
      for (int x = a; x <= b; x++) {
        const int c = x - x1;
        int k = next[c];
        while (k < start[c + 1] && rows[k] < y)
          k++;
        next[c] = k;
        int d = none;
        if (k < start[c + 1])
          d = rows[k] - y;
        if (k > start[c])
          d = std::min(d, y - rows[k - 1]);
        g[x - a] = d;
      }
      rowDistances(g.data(), b - a + 1, s, t, dist.data());
      for (int x = a; x <= b; x++) {
        const float d = std::sqrt((float)dist[x - a]);
        job.paint(x, y, std::max((int)(255 - d * f), job.trans));
      }
    });
    if (job.cancelled())
      return;
  }
}

// Gaussian Blur: the coverage blurred by a separable kernel, then painted as
// anti-aliased coverage. Blurring spreads each row's covered cells by the
// kernel's reach: each row is computed over the hull of what can reach it,
// everything else stays 0.
void gaussian(const Job &job) {
  Map &map = *job.map;
  const int x1 = job.x1, y1 = job.y1, x2 = job.x2, y2 = job.y2;
  const int n = (job.edge + 2) * (job.edge + 2) + 1;
  const int g = n / 2;
  const double s = (g * g) / 2;
  std::vector<int> k(n);
  int sum = 0;
  for (int i = 0; i < n; i++) {
    k[i] = (int)(std::exp(-(double)((i - g) * (i - g)) / s) * 255);
    sum += k[i];
  }

  // Tap i of cell x reads x - g + i: a covered cell at c reaches the cells
  // c + g - (n - 1) to c + g, in both passes.
  const int height = y2 - y1 + 1;
  std::vector<int> lo(height), hi(height);
  std::vector<size_t> offset(height + 1, 0);
  for (int r = 0; r < height; r++) {
    const unsigned char *p = map.row[y1 + r];
    const int from = std::max(0, x1 - g),
              to = std::min(map.w - 1, x2 - g + n - 1);
    const int a = Coverage::nextCovered(p, from, to);
    lo[r] = x1;
    hi[r] = x1 - 1;
    if (a <= to) {
      lo[r] = std::max(x1, a + g - (n - 1));
      hi[r] = std::min(x2, Coverage::lastCovered(p, from, to) + g);
    }
    offset[r + 1] = offset[r] + (size_t)std::max(0, hi[r] - lo[r] + 1);
  }
  // The horizontal pass, row r's hull at offset[r]; taps outside the map
  // read as 0.
  std::vector<unsigned char> temp(offset[height]);
  std::vector<int> acc;
  for (int r = 0; r < height; r++) {
    if (lo[r] > hi[r])
      continue;
    const unsigned char *p = map.row[y1 + r];
    acc.assign(hi[r] - lo[r] + 1, 0);
    for (int i = 0; i < n; i++) {
      const int a = std::max(lo[r], g - i);
      const int b = std::min(hi[r], map.w - 1 + g - i);
      const unsigned char *src = p - g + i;
      const int ki = k[i];
      for (int x = a; x <= b; x++)
        acc[x - lo[r]] += src[x] * ki;
    }
    unsigned char *out = &temp[offset[r]];
    for (size_t x = 0; x < acc.size(); x++)
      out[x] = (unsigned char)(acc[x] / sum);
  }
  // The vertical pass back into the map; rows outside the rectangle read as
  // 0. Every covered cell lies in its own row's hull, so the cells left out
  // were 0 and stay 0.
  std::vector<int> olo(height, x1), ohi(height, x1 - 1);
  for (int r = 0; r < height; r++) {
    const int first = std::max(0, r - g),
              last = std::min(height - 1, r - g + n - 1);
    int a = x2 + 1, b = x1 - 1;
    for (int rr = first; rr <= last; rr++)
      if (lo[rr] <= hi[rr]) {
        a = std::min(a, lo[rr]);
        b = std::max(b, hi[rr]);
      }
    if (a > b)
      continue;
    acc.assign(b - a + 1, 0);
    for (int rr = first; rr <= last; rr++) {
      const int ca = std::max(a, lo[rr]), cb = std::min(b, hi[rr]);
      const unsigned char *src = &temp[offset[rr]] - lo[rr];
      const int ki = k[rr - r + g];
      for (int x = ca; x <= cb; x++)
        acc[x - a] += src[x] * ki;
    }
    unsigned char *out = map.row[y1 + r];
    for (int x = a; x <= b; x++)
      out[x] = (unsigned char)(acc[x - a] / sum);
    olo[r] = a;
    ohi[r] = b;
  }

  const int trans = job.trans;
  for (int r = 0; r < height; r++) {
    const unsigned char *p = map.row[y1 + r];
    for (int x = Coverage::nextCovered(p, olo[r], ohi[r]); x <= ohi[r];
         x = Coverage::nextCovered(p, x + 1, ohi[r]))
      job.paint(x, y1 + r, trans + (255 - p[x]) * (255 - trans) / 255);
    if (job.cancelled())
      return;
  }
}
} // namespace RenderModes
