#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ChildProcess.h"
#include "Golden.h"
#include "ProjectFixture.h"
#include "TestUtil.h"
#include "TransformReference.h"
#include "app/Project.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "transform/Transform.h"
#include "transform/Transforms.h"
#include "ui/Gui.h"

namespace {
class TransformTest : public ProjectTest {
protected:
  // The project picture becomes w by h pixels given by pixel(x, y).
  template <typename F> static void picture(int w, int h, F pixel) {
    Bitmap *b = new Bitmap(w, h, Project::overscroll);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        b->row[y + b->clip_top][x + b->clip_left] = pixel(x, y);
    Project::replaceImage(b);
  }

  static int at(int x, int y) {
    const Bitmap *b = Project::bmp;
    return b->row[b->clip_top + y][b->clip_left + x];
  }
};

// Same storage size, clip rectangle and pixels everywhere.
testing::AssertionResult samePicture(const Bitmap &a, const Bitmap &b) {
  if (a.w != b.w || a.h != b.h || a.clip_left != b.clip_left ||
      a.clip_top != b.clip_top || a.clip_w != b.clip_w || a.clip_h != b.clip_h)
    return testing::AssertionFailure()
           << "size " << a.clip_w << " x " << a.clip_h << " against "
           << b.clip_w << " x " << b.clip_h;
  for (int y = 0; y < a.h; y++)
    for (int x = 0; x < a.w; x++)
      if (a.row[y][x] != b.row[y][x])
        return testing::AssertionFailure()
               << "at (" << x << ", " << y << "): " << rgba(a.row[y][x])
               << " against " << rgba(b.row[y][x]);
  return testing::AssertionSuccess();
}

const int all_threads = 0;
const int thread_counts[] = {1, 2, 3, all_threads};

} // namespace

// Every channel value but 0 and 255 loses one through the two tables, which
// both truncate; alpha is untouched.
TEST_F(TransformTest, ScaleToItsOwnSizeLowersEachChannelByOne) {
  picture(16, 16, [](int x, int y) {
    const int v = y * 16 + x;
    return makeRgba(v, 255 - v, (v * 7) & 255, v);
  });
  Scale::apply(16, 16, false);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      const int v = y * 16 + x;
      auto down = [](int c) { return c == 0 || c == 255 ? c : c - 1; };
      ASSERT_EQ(rgba(at(x, y)),
                rgba(makeRgba(down(v), down(255 - v), down((v * 7) & 255), v)))
          << v;
    }
}

// Colours mix in linear light: black and white side by side, four wide.
TEST_F(TransformTest, ScaleMixesInLinearLightAndWrapsOnRequest) {
  const int black = (int)0xff000000, white = (int)0xffffffff;
  const int grey = makeRgb(186, 186, 186);
  const struct {
    bool wrap;
    int want[4];
  } cases[] = {{false, {black, grey, white, white}},
               {true, {black, grey, white, grey}}};
  for (const auto &c : cases) {
    picture(2, 1, [=](int x, int) { return x ? white : black; });
    Scale::apply(4, 1, c.wrap);
    ASSERT_EQ(Project::bmp->clip_w, 4);
    for (int x = 0; x < 4; x++)
      EXPECT_EQ(rgba(at(x, 0)), rgba(c.want[x])) << "wrap " << c.wrap;
  }
}

// Halving samples one pixel of each 2 x 2 block: the fractions are 0, so a
// one-pixel checkerboard becomes the colour of its even pixels.
TEST_F(TransformTest, ScaleByAnExactFactorDropsDetail) {
  picture(8, 6, [](int x, int y) {
    return (x + y) & 1 ? (int)0xffffffff : makeRgba(10, 20, 30, 40);
  });
  Scale::apply(4, 3, false);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 4; x++)
      ASSERT_EQ(rgba(at(x, y)), rgba(makeRgba(9, 19, 29, 40)));
}

// The planned, banded resampling gives the plain rule's pixels for every
// thread count, shrinking and enlarging by uneven factors, with and without
// wrap.
TEST_F(TransformTest, ScaleMatchesThePlainRuleForEveryThreadCount) {
  const struct {
    int sw, sh, w, h;
  } sizes[] = {{1, 1, 3, 5},     {7, 1, 3, 2},     {1, 7, 5, 9},
               {37, 23, 11, 13}, {13, 11, 61, 29}, {50, 40, 33, 97}};
  for (const auto &s : sizes)
    for (bool wrap : {false, true}) {
      std::unique_ptr<Bitmap> src(goldenInput(s.sw, s.sh, s.sw * 7 + s.h));
      std::unique_ptr<Bitmap> want(referenceScale(*src, s.w, s.h, wrap));
      for (int threads : thread_counts) {
        Parallel::setThreads(threads);
        Bitmap *copy = new Bitmap(src->clip_w, src->clip_h, src->overscroll);
        src->blit(copy, 0, 0, 0, 0, src->w, src->h);
        Project::replaceImage(copy);
        Scale::apply(s.w, s.h, wrap);
        ASSERT_TRUE(samePicture(*Project::bmp, *want))
            << s.sw << " x " << s.sh << " to " << s.w << " x " << s.h
            << (wrap ? " wrapped, " : ", ") << threads << " threads";
      }
    }
}

