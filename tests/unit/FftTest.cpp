#include <gtest/gtest.h>

#include "ProjectFixture.h"

#include <cmath>
#include <utility>
#include <vector>

#include "TestUtil.h"
#include "app/Project.h"
#include "fx/FX.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Math.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "ui/Gui.h"

namespace {
// The transform exactly as its rules read: the twiddle factor advanced by
// repeated multiplication, groups strided across the array.
void referenceFFT(float *re, float *im, int n) {
  if (n > 2) {
    int j = n / 2;
    for (int i = 1; i <= n - 2; i++) {
      if (i < j) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
      }
      int k = n / 2;
      while (k <= j) {
        j -= k;
        k /= 2;
      }
      j += k;
    }
  }
  for (int b = 2; b <= n; b *= 2) {
    const int h = b / 2;
    const float a = 3.141592653589793f / h;
    const float c = std::cos(a), d = std::sin(a);
    double wr = 1, wi = 0;
    for (int i = 0; i < h; i++) {
      for (int f = i; f < n; f += b) {
        const double tr = wr * re[f + h] - wi * im[f + h];
        const double ti = wr * im[f + h] + wi * re[f + h];
        re[f + h] = (float)(re[f] - tr);
        im[f + h] = (float)(im[f] - ti);
        re[f] = (float)(re[f] + tr);
        im[f] = (float)(im[f] + ti);
      }
      const double nr = wr * c + wi * d;
      wi = wi * c - wr * d;
      wr = nr;
    }
  }
}

class Fft : public ProjectTest {
protected:
  static void picture(int w, int h, int (*colour)(int x, int y)) {
    Project::newImage(w, h);
    Bitmap *b = Project::bmp;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        b->row[b->clip_top + y][b->clip_left + x] = colour(x, y);
  }
  static int at(int x, int y) {
    Bitmap *b = Project::bmp;
    return b->row[b->clip_top + y][b->clip_left + x];
  }
};

int escapes_after = -1;
bool escapeLater() {
  return --escapes_after == 0;
}
} // namespace

// The table-driven transform stores the very floats of the plain one.
TEST(FftMath, SameFloatsAsThePlainTransform) {
  TestRandom rnd(3);
  for (int n = 1; n <= 4096; n *= 2) {
    std::vector<float> re(n), im(n);
    for (int i = 0; i < n; i++) {
      re[i] = (float)(rnd.next() % 256);
      im[i] = (float)((int)(rnd.next() % 512) - 256) / 7;
    }
    std::vector<float> re2 = re, im2 = im;
    referenceFFT(re.data(), im.data(), n);
    Math::forwardFFT(re2.data(), im2.data(), n);
    ASSERT_EQ(re, re2) << "n " << n;
    ASSERT_EQ(im, im2) << "n " << n;
  }
}

TEST(FftMath, InverseUndoesForward) {
  TestRandom rnd(4);
  for (int n = 1; n <= 4096; n *= 2) {
    std::vector<float> re(n), im(n);
    for (int i = 0; i < n; i++) {
      re[i] = (float)(rnd.next() % 256);
      im[i] = (float)(rnd.next() % 256);
    }
    std::vector<float> re2 = re, im2 = im;
    Math::forwardFFT(re2.data(), im2.data(), n);
    Math::inverseFFT(re2.data(), im2.data(), n);
    // Rounding grows with the number of stages.
    const float tolerance = 1e-4f * 256 * (1 + std::log2((float)n));
    for (int i = 0; i < n; i++) {
      ASSERT_NEAR(re2[i], re[i], tolerance) << "n " << n << " i " << i;
      ASSERT_NEAR(im2[i], im[i], tolerance) << "n " << n << " i " << i;
    }
  }
}

TEST_F(Fft, OnePixelThereAndBack) {
  picture(1, 1, [](int, int) { return makeRgba(200, 10, 0, 77); });
  FX::forwardFFT();
  ASSERT_EQ(Project::bmp->clip_w, 2);
  ASSERT_EQ(Project::bmp->clip_h, 1);
  // 32 log10 200 = 73.6; 32 log10 10 = 32; zero magnitude is 0. The phase
  // of a positive real is 0, coded as 100.
  EXPECT_EQ(rgba(at(0, 0)), rgba(makeRgba(73, 32, 0, 255)));
  EXPECT_EQ(rgba(at(1, 0)), rgba(makeRgba(100, 100, 100, 255)));
  FX::inverseFFT();
  ASSERT_EQ(Project::bmp->clip_w, 1);
  // Magnitudes 10^(73/32) = 191.07 and 10, at the coded phase 100 / 32 -
  // 3.14159 = -0.0166 (cosine 0.99986): 191 and 9.9986, truncated. A zero
  // code means magnitude 1, which truncates to 0.
  EXPECT_EQ(rgba(at(0, 0)), rgba(makeRgba(191, 9, 0, 255)));
}

