/*
 * Checks the Mix routines against Blend and getl for exact equality, so a rounding difference of
 * one unit fails. trans and luminance work on whole rows, so their tests fill buffers and compare
 * element by element; keepLum and the two HSV conversions are compared call by call. The tests
 * share no state and need no project image.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestUtil.h"
#include "fx/Mix.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

// The filters' row arithmetic against the raster core's functions it stands
// for, over their whole domains (or a dense grid of them).

TEST(FxMix, TransOverEveryChannelPairAndTransparency) {
  std::vector<int> e(256), k(256), out(256);
  for (int b = 0; b < 256; b++) {
    for (int a = 0; a < 256; a++) {
      // Multiplying by 0x01010101 puts the same value in all four bytes, 5 becoming 0x05050505, so
      // one row of 256 pixels sets every a against this b in each channel.
      e[a] = (int)(0x01010101u * (unsigned)a);
      k[a] = (int)(0x01010101u * (unsigned)b);
    }
    for (int t = 0; t < 256; t++) {
      Mix::trans(e.data(), k.data(), t, out.data(), 256);
      for (int a = 0; a < 256; a++)
        ASSERT_EQ(out[a], Blend::trans(e[a], k[a], t))
            << a << " " << b << " " << t;
    }
  }
}

TEST(FxMix, LuminanceOfEveryColour) {
  std::vector<int> row(4096);
  std::vector<int16_t> lum(4096);
  // 4096 divides 2^24 exactly, so the rows cover every colour once, with the alpha byte at 0.
  for (int base = 0; base < (1 << 24); base += 4096) {
    for (int i = 0; i < 4096; i++)
      row[i] = base + i;
    Mix::luminance(row.data(), lum.data(), 4096);
    for (int i = 0; i < 4096; i++)
      ASSERT_EQ(lum[i], getl(row[i])) << rgba(row[i]);
  }
}

// Every luminance target for a grid of colours that includes both ends of
// each channel, where the walk saturates.
TEST(FxMix, KeepLumMatchesTheWalk) {
  std::vector<int> values;
  for (int v = 0; v < 256; v += 7)
    values.push_back(v);
  for (int v : {1, 2, 253, 254, 255})
    values.push_back(v);
  for (int r : values)
    for (int g : values)
      for (int b : values) {
        const int c = makeRgba(r, g, b, (r + g) & 255);
        // The targets run one step past 0..255 at both ends, so the two must also agree on
        // luminances out of range.
        for (int l = -1; l <= 256; l++)
          ASSERT_EQ(Mix::keepLum(c, l), Blend::keepLum(c, l))
              << rgba(c) << " to " << l;
      }
}

TEST(FxMix, HsvOfEveryColour) {
  for (int c = 0; c < (1 << 24); c++) {
    int h1, s1, v1, h2, s2, v2;
    Blend::rgbToHsv(getr(c), getg(c), getb(c), &h1, &s1, &v1);
    Mix::rgbToHsv(getr(c), getg(c), getb(c), &h2, &s2, &v2);
    if (h1 != h2 || s1 != s2 || v1 != v2)
      FAIL() << rgba(c) << ": " << h2 << " " << s2 << " " << v2 << ", want "
             << h1 << " " << s1 << " " << v1;
  }
}

TEST(FxMix, RgbOfEveryHueSaturationAndValue) {
  for (int h = 0; h < 1536; h++)
    for (int s = 0; s < 256; s++)
      for (int v = 0; v < 256; v++) {
        int r, g, b;
        Blend::hsvToRgb(h, s, v, &r, &g, &b);
        // The packed result carries alpha 0, so one comparison covers all three channels.
        if (Mix::hsvToRgb(h, s, v) != makeRgba(r, g, b, 0))
          FAIL() << h << " " << s << " " << v << ": "
                 << rgba(Mix::hsvToRgb(h, s, v)) << ", want "
                 << rgba(makeRgba(r, g, b, 0));
      }
}
