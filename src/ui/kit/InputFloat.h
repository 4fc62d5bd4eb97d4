#ifndef PELMORA_INPUT_FLOAT_H
#define PELMORA_INPUT_FLOAT_H

#include <FL/Fl_Float_Input.H>

#include "ui/kit/InputNumber.h"

// A decimal field between decrement and increment arrows (steps of 1); every
// change is clamped to min..max and shown with two decimals before the
// user's callback runs.
class InputFloat : public InputNumber<double, Fl_Float_Input> {
public:
  InputFloat(Fl_Group *g, int x, int y, int w, int h, const char *label,
             Fl_Callback *cb, double min, double max);

private:
  double parse(const char *text) const override;
  void format(char *buf, std::size_t size, double v) const override;
};

#endif
