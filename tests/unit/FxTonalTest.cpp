#include <gtest/gtest.h>

#include <vector>

#include "FxFixture.h"
#include "FxReference.h"
#include "Golden.h"
#include "TestUtil.h"
#include "app/Project.h"
#include "fx/FX.h"
#include "fx/Lanes.h"
#include "fx/RotateHue.h"
#include "fx/Tonal.h"
#include "paint/Brush.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "ui/Gui.h"

// The tonal effects on whole pictures, through their menu entry points.
namespace {
class FxTonal : public FxTest {};
} // namespace

// The factor 255 / count falls just short for some counts: a one-colour
// picture of 37 x 23 goes to 254, one of 11 x 13 to 255.
TEST_F(FxTonal, EqualizeOfOneColour) {
  const struct {
    int w, h, want;
  } cases[] = {{37, 23, 254}, {11, 13, 255}, {1, 1, 255}};
  for (const auto &c : cases) {
    install(c.w, c.h, [](int, int) { return makeRgba(3, 128, 250, 90); });
    FX::equalize();
    EXPECT_EQ(rgba(at(c.w - 1, c.h - 1)),
              rgba(makeRgba(c.want, c.want, c.want, 90)))
        << c.w << " x " << c.h;
  }
}

// Four values of red on a 4 x 1 strip: the cumulative counts 1..4 times
// 255 / 4; green is constant at 200, blue at 0.
TEST_F(FxTonal, EqualizeAndValueStretchOfAStrip) {
  const int reds[4] = {10, 20, 30, 40};
  auto strip = [&reds](int x, int) { return makeRgba(reds[x], 200, 0, 255); };
  install(4, 1, strip);
  FX::equalize();
  const int eq[4] = {63, 127, 191, 255};
  for (int x = 0; x < 4; x++)
    EXPECT_EQ(rgba(at(x, 0)), rgba(makeRgba(eq[x], 255, 255, 255))) << x;

  // Red's mean is 25: c' = (e 25 + c 230) / 255; green's mean 200 pulls it
  // to (255 200 + 200 55) / 255 = 243; blue's mean 0 keeps it at 0.
  install(4, 1, strip);
  FX::valueStretch();
  const int vs[4] = {15, 30, 45, 61};
  for (int x = 0; x < 4; x++)
    EXPECT_EQ(rgba(at(x, 0)), rgba(makeRgba(vs[x], 243, 0, 255))) << x;
}

TEST_F(FxTonal, DesaturateCorrectionMatrixInvertAlpha) {
  install(2, 1, [](int x, int) {
    return x ? makeRgba(100, 100, 100, 7) : makeRgba(200, 50, 50, 99);
  });
  FX::desaturate();
  EXPECT_EQ(rgba(at(0, 0)), rgba(makeRgba(94, 94, 94, 99)));
  EXPECT_EQ(rgba(at(1, 0)), rgba(makeRgba(100, 100, 100, 7)));

  // (200, 50, 50): the matrix gives (200, 96, 71), red untouched, whose
  // luminance 124 is brought back to 94.
  install(2, 1, [](int x, int) {
    return x ? makeRgba(100, 100, 100, 7) : makeRgba(200, 50, 50, 99);
  });
  FX::correctionMatrix();
  EXPECT_EQ(rgba(at(0, 0)), rgba(makeRgba(171, 66, 42, 99)));
  EXPECT_EQ(rgba(at(1, 0)), rgba(makeRgba(100, 100, 100, 7)));

  Project::replaceImage(goldenInput(37, 23, 3));
  const std::vector<int> before = clip();
  FX::invertAlpha();
  EXPECT_EQ(rgba(at(5, 5)), rgba(before[5 * 37 + 5] ^ (int)0xff000000));
  FX::invertAlpha();
  EXPECT_EQ(clip(), before);
}

