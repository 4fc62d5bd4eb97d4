#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Allocation.h"
#include "TestUtil.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Map.h"
#include "raster/Pixel.h"

namespace {
int distance(int c, int old_color) {
  const int dr = getr(c) - getr(old_color), dg = getg(c) - getg(old_color);
  const int db = getb(c) - getb(old_color), da = geta(c) - geta(old_color);
  return (int)(0.5 *
               std::sqrt((double)(dr * dr + dg * dg + db * db + da * da)));
}

// The fill exactly as described, step by step: a marked working copy of the
// whole bitmap read with clamped coordinates, a Map mask, a seed stack
// without a size limit, and a final pass over the whole clip rectangle. Each
// pixel is filled at most once: one already filled never matches again.
void referenceFill(Bitmap &b, int x, int y, int new_color, int old_color,
                   int range) {
  if (new_color == old_color)
    return;
  std::vector<int> copy(b.data, b.data + (size_t)b.w * b.h);
  std::vector<char> filled(copy.size(), 0);
  Map mask(b.w, b.h);
  mask.clear(255);
  auto index = [&](int i, int j) {
    return (size_t)std::clamp(j, 0, b.h - 1) * b.w + std::clamp(i, 0, b.w - 1);
  };
  auto matches = [&](int i, int j) {
    return !filled[index(i, j)] &&
           distance(copy[index(i, j)], old_color) <= range;
  };
  std::vector<std::pair<int, int>> stack = {{x, y}};
  while (!stack.empty()) {
    std::tie(x, y) = stack.back();
    stack.pop_back();
    while (x >= b.clip_left && matches(x, y))
      x--;
    x++;
    if (x > b.clip_right)
      continue;
    bool above = false, below = false;
    while (x <= b.clip_right && matches(x, y)) {
      int &pixel = copy[index(x, y)];
      mask.setpixel(x, y,
                    (int)(distance(pixel, old_color) * (256.0f / (range + 1))));
      pixel = Blend::current(pixel, new_color, 0);
      filled[index(x, y)] = 1;
      if (y > b.clip_top) {
        if (!above && matches(x, y - 1)) {
          stack.push_back({x, y - 1});
          above = true;
        } else if (above && !matches(x, y - 1)) {
          above = false;
        }
      }
      if (y < b.clip_bottom) {
        if (!below && matches(x, y + 1)) {
          stack.push_back({x, y + 1});
          below = true;
        } else if (below && !matches(x, y + 1)) {
          below = false;
        }
      }
      x++;
    }
  }
  for (int j = b.clip_top; j <= b.clip_bottom; j++)
    for (int i = b.clip_left; i <= b.clip_right; i++) {
      const int m = mask.getpixel(i, j);
      if (m <= 254)
        b.row[j][i] = Blend::current(b.row[j][i], new_color, m);
    }
}

std::vector<int> pixels(const Bitmap &b) {
  return std::vector<int>(b.data, b.data + (size_t)b.w * b.h);
}

// The first pixel where two bitmaps of the same size differ, for messages.
std::string firstDifference(const Bitmap &a, const Bitmap &b) {
  for (int y = 0; y < a.h; y++)
    for (int x = 0; x < a.w; x++)
      if (a.row[y][x] != b.row[y][x])
        return "(" + std::to_string(x) + ", " + std::to_string(y) +
               "): " + rgba(a.row[y][x]) + " vs " + rgba(b.row[y][x]);
  return "none";
}

void copyInto(const Bitmap &from, Bitmap &to) {
  std::copy(from.data, from.data + (size_t)from.w * from.h, to.data);
}

class FillTest : public ::testing::Test {
protected:
  void TearDown() override { Blend::set(Blend::NORMAL); }
};

const int red = makeRgb(255, 0, 0);
const int grey = makeRgb(100, 100, 100);

// A picture of one row: every pixel grey except those given.
struct Strip {
  Bitmap b;
  explicit Strip(int w) : b(w, 1, 64) {
    for (int x = 0; x < w; x++)
      b.row[64][x + 64] = grey;
  }
  int &at(int x) { return b.row[64][64 + x]; }
};

TEST_F(FillTest, RangeZeroFillsExactAndNearlyExactMatchesFully) {
  // Distance is (int)(0.5 * sqrt(sum of squares)): one unit off in up to
  // three channels (sum 3) still rounds to 0; two units off in one (sum 4)
  // is distance 1.
  Strip s(6);
  s.at(1) = makeRgb(101, 101, 101);
  s.at(2) = makeRgba(99, 100, 101, 255);
  s.at(3) = makeRgb(102, 100, 100);
  s.at(4) = grey;
  s.b.fill(64, 64, red, grey, 0);
  EXPECT_EQ(rgba(s.at(0)), rgba(red));
  EXPECT_EQ(rgba(s.at(1)), rgba(red));
  EXPECT_EQ(rgba(s.at(2)), rgba(red));
  EXPECT_EQ(rgba(s.at(3)), rgba(makeRgb(102, 100, 100)));
  EXPECT_EQ(rgba(s.at(4)), rgba(grey)) << "beyond the stop";
}

TEST_F(FillTest, NearMatchesAreBlendedByDistanceAndFarOnesStop) {
  // Red at alpha 0 over opaque pixels: the alpha that results is the
  // transparency itself.
  const int clear_red = makeRgba(255, 0, 0, 0);
  Strip s(5);
  s.at(1) = makeRgb(110, 100, 100); // distance 5
  s.at(2) = makeRgb(122, 100, 100); // distance 11
  s.b.fill(64, 64, clear_red, grey, 10);
  EXPECT_EQ(rgba(s.at(0)), rgba(clear_red));
  // Transparency (int)(5 * 256 / 11) = 116: red 255 + (110 - 255) * 116 / 255.
  EXPECT_EQ(rgba(s.at(1)), rgba(makeRgba(190, 45, 45, 116)));
  EXPECT_EQ(rgba(s.at(2)), rgba(makeRgb(122, 100, 100)));
  EXPECT_EQ(rgba(s.at(3)), rgba(grey));
}

TEST_F(FillTest, RangeTwoFiftyFiveVisitsTheFarthestColourButLeavesIt) {
  // The exact opposite of opaque black, at distance 255, has mask value 255.
  // The second black pixel is reachable only through such pixels, so its
  // turning red shows they were visited. They keep matching whatever they
  // are marked with, so this also guards against filling the same pixels
  // over and over.
  Bitmap b(4, 3, 64);
  b.clear(makeRgba(255, 255, 255, 0));
  b.row[64][64] = makeRgb(0, 0, 0);
  b.row[66][66] = makeRgb(0, 0, 0);
  const std::vector<int> before = pixels(b);
  b.fill(64, 64, red, makeRgb(0, 0, 0), 255);
  for (int y = 0; y < b.h; y++)
    for (int x = 0; x < b.w; x++) {
      const bool black = (x == 64 && y == 64) || (x == 66 && y == 66);
      EXPECT_EQ(rgba(b.row[y][x]), rgba(black ? red : before[y * b.w + x]))
          << x << "," << y;
    }
}

// The fill tells filled pixels from unfilled ones (mask 255) by their mask
// value, so under range 255 even the farthest accepted distance must be
// painted, with transparency trunc(d * (256 / (range + 1))). For every range,
// a strip from the seed out to a pixel at exactly that distance and one just
// beyond it.
TEST_F(FillTest, TheFarthestAcceptedPixelIsFilledUnderRange255) {
  // A pixel at distance d from transparent black.
  const auto at = [](int d) -> std::optional<int> {
    for (int v = 0; v < 256; v++)
      for (int r = 0; r < 256; r++)
        if (distance(makeRgba(r, v, v, v), 0) == d)
          return makeRgba(r, v, v, v);
    return std::nullopt;
  };
  // Normal blending, channel by channel.
  const auto normal = [](int c1, int c2, int t) {
    const auto mix = [&](int shift) {
      const int a = (c1 >> shift) & 255, b = (c2 >> shift) & 255;
      return (b + (a - b) * t / 255) << shift;
    };
    return mix(0) | mix(8) | mix(16) | mix(24);
  };
  const int blue = makeRgb(0, 0, 255);
  for (int range = 0; range < 255; range++) {
    SCOPED_TRACE(testing::Message() << "range " << range);
    const std::optional<int> far = at(range), beyond = at(range + 1);
    ASSERT_TRUE(far && beyond);
    Strip s(3);
    s.at(0) = 0;
    s.at(1) = *far;
    s.at(2) = *beyond;
    s.b.fill(64, 64, blue, 0, range);
    const int t = (int)(range * (256.0f / (range + 1)));
    EXPECT_EQ(rgba(s.at(0)), rgba(blue));
    EXPECT_EQ(rgba(s.at(1)), rgba(normal(*far, blue, t)));
    EXPECT_EQ(rgba(s.at(2)), rgba(*beyond));
  }
}

TEST_F(FillTest, StaysInsideTheClipRectangle) {
  // A picture of one colour and a border of another would not stop the fill
  // by colour, so make the border match too: only the clip can stop it.
  Bitmap b(6, 5, 64);
  b.clear(grey);
  b.setClip(65, 65, 68, 67);
  b.fill(66, 66, red, grey, 0);
  for (int y = 0; y < b.h; y++)
    for (int x = 0; x < b.w; x++) {
      const bool inside = x >= 65 && x <= 68 && y >= 65 && y <= 67;
      ASSERT_EQ(rgba(b.row[y][x]), rgba(inside ? red : grey)) << x << "," << y;
    }
}

TEST_F(FillTest, ASeedOutsideTheClipRectangleFillsNothing) {
  // The border around a project picture matches a click on it, and through
  // it the picture; such a fill must not leak in.
  Bitmap b(4, 4, 64);
  b.clear(grey);
  b.setClip(64, 64, 67, 67);
  const std::vector<int> before = pixels(b);
  for (auto seed : {std::make_pair(10, 10), std::make_pair(63, 64),
                    std::make_pair(68, 66), std::make_pair(65, 68)}) {
    b.fill(seed.first, seed.second, red, grey, 0);
    EXPECT_EQ(pixels(b), before) << seed.first << "," << seed.second;
  }
}

TEST_F(FillTest, DiagonalNeighboursDoNotConnect) {
  // Two grey squares touching only at a corner, on black.
  Bitmap b(4, 4, 64);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++)
      b.row[64 + y][64 + x] = (x < 2) == (y < 2) ? grey : makeRgb(0, 0, 0);
  b.fill(64, 64, red, grey, 0);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 4; x++) {
      const int expected = x < 2 && y < 2       ? red
                           : (x < 2) == (y < 2) ? grey
                                                : makeRgb(0, 0, 0);
      EXPECT_EQ(rgba(b.row[64 + y][64 + x]), rgba(expected)) << x << "," << y;
    }
}

