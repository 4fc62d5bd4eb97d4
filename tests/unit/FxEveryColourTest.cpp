#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "FxFixture.h"
#include "FxReference.h"
#include "TestUtil.h"
#include "app/Project.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Lanes.h"
#include "fx/RotateHue.h"
#include "fx/Tonal.h"
#include "paint/Brush.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"

// The colour effects over every colour at once: a 4096 x 4096 picture holds
// each of the 2^24 colours once, with alphas that vary along the rows, and
// every pixel must come out as the plain per-pixel rule has it (or an opaque
// one, for the rows that take a shortcut where a run of pixels is opaque).
// The fast rows and the baseline rows are each checked in full.
namespace {
class FxEveryColour : public FxTest {
protected:
  // With below not 0, 4096 more rows of that one colour under every colour:
  // they move the counts of an effect's statistics.
  static void installEveryColour(bool opaque = false, int below = 0) {
    install(4096, below ? 8192 : 4096, [opaque, below](int x, int y) {
      if (y >= 4096)
        return below;
      return makeRgba(x & 255, y & 255, (x >> 8) | (y >> 8) << 4,
                      opaque ? 255 : (x * 5 + y * 3) & 255);
    });
  }

  // Runs the effect on the picture of every colour and compares each pixel
  // with rule(colour before); the comparison runs on every core.
  template <class Run, class Rule>
  static void check(const char *name, const Run &run, const Rule &rule,
                    bool opaque = false, int below = 0) {
    for (bool lanes : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << name << (lanes ? ", fast rows" : ", baseline rows")
                   << (opaque ? ", opaque" : ""));
      Lanes::setEnabled(lanes);
      installEveryColour(opaque, below);
      const std::unique_ptr<Bitmap> before = copy();
      FX::target();
      run();
      Bitmap *b = Project::bmp;
      std::atomic<int> wrong{0}, first_y{-1};
      Parallel::rows(b->clip_top, b->clip_bottom, [&](int y) {
        for (int x = b->clip_left; x <= b->clip_right; x++)
          if (b->row[y][x] != rule(before->row[y][x])) {
            wrong++;
            first_y = y;
          }
      });
      if (wrong > 0) {
        const int y = first_y;
        for (int x = b->clip_left; x <= b->clip_right; x++) {
          const int c = before->row[y][x];
          ASSERT_EQ(rgba(b->row[y][x]), rgba(rule(c)))
              << wrong << " pixels differ, the first here from " << rgba(c);
        }
      }
    }
  }
};
} // namespace

TEST_F(FxEveryColour, Desaturate) {
  check("desaturate", Desaturate::apply, [](int c) {
    const int l = Reference::lum(c);
    return makeRgba(l, l, l, geta(c));
  });
}

TEST_F(FxEveryColour, CorrectionMatrix) {
  check("correction matrix", CorrectionMatrix::apply,
        Reference::correctionMatrix);
}

// Paints at the corners of the hue circle and between, saturated and not,
// dark and bright, and grey; on translucent and on opaque pixels.
TEST_F(FxEveryColour, Colorize) {
  for (int paint :
       {makeRgb(230, 120, 20), makeRgb(0, 0, 255), makeRgb(255, 255, 254),
        makeRgb(90, 90, 90), makeRgb(1, 0, 0), makeRgb(12, 200, 199)}) {
    Project::brush->color = paint;
    for (bool opaque : {false, true})
      check(
          rgba(paint).c_str(), Colorize::apply,
          [paint](int c) { return Reference::colorize(c, paint); }, opaque);
  }
}

TEST_F(FxEveryColour, RotateHue) {
  const struct {
    int angle;
    bool preserve;
  } cases[] = {{0, false}, {60, true}, {181, false}, {359, true}};
  for (const auto &c : cases)
    check(("rotate " + std::to_string(c.angle)).c_str(),
          [&c] { RotateHue::apply(c.angle, c.preserve); },
          [&c](int p) { return Reference::rotateHue(p, c.angle, c.preserve); });
}

// The fast rows find each turned hue's sector and its offset in the sector
// without the wrap the rule takes, so every angle the dialog allows is
// checked, on 65536 colours spread over the cube (an odd multiplier permutes
// the 2^24 colours) in rows whose width leaves a few pixels to the rule.
TEST_F(FxEveryColour, RotateHueEveryAngle) {
  Lanes::setEnabled(true);
  for (int angle = 0; angle < 360; angle++)
    for (bool preserve : {false, true}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle
                                      << (preserve ? ", luminance kept" : ""));
      install(509, 129, [](int x, int y) {
        const unsigned i = (unsigned)(y * 509 + x) * 2654435761u;
        return (int)((i & 0xffffffu) | (unsigned)(x + y) << 24);
      });
      const std::unique_ptr<Bitmap> before = copy();
      FX::target();
      RotateHue::apply(angle, preserve);
      Bitmap *b = Project::bmp;
      for (int y = b->clip_top; y <= b->clip_bottom; y++)
        for (int x = b->clip_left; x <= b->clip_right; x++) {
          const int c = before->row[y][x];
          const int want = Reference::rotateHue(c, angle, preserve);
          if (b->row[y][x] != want) {
            ASSERT_EQ(rgba(b->row[y][x]), rgba(want)) << "from " << rgba(c);
          }
        }
    }
}

// Saturate's raised saturations follow the counts. Alone, the picture of
// every colour keeps each saturation (the count up to s never passes
// s / 255 of the pixels); above rows of grey every saturation from 1 to
// 235 is raised (to 127 or more), above a pale rose (saturation 38) those
// from 38 to 235, above an orange (140) those from 140 to 235.
// The counts are the plain ones, pixel by pixel.
TEST_F(FxEveryColour, Saturate) {
  for (int below : {0, makeRgb(128, 128, 128), makeRgb(200, 180, 170),
                    makeRgba(200, 150, 90, 40)}) {
    installEveryColour(false, below);
    int cdf[256];
    Reference::saturationCdf(*Project::bmp, cdf);
    const double factor = Tonal::cdfFactor(Project::bmp);
    check(("saturate above " + rgba(below)).c_str(), Saturate::apply,
          [&](int c) { return Reference::saturate(c, cdf, factor); }, false,
          below);
  }
}

#ifdef PELMORA_LANES
namespace {
LANES_TARGET void div255Less1Of(const unsigned short *x, unsigned short *q) {
  _mm256_storeu_si256((Lanes::V *)q, Lanes::div255Less1(_mm256_loadu_si256(
                                         (const Lanes::V *)x)));
}
} // namespace

// The one-multiplication quotient the fast rows take in place of div255
// where the dividend is known to be below 65535, over its whole domain.
TEST(FxLanes, Div255Less1OfEvery16BitNumber) {
  if (!Lanes::enabled())
    GTEST_SKIP() << "no AVX2";
  for (int base = 0; base < 65536; base += 16) {
    unsigned short x[16], q[16];
    for (int k = 0; k < 16; k++)
      x[k] = (unsigned short)std::max(base + k, 1);
    div255Less1Of(x, q);
    for (int k = 0; k < 16; k++)
      ASSERT_EQ(q[k], (x[k] - 1) / 255) << "x = " << x[k];
  }
}
#endif
