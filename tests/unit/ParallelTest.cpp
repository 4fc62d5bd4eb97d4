#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TestUtil.h"
#include "raster/Parallel.h"

namespace {
// A row that depends on its neighbours in a source nobody writes.
void mixRow(const std::vector<unsigned> &src, std::vector<unsigned> &dst, int w,
            int h, int y) {
  for (int x = 0; x < w; x++) {
    unsigned v = src[y * w + x];
    if (y > 0)
      v ^= src[(y - 1) * w + x] * 3u;
    if (y < h - 1)
      v += src[(y + 1) * w + (w - 1 - x)];
    dst[y * w + x] = v * 2654435761u;
  }
}

struct ThreadCount {
  explicit ThreadCount(int n) { Parallel::setThreads(n); }
  ~ThreadCount() { Parallel::setThreads(0); }
};
} // namespace

// Every thread count gives the rows of the plain loop, on sizes that do not
// split evenly into bands.
TEST(Parallel, SameRowsForEveryThreadCount) {
  const int sizes[][2] = {{1, 1}, {7, 1}, {1, 7}, {13, 11}, {301, 997}};
  for (const auto &sz : sizes) {
    const int w = sz[0], h = sz[1];
    TestRandom rnd(w * 131 + h);
    std::vector<unsigned> src(w * h);
    for (unsigned &v : src)
      v = rnd.next();
    std::vector<unsigned> expected(w * h);
    for (int y = 0; y < h; y++)
      mixRow(src, expected, w, h, y);
    for (int n : {1, 2, 3, 16}) {
      SCOPED_TRACE(testing::Message()
                   << w << " x " << h << ", " << n << " threads");
      ThreadCount threads(n);
      std::vector<unsigned> got(w * h, 0);
      std::vector<int> reported;
      const int end = Parallel::rows(
          0, h - 1, [&](int y) { mixRow(src, got, w, h, y); },
          [&](int y) {
            reported.push_back(y);
            return true;
          });
      EXPECT_EQ(end, h);
      EXPECT_EQ(got, expected);
      // Every row reported once, top to bottom.
      ASSERT_EQ((int)reported.size(), h);
      for (int y = 0; y < h; y++)
        EXPECT_EQ(reported[y], y);
    }
  }
}

// A stop leaves a prefix done and everything below it untouched, however
// the bands in flight fall.
TEST(Parallel, StopLeavesAPrefix) {
  const int h = 5000;
  for (int n : {1, 2, 3, 16}) {
    for (int stop_at : {0, 17, 2500, h - 1}) {
      SCOPED_TRACE(testing::Message() << n << " threads, stop at " << stop_at);
      ThreadCount threads(n);
      std::vector<char> done(h, 0);
      int calls = 0;
      const int end = Parallel::rows(
          0, h - 1, [&](int y) { done[y] = 1; },
          [&](int y) {
            calls++;
            return y != stop_at;
          });
      EXPECT_EQ(calls, stop_at + 1) << "reported after the stop";
      EXPECT_GT(end, stop_at);
      EXPECT_LE(end, h);
      for (int y = 0; y < h; y++)
        ASSERT_EQ(done[y], y < end ? 1 : 0) << "row " << y;
    }
  }
}

TEST(Parallel, EmptyRangeDoesNothing) {
  int calls = 0;
  EXPECT_EQ(Parallel::rows(
                5, 4, [&](int) { calls++; }, [](int) { return true; }),
            5);
  EXPECT_EQ(calls, 0);
}

// A row that runs out of memory on a worker thread reaches the caller as on
// one thread, for the operation's guard to answer: escaping the worker, it
// ended the program. Run in a child process, which that would kill.
TEST(Parallel, AllocationFailureInAWorkerReachesTheCaller) {
  for (int n : {1, 4}) {
    SCOPED_TRACE(testing::Message() << n << " threads");
    const ChildRun run = inChild([n] {
      Parallel::setThreads(n);
      int reported = 0;
      try {
        Parallel::rows(
            0, 999,
            [](int y) {
              if (y == 600)
                throw std::bad_alloc();
            },
            [&](int) {
              reported++;
              return true;
            });
      } catch (const std::bad_alloc &) {
        return reported <= 600 ? 0 : 2;
      }
      return 1;
    });
    EXPECT_EQ(run.status, 0) << run.errors;
  }
}

