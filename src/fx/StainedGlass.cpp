#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace StainedGlass {
void init() {}
} // namespace StainedGlass

void FX::stainedGlass() {
  Dialog::notAvailable();
}
