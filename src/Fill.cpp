/*
 * A tool with empty handlers: canvas events change nothing and isActive stays false.
 */
#include "Fill.h"

void Fill::push(View *) {}
void Fill::drag(View *) {}
void Fill::release(View *) {}
void Fill::move(View *) {}
void Fill::done(View *) {}
void Fill::redraw(View *) {}
bool Fill::isActive() {
  return false;
}
void Fill::reset() {}
