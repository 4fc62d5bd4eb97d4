#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Tonal.h"

namespace Invert {
void apply() {
  // Blend::invert; the row's own pointer and width let the loop vectorise.
  Tonal::mapRows([](int *p, int n) {
    for (int x = 0; x < n; x++)
      p[x] ^= 0xffffff;
  });
}
} // namespace Invert

void FX::invert() {
  immediate(Invert::apply);
}
