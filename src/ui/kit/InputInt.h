#ifndef PELMORA_INPUT_INT_H
#define PELMORA_INPUT_INT_H

#include <FL/Fl_Int_Input.H>

#include "ui/kit/InputNumber.h"

// A whole-number field between decrement and increment arrows; every change
// is clamped to min..max and rewritten before the user's callback runs.
class InputInt : public InputNumber<int, Fl_Int_Input> {
public:
  InputInt(Fl_Group *g, int x, int y, int w, int h, const char *label,
           Fl_Callback *cb, int min, int max);

private:
  int parse(const char *text) const override;
  void format(char *buf, std::size_t size, int v) const override;
};

#endif
