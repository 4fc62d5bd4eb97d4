#include "Allocation.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

// The test programs replace the global allocation functions, so that tests
// can watch what is requested and refuse a request as if memory had run out.
namespace {
// The largest single allocation and the sum of all made while watching, so
// that the hostile-file tests can show that nothing large, or nothing beyond
// the picture, was requested.
std::atomic<bool> watching{false};
std::atomic<size_t> largest_request{0};
std::atomic<size_t> requested{0};

void note(size_t size) {
  if (!watching)
    return;
  if (size > largest_request)
    largest_request = size;
  requested += size;
}

// The countdown of TestAllocation::refuseLarge.
std::atomic<int> refuse_countdown{0};
std::atomic<size_t> refuse_from{0};

void refuseIfDue(size_t size) {
  if (refuse_countdown > 0 && size >= refuse_from && --refuse_countdown == 0)
    throw std::bad_alloc();
}

// The blocks of TestAllocation::track, so that a test can tell whether a
// buffer of a size of its own choosing is still held.
std::atomic<size_t> tracked_size{0};
std::mutex tracked_lock;
void *tracked[16];

void *follow(void *p, size_t size) {
  if (!tracked_size || size != tracked_size)
    return p;
  std::lock_guard<std::mutex> lock(tracked_lock);
  for (void *&slot : tracked)
    if (!slot) {
      slot = p;
      break;
    }
  return p;
}

void release(void *p) {
  if (p && tracked_size) {
    std::lock_guard<std::mutex> lock(tracked_lock);
    for (void *&slot : tracked)
      if (slot == p)
        slot = nullptr;
  }
  std::free(p);
}

void *allocate(size_t size) {
  note(size);
  refuseIfDue(size);
  if (void *p = std::malloc(size ? size : 1))
    return follow(p, size);
  throw std::bad_alloc();
}
} // namespace

void *operator new(size_t size) {
  return allocate(size);
}
void *operator new[](size_t size) {
  return allocate(size);
}
void TestAllocation::refuseLarge(int n, size_t bytes) {
  refuse_from = bytes;
  refuse_countdown = n;
}
void TestAllocation::watch(bool on) {
  if (on) {
    largest_request = 0;
    requested = 0;
  }
  watching = on;
}
size_t TestAllocation::largest() {
  return largest_request;
}
size_t TestAllocation::total() {
  return requested;
}
void TestAllocation::track(size_t bytes) {
  std::lock_guard<std::mutex> lock(tracked_lock);
  for (void *&slot : tracked)
    slot = nullptr;
  tracked_size = bytes;
}
int TestAllocation::held() {
  std::lock_guard<std::mutex> lock(tracked_lock);
  int n = 0;
  for (void *slot : tracked)
    n += slot != nullptr;
  return n;
}

void *operator new(size_t size, std::align_val_t align) {
  note(size);
  refuseIfDue(size);
  if (void *p = std::aligned_alloc((size_t)align, size))
    return follow(p, size);
  throw std::bad_alloc();
}
void *operator new[](size_t size, std::align_val_t align) {
  return operator new(size, align);
}
// Every form of delete that can meet memory from the aligned new above, so
// that none falls through to the library's (or the sanitizer's) own.
void operator delete(void *p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void *p, size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void *p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void *p, size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void *p) noexcept {
  release(p);
}
void operator delete[](void *p) noexcept {
  release(p);
}
void operator delete(void *p, size_t) noexcept {
  release(p);
}
void operator delete[](void *p, size_t) noexcept {
  release(p);
}
