/*
 * Passes each fuzz input to the PNG reader through readInput's checks.
 */
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return readInput(File::loadPng, data, size);
}
