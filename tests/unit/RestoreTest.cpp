#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EffectFixture.h"
#include "Golden.h"
#include "Photo.h"
#include "TestUtil.h"
#include "app/Project.h"
#include "fx/AutoCorrect.h"
#include "fx/Effects.h"
#include "fx/Frame.h"
#include "fx/Restore.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

namespace {
class RestoreTest : public testing::Test {
protected:
  void SetUp() override {
    Project::init();
    Undo::init();
  }
  void TearDown() override { Undo::init(); }

  // Installs the picture as the project image and targets it, with an undo
  // entry as the menu command makes.
  static Bitmap *install(Bitmap *picture) {
    Project::replaceImage(picture);
    EXPECT_TRUE(FX::target());
    return Project::bmp;
  }

  // Runs Restore and returns what it told the user.
  static std::string restore(float contrast) {
    testing::internal::CaptureStderr();
    Restore::apply(contrast);
    return testing::internal::GetCapturedStderr();
  }
};

std::vector<int> storage(const Bitmap &b) {
  return std::vector<int>(b.data, b.data + b.w * b.h);
}

void means(Bitmap *b, double m[3]) {
  m[0] = m[1] = m[2] = 0;
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++) {
      m[0] += getr(b->row[y][x]);
      m[1] += getg(b->row[y][x]);
      m[2] += getb(b->row[y][x]);
    }
  for (int i = 0; i < 3; i++)
    m[i] /= (double)b->clip_w * b->clip_h;
}

// Two colours on equal halves: the means are their averages.
Bitmap *twoColours(int a, int b) {
  Bitmap *bmp = new Bitmap(20, 10, 64);
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 20; x++)
      bmp->row[bmp->clip_top + y][bmp->clip_left + x] = x < 10 ? a : b;
  return bmp;
}

int curve(int c, double mean) {
  const double e = (256 / (256 - mean)) / std::sqrt(256 / (mean + 1));
  return (int)(255 * std::pow(c / 255.0, e));
}

const char *const too_far =
    "Error: The image has deteriorated too far to restore.\n";
} // namespace

// The exponents come from the channel means, of the inverted picture when
// it is inverted first, and the result is in positive form again.
TEST_F(RestoreTest, AutoCorrectCurveFromTheMeans) {
  const int a = makeRgba(20, 40, 60, 77), b = makeRgba(60, 80, 100, 200);
  const double mean[3] = {40, 60, 80};
  for (const bool invert : {false, true}) {
    SCOPED_TRACE(invert ? "inverted first" : "plain");
    Bitmap *bmp = install(twoColours(a, b));
    AutoCorrect::correct(false, invert, false);
    for (const int c : {a, b}) {
      const int got =
          bmp->row[bmp->clip_top][bmp->clip_left + (c == a ? 0 : 19)];
      const int ch[3] = {getr(c), getg(c), getb(c)};
      int want[3];
      for (int i = 0; i < 3; i++)
        want[i] = invert ? 255 - curve(255 - ch[i], 255 - mean[i])
                         : curve(ch[i], mean[i]);
      EXPECT_EQ(rgba(got), rgba(makeRgba(want[0], want[1], want[2], geta(c))));
    }
  }
}

namespace {
class AutoCorrectTest : public EffectTest {};
} // namespace

// "Invert First" reads the picture inverted and writes the result inverted
// in the curve's own pass: the same pixels as inverting, correcting and
// inverting again, and Esc leaves the rows above the stop corrected and the
// rest as it was, never a band left in negative.
TEST_F(AutoCorrectTest, InvertFirstInOnePass) {
  for (const bool preserve : {false, true}) {
    SCOPED_TRACE(preserve ? "preserving luminance" : "plain");
    use(photo(61, 47, 3, 50));
    Bitmap *b = FX::bmp;
    Bitmap copy(b->w, b->h);
    std::copy(b->data, b->data + (size_t)b->w * b->h, copy.data);
    copy.setClip(b->clip_left, b->clip_top, b->clip_right, b->clip_bottom);
    FX::bmp = &copy;
    Invert::apply();
    AutoCorrect::apply(preserve);
    Invert::apply();
    FX::bmp = b;
    AutoCorrect::correct(false, true, preserve);
    EXPECT_TRUE(storagePixels(*b) == storagePixels(copy));
  }

  use(goldenInput(50, 300, 4));
  const std::vector<int> before = storagePixels(*FX::bmp);
  AutoCorrect::correct(false, true, false);
  const std::vector<int> after = storagePixels(*FX::bmp);
  std::copy(before.begin(), before.end(), FX::bmp->data);
  escapeAt(120);
  AutoCorrect::correct(false, true, false);
  Gui::setEscapePoll(nullptr);
  EXPECT_GE(doneRows(*FX::bmp, before, after), FX::bmp->clip_top + 120);
}

