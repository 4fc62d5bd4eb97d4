/*
 * Supplies the decimal reading and writing that InputNumber::change calls around its stepping and
 * clamping.
 */
#include "ui/kit/InputFloat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

InputFloat::InputFloat(Fl_Group *g, int x, int y, int w, int h,
                       const char *label, Fl_Callback *cb, double min,
                       double max)
    : InputNumber(g, x, y, w, h, label, cb, min, max) {}

double InputFloat::parse(const char *text) const {
  // Text with no number reads as 0, which the caller then clamps.
  return std::atof(text);
}

void InputFloat::format(char *buf, std::size_t size, double v) const {
  std::snprintf(buf, size, "%.2f", v);
  // A typed -0, or a small negative value, would otherwise show as -0.00.
  if (std::strcmp(buf, "-0.00") == 0)
    std::memmove(buf, buf + 1, std::strlen(buf));
}
