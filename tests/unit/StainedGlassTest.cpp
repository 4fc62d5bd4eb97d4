#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EffectFixture.h"
#include "Golden.h"
#include "TestUtil.h"
#include "fx/StainedGlass.h"
#include "fx/Voronoi.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Map.h"
#include "raster/Math.h"
#include "raster/Pixel.h"

namespace {
const int black = makeRgba(0, 0, 0, 255);

struct Seeds {
  std::vector<int> x, y, colour;
};

// The nearest seed of every pixel by comparing it with every seed, the
// first in index order winning a tie: the rule the index must reproduce.
int bruteNearest(const Seeds &s, int x, int y) {
  long long best = -1;
  int pick = 0;
  for (size_t i = 0; i < s.x.size(); i++) {
    const long long dx = x - s.x[i], dy = y - s.y[i];
    const long long d = dx * dx + dy * dy;
    if (best < 0 || d < best) {
      best = d;
      pick = (int)i;
    }
  }
  return pick;
}

// The seeds as the rules place them, from the replayed generator.
Seeds referenceSeeds(Bitmap &b, ProgramRandom &rnd, int detail, int edge,
                     bool uniform) {
  auto coordinate = [&rnd](int n) {
    const int v = rnd.next() % n;
    return v < 0 ? v + n : v;
  };
  auto q = [&](int x, int y) { return getl(b.getpixel(x, y)) / edge; };
  Seeds s;
  for (int i = 0; i < detail; i++) {
    int x = 0, y = 0;
    if (uniform) {
      x = coordinate(b.w);
      y = coordinate(b.h);
    } else {
      coordinate(b.w);
      coordinate(b.h);
      for (int tries = 1; tries <= 10000; tries++) {
        x = coordinate(b.w);
        y = coordinate(b.h);
        if (q(x + 1, y) != q(x, y) || q(x, y + 1) != q(x, y) ||
            q(x + 1, y + 1) != q(x, y))
          break;
      }
    }
    s.x.push_back(x);
    s.y.push_back(y);
    s.colour.push_back(b.getpixel(x, y));
  }
  return s;
}

// The outlines by the rules: a sub-sample deposit at every quarter-pixel
// position of a pixel that differs from a lower or right neighbour, then
// black over every pixel by its coverage.
void referenceEdges(Bitmap &b, Map &m) {
  m.clear(0);
  for (int Y = b.clip_top * 4; Y <= b.clip_bottom * 4; Y++)
    for (int X = b.clip_left * 4; X <= b.clip_right * 4; X++) {
      const int x = X / 4, y = Y / 4, c = b.getpixel(x, y);
      if (c != b.getpixel(x + 1, y) || c != b.getpixel(x, y + 1) ||
          c != b.getpixel(x + 1, y + 1))
        m.setpixelAA(X, Y, 255);
    }
  for (int y = b.clip_top; y <= b.clip_bottom; y++)
    for (int x = b.clip_left; x <= b.clip_right; x++)
      b.row[y][x] = Blend::trans(b.row[y][x], black, 255 - m.row[y][x]);
}

int fadeBySaturation(int c) {
  int h, s, v;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
  return makeRgba(getr(c), getg(c), getb(c), std::min(128 + s / 2, 192));
}

// The whole effect by the rules on a copy of the storage.
std::vector<int> referenceEffect(Bitmap &b, ProgramRandom &rnd, int detail,
                                 int edge, bool uniform, bool sat_alpha,
                                 bool draw_edges) {
  Seeds s = referenceSeeds(b, rnd, detail, edge, uniform);
  Bitmap copy(b.w, b.h);
  std::copy(b.data, b.data + (size_t)b.w * b.h, copy.data);
  copy.setClip(b.clip_left, b.clip_top, b.clip_right, b.clip_bottom);
  for (int y = b.clip_top; y <= b.clip_bottom; y++)
    for (int x = b.clip_left; x <= b.clip_right; x++) {
      const int c = s.colour[bruteNearest(s, x, y)];
      copy.row[y][x] = sat_alpha ? fadeBySaturation(c) : c;
    }
  if (draw_edges) {
    Map m(b.w, b.h);
    referenceEdges(copy, m);
  }
  return storagePixels(copy);
}

class StainedGlassTest : public EffectTest {};
} // namespace

