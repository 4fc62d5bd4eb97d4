#include "fx/FX.h"

#include "ui/Dialog.h"

void FX::correctionMatrix() {
  Dialog::notAvailable();
}
