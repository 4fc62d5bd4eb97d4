#include "ui/kit/InputFloat.h"

#include <cstdio>
#include <cstdlib>

InputFloat::InputFloat(Fl_Group *g, int x, int y, int w, int h,
                       const char *label, Fl_Callback *cb, double min,
                       double max)
    : InputNumber(g, x, y, w, h, label, cb, min, max) {}

double InputFloat::parse(const char *text) const {
  return std::atof(text);
}

void InputFloat::format(char *buf, std::size_t size, double v) const {
  std::snprintf(buf, size, "%.2f", v);
}
