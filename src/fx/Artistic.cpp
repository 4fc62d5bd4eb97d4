#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace Artistic {
void init() {}
} // namespace Artistic

void FX::artistic() {
  Dialog::notAvailable();
}
