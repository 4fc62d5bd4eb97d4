#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "FineAirbrushReference.h"
#include "TestUtil.h"
#include "paint/Render.h"
#include "raster/Math.h"
#include "raster/Pixel.h"

namespace {
const int black = (int)0xff000000;

using Rng = ProgramRandom;

Rng syncRng() {
  return Rng{Math::rnd()};
}

int clamp255(int v) {
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

int escape_calls = 0;
int escape_after = 0;
bool escapeAfterSomeCalls() {
  return ++escape_calls >= escape_after;
}

typedef std::map<std::pair<int, int>, int> Tmap;
} // namespace

class RenderTest : public EngineTest {
protected:
  // White paint on the black picture with Normal blending leaves 255 - t in
  // every channel, so the image shows the transparency each cell got.
  static int tAt(int x, int y) { return 255 - getr(bmp()->row[y][x]); }

  static void shape(int x1, int y1, int x2, int y2) {
    map()->clear(0);
    stroke()->size(x1, y1, x2, y2);
  }

  static void render(int mode) {
    Gui::setPaintMode(mode);
    Render::begin();
  }

  // Every pixel of the storage against the expected t (255 where absent).
  static void expectT(const Tmap &expected) {
    int mismatches = 0;
    for (int y = 0; y < bmp()->h; y++)
      for (int x = 0; x < bmp()->w; x++) {
        auto it = expected.find({x, y});
        const int want = it == expected.end() ? 255 : it->second;
        const int c = bmp()->row[y][x];
        const bool picture = x >= bmp()->clip_left && x <= bmp()->clip_right &&
                             y >= bmp()->clip_top && y <= bmp()->clip_bottom;
        if (!picture && it == expected.end())
          continue;
        if (c != makeRgb(255 - want, 255 - want, 255 - want) &&
            mismatches++ < 10)
          ADD_FAILURE() << "at " << x << "," << y << " t " << 255 - getr(c)
                        << " expected " << want;
      }
    EXPECT_EQ(mismatches, 0);
  }
};

TEST(MathTest, RndFollowsTheXorshiftRecurrence) {
  Rng r = syncRng();
  bool negative = false;
  for (int i = 0; i < 100; i++) {
    const int v = Math::rnd();
    EXPECT_EQ(v, r.next());
    negative |= v < 0;
  }
  EXPECT_TRUE(negative);
}

// Skipping ahead lands where that many draws would, across the threshold
// where the tables take over and for counts of many bits.
TEST(MathTest, SkipEqualsThatManyDraws) {
  for (unsigned long long n : {0ull, 1ull, 15ull, 16ull, 17ull, 1000ull,
                               123457ull, (1ull << 20) + 3}) {
    Rng r = syncRng();
    for (unsigned long long i = 0; i < n; i++)
      r.next();
    Math::skip(n);
    EXPECT_EQ(Math::rnd(), r.next()) << n;
  }
}

TEST_F(RenderTest, SolidPaintsEveryCoveredCellAtTheBrushTransparency) {
  shape(100, 100, 102, 102);
  const int cells[5][2] = {
      {101, 100}, {100, 101}, {101, 101}, {102, 101}, {101, 102}};
  for (auto &c : cells)
    map()->row[c[1]][c[0]] = 255;
  brush()->trans = 100;
  render(Render::SOLID);
  Tmap expected;
  for (auto &c : cells)
    expected[{c[0], c[1]}] = 100;
  expectT(expected);
  EXPECT_EQ(stroke()->x1, 99);
  EXPECT_EQ(stroke()->y2, 103);
  // One undo step restores the image.
  Undo::pop();
  expectT({});
}

TEST_F(RenderTest, AntialiasedTakesTFromCoverage) {
  for (int trans : {0, 100}) {
    Project::init();
    shape(110, 110, 113, 110);
    map()->row[110][110] = 255;
    map()->row[110][111] = 128;
    map()->row[110][112] = 1;
    brush()->trans = trans;
    render(Render::ANTIALIASED);
    if (trans == 0)
      expectT({{{110, 110}, 0}, {{111, 110}, 127}, {{112, 110}, 254}});
    else
      expectT({{{110, 110}, 100},
               {{111, 110}, 100 + 127 * 155 / 255},
               {{112, 110}, 100 + 254 * 155 / 255}});
  }
}

TEST_F(RenderTest, EmptyMapPaintsNothingInEveryMode) {
  for (int mode = Render::SOLID; mode <= Render::CHALK; mode++) {
    shape(100, 100, 200, 200);
    render(mode);
    expectT({});
  }
}

// A 20 x 20 square peels one ring per pass. With soft edge 1 there are at
// most 6 passes and the step is 255 / 4: rings at t = 255, 191, 127, 63, 0,
// and the rest is filled at the brush transparency.
TEST_F(RenderTest, CoarseAirbrushPeelsRingsFromTheOutside) {
  shape(110, 110, 129, 129);
  map()->rectfill(110, 110, 129, 129, 255);
  brush()->edge = 1;
  render(Render::COARSE);
  const int ring_t[5] = {255, 191, 127, 63, 0};
  Tmap expected;
  for (int y = 110; y <= 129; y++)
    for (int x = 110; x <= 129; x++) {
      const int k =
          std::min(std::min(x - 110, 129 - x), std::min(y - 110, 129 - y));
      expected[{x, y}] = k < 5 ? ring_t[k] : 0;
    }
  expectT(expected);
}

// Block peeling replayed by cell counts: a block with one empty cell keeps
// the cell opposite it, one with one or two set cells loses them. An oval
// has blocks of every kind.
TEST_F(RenderTest, CoarseAirbrushPeelsAnOvalLikeTheRule) {
  shape(110, 110, 150, 135);
  map()->ovalfill(110, 110, 150, 135, 255);
  brush()->trans = 30;
  brush()->edge = 2;
  const int x1 = 109, y1 = 109, x2 = 151, y2 = 136;
  std::vector<std::vector<int>> m(y2 + 1, std::vector<int>(x2 + 1, 0));
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++)
      m[y][x] = map()->row[y][x] & 1;
  Tmap expected;
  const int n = 3 << 2;
  const float step = (float)(255 - 30) / (float)(n / 2 + 1);
  float u = 255;
  for (int pass = 0; pass < n; pass++) {
    const int p = pass % 2;
    for (int y = y1 + p; y < y2; y += 2)
      for (int x = x1 + p; x < x2; x += 2) {
        int *c[4] = {&m[y][x], &m[y][x + 1], &m[y + 1][x], &m[y + 1][x + 1]};
        const int cx[4] = {x, x + 1, x, x + 1}, cy[4] = {y, y, y + 1, y + 1};
        int set = 0, empty = -1;
        for (int i = 0; i < 4; i++) {
          set += *c[i];
          if (!*c[i])
            empty = i;
        }
        if (set == 0 || set == 4)
          continue;
        for (int i = 0; i < 4; i++)
          if (*c[i] && !(set == 3 && i == 3 - empty)) {
            *c[i] = 0;
            expected[{cx[i], cy[i]}] = (int)u;
          }
      }
    u -= step;
    if (30 > u) {
      for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
          if (m[y][x])
            expected[{x, y}] = 30;
      break;
    }
  }
  render(Render::COARSE);
  for (auto it = expected.begin(); it != expected.end();)
    it = it->second == 255 ? expected.erase(it) : std::next(it);
  expectT(expected);
}

