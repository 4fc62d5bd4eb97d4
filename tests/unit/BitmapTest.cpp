#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestUtil.h"
#include "raster/Bitmap.h"
#include "raster/Gamma.h"
#include "raster/Map.h"
#include "raster/Parallel.h"

namespace {
const int border_grey = (int)0xff404040;
const int frame_grey = (int)0xff505050;
const int black = (int)0xff000000;

Bitmap *randomBitmap(int w, int h, unsigned seed) {
  Bitmap *b = new Bitmap(w, h);
  TestRandom rnd(seed);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      b->row[y][x] = rnd.pixel();
  return b;
}

// The checkerboard composite and stretch exactly as described, one pixel at
// a time, kept as the reference for the optimised stretcher.
int referenceChecker(int c, int x, int y, bool bgr) {
  const int g = (((x >> 4) ^ (y >> 4)) & 1) ? 0xa0 : 0x60;
  const long long k = 255 - ((c >> 24) & 0xff);
  const long long rb = ((long long)((g | g << 16) - (c & 0xff00ff)) * k) >> 8;
  const long long gg = ((long long)((g << 8) - (c & 0xff00)) * k) >> 8;
  int out =
      (int)((rb + c) & 0xff00ff) | (int)((gg + c) & 0xff00) | (int)0xff000000;
  if (bgr)
    out = (out & (int)0xff00ff00) | ((out & 0xff) << 16) | ((out >> 16) & 0xff);
  return out;
}

// Every one of the dw by dh output pixels shows the source pixel at
// floor(x * sw / dw), floor(y * sh / dh), so that the whole source rectangle
// is drawn whatever the zoom.
void referenceStretch(Bitmap *src, Bitmap *dest, int sx, int sy, int sw, int sh,
                      int dw, int dh, bool bgr) {
  for (int y = 0; y < dh; y++)
    for (int x = 0; x < dw; x++)
      dest->row[y][x] =
          referenceChecker(src->row[sy + (int)((long long)y * sh / dh)]
                                   [sx + (int)((long long)x * sw / dw)],
                           x, y, bgr);
}
} // namespace

// Entries of both linear-light tables, truncated, and the sums of all of
// them, worked out apart from the program.
TEST(Gamma, TablesHoldTheTruncatedPowers) {
  static const Gamma g;
  const int fix[][2] = {{0, 0},       {1, 0},       {2, 1},
                        {10, 52},     {50, 1818},   {128, 14386},
                        {200, 38401}, {254, 64970}, {255, 65535}};
  for (const auto &e : fix)
    EXPECT_EQ(g.table_fix[e[0]], e[1]) << "table_fix[" << e[0] << "]";
  const int unfix[][2] = {{0, 0},       {1, 1},       {3, 2},
                          {10, 4},      {100, 13},    {1000, 38},
                          {32768, 186}, {65534, 254}, {65535, 255}};
  for (const auto &e : unfix)
    EXPECT_EQ(g.table_unfix[e[0]], e[1]) << "table_unfix[" << e[0] << "]";
  long long fix_sum = 0, unfix_sum = 0;
  for (int v : g.table_fix)
    fix_sum += v;
  for (int v : g.table_unfix)
    unfix_sum += v;
  EXPECT_EQ(fix_sum, 5254997);
  EXPECT_EQ(unfix_sum, 11456429);
}

TEST(Bitmap, SizesAreClampedToOne) {
  Bitmap b(0, -5);
  EXPECT_EQ(b.w, 1);
  EXPECT_EQ(b.h, 1);
  EXPECT_EQ(b.clip_w, 1);
  EXPECT_EQ(b.clip_h, 1);
  Map m(0, 0);
  EXPECT_EQ(m.w, 1);
  EXPECT_EQ(m.h, 1);
}

