#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace Restore {
void init() {}
} // namespace Restore

void FX::restore() {
  Dialog::notAvailable();
}
