#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace AutoCorrect {
void init() {}
} // namespace AutoCorrect

void FX::autoCorrect() {
  Dialog::notAvailable();
}
