#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "TestUtil.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/BlendMix.h"
#include "raster/Pixel.h"

namespace {
// Restores Normal after each test, as the painting code does after a stroke.
class BlendTest : public ::testing::Test {
protected:
  void TearDown() override { Blend::set(Blend::NORMAL); }
};

struct Case {
  const char *what;
  int mode;
  int c1, c2, t;
  int expected;
};

TEST_F(BlendTest, ModesMixAsTabled) {
  const int image = makeRgba(90, 160, 220, 128);
  const int a = makeRgba(10, 20, 30, 40), b = makeRgba(200, 100, 50, 250);
  const int c = makeRgba(10, 200, 0, 255), d = makeRgba(200, 10, 255, 0);
  const int black = makeRgb(0, 0, 0), white = makeRgb(255, 255, 255);
  const int red = makeRgb(255, 0, 0);
  const Case cases[] = {
      {"Normal t=0 is the paint", Blend::NORMAL, a, b, 0, b},
      {"Normal t=255 is the image", Blend::NORMAL, a, b, 255, a},
      // Truncation toward zero: -190 * 100 / 255 is -74, not -75.
      {"Normal between", Blend::NORMAL, c, d, 100, makeRgba(126, 84, 155, 100)},
      {"No Alpha t=0", Blend::NORMAL_NO_ALPHA, a, b, 0,
       makeRgba(200, 100, 50, 40)},
      {"No Alpha t=255", Blend::NORMAL_NO_ALPHA, a, b, 255, a},
      {"No Alpha between", Blend::NORMAL_NO_ALPHA, c, d, 100,
       makeRgba(126, 84, 155, 255)},
      {"Darken black paint", Blend::DARKEN, image, black, 0, image},
      {"Darken white paint", Blend::DARKEN, image, white, 0,
       makeRgba(0, 0, 0, 128)},
      {"Darken white paint t=255", Blend::DARKEN, image, white, 255, image},
      {"Darken white paint between", Blend::DARKEN, image, white, 128,
       makeRgba(0, 33, 93, 128)},
      {"Darken red paint takes cyan", Blend::DARKEN, image, red, 0,
       makeRgba(90, 0, 0, 128)},
      {"Darken grey paint takes the grey", Blend::DARKEN, image,
       makeRgb(100, 100, 100), 0, makeRgba(0, 60, 120, 128)},
      {"Darken theme highlight", Blend::DARKEN, (int)0xffe0e0e0,
       (int)0xff804000, 96, makeRgb(145, 185, 224)},
      {"Lighten black paint", Blend::LIGHTEN, image, black, 0, image},
      {"Lighten saturates", Blend::LIGHTEN, makeRgba(200, 100, 250, 77),
       makeRgba(100, 100, 100, 0), 0, makeRgba(255, 200, 255, 77)},
      {"Lighten t=255", Blend::LIGHTEN, image, white, 255, image},
      {"Lighten theme highlight", Blend::LIGHTEN, (int)0xff505050,
       (int)0xff804000, 96, makeRgb(80, 119, 159)},
      // Colorize keeps the image's alpha whatever the paint's.
      {"Colorize keeps the luminance", Blend::COLORIZE,
       makeRgba(128, 128, 128, 90), red, 0, makeRgba(255, 75, 74, 90)},
      {"Colorize t=255", Blend::COLORIZE, image, red, 255, image},
      {"Colorize between", Blend::COLORIZE, makeRgba(128, 128, 128, 90),
       makeRgba(255, 0, 0, 10), 128, makeRgba(218, 90, 89, 90)},
      {"Alpha Add t=0", Blend::ALPHA_ADD, makeRgba(10, 20, 30, 0), red, 0,
       makeRgba(10, 20, 30, 255)},
      {"Alpha Add t=255", Blend::ALPHA_ADD, image, red, 255, image},
      {"Alpha Add between", Blend::ALPHA_ADD, makeRgba(10, 20, 30, 64), red,
       128, makeRgba(10, 20, 30, 160)},
      {"Alpha Subtract t=0", Blend::ALPHA_SUB, image, red, 0,
       makeRgba(90, 160, 220, 0)},
      {"Alpha Subtract t=255", Blend::ALPHA_SUB, image, red, 255, image},
      {"Alpha Subtract between", Blend::ALPHA_SUB, makeRgba(10, 20, 30, 200),
       red, 100, makeRgba(10, 20, 30, 78)},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    Blend::set(k.mode);
    EXPECT_EQ(rgba(Blend::current(k.c1, k.c2, k.t)), rgba(k.expected));
  }
}

TEST_F(BlendTest, InvertKeepsAlphaAndIgnoresPaint) {
  EXPECT_EQ(rgba(Blend::invert(makeRgba(10, 20, 30, 40), 0x12345678, 77)),
            rgba(makeRgba(245, 235, 225, 40)));
}

TEST_F(BlendTest, SetSelectsByIndexAndFallsBackToNormal) {
  const Blend::Function expected[Blend::MODE_COUNT] = {
      Blend::trans,       Blend::transNoAlpha, Blend::darken,   Blend::lighten,
      Blend::colorize,    Blend::alphaAdd,     Blend::alphaSub, Blend::smooth,
      Blend::smoothColor, Blend::sharpen};
  const char *const texts[Blend::MODE_COUNT] = {"Normal",
                                                "Normal (No Alpha)",
                                                "Darken",
                                                "Lighten",
                                                "Colorize",
                                                "Alpha Add",
                                                "Alpha Subtract",
                                                "Smooth",
                                                "Smooth (Color Only)",
                                                "Sharpen"};
  for (int i = 0; i < Blend::MODE_COUNT; i++) {
    Blend::set(i);
    EXPECT_EQ(Blend::current_blend, expected[i]) << i;
    EXPECT_STREQ(Blend::names[i], texts[i]);
  }
  for (int mode : {10, -1, 1000}) {
    Blend::set(Blend::SHARPEN);
    Blend::set(mode);
    EXPECT_EQ(Blend::current_blend, Blend::trans) << mode;
  }
}

// A 3 x 3 picture inside a 64-pixel border of the theme colour, which the
// neighbourhood modes must never read:
//   A B C      A (160, 0, 0)  B (0, 160, 0)  D (0, 0, 160)  E (16, 16, 16)
//   D E F      I (32, 64, 96) with alpha 0, the rest opaque black
//   G H I
class NeighbourhoodTest : public BlendTest {
protected:
  Bitmap b{3, 3, 64};
  void SetUp() override {
    const int black = makeRgb(0, 0, 0);
    const int pixels[9] = {makeRgb(160, 0, 0),
                           makeRgb(0, 160, 0),
                           black,
                           makeRgb(0, 0, 160),
                           makeRgb(16, 16, 16),
                           black,
                           black,
                           black,
                           makeRgba(32, 64, 96, 0)};
    for (int i = 0; i < 9; i++)
      b.row[64 + i / 3][64 + i % 3] = pixels[i];
  }
  int at(int x, int y, int mode, int t) {
    Blend::set(mode);
    Blend::target(&b, nullptr, 64 + x, 64 + y);
    return Blend::current(b.row[64 + y][64 + x], makeRgb(255, 255, 255), t);
  }
};

TEST_F(NeighbourhoodTest, SmoothReadsEdgePixelsAgainAtTheClipEdge) {
  // Top-left: A weighs 9 (itself, and standing in for the missing row and
  // column), B and D 3, E 1.
  EXPECT_EQ(rgba(at(0, 0, Blend::SMOOTH, 0)), rgba(makeRgb(91, 31, 31)));
  // Bottom-right: I weighs 9, H and F 3, E 1.
  EXPECT_EQ(rgba(at(2, 2, Blend::SMOOTH, 0)), rgba(makeRgba(19, 37, 55, 111)));
  EXPECT_EQ(rgba(at(2, 2, Blend::SMOOTH, 255)), rgba(makeRgba(32, 64, 96, 0)));
}

TEST_F(NeighbourhoodTest, SmoothColorKeepsTheLuminance) {
  // The smoothed (91, 31, 31) moved back to lum(A) = 47.
  EXPECT_EQ(rgba(at(0, 0, Blend::SMOOTH_COLOR, 0)), rgba(makeRgb(90, 30, 31)));
  EXPECT_EQ(rgba(at(0, 0, Blend::SMOOTH_COLOR, 255)), rgba(makeRgb(160, 0, 0)));
}

TEST_F(NeighbourhoodTest, SharpenLeavesAFlatAreaAlone) {
  const int flat = makeRgba(100, 150, 200, 255);
  b.clear(makeRgb(255, 255, 255));
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 3; x++)
      b.row[64 + y][64 + x] = flat;
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 3; x++)
      EXPECT_EQ(rgba(at(x, y, Blend::SHARPEN, 0)), rgba(flat)) << x << y;
}

