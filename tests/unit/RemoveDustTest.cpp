#include <gtest/gtest.h>

#include <vector>

#include "EffectFixture.h"
#include "Golden.h"
#include "TestUtil.h"
#include "fx/Effects.h"
#include "fx/RemoveDust.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

namespace {
// Dark specks as the rules state them, in place through getpixel.
void referenceDust(Bitmap &b, int amount) {
  for (int y = b.clip_top + 1; y < b.clip_bottom; y++)
    for (int x = b.clip_left + 1; x < b.clip_right; x++) {
      int r = 0, g = 0, bl = 0;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
          if (dx || dy) {
            const int c = b.getpixel(x + dx, y + dy);
            r += getr(c);
            g += getg(c);
            bl += getb(c);
          }
      const int p = b.row[y][x];
      const int mean = makeRgba(r >> 3, g >> 3, bl >> 3, geta(p));
      if (getl(mean) - getl(p) > amount)
        b.row[y][x] = mean;
    }
}

class RemoveDustTest : public EffectTest {
protected:
  // A grey field with a speck at picture position (x, y).
  static void field(int grey, int x, int y, int speck) {
    FX::bmp->clear(makeRgba(grey, grey, grey, 255));
    FX::bmp->row[FX::bmp->clip_top + y][FX::bmp->clip_left + x] = speck;
  }
  static int at(int x, int y) {
    return FX::bmp->row[FX::bmp->clip_top + y][FX::bmp->clip_left + x];
  }
};
} // namespace

// Only a pixel darker than its neighbours' mean by more than the amount
// takes that mean (with its own alpha); a bright speck stays unless the
// picture is read inverted; specks in the outermost rows and columns stay.
TEST_F(RemoveDustTest, DarkSpecksTakeTheirNeighboursMean) {
  const int w = FX::bmp->clip_w, h = FX::bmp->clip_h;
  const struct {
    int x, y, speck, amount;
    bool invert, replaced;
  } cases[] = {
      {10, 10, makeRgba(10, 10, 10, 99), 4, false, true},
      {10, 10, makeRgba(96, 96, 96, 99), 4, false, false}, // 4 darker
      {10, 10, makeRgba(95, 95, 95, 99), 4, false, true},  // 5 darker
      {10, 10, makeRgba(250, 250, 250, 99), 4, false, false},
      {10, 10, makeRgba(250, 250, 250, 99), 4, true, true},
      {10, 10, makeRgba(10, 10, 10, 99), 4, true, false},
      {0, 10, makeRgba(0, 0, 0, 255), 1, false, false},
      {w - 1, 10, makeRgba(0, 0, 0, 255), 1, false, false},
      {10, 0, makeRgba(0, 0, 0, 255), 1, false, false},
      {10, h - 1, makeRgba(0, 0, 0, 255), 1, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << c.x << ", " << c.y << ") " << rgba(c.speck)
                 << " amount " << c.amount << (c.invert ? " inverted" : ""));
    field(100, c.x, c.y, c.speck);
    RemoveDust::apply(c.amount, c.invert);
    EXPECT_EQ(rgba(at(c.x, c.y)),
              rgba(c.replaced ? makeRgba(100, 100, 100, 99) : c.speck));
  }
  // Two specks side by side: the left one takes 700 >> 3 = 87, and the
  // right one then counts it among its neighbours: 787 >> 3 = 98.
  field(100, 5, 5, makeRgba(0, 0, 0, 10));
  FX::bmp->row[FX::bmp->clip_top + 5][FX::bmp->clip_left + 6] =
      makeRgba(0, 0, 0, 20);
  RemoveDust::apply(4);
  EXPECT_EQ(rgba(at(5, 5)), rgba(makeRgba(87, 87, 87, 10)));
  EXPECT_EQ(rgba(at(6, 5)), rgba(makeRgba(98, 98, 98, 20)));
}

// The one-pass form equals the rules on a noisy picture (where replaced
// pixels feed their right and lower neighbours), and with "Invert First"
// equals inverting, cleaning and inverting again.
TEST_F(RemoveDustTest, SameAsTheRulesWithAndWithoutInversion) {
  for (bool invert : {false, true})
    for (int amount : {1, 4, 10}) {
      SCOPED_TRACE(testing::Message()
                   << "amount " << amount << (invert ? " inverted" : ""));
      use(goldenInput(41, 29, (unsigned)amount));
      Bitmap *b = FX::bmp;
      Bitmap copy(b->w, b->h);
      std::copy(b->data, b->data + (size_t)b->w * b->h, copy.data);
      copy.setClip(b->clip_left, b->clip_top, b->clip_right, b->clip_bottom);
      FX::bmp = &copy;
      if (invert)
        Invert::apply();
      referenceDust(copy, amount);
      if (invert)
        Invert::apply();
      FX::bmp = b;
      RemoveDust::apply(amount, invert);
      EXPECT_TRUE(storagePixels(*b) == storagePixels(copy));
    }
}

// Esc with "Invert First": the rows above the stop are cleaned and the rest
// is as it was, never left inverted.
TEST_F(RemoveDustTest, EscWithInversionLeavesNothingInverted) {
  use(goldenInput(50, 300, 4));
  const std::vector<int> before = storagePixels(*FX::bmp);
  RemoveDust::apply(1, true);
  const std::vector<int> after = storagePixels(*FX::bmp);
  std::copy(before.begin(), before.end(), FX::bmp->data);
  escapeAt(120);
  RemoveDust::apply(1, true);
  Gui::setEscapePoll(nullptr);
  EXPECT_EQ(doneRows(*FX::bmp, before, after), FX::bmp->clip_top + 120);
}