TEST_F(FxTonal, SaturateLeavesGreyAndMatchesTheRule) {
  for (bool lanes : {true, false}) {
    SCOPED_TRACE(lanes ? "fast rows" : "baseline rows");
    Lanes::setEnabled(lanes);
    Project::replaceImage(goldenInput(37, 23, 8));
    Bitmap *p = Project::bmp;
    // A grey column: saturation 0 stays as it is.
    for (int y = p->clip_top; y <= p->clip_bottom; y++)
      p->row[y][p->clip_left] =
          makeRgba((y - p->clip_top) * 10, (y - p->clip_top) * 10,
                   (y - p->clip_top) * 10, 200);
    const std::vector<int> before = clip();
    int cdf[256];
    Tonal::saturationCdf(p, cdf);
    const double factor = Tonal::cdfFactor(p);
    FX::saturate();
    const std::vector<int> after = clip();
    for (size_t i = 0; i < before.size(); i++) {
      ASSERT_EQ(rgba(after[i]),
                rgba(Reference::saturate(before[i], cdf, factor)))
          << "pixel " << i;
      if (i % 37 == 0) {
        ASSERT_EQ(after[i], before[i]);
      }
    }
    EXPECT_TRUE(matchesGolden(*Project::bmp, "saturate"));
  }
}

// The colour effects run through the branch-free colour rows or the AVX2
// lanes, whose rows end in pixels taken one at a time; every pixel must
// still be the rule's, for every thread count.
TEST_F(FxTonal, ColourEffectsMatchTheirRulesOnEveryThreadCount) {
  const int paint_colour = makeRgb(40, 200, 90);
  const struct {
    const char *name;
    void (*run)();
    int (*rule)(int c);
  } effects[] = {
      {"rotate 100", [] { RotateHue::apply(100, false); },
       [](int c) { return Reference::rotateHue(c, 100, false); }},
      {"rotate 359 keeping luminance", [] { RotateHue::apply(359, true); },
       [](int c) { return Reference::rotateHue(c, 359, true); }},
      {"correction matrix", FX::correctionMatrix, Reference::correctionMatrix},
      {"colorize", FX::colorize,
       [](int c) { return Reference::colorize(c, makeRgb(40, 200, 90)); }},
  };
  for (int threads : {1, 2, 3, 0})
    for (bool lanes : {true, false}) {
      Parallel::setThreads(threads);
      Lanes::setEnabled(lanes);
      for (const auto &e : effects) {
        SCOPED_TRACE(testing::Message() << e.name << ", threads " << threads
                                        << (lanes ? ", fast rows" : ""));
        Project::brush->color = paint_colour;
        // Wide enough for several bands, with colours repeating along rows.
        install(301, 37, [](int x, int y) {
          return makeRgba(x * 7 % 256, (x / 3 + y * 11) % 256, (x * y) % 256,
                          (x + y) % 256);
        });
        const std::vector<int> before = clip();
        FX::target();
        e.run();
        const std::vector<int> after = clip();
        for (size_t i = 0; i < before.size(); i++)
          ASSERT_EQ(rgba(after[i]), rgba(e.rule(before[i]))) << "pixel " << i;
      }
    }
}

// 0 degrees still goes through the hue conversion and back, which moves
// some colours; -90 in the dialog is 270 (tested with the dialog).
TEST_F(FxTonal, RotateHueByZeroRoundTrips) {
  Project::replaceImage(goldenInput(37, 23, 4));
  const std::vector<int> before = clip();
  FX::target();
  RotateHue::apply(0, false);
  const std::vector<int> after = clip();
  int moved = 0;
  for (size_t i = 0; i < before.size(); i++) {
    int h, s, v, r, g, b;
    const int c = before[i];
    Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
    Blend::hsvToRgb(h, s, v, &r, &g, &b);
    ASSERT_EQ(rgba(after[i]), rgba(makeRgba(r, g, b, geta(c))));
    moved += after[i] != c;
  }
  EXPECT_GT(moved, 0);
}

