#include "raster/Gamma.h"

#include <cmath>

Gamma::Gamma() {
  // The quotients are formed in extended precision and truncated results
  // are kept, so that every table is bit-for-bit the same.
  for (int i = 0; i < 256; i++)
    table_fix[i] = (int)(std::pow((double)((long double)i / 255), 2.2) * 65535);
  for (int i = 0; i < 65536; i++)
    table_unfix[i] =
        (int)(std::pow((double)((long double)i / 65535), 1.0 / 2.2) * 255);
}
