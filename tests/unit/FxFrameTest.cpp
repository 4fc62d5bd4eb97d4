#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "Golden.h"
#include "ProjectFixture.h"
#include "TestUtil.h"
#include "app/Project.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "ui/Gui.h"

namespace {
class FxFrame : public ProjectTest {
protected:
  static void fillRandom(unsigned seed) {
    TestRandom rnd(seed);
    Bitmap *b = Project::bmp;
    for (int y = b->clip_top; y <= b->clip_bottom; y++)
      for (int x = b->clip_left; x <= b->clip_right; x++)
        b->row[y][x] = rnd.pixel();
  }

  static std::vector<int> pixels() {
    Bitmap *b = Project::bmp;
    return std::vector<int>(b->data, b->data + b->w * b->h);
  }
};

} // namespace

TEST_F(FxFrame, InvertTwiceRestoresAndKeepsAlpha) {
  fillRandom(7);
  const std::vector<int> before = pixels();
  const int c = Project::bmp->getpixel(100, 100);
  FX::invert();
  const int d = Project::bmp->getpixel(100, 100);
  EXPECT_EQ(d, makeRgba(255 - getr(c), 255 - getg(c), 255 - getb(c), geta(c)));
  // The border stays as it was.
  EXPECT_EQ(Project::bmp->row[3][3], before[3 * Project::bmp->w + 3]);
  FX::invert();
  EXPECT_EQ(pixels(), before);
}

// A constant channel becomes 0; the others spread over 0..255.
TEST_F(FxFrame, NormalizeStretchesEachChannel) {
  Bitmap *b = Project::bmp;
  const int x0 = b->clip_left, y0 = b->clip_top;
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++) {
      const int px = x - x0, py = y - y0;
      b->row[y][x] = makeRgba(50 + (px + py) % 101, 77, 10 + px % 3 * 20, 200);
    }
  FX::normalize();
  // Red 50..150 scales by 2.55, blue 10..50 by 6.375, both truncated: 2.55
  // in double precision falls just short, so red's maximum becomes 254.
  const struct {
    int px, want;
  } cases[] = {{0, makeRgba(0, 0, 0, 200)},
               {1, makeRgba(2, 0, 127, 200)},
               {2, makeRgba(5, 0, 255, 200)},
               {10, makeRgba(25, 0, 127, 200)},
               {100, makeRgba(254, 0, 127, 200)}};
  for (const auto &c : cases)
    EXPECT_EQ(rgba(b->row[y0][x0 + c.px]), rgba(c.want)) << "x " << c.px;
}

// Esc during an effect: the rows above the stop are changed, those below
// untouched, and one undo brings back the whole picture; for every thread
// count.
TEST_F(FxFrame, EscLeavesAPrefixAndOneUndoRestores) {
  for (int threads : {1, 3, 16}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    Parallel::setThreads(threads);
    Undo::init();
    fillRandom(threads);
    const std::vector<int> before = pixels();
    Bitmap *b = Project::bmp;
    escapeAt(100);
    FX::invert();
    Gui::setEscapePoll(nullptr);
    b = Project::bmp;
    int first_unchanged = -1;
    for (int y = b->clip_top; y <= b->clip_bottom; y++) {
      const bool changed =
          b->row[y][b->clip_left] != before[y * b->w + b->clip_left];
      if (!changed && first_unchanged < 0)
        first_unchanged = y;
      if (first_unchanged >= 0) {
        ASSERT_FALSE(changed) << "row " << y << " below the stop changed";
      }
    }
    EXPECT_GE(first_unchanged, b->clip_top + 100);
    EXPECT_LT(first_unchanged, b->clip_bottom);
    Undo::pop();
    EXPECT_EQ(pixels(), before);
  }
}

TEST_F(FxFrame, InvertGolden) {
  Project::replaceImage(goldenInput(37, 23, 5));
  FX::invert();
  EXPECT_TRUE(matchesGolden(*Project::bmp, "invert"));
}

// An effect that runs out of memory half way leaves the picture as it was
// and no undo step behind.
TEST_F(FxFrame, OutOfMemoryPutsThePictureBack) {
  fillRandom(11);
  ASSERT_TRUE(Undo::push());
  Project::bmp->row[70][70] = makeRgb(1, 2, 3);
  const std::vector<int> before = pixels();
  ASSERT_TRUE(FX::target());
  FX::guarded([] {
    Bitmap *b = FX::bmp;
    for (int x = b->clip_left; x <= b->clip_right; x++)
      b->row[100][x] = 0;
    throw std::bad_alloc();
  });
  EXPECT_EQ(pixels(), before);
  // The one undo step left is the change made before the effect.
  Undo::pop();
  EXPECT_NE(Project::bmp->row[70][70], makeRgb(1, 2, 3));
}
