#include "fx/FX.h"

#include "ui/Dialog.h"

void FX::valueStretch() {
  Dialog::notAvailable();
}
