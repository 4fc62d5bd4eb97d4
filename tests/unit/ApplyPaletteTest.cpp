#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Photo.h"
#include "TestUtil.h"
#include "app/Project.h"
#include "fx/ApplyPalette.h"
#include "fx/Frame.h"
#include "paint/Undo.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

namespace {
// The dithering written down plainly. In 8 bits every neighbour is read
// through the clamping getpixel and written through setpixelSolid, which
// drops what falls outside the clip rectangle; a share of zero leaves a
// neighbour as it is. In linear light each pixel's received error is summed
// apart from the picture, bounded to one pixel's full light each way.
void referenceDither(Bitmap *bmp, Palette *pal, int mode, bool linear,
                     bool lum) {
  static const int m[6][3][5] = {
      {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {{0, 0, 0, 7, 0}, {0, 3, 5, 1, 0}, {0, 0, 0, 0, 0}},
      {{0, 0, 0, 7, 5}, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}},
      {{0, 0, 0, 8, 4}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}},
      {{0, 0, 0, 1, 1}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}},
      {{0, 0, 0, 5, 3}, {2, 4, 5, 4, 2}, {0, 2, 3, 2, 0}}};
  static const int div[6] = {1, 16, 48, 42, 8, 32};
  const int *fix = FX::gamma.table_fix, *unfix = FX::gamma.table_unfix;
  const int d = div[mode];
  auto receive = [&](int c, int e, int w) {
    const int s = e * w / d;
    return s == 0 ? c : std::clamp(c + s, 0, 255);
  };
  std::vector<int> err((size_t)bmp->w * bmp->h * 3);
  auto received = [&](int x, int y, int c) -> int & {
    return err[((size_t)y * bmp->w + x) * 3 + c];
  };
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const int p = bmp->row[y][x];
      int look = p, light[3] = {0, 0, 0};
      if (linear) {
        const int own[3] = {lum ? getl(p) : getr(p), getg(p), getb(p)};
        int v[3];
        for (int c = 0; c < 3; c++) {
          light[c] =
              std::clamp(fix[own[c]] + received(x, y, c), -65535, 2 * 65535);
          v[c] = received(x, y, c) == 0 ? own[c]
                                        : unfix[std::clamp(light[c], 0, 65535)];
        }
        if (lum)
          look = v[0] == own[0] ? p : Blend::keepLum(p, v[0]);
        else
          look = makeRgba(v[0], v[1], v[2], geta(p));
      }
      const int q = pal->data[pal->lookup(look)];
      bmp->row[y][x] = makeRgba(getr(q), getg(q), getb(q), geta(p));
      for (int k = 0; k < 3; k++)
        for (int xx = x - 2; xx <= x + 2; xx++) {
          const int w = m[mode][k][xx - x + 2];
          if (w <= 0)
            continue;
          if (linear) {
            if (!bmp->inClip(xx, y + k))
              continue;
            if (lum) {
              received(xx, y + k, 0) += (light[0] - fix[getl(q)]) * w / d;
            } else {
              received(xx, y + k, 0) += (light[0] - fix[getr(q)]) * w / d;
              received(xx, y + k, 1) += (light[1] - fix[getg(q)]) * w / d;
              received(xx, y + k, 2) += (light[2] - fix[getb(q)]) * w / d;
            }
            continue;
          }
          const int n = bmp->getpixel(xx, y + k);
          int v;
          if (lum) {
            const int l = getl(n), nl = receive(l, getl(p) - getl(q), w);
            v = nl == l ? n : Blend::keepLum(n, nl);
          } else {
            v = makeRgba(receive(getr(n), getr(p) - getr(q), w),
                         receive(getg(n), getg(p) - getg(q), w),
                         receive(getb(n), getb(p) - getb(q), w), geta(n));
          }
          bmp->setpixelSolid(xx, y + k, v, 0);
        }
    }
}

std::vector<int> storage(const Bitmap &b) {
  return std::vector<int>(b.data, b.data + b.w * b.h);
}

class ApplyPaletteTest : public testing::Test {
protected:
  void SetUp() override {
    Project::init();
    Undo::init();
    Blend::set(Blend::NORMAL);
  }
  void TearDown() override { Undo::init(); }

  // Installs the picture as the project image and applies the palette.
  static void run(Bitmap *picture, int mode, bool linear, bool lum) {
    Project::replaceImage(picture);
    ASSERT_TRUE(FX::target());
    ApplyPalette::apply(mode, linear, lum);
  }
};

// A photograph with every level of alpha.
Bitmap *translucentPhoto(int w, int h, unsigned seed) {
  Bitmap *b = photo(w, h, seed, 40);
  TestRandom rnd(seed);
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++)
      b->row[y][x] = (b->row[y][x] & 0xffffff) | (int)(rnd.next() << 24);
  return b;
}
} // namespace

