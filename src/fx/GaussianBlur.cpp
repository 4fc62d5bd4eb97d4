#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace GaussianBlur {
void init() {}
} // namespace GaussianBlur

void FX::gaussianBlur() {
  Dialog::notAvailable();
}