TEST(Bitmap, BorderConstructorDrawsPictureFrameAndBorder) {
  useDarkTheme();
  Bitmap b(640, 480, 64);
  ASSERT_EQ(b.w, 768);
  ASSERT_EQ(b.h, 608);
  EXPECT_EQ(b.overscroll, 64);
  EXPECT_EQ(b.clip_left, 64);
  EXPECT_EQ(b.clip_right, 703);
  EXPECT_EQ(b.clip_top, 64);
  EXPECT_EQ(b.clip_bottom, 543);
  EXPECT_EQ(b.clip_w, 640);
  EXPECT_EQ(b.clip_h, 480);
  for (int y = 0; y < b.h; y++)
    for (int x = 0; x < b.w; x++) {
      const bool inside = x >= 64 && x <= 703 && y >= 64 && y <= 543;
      const bool ring = x >= 60 && x <= 707 && y >= 60 && y <= 547 && !inside;
      const int expected = inside ? black : ring ? frame_grey : border_grey;
      ASSERT_EQ(b.row[y][x], expected) << x << "," << y;
    }
}

TEST(Bitmap, NarrowBorderCutsTheFrameToTheStorage) {
  useDarkTheme();
  Bitmap b(3, 2, 2);
  ASSERT_EQ(b.w, 7);
  ASSERT_EQ(b.h, 6);
  for (int y = 0; y < b.h; y++)
    for (int x = 0; x < b.w; x++) {
      const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 3;
      ASSERT_EQ(b.row[y][x], inside ? black : frame_grey) << x << "," << y;
    }
}

TEST(Bitmap, GetpixelClampsToTheClipRectangle) {
  Bitmap *b = randomBitmap(10, 8, 1);
  b->setClip(2, 3, 6, 5);
  EXPECT_EQ(b->getpixel(-100, -100), b->row[3][2]);
  EXPECT_EQ(b->getpixel(100, 4), b->row[4][6]);
  EXPECT_EQ(b->getpixel(4, 100), b->row[5][4]);
  EXPECT_EQ(b->getpixel(4, 4), b->row[4][4]);
  delete b;
}

TEST(Bitmap, BlitClipsSourceAndDestination) {
  Bitmap *src = randomBitmap(8, 8, 2);
  Bitmap dest(10, 10);
  dest.clear(0);
  // A negative source origin copies only what exists, shifted.
  src->blit(&dest, -2, -3, 1, 1, 5, 5);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++) {
      const bool copied = x >= 3 && x <= 5 && y >= 4 && y <= 5;
      ASSERT_EQ(dest.row[y][x], copied ? src->row[y - 4][x - 3] : 0)
          << x << "," << y;
    }
  // Destination clip: only the part inside it is written.
  dest.clear(0);
  dest.setClip(2, 2, 4, 4);
  src->blit(&dest, 0, 0, 0, 0, 8, 8);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 10; x++) {
      const bool copied = x >= 2 && x <= 4 && y >= 2 && y <= 4;
      ASSERT_EQ(dest.row[y][x], copied ? src->row[y][x] : 0);
    }
  // A destination point right of the clip rectangle copies nothing.
  dest.clear(0);
  src->blit(&dest, 0, 0, 5, 2, 3, 3);
  for (int i = 0; i < 100; i++)
    ASSERT_EQ(dest.data[i], 0);
  delete src;
}

// A copy within one bitmap whose rectangles overlap gives the rectangle as
// it was before the copy, in every direction.
TEST(Bitmap, BlitWithinOneBitmapCopiesWhatWasThere) {
  const int shifts[][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {2, 3}, {-3, -2}};
  for (const auto &shift : shifts) {
    const int dx = shift[0], dy = shift[1];
    SCOPED_TRACE(testing::Message() << "shift " << dx << "," << dy);
    Bitmap *b = randomBitmap(10, 10, 7);
    const std::vector<int> before(b->data, b->data + 100);
    b->blit(b, 3, 3, 3 + dx, 3 + dy, 4, 4);
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 10; x++) {
        const bool copied =
            x >= 3 + dx && x < 7 + dx && y >= 3 + dy && y < 7 + dy;
        ASSERT_EQ(b->row[y][x],
                  copied ? before[(y - dy) * 10 + x - dx] : before[y * 10 + x])
            << x << "," << y;
      }
    delete b;
  }
}

