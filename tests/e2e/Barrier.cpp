#include <gtest/gtest.h>

#include "Barrier.h"

#include "Layout.h"
#include "XUtil.h"

namespace {
const int spot_x = view_x + 8;
const int spot_y[2] = {view_y + 64 + 7, view_y + 64 + 2};
} // namespace

std::vector<unsigned> Barrier::readout(const Shot &s) const {
  // The read-out's box in the status bar at the window's bottom edge.
  return region(s, 8, s.h - 20, 96, 16);
}

Barrier::Barrier(App &app) : app(app) {
  std::vector<unsigned> before = readout(app.shot());
  for (int spot = 0; spot < 2; spot++) {
    app.moveTo(spot_x, spot_y[spot]);
    const Shot s =
        app.waitUntil([&](const Shot &s) { return readout(s) != before; },
                      "the coordinate read-out to follow the pointer");
    shown[spot] = before = readout(s);
  }
}

bool Barrier::reach(int spot, double end) {
  // A motion the program ignores is lost, so move again (one pixel to the
  // side, which shows the same read-out) until one is handled.
  for (int i = 0; now() < end; i++) {
    app.moveTo(spot_x + (i & 1), spot_y[spot]);
    bool ok;
    app.waitFor([&](const Shot &s) { return readout(s) == shown[spot]; }, &ok,
                0.3);
    if (ok)
      return true;
  }
  return false;
}

void Barrier::pass(double seconds) {
  const double end = now() + seconds;
  if (!reach(0, end) || !reach(1, end)) {
    app.shot().save("barrier-timeout");
    ADD_FAILURE() << "the program did not handle the pointer for " << seconds
                  << " s (screenshot: barrier-timeout)";
  }
}
