#include "raster/Parallel.h"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {
int forced_threads = 0;
thread_local int worker_index = 0;
// Set on the pool's threads: a call of rows from inside a band runs there,
// since waiting for the pool from one of its own threads could wait for
// itself.
thread_local bool on_pool_thread = false;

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

int inlineRows(int first, int last, const std::function<void(int)> &work,
               const std::function<bool(int)> &done) {
  for (int y = first; y <= last; y++) {
    work(y);
    if (!done(y))
      return y + 1;
  }
  return last + 1;
}

// One call of rows, on its caller's stack; guarded by the pool's lock. Bands
// are taken in order, never more than `ahead` beyond the last band
// reported, so that a stop comes soon even when reporting is slower than
// the work.
struct Job {
  int first, last, band, bands, ahead;
  // Only the workers 0 .. wanted - 1 take its bands.
  int wanted;
  const std::function<void(int)> *work;
  int next = 0, reported = 0;
  // Bands being worked on: the caller returns only once none is.
  int busy = 0;
  bool stop = false;
  std::vector<char> finished;
  // What a band threw (running out of memory): the job stops and the
  // caller rethrows it, since an exception leaving a worker would end the
  // program.
  std::exception_ptr failure;

  bool mayTake(int index) const {
    return index < wanted && !stop && next < bands && next < reported + ahead;
  }

  // The first and last row of band b.
  int top(int b) const { return first + b * band; }
  int bottom(int b) const { return std::min(top(b) + band - 1, last); }

  void doBand(int b) const {
    for (int y = top(b); y <= bottom(b); y++)
      (*work)(y);
  }
};

// Worker threads that stay for the whole run, waiting for bands: starting
// threads for every call costs tens of microseconds, as much as a short
// pass itself. Several jobs may be in flight at once, when a caller's
// done(y) repaints and the repaint runs rows again; the workers serve the
// newest first, since the older ones wait for it.
class Pool {
public:
  const pid_t owner = getpid();
  // The one thread that calls rows.
  const std::thread::id caller = std::this_thread::get_id();

  // Runs the job on at most `wanted` workers; returns the bands taken.
  int run(Job &job, const std::function<bool(int)> &done, bool &stopped);
  // The same in three steps for a job that the caller does not wait on:
  // handed to the workers, asked whether every band is done, and waited for
  // and taken back.
  void begin(Job &job);
  bool finished(const Job &job);
  void end(Job &job);
  // Makes `n` workers, or as many as the system gives; returns how many
  // there are. Shrinks only while no job is in flight.
  int resize(int n);
  // Lets every worker go, at exit; returns whether the pool may be freed,
  // which it may not while a caller still waits in it (exit from inside a
  // job).
  bool close();

private:
  std::mutex lock;
  // For the workers: a band may be taken, or they are fewer.
  std::condition_variable wake;
  // For the callers: a band is finished or a worker has left one.
  std::condition_variable progress;
  std::vector<std::thread> workers;
  // Workers from this index on leave. Guarded by lock.
  int size = 0;
  std::vector<Job *> jobs;
  // Only one caller at a time changes the number of workers.
  std::mutex resizing;

  Job *pick(int index) const {
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
      if ((*it)->mayTake(index))
        return *it;
    return nullptr;
  }

  void serve(int index);
  void shrink(std::unique_lock<std::mutex> &hold, int n);
};

// A band once taken is always finished, so that the bands done are the
// first ones, however a stop falls.
void Pool::serve(int index) {
  worker_index = index;
  on_pool_thread = true;
  std::unique_lock<std::mutex> hold(lock);
  for (;;) {
    Job *job = nullptr;
    wake.wait(hold, [&] { return index >= size || (job = pick(index)); });
    if (index >= size)
      return;
    const int b = job->next++;
    job->busy++;
    hold.unlock();
    std::exception_ptr failure;
    try {
      job->doBand(b);
    } catch (...) {
      failure = std::current_exception();
    }
    hold.lock();
    job->busy--;
    if (failure) {
      if (!job->failure)
        job->failure = failure;
      job->stop = true;
    } else {
      job->finished[b] = 1;
    }
    progress.notify_all();
  }
}

// Called with the lock held, which it lets go while the workers leave.
void Pool::shrink(std::unique_lock<std::mutex> &hold, int n) {
  const int have = (int)workers.size();
  size = n;
  wake.notify_all();
  hold.unlock();
  for (int i = n; i < have; i++) {
    // A worker that ends the program (exit from inside a band) cannot wait
    // for itself.
    if (workers[i].get_id() == std::this_thread::get_id())
      workers[i].detach();
    else
      workers[i].join();
  }
  hold.lock();
  workers.resize(n);
}

int Pool::resize(int n) {
  std::lock_guard<std::mutex> one(resizing);
  std::unique_lock<std::mutex> hold(lock);
  if (n < (int)workers.size() && jobs.empty())
    shrink(hold, n);
  try {
    while ((int)workers.size() < n) {
      workers.emplace_back(&Pool::serve, this, (int)workers.size());
      size = (int)workers.size();
    }
  } catch (const std::system_error &) {
    // Fewer workers than asked for still give the same rows.
  }
  return size;
}

