#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "EngineFixture.h"

namespace {
typedef std::set<std::pair<int, int>> Points;

Points solid(const Brush &b) {
  Points p;
  for (int i = 0; i < b.solid_count; i++)
    p.insert({b.solidx[i], b.solidy[i]});
  return p;
}

Points hollow(const Brush &b) {
  Points p;
  for (int i = 0; i < b.hollow_count; i++)
    p.insert({b.hollowx[i], b.hollowy[i]});
  return p;
}

// Offsets are listed row by row from the top, left to right in a row.
bool rowMajor(const int *xs, const int *ys, int n) {
  for (int i = 1; i < n; i++)
    if (ys[i] < ys[i - 1] || (ys[i] == ys[i - 1] && xs[i] <= xs[i - 1]))
      return false;
  return true;
}
} // namespace

TEST(BrushTest, DefaultsAreAOnePixelOpaqueRedCircle) {
  Brush b;
  EXPECT_EQ(b.size, 1);
  EXPECT_EQ(b.color, (int)0xff0000ff);
  EXPECT_EQ(b.trans, 0);
  EXPECT_EQ(b.edge, 0);
  EXPECT_EQ(b.blend, 0);
  EXPECT_EQ(b.aa, 0);
  EXPECT_EQ(b.alpha_mask, 0);
  ASSERT_EQ(b.solid_count, 1);
  ASSERT_EQ(b.hollow_count, 1);
  EXPECT_EQ(b.solidx[0], 0);
  EXPECT_EQ(b.solidy[0], 0);
}

TEST(BrushTest, SizeTableOfTheStrip) {
  const int expected[16] = {1,  2,  3,  4,  8,  12, 16, 24,
                            32, 40, 48, 56, 64, 72, 80, 88};
  EXPECT_TRUE(std::equal(expected, expected + 16, brush_sizes));
}

// Every shape at the sizes where the rules change: the extent is exactly
// size cells, the lists are in scan order, the shape is symmetric about its
// centre (which lies between cells -1 and 0 for even sizes), and the hollow
// list is the solid list up to size 8 and a two-pixel ring above it.
TEST(BrushTest, ShapesAtEverySizeOfInterest) {
  Brush b;
  for (int shape = Brush::CIRCLE; shape <= Brush::VLINE; shape++) {
    for (int size : {1, 2, 3, 8, 12, 88}) {
      SCOPED_TRACE(testing::Message() << "shape " << shape << " size " << size);
      b.make(shape, size);
      EXPECT_EQ(b.size, size);
      EXPECT_TRUE(rowMajor(b.solidx, b.solidy, b.solid_count));
      EXPECT_TRUE(rowMajor(b.hollowx, b.hollowy, b.hollow_count));
      const Points s = solid(b), h = hollow(b);
      const int lo = -(size / 2), hi = lo + size - 1;
      int minx = 99, maxx = -99, miny = 99, maxy = -99;
      for (auto p : s) {
        minx = std::min(minx, p.first);
        maxx = std::max(maxx, p.first);
        miny = std::min(miny, p.second);
        maxy = std::max(maxy, p.second);
        // Mirror images about the centre are in the brush too.
        const int mx = shape == Brush::VLINE ? 0 : lo + hi - p.first;
        const int my = shape == Brush::HLINE ? 0 : lo + hi - p.second;
        EXPECT_TRUE(s.count({mx, p.second}) && s.count({p.first, my}));
        if (shape <= Brush::SQUARE) {
          EXPECT_TRUE(s.count({p.second, p.first}));
        }
      }
      EXPECT_EQ(minx, shape == Brush::VLINE ? 0 : lo);
      EXPECT_EQ(maxx, shape == Brush::VLINE ? 0 : hi);
      EXPECT_EQ(miny, shape == Brush::HLINE ? 0 : lo);
      EXPECT_EQ(maxy, shape == Brush::HLINE ? 0 : hi);
      if (shape == Brush::SQUARE) {
        EXPECT_EQ(b.solid_count, size * size);
      }
      if (shape >= Brush::HLINE) {
        EXPECT_EQ(b.solid_count, size);
      }
      EXPECT_TRUE(std::includes(s.begin(), s.end(), h.begin(), h.end()));
      if (size <= 8 || shape >= Brush::HLINE) {
        EXPECT_EQ(h, s);
      } else {
        // The middle row crosses the ring twice, two cells each time.
        std::vector<int> middle;
        for (auto p : h)
          if (p.second == 0)
            middle.push_back(p.first);
        EXPECT_EQ(middle, (std::vector<int>{lo, lo + 1, hi - 1, hi}));
        if (shape == Brush::SQUARE) {
          EXPECT_EQ(b.hollow_count, size * size - (size - 4) * (size - 4));
        }
      }
    }
  }
}

