#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace ApplyPalette {
void init() {}
} // namespace ApplyPalette

void FX::applyPalette() {
  Dialog::notAvailable();
}