// The grid index against the brute force: sizes from one pixel up, seed
// counts from one to many, and the layouts that make ties (lattices, the
// same position repeated under several indices) or long searches (seeds
// crowded into a corner, seeds only outside the filled rectangle). Each is
// filled whole and, where small, pixel by pixel, which puts a pixel on the
// edge of its grid cell level with a seed just across it.
TEST(Voronoi, SameSeedsAsComparingWithEvery) {
  enum Layout { RANDOM, LATTICE, FINE_LATTICE, DUPLICATES, CORNER, BORDER };
  const struct {
    int w, h, n;
    Layout layout;
  } cases[] = {
      {1, 1, 1, RANDOM},         {1, 7, 3, RANDOM},
      {7, 1, 3, RANDOM},         {11, 13, 1, RANDOM},
      {11, 13, 40, RANDOM},      {64, 64, 7, RANDOM},
      {300, 200, 5000, RANDOM},  {257, 131, 600, RANDOM},
      {60, 60, 100, LATTICE},    {61, 47, 300, LATTICE},
      {90, 70, 400, DUPLICATES}, {200, 150, 2000, CORNER},
      {120, 100, 50, BORDER},    {33, 200, 900, LATTICE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", " << c.n
                                    << " seeds, layout " << c.layout);
    TestRandom rnd((unsigned)(c.w * 131 + c.h * 7 + c.n));
    Seeds s;
    // The filled rectangle; BORDER keeps the seeds out of it.
    int x1 = 0, y1 = 0, x2 = c.w - 1, y2 = c.h - 1;
    if (c.layout == BORDER) {
      x1 = c.w / 4, y1 = c.h / 4, x2 = c.w - 1 - c.w / 4,
      y2 = c.h - 1 - c.h / 4;
    }
    for (int i = 0; i < c.n; i++) {
      int x = (int)(rnd.next() % c.w), y = (int)(rnd.next() % c.h);
      switch (c.layout) {
      case LATTICE: {
        // Spacing 4 and 6: many pixels lie exactly between two or four seeds.
        x = x / 4 * 4;
        y = y / 6 * 6;
        break;
      }
      case FINE_LATTICE:
        x &= ~1;
        y = y / 3 * 3;
        break;
      case DUPLICATES:
        if (i >= c.n / 4) {
          const int j = (int)(rnd.next() % (c.n / 4));
          x = s.x[j];
          y = s.y[j];
        }
        break;
      case CORNER:
        x %= std::max(c.w / 10, 1);
        y %= std::max(c.h / 10, 1);
        break;
      case BORDER:
        if (x >= x1 && x <= x2 && y >= y1 && y <= y2)
          x = (i & 1) ? 0 : c.w - 1;
        break;
      case RANDOM:
        break;
      }
      s.x.push_back(x);
      s.y.push_back(y);
    }
    std::vector<int> index(c.n);
    for (int i = 0; i < c.n; i++)
      index[i] = i;
    const Voronoi cells(s.x.data(), s.y.data(), c.n, c.w, c.h);
    Voronoi::Scratch scratch = cells.scratch();
    for (bool by_pixel : {false, true}) {
      if (by_pixel && c.w * c.h > 20000)
        continue;
      Bitmap out(c.w, c.h);
      out.clear(-1);
      if (by_pixel) {
        for (int y = y1; y <= y2; y++)
          for (int x = x1; x <= x2; x++)
            cells.fill(out.row, x, y, x, y, index.data(), scratch);
      } else {
        cells.fill(out.row, x1, y1, x2, y2, index.data(), scratch);
      }
      int wrong = 0;
      for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
          const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
          const int want = inside ? bruteNearest(s, x, y) : -1;
          if (out.row[y][x] != want && wrong++ < 5)
            ADD_FAILURE() << "(" << x << ", " << y << "): seed "
                          << out.row[y][x] << " instead of " << want
                          << (by_pixel ? ", by pixel" : "");
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// The effect against the rules: the same seeds from the same random
// numbers, exactly as many drawn, the same cells, alpha and outlines, the
// border untouched; for one thread and several.
TEST_F(StainedGlassTest, SamePixelsAndDrawsAsTheRules) {
  const struct {
    int w, h, detail, edge;
    bool uniform, sat_alpha, draw_edges;
  } cases[] = {
      {37, 23, 60, 16, true, false, false},
      {37, 23, 60, 16, false, false, true},
      {80, 61, 500, 8, false, true, true},
      {80, 61, 500, 50, true, true, false},
      {1, 1, 3, 16, false, false, true},
      {120, 90, 2000, 1, true, false, true},
  };
  for (int threads : {1, 5}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.w << " x " << c.h << " detail " << c.detail << " edge "
                   << c.edge << (c.uniform ? " uniform" : " on edges")
                   << (c.sat_alpha ? " alpha" : "")
                   << (c.draw_edges ? " outlines" : "") << ", " << threads
                   << " threads");
      Parallel::setThreads(threads);
      use(goldenInput(c.w, c.h, (unsigned)c.detail));
      ProgramRandom rnd{Math::rnd()};
      const std::vector<int> want =
          referenceEffect(*FX::bmp, rnd, c.detail, c.edge, c.uniform,
                          c.sat_alpha, c.draw_edges);
      ASSERT_TRUE(StainedGlass::apply(c.detail, c.edge, c.uniform, c.sat_alpha,
                                      c.draw_edges));
      EXPECT_EQ(Math::rnd(), rnd.next()) << "a different number of draws";
      EXPECT_TRUE(storagePixels(*FX::bmp) == want);
    }
  }
}

// Detail 1 is one cell, and so are a detail of 0 and an edge step of 0
// (held to the fields' ranges rather than leaving no seed or dividing by
// zero); a second run with the same settings draws other seeds.
TEST_F(StainedGlassTest, OneSeedIsOneColourAndRunsDiffer) {
  for (int detail : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "detail " << detail);
    use(goldenInput(50, 40, 3));
    StainedGlass::apply(detail, detail, detail == 1, false, false);
    Bitmap *b = FX::bmp;
    const int c = b->row[b->clip_top][b->clip_left];
    for (int y = b->clip_top; y <= b->clip_bottom; y++)
      for (int x = b->clip_left; x <= b->clip_right; x++)
        ASSERT_EQ(b->row[y][x], c);
  }

  std::vector<int> runs[2];
  for (auto &run : runs) {
    use(goldenInput(50, 40, 3));
    StainedGlass::apply(200, 16, false, false, false);
    run = storagePixels(*FX::bmp);
  }
  EXPECT_FALSE(runs[0] == runs[1]);
}

