#include <set>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "TestUtil.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

namespace {
const int black = (int)0xff000000;
const int white = (int)0xffffffff;

// A 20 x 20 storage whose clip rectangle is 5..14 on both axes, filled with
// black, so that every write outside the clip rectangle shows.
struct Canvas {
  Bitmap bmp{20, 20};
  Canvas() {
    bmp.clear(black);
    bmp.setClip(5, 5, 14, 14);
  }
  std::set<std::pair<int, int>> changed() const {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < bmp.h; y++)
      for (int x = 0; x < bmp.w; x++)
        if (bmp.row[y][x] != black)
          s.insert({x, y});
    return s;
  }
};

typedef std::set<std::pair<int, int>> Cells;
} // namespace

class BitmapDrawTest : public EngineTest {};

TEST_F(BitmapDrawTest, HlineInEitherOrderIsClipped) {
  Canvas c;
  c.bmp.hline(10, 7, 2, white, 0);
  EXPECT_EQ(c.changed(),
            (Cells{{5, 7}, {6, 7}, {7, 7}, {8, 7}, {9, 7}, {10, 7}}));
  Canvas d;
  d.bmp.hline(3, 2, 12, white, 0);
  EXPECT_TRUE(d.changed().empty());

  Bitmap b(20, 20);
  b.clear(black);
  b.hline(10, 5, 2, white, 0);
  Cells expected;
  for (int x = 2; x <= 10; x++)
    expected.insert({x, 5});
  Cells got;
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 20; x++)
      if (b.row[y][x] != black)
        got.insert({x, y});
  EXPECT_EQ(got, expected);
}

TEST_F(BitmapDrawTest, VlineIgnoresTheClipButNotTheStorage) {
  Canvas c;
  c.bmp.vline(-4, 2, 30, white, 0);
  Cells expected;
  for (int y = 0; y < 20; y++)
    expected.insert({2, y});
  EXPECT_EQ(c.changed(), expected);
  Canvas d;
  d.bmp.vline(0, 20, 19, white, 0);
  d.bmp.vline(0, -1, 19, white, 0);
  EXPECT_TRUE(d.changed().empty());
}

TEST_F(BitmapDrawTest, LineIsBresenhamWithBothEnds) {
  struct Case {
    int x1, y1, x2, y2;
    Cells cells;
  } cases[] = {
      {5, 5, 8, 6, {{5, 5}, {6, 5}, {7, 6}, {8, 6}}},
      {8, 6, 5, 5, {{8, 6}, {7, 6}, {6, 5}, {5, 5}}},
      {6, 6, 6, 6, {{6, 6}}},
      {6, 5, 7, 8, {{6, 5}, {6, 6}, {7, 7}, {7, 8}}},
      // Only the part inside the clip rectangle is drawn.
      {3, 7, 7, 7, {{5, 7}, {6, 7}, {7, 7}}},
  };
  for (const Case &k : cases) {
    Canvas c;
    c.bmp.line(k.x1, k.y1, k.x2, k.y2, white, 0);
    EXPECT_EQ(c.changed(), k.cells) << k.x1 << "," << k.y1;
  }
  // The example from (0, 0) to (3, 1) on an unclipped bitmap.
  Bitmap b(4, 2);
  b.clear(black);
  b.line(0, 0, 3, 1, white, 0);
  EXPECT_EQ(b.row[0][0], white);
  EXPECT_EQ(b.row[0][1], white);
  EXPECT_EQ(b.row[1][2], white);
  EXPECT_EQ(b.row[1][3], white);
  EXPECT_EQ(b.row[1][0], black);
  EXPECT_EQ(b.row[1][1], black);
  EXPECT_EQ(b.row[0][2], black);
  EXPECT_EQ(b.row[0][3], black);
}

TEST_F(BitmapDrawTest, RectPastTheLeftClipEdgeDrawsAlongIt) {
  Canvas c;
  c.bmp.rect(9, 12, 1, 8, white, 0);
  Cells expected;
  for (int x = 5; x <= 9; x++) {
    expected.insert({x, 8});
    expected.insert({x, 12});
  }
  for (int y = 9; y <= 11; y++) {
    expected.insert({5, y});
    expected.insert({9, y});
  }
  EXPECT_EQ(c.changed(), expected);
  Canvas d;
  d.bmp.rect(0, 0, 4, 19, white, 0);
  EXPECT_TRUE(d.changed().empty());
}

// A one-row rectangle blends its row twice; at half transparency that shows.
TEST_F(BitmapDrawTest, OneRowRectBlendsTwice) {
  Canvas c;
  c.bmp.rect(6, 7, 8, 7, white, 128);
  const int once = 255 + (0 - 255) * 128 / 255;
  const int twice = 255 + (once - 255) * 128 / 255;
  EXPECT_EQ(getr(c.bmp.row[7][7]), twice);
  Canvas d;
  d.bmp.rectfill(6, 7, 8, 7, white, 128);
  EXPECT_EQ(getr(d.bmp.row[7][7]), once);
}

