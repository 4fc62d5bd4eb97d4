#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FxFixture.h"
#include "FxReference.h"
#include "Golden.h"
#include "TestUtil.h"
#include "app/Project.h"
#include "fx/ConvolutionMatrix.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Gaussian.h"
#include "fx/GaussianBlur.h"
#include "fx/Sharpen.h"
#include "fx/UnsharpMask.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "ui/Gui.h"

// The convolution filters: exact numbers from their rules, the fast passes
// against the plain transcription in FxReference.h, Esc.
namespace {
class FxFilter : public FxTest {
protected:
  static void install(int w, int h, int c) {
    FxTest::install(w, h, [c](int, int) { return c; });
  }
};

int polls = 0;
int esc_at = -1;
bool escAt() {
  return ++polls == esc_at;
}
} // namespace

TEST(GaussianKernel, WeightsAndSums) {
  const Gaussian::Kernel k1(1);
  EXPECT_EQ(k1.n, 5);
  const int want[5] = {34, 154, 255, 154, 34};
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(k1.weight[i], want[i]) << i;
  EXPECT_EQ(k1.sum, 631);
  // The largest sum, which keeps 65535 S below 2^31.
  EXPECT_EQ(Gaussian::Kernel(100).sum, 30735);
}

// The multiply that stands for the division by S, at both sides of every
// multiple of S that a sum can reach, for every radius.
TEST(GaussianKernel, DividerIsExactOverTheWholeRange) {
  for (int radius = 1; radius <= 100; radius++) {
    const uint32_t s = Gaussian::Kernel(radius).sum;
    const Gaussian::Divider divide((int)s);
    for (uint32_t q = 0; q <= 65535; q++) {
      const uint32_t x = q * s;
      ASSERT_EQ(divide(x), (int)q) << "radius " << radius;
      ASSERT_EQ(divide(x + s - 1), (int)q) << "radius " << radius;
    }
  }
}

// Each pass goes through both truncating gamma tables: a flat 128 loses 2,
// 0 and 255 stay, alpha is kept.
TEST_F(FxFilter, GaussianBlurOfOneColourDrifts) {
  install(9, 7, makeRgba(128, 0, 255, 77));
  FX::target();
  GaussianBlur::apply(3, 0);
  Bitmap *b = Project::bmp;
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++)
      ASSERT_EQ(rgba(b->row[y][x]), rgba(makeRgba(126, 0, 255, 77)));
}

TEST_F(FxFilter, FlatAreasUnderThePresets) {
  const int flat = makeRgba(200, 100, 50, 99);
  const struct {
    int preset, amount;
    bool lum_only;
    int want;
  } cases[] = {
      {3, 100, false, makeRgba(0, 0, 0, 99)}, // edge detect: black
      // On luminance, keepLum stops as soon as the luminance reaches 0.
      {3, 100, true, makeRgba(3, 0, 0, 99)},
      {4, 100, false, flat}, // the emboss weights add up to 1
      {5, 100, false, flat},
      {0, 100, false, flat},
      {1, 100, true, flat},
      // Amount 1 is t = 252: 252/255 of the way back to the picture.
      {3, 1, false, makeRgba(197, 98, 49, 99)},
  };
  for (const auto &c : cases) {
    install(5, 4, flat);
    FX::target();
    ConvolutionMatrix::apply(c.amount, c.preset, c.lum_only);
    EXPECT_EQ(rgba(Project::bmp->getpixel(66, 65)), rgba(c.want))
        << "preset " << c.preset << " amount " << c.amount;
  }
  // Sharpen of a flat area changes nothing.
  install(5, 4, flat);
  FX::target();
  Sharpen::apply(100);
  EXPECT_EQ(rgba(Project::bmp->getpixel(64, 64)), rgba(flat));
}

// Every filter against its plain rule, on sizes that hit the edges, a width
// past one chunk of the blur, and 1, 2, 3 and all threads: the pixels are
// the same for every count.
TEST_F(FxFilter, FiltersMatchTheirRulesOnEveryThreadCount) {
  const struct {
    int w, h;
  } sizes[] = {{1, 1}, {1, 7}, {7, 1}, {11, 13}, {37, 23}, {531, 71}};
  const struct {
    const char *name;
    void (*run)();
    void (*rule)(Bitmap &);
  } filters[] = {
      {"blur 1", [] { GaussianBlur::apply(1, 0); },
       [](Bitmap &b) { Reference::gaussianBlur(b, 1, 0); }},
      {"blur 6 blend 100", [] { GaussianBlur::apply(6, 254); },
       [](Bitmap &b) { Reference::gaussianBlur(b, 6, 254); }},
      {"blur 39 blend 128", [] { GaussianBlur::apply(39, 128); },
       [](Bitmap &b) { Reference::gaussianBlur(b, 39, 128); }},
      {"unsharp 2 1.5 0", [] { UnsharpMask::apply(2, 1.5, 0); },
       [](Bitmap &b) { Reference::unsharpMask(b, 2, 1.5, 0); }},
      {"unsharp 5 0.3 4", [] { UnsharpMask::apply(5, 0.3, 4); },
       [](Bitmap &b) { Reference::unsharpMask(b, 5, 0.3, 4); }},
      {"sharpen 10", [] { Sharpen::apply(10); },
       [](Bitmap &b) { Reference::sharpen(b, 10); }},
      {"sharpen 100", [] { Sharpen::apply(100); },
       [](Bitmap &b) { Reference::sharpen(b, 100); }},
  };
  for (const auto &s : sizes)
    for (const auto &f : filters) {
      Project::replaceImage(goldenInput(s.w, s.h, s.w * 31 + s.h));
      auto want = copy();
      f.rule(*want);
      for (int threads : {1, 2, 3, 0}) {
        SCOPED_TRACE(testing::Message() << f.name << ", " << s.w << " x " << s.h
                                        << ", threads " << threads);
        Parallel::setThreads(threads);
        Project::replaceImage(goldenInput(s.w, s.h, s.w * 31 + s.h));
        FX::target();
        f.run();
        ASSERT_TRUE(same(*want));
      }
    }
  for (int preset = 0; preset < ConvolutionMatrix::PRESETS; preset++)
    for (bool lum_only : {false, true})
      for (const auto &s : sizes) {
        Project::replaceImage(goldenInput(s.w, s.h, s.w + preset));
        auto want = copy();
        Reference::convolutionMatrix(*want, 70, preset, lum_only);
        for (int threads : {1, 3}) {
          SCOPED_TRACE(testing::Message()
                       << "preset " << preset << (lum_only ? " lum" : "")
                       << ", " << s.w << " x " << s.h << ", threads "
                       << threads);
          Parallel::setThreads(threads);
          Project::replaceImage(goldenInput(s.w, s.h, s.w + preset));
          FX::target();
          ConvolutionMatrix::apply(70, preset, lum_only);
          ASSERT_TRUE(same(*want));
        }
      }
}