TEST_F(RenderTest, CoarseAirbrushAtFullTransparencyChangesNothing) {
  shape(110, 110, 160, 140);
  map()->ovalfill(110, 110, 160, 140, 255);
  brush()->trans = 255;
  brush()->edge = 4;
  render(Render::COARSE);
  expectT({});
  // The whole shape was peeled away.
  for (int y = 0; y < map()->h; y++)
    for (int x = 0; x < map()->w; x++)
      ASSERT_EQ(map()->row[y][x], 0) << x << "," << y;
}

// Chalk peels like Coarse Airbrush and draws one number per painted cell, in
// block order a, b, c, d.
TEST_F(RenderTest, ChalkAddsGrainFromTheSharedGenerator) {
  shape(110, 110, 113, 113);
  map()->rectfill(110, 110, 113, 113, 255);
  const int outer[12][2] = {{110, 110}, {111, 110}, {112, 110}, {113, 110},
                            {110, 111}, {110, 112}, {113, 111}, {113, 112},
                            {110, 113}, {111, 113}, {112, 113}, {113, 113}};
  const int inner[4][2] = {{111, 111}, {112, 111}, {111, 112}, {112, 112}};
  Rng r = syncRng();
  Tmap expected;
  for (auto &c : outer)
    expected[{c[0], c[1]}] = clamp255(255 + (r.next() & 63) - 32);
  for (auto &c : inner)
    expected[{c[0], c[1]}] = clamp255(127 + (r.next() & 63) - 32);
  render(Render::CHALK);
  expectT(expected);
  EXPECT_EQ(Math::rnd(), r.next());
}