// On a flat picture no position is an edge: each seed makes its discarded
// pair of draws and then all 10000 pairs, keeping the last.
TEST_F(StainedGlassTest, FlatPictureTakesTheLastOfTenThousandDraws) {
  FX::bmp->clear(makeRgba(90, 40, 200, 255));
  const std::vector<int> before = storagePixels(*FX::bmp);
  ProgramRandom rnd{Math::rnd()};
  const int detail = 3;
  for (int k = 0; k < detail * (2 + 2 * 10000); k++)
    rnd.next();
  StainedGlass::apply(detail, 16, false, false, true);
  EXPECT_EQ(Math::rnd(), rnd.next());
  EXPECT_TRUE(storagePixels(*FX::bmp) == before);
}

// "Saturation to Alpha": alpha 128 + s / 2, at most 192; red, green and blue
// kept.
TEST_F(StainedGlassTest, SaturationSetsAlpha) {
  const struct {
    int colour, alpha;
  } cases[] = {
      {makeRgba(128, 128, 128, 255), 128}, {makeRgba(0, 0, 0, 40), 128},
      {makeRgba(200, 150, 100, 255), 191}, {makeRgba(200, 150, 120, 255), 179},
      {makeRgba(255, 0, 0, 255), 192},     {makeRgba(100, 40, 40, 9), 192},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(rgba(c.colour));
    FX::bmp->clear(c.colour);
    StainedGlass::apply(5, 16, true, true, false);
    const int want = (c.colour & 0xffffff) | c.alpha << 24;
    Bitmap *b = FX::bmp;
    EXPECT_EQ(rgba(b->row[b->clip_top][b->clip_left]), rgba(want));
    EXPECT_EQ(rgba(b->row[b->clip_bottom][b->clip_right]), rgba(want));
  }
}