// Esc during "Normalize First" ends the correction there: the rows above
// the stop are normalized, the rest as they were, and no curve follows.
TEST_F(AutoCorrectTest, EscDuringNormalizeEndsTheCorrection) {
  use(goldenInput(50, 300, 4));
  const std::vector<int> before = storagePixels(*FX::bmp);
  Normalize::apply();
  const std::vector<int> normalized = storagePixels(*FX::bmp);
  std::copy(before.begin(), before.end(), FX::bmp->data);
  escapeAt(120);
  AutoCorrect::correct(true, false, false);
  Gui::setEscapePoll(nullptr);
  const int done = doneRows(*FX::bmp, before, normalized);
  EXPECT_GE(done, FX::bmp->clip_top + 120);
  EXPECT_LE(done, FX::bmp->clip_bottom);
}

// Means near 97 leave the picture nearly as it was; with Preserve Luminance
// every pixel keeps its luminance while the balance of its channels moves.
TEST_F(RestoreTest, AutoCorrectNeutralAndPreservingLuminance) {
  TestRandom rnd(4);
  Bitmap *bmp = install(new Bitmap(64, 48, 64));
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      bmp->row[y][x] =
          makeRgb(rnd.next() % 195, rnd.next() % 195, rnd.next() % 195);
  std::vector<int> before = storage(*bmp);
  AutoCorrect::apply(false);
  for (size_t i = 0; i < before.size(); i++) {
    const int p = before[i], q = bmp->data[i];
    ASSERT_LE(std::abs(getr(p) - getr(q)), 3) << rgba(p) << rgba(q);
    ASSERT_LE(std::abs(getg(p) - getg(q)), 3) << rgba(p) << rgba(q);
    ASSERT_LE(std::abs(getb(p) - getb(q)), 3) << rgba(p) << rgba(q);
  }

  bmp = install(photo(64, 48, 2, 60));
  before = storage(*bmp);
  AutoCorrect::apply(true);
  int moved = 0;
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const int p = before[y * bmp->w + x], q = bmp->row[y][x];
      ASSERT_EQ(getl(q), getl(p));
      moved += p != q;
    }
  EXPECT_GT(moved, 64 * 48 / 2);
}

TEST_F(RestoreTest, LevelsCurve) {
  Bitmap b(256, 1);
  for (int v = 0; v < 256; v++)
    b.row[0][v] = makeRgba(v, 255 - v, 7, 100);
  // inHigh 255 and gamma 1 divide by 256: 255 becomes 254.
  Restore::levels(&b, 0, 0, 255, 1, 0, 255);
  for (int v = 0; v < 256; v++)
    ASSERT_EQ(rgba(b.row[0][v]),
              rgba(makeRgba(255 * v / 256, 255 - v, 7, 255)));
  // A gamma below 0, as a contrast above 100 can give, saturates the
  // channel rather than spilling into the next one.
  Restore::levels(&b, 1, 0, 200, -0.35f, 0, 255);
  for (int v = 0; v < 256; v++)
    ASSERT_EQ(b.row[0][v] & 0xffff00ff,
              makeRgba(255 * v / 256, 0, 7, 255) & 0xffff00ff);
}

