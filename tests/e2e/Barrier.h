#ifndef PELMORA_E2E_BARRIER_H
#define PELMORA_E2E_BARRIER_H

#include <vector>

#include "App.h"

// Waits until the program has handled every input sent before and is idle,
// for the checks that nothing changed and to wait out a render. The canvas
// ignores the pointer while the program renders, and the status bar's
// coordinate read-out follows only the motions the canvas has handled, so
// the barrier moves the pointer to a spot and waits for the read-out of that
// spot. It visits two spots on the canvas's left border in turn, beside the
// picture's rows 2 and 7, so that every pass sees the read-out change; the
// hover preview the paint tool draws there stays outside the picture.
//
// The spots' read-outs are learnt when the barrier is made: make it while no
// other input is on its way to the canvas. It holds while the canvas shows
// the bitmap at 1:1 from its top-left corner.
class Barrier {
public:
  explicit Barrier(App &app);
  // Fails the test when the program does not answer in time.
  void pass(double seconds = 30);

private:
  bool reach(int spot, double end);
  std::vector<unsigned> readout(const Shot &s) const;

  App &app;
  std::vector<unsigned> shown[2];
};

#endif