bool Pool::close() {
  std::lock_guard<std::mutex> one(resizing);
  std::unique_lock<std::mutex> hold(lock);
  shrink(hold, 0);
  return jobs.empty();
}

int Pool::run(Job &job, const std::function<bool(int)> &done, bool &stopped) {
  std::unique_lock<std::mutex> hold(lock);
  job.wanted = std::min(job.wanted, size);
  jobs.push_back(&job);
  wake.notify_all();
  for (int b = 0; b < job.bands && !stopped; b++) {
    progress.wait(hold, [&] { return job.finished[b] != 0 || job.failure; });
    if (job.failure)
      break;
    hold.unlock();
    for (int y = job.top(b); y <= job.bottom(b) && !stopped; y++)
      stopped = !done(y);
    hold.lock();
    job.reported = b + 1;
    if (job.next < job.bands)
      wake.notify_all();
  }
  job.stop = true;
  progress.wait(hold, [&] { return job.busy == 0; });
  jobs.erase(std::find(jobs.begin(), jobs.end(), &job));
  return job.next;
}

void Pool::begin(Job &job) {
  std::lock_guard<std::mutex> hold(lock);
  job.wanted = std::min(job.wanted, size);
  jobs.push_back(&job);
  // Any worker may take its one band: waking them all would cost the caller
  // a wake-up for each.
  wake.notify_one();
}

bool Pool::finished(const Job &job) {
  std::lock_guard<std::mutex> hold(lock);
  return job.failure || std::find(job.finished.begin(), job.finished.end(),
                                  0) == job.finished.end();
}

void Pool::end(Job &job) {
  std::unique_lock<std::mutex> hold(lock);
  progress.wait(hold, [&] {
    return job.busy == 0 &&
           (job.failure || std::find(job.finished.begin(), job.finished.end(),
                                     0) == job.finished.end());
  });
  jobs.erase(std::find(jobs.begin(), jobs.end(), &job));
}

Pool *pool = nullptr;
// Pools of a parent process, whose threads do not exist in a child made by
// fork: they are left alone, never to be waited for.
std::vector<Pool *> forked_pools;
bool pool_closed = false;

// The workers leave at exit; after that every call runs on its caller.
struct PoolShutdown {
  ~PoolShutdown() {
    pool_closed = true;
    if (pool && pool->owner == getpid() && pool->close()) {
      delete pool;
      pool = nullptr;
    }
  }
} pool_shutdown;

// The pool with the workers for `n` threads, started on first use; null
// when no worker could be started.
Pool *poolFor(int n) {
  if (pool_closed)
    return nullptr;
  if (pool && pool->owner != getpid()) {
    forked_pools.push_back(pool);
    pool = nullptr;
  }
  if (!pool)
    pool = new Pool;
  assert(pool->caller == std::this_thread::get_id());
  return pool->resize(n) > 1 ? pool : nullptr;
}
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
  Pool *workers = wanted > 1 && !on_pool_thread ? poolFor(threads()) : nullptr;
  if (!workers)
    return inlineRows(first, last, work, done);

  Job job;
  job.first = first;
  job.last = last;
  // Small bands keep the cores evenly loaded and let a stop come soon.
  job.band = std::clamp(count / (wanted * 8), 1, 64);
  job.bands = (count + job.band - 1) / job.band;
  job.ahead = 2 * wanted;
  job.wanted = wanted;
  job.work = &work;
  job.finished.assign(job.bands, 0);
  bool stopped = false;
  const int taken = workers->run(job, done, stopped);
  if (job.failure)
    std::rethrow_exception(job.failure);
  return stopped ? std::min(first + taken * job.band, last + 1) : last + 1;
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

struct Background::Impl {
  Job job;
  std::function<void(int)> work;
  // The pool holding the job, null when none is in flight.
  Pool *in = nullptr;
  // What the last work threw, for wait.
  std::exception_ptr failure;
};

Background::Background() : impl(new Impl) {}

Background::~Background() {
  // What it threw has nobody left to hear it.
  if (impl->in)
    impl->in->end(impl->job);
  delete impl;
}

void Background::start(std::function<void()> work) {
  wait();
  Pool *workers =
      threads() > 1 && !on_pool_thread ? poolFor(threads()) : nullptr;
  if (!workers) {
    try {
      work();
    } catch (...) {
      impl->failure = std::current_exception();
    }
    return;
  }
  impl->work = [w = std::move(work)](int) { w(); };
  Job &job = impl->job;
  job = Job();
  job.first = job.last = 0;
  job.band = job.bands = job.ahead = 1;
  job.wanted = threads();
  job.work = &impl->work;
  job.finished.assign(1, 0);
  workers->begin(job);
  impl->in = workers;
}

bool Background::ready() {
  return !impl->in || impl->in->finished(impl->job);
}

void Background::wait() {
  if (impl->in) {
    impl->in->end(impl->job);
    impl->in = nullptr;
    impl->failure = impl->job.failure;
  }
  if (impl->failure)
    std::rethrow_exception(std::exchange(impl->failure, nullptr));
}

int worker() {
  return worker_index;
}
} // namespace Parallel