TEST_F(BitmapDrawTest, RectfillIsClippedInEitherOrder) {
  Canvas c;
  c.bmp.rectfill(16, 3, 12, 6, white, 0);
  EXPECT_EQ(c.changed(),
            (Cells{{12, 5}, {13, 5}, {14, 5}, {12, 6}, {13, 6}, {14, 6}}));
  Canvas d;
  d.bmp.rectfill(15, 15, 19, 19, white, 0);
  EXPECT_TRUE(d.changed().empty());
}

// Normal mixes eight pixels at a time: every width, offset and
// transparency gives what mixing each pixel on its own does.
TEST_F(BitmapDrawTest, NormalRectfillMatchesThePixelByPixelMix) {
  TestRandom r(11);
  Bitmap b(48, 3);
  for (int t : {0, 1, 77, 128, 254, 255})
    for (int x1 : {0, 3})
      for (int w = 1; w <= 19; w++) {
        for (int y = 0; y < b.h; y++)
          for (int x = 0; x < b.w; x++)
            b.row[y][x] = r.pixel();
        const std::vector<int> before(b.data, b.data + b.w * b.h);
        const int c = r.pixel();
        b.rectfill(x1, 1, x1 + w - 1, 1, c, t);
        for (int y = 0; y < b.h; y++)
          for (int x = 0; x < b.w; x++) {
            const int old = before[y * b.w + x];
            const bool inside = y == 1 && x >= x1 && x < x1 + w;
            ASSERT_EQ(b.row[y][x], inside ? Blend::trans(old, c, t) : old)
                << "t " << t << ", columns " << x1 << " to " << x1 + w - 1
                << ", at " << x << "," << y;
          }
      }
}

TEST_F(BitmapDrawTest, RawSetpixelIgnoresClipAndBlend) {
  Canvas c;
  c.bmp.setpixel(0, 0, 0x12345678);
  EXPECT_EQ(c.bmp.row[0][0], 0x12345678);
  c.bmp.setpixelSolid(4, 5, white, 0);
  c.bmp.setpixelSolid(5, 5, white, 0);
  EXPECT_EQ(c.changed(), (Cells{{0, 0}, {5, 5}}));
}

TEST_F(BitmapDrawTest, WrapContinuesAtTheOppositeEdge) {
  struct Case {
    int x, y, wx, wy;
  } cases[] = {{15, 7, 5, 7},  {4, 7, 14, 7},   {7, 15, 7, 5},
               {7, 4, 7, 14},  {25, 25, 5, 5},  {-6, -16, 14, 14},
               {105, 7, 5, 7}, {10, 10, 10, 10}};
  for (const Case &k : cases) {
    Canvas c;
    c.bmp.setpixelWrap(k.x, k.y, white, 0);
    EXPECT_EQ(c.changed(), (Cells{{k.wx, k.wy}})) << k.x << "," << k.y;
  }
  // An empty clip rectangle has nowhere to wrap to.
  Canvas d;
  d.bmp.setClip(5, 5, 4, 14);
  d.bmp.setpixelWrap(3, 7, white, 0);
  EXPECT_TRUE(d.changed().empty());
}

TEST_F(BitmapDrawTest, CloneCopiesFromTheOffsetSourceWithMirror) {
  Bitmap *b = bmp();
  stroke()->size(0, 0, 1, 1);
  b->row[100][80] = 0xff112233;
  b->row[100][120] = 0xff445566;
  b->row[130][100] = 0xff778899;
  Clone::active = true;
  Clone::x = 100;
  Clone::y = 100;
  Clone::dx = 20;
  Clone::dy = 0;
  b->setpixel(100, 100, white, 0);
  EXPECT_EQ(b->row[100][100], (int)0xff112233);
  // Mirrored about Clone::x: source column 2 * 100 - 80.
  Clone::mirror = 1;
  b->setpixel(100, 101, white, 0);
  EXPECT_EQ(b->row[101][100], black);
  b->setpixel(100, 100, white, 0);
  EXPECT_EQ(b->row[100][100], (int)0xff445566);
  // Mirrored vertically about Clone::y: painting at (120, 70) reads
  // (100, 2 * 100 - 70).
  Clone::mirror = 2;
  b->setpixel(120, 70, white, 0);
  EXPECT_EQ(b->row[70][120], (int)0xff778899);
  // Both: (120, 70) -> (100, 70) -> (100, 130).
  Clone::mirror = 3;
  b->row[70][120] = black;
  b->setpixel(120, 70, white, 0);
  EXPECT_EQ(b->row[70][120], (int)0xff778899);
  // Outside the clip rectangle nothing is written.
  Clone::mirror = 0;
  b->setpixel(10, 10, white, 0);
  EXPECT_NE(b->row[10][10], (int)0xff778899);
  // A source outside the picture reads the nearest edge pixel.
  b->row[100][b->clip_left] = 0xff0000ff;
  Clone::dx = 1000;
  b->setpixel(200, 100, white, 0);
  EXPECT_EQ(b->row[100][200], (int)0xff0000ff);
}

