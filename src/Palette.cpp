/*
 * Starts a palette with 256 zeroed entries and no lookup table.
 */
#include "Palette.h"

Palette::Palette() : data(new int[256]()), table(nullptr), max(0) {}

Palette::~Palette() {
  delete[] data;
}
