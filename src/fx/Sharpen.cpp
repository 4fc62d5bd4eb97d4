#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace Sharpen {
void init() {}
} // namespace Sharpen

void FX::sharpen() {
  Dialog::notAvailable();
}