// The workers stay between calls: many short calls in a row, with the count
// changed between them, each give every row once on the workers the count
// allows.
TEST(Parallel, ManyShortCallsAndChangingCounts) {
  for (int n : {4, 2, 7, 1, 3}) {
    SCOPED_TRACE(testing::Message() << n << " threads");
    ThreadCount threads(n);
    for (int call = 0; call < 500; call++) {
      const int h = 1 + call % 37;
      std::vector<int> hits(h, 0);
      std::vector<int> by(h, -1);
      const int end = Parallel::rows(
          0, h - 1,
          [&](int y) {
            hits[y]++;
            by[y] = Parallel::worker();
          },
          [](int) { return true; });
      ASSERT_EQ(end, h);
      for (int y = 0; y < h; y++) {
        ASSERT_EQ(hits[y], 1) << "row " << y;
        ASSERT_GE(by[y], 0);
        ASSERT_LT(by[y], std::min(n, h));
      }
    }
  }
}

// A call from inside the work of a row runs on that row's thread, and a
// call from the progress callback (a repaint) while bands are in flight
// runs on the workers; neither waits for the other.
TEST(Parallel, NestedCallsFinish) {
  ThreadCount threads(4);
  const int h = 200, inner = 50;
  std::vector<int> sums(h, 0);
  std::vector<char> same_worker(h, 1);
  int repaints = 0;
  const int end = Parallel::rows(
      0, h - 1,
      [&](int y) {
        const int me = Parallel::worker();
        std::vector<int> part(inner, 0);
        Parallel::rows(0, inner - 1, [&](int x) {
          part[x] = x * y;
          if (Parallel::worker() != me)
            same_worker[y] = 0;
        });
        for (int v : part)
          sums[y] += v;
      },
      [&](int y) {
        if (y % 20 == 0) {
          std::vector<int> view(300, 0);
          Parallel::rows(0, 299, [&](int r) { view[r] = r + y; });
          for (int r = 0; r < 300; r++)
            EXPECT_EQ(view[r], r + y);
          repaints++;
        }
        return true;
      });
  EXPECT_EQ(end, h);
  EXPECT_EQ(repaints, h / 20);
  for (int y = 0; y < h; y++) {
    EXPECT_EQ(sums[y], y * inner * (inner - 1) / 2) << "row " << y;
    EXPECT_TRUE(same_worker[y]) << "row " << y;
  }
}

// Background work runs on a worker while the caller goes on, also while the
// caller runs rows meanwhile, and on the caller itself with one thread; what
// it throws reaches wait.
TEST(Parallel, BackgroundWorkRunsBesideTheCaller) {
  for (int n : {1, 4}) {
    SCOPED_TRACE(testing::Message() << n << " threads");
    ThreadCount threads(n);
    Parallel::Background background;
    EXPECT_TRUE(background.ready());
    for (int round = 0; round < 200; round++) {
      std::atomic<bool> off_caller{false};
      int done = 0;
      const std::thread::id caller = std::this_thread::get_id();
      background.start([&] {
        off_caller = std::this_thread::get_id() != caller;
        done = round + 1;
      });
      std::vector<int> rows(64, 0);
      Parallel::rows(0, 63, [&](int y) { rows[y] = y; });
      for (int y = 0; y < 64; y++)
        ASSERT_EQ(rows[y], y);
      while (!background.ready())
        std::this_thread::yield();
      background.wait();
      ASSERT_EQ(done, round + 1);
      ASSERT_EQ(off_caller.load(), n > 1);
    }
    background.start([] { throw std::bad_alloc(); });
    EXPECT_THROW(background.wait(), std::bad_alloc);
    EXPECT_TRUE(background.ready());
  }
}

// Workers started before a fork do not exist in the child, which must not
// wait for them.
TEST(Parallel, ChildOfAForkRunsItsOwnWorkers) {
  ThreadCount threads(4);
  // Every worker past its start before the fork: a thread still starting
  // may hold the runtime's locks (the sanitizers' among them), which the
  // child would inherit held and wait on for ever.
  std::atomic<unsigned> seen{0};
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  Parallel::rows(0, 99, [&](int) {
    seen |= 1u << Parallel::worker();
    while (seen != 15u && std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
  });
  ASSERT_EQ(seen, 15u);
  const ChildRun run = inChild(
      [] {
        std::vector<int> got(1000, 0);
        Parallel::rows(0, 999, [&](int y) { got[y] = y; });
        for (int y = 0; y < 1000; y++)
          if (got[y] != y)
            return 1;
        return 0;
      },
      0, 20);
  EXPECT_EQ(run.status, 0) << run.errors;
}
