#include "fx/FX.h"

#include "ui/Dialog.h"

void FX::saturate() {
  Dialog::notAvailable();
}