// Amount 1, threshold 0: every pixel takes the blurred colour at its own
// luminance. Threshold 255: only a difference of 255 counts, and a real
// picture has none.
TEST_F(FxFilter, UnsharpMaskAmountOneAndThreshold255) {
  Project::replaceImage(goldenInput(37, 23, 2));
  Bitmap *b = Project::bmp;
  auto before = copy();
  auto blurred = Reference::gaussian(*before, 3);
  FX::target();
  UnsharpMask::apply(3, 1.0, 0);
  for (int y = 0; y < b->clip_h; y++)
    for (int x = 0; x < b->clip_w; x++) {
      const int o = before->row[b->clip_top + y][b->clip_left + x];
      ASSERT_EQ(rgba(b->row[b->clip_top + y][b->clip_left + x]),
                rgba(Blend::keepLum(blurred->row[y][x], getl(o))));
    }

  Project::replaceImage(goldenInput(37, 23, 2));
  const std::vector<int> untouched = pixels();
  FX::target();
  UnsharpMask::apply(3, 5.0, 255);
  EXPECT_EQ(pixels(), untouched);
}

TEST_F(FxFilter, Goldens) {
  const struct {
    const char *name;
    void (*run)();
  } filters[] = {
      {"gaussian-blur-3", [] { GaussianBlur::apply(3, 0); }},
      {"sharpen-60", [] { Sharpen::apply(60); }},
      {"unsharp-mask-2", [] { UnsharpMask::apply(2, 2.5, 0); }},
      {"emboss", [] { ConvolutionMatrix::apply(100, 4, false); }},
      {"edge-detect-lum", [] { ConvolutionMatrix::apply(100, 3, true); }},
  };
  for (const auto &f : filters) {
    Project::replaceImage(goldenInput(37, 23, 5));
    FX::target();
    f.run();
    EXPECT_TRUE(matchesGolden(*Project::bmp, f.name));
  }
}

// Esc: Sharpen, Unsharp Mask and Convolution Matrix write the picture only
// after their last pass, so Esc leaves it untouched; Gaussian Blur is
// untouched when stopped in its horizontal pass and blurred in a prefix of
// rows from the top when stopped in the vertical one. One undo restores.
TEST_F(FxFilter, EscLeavesAPrefixAndOneUndoRestores) {
  const int h = 120;
  const struct {
    const char *name;
    void (*run)();
    int esc_at;
    bool prefix;
  } cases[] = {
      {"blur, horizontal", [] { GaussianBlur::apply(2, 0); }, h / 2, false},
      {"blur, vertical", [] { GaussianBlur::apply(2, 0); }, h + h / 2, true},
      {"unsharp, vertical", [] { UnsharpMask::apply(2, 2, 0); }, h + h / 2,
       false},
      {"sharpen", [] { Sharpen::apply(50); }, h / 2, false},
      {"convolution", [] { ConvolutionMatrix::apply(100, 3, false); }, h / 2,
       false},
  };
  for (const auto &c : cases)
    for (int threads : {1, 3, 0}) {
      SCOPED_TRACE(testing::Message() << c.name << ", threads " << threads);
      Parallel::setThreads(threads);
      Undo::init();
      Project::replaceImage(goldenInput(90, h, 9));
      const std::vector<int> before = pixels();
      polls = 0;
      esc_at = c.esc_at;
      Gui::setEscapePoll(escAt);
      if (FX::target())
        c.run();
      Gui::setEscapePoll(nullptr);
      Bitmap *b = Project::bmp;
      int first_unchanged = b->clip_bottom + 1;
      for (int y = b->clip_top; y <= b->clip_bottom; y++) {
        const bool changed =
            !std::equal(b->row[y], b->row[y] + b->w, before.begin() + y * b->w);
        if (!changed && first_unchanged > b->clip_bottom)
          first_unchanged = y;
        ASSERT_FALSE(changed && y > first_unchanged) << "row " << y;
      }
      if (c.prefix) {
        EXPECT_GE(first_unchanged, b->clip_top + h / 2);
        EXPECT_LE(first_unchanged, b->clip_bottom);
      } else {
        EXPECT_EQ(first_unchanged, b->clip_top);
      }
      Undo::pop();
      EXPECT_EQ(pixels(), before);
    }
}