TEST_F(RenderTest, ChalkFinalFillDrawsPerCell) {
  // Transparency 200 with n = 3: the step is 27.5, so after the first pass
  // U = 227.5 and after the second 200 - not below; after the third 172.5
  // is below 200 and the remaining cells are filled with grain.
  shape(110, 110, 117, 117);
  map()->rectfill(110, 110, 117, 117, 255);
  brush()->trans = 200;
  Rng r = syncRng();
  Tmap expected;
  // Rings by pass, each ring in block order.
  auto ring = [&](int k, int t) {
    const int lo = 110 + k, hi = 117 - k;
    const int off = (k & 1) ? 1 : 0;
    for (int by = 109 + off; by < 118; by += 2)
      for (int bx = 109 + off; bx < 118; bx += 2) {
        const int cells[4][2] = {
            {bx, by}, {bx + 1, by}, {bx, by + 1}, {bx + 1, by + 1}};
        for (auto &c : cells) {
          const int ck = std::min(std::min(c[0] - lo, hi - c[0]),
                                  std::min(c[1] - lo, hi - c[1]));
          if (ck == 0)
            expected[{c[0], c[1]}] = clamp255(t + (r.next() & 63) - 32);
        }
      }
  };
  ring(0, 255);
  ring(1, 227);
  ring(2, 200);
  for (int y = 113; y <= 114; y++)
    for (int x = 113; x <= 114; x++)
      expected[{x, y}] = clamp255(200 + (r.next() & 63) - 32);
  render(Render::CHALK);
  expectT(expected);
  EXPECT_EQ(Math::rnd(), r.next());
}

TEST_F(RenderTest, FineAirbrushOnAOnePixelDabPaintsNothing) {
  shape(200, 200, 200, 200);
  map()->row[200][200] = 255;
  render(Render::FINE);
  expectT({});
}