TEST_F(BitmapDrawTest, CloneInsideTheStrokeReadsTheSnapshot) {
  Bitmap *b = bmp();
  b->row[105][105] = 0xff0000ff;
  stroke()->size(100, 100, 120, 120);
  Clone::refresh(100, 100, 120, 120);
  b->row[105][105] = 0xff00ff00;
  Clone::active = true;
  Clone::dx = 10;
  Clone::dy = 0;
  b->setpixel(115, 105, white, 0);
  EXPECT_EQ(b->row[105][115], (int)0xff0000ff);
  // On the rectangle's edge the live image is read.
  b->row[100][105] = 0xff00ff00;
  b->setpixel(115, 100, white, 0);
  EXPECT_EQ(b->row[100][115], (int)0xff00ff00);
}

// A stroke that runs off the picture puts sources beside the picture inside
// its rectangle: they read the nearest edge pixel as it was before the
// stroke, as sources beyond the rectangle do, never the border around the
// picture.
TEST_F(BitmapDrawTest, CloneSourceOffThePictureInsideTheStroke) {
  Bitmap *b = bmp();
  const int l = b->clip_left, t = b->clip_top;
  b->row[t + 20][l] = 0xff0000ff;
  b->row[t][l + 30] = 0xff00ff00;
  stroke()->size(l - 40, t - 40, l + 60, t + 60);
  Clone::refresh(l - 40, t - 40, l + 60, t + 60);
  b->row[t + 20][l] = black;
  b->row[t][l + 30] = black;
  Clone::active = true;
  struct Case {
    int dx, dy, x, y, expected;
  } cases[] = {{30, 0, l + 10, t + 20, (int)0xff0000ff},
               {0, 25, l + 30, t + 5, (int)0xff00ff00}};
  for (const Case &k : cases) {
    Clone::dx = k.dx;
    Clone::dy = k.dy;
    b->setpixel(k.x, k.y, white, 0);
    EXPECT_EQ(b->row[k.y][k.x], k.expected) << k.dx << "," << k.dy;
  }
}

TEST_F(BitmapDrawTest, WrapCloneWrapsBothEnds) {
  Bitmap *b = bmp();
  stroke()->size(0, 0, 1, 1);
  const int l = b->clip_left, r = b->clip_right, t = b->clip_top;
  b->row[t + 10][r] = 0xff445566;
  Clone::active = true;
  Clone::wrap = 1;
  Clone::dx = 1;
  Clone::dy = 0;
  // Painting one past the right edge lands at the left edge; its source
  // (one left of the left edge) wraps to the right edge.
  b->setpixel(r + 1, t + 10, white, 0);
  EXPECT_EQ(b->row[t + 10][l], (int)0xff445566);
}

TEST_F(BitmapDrawTest, MaskingModes) {
  Bitmap *b = bmp();
  const int y = 100;
  struct Case {
    int mask, alpha, expected_red;
  } cases[] = {
      // "None" paints fully either way.
      {0, 255, 255},
      {0, 0, 255},
      // "Alpha" paints only where the image is transparent.
      {1, 255, 0},
      {1, 0, 255},
      {1, 128, 255 - (128 + (255 - 128) * 0 / 255)},
      // "Reverse Alpha" only where it is opaque.
      {2, 255, 255},
      {2, 0, 0},
      {2, 64, 255 - (191 + 64 * 0 / 255)},
  };
  int x = 100;
  for (const Case &k : cases) {
    brush()->alpha_mask = k.mask;
    b->row[y][x] = makeRgba(0, 0, 0, k.alpha);
    b->setpixel(x, y, white, 0);
    EXPECT_EQ(getr(b->row[y][x]), k.expected_red)
        << "mask " << k.mask << " alpha " << k.alpha;
    x++;
  }
  // The masked transparency combines with the painting transparency.
  brush()->alpha_mask = 1;
  b->row[y][x] = makeRgba(0, 0, 0, 100);
  b->setpixel(x, y, white, 50);
  const int t = 100 + (255 - 100) * 50 / 255;
  EXPECT_EQ(getr(b->row[y][x]), 255 + (0 - 255) * t / 255);
}

// Painting past an edge with wrap on acts on the pixel it lands on: the
// masking mode reads that pixel's alpha, and a mode that reads neighbours
// reads them around it, not around the nearest edge pixel of the unwrapped
// position.
TEST_F(BitmapDrawTest, WrappedPaintingMasksAndBlendsAtTheWrappedPixel) {
  struct Case {
    const char *name;
    int mask, blend;
  } cases[] = {{"Alpha masking", 1, Blend::NORMAL},
               {"Smooth", 0, Blend::SMOOTH}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    Bitmap *b = bmp();
    b->clear(black);
    const int y = 100, l = b->clip_left, r = b->clip_right;
    // A transparent white column along the right edge; the left edge is
    // opaque black.
    for (int j = y - 1; j <= y + 1; j++)
      for (int i = r - 1; i <= r; i++)
        b->row[j][i] = 0x00ffffff;
    brush()->alpha_mask = k.mask;
    Blend::set(k.blend);
    Clone::wrap = 1;
    b->setpixel(r + 1, y, white, 0);
    EXPECT_EQ(b->row[y][l], black);
    Blend::set(Blend::NORMAL);
  }
}