TEST_F(FillTest, NewColourEqualToOldDoesNothing) {
  Bitmap b(5, 5, 64);
  const std::vector<int> before = pixels(b);
  b.fill(66, 66, b.row[66][66], b.row[66][66], 50);
  EXPECT_EQ(pixels(b), before);
}

TEST_F(FillTest, NewColourWithinRangeOfOldFillsEachPixelOnce) {
  // Lighten adds the paint again on every application, so a pixel filled
  // twice would come out brighter.
  Blend::set(Blend::LIGHTEN);
  Bitmap b(30, 20, 64);
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 30; x++)
      b.row[64 + y][64 + x] = makeRgb(100 + (x + y) % 3, 100, 100);
  const int paint = makeRgb(2, 1, 0);
  const int old_color = b.row[70][70];
  b.fill(70, 70, paint, old_color, 10);
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 30; x++) {
      const int before = makeRgb(100 + (x + y) % 3, 100, 100);
      const int m = (int)(distance(before, old_color) * (256.0f / 11));
      ASSERT_EQ(rgba(b.row[64 + y][64 + x]),
                rgba(Blend::lighten(before, paint, m)))
          << x << "," << y;
    }
}

// A comb: a spine along the top row with a tooth hanging from every other
// column, on a wall colour. Filling it from the spine leaves one pending
// seed per tooth, 6000 in all, far more than a fixed stack of 4095 holds.
TEST_F(FillTest, ARaggedRegionNeedingManyPendingSeedsFillsCompletely) {
  const int w = 12000, h = 6;
  const int wall = makeRgb(0, 0, 200);
  Bitmap b(w, h, 64);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      b.row[64 + y][64 + x] = y == 0 || x % 2 == 0 ? grey : wall;
  Bitmap expected(w, h, 64);
  copyInto(b, expected);
  referenceFill(expected, 64 + 5000, 64, red, grey, 0);
  b.fill(64 + 5000, 64, red, grey, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      ASSERT_EQ(rgba(b.row[64 + y][64 + x]),
                rgba(y == 0 || x % 2 == 0 ? red : wall))
          << x << "," << y;
  EXPECT_EQ(pixels(b), pixels(expected)) << firstDifference(b, expected);
}

// Random pictures of a few colours with small variations, so that ranges
// matter and regions are ragged, filled from random seeds with random
// ranges, clips and colours, in several blending modes: the fill must give
// the reference's pixels exactly.
TEST_F(FillTest, MatchesTheReferenceOnRandomPictures) {
  std::mt19937 rng(12345);
  auto uniform = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  const int ranges[] = {0, 1, 3, 10, 30, 60, 100, 200, 254, 255, 300};
  const int modes[] = {Blend::NORMAL, Blend::NORMAL,    Blend::LIGHTEN,
                       Blend::DARKEN, Blend::ALPHA_SUB, Blend::SMOOTH};
  for (int round = 0; round < 400; round++) {
    const int w = uniform(1, 48), h = uniform(1, 40);
    Bitmap b(w, h, uniform(0, 1) ? 64 : 0);
    int palette[4];
    for (int &c : palette)
      c = (int)rng();
    const int spread = uniform(0, 40);
    for (int y = b.clip_top; y <= b.clip_bottom; y++)
      for (int x = b.clip_left; x <= b.clip_right; x++) {
        const int c = palette[uniform(0, 3) * uniform(0, 1)];
        auto vary = [&](int v) {
          return std::clamp(v + uniform(-spread, spread), 0, 255);
        };
        b.row[y][x] = makeRgba(vary(getr(c)), vary(getg(c)), vary(getb(c)),
                               uniform(0, 3) ? geta(c) : vary(geta(c)));
      }
    if (uniform(0, 3) == 0) {
      const int x1 = uniform(b.clip_left, b.clip_right);
      const int y1 = uniform(b.clip_top, b.clip_bottom);
      b.setClip(x1, y1, uniform(x1, b.clip_right), uniform(y1, b.clip_bottom));
    }
    const int x = uniform(b.clip_left, b.clip_right);
    const int y = uniform(b.clip_top, b.clip_bottom);
    const int range = ranges[uniform(0, 10)];
    // Mostly the seed's own colour, as the fill tool passes; sometimes
    // another, so that the seed itself may not match.
    const int old_color = uniform(0, 4) ? b.row[y][x] : palette[0];
    int new_color = (int)rng();
    if (uniform(0, 2) == 0)
      new_color = makeRgba(std::min(255, getr(old_color) + uniform(0, 5)),
                           getg(old_color), getb(old_color), geta(old_color));
    const int mode = modes[uniform(0, 5)];
    Blend::set(mode);
    if (mode == Blend::SMOOTH)
      Blend::target(&b, nullptr, x, y);

    std::unique_ptr<Bitmap> copy = b.overscroll
                                       ? std::make_unique<Bitmap>(w, h, 64)
                                       : std::make_unique<Bitmap>(w, h);
    copyInto(b, *copy);
    copy->setClip(b.clip_left, b.clip_top, b.clip_right, b.clip_bottom);
    if (mode == Blend::SMOOTH)
      Blend::target(copy.get(), nullptr, x, y);
    referenceFill(*copy, x, y, new_color, old_color, range);
    if (mode == Blend::SMOOTH)
      Blend::target(&b, nullptr, x, y);
    b.fill(x, y, new_color, old_color, range);
    ASSERT_EQ(pixels(b), pixels(*copy))
        << "round " << round << " " << w << "x" << h << " range " << range
        << " mode " << mode << " seed " << x << "," << y << ": "
        << firstDifference(b, *copy);
  }
}

// A larger noisy picture, where regions have long ragged edges and holes.
TEST_F(FillTest, MatchesTheReferenceOnANoisyPicture) {
  std::mt19937 rng(99);
  const int w = 300, h = 200;
  Bitmap b(w, h, 64);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const int v = 100 + (int)(40 * std::sin(x * 0.05) * std::cos(y * 0.07)) +
                    (int)(rng() % 9);
      b.row[64 + y][64 + x] = makeRgb(v, 255 - v, (v * 3) & 255);
    }
  Bitmap original(w, h, 64);
  copyInto(b, original);
  for (int range : {0, 5, 12, 25, 40}) {
    copyInto(original, b);
    Bitmap expected(w, h, 64);
    copyInto(original, expected);
    const int x = 64 + w / 2, y = 64 + h / 2;
    referenceFill(expected, x, y, red, b.row[y][x], range);
    b.fill(x, y, red, b.row[y][x], range);
    EXPECT_EQ(pixels(b), pixels(expected))
        << "range " << range << ": " << firstDifference(b, expected);
  }
}
} // namespace

// Running out of memory while the pending runs grow leaves the fill's stack
// whole: the picture is untouched, and the next fill that needs as many runs
// fills completely. The comb's one and a half million teeth take the stack past
// every size reached before, and the second request of 8 MB or more, made while
// the stack grows, is refused.
TEST_F(FillTest, RunningOutOfMemoryForPendingRunsSpoilsNoLaterFill) {
  const int teeth = (1 << 20) + (1 << 19), w = 2 * teeth, h = 2;
  const int wall = makeRgb(0, 0, 200);
  Bitmap b(w, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      b.row[y][x] = y == h - 1 || x % 2 == 0 ? grey : wall;
  const std::vector<int> before = pixels(b);
  TestAllocation::refuseLarge(2, (size_t)8 << 20);
  bool refused = false;
  try {
    b.fill(0, h - 1, red, grey, 0);
  } catch (const std::bad_alloc &) {
    refused = true;
  }
  TestAllocation::refuseLarge(0, 0);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(pixels(b) == before);
  b.fill(0, h - 1, red, grey, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      ASSERT_EQ(b.row[y][x], y == h - 1 || x % 2 == 0 ? red : wall)
          << x << "," << y;
}