// Esc stops Scale after a prefix of rows; the new picture still replaces the
// old one, its other rows opaque black, and one undo brings the old back.
TEST_F(TransformTest, EscStopsScaleLeavingAPrefix) {
  for (int threads : {1, 3, all_threads}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    Parallel::setThreads(threads);
    Undo::init();
    Project::replaceImage(goldenInput(64, 400, 3));
    std::unique_ptr<Bitmap> want(referenceScale(*Project::bmp, 31, 301, false));
    escapeAt(120);
    Scale::apply(31, 301, false);
    Gui::setEscapePoll(nullptr);
    const Bitmap *b = Project::bmp;
    ASSERT_EQ(b->clip_h, 301);
    int done = 0;
    while (done < 301 && at(0, done) == want->row[want->clip_top + done][64])
      done++;
    EXPECT_GE(done, 120);
    EXPECT_LT(done, 301);
    for (int y = 0; y < 301; y++)
      for (int x = 0; x < 31; x++)
        ASSERT_EQ(at(x, y), y < done ? want->row[want->clip_top + y][64 + x]
                                     : (int)0xff000000)
            << x << ", " << y;
    Undo::pop();
    EXPECT_EQ(Project::bmp->clip_w, 64);
    EXPECT_EQ(Project::bmp->clip_h, 400);
  }
}

// Rotating by 0 copies the picture onto a canvas 3 or 4 pixels larger each
// way; the margin is transparent.
TEST_F(TransformTest, RotateByZeroAddsATransparentMargin) {
  for (const auto &size : {std::pair<int, int>{640, 480}, {37, 23}}) {
    const int w = size.first, h = size.second;
    Project::replaceImage(goldenInput(w, h, 9));
    std::unique_ptr<Bitmap> old(new Bitmap(w, h, 64));
    Project::bmp->blit(old.get(), 0, 0, 0, 0, Project::bmp->w, Project::bmp->h);
    Rotate::apply(0, 1, Project::overscroll, false);
    const Bitmap *b = Project::bmp;
    EXPECT_GE(b->clip_w - w, 3);
    EXPECT_LE(b->clip_w - w, 4);
    EXPECT_GE(b->clip_h - h, 3);
    EXPECT_LE(b->clip_h - h, 4);
    // Find where the picture went, then check every pixel.
    int ox = -1, oy = -1;
    for (int y = 0; y < b->clip_h && ox < 0; y++)
      for (int x = 0; x < b->clip_w && ox < 0; x++)
        if (at(x, y) != 0) {
          ox = x;
          oy = y;
        }
    ASSERT_GE(ox, 1);
    ASSERT_GE(oy, 1);
    for (int y = 0; y < b->clip_h; y++)
      for (int x = 0; x < b->clip_w; x++) {
        const bool inside = x >= ox && x < ox + w && y >= oy && y < oy + h;
        ASSERT_EQ(at(x, y), inside ? old->row[64 + y - oy][64 + x - ox] : 0)
            << w << " x " << h << " at " << x << ", " << y;
      }
  }
}

// A quarter turn swaps the sides; Tile fills the margin and, at 30 degrees,
// the corners with repeats of the picture.
TEST_F(TransformTest, RotateQuarterTurnSwapsSidesAndTileFillsTheCorners) {
  Rotate::apply(90, 1, Project::overscroll, false);
  const Bitmap *b = Project::bmp;
  EXPECT_GE(b->clip_w - 480, 3);
  EXPECT_LE(b->clip_w - 480, 4);
  EXPECT_GE(b->clip_h - 640, 3);
  EXPECT_LE(b->clip_h - 640, 4);
  EXPECT_EQ(at(0, 0), 0);
  // The picture is opaque black: clockwise, its top-left corner lands at
  // the top right.
  EXPECT_EQ(at(b->clip_w / 2, b->clip_h / 2), (int)0xff000000);

  for (float angle : {90.0f, 30.0f}) {
    Project::init();
    Rotate::apply(angle, 1, Project::overscroll, true);
    b = Project::bmp;
    for (int y = 0; y < b->clip_h; y++)
      for (int x = 0; x < b->clip_w; x++)
        ASSERT_EQ(at(x, y), (int)0xff000000) << angle << ": " << x << ", " << y;
  }
}