TEST_F(NeighbourhoodTest, SharpenStepsTowardTheSharpenedLuminance) {
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 3; x++)
      b.row[64 + y][64 + x] = makeRgba(50, 50, 50, 200);
  b.row[65][65] = makeRgba(100, 100, 100, 200);
  // L = 9 * 100 - 8 * 50 clamps to 255: E is white, and at t = 0 the pixel
  // moves 15/255 of the way there (d = 240).
  EXPECT_EQ(rgba(at(1, 1, Blend::SHARPEN, 0)),
            rgba(makeRgba(110, 110, 110, 200)));
  EXPECT_EQ(rgba(at(1, 1, Blend::SHARPEN, 100)),
            rgba(makeRgba(106, 106, 106, 200)));
  EXPECT_EQ(rgba(at(1, 1, Blend::SHARPEN, 255)),
            rgba(makeRgba(100, 100, 100, 200)));
}

int lum(int r, int g, int b) {
  return (76 * r + 150 * g + 29 * b) / 255;
}

// keepLum as described: one unit at a time, luminance recomputed after every
// change.
int referenceKeepLum(int c, int l) {
  int r = getr(c), g = getg(c), b = getb(c);
  while (lum(r, g, b) < l) {
    if (g < 255 && lum(r, ++g, b) >= l)
      break;
    if (r < 255 && lum(++r, g, b) >= l)
      break;
    if (b < 255 && lum(r, g, ++b) >= l)
      break;
  }
  while (lum(r, g, b) > l) {
    if (g > 0 && lum(r, --g, b) <= l)
      break;
    if (r > 0 && lum(--r, g, b) <= l)
      break;
    if (b > 0 && lum(r, g, --b) <= l)
      break;
  }
  return makeRgba(r, g, b, geta(c));
}

