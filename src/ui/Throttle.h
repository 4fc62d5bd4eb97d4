#ifndef PELMORA_THROTTLE_H
#define PELMORA_THROTTLE_H

#include <chrono>

// Lets something happen at most once per interval of the monotonic clock:
// long operations look at the Esc key and repaint by time, so that the cost
// does not grow with the number of rows or passes they report.
class Throttle {
public:
  explicit Throttle(std::chrono::microseconds interval) : interval(interval) {}
  void restart() { last = std::chrono::steady_clock::now(); }
  // True when the interval has passed since the restart or the last true.
  bool due() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last < interval)
      return false;
    last = now;
    return true;
  }

private:
  std::chrono::microseconds interval;
  std::chrono::steady_clock::time_point last{};
};

#endif
