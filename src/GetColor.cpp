/*
 * Canvas events pass through this tool without effect, and isActive answers false at all times.
 */
#include "GetColor.h"

void GetColor::push(View *) {}
void GetColor::drag(View *) {}
void GetColor::release(View *) {}
void GetColor::move(View *) {}
void GetColor::done(View *) {}
void GetColor::redraw(View *) {}
bool GetColor::isActive() {
  return false;
}
void GetColor::reset() {}