TEST(KeepLum, StopsAsSoonAsTheTargetIsReached) {
  EXPECT_EQ(rgba(Blend::keepLum(makeRgba(255, 255, 255, 77), 0)),
            rgba(makeRgba(1, 0, 1, 77)));
  EXPECT_EQ(rgba(Blend::keepLum(makeRgba(0, 0, 0, 3), 255)),
            rgba(makeRgba(255, 255, 255, 3)));
}

// The unit walk toward a luminance above 255 (or below 0) would never end.
TEST(KeepLum, TargetsOutsideTheScaleStopAtItsEnds) {
  EXPECT_EQ(rgba(Blend::keepLum(makeRgba(10, 20, 30, 40), 300)),
            rgba(makeRgba(255, 255, 255, 40)));
  EXPECT_EQ(rgba(Blend::keepLum(makeRgba(10, 20, 30, 40), -5)),
            rgba(Blend::keepLum(makeRgba(10, 20, 30, 40), 0)));
}

TEST(KeepLum, MatchesTheUnitWalk) {
  // Channels near both ends, where the walk skips saturated channels, and
  // every target.
  const int levels[] = {0,   1,   2,   3,   17,  64,  127,
                        128, 129, 200, 252, 253, 254, 255};
  for (int r : levels)
    for (int g : levels)
      for (int b : levels)
        for (int l = 0; l < 256; l++) {
          const int c = makeRgba(r, g, b, r ^ b);
          const int got = Blend::keepLum(c, l);
          ASSERT_EQ(rgba(got), rgba(referenceKeepLum(c, l)))
              << rgba(c) << " to " << l;
          ASSERT_EQ(getl(got), l);
        }
  std::mt19937 rng(7);
  for (int i = 0; i < 200000; i++) {
    const int c = (int)rng();
    const int l = (int)(rng() % 256);
    ASSERT_EQ(rgba(Blend::keepLum(c, l)), rgba(referenceKeepLum(c, l)))
        << rgba(c) << " to " << l;
  }
}

TEST(Hsv, ConvertsTheNamedColours) {
  struct {
    int r, g, b, h, s, v;
  } const cases[] = {{0, 0, 255, 1024, 255, 255},  {128, 128, 128, 0, 0, 128},
                     {0, 0, 0, 0, 0, 0},           {255, 0, 0, 0, 255, 255},
                     {0, 255, 0, 512, 255, 255},   {255, 255, 0, 255, 255, 255},
                     {255, 0, 255, 1281, 255, 255}};
  for (const auto &k : cases) {
    int h = -1, s = -1, v = -1;
    Blend::rgbToHsv(k.r, k.g, k.b, &h, &s, &v);
    EXPECT_EQ(h, k.h) << k.r << "," << k.g << "," << k.b;
    EXPECT_EQ(s, k.s) << k.r << "," << k.g << "," << k.b;
    EXPECT_EQ(v, k.v) << k.r << "," << k.g << "," << k.b;
  }
}