// A grey brush turns every pixel grey at its own luminance (keepLum's last
// partial round can leave one channel a unit apart); a grey pixel under a
// red brush still turns red, its saturation raised to 64 first.
TEST_F(FxTonal, ColorizeWithGreyAndOnGrey) {
  Project::replaceImage(goldenInput(37, 23, 6));
  const std::vector<int> before = clip();
  Project::brush->color = makeRgb(90, 90, 90);
  FX::colorize();
  const std::vector<int> after = clip();
  for (size_t i = 0; i < before.size(); i++) {
    const int c = after[i];
    ASSERT_EQ(getl(c), getl(before[i])) << i;
    ASSERT_EQ(geta(c), geta(before[i])) << i;
    ASSERT_LE(std::max({getr(c), getg(c), getb(c)}) -
                  std::min({getr(c), getg(c), getb(c)}),
              1)
        << rgba(c);
  }

  install(1, 1, [](int, int) { return makeRgba(128, 128, 128, 255); });
  Project::brush->color = makeRgb(255, 0, 0);
  FX::colorize();
  const int c = at(0, 0);
  EXPECT_EQ(getl(c), 128);
  EXPECT_GT(getr(c), getg(c) + 40) << rgba(c);
  EXPECT_LE(std::abs(getg(c) - getb(c)), 1) << rgba(c);
}

// The statistics are gathered in row bands too: the same pictures for every
// thread count.
TEST_F(FxTonal, Goldens) {
  const struct {
    const char *name;
    void (*run)();
  } effects[] = {{"normalize", FX::normalize},
                 {"equalize", FX::equalize},
                 {"value-stretch", FX::valueStretch},
                 {"desaturate", FX::desaturate},
                 {"correction-matrix", FX::correctionMatrix},
                 {"rotate-hue-60", [] { RotateHue::apply(60, false); }},
                 {"colorize", FX::colorize}};
  for (int threads : {1, 2, 3, 0}) {
    Parallel::setThreads(threads);
    for (const auto &e : effects) {
      Project::replaceImage(goldenInput(37, 23, 5));
      Project::brush->color = makeRgb(230, 120, 20);
      FX::target();
      e.run();
      EXPECT_TRUE(matchesGolden(*Project::bmp, e.name))
          << threads << " threads";
    }
  }
}

// A picture large enough that one worker counts in pairs of channels, and
// an odd width that leaves one pixel of each row without a partner: the
// counts must be those of counting every channel of every pixel, whichever
// way the workers count.
TEST_F(FxTonal, ChannelHistogramCountsEveryPixelOnce) {
  const int w = 2049, h = (int)(Tonal::PAIRS_FROM / w) + 1;
  install(w, h, [](int x, int y) {
    return makeRgba((x * 7 + y) & 255, (x ^ y * 3) & 255, (x + y * 5) % 251,
                    x & 255);
  });
  int want[3][256] = {};
  const Bitmap *b = Project::bmp;
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++) {
      const int c = b->row[y][x];
      want[0][getr(c)]++;
      want[1][getg(c)]++;
      want[2][getb(c)]++;
    }
  for (int threads : {1, 2, 0}) {
    Parallel::setThreads(threads);
    int got[3][256];
    Tonal::channelHistogram(b, got);
    for (int c = 0; c < 3; c++)
      for (int v = 0; v < 256; v++)
        ASSERT_EQ(got[c][v], want[c][v])
            << "channel " << c << ", value " << v << ", threads " << threads;
  }
  Parallel::setThreads(0);
}