// The distance transform against the linear search over the edge list, on
// shapes that exercise it: a dab, a ring, a long stroke, shapes on the map's
// border and two separate blobs.
TEST_F(RenderTest, FineAirbrushMatchesTheLinearSearch) {
  struct Shape {
    const char *name;
    void (*draw)(Map *m);
  } shapes[] = {
      {"dab",
       [](Map *) {
         Project::brush->make(Brush::CIRCLE, 12);
         Project::stroke->begin(300, 200, 0, 0, 1);
         Project::stroke->end(300, 200);
       }},
      {"ring",
       [](Map *m) {
         m->ovalfill(250, 150, 330, 220, 255);
         m->ovalfill(270, 165, 310, 205, 0);
       }},
      {"long stroke",
       [](Map *) {
         Project::brush->make(Brush::CIRCLE, 8);
         Stroke *s = Project::stroke;
         s->begin(100, 100, 0, 0, 1);
         for (int i = 1; i <= 60; i++)
           s->draw(100 + i * 9, 100 + (i % 7) * 30, 0, 0, 1);
         s->end(640, 280);
       }},
      {"map border",
       [](Map *m) {
         m->rectfill(0, 40, 30, 90, 255);
         m->rectfill(m->w - 25, m->h - 40, m->w - 1, m->h - 1, 255);
         m->ovalfill(300, 0, 360, 20, 255);
       }},
      {"two blobs",
       [](Map *m) {
         m->ovalfill(100, 100, 160, 150, 255);
         m->ovalfill(400, 300, 470, 380, 255);
       }},
  };
  const int settings[3][2] = {{0, 0}, {60, 3}, {200, 7}};
  for (const Shape &sh : shapes) {
    for (auto &st : settings) {
      SCOPED_TRACE(testing::Message()
                   << sh.name << " trans " << st[0] << " edge " << st[1]);
      Project::init();
      bmp()->clear(black);
      bmp()->setClip(0, 0, bmp()->w - 1, bmp()->h - 1);
      map()->clear(0);
      sh.draw(map());
      // The stroke's own rectangle for strokes, the whole map otherwise.
      if (std::strcmp(sh.name, "dab") && std::strcmp(sh.name, "long stroke"))
        stroke()->size(0, 0, map()->w - 1, map()->h - 1);
      brush()->trans = st[0];
      brush()->edge = st[1];
      Gui::setPaintMode(Render::FINE);
      // The reference works on the rectangle that the render will use.
      Stroke *s = stroke();
      const int rx1 = std::max(s->x1 - 1, 0), ry1 = std::max(s->y1 - 1, 0);
      const int rx2 = std::min(s->x2 + 1, bmp()->w - 1);
      const int ry2 = std::min(s->y2 + 1, bmp()->h - 1);
      const std::vector<int> t =
          fineAirbrushReference(*map(), rx1, ry1, rx2, ry2, st[0], st[1]);
      Render::begin();
      ASSERT_EQ(s->x1, rx1);
      ASSERT_EQ(s->y2, ry2);
      Tmap expected;
      const int width = rx2 - rx1 + 1;
      for (int y = ry1; y <= ry2; y++)
        for (int x = rx1; x <= rx2; x++) {
          const int v = t[(size_t)(y - ry1) * width + x - rx1];
          if (v >= 0 && v != 255)
            expected[{x, y}] = v;
        }
      ASSERT_FALSE(expected.empty());
      expectT(expected);
    }
  }
}

// The edge lists wrap at 1,048,576 entries and only the entries below the
// wrapped count are searched. A checkerboard of isolated cells (each one an
// edge cell) ahead of a 20 x 20 block (76 edge cells) brings the count to
// exactly the capacity, or to 75 past it. A list filled exactly is whole
// (its count once wrapped to 0 and the stroke painted nothing): the block
// fades from its own ring, with f = 255 / 2, t = 255 - 127 d.
TEST_F(RenderTest, FineAirbrushHonoursTheEdgeListWrap) {
  const int capacity = 1048576;
  for (int checker : {capacity - 76, capacity - 1}) {
    SCOPED_TRACE(checker);
    Project::newImage(2100, 1100);
    map()->clear(0);
    int placed = 0;
    int y = 70;
    for (; placed < checker; y++)
      for (int x = 70; x < 70 + 2048 && placed < checker; x++)
        if (((x + y) & 1) == 0) {
          map()->row[y][x] = 255;
          placed++;
        }
    const int by = y + 2;
    map()->rectfill(100, by, 119, by + 19, 255);
    stroke()->size(70, 70, 70 + 2047, by + 19);
    brush()->trans = 0;
    const bool whole = checker == capacity - 76;
    // The reference searches the list for every cell: only the short list
    // left past the wrap keeps that quick.
    const std::vector<int> t =
        whole ? std::vector<int>()
              : fineAirbrushReference(*map(), 69, 69, 70 + 2048, by + 20, 0, 0);
    render(Render::FINE);
    const int width = 2048 + 2;
    int painted = 0;
    for (int yy = by; yy <= by + 19; yy++)
      for (int x = 100; x <= 119; x++) {
        const int d = std::min({x - 100, 119 - x, yy - by, by + 19 - yy});
        const int v = whole ? std::max(255 - 127 * d, 0)
                            : t[(size_t)(yy - 69) * width + x - 69];
        const int want = v < 0 ? 255 : v;
        ASSERT_EQ(tAt(x, yy), want) << x << "," << yy;
        painted += want != 255;
      }
    if (whole) {
      EXPECT_EQ(tAt(101, by + 1), 128);
      EXPECT_EQ(tAt(102, by + 2), 1);
      EXPECT_EQ(painted, 18 * 18);
    } else {
      // Only the block's edges after its first one are left in the list, so
      // its top-left corner is now one cell from the nearest edge: with
      // f = 255 / 2 it gets t = 255 - 127.
      EXPECT_EQ(tAt(100, by), 128);
      EXPECT_EQ(painted, 18 * 18 + 1);
    }
  }
}

