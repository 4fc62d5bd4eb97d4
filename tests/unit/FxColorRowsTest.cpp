/*
 * Runs the row functions of ColorRows and the one-pixel functions of Blend on the same input and
 * requires equal results. A test fills plain arrays, makes one call for the whole run, then works
 * out the expected value pixel by pixel. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TestUtil.h"
#include "fx/ColorRows.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

// The effects' row arithmetic against the raster core's functions it stands
// for, over their whole domains (or a dense grid of them).

TEST(FxColorRows, TransOverEveryChannelPairAndTransparency) {
  std::vector<int> e(256), k(256), out(256);
  for (int b = 0; b < 256; b++) {
    // The multiplication copies the value into all four bytes, 200 becoming 0xC8C8C8C8, so one
    // comparison covers four channels. It is done unsigned because the product would overflow an
    // int from 128 up.
    for (int a = 0; a < 256; a++) {
      e[a] = (int)(0x01010101u * (unsigned)a);
      k[a] = (int)(0x01010101u * (unsigned)b);
    }
    for (int t = 0; t < 256; t++) {
      ColorRows::trans(e.data(), k.data(), t, 256, out.data());
      for (int a = 0; a < 256; a++)
        ASSERT_EQ(out[a], Blend::trans(e[a], k[a], t))
            << a << " " << b << " " << t;
    }
  }
}

// Run by run, as the effects call them.
TEST(FxColorRows, HsvAndLuminanceOfEveryColour) {
  const int n = ColorRows::CHUNK;
  int in[n], h[n], s[n], v[n], lum[n];
  for (int base = 0; base < (1 << 24); base += n) {
    // The low bits count through the colours while the index goes into the top byte, so the
    // expected hue, saturation and value, taken from red, green and blue alone, must not depend on
    // it.
    for (int i = 0; i < n; i++)
      in[i] = (base + i) | (i << 24);
    ColorRows::hsv(in, n, h, s, v);
    ColorRows::luminance(in, n, lum);
    for (int i = 0; i < n; i++) {
      const int c = in[i];
      int h1, s1, v1;
      Blend::rgbToHsv(getr(c), getg(c), getb(c), &h1, &s1, &v1);
      if (h[i] != h1 || s[i] != s1 || v[i] != v1 || lum[i] != getl(c))
        FAIL() << rgba(c) << ": " << h[i] << " " << s[i] << " " << v[i]
               << ", want " << h1 << " " << s1 << " " << v1;
    }
  }
}

TEST(FxColorRows, RgbOfEveryHueSaturationAndValue) {
  const int n = 256;
  int h[n], s[n], v[n], out[n];
  for (int hue = 0; hue < 1536; hue++)
    for (int sat = 0; sat < 256; sat++) {
      for (int i = 0; i < n; i++) {
        h[i] = hue;
        s[i] = sat;
        v[i] = i;
      }
      ColorRows::rgb(h, s, v, n, out);
      for (int i = 0; i < n; i++) {
        int r, g, b;
        Blend::hsvToRgb(hue, sat, i, &r, &g, &b);
        // The whole int is compared, so the row function has to leave alpha at 0.
        if (out[i] != makeRgba(r, g, b, 0))
          FAIL() << hue << " " << sat << " " << i << ": " << rgba(out[i])
                 << ", want " << rgba(makeRgba(r, g, b, 0));
      }
    }
}

// Every target luminance for a grid of colours with both ends of each
// channel, where the walk saturates; runs of mixed pixels, so that the
// pixels that take the walk sit among those that do not.
TEST(FxColorRows, KeepLumMatchesTheWalk) {
  // 37 multiples of 7 and 5 extra values, none repeated, give 42 levels per channel and 74088
  // colours.
  std::vector<int> values;
  for (int v = 0; v < 256; v += 7)
    values.push_back(v);
  for (int v : {1, 2, 253, 254, 255})
    values.push_back(v);
  std::vector<int> colours;
  for (int r : values)
    for (int g : values)
      for (int b : values)
        colours.push_back(makeRgba(r, g, b, (r + g) & 255));
  const int n = ColorRows::CHUNK;
  int c[n], lum[n];
  for (int l = 0; l <= 255; l++)
    for (size_t base = 0; base < colours.size(); base += n) {
      // The last run may be shorter than n; a full one would read past the end of the list.
      const int m = (int)std::min(colours.size() - base, (size_t)n);
      for (int i = 0; i < m; i++) {
        c[i] = colours[base + i];
        // Neighbours get different targets: with l = 0, pixel 10 gets 370 & 255 = 114. As l goes
        // from 0 to 255, each pixel still meets every target once.
        lum[i] = (l + i * 37) & 255;
      }
      // The result overwrites c, so the expected value starts from the untouched entry in colours.
      ColorRows::keepLum(c, lum, m);
      for (int i = 0; i < m; i++)
        ASSERT_EQ(c[i], Blend::keepLum(colours[base + i], lum[i]))
            << rgba(colours[base + i]) << " to " << lum[i];
    }
}

TEST(FxColorRows, TransWithATransparencyForEachPixel) {
  const int n = 256;
  int e[n], k[n], t[n], out[n];
  for (int b = 0; b < 256; b++)
    for (int a = 0; a < 256; a++) {
      for (int i = 0; i < n; i++) {
        e[i] = (int)(0x01010101u * (unsigned)a);
        k[i] = (int)(0x01010101u * (unsigned)b);
        // Transparency changes within the run here, so a single call covers all 256 for one pair
        // of values.
        t[i] = i;
      }
      ColorRows::trans(e, k, t, n, out);
      for (int i = 0; i < n; i++)
        ASSERT_EQ(out[i], Blend::trans(e[i], k[i], i)) << a << " " << b;
    }
}
