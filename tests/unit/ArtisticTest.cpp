#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "EffectFixture.h"
#include "Golden.h"
#include "TestUtil.h"
#include "fx/Artistic.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

namespace {
int distance(int c, int p) {
  const int dr = getr(c) - getr(p), dg = getg(c) - getg(p),
            db = getb(c) - getb(p);
  return dr * dr + dg * dg + db * db;
}

// The filter as the rules state it: in place, row by row, every offset's
// pair read through getpixel, E only when strictly nearer.
void referenceArtistic(Bitmap &b, int a) {
  for (int y = b.clip_top; y <= b.clip_bottom; y++)
    for (int x = b.clip_left; x <= b.clip_right; x++) {
      const int p = b.row[y][x];
      int r = 0, g = 0, bl = 0;
      for (int dy = -a; dy <= a; dy++)
        for (int dx = -a; dx <= a; dx++) {
          const int e = b.getpixel(x + dx, y + dy);
          const int f = b.getpixel(x - dx, y - dy);
          const int c = distance(e, p) < distance(f, p) ? e : f;
          r += getr(c);
          g += getg(c);
          bl += getb(c);
        }
      const int n = (2 * a + 1) * (2 * a + 1);
      b.row[y][x] = makeRgba(r / n, g / n, bl / n, geta(p));
    }
}

// A picture whose colours often tie in distance: a few levels per channel.
Bitmap *tiePicture(int w, int h, unsigned seed) {
  Bitmap *b = goldenInput(w, h, seed);
  TestRandom rnd(seed);
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++)
      if (rnd.next() & 1)
        b->row[y][x] =
            makeRgba((int)(rnd.next() % 3) * 60, (int)(rnd.next() % 3) * 60,
                     100, (int)(rnd.next() & 255));
  return b;
}

class ArtisticTest : public EffectTest {
protected:
  static std::vector<int> reference(int a) {
    Bitmap copy(FX::bmp->w, FX::bmp->h);
    std::copy(FX::bmp->data, FX::bmp->data + (size_t)FX::bmp->w * FX::bmp->h,
              copy.data);
    copy.setClip(FX::bmp->clip_left, FX::bmp->clip_top, FX::bmp->clip_right,
                 FX::bmp->clip_bottom);
    referenceArtistic(copy, a);
    return storagePixels(copy);
  }
};
} // namespace

// The wavefront on every core gives the in-place pass's pixels exactly, on
// odd sizes (narrower and shorter than the neighbourhood included), for
// several amounts and thread counts.
TEST_F(ArtisticTest, SamePixelsAsTheInPlacePassForEveryThreadCount) {
  const struct {
    int w, h;
  } sizes[] = {{1, 1}, {1, 7}, {7, 1}, {13, 11}, {101, 67}};
  for (const auto &s : sizes)
    for (int a : {1, 2, 3, 10}) {
      use(tiePicture(s.w, s.h, (unsigned)(s.w + a)));
      const std::vector<int> before = storagePixels(*FX::bmp),
                             want = reference(a);
      for (int threads : {1, 2, 3, 16}) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << " amount "
                                        << a << ", " << threads << " threads");
        std::copy(before.begin(), before.end(), FX::bmp->data);
        Parallel::setThreads(threads);
        ASSERT_TRUE(Artistic::apply(a));
        ASSERT_TRUE(storagePixels(*FX::bmp) == want);
      }
    }
}

// A flat area stays; across a sharp edge every pair takes the pixel on P's
// side, so the edge survives; a lone bright pixel has 8 of its 9 chosen
// pixels black (each pair ties and takes F) and becomes 200 / 9 = 22, its
// alpha kept.
TEST_F(ArtisticTest, FlatStaysEdgesSurviveSpecksSpread) {
  Bitmap *b = FX::bmp;
  const int x0 = b->clip_left, y0 = b->clip_top;
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++)
      b->row[y][x] = x - x0 < 300 ? makeRgba(20, 30, 40, 255)
                                  : makeRgba(230, 220, 210, 128);
  const std::vector<int> before = storagePixels(*b);
  ASSERT_TRUE(Artistic::apply(3));
  EXPECT_TRUE(storagePixels(*b) == before);

  b->clear(makeRgba(0, 0, 0, 255));
  b->row[y0 + 50][x0 + 50] = makeRgba(200, 100, 9, 77);
  ASSERT_TRUE(Artistic::apply(1));
  EXPECT_EQ(rgba(b->row[y0 + 50][x0 + 50]), rgba(makeRgba(22, 11, 1, 77)));
}

namespace {
// An Esc poll that answers "held" on its 150th call and takes a
// millisecond each time, as a report that repaints the canvas can: far
// longer than the work of a row here.
bool slowEscape() {
  static int polls = 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (++polls < 150)
    return false;
  polls = 0;
  return true;
}
} // namespace

// Esc: the rows from the top to the stop are smoothed as in the full run,
// the rest untouched, for one thread and several. The workers do not run
// ahead of the rows reported, so a stop comes soon even when reporting is
// slower than the work.
TEST_F(ArtisticTest, EscLeavesAPrefixOfRows) {
  use(tiePicture(80, 400, 5));
  const std::vector<int> before = storagePixels(*FX::bmp), want = reference(2);
  for (const bool slow : {false, true})
    for (int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message()
                   << threads << " threads" << (slow ? ", slow reports" : ""));
      std::copy(before.begin(), before.end(), FX::bmp->data);
      Parallel::setThreads(threads);
      if (slow)
        Gui::setEscapePoll(slowEscape);
      else
        escapeAt(150);
      EXPECT_FALSE(Artistic::apply(2));
      Gui::setEscapePoll(nullptr);
      const int stop = doneRows(*FX::bmp, before, want);
      EXPECT_GE(stop, FX::bmp->clip_top + 149);
      EXPECT_LT(stop, FX::bmp->clip_top + 200);
    }
}
