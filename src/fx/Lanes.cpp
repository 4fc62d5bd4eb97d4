/*
 * Fast rows need both the switch, on at start, and a processor with AVX2, asked once and
 * remembered.
 */
#include "fx/Lanes.h"

namespace {
bool turned_on = true;

bool processorHasAvx2() {
#ifdef PELMORA_LANES
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}
} // namespace

namespace Lanes {
bool enabled() {
  return turned_on && processorHasAvx2();
}

void setEnabled(bool on) {
  turned_on = on;
}
} // namespace Lanes
