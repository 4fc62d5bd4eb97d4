#include "fx/FX.h"

#include "ui/Dialog.h"

void FX::forwardFFT() {
  Dialog::notAvailable();
}