TEST_F(RenderTest, GaussianBlurKernelAndMargin) {
  shape(200, 200, 200, 200);
  map()->row[200][200] = 255;
  render(Render::BLUR);
  EXPECT_EQ(stroke()->x1, 197);
  EXPECT_EQ(stroke()->y1, 197);
  EXPECT_EQ(stroke()->x2, 203);
  EXPECT_EQ(stroke()->y2, 203);
  const int k[5] = {34, 154, 255, 154, 34};
  int sum = 0;
  for (int v : k)
    sum += v;
  ASSERT_EQ(sum, 631);
  Tmap expected;
  for (int dy = 0; dy < 5; dy++)
    for (int dx = 0; dx < 5; dx++) {
      const int v = 255 * k[dx] / 631 * k[dy] / 631;
      if (v)
        expected[{198 + dx, 198 + dy}] = 255 - v;
    }
  EXPECT_EQ((expected[{200, 200}]), 255 - 41);
  expectT(expected);
}

TEST_F(RenderTest, GaussianBlurMarginGrowsWithTheSoftEdge) {
  shape(200, 200, 210, 200);
  map()->hline(200, 200, 210, 255);
  brush()->edge = 1;
  render(Render::BLUR);
  EXPECT_EQ(stroke()->x1, 194);
  EXPECT_EQ(stroke()->x2, 216);
  // n = 10 taps from offset -5 to 4: leftward the blur reaches 4 cells.
  EXPECT_LT(tAt(196, 200), 255);
  EXPECT_EQ(tAt(195, 200), 255);
}

namespace {
// The blur's kernel as described: n = (edge + 2)^2 + 1 taps around g = n / 2,
// weight trunc(exp(-(i - g)^2 / s) * 255) with s = g * g / 2 in integers.
std::vector<int> gaussKernel(int edge) {
  const int n = (edge + 2) * (edge + 2) + 1, g = n / 2;
  const double s = (g * g) / 2;
  std::vector<int> k(n);
  for (int i = 0; i < n; i++)
    k[i] = (int)(std::exp(-(double)((i - g) * (i - g)) / s) * 255);
  return k;
}
} // namespace

// A 6 x 4 block blurred at soft edges 0 to 3, against the two passes done
// by hand: across into a map the size of the widened rectangle (cells
// outside the map read 0), then down (rows outside the rectangle read 0),
// each divided by the kernel's sum; then painted as "Antialiased".
TEST_F(RenderTest, GaussianBlurOfABlockAtEverySoftEdge) {
  const std::vector<int> edge1 = {31,  67,  120, 182, 234,
                                  255, 234, 182, 120, 67};
  EXPECT_EQ(gaussKernel(0), (std::vector<int>{34, 154, 255, 154, 34}));
  EXPECT_EQ(gaussKernel(1), edge1);
  for (int edge = 0; edge <= 3; edge++) {
    SCOPED_TRACE(testing::Message() << "edge " << edge);
    Project::init();
    shape(200, 200, 205, 203);
    map()->rectfill(200, 200, 205, 203, 255);
    const std::vector<int> k = gaussKernel(edge);
    const int n = (int)k.size(), g = n / 2;
    int sum = 0;
    for (int v : k)
      sum += v;
    const int e = ((edge + 2) * (edge + 2) + 1) / 2 + 1;
    const int x1 = 200 - e, y1 = 200 - e, x2 = 205 + e, y2 = 203 + e;
    Tmap across, expected;
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) {
        int acc = 0;
        for (int i = 0; i < n; i++)
          acc += map()->getpixel(x - g + i, y) * k[i];
        across[{x, y}] = acc / sum;
      }
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) {
        int acc = 0;
        for (int i = 0; i < n; i++) {
          const int yy = y - g + i;
          acc += (yy < y1 || yy > y2 ? 0 : across[{x, yy}]) * k[i];
        }
        if (acc / sum)
          expected[{x, y}] = 255 - acc / sum;
      }
    brush()->edge = edge;
    render(Render::BLUR);
    EXPECT_EQ(stroke()->x1, x1);
    EXPECT_EQ(stroke()->y2, y2);
    expectT(expected);
  }
}

