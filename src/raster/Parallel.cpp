#include "raster/Parallel.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {
int forced_threads = 0;
thread_local int worker_index = 0;

int defaultThreads() {
  if (const char *env = std::getenv("PELMORA_THREADS")) {
    char *end = nullptr;
    const long n = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && n > 0)
      return (int)std::min(n, 1024L);
  }
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? (int)cores : 1;
}

// What the workers and the reporting thread share for one run. Bands are
// taken in order, never more than `ahead` beyond the last band reported, so
// that a stop comes soon even when reporting is slower than the work.
struct Run {
  int first, last, band, bands, ahead;
  const std::function<void(int)> *work;
  std::mutex lock;
  std::condition_variable finished_one, may_take;
  // Guarded by lock.
  int next = 0, reported = 0;
  bool stop = false;
  std::vector<char> finished;
  // What a band threw (running out of memory): the run stops and the
  // calling thread rethrows it, since an exception leaving a worker would
  // end the program.
  std::exception_ptr failure;

  void doBand(int b) {
    const int y1 = first + b * band;
    const int y2 = std::min(y1 + band - 1, last);
    for (int y = y1; y <= y2; y++)
      (*work)(y);
  }

  // A band once taken is always finished, so that the bands done are the
  // first ones, however the stop falls.
  void worker(int index) {
    worker_index = index;
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      may_take.wait(hold, [this] {
        return stop || next >= bands || next < reported + ahead;
      });
      if (stop || next >= bands)
        return;
      const int b = next++;
      hold.unlock();
      try {
        doBand(b);
      } catch (...) {
        hold.lock();
        if (!failure)
          failure = std::current_exception();
        stop = true;
        may_take.notify_all();
        finished_one.notify_one();
        return;
      }
      hold.lock();
      finished[b] = 1;
      finished_one.notify_one();
    }
  }
};
} // namespace

namespace Parallel {
int threads() {
  static const int detected = defaultThreads();
  return forced_threads > 0 ? forced_threads : detected;
}

void setThreads(int n) {
  forced_threads = std::max(n, 0);
}

int rows(int first, int last, const std::function<void(int y)> &work,
         const std::function<bool(int y)> &done) {
  if (last < first)
    return first;
  const int count = last - first + 1;
  const int wanted = std::min(threads(), count);
  if (wanted <= 1) {
    for (int y = first; y <= last; y++) {
      work(y);
      if (!done(y))
        return y + 1;
    }
    return last + 1;
  }

  Run run;
  run.first = first;
  run.last = last;
  // Small bands keep the cores evenly loaded and let a stop come soon.
  run.band = std::clamp(count / (wanted * 8), 1, 64);
  run.bands = (count + run.band - 1) / run.band;
  run.ahead = 2 * wanted;
  run.work = &work;
  run.finished.assign(run.bands, 0);

  std::vector<std::thread> pool;
  try {
    for (int i = 0; i < wanted; i++)
      pool.emplace_back(&Run::worker, &run, i);
  } catch (const std::system_error &) {
    // Fewer threads than asked for still give the same rows.
  }
  if (pool.empty()) {
    for (int y = first; y <= last; y++) {
      work(y);
      if (!done(y))
        return y + 1;
    }
    return last + 1;
  }

  bool stopped = false;
  std::unique_lock<std::mutex> hold(run.lock);
  for (int b = 0; b < run.bands && !stopped; b++) {
    run.finished_one.wait(hold,
                          [&] { return run.finished[b] != 0 || run.failure; });
    if (run.failure) {
      run.stop = true;
      run.may_take.notify_all();
      break;
    }
    hold.unlock();
    const int y1 = first + b * run.band;
    const int y2 = std::min(y1 + run.band - 1, last);
    for (int y = y1; y <= y2 && !stopped; y++)
      stopped = !done(y);
    hold.lock();
    run.reported = b + 1;
    run.stop = stopped || run.failure;
    run.may_take.notify_all();
  }
  const int taken = run.next;
  hold.unlock();
  for (std::thread &t : pool)
    t.join();
  if (run.failure)
    std::rethrow_exception(run.failure);
  return stopped ? std::min(first + taken * run.band, last + 1) : last + 1;
}

void rows(int first, int last, const std::function<void(int y)> &work) {
  rows(first, last, work, [](int) { return true; });
}

void rows(int first, int last, long long pixels,
          const std::function<void(int y)> &work) {
  if (pixels >= (1 << 20)) {
    rows(first, last, work);
    return;
  }
  for (int y = first; y <= last; y++)
    work(y);
}

int worker() {
  return worker_index;
}
} // namespace Parallel
