#ifndef PELMORA_TESTS_CHILD_PROCESS_H
#define PELMORA_TESTS_CHILD_PROCESS_H

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "raster/Parallel.h"

// Scenarios that may not come back: each runs in a child process, which an
// alarm ends after `seconds`, so that a read that blocks fails the test
// instead of hanging it.
//
// Running out of memory, for real: with a `budget`, the child's address
// space may grow by only that many bytes beyond what it has when the child
// starts, so that the kernel refuses the allocations past that. The
// sanitizers reserve terabytes of shadow memory and hold freed blocks back,
// which no such limit can be set around, so those builds leave the tests
// that need one disabled (declared with PELMORA_MEMORY_LIMIT_TEST): the run
// lists them as not run, where a skip would count as a failure.
// The child works on one thread, so that the room left does not depend on
// how many cores the machine has (each worker's stack is address space too).
#if defined(__SANITIZE_ADDRESS__)
#define PELMORA_MEMORY_LIMIT_TEST(suite, name) TEST_F(suite, DISABLED_##name)
#else
#define PELMORA_MEMORY_LIMIT_TEST(suite, name) TEST_F(suite, name)
#endif

struct ChildRun {
  // The child's exit status; -1 when it was killed (by the alarm too) or
  // crashed.
  int status = -1;
  // Everything it wrote to standard error.
  std::string errors;
};

// `scenario` returns 0 when all its checks held, or the number of the first
// that failed. A budget of 0 sets no limit.
inline ChildRun inChild(const std::function<int()> &scenario, size_t budget = 0,
                        unsigned seconds = 60) {
  ChildRun run;
  std::FILE *log = std::tmpfile();
  if (!log)
    return run;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(log), 2);
    alarm(seconds);
    if (budget) {
      long pages = 0;
      if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
          pages = 0;
        std::fclose(statm);
      }
      const rlim_t now = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE);
      const struct rlimit limit = {now + budget, now + budget};
      if (pages <= 0 || setrlimit(RLIMIT_AS, &limit) != 0)
        _exit(100);
      Parallel::setThreads(1);
    }
    const int result = scenario();
    std::fflush(stderr);
    _exit(result);
  }
  int wstatus = 0;
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
    run.status = WEXITSTATUS(wstatus);
  std::rewind(log);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), log)) > 0)
    run.errors.append(buffer, n);
  std::fclose(log);
  return run;
}

inline ChildRun underMemoryLimit(size_t budget,
                                 const std::function<int()> &scenario) {
  return inChild(scenario, budget);
}

#endif
