#ifndef PELMORA_MEMORY_H
#define PELMORA_MEMORY_H

#include <cstddef>

// Pixel storage. Large blocks are aligned to 2 MB and offered to the kernel
// for transparent huge pages: a fresh picture of several megapixels would
// otherwise spend most of its first write faulting in 4 KB pages. Failure
// throws std::bad_alloc, as new does.
namespace Memory {
void *allocate(size_t bytes);
// bytes is the size the block was allocated with.
void release(void *block, size_t bytes);
} // namespace Memory

#endif
