#include "fx/FX.h"

#include "fx/Effects.h"
#include "ui/Dialog.h"

namespace RemoveDust {
void init() {}
} // namespace RemoveDust

void FX::removeDust() {
  Dialog::notAvailable();
}
