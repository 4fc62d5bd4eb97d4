#include "ui/kit/InputInt.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

InputInt::InputInt(Fl_Group *g, int x, int y, int w, int h, const char *label,
                   Fl_Callback *cb, int min, int max)
    : InputNumber(g, x, y, w, h, label, cb, min, max) {}

int InputInt::parse(const char *text) const {
  // Like atoi, but a number beyond the int range saturates instead of being
  // undefined.
  long long v = std::strtol(text, nullptr, 10);
  if (v < INT_MIN)
    v = INT_MIN;
  if (v > INT_MAX)
    v = INT_MAX;
  return (int)v;
}

void InputInt::format(char *buf, std::size_t size, int v) const {
  std::snprintf(buf, size, "%d", v);
}
