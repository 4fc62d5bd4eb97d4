#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Photo.h"
#include "QuantizeReference.h"
#include "TestUtil.h"
#include "palette/Palette.h"
#include "palette/Quantize.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"
#include "ui/Gui.h"

namespace {
using Picture = std::unique_ptr<Bitmap>;

// A w x h picture whose pixel (x, y) is colour(x, y).
Picture picture(int w, int h, const std::function<int(int, int)> &colour) {
  Picture b(new Bitmap(w, h, 64));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      b->row[b->clip_top + y][b->clip_left + x] = colour(x, y);
  return b;
}

std::vector<int> colours(const Palette &p) {
  return std::vector<int>(p.data, p.data + p.max);
}

std::string describe(const std::vector<int> &c) {
  std::string s;
  for (int v : c)
    s += rgba(v) + " ";
  return s;
}

int occupiedCubes(Bitmap *b) {
  bool cube[512] = {};
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++) {
      const int c = b->row[y][x];
      cube[getr(c) / 32 + 8 * (getg(c) / 32) + 64 * (getb(c) / 32)] = true;
    }
  int m = 0;
  for (bool c : cube)
    m += c;
  return m;
}

// Seven colours, one of them on most pixels.
Picture fewColours() {
  static const int c[7] = {makeRgb(200, 30, 40),   makeRgb(10, 200, 90),
                           makeRgb(20, 20, 220),   makeRgb(250, 250, 0),
                           makeRgb(128, 128, 128), makeRgb(60, 0, 120),
                           makeRgb(90, 180, 255)};
  return picture(40, 30, [](int x, int y) {
    return c[(x * 7 + y * 3) % 11 < 5 ? 4 : (x + 2 * y) % 7];
  });
}

// 300 distinct colours, some on more pixels than others.
Picture threeHundred() {
  return picture(50, 30, [](int x, int y) {
    const int i = (y * 50 + x) % 300;
    return makeRgb(i * 37 % 256, i * 91 % 256, (i / 3 * 53 + i) % 256);
  });
}

// A lattice of 4 x 4 x 4 colours, each on the same number of pixels: the
// merge costs tie in large groups.
Picture lattice() {
  return picture(64, 16, [](int x, int y) {
    const int i = (y * 64 + x) % 64;
    return makeRgb(i % 4 * 80, i / 4 % 4 * 80, i / 16 * 80);
  });
}

bool everEsc() {
  return true;
}
} // namespace

// Black and white asked for 2 stays black and white; asked for 16 it is
// stretched to a ramp of 17 steps.
TEST(Quantize, BlackAndWhite) {
  Picture b = picture(16, 16, [](int x, int y) {
    return (x + y) % 2 ? makeRgb(255, 255, 255) : makeRgb(0, 0, 0);
  });
  Palette pal;
  Quantize::pca(b.get(), &pal, 2);
  EXPECT_EQ(colours(pal),
            (std::vector<int>{makeRgb(0, 0, 0), makeRgb(255, 255, 255)}));
  EXPECT_EQ(pal.lookup(makeRgb(100, 100, 100)), 0);
  Quantize::pca(b.get(), &pal, 16);
  std::vector<int> ramp;
  for (int i = 0; i < 16; i++)
    ramp.push_back(makeRgb(17 * i, 17 * i, 17 * i));
  EXPECT_EQ(colours(pal), ramp) << describe(colours(pal));
  // The table was rebuilt for the new colours.
  EXPECT_EQ(pal.lookup(makeRgb(35, 35, 35)), 2);
}