// Two cells side by side: the last column of the left one takes 100 from
// its own sub-samples and 60 from the pixel above, the first of the right
// one 60 + 36 from its left neighbours; the first row has nothing above, and
// the last has a single row of sub-samples (40 and 24 instead of 100 and
// 60). Black goes over them by that much; every other pixel keeps its
// colour.
TEST_F(StainedGlassTest, OutlinesDarkenTheCellBorders) {
  Bitmap b(20, 12);
  Map m(20, 12);
  const int red = makeRgba(255, 0, 0, 255), blue = makeRgba(0, 0, 255, 200);
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 20; x++)
      b.row[y][x] = x < 9 ? red : blue;
  b.setClip(2, 2, 17, 9);
  std::vector<unsigned char> border(16 * 8);
  StainedGlass::drawEdges(&b, &m, border.data());
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 20; x++) {
      const bool inside = b.inClip(x, y);
      const int own = x < 9 ? red : blue;
      int cover = 0;
      const bool edge_row = y == 2 || y == 9;
      if (inside && x == 8)
        cover = edge_row ? 100 : 160;
      if (inside && x == 9)
        cover = edge_row ? 60 : 96;
      ASSERT_EQ(m.row[y][x], cover) << x << ", " << y;
      ASSERT_EQ(rgba(b.row[y][x]), rgba(Blend::trans(own, black, 255 - cover)))
          << x << ", " << y;
    }
}

// The closed form of the outlines against the sub-sample rules on cell
// pictures, with and without a border around the clip rectangle (without
// one the map's last row and column take no deposits), and with the map
// left in the one-pixel-brush state by a stroke, which must not thicken the
// outlines.
TEST_F(StainedGlassTest, OutlinesMatchTheSubSampleRules) {
  const struct {
    int w, h, border, seeds;
  } cases[] = {{1, 1, 0, 1},    {1, 9, 0, 3},    {9, 1, 2, 3},
               {31, 17, 0, 40}, {31, 17, 3, 40}, {64, 48, 5, 400}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " border "
                                    << c.border << ", " << c.seeds << " cells");
    const int sw = c.w + 2 * c.border, sh = c.h + 2 * c.border;
    Bitmap b(sw, sh);
    TestRandom rnd((unsigned)(c.w * c.h + c.seeds));
    for (int i = 0; i < sw * sh; i++)
      b.data[i] = rnd.pixel();
    b.setClip(c.border, c.border, c.border + c.w - 1, c.border + c.h - 1);
    Seeds s;
    for (int i = 0; i < c.seeds; i++) {
      s.x.push_back((int)(rnd.next() % sw));
      s.y.push_back((int)(rnd.next() % sh));
      s.colour.push_back(rnd.pixel());
    }
    const Voronoi cells(s.x.data(), s.y.data(), c.seeds, sw, sh);
    Voronoi::Scratch scratch = cells.scratch();
    cells.fill(b.row, b.clip_left, b.clip_top, b.clip_right, b.clip_bottom,
               s.colour.data(), scratch);
    Bitmap want(sw, sh);
    std::copy(b.data, b.data + sw * sh, want.data);
    want.setClip(b.clip_left, b.clip_top, b.clip_right, b.clip_bottom);
    Map want_map(sw, sh);
    referenceEdges(want, want_map);

    Map m(sw, sh);
    m.clear(77);
    m.thick = 1;
    std::vector<unsigned char> border((size_t)c.w * c.h);
    StainedGlass::drawEdges(&b, &m, border.data());
    EXPECT_TRUE(std::equal(m.data, m.data + sw * sh, want_map.data));
    EXPECT_TRUE(std::equal(b.data, b.data + sw * sh, want.data));
  }
}

// Esc during the cells: the rows above the stop have their cells, the rows
// below are untouched, no outlines are drawn (the map keeps what it held),
// and one undo brings the picture back.
TEST_F(StainedGlassTest, EscStopsTheCellsWithoutOutlines) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    Parallel::setThreads(threads);
    Undo::init();
    use(goldenInput(60, 300, 9));
    const std::vector<int> before = storagePixels(*FX::bmp);
    ProgramRandom rnd{Math::rnd()};
    const std::vector<int> after =
        referenceEffect(*FX::bmp, rnd, 300, 16, true, false, false);
    Project::map->clear(33);
    ASSERT_TRUE(FX::target());
    escapeAt(100);
    EXPECT_FALSE(StainedGlass::apply(300, 16, true, false, true));
    Gui::setEscapePoll(nullptr);
    const int stop = doneRows(*FX::bmp, before, after);
    EXPECT_GE(stop, FX::bmp->clip_top + 99);
    EXPECT_LT(stop, FX::bmp->clip_bottom);
    EXPECT_EQ(Project::map->row[100][100], 33);
    Undo::pop();
    EXPECT_TRUE(storagePixels(*Project::bmp) == before);
  }
}
