#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "raster/Pixel.h"
#include "ui/GuiMath.h"

namespace {
struct HexCase {
  const char *text;
  int pixel;
  const char *shown;
};
} // namespace

// The hexadecimal field reads RRGGBB, at most six digits, as an opaque pixel
// and always shows six lower-case digits afterwards.
TEST(HexColor, ParsesRrggbbIntoOpaquePixels) {
  const HexCase cases[] = {
      {"ff0000", (int)0xff0000ff, "ff0000"},
      {"F00", (int)0xff000f00, "000f00"},
      {"00ff00", (int)0xff00ff00, "00ff00"},
      {"0000FF", (int)0xffff0000, "0000ff"},
      {"123456", makeRgb(0x12, 0x34, 0x56), "123456"},
      {"1234567", makeRgb(0x12, 0x34, 0x56), "123456"},
      {"0", (int)0xff000000, "000000"},
      // A sign makes the number wrap past 0xffffff, which reads as white.
      {"-1", (int)0xffffffff, "ffffff"},
  };
  for (const HexCase &c : cases) {
    int pixel = 0;
    ASSERT_TRUE(Gui::parseHexColor(c.text, &pixel)) << c.text;
    EXPECT_EQ(pixel, c.pixel) << c.text;
    char shown[16];
    Gui::formatHexColor(pixel, shown, sizeof(shown));
    EXPECT_STREQ(shown, c.shown) << c.text;
  }
}

TEST(HexColor, TextWithoutDigitsLeavesThePixel) {
  for (const char *text : {"", "zz", "g00"}) {
    int pixel = 1234;
    EXPECT_FALSE(Gui::parseHexColor(text, &pixel)) << text;
    EXPECT_EQ(pixel, 1234);
  }
}

TEST(HexColor, FormatIgnoresAlpha) {
  char s[16];
  Gui::formatHexColor(0x00563412, s, sizeof(s));
  EXPECT_STREQ(s, "123456");
}

TEST(ZoomLabel, ThreeDecimals) {
  const std::pair<float, const char *> cases[] = {
      {1.0f, "1.000"},   {2.0f, "2.000"}, {0.125f, "0.125"},
      {64.0f, "64.000"}, {0.5f, "0.500"}, {0.796875f, "0.797"}};
  for (const auto &c : cases) {
    char s[32];
    Gui::formatZoom(c.first, s, sizeof(s));
    EXPECT_STREQ(s, c.second);
  }
}

// Reading the hue back from the ring: atan2 of the offset from (48, 48) in
// single precision, times 244.46, truncated and wrapped into 0..1535.
TEST(HueRing, HueFromRingPosition) {
  EXPECT_EQ(Gui::ringHue(48 * 96 + 89), 0);   // right of the centre
  EXPECT_EQ(Gui::ringHue(89 * 96 + 48), 383); // below: 1.5707964 * 244.46
  EXPECT_EQ(Gui::ringHue(48 * 96 + 7), 767);  // left: pi * 244.46 = 767.99
  EXPECT_EQ(Gui::ringHue(7 * 96 + 48), 1153); // above: -383 + 1536
}

TEST(HueRing, SelectingAHuePutsTheMarkerOnTheRingNearIt) {
  EXPECT_EQ(Gui::ringVarForHue(0), 48 * 96 + 89);
  for (int h = 0; h < 1536; h++) {
    const int var = Gui::ringVarForHue(h);
    const int dx = var % 96 - 48, dy = var / 96 - 48;
    const int r2 = dx * dx + dy * dy;
    ASSERT_GE(r2, 39 * 39) << h;
    ASSERT_LE(r2, 43 * 43) << h;
    // One ring pixel spans about six hue steps at radius 41.
    int diff = std::abs(Gui::ringHue(var) - h);
    diff = std::min(diff, 1536 - diff);
    ASSERT_LE(diff, 10) << h;
  }
}

// 5.42 on the way in and 5.43 on the way out keep full saturation and value
// on the last column and row.
TEST(SaturationValueSquare, RoundTripKeepsTheEnds) {
  EXPECT_EQ(Gui::squareVarFor(0, 0), 0);
  EXPECT_EQ(Gui::squareVarFor(255, 255), 47 * 48 + 47);
  EXPECT_EQ(Gui::squareVarFor(255, 0), 47);
  EXPECT_EQ(Gui::squareVarFor(0, 255), 47 * 48);
  EXPECT_EQ(Gui::squareSaturation(47 * 48 + 47), 255);
  EXPECT_EQ(Gui::squareValue(47 * 48 + 47), 255);
  EXPECT_EQ(Gui::squareSaturation(1), 5);
  EXPECT_EQ(Gui::squareValue(48), 5);
  for (int s = 0; s < 256; s++) {
    const int back = Gui::squareSaturation(Gui::squareVarFor(s, 0));
    ASSERT_LE(back, s + 1) << s;
    ASSERT_GE(back, s - 6) << s;
  }
}

TEST(TransparencyStrip, EndsAreOpaqueAndInvisible) {
  EXPECT_EQ(Gui::stripTrans(0), 0);
  EXPECT_EQ(Gui::stripTrans(95), 255);
  EXPECT_EQ(Gui::stripTrans(48), 128);
}

// The swatch weights the 16-pixel checkerboard (grey 96 on even squares,
// 160 on odd ones) by the brush transparency.
TEST(Swatch, ColourOverCheckerboardByTransparency) {
  EXPECT_EQ(Gui::swatchPixel((int)0xff0000ff, 0, 0, 0), (int)0xff0000ff);
  // Alpha of the colour plays no part; the result is opaque.
  EXPECT_EQ(Gui::swatchPixel(0x00123456, 0, 20, 3), (int)0xff123456);
  // Fully transparent paint: the squares at weight 255/256.
  EXPECT_EQ(Gui::swatchPixel((int)0xff000000, 255, 0, 0), makeRgb(95, 95, 95));
  EXPECT_EQ(Gui::swatchPixel((int)0xff000000, 255, 16, 0),
            makeRgb(159, 159, 159));
  EXPECT_EQ(Gui::swatchPixel((int)0xff000000, 255, 16, 16),
            makeRgb(95, 95, 95));
  // Half way: red over dark grey.
  const int half = Gui::swatchPixel((int)0xff0000ff, 128, 0, 0);
  EXPECT_EQ(getr(half), 175);
  EXPECT_EQ(getg(half), 48);
  EXPECT_EQ(getb(half), 48);
}