TEST_F(RestoreTest, Percentile) {
  const int ten[] = {0, 9, 3, 0, 7, 1, 2, 8, 6, 5, 4, 10, 0};
  const int nine[] = {0, 9, 3, 0, 7, 1, 2, 8, 6, 5, 4};
  EXPECT_EQ(Restore::percentile(ten, 0.1f, 13), 1);
  EXPECT_EQ(Restore::percentile(ten, 1.0f, 13), 10);
  EXPECT_EQ(Restore::percentile(ten, 0.5f, 13), 5);
  // Fewer than ten values above 0 have no tenth percentile.
  EXPECT_EQ(Restore::percentile(nine, 0.1f, 11), -1);
  EXPECT_EQ(Restore::percentile(nine, 1.0f, 11), 9);
}

// A picture faded by a known fade (the channels squeezed and lifted by
// different amounts) is brought back: every channel's mean moves toward the
// original's, and the pixels are opaque.
TEST_F(RestoreTest, RestoresAFadedPhotograph) {
  std::unique_ptr<Bitmap> original(photo(300, 200, 6, 45));
  double want[3];
  means(original.get(), want);
  Bitmap *faded = new Bitmap(300, 200, 64);
  const double gain[3] = {0.55, 0.6, 0.45}, lift[3] = {90, 10, 100};
  for (int y = faded->clip_top; y <= faded->clip_bottom; y++)
    for (int x = faded->clip_left; x <= faded->clip_right; x++) {
      const int c = original->row[y][x];
      const int ch[3] = {getr(c), getg(c), getb(c)};
      int f[3];
      for (int i = 0; i < 3; i++)
        f[i] = (int)(lift[i] + gain[i] * ch[i]);
      faded->row[y][x] = makeRgba(f[0], f[1], f[2], 128);
    }
  double fade[3];
  means(faded, fade);
  Bitmap *bmp = install(faded);
  EXPECT_EQ(restore(100), "");
  double got[3];
  means(bmp, got);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(testing::Message()
                 << "channel " << i << ": original " << want[i] << ", faded "
                 << fade[i] << ", restored " << got[i]);
    EXPECT_LT(std::fabs(got[i] - want[i]), std::fabs(fade[i] - want[i]) / 2);
  }
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      ASSERT_EQ(geta(bmp->row[y][x]), 255);
}

// Contrast 1 moves each gamma and white point only 1% of the way from 1 and
// 255: little more than the division by 256 of a plain levels pass.
TEST_F(RestoreTest, ContrastOneBarelyChangesThePicture) {
  Bitmap *bmp = install(photo(200, 150, 7, 30));
  const std::vector<int> before = storage(*bmp);
  EXPECT_EQ(restore(1), "");
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const int p = before[y * bmp->w + x], q = bmp->row[y][x];
      ASSERT_LE(std::abs(getr(p) - getr(q)), 3) << rgba(p) << rgba(q);
      ASSERT_LE(std::abs(getg(p) - getg(q)), 3) << rgba(p) << rgba(q);
      ASSERT_LE(std::abs(getb(p) - getb(q)), 3) << rgba(p) << rgba(q);
    }
}

// Refused pictures are left as they were, with the undo entry that the
// command pushed before looking: a 1 x 1 picture, seen through a 12 x 12
// copy of one colour (its percentiles agree, so every gamma is 0), and a
// picture whose blue has too few values above 0 for a tenth percentile
// (its gamma would not be a number).
TEST_F(RestoreTest, RefusesPicturesTooFarGone) {
  Bitmap *one = new Bitmap(1, 1, 64);
  one->row[64][64] = makeRgba(90, 150, 30, 20);
  Bitmap *blue = photo(80, 60, 8, 40);
  for (int y = blue->clip_top; y <= blue->clip_bottom; y++)
    for (int x = blue->clip_left; x <= blue->clip_right; x++)
      blue->row[y][x] &= (y == blue->clip_top && x < blue->clip_left + 4)
                             ? (int)0xffffffff
                             : (int)0xff00ffff;
  for (Bitmap *b : {one, blue}) {
    Undo::init();
    Bitmap *bmp = install(b);
    const std::vector<int> before = storage(*bmp);
    EXPECT_EQ(restore(100), too_far);
    EXPECT_EQ(storage(*Project::bmp), before);
    // The entry is there: a change made afterwards is undone to it.
    Project::bmp->row[64][64] ^= 0xff;
    Undo::pop();
    EXPECT_EQ(storage(*Project::bmp), before);
  }
}
