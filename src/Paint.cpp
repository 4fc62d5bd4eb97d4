/*
 * Each canvas event is accepted and dropped, so the tool never becomes active.
 */
#include "Paint.h"

void Paint::push(View *) {}
void Paint::drag(View *) {}
void Paint::release(View *) {}
void Paint::move(View *) {}
void Paint::done(View *) {}
void Paint::redraw(View *) {}
bool Paint::isActive() {
  return false;
}
void Paint::reset() {}