// Sides that are not powers of two: a message, and no undo step.
TEST_F(Fft, RefusesOtherSizes) {
  picture(640, 480, [](int x, int) { return makeRgb(x & 255, 0, 0); });
  ASSERT_TRUE(Undo::push());
  Project::bmp->row[100][100] = makeRgb(1, 2, 3);
  FX::forwardFFT();
  FX::inverseFFT();
  EXPECT_EQ(Project::bmp->clip_w, 640);
  EXPECT_EQ(Project::bmp->row[100][100], makeRgb(1, 2, 3));
  Undo::pop();
  EXPECT_NE(Project::bmp->row[100][100], makeRgb(1, 2, 3));
}

// A spectrum wider than the readers accept (65536 for a picture 32768
// wide) is refused like the other size errors: no undo step, no change.
// It was made, and its Targa then stored the width 65536 as 0.
TEST_F(Fft, RefusesASpectrumBeyondTheSizeLimit) {
  ASSERT_TRUE(Project::newImage(32768, 1));
  ASSERT_TRUE(Undo::push());
  Project::bmp->row[Project::bmp->clip_top][100] = makeRgb(1, 2, 3);
  FX::forwardFFT();
  EXPECT_EQ(Project::bmp->clip_w, 32768);
  EXPECT_EQ(Project::bmp->row[Project::bmp->clip_top][100], makeRgb(1, 2, 3));
  Undo::pop();
  EXPECT_NE(Project::bmp->row[Project::bmp->clip_top][100], makeRgb(1, 2, 3));
}

TEST_F(Fft, BlackGivesZeroMagnitudes) {
  picture(16, 8, [](int, int) { return makeRgb(0, 0, 0); });
  FX::forwardFFT();
  ASSERT_EQ(Project::bmp->clip_w, 32);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++) {
      ASSERT_EQ(at(x, y), makeRgb(0, 0, 0));
      ASSERT_EQ(at(x + 16, y), makeRgb(100, 100, 100));
    }
}

// The zero frequency lands in the middle of the left half: 32 log10 of the
// channel's sum.
TEST_F(Fft, ZeroFrequencyInTheMiddle) {
  picture(8, 4, [](int x, int y) { return makeRgb(x * 30, y * 60, 255); });
  FX::forwardFFT();
  // Sums 4 x (0 + 30 + ... + 210) = 3360, 8 x (0 + 60 + 120 + 180) = 2880,
  // 32 x 255 = 8160.
  EXPECT_EQ(rgba(at(4, 2)), rgba(makeRgb((int)(32 * std::log10(3360.0f)),
                                         (int)(32 * std::log10(2880.0f)),
                                         (int)(32 * std::log10(8160.0f)))));
}

TEST_F(Fft, ThereAndBackIsClose) {
  picture(64, 32, [](int x, int y) {
    return makeRgba(128 + (int)(60 * std::sin(x / 9.0)), 40 + y * 3, 200 - x,
                    x < 10 ? 0 : 255);
  });
  std::vector<int> before;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 64; x++)
      before.push_back(at(x, y));
  FX::forwardFFT();
  FX::inverseFFT();
  ASSERT_EQ(Project::bmp->clip_w, 64);
  double err = 0;
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 64; x++) {
      const int a = at(x, y), b = before[y * 64 + x];
      ASSERT_EQ(geta(a), 255);
      err += std::abs(getr(a) - getr(b)) + std::abs(getg(a) - getg(b)) +
             std::abs(getb(a) - getb(b));
    }
  EXPECT_LT(err / (64 * 32 * 3), 6.0);
}

TEST_F(Fft, SamePixelsForEveryThreadCount) {
  std::vector<int> first;
  for (int threads : {1, 2, 3, 16}) {
    Parallel::setThreads(threads);
    picture(32, 16, [](int x, int y) { return makeRgb(x * 7, y * 13, x ^ y); });
    FX::forwardFFT();
    std::vector<int> got;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 64; x++)
        got.push_back(at(x, y));
    if (first.empty())
      first = got;
    EXPECT_EQ(got, first) << threads << " threads";
  }
}

// Esc between channels keeps the doubled canvas with the channels done so
// far; one undo brings the picture back.
TEST_F(Fft, EscBetweenChannels) {
  picture(8, 8, [](int x, int y) { return makeRgb(x * 30, y * 30, 99); });
  escapes_after = 2;
  Gui::setEscapePoll(escapeLater);
  FX::forwardFFT();
  Gui::setEscapePoll(nullptr);
  ASSERT_EQ(Project::bmp->clip_w, 16);
  // Red became codes, blue is still the picture's (black on the right).
  EXPECT_EQ(getb(at(3, 3)), 99);
  EXPECT_EQ(getb(at(11, 3)), 0);
  Undo::pop();
  EXPECT_EQ(Project::bmp->clip_w, 8);
  EXPECT_EQ(at(3, 3), makeRgb(90, 90, 99));
}
