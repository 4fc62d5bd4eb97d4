/*
 * Declares a canvas tool whose press is a complete action, so no state is carried between its
 * calls.
 */
#ifndef PELMORA_FILL_H
#define PELMORA_FILL_H

#include "canvas/Tool.h"

class Fill : public Tool {
public:
  void push(View *view) override;
  void drag(View *view) override;
  void release(View *view) override;
  void move(View *view) override;
  void done(View *view) override;
  void redraw(View *view) override;
  bool isActive() override;
  void reset() override;
};

#endif
