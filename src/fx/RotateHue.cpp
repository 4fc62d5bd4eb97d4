#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace RotateHue {
void init() {}
} // namespace RotateHue

void FX::rotateHue() {
  Dialog::notAvailable();
}
