/*
 * Replaces alpha a by 255 - a with one XOR per pixel, leaving the colours alone.
 */
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Tonal.h"

namespace InvertAlpha {
void apply() {
  Tonal::mapRows([](int *p, int n) {
    for (int x = 0; x < n; x++)
      p[x] ^= (int)0xff000000;
  });
}
} // namespace InvertAlpha

void FX::invertAlpha() {
  immediate(InvertAlpha::apply);
}
