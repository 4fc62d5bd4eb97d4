#include "fx/FX.h"

#include "ui/Dialog.h"

void FX::equalize() {
  Dialog::notAvailable();
}
