#ifndef PELMORA_TESTS_ALLOCATION_H
#define PELMORA_TESTS_ALLOCATION_H

#include <cstddef>

// The test program replaces the global allocation functions (FileTest.cpp).
// refuseLarge(n, bytes) makes the n-th request from now of at least `bytes`
// throw std::bad_alloc, as if memory had run out just there; n = 0 refuses
// nothing.
namespace TestAllocation {
void refuseLarge(int n, size_t bytes);
} // namespace TestAllocation

#endif
