#include "canvas/Crop.h"

void Crop::push(View *) {}
void Crop::drag(View *) {}
void Crop::release(View *) {}
void Crop::move(View *) {}
void Crop::done(View *) {}
void Crop::redraw(View *) {}
bool Crop::isActive() {
  return false;
}
void Crop::reset() {}
