#ifndef PELMORA_TESTS_PROJECT_FIXTURE_H
#define PELMORA_TESTS_PROJECT_FIXTURE_H

#include <gtest/gtest.h>

#include "app/Project.h"
#include "paint/Undo.h"
#include "raster/Parallel.h"
#include "ui/Gui.h"

// A fresh 640 x 480 project with an empty history for the whole-image
// commands (effects, transforms), the Esc poll and the thread count back to
// their defaults afterwards.
class ProjectTest : public testing::Test {
protected:
  void SetUp() override {
    Project::init();
    Undo::init();
    Gui::setEscapePoll(nullptr);
  }
  void TearDown() override {
    Gui::setEscapePoll(nullptr);
    Parallel::setThreads(0);
    Undo::init();
  }

  // An Esc poll that answers "held" on its n-th call, to stop an operation
  // at a known unit.
  static void escapeAt(int n) {
    polls() = 0;
    stop() = n;
    Gui::setEscapePoll([] { return ++polls() == stop(); });
  }

private:
  static int &polls() {
    static int n = 0;
    return n;
  }
  static int &stop() {
    static int n = -1;
    return n;
  }
};

#endif