// Every matrix with and without linear light and luminance, and Floyd-
// Steinberg and Jarvis (which reach two rows and columns) on a table of
// small sizes that puts pixels in the last column and the last two rows:
// the same pixels as the plain rules, the border outside the clip rectangle
// untouched and every pixel's alpha kept.
TEST_F(ApplyPaletteTest, SameAsThePlainRulesAtTheEdges) {
  Project::palette->set3LevelRGB();
  struct Case {
    int w, h;
    std::vector<int> modes;
  };
  const std::vector<int> edge = {ApplyPalette::FLOYD, ApplyPalette::JARVIS};
  const Case cases[] = {{1, 1, edge},   {1, 7, edge},
                        {7, 1, edge},   {2, 2, edge},
                        {11, 13, edge}, {61, 40, {0, 1, 2, 3, 4, 5, 6}}};
  for (const Case &c : cases)
    for (const int mode : c.modes)
      for (int variant = 0; variant < 4; variant++) {
        const bool linear = variant & 1, lum = variant & 2;
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", mode "
                                        << mode << (linear ? ", gamma" : "")
                                        << (lum ? ", luminance" : ""));
        std::unique_ptr<Bitmap> want(translucentPhoto(c.w, c.h, 3));
        const std::vector<int> before = storage(*want);
        referenceDither(want.get(), Project::palette, mode > 5 ? 0 : mode,
                        linear, lum);
        run(translucentPhoto(c.w, c.h, 3), mode, linear, lum);
        const Bitmap &got = *Project::bmp;
        ASSERT_EQ(storage(got), storage(*want));
        for (size_t i = 0; i < before.size(); i++)
          ASSERT_EQ(geta(got.data[i]), geta(before[i])) << "pixel " << i;
      }
}

// Threshold replaces each pixel by the colour its lookup gives and changes
// nothing else.
TEST_F(ApplyPaletteTest, ThresholdIsTheLookup) {
  Project::palette->setWebSafe();
  Bitmap *b = translucentPhoto(40, 30, 8);
  std::vector<int> want = storage(*b);
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++) {
      int &c = want[y * b->w + x];
      const int q = Project::palette->data[Project::palette->lookup(c)];
      c = (q & 0xffffff) | (c & (int)0xff000000);
    }
  run(b, ApplyPalette::THRESHOLD, true, true);
  EXPECT_EQ(storage(*Project::bmp), want);
}

// With every colour of the picture in the palette no mode changes anything,
// linear light included: dark greys whose shares truncate to zero would be
// darkened by the way through the gamma tables and back.
TEST_F(ApplyPaletteTest, PaletteHoldingEveryColourChangesNothing) {
  Palette *pal = Project::palette;
  static const int levels[] = {1, 4, 5, 6, 100, 255};
  pal->max = 0;
  for (int r : levels)
    for (int g : {0, 5, 200})
      pal->data[pal->max++] = makeRgb(r, g, r / 2);
  pal->fillTable();
  for (int mode = 0; mode <= 5; mode++)
    for (int variant = 0; variant < 4; variant++) {
      SCOPED_TRACE(testing::Message()
                   << "mode " << mode << " variant " << variant);
      TestRandom rnd(mode * 4 + variant);
      Bitmap *b = new Bitmap(23, 17, 64);
      for (int y = b->clip_top; y <= b->clip_bottom; y++)
        for (int x = b->clip_left; x <= b->clip_right; x++)
          b->row[y][x] = (pal->data[rnd.next() % pal->max] & 0xffffff) |
                         (int)(rnd.next() << 24);
      const std::vector<int> before = storage(*b);
      run(b, mode, variant & 1, variant & 2);
      ASSERT_EQ(storage(*Project::bmp), before);
    }
}

// Flat grey with black and white: grey 128 makes about half of the pixels
// white, and with the error in linear light the share of white matches the
// light the grey emits, table_fix[g] / 65535: about 22% for 128. Shares
// clamped into 8-bit neighbours would lose light and give a quarter for
// 128, and 7.7% in place of 4.8% for grey 64.
TEST_F(ApplyPaletteTest, FloydSteinbergOnFlatGrey) {
  Project::palette->setBlackAndWhite();
  const int *fix = FX::gamma.table_fix;
  EXPECT_NEAR(fix[128] / 65535.0, 0.2195, 0.001);
  const struct {
    int grey;
    bool linear;
    double white;
  } cases[] = {{128, false, 128 / 255.0},
               {128, true, fix[128] / 65535.0},
               {64, true, fix[64] / 65535.0},
               {200, true, fix[200] / 65535.0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "grey " << c.grey << " linear " << c.linear);
    Bitmap *b = new Bitmap(200, 150, 64);
    b->rectfill(b->clip_left, b->clip_top, b->clip_right, b->clip_bottom,
                makeRgb(c.grey, c.grey, c.grey), 0);
    run(b, ApplyPalette::FLOYD, c.linear, false);
    int white = 0;
    for (int y = b->clip_top; y <= b->clip_bottom; y++)
      for (int x = b->clip_left; x <= b->clip_right; x++) {
        const int p = Project::bmp->row[y][x];
        ASSERT_TRUE(p == makeRgb(0, 0, 0) || p == makeRgb(255, 255, 255));
        white += p == makeRgb(255, 255, 255);
      }
    EXPECT_NEAR(white / 30000.0, c.white, 0.005);
  }
}
