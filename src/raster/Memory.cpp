/*
 * Sizes from 4 MB up go through aligned operator new, smaller ones through the plain form, and
 * release repeats the size test to pick the matching delete.
 */
#include "raster/Memory.h"

#include <sys/mman.h>

#include <new>

namespace Memory {
namespace {
const size_t huge_page = 2u << 20;

bool isLarge(size_t bytes) {
  return bytes >= 2 * huge_page;
}
size_t rounded(size_t bytes) {
  // 5 MB becomes 6 MB; an exact multiple stays unchanged.
  return (bytes + huge_page - 1) / huge_page * huge_page;
}
} // namespace

void *allocate(size_t bytes) {
  if (!isLarge(bytes))
    return ::operator new(bytes);
  void *block = ::operator new(rounded(bytes), std::align_val_t(huge_page));
  // Only a hint: if it fails, the block is still usable.
  madvise(block, rounded(bytes), MADV_HUGEPAGE);
  return block;
}

void release(void *block, size_t bytes) {
  if (!isLarge(bytes))
    ::operator delete(block);
  else
    ::operator delete(block, std::align_val_t(huge_page));
}
} // namespace Memory