TEST(Bitmap, MirrorFlipAndInvertKeepTheBorder) {
  useDarkTheme();
  Bitmap b(5, 3, 4);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 5; x++)
      b.row[4 + y][4 + x] = (int)0xff000000 | (y * 16 + x);
  Bitmap original(b.w, b.h);
  b.blit(&original, 0, 0, 0, 0, b.w, b.h);

  b.mirror();
  for (int y = 0; y < b.h; y++)
    for (int x = 0; x < b.w; x++) {
      const bool inside = x >= 4 && x < 9 && y >= 4 && y < 7;
      ASSERT_EQ(b.row[y][x],
                inside ? original.row[y][12 - x] : original.row[y][x]);
    }
  b.mirror();
  b.flip();
  for (int y = 0; y < b.h; y++)
    for (int x = 0; x < b.w; x++) {
      const bool inside = x >= 4 && x < 9 && y >= 4 && y < 7;
      ASSERT_EQ(b.row[y][x],
                inside ? original.row[10 - y][x] : original.row[y][x]);
    }
  b.flip();
  b.invert();
  EXPECT_EQ(b.row[0][0], (int)0xffafafaf); // the frame is inverted too
  EXPECT_EQ(b.row[5][6], (int)(0xffffffff ^ (16 + 2)) | (int)0xff000000);
  b.invert();
  for (int i = 0; i < b.w * b.h; i++)
    ASSERT_EQ(b.data[i], original.data[i]);
}

// Scaling is bilinear in linear light; the source's last storage row and
// column stop the walk, so the destination's last rows and columns keep
// their old values.
TEST(Bitmap, ScaleBlendsInLinearLightAndStopsAtTheLastRow) {
  Bitmap src(4, 4);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++)
      src.row[y][x] = x < 2 ? (int)0xff000000 : (int)0x80ffffff;
  Bitmap dest(8, 8);
  dest.clear(0x12345678);
  src.scale(&dest);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++)
      if (y >= 6 || x >= 6) {
        ASSERT_EQ(dest.row[y][x], 0x12345678) << x << "," << y;
      }
  // Column 3 samples halfway between source columns 1 (black) and 2 (white).
  const int half =
      (int)(std::pow((double)((long double)32767 / 65535), 1 / 2.2) * 255);
  const int a = (int)(255 * 0.5f + 128 * 0.5f);
  EXPECT_EQ(dest.row[0][3], half | half << 8 | half << 16 | a << 24);
  EXPECT_EQ(dest.row[2][0], (int)0xff000000);
  EXPECT_EQ(dest.row[2][5], (int)0x80ffffff);
}

TEST(Bitmap, StretchShowsAlphaOverTheCheckerboard) {
  Bitmap src(40, 40);
  // Transparent grey 128, as the Clear to Transparent command leaves it.
  src.clear(0x00808080);
  src.row[0][0] = (int)0xff0000ff;
  src.row[0][1] = 0x7f0000ff;
  Bitmap dest(80, 80);
  dest.clear(0);
  src.pointStretch(&dest, 0, 0, 40, 40, 0, 0, 80, 80, 0, 0, false);
  // Zoom 2: source (0, 0) covers output 0..1. Alpha 0 shows the squares'
  // grey: 96 exactly; over 160 the weight of 255 (not 256) leaves red at
  // 159, while blue picks up a carry from the packed green bits.
  EXPECT_EQ(dest.row[0][0], (int)0xff0000ff);
  EXPECT_EQ(dest.row[1][1], (int)0xff0000ff);
  EXPECT_EQ(dest.row[2][4], (int)0xff606060);
  EXPECT_EQ(dest.row[0][16], (int)0xffa0a09f);
  EXPECT_EQ(dest.row[16][16], (int)0xff606060);
  EXPECT_EQ(dest.row[17][3], (int)0xffa0a09f);
  // Half-transparent red over dark grey: red (96 - 255) * 128 >> 8 + 255,
  // green and blue 96 * 128 >> 8.
  EXPECT_EQ(dest.row[0][2], (int)0xff3030af);
  src.pointStretch(&dest, 0, 0, 40, 40, 0, 0, 80, 80, 0, 0, true);
  EXPECT_EQ(dest.row[0][0], (int)0xffff0000);
}