// Above size 8 the ring of a circle or square is the whole shape less its
// inside, drawn the same way from 50 - size / 2 to hi - 2 on a 96 x 96 map
// centred on cell 48, where hi = size / 2 + (size & 1) + 47.
TEST(BrushTest, RingIsTheShapeLessItsInside) {
  Brush b;
  for (int shape : {Brush::CIRCLE, Brush::SQUARE})
    for (int size = 9; size <= 88; size++) {
      SCOPED_TRACE(testing::Message() << "shape " << shape << " size " << size);
      const int lo = 48 - size / 2, hi = size / 2 + (size & 1) + 47;
      Map m(96, 96);
      m.clear(0);
      const auto draw = [&](int a, int z, int c) {
        if (shape == Brush::CIRCLE)
          m.ovalfill(a, a, z, z, c);
        else
          m.rectfill(a, a, z, z, c);
      };
      draw(lo, hi, 255);
      Points whole, ring;
      for (int y = 0; y < 96; y++)
        for (int x = 0; x < 96; x++)
          if (m.row[y][x])
            whole.insert({x - 48, y - 48});
      draw(50 - size / 2, hi - 2, 0);
      for (int y = 0; y < 96; y++)
        for (int x = 0; x < 96; x++)
          if (m.row[y][x])
            ring.insert({x - 48, y - 48});
      b.make(shape, size);
      EXPECT_EQ(solid(b), whole);
      EXPECT_EQ(hollow(b), ring);
    }
}

TEST(BrushTest, SmallCirclesAndSquares) {
  Brush b;
  b.make(Brush::CIRCLE, 2);
  EXPECT_EQ(solid(b), (Points{{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}));
  b.make(Brush::CIRCLE, 3);
  EXPECT_EQ(solid(b), (Points{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}));
  b.make(Brush::SQUARE, 2);
  EXPECT_EQ(solid(b), (Points{{-1, -1}, {0, -1}, {-1, 0}, {0, 0}}));
  b.make(Brush::SQUARE, 3);
  EXPECT_EQ(b.solid_count, 9);
  EXPECT_EQ(b.solidx[0], -1);
  EXPECT_EQ(b.solidy[0], -1);
  EXPECT_EQ(b.solidx[8], 1);
  EXPECT_EQ(b.solidy[8], 1);
}

class CloneTest : public EngineTest {};

// The offset is fixed by the first stroke after picking the source; later
// strokes keep it until a new source is picked.
TEST_F(CloneTest, OffsetFixedByTheFirstStrokeAfterPicking) {
  Clone::x = 100;
  Clone::y = 120;
  Clone::moved = true;
  stroke()->begin(150, 130, 0, 0, 1);
  stroke()->end(150, 130);
  EXPECT_FALSE(Clone::moved);
  EXPECT_EQ(Clone::dx, 50);
  EXPECT_EQ(Clone::dy, 10);
  stroke()->begin(300, 300, 0, 0, 1);
  stroke()->end(300, 300);
  EXPECT_EQ(Clone::dx, 50);
  EXPECT_EQ(Clone::dy, 10);
  Clone::x = 0;
  Clone::y = 0;
  Clone::moved = true;
  Clone::move(7, 9);
  EXPECT_EQ(Clone::dx, 7);
  EXPECT_EQ(Clone::dy, 9);
}

TEST_F(CloneTest, RefreshCopiesTheImageUnderTheRectangle) {
  bmp()->row[110][100] = 0x11223344;
  bmp()->row[114][107] = 0x55667788;
  Clone::refresh(100, 110, 108, 115);
  ASSERT_NE(Clone::bmp, nullptr);
  EXPECT_EQ(Clone::bmp->w, 8);
  EXPECT_EQ(Clone::bmp->h, 5);
  EXPECT_EQ(Clone::bmp->row[0][0], 0x11223344);
  EXPECT_EQ(Clone::bmp->row[4][7], 0x55667788);
}
