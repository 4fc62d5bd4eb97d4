#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace ConvolutionMatrix {
void init() {}
} // namespace ConvolutionMatrix

void FX::convolutionMatrix() {
  Dialog::notAvailable();
}
