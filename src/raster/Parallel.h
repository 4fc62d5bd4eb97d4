#ifndef PELMORA_PARALLEL_H
#define PELMORA_PARALLEL_H

#include <functional>

// Row bands on every core for the heavy per-row passes. The work of a row
// may read anything that no band writes and write only its own row, so the
// result is the same for every thread count.
//
// The workers are started on first use and stay until the program exits.
// rows is called from one thread only, the toolkit's (done(y) may call it
// again, for a repaint); a call from inside the work of a row runs wholly
// on the thread of that row. A child made by fork starts workers of its
// own.
namespace Parallel {
// The number of worker threads: PELMORA_THREADS when it holds a positive
// number, else every online core. 1 runs everything on the calling thread.
int threads();
// For tests and benchmarks; 0 returns to the default. The workers follow
// at the next call of rows.
void setThreads(int n);

// Runs work(y) for the rows first..last in order of bands, top to bottom.
// After each row of the finished prefix, done(y) runs on the calling thread
// (the only one that may touch the toolkit); when it returns false no new
// band starts, the bands in flight finish, and rows returns. The rows done
// are then always first..result - 1, a prefix. Without a stop the result is
// last + 1.
int rows(int first, int last, const std::function<void(int y)> &work,
         const std::function<bool(int y)> &done);

// The same without progress or stop.
void rows(int first, int last, const std::function<void(int y)> &work);
// The same for work of about `pixels` in all, which below a megapixel runs
// on the calling thread: handing it to the workers would cost more than
// they save.
void rows(int first, int last, long long pixels,
          const std::function<void(int y)> &work);

// Work handed to one worker while the calling thread goes on with its own:
// start runs work there (at once on the calling thread when there is only
// one thread, or when called from a worker), ready tells without waiting
// whether it is done, wait returns once it is and rethrows what the work
// threw. One piece of work at a time; starting another, or the destructor,
// waits for the last.
class Background {
public:
  Background();
  ~Background();
  Background(const Background &) = delete;
  Background &operator=(const Background &) = delete;
  void start(std::function<void()> work);
  bool ready();
  void wait();

private:
  struct Impl;
  Impl *impl;
};

// Which of the threads() workers runs the current row, 0 .. threads() - 1,
// so that a pass can give each its own scratch memory, allocated before it
// starts.
int worker();
} // namespace Parallel

#endif
