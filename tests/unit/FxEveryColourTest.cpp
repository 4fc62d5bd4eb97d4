#include <gtest/gtest.h>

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
  static void installEveryColour(bool opaque = false) {
    install(4096, 4096, [opaque](int x, int y) {
      return makeRgba(x & 255, y & 255, (x >> 8) | (y >> 8) << 4,
                      opaque ? 255 : (x * 5 + y * 3) & 255);
    });
  }

  // Runs the effect on the picture of every colour and compares each pixel
  // with rule(colour before); the comparison runs on every core.
  template <class Run, class Rule>
  static void check(const char *name, const Run &run, const Rule &rule,
                    bool opaque = false) {
    for (bool lanes : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << name << (lanes ? ", fast rows" : ", baseline rows")
                   << (opaque ? ", opaque" : ""));
      Lanes::setEnabled(lanes);
      installEveryColour(opaque);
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

TEST_F(FxEveryColour, Saturate) {
  installEveryColour();
  int cdf[256];
  Tonal::saturationCdf(Project::bmp, cdf);
  const double factor = Tonal::cdfFactor(Project::bmp);
  check("saturate", Saturate::apply,
        [&](int c) { return Reference::saturate(c, cdf, factor); });
}
