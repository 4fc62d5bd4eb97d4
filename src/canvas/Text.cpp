#include "canvas/Text.h"

void Text::push(View *) {}
void Text::drag(View *) {}
void Text::release(View *) {}
void Text::move(View *) {}
void Text::done(View *) {}
void Text::redraw(View *) {}
bool Text::isActive() {
  return false;
}
void Text::reset() {}