TEST(Hsv, HueSixWrapsAndLargerHuesWriteNothing) {
  for (int f = 0; f < 256; f++) {
    int r0, g0, b0, r6, g6, b6;
    Blend::hsvToRgb(f, 200, 180, &r0, &g0, &b0);
    Blend::hsvToRgb(1536 + f, 200, 180, &r6, &g6, &b6);
    EXPECT_EQ(r6, r0);
    EXPECT_EQ(g6, g0);
    EXPECT_EQ(b6, b0);
  }
  int r = -1, g = -1, b = -1;
  Blend::hsvToRgb(1792, 200, 180, &r, &g, &b);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(g, -1);
  EXPECT_EQ(b, -1);
}

// The hue scale puts 255 steps between neighbouring primaries going in and
// 256 coming out, so a round trip through HSV is exact only for some
// colours; everywhere else it is off by at most 3 per channel.
TEST(Hsv, RoundTripsOverTheWholeCube) {
  for (int r = 0; r < 256; r++)
    for (int g = 0; g < 256; g++)
      for (int b = 0; b < 256; b++) {
        int h, s, v, r2, g2, b2;
        Blend::rgbToHsv(r, g, b, &h, &s, &v);
        Blend::hsvToRgb(h, s, v, &r2, &g2, &b2);
        const int err =
            std::max({std::abs(r2 - r), std::abs(g2 - g), std::abs(b2 - b)});
        ASSERT_LE(err, 3) << r << "," << g << "," << b;
        // Greys, and every colour whose two smaller channels are equal.
        const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
        const int mid = r + g + b - lo - hi;
        if (mid == lo) {
          ASSERT_EQ(err, 0) << r << "," << g << "," << b;
        }
      }
  // The full-strength ramps from red to yellow, green to cyan and blue
  // toward magenta; magenta itself comes back as (255, 0, 254).
  for (int x = 0; x < 256; x++) {
    const int ramps[3][3] = {{255, x, 0}, {0, 255, x}, {x, 0, 255}};
    for (const auto &c : ramps) {
      int h, s, v, r2, g2, b2;
      Blend::rgbToHsv(c[0], c[1], c[2], &h, &s, &v);
      Blend::hsvToRgb(h, s, v, &r2, &g2, &b2);
      const int expected_b = c[0] == 255 && c[2] == 255 ? 254 : c[2];
      EXPECT_EQ(r2, c[0]);
      EXPECT_EQ(g2, c[1]);
      EXPECT_EQ(b2, expected_b);
    }
  }
  // The other way round, at full saturation and value: exact for the hues
  // from red to yellow, green to cyan and blue up to 1278.
  for (int h = 0; h < 1536; h++) {
    int r, g, b, h2, s2, v2;
    Blend::hsvToRgb(h, 255, 255, &r, &g, &b);
    Blend::rgbToHsv(r, g, b, &h2, &s2, &v2);
    const bool exact =
        h < 256 || (h >= 512 && h < 768) || (h >= 1024 && h <= 1278);
    EXPECT_EQ(h2 == h && s2 == 255 && v2 == 255, exact) << h;
  }
}

// The eight-pixel Normal mix used by the fill agrees with the one-pixel mix
// over every channel difference and transparency.
TEST(BlendMix, EightAtATimeMatchesOneAtATime) {
  for (int a = 0; a < 256; a++) {
    for (int b = 0; b < 256; b++) {
      int p[8];
      unsigned char t[8];
      for (int t0 = 0; t0 < 256; t0 += 8) {
        for (int k = 0; k < 8; k++) {
          p[k] = makeRgba(a, 255 - a, a ^ 0x5a, b);
          t[k] = (unsigned char)(t0 + k);
        }
        const int c = makeRgba(b, a, 255 - b, a);
        blendMixRgba8(p, c, t);
        for (int k = 0; k < 8; k++)
          ASSERT_EQ(p[k],
                    blendMixRgba(makeRgba(a, 255 - a, a ^ 0x5a, b), c, t0 + k));
      }
    }
  }
}
} // namespace
