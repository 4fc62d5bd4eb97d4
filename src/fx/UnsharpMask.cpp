#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace UnsharpMask {
void init() {}
} // namespace UnsharpMask

void FX::unsharpMask() {
  Dialog::notAvailable();
}