// The walk over the occupied colours and the merge search over the rows'
// minima give exactly the palette of the plain loops.
TEST(Quantize, SameAsThePlainTranscription) {
  Picture fine(photo(96, 80, 3, 22)), coarse(photo(80, 64, 5, 100));
  ASSERT_LE(occupiedCubes(fine.get()), 255);
  ASSERT_GT(occupiedCubes(coarse.get()), 255);
  Picture few = fewColours(), three = threeHundred(), ties = lattice();
  const struct {
    const char *name;
    Bitmap *bmp;
    int n;
  } cases[] = {
      {"few colours, stretched", few.get(), 256},
      {"few colours, boxes", few.get(), 3},
      {"300 colours", three.get(), 256},
      {"300 colours to 16", three.get(), 16},
      {"photograph, fine boxes", fine.get(), 256},
      {"photograph, fine boxes to 12", fine.get(), 12},
      {"photograph, coarse boxes", coarse.get(), 256},
      {"photograph, coarse boxes to 12", coarse.get(), 12},
      {"ties, one record per colour", ties.get(), 64},
      {"ties, boxes", ties.get(), 20},
      {"ties to 5", ties.get(), 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Palette fast, plain;
    Quantize::pca(c.bmp, &fast, c.n);
    referencePca(c.bmp, &plain, c.n);
    ASSERT_EQ(fast.max, c.n);
    EXPECT_EQ(colours(fast), colours(plain))
        << "fast:  " << describe(colours(fast))
        << "\nplain: " << describe(colours(plain));
  }
}

// A picture of one colour gives n copies of it, also when the colour's
// luminance rounds down to 0 without its being black: black, which it is
// not, must not join it as the brightest colour.
TEST(Quantize, OneColourGivesCopiesOfIt) {
  for (const int c : {makeRgb(0, 0, 8), makeRgb(3, 0, 0), makeRgb(0, 0, 0),
                      makeRgb(128, 128, 128), makeRgb(255, 255, 255)})
    for (const int n : {1, 2, 7, 256}) {
      SCOPED_TRACE(testing::Message() << rgba(c) << " to " << n);
      Picture b = picture(5, 3, [c](int, int) { return c; });
      Palette pal, plain;
      Quantize::pca(b.get(), &pal, n);
      EXPECT_EQ(colours(pal), std::vector<int>(n, c)) << describe(colours(pal));
      referencePca(b.get(), &plain, n);
      EXPECT_EQ(colours(plain), colours(pal));
    }
}

// 300 colours that fall into two 16-boxes, asked for 256: the two box
// means are stretched to a gradient, where one record per colour would have
// merged down to 256 of the colours themselves.
TEST(Quantize, ThreeHundredColoursGoThroughTheBoxRecords) {
  Picture b = picture(
      30, 10, [](int x, int y) { return makeRgb(x / 2, y + 10 * (x % 2), 0); });
  Palette pal;
  Quantize::pca(b.get(), &pal, 256);
  ASSERT_EQ(pal.max, 256);
  std::vector<int> distinct = colours(pal);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  EXPECT_LT(distinct.size(), 40u) << describe(distinct);
  for (int i = 1; i < 256; i++)
    ASSERT_GE(getl(pal.data[i]), getl(pal.data[i - 1]));
}

// One black and one white pixel in a picture of mid tones keep a palette
// entry of their own.
TEST(Quantize, DarkestAndBrightestPixelsSurvive) {
  Picture b(photo(120, 90, 9, 30));
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++) {
      const int c = b->row[y][x];
      b->row[y][x] =
          makeRgb(60 + getr(c) / 2, 60 + getg(c) / 2, 60 + getb(c) / 2);
    }
  b->row[b->clip_top + 40][b->clip_left + 70] = makeRgb(0, 0, 0);
  b->row[b->clip_top + 10][b->clip_left + 5] = makeRgb(255, 255, 255);
  Palette pal;
  Quantize::pca(b.get(), &pal, 8);
  ASSERT_EQ(pal.max, 8);
  const int first = pal.data[0], last = pal.data[7];
  EXPECT_LE(std::max({getr(first), getg(first), getb(first)}), 1)
      << rgba(first);
  EXPECT_GE(std::min({getr(last), getg(last), getb(last)}), 254) << rgba(last);
}

TEST(Quantize, EscLeavesThePaletteAsItWas) {
  Picture b = threeHundred();
  Palette pal;
  pal.setWebSafe();
  Gui::setEscapePoll(everEsc);
  Quantize::pca(b.get(), &pal, 4);
  Gui::setEscapePoll(nullptr);
  Palette web;
  web.setWebSafe();
  EXPECT_EQ(colours(pal), colours(web));
  EXPECT_EQ(pal.lookup(makeRgb(51, 0, 0)), 1);
}

// A uniform picture reduces to 256 equal cells, of which every second
// survives the thinning. The bitmap without a border is the tenth-size copy
// that the restoration analyses: its 12 x 12 pixels are scaled up to all
// 16 x 16 cells too.
TEST(Quantize, FastOnAUniformPicture) {
  const int c = makeRgba(30, 140, 220, 255);
  Picture bordered = picture(50, 40, [c](int, int) { return c; });
  Picture bare(new Bitmap(12, 12));
  bare->clear(c);
  for (Bitmap *b : {bordered.get(), bare.get()}) {
    Palette pal;
    Quantize::fast(b, &pal, 256);
    // Scaled in linear light and back, a channel may come out one lower.
    const int got = pal.data[0];
    EXPECT_LE(std::abs(getr(got) - getr(c)) + std::abs(getg(got) - getg(c)) +
                  std::abs(getb(got) - getb(c)),
              3)
        << rgba(got);
    EXPECT_EQ(geta(got), 255);
    EXPECT_EQ(colours(pal), std::vector<int>(128, got))
        << describe(colours(pal));
  }
}