// At the storage's edge the widened rectangle is cut, so the blur cannot
// spread past it.
TEST_F(RenderTest, GaussianBlurStopsAtTheImageBorder) {
  bmp()->clear(black);
  bmp()->setClip(0, 0, bmp()->w - 1, bmp()->h - 1);
  shape(1, 300, 1, 300);
  map()->row[300][1] = 255;
  render(Render::BLUR);
  EXPECT_EQ(stroke()->x1, 0);
  const int k[5] = {34, 154, 255, 154, 34};
  Tmap expected;
  for (int dy = 0; dy < 5; dy++)
    for (int dx = 1; dx < 5; dx++) {
      const int v = 255 * k[dx] / 631 * k[dy] / 631;
      if (v)
        expected[{dx - 1, 298 + dy}] = 255 - v;
    }
  expectT(expected);
}

namespace {
// Watercolor replayed on a copy of the map: the shape at the brush
// transparency, then up to n passes of random block growth.
struct Watercolor {
  std::vector<unsigned char> cells;
  int w;
  Tmap t;
  int passes = 0;

  Watercolor(const Map &m, int x1, int y1, int x2, int y2, int trans, int edge,
             Rng &r, int max_passes)
      : cells(m.data, m.data + (size_t)m.w * m.h), w(m.w) {
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++)
        if (at(x, y))
          t[{x, y}] = trans;
    const int n = 3 << edge;
    const float step = (float)(255 - trans) / (float)(n / 2 + 1);
    float u = (float)trans;
    int q = 0;
    bool seen = false;
    for (int pass = 0; pass < n && pass < max_passes; pass++) {
      passes++;
      q++;
      const int paint = (int)u;
      for (int y = y1 + (q & 1); y < y2 - 1; y += 2)
        for (int x = x1 + (q & 1); x < x2 - 1; x += 2) {
          const int top = (r.next() & 3) == 0 ? y + 1 : y;
          unsigned char *c[4] = {&at(x, top), &at(x + 1, top), &at(x, top + 1),
                                 &at(x + 1, top + 1)};
          bool before[4], after[4];
          int set = 0;
          for (int i = 0; i < 4; i++) {
            *c[i] &= 1;
            before[i] = *c[i];
            set += before[i];
          }
          seen |= set > 0;
          for (int i = 0; i < 4; i++)
            after[i] = set == 0 || set == 4 ? before[i]
                       : set == 1           ? !before[3 - i]
                                            : true;
          if ((r.next() & 15) == 0 && after[0]) {
            for (bool &a : after)
              a = true;
            q--;
          }
          const int cx[4] = {x, x + 1, x, x + 1};
          const int cy[4] = {top, top, top + 1, top + 1};
          for (int i = 0; i < 4; i++) {
            *c[i] = after[i];
            if (after[i] && !before[i])
              t[{cx[i], cy[i]}] = paint;
          }
        }
      if (!seen)
        break;
      u += step;
      if (u > 255)
        break;
    }
  }
  unsigned char &at(int x, int y) { return cells[(size_t)y * w + x]; }
};
} // namespace