// The map through the tables takes four pixels a store and the rest one by
// one: widths 1 to 9 put every remainder at the row's end, and the picture's
// border ends its rows beside the clip rectangle's, which must stay as they
// were.
TEST_F(FxTonal, MapChannelsOfEveryRemainder) {
  unsigned char table[3][256];
  for (int c = 0; c < 3; c++)
    for (int v = 0; v < 256; v++)
      table[c][v] = (unsigned char)(v * (31 + 2 * c) + 7 * c);
  for (int w = 1; w <= 9; w++) {
    auto pixel = [w](int x, int y) {
      return makeRgba(x * 37 + y, x * 11 + y * 5 + w, 255 - x - y, x * 29);
    };
    install(w, 3, pixel);
    Bitmap *b = Project::bmp;
    const int left = b->row[b->clip_top][b->clip_left - 1];
    const int right = b->row[b->clip_top][b->clip_right + 1];
    FX::bmp = b;
    ASSERT_TRUE(Tonal::mapChannels(table));
    for (int y = 0; y < 3; y++)
      for (int x = 0; x < w; x++) {
        const int c = pixel(x, y);
        ASSERT_EQ(rgba(at(x, y)),
                  rgba(makeRgba(table[0][getr(c)], table[1][getg(c)],
                                table[2][getb(c)], geta(c))))
            << "width " << w << " at " << x << ", " << y;
      }
    EXPECT_EQ(b->row[b->clip_top][b->clip_left - 1], left) << w;
    EXPECT_EQ(b->row[b->clip_top][b->clip_right + 1], right) << w;
  }
}

// Widths around the fast rows' runs (32 pixels a block, 256 a run) leave
// tails of every kind; neighbours repeat saturations as in a photograph.
// The cumulative counts must be those of Blend::rgbToHsv on every pixel,
// on both kinds of row and for every thread count.
TEST_F(FxTonal, SaturationCountsEveryPixelOnce) {
  for (int w : {5, 31, 33, 255, 257, 300, 1031}) {
    install(w, 7, [](int x, int y) {
      return makeRgba(x / 3 * 5 & 255, (x / 2 + y * 40) & 255,
                      (x * x / 7 + y) & 255, x & 255);
    });
    const Bitmap *b = Project::bmp;
    int want[256];
    Reference::saturationCdf(*b, want);
    for (bool lanes : {true, false})
      for (int threads : {1, 3, 0}) {
        Lanes::setEnabled(lanes);
        Parallel::setThreads(threads);
        int got[256];
        Tonal::saturationCdf(b, got);
        for (int v = 0; v < 256; v++)
          ASSERT_EQ(got[v], want[v])
              << "width " << w << ", saturation " << v << ", threads "
              << threads << (lanes ? ", fast rows" : ", baseline rows");
      }
  }
}

// Every extent of a channel, from constant to full, at several offsets: the
// stretch must be the double-precision table's, on the fast rows (which
// take whole-number arithmetic where it agrees with the table) and on the
// baseline rows. Widths of 37 leave a tail past the blocks of eight.
TEST_F(FxTonal, NormalizeOfEveryExtent) {
  for (bool lanes : {true, false}) {
    Lanes::setEnabled(lanes);
    for (int d = 0; d < 256; d++) {
      const int min[3] = {0, 255 - d, d * 7 % (256 - d)};
      auto value = [&](int c, int x, int y) {
        return min[c] + (y * 37 + x + c) % (d + 1);
      };
      const int w = 37, h = (d + 1 + w - 1) / w + 1;
      install(w, h, [&](int x, int y) {
        return makeRgba(value(0, x, y), value(1, x, y), value(2, x, y), x);
      });
      // Every value of each channel's extent occurs, the ends among them.
      FX::normalize();
      const double scale = d ? 255.0 / d : 255.0;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          int want[3];
          for (int c = 0; c < 3; c++)
            want[c] = (int)((value(c, x, y) - min[c]) * scale);
          ASSERT_EQ(rgba(at(x, y)),
                    rgba(makeRgba(want[0], want[1], want[2], x)))
              << "extent " << d << (lanes ? ", fast rows" : ", baseline");
        }
    }
  }
  Lanes::setEnabled(true);
}
