#include "fx/FX.h"

#include "ui/Dialog.h"

void FX::colorize() {
  Dialog::notAvailable();
}
