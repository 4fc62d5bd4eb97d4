/*
 * Runs the init of each effect listed here, one after another on the calling thread.
 */
#include "fx/FX.h"

#include "fx/Effects.h"

namespace FX {
void init() {
  RotateHue::init();
  AutoCorrect::init();
  Restore::init();
  RemoveDust::init();
  ApplyPalette::init();
  StainedGlass::init();
  GaussianBlur::init();
  Sharpen::init();
  UnsharpMask::init();
  ConvolutionMatrix::init();
  Artistic::init();
}
} // namespace FX
