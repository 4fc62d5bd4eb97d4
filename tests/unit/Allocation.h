#ifndef PELMORA_TESTS_ALLOCATION_H
#define PELMORA_TESTS_ALLOCATION_H

#include <cstddef>

// The test programs replace the global allocation functions (Allocation.cpp).
// refuseLarge(n, bytes) makes the n-th request from now of at least `bytes`
// throw std::bad_alloc, as if memory had run out just there; n = 0 refuses
// nothing.
namespace TestAllocation {
void refuseLarge(int n, size_t bytes);
// watch(true) starts noting every request afresh, watch(false) stops;
// largest() and total() are the largest request and the sum noted.
void watch(bool on);
size_t largest();
size_t total();
// track(bytes) starts following the blocks of exactly `bytes` made from now
// on (up to 16 at once); held() is how many of them are not yet freed.
// track(0) stops.
void track(size_t bytes);
int held();
} // namespace TestAllocation

#endif
