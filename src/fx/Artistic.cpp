#include "fx/Artistic.h"

#include <FL/Fl_Button.H>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "ui/GuiHooks.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"

namespace Artistic {
namespace Items {
DialogWindow *dialog;
InputInt *amount;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

namespace {
// Columns are handed from one row to the next in blocks of this many.
const int block = 16;
// How far ahead a row must be before one that had to wait for it goes on.
const int slack = 4 * block;

inline int distance(int c, int r, int g, int b) {
  const int dr = getr(c) - r, dg = getg(c) - g, db = getb(c) - b;
  return dr * dr + dg * dg + db * db;
}

// The pixel at column x from the rows y - a .. y + a, clamped to the clip
// rectangle, in rows[0 .. 2a]. For each offset (dx, dy) the pair E = (x + dx,
// y + dy), F = (x - dx, y - dy) adds E when E is strictly nearer to P in
// colour, else F. The offset (-dx, -dy) makes the same pair with E and F
// swapped, and so the same choice unless they tie, when it takes the other
// one: half the offsets, each counting twice (once each on a tie), and P
// itself once, give the sums of all (2a + 1)^2.
template <bool clamp>
inline int smoothPixel(int *const *rows, int a, int x, int left, int right) {
  auto column = [=](int c) { return clamp ? std::clamp(c, left, right) : c; };
  const int p = rows[a][x];
  const int pr = getr(p), pg = getg(p), pb = getb(p);
  int sr = pr, sg = pg, sb = pb;
  for (int dy = -a; dy <= 0; dy++) {
    const int *re = rows[a + dy], *rf = rows[a - dy];
    const int last = dy < 0 ? a : -1;
    for (int dx = -a; dx <= last; dx++) {
      const int e = re[column(x + dx)], f = rf[column(x - dx)];
      const int de = distance(e, pr, pg, pb), df = distance(f, pr, pg, pb);
      const int we = de < df ? 2 : de == df ? 1 : 0, wf = 2 - we;
      sr += we * getr(e) + wf * getr(f);
      sg += we * getg(e) + wf * getg(f);
      sb += we * getb(e) + wf * getb(f);
    }
  }
  const int n = (2 * a + 1) * (2 * a + 1);
  return makeRgba(sr / n, sg / n, sb / n, geta(p));
}

// How far a row has got, on a cache line of its own since one thread writes
// it and the next row's thread reads it. A reader that has to wait long
// sleeps rather than spin, so that on a busy machine the writer gets the
// core sooner.
class alignas(64) Progress {
public:
  void publish(int n) {
    columns = n;
    // Sequentially consistent with the reader's flag and check: either it
    // sees n, or this sees it waiting.
    if (waiting) {
      { std::lock_guard<std::mutex> hold(lock); }
      changed.notify_one();
    }
  }

  // Returns once n columns are done; when that means waiting, waits until
  // the row is ahead by more (up to `ahead`, at most the whole row), so that
  // the two rows do not take turns a block at a time.
  void waitFor(int n, int ahead) {
    if (columns >= n)
      return;
    // The row above is usually just ahead: look again a while, then let
    // others run, and only then sleep.
    for (int spin = 0; spin < 64; spin++)
      if (columns >= ahead)
        return;
    for (int spin = 0; spin < 32; spin++) {
      std::this_thread::yield();
      if (columns >= ahead)
        return;
    }
    std::unique_lock<std::mutex> hold(lock);
    waiting = true;
    changed.wait(hold, [&] { return columns >= ahead; });
    waiting = false;
  }

