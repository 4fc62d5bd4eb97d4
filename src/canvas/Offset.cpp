#include "canvas/Offset.h"

void Offset::push(View *) {}
void Offset::drag(View *) {}
void Offset::release(View *) {}
void Offset::move(View *) {}
void Offset::done(View *) {}
void Offset::redraw(View *) {}
bool Offset::isActive() {
  return false;
}
void Offset::reset() {}