// The stretcher skips compositing opaque pixels and copies repeated rows;
// both must give exactly the pixels of the plain per-pixel composite.
TEST(Bitmap, StretchMatchesThePlainCompositeAtEveryZoom) {
  Bitmap *src = randomBitmap(97, 61, 3);
  for (int i = 0; i < 97 * 61; i += 3)
    src->data[i] |= (int)0xff000000;
  // The zooms that are not powers of two are those at which the stretch
  // once drew too few columns and rows (fit mode's zooms among them).
  for (const float zoom : {0.0629f, 0.125f, 0.25f, 0.3f, 0.5f, 0.7f, 1.0f, 1.3f,
                           1.5f, 2.0f, 2.4f, 3.0f, 4.0f, 16.0f, 64.0f}) {
    for (const bool bgr : {false, true}) {
      const int sw = 37, sh = 29;
      const int dw = (int)(zoom * sw), dh = (int)(zoom * sh);
      if (dw < 1 || dh < 1)
        continue;
      Bitmap fast(dw + 4, dh + 4), slow(dw + 4, dh + 4);
      fast.clear(7);
      slow.clear(7);
      src->pointStretch(&fast, 5, 3, sw, sh, 0, 0, dw, dh, 0, 0, bgr);
      referenceStretch(src, &slow, 5, 3, sw, sh, dw, dh, bgr);
      for (int i = 0; i < fast.w * fast.h; i++)
        ASSERT_EQ(fast.data[i], slow.data[i]) << "zoom " << zoom << " at " << i;
    }
  }
  delete src;
}

// Regression: below 1:1 the overhang shrink under-clips; the stretcher must
// still never write past its destination.
TEST(Bitmap, StretchNeverWritesOutsideTheDestination) {
  Bitmap src(400, 300);
  src.clear((int)0xff00ff00);
  Bitmap dest(100, 60);
  dest.clear(0);
  dest.setClip(0, 0, 49, 29);
  src.pointStretch(&dest, 0, 0, 400, 300, 0, 0, 160, 120, 0, 0, false);
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 100; x++)
      if (x > 49 || y > 29) {
        ASSERT_EQ(dest.row[y][x], 0) << x << "," << y;
      }
}

// At zooms of 2 and more the canvas passes how far the scaled rectangle
// overhangs the view: that part is left undrawn.
TEST(Bitmap, StretchLeavesTheOverhangUndrawn) {
  Bitmap src(40, 30);
  src.clear((int)0xff00ff00);
  Bitmap dest(200, 200);
  dest.clear(0);
  src.pointStretch(&dest, 0, 0, 40, 30, 0, 0, 120, 90, 17, 9, false);
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 200; x++)
      ASSERT_EQ(dest.row[y][x], x < 103 && y < 81 ? (int)0xff00ff00 : 0)
          << x << "," << y;
}

TEST(Bitmap, FastStretchMapsBothEndsInclusively) {
  Bitmap src(3, 2);
  for (int i = 0; i < 6; i++)
    src.data[i] = (int)0xff000000 | i;
  Bitmap dest(6, 4);
  dest.clear(0);
  src.fastStretch(&dest, 0, 0, 3, 2, 0, 0, 6, 4, false);
  EXPECT_EQ(dest.row[0][0], (int)0xff000000);
  EXPECT_EQ(dest.row[0][5], (int)0xff000002);
  EXPECT_EQ(dest.row[3][0], (int)0xff000003);
  EXPECT_EQ(dest.row[3][5], (int)0xff000005);
  for (int i = 0; i < 24; i++)
    ASSERT_NE(dest.data[i], 0);
}

// A destination one column wide or one row high (the pan overview of a very
// tall or very wide picture) once never finished: the walk toward the next
// source column or row subtracted nothing. Its one column or row is the
// first of a wider stretch of the same source.
TEST(Bitmap, FastStretchOntoOneColumnOrRow) {
  Bitmap *src = randomBitmap(7, 9, 5);
  for (int i = 0; i < 7 * 9; i++)
    src->data[i] |= (int)0xff000000;
  const struct {
    int ws, hs, wd, hd;
  } cases[] = {{7, 9, 1, 1}, {1, 1, 1, 1},  {7, 9, 1, 5},
               {7, 9, 4, 1}, {1, 9, 1, 12}, {7, 1, 12, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.ws << " x " << c.hs << " onto " << c.wd << " x " << c.hd);
    Bitmap one(16, 16), wider(16, 16);
    one.clear(0);
    wider.clear(0);
    src->fastStretch(&one, 0, 0, c.ws, c.hs, 0, 0, c.wd, c.hd, false);
    src->fastStretch(&wider, 0, 0, c.ws, c.hs, 0, 0, c.wd + (c.wd == 1),
                     c.hd + (c.hd == 1), false);
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++)
        ASSERT_EQ(one.row[y][x], x < c.wd && y < c.hd ? wider.row[y][x] : 0)
            << x << "," << y;
    EXPECT_EQ(one.row[0][0], src->row[0][0]);
  }
  delete src;
}