// The banded walk with its runs worked out in advance gives the plain
// rule's pixels, for every thread count, on uneven sizes, angles and zooms.
TEST_F(TransformTest, RotateMatchesThePlainRuleForEveryThreadCount) {
  const struct {
    int w, h;
    float angle, scale;
  } cases[] = {{1, 1, 30, 1},          {7, 1, 90, 1},
               {1, 7, -45, 2.5f},      {37, 23, 30, 1},
               {37, 23, 17.3f, 0.1f},  {23, 37, 180, 1},
               {13, 11, -359.99f, 10}, {61, 29, 359.99f, 0.37f},
               {50, 40, 135, 1.5f}};
  for (const auto &c : cases)
    for (bool tile : {false, true}) {
      std::unique_ptr<Bitmap> src(goldenInput(c.w, c.h, c.w + c.h));
      std::unique_ptr<Bitmap> want(
          referenceRotate(*src, c.angle, c.scale, 64, tile));
      for (int threads : thread_counts) {
        Parallel::setThreads(threads);
        Bitmap *copy = new Bitmap(c.w, c.h, 64);
        src->blit(copy, 0, 0, 0, 0, src->w, src->h);
        Project::replaceImage(copy);
        Rotate::apply(c.angle, c.scale, 64, tile);
        ASSERT_TRUE(samePicture(*Project::bmp, *want))
            << c.w << " x " << c.h << " by " << c.angle << " at " << c.scale
            << (tile ? " tiled, " : ", ") << threads << " threads";
      }
    }
}

// Esc does not stop a rotation.
TEST_F(TransformTest, RotateIgnoresEsc) {
  Project::replaceImage(goldenInput(61, 43, 2));
  std::unique_ptr<Bitmap> want(
      referenceRotate(*Project::bmp, 30, 1, 64, false));
  Gui::setEscapePoll([] { return true; });
  Rotate::apply(30, 1, 64, false);
  EXPECT_TRUE(samePicture(*Project::bmp, *want));
}

// A result past 32768 a side or 2^28 pixels is refused before anything is
// made or stored: the picture and the history stay as they were. The 45
// degree turn at zoom 10 also overflowed 32-bit corner arithmetic.
TEST_F(TransformTest, ResultsPastTheLimitsAreRefused) {
  const struct {
    int w, h;
    float angle, scale;
  } cases[] = {{4096, 4096, 45, 10}, {20000, 100, 90, 2}, {2000, 2000, 0, 9}};
  for (const auto &c : cases) {
    Undo::init();
    Project::newImage(c.w, c.h);
    Bitmap *before = Project::bmp;
    Rotate::apply(c.angle, c.scale, 64, false);
    EXPECT_EQ(Project::bmp, before) << c.w << " x " << c.h;
    Undo::pop();
    EXPECT_EQ(Project::bmp, before) << "an undo step was stored";
  }
}

TEST_F(TransformTest, ResizeKeepsTheTopLeftCorner) {
  picture(5, 4, [](int x, int y) { return makeRgba(x * 40, y * 50, 7, 255); });
  Resize::apply(7, 3);
  ASSERT_EQ(Project::bmp->clip_w, 7);
  ASSERT_EQ(Project::bmp->clip_h, 3);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 7; x++)
      ASSERT_EQ(at(x, y),
                x < 5 ? makeRgba(x * 40, y * 50, 7, 255) : (int)0xff000000)
          << x << ", " << y;
  Undo::pop();
  EXPECT_EQ(Project::bmp->clip_w, 5);
  EXPECT_EQ(at(4, 3), makeRgba(160, 150, 7, 255));
}

// Mirror swaps left and right, flip top and bottom, each in bands of rows on
// any number of threads; twice restores, and the border is never touched.
TEST_F(TransformTest, FlipsMoveEachPixelToItsMirrorImage) {
  for (int threads : thread_counts) {
    Parallel::setThreads(threads);
    Project::replaceImage(goldenInput(37, 23, 1));
    const Bitmap *b = Project::bmp;
    const std::vector<int> before(b->data, b->data + b->w * b->h);
    auto old = [&](int x, int y) {
      return before[(y + b->clip_top) * b->w + x + b->clip_left];
    };
    Transform::mirror();
    for (int y = 0; y < 23; y++)
      for (int x = 0; x < 37; x++)
        ASSERT_EQ(at(x, y), old(36 - x, y));
    Transform::mirror();
    Transform::flip();
    for (int y = 0; y < 23; y++)
      for (int x = 0; x < 37; x++)
        ASSERT_EQ(at(x, y), old(x, 22 - y));
    Transform::flip();
    EXPECT_EQ(std::vector<int>(b->data, b->data + b->w * b->h), before);
  }
}

// Room for the new picture but not for its coverage map: the canvas keeps
// its picture and the history its levels, so that one undo takes back the
// change before, not a step that changed nothing.
PELMORA_MEMORY_LIMIT_TEST(TransformTest, WithoutRoomForTheMapTheHistoryStays) {
  // The map is larger than any free block the allocator may keep from
  // earlier tests, so that it needs new memory.
  const ChildRun run = underMemoryLimit((size_t)450 << 20, [] {
    const int before = at(5, 5);
    if (!Undo::push())
      return 1;
    Project::bmp->invert();
    const int inverted = at(5, 5);
    // 410 MB of picture, then 103 MB of map.
    Resize::apply(10000, 10000);
    if (at(5, 5) != inverted || Project::bmp->clip_w != 640)
      return 2;
    Undo::pop();
    return at(5, 5) == before ? 0 : 3;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("Not enough memory"), std::string::npos)
      << run.errors;
}