TEST_F(RenderTest, WatercolorGrowsFromTheSharedGenerator) {
  shape(200, 200, 212, 206);
  map()->rectfill(200, 200, 212, 206, 255);
  map()->rectfill(205, 202, 206, 203, 0);
  brush()->trans = 40;
  Rng r = syncRng();
  // The rectangle widened by 3 << 0.
  const Watercolor ref(*map(), 197, 197, 215, 209, 40, 0, r, 99);
  render(Render::WATERCOLOR);
  EXPECT_EQ(stroke()->x1, 197);
  EXPECT_EQ(stroke()->y2, 209);
  EXPECT_LE(ref.passes, 3);
  expectT(ref.t);
  // The hole inside the shape is painted by the growth.
  EXPECT_LT(tAt(205, 202), 255);
  EXPECT_EQ(Math::rnd(), r.next());
}

TEST_F(RenderTest, WatercolorStopsAtTheImageBorder) {
  bmp()->clear(black);
  bmp()->setClip(0, 0, bmp()->w - 1, bmp()->h - 1);
  shape(0, 300, 4, 310);
  map()->rectfill(0, 300, 4, 310, 255);
  brush()->edge = 1;
  Rng r = syncRng();
  const Watercolor ref(*map(), 0, 294, 10, 316, 0, 1, r, 99);
  render(Render::WATERCOLOR);
  EXPECT_EQ(stroke()->x1, 0);
  EXPECT_EQ(stroke()->x2, 10);
  expectT(ref.t);
  EXPECT_EQ(Math::rnd(), r.next());
}

// Esc is polled after every row: with the third poll reporting it, the rows
// after the third are untouched; one undo restores the image.
TEST_F(RenderTest, EscapeStopsAfterTheCurrentRowAndUndoRestores) {
  shape(100, 100, 300, 300);
  map()->ovalfill(100, 100, 300, 300, 255);
  escape_calls = 0;
  escape_after = 3;
  Gui::setEscapePoll(escapeAfterSomeCalls);
  render(Render::FINE);
  EXPECT_EQ(escape_calls, 3);
  // Rows 99 to 101 were processed; row 101 holds the first cells away from
  // the oval's edge.
  int changed_after = 0, changed_before = 0;
  for (int y = 99; y <= 301; y++)
    for (int x = 99; x <= 301; x++)
      if (bmp()->row[y][x] != black)
        (y <= 101 ? changed_before : changed_after)++;
  EXPECT_GT(changed_before, 0);
  EXPECT_EQ(changed_after, 0);
  Undo::pop();
  expectT({});
}

TEST_F(RenderTest, EscapeStopsWatercolorAfterThePass) {
  shape(200, 200, 212, 206);
  map()->rectfill(200, 200, 212, 206, 255);
  brush()->edge = 2;
  escape_calls = 0;
  escape_after = 1;
  Gui::setEscapePoll(escapeAfterSomeCalls);
  Rng r = syncRng();
  const Watercolor ref(*map(), 188, 188, 224, 218, 0, 2, r, 1);
  render(Render::WATERCOLOR);
  EXPECT_EQ(escape_calls, 1);
  expectT(ref.t);
  EXPECT_EQ(Math::rnd(), r.next());
}

// Clone painting inside the stroke's own rectangle copies the image as it
// was before the stroke, at the true offset, although the renderer widens
// the rectangle.
TEST_F(RenderTest, CloneStrokeCopiesPreStrokePixels) {
  Bitmap *b = bmp();
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++)
      b->row[y][x] = makeRgb(x & 255, y & 255, (x >> 8) * 16 + (y >> 8));
  Bitmap original(b->w, b->h);
  b->blit(&original, 0, 0, 0, 0, b->w, b->h);
  brush()->make(Brush::SQUARE, 12);
  Clone::active = true;
  Clone::x = 195;
  Clone::y = 203;
  Clone::moved = true;
  Stroke *s = stroke();
  s->begin(200, 200, 0, 0, 1);
  s->draw(260, 200, 0, 0, 1);
  s->end(260, 200);
  render(Render::SOLID);
  int painted = 0;
  for (int y = 180; y <= 220; y++)
    for (int x = 180; x <= 280; x++) {
      if (map()->row[y][x]) {
        ASSERT_EQ(b->row[y][x], original.row[y + 3][x - 5]) << x << "," << y;
        painted++;
      } else {
        ASSERT_EQ(b->row[y][x], original.row[y][x]) << x << "," << y;
      }
    }
  EXPECT_GT(painted, 700);
}