  int done() const { return columns; }

private:
  std::atomic<int> columns{0};
  std::atomic<bool> waiting{false};
  std::mutex lock;
  std::condition_variable changed;
};

// Row y in place, a block of columns at a time. A pixel reads the rows
// above as smoothed up to a columns to its right, and the rows below as
// they were up to a columns to its left; so with above (the row above's
// progress) a block waits until that row has finished its last column plus
// a, and publishes its own progress in mine when done. A row below that
// waits in turn never gets within a columns of what this row still reads.
void smoothRow(Bitmap *bmp, int a, int y, Progress *above, Progress *mine) {
  const int left = bmp->clip_left, right = bmp->clip_right;
  int *rows[21];
  for (int k = 0; k <= 2 * a; k++)
    rows[k] = bmp->row[std::clamp(y + k - a, bmp->clip_top, bmp->clip_bottom)];
  int *out = bmp->row[y];
  for (int x1 = left; x1 <= right; x1 += block) {
    const int x2 = std::min(x1 + block - 1, right);
    if (above)
      above->waitFor(std::min(x2 + a, right) - left + 1,
                     std::min(x2 + a + slack, right) - left + 1);
    for (int x = x1; x <= x2; x++)
      out[x] = x - a >= left && x + a <= right
                   ? smoothPixel<false>(rows, a, x, left, right)
                   : smoothPixel<true>(rows, a, x, left, right);
    if (mine)
      mine->publish(x2 - left + 1);
  }
}

// Rows are taken in order, one at a time, by the workers, each following the
// row above as a wavefront; the calling thread reports each finished row in
// order and alone touches the toolkit. A row once taken is always finished,
// and every row it waits for was taken before it, so a stop leaves the rows
// from the top to the last one taken done. No row is taken more than a few
// rows past the last one reported, so that Esc stops the pass soon even
// when reporting (a repaint) is slower than the work.
class Wavefront {
public:
  Wavefront(Bitmap *b, int amount)
      : bmp(b), a(amount), progress((size_t)b->clip_h), next(b->clip_top),
        reported(b->clip_top - 1) {}

  // On this many worker threads; on the calling thread alone for one.
  bool run(int threads) {
    std::vector<std::thread> pool;
    ahead = 2 * threads;
    try {
      for (int i = 0; threads > 1 && i < threads; i++)
        pool.emplace_back(&Wavefront::work, this);
    } catch (const std::system_error &) {
      // Fewer threads give the same pixels.
    }
    if (pool.empty())
      return FX::progressRows(
          bmp->clip_top, bmp->clip_bottom,
          [this](int y) { smoothRow(bmp, a, y, nullptr, nullptr); }, false);
    bool cancelled = false;
    for (int y = bmp->clip_top; y <= bmp->clip_bottom && !cancelled; y++) {
      {
        std::unique_lock<std::mutex> hold(lock);
        finished.wait(hold, [&] { return rowDone(y); });
      }
      cancelled = Gui::updateProgress(y) < 0;
      {
        std::lock_guard<std::mutex> hold(lock);
        reported = y;
        stop = cancelled;
      }
      admit.notify_all();
    }
    for (std::thread &t : pool)
      t.join();
    return !cancelled;
  }

private:
  Bitmap *bmp;
  const int a;
  std::vector<Progress> progress;
  // The next row to take and the last one reported; guarded by lock.
  int next, reported;
  int ahead = 0;
  bool stop = false;
  std::mutex lock;
  std::condition_variable finished;
  // For the workers: a row may be taken, or the pass is over.
  std::condition_variable admit;

  Progress *of(int y) { return &progress[(size_t)(y - bmp->clip_top)]; }
  bool rowDone(int y) { return of(y)->done() == bmp->clip_w; }

  void work() {
    for (;;) {
      int y;
      {
        std::unique_lock<std::mutex> hold(lock);
        admit.wait(hold, [&] { return stop || next <= reported + ahead; });
        if (stop || next > bmp->clip_bottom)
          return;
        y = next++;
      }
      smoothRow(bmp, a, y, y > bmp->clip_top ? of(y - 1) : nullptr, of(y));
      { std::lock_guard<std::mutex> hold(lock); }
      finished.notify_one();
    }
  }
};
} // namespace

bool apply(int amount) {
  Bitmap *bmp = FX::bmp;
  const int a = std::clamp(amount, 0, 10);
  Wavefront wave(bmp, a);
  Gui::showProgress((float)bmp->h);
  if (!wave.run(std::min(Parallel::threads(), bmp->clip_h)))
    return false;
  Gui::hideProgress();
  return true;
}

void begin() {
  Items::dialog->show();
}

void close() {
  using namespace Items;
  if (!FX::close(dialog))
    return;
  const int a = std::clamp(FX::readInt(amount), 1, 10);
  FX::guarded([a] { apply(a); });
}

void quit() {
  FX::quit(Items::dialog);
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Artistic");
  int y = 8;
  amount = FX::addInt(dialog, &y, "Amount:", 1, 10, "3");
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}
} // namespace Artistic

void FX::artistic() {
  Artistic::begin();
}
