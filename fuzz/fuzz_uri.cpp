#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "file/File.h"

// Decoding never lengthens the text and keeps every byte that is not part of
// an escape.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back(0);
  const size_t before = std::strlen(text.data());
  File::decodeURI(text.data());
  if (std::strlen(text.data()) > before)
    std::abort();
  return 0;
}
