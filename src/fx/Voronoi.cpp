#include "fx/Voronoi.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

Voronoi::Voronoi(const int *x, const int *y, int n, int width, int height)
    : w(width), h(height) {
  // The first seed at each position, in index order.
  std::vector<std::pair<long long, int>> order((size_t)n);
  for (int i = 0; i < n; i++)
    order[i] = {(long long)y[i] * w + x[i], i};
  std::sort(order.begin(), order.end());
  std::vector<int> kept;
  kept.reserve((size_t)n);
  for (int k = 0; k < n; k++)
    if (k == 0 || order[k].first != order[k - 1].first)
      kept.push_back(order[k].second);

  // About one seed in four cells: larger cells cost more candidates per
  // pixel, smaller ones more searching per cell (measured on 4096 x 4096
  // pictures with 5000 and 50000 seeds).
  const double area = (double)w * h / (double)kept.size();
  side = std::clamp((int)std::lround(std::sqrt(area / 4)), 4, 64);
  gw = (w + side - 1) / side;
  gh = (h + side - 1) / side;

  start.assign((size_t)gw * gh + 1, 0);
  for (int i : kept)
    start[(size_t)(y[i] / side) * gw + x[i] / side + 1]++;
  for (size_t b = 1; b < start.size(); b++)
    start[b] += start[b - 1];
  sx.resize(kept.size());
  sy.resize(kept.size());
  id.resize(kept.size());
  std::vector<int> next(start.begin(), start.end() - 1);
  for (int i : kept) {
    const int k = next[(size_t)(y[i] / side) * gw + x[i] / side]++;
    sx[k] = x[i];
    sy[k] = y[i];
    id[k] = i;
  }
}

Voronoi::Scratch Voronoi::scratch() const {
  Scratch s;
  s.seed.resize(id.size());
  s.reach.resize(id.size());
  s.x.resize(id.size());
  s.v.resize(id.size());
  s.dy2.resize(id.size());
  return s;
}

// The candidates of the pixels x1..x2, y1..y2 of cell (i, j), in index order
// in s; returns their number.
int Voronoi::candidates(int i, int j, int x1, int y1, int x2, int y2,
                        Scratch &s) const {
  // The smallest, over the seeds seen, of the squared distance to the
  // farthest pixel.
  long long bound = LLONG_MAX;
  int n = 0;
  auto visit = [&](int bi, int bj) {
    const size_t b = (size_t)bj * gw + bi;
    for (int k = start[b]; k < start[b + 1]; k++) {
      const long long fx = std::max(std::abs(sx[k] - x1), std::abs(sx[k] - x2));
      const long long fy = std::max(std::abs(sy[k] - y1), std::abs(sy[k] - y2));
      bound = std::min(bound, fx * fx + fy * fy);
      const long long nx = std::max({0, x1 - sx[k], sx[k] - x2});
      const long long ny = std::max({0, y1 - sy[k], sy[k] - y2});
      s.seed[n] = {id[k], sx[k], sy[k]};
      s.reach[n] = nx * nx + ny * ny;
      n++;
    }
  };
  const int rings = std::max({i, gw - 1 - i, j, gh - 1 - j});
  for (int r = 0; r <= rings; r++) {
    if (r == 0) {
      visit(i, j);
      continue;
    }
    // A seed in ring r is at least (r - 1) cells and one pixel away along
    // one axis; one exactly at the bound may still tie.
    const long long gap = (long long)(r - 1) * side + 1;
    if (gap * gap > bound)
      break;
    const int left = std::max(i - r, 0), right = std::min(i + r, gw - 1);
    if (j - r >= 0)
      for (int bi = left; bi <= right; bi++)
        visit(bi, j - r);
    if (j + r < gh)
      for (int bi = left; bi <= right; bi++)
        visit(bi, j + r);
    const int top = std::max(j - r + 1, 0),
              bottom = std::min(j + r - 1, gh - 1);
    if (i - r >= 0)
      for (int bj = top; bj <= bottom; bj++)
        visit(i - r, bj);
    if (i + r < gw)
      for (int bj = top; bj <= bottom; bj++)
        visit(i + r, bj);
  }

  // Keep the seeds that some pixel may have as its nearest, by index.
  int m = 0;
  for (int k = 0; k < n; k++)
    if (s.reach[k] <= bound)
      s.seed[m++] = s.seed[k];
  std::sort(s.seed.begin(), s.seed.begin() + m,
            [](const Seed &a, const Seed &b) { return a.index < b.index; });
  return m;
}

void Voronoi::fill(int *const *rows, int x1, int y1, int x2, int y2,
                   const int *value, Scratch &s) const {
  for (int j = y1 / side; j <= y2 / side; j++) {
    const int ty1 = std::max(y1, j * side);
    const int ty2 = std::min(y2, j * side + side - 1);
    for (int i = x1 / side; i <= x2 / side; i++) {
      const int tx1 = std::max(x1, i * side);
      const int tx2 = std::min(x2, i * side + side - 1);
      const int m = candidates(i, j, tx1, ty1, tx2, ty2, s);
      fillTile(rows, tx1, ty1, tx2, ty2, m, value, s);
    }
  }
}

// The pixels of one cell from its m candidates. Squares of sides up to 46340
// stay below 2^31, the sum of two below 2^32.
void Voronoi::fillTile(int *const *rows, int x1, int y1, int x2, int y2, int m,
                       const int *value, Scratch &s) const {
  int *cx = s.x.data(), *cv = s.v.data();
  unsigned *dy2 = s.dy2.data();
  for (int y = y1; y <= y2; y++) {
    // The same choice again for the row alone: the candidates that can be
    // as near to some pixel of it as the best one is to its farther end,
    // still in index order.
    unsigned bound = UINT_MAX;
    for (int k = 0; k < m; k++) {
      const Seed &c = s.seed[k];
      const int fx = std::max(std::abs(c.x - x1), std::abs(c.x - x2));
      bound = std::min(bound,
                       (unsigned)(fx * fx) + (unsigned)((y - c.y) * (y - c.y)));
    }
    int n = 0;
    for (int k = 0; k < m; k++) {
      const Seed &c = s.seed[k];
      const int nx = std::max({0, x1 - c.x, c.x - x2});
      const unsigned dd = (unsigned)((y - c.y) * (y - c.y));
      if ((unsigned)(nx * nx) + dd <= bound) {
        cx[n] = c.x;
        dy2[n] = dd;
        cv[n] = value[c.index];
        n++;
      }
    }
    int *p = rows[y];
    if (n == 1) {
      std::fill(p + x1, p + x2 + 1, cv[0]);
      continue;
    }
    for (int x = x1; x <= x2; x++) {
      unsigned best = UINT_MAX;
      int pick = 0;
      for (int k = 0; k < n; k++) {
        const int dx = x - cx[k];
        const unsigned d = (unsigned)(dx * dx) + dy2[k];
        if (d < best) {
          best = d;
          pick = k;
        }
      }
      p[x] = cv[pick];
    }
  }
}