// The pan overview's checkerboard: columns counted from the destination's
// left edge, rows by their own number, so a destination starting at (7, 10)
// changes square at columns 23 and 39 and at rows 16, 32 and 48. Alpha 0
// shows the squares' grey weighted by 255 / 256.
TEST(Bitmap, FastStretchShowsTransparencyOverTheCheckerboard) {
  Bitmap src(10, 20);
  src.clear(0);
  Bitmap dest(60, 60);
  dest.clear(7);
  src.fastStretch(&dest, 0, 0, 10, 20, 7, 10, 40, 45, false);
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 60; x++) {
      int want = 7;
      if (x >= 7 && x < 47 && y >= 10 && y < 55)
        want =
            (((x - 7) >> 4) ^ (y >> 4)) & 1 ? (int)0xff9f9f9f : (int)0xff5f5f5f;
      ASSERT_EQ(dest.row[y][x], want) << x << "," << y;
    }
}

TEST(Bitmap, XorOutlinesRestoreWhenDrawnTwice) {
  Bitmap *b = randomBitmap(20, 20, 4);
  Bitmap copy(20, 20);
  b->blit(&copy, 0, 0, 0, 0, 20, 20);
  b->xorRect(15, 12, 2, 3);
  EXPECT_EQ(b->row[3][3], copy.row[3][3] ^ 0xffffff);   // even position
  EXPECT_EQ(b->row[3][2], copy.row[3][2] ^ 0x808080);   // odd position
  EXPECT_EQ(b->row[5][5], copy.row[5][5]);              // inside untouched
  EXPECT_EQ(b->row[4][15], copy.row[4][15] ^ 0xffffff); // uses (x1, y)
  b->xorRect(2, 3, 15, 12);
  b->xorRect(1, 7, 18, 7); // one row: XORed twice
  b->xorRectfill(-5, -5, 3, 3);
  b->xorRectfill(3, 3, -5, -5);
  for (int i = 0; i < 400; i++)
    ASSERT_EQ(b->data[i], copy.data[i]);
  // Alpha is never touched.
  b->xorRectfill(0, 0, 19, 19);
  for (int i = 0; i < 400; i++)
    ASSERT_EQ(b->data[i] & (int)0xff000000, copy.data[i] & (int)0xff000000);
  delete b;
}

TEST(Map, OutsideCellsReadZeroAndIgnoreWrites) {
  Map m(4, 3);
  m.clear(0x1ff);
  EXPECT_EQ(m.getpixel(0, 0), 255);
  for (const auto &p : {std::pair<int, int>{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) {
    m.setpixel(p.first, p.second, 7);
    EXPECT_EQ(m.getpixel(p.first, p.second), 0);
  }
  for (int i = 0; i < 12; i++)
    EXPECT_EQ(m.data[i], 255);
  m.setpixel(3, 2, 9);
  EXPECT_EQ(m.row[2][3], 9);
}

// A large bordered picture is filled in row bands: every thread count gives
// the one-thread storage, black inside, border and frame around.
TEST(Bitmap, LargeBorderedPictureIsTheSameOnEveryThreadCount) {
  useDarkTheme();
  Parallel::setThreads(1);
  const Bitmap one(1201, 999, 64);
  for (int threads : {2, 3, 0}) {
    Parallel::setThreads(threads);
    const Bitmap many(1201, 999, 64);
    ASSERT_TRUE(std::equal(one.data, one.data + one.w * one.h, many.data))
        << threads << " threads";
  }
  Parallel::setThreads(0);
  EXPECT_EQ(one.row[64][64], (int)0xff000000);
  EXPECT_EQ(one.row[1062][1264], (int)0xff000000);
  EXPECT_EQ(one.row[63][100], (int)0xff505050);
  EXPECT_EQ(one.row[10][10], (int)0xff404040);
}
