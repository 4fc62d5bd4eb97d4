#include "fx/FX.h"

#include "ui/Dialog.h"

void FX::desaturate() {
  Dialog::notAvailable();
}
