#include "fx/FX.h"

#include "ui/Dialog.h"

void FX::invertAlpha() {
  Dialog::notAvailable();
}
