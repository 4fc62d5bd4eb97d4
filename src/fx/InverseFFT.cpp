#include "fx/FX.h"

#include "ui/Dialog.h"

void FX::inverseFFT() {
  Dialog::notAvailable();
}
