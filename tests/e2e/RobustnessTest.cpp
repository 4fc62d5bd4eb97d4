#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "Layout.h"
#include "Monkey.h"
#include "Scratch.h"
#include "Windows.h"
#include "XUtil.h"

// Random real input to the whole program (see Monkey.h). The program must
// neither crash nor hang nor report a sanitizer error, undo and redo must
// give back the pictures before and after an edit, and the program must
// still answer at the end, its canvas following the pointer.
//
// The suite runs a fixed list of seeds for a fixed number of steps each, so
// that a commit passes or fails alike on every run; every seed that ever
// failed joins the list. The long run, disabled in the suite, takes its time
// from PELMORA_ROBUSTNESS_SECONDS (default 40 s) and its seed from the clock
// or PELMORA_ROBUSTNESS_SEED, prints the seed for a replay, and also tries
// the slow extremes; with PELMORA_ROBUSTNESS_STEPS it runs that many steps
// of the suite's kind instead, so that a seed it fails joins the list as it
// is. PELMORA_ROBUSTNESS_LOG prints every step as it goes.
namespace {
namespace fs = std::filesystem;

const unsigned seeds[] = {
    1797917939, // Ctrl+Z during a render freed the image under it
    1,          // plain seeds
    2,          // likewise
    3014,       // a check's Actual Size, clicked while busy, was dropped
    6009,       // so was a check's Esc, which left the brush preview shown
    7004,       // Esc after the quit question was ignored (keys as shortcuts)
    7009,       // a file check failed before the fixes for 7004 and 7037
    7037,       // Actual Size under a crop box showed only the box's part
    7039,       // an undo check failed likewise
    9003,       // a second quit question came up while the idle check waited
};
const int steps_per_seed = 80;
// Pictures the monkey lets the program make, in pixels: the 640 x 480 of
// the start and no more, so that every step stays quick.
const long long picture_area = 640 * 480;

double envSeconds() {
  const char *s = std::getenv("PELMORA_ROBUSTNESS_SECONDS");
  return s ? std::atof(s) : 40;
}

unsigned envSeed() {
  const char *s = std::getenv("PELMORA_ROBUSTNESS_SEED");
  return s ? (unsigned)std::strtoul(s, nullptr, 10)
           : (unsigned)std::time(nullptr);
}

// Whether the canvas follows the pointer: on a new 100 x 100 picture at
// 1:1, the coordinate read-out of the status bar shows two spots apart.
bool canvasFollows(App &app, Windows &windows) {
  app.moveTo(view_x + 100, view_y + 100);
  app.key("f", {"Alt_L"});
  app.key("Down");
  app.key("Return");
  const Window d = windows.waitFor("New Image", 10);
  if (!d)
    return false;
  int dx, dy;
  windows.offset(d, app.window(), &dx, &dy);
  for (const int y : {20, 52}) {
    app.click(dx + 150, dy + y);
    app.key("a", {"Control_L"});
    app.type("100");
  }
  app.click(dx + 144, dy + 92);
  if (!windows.waitGone("New Image", 10))
    return false;
  app.click(40 + 12, 32 + 12); // "Actual Size"
  auto readout = [&](int x, int y) {
    app.moveTo(view_x + 64 + x, view_y + 64 + y);
    const Shot s = app.settle(2);
    return region(s, 8, s.h - 20, 96, 16);
  };
  for (int i = 0; i < 20; i++)
    if (readout(10, 10) != readout(60, 60))
      return true;
  return false;
}

std::string lastSteps(const std::vector<std::string> &recent) {
  std::string log;
  for (const auto &r : recent)
    log += "  " + r + "\n";
  return log;
}

// Runs the random input for a number of steps or until the time is up,
// then checks that the program still answers.
void run(unsigned seed, int max_steps, double seconds, bool heavy) {
  Scratch scratch("robust");
  Monkey::populate(scratch.dir);
  App app;
  ASSERT_TRUE(app.window());
  // The program may be busy for long: waiting is no failure here.
  app.strict = false;
  Windows windows;
  Monkey monkey(app, windows, seed, scratch.dir, picture_area, heavy);
  std::vector<std::string> recent;
  const double end = now() + seconds;
  int steps = 0;
  while (steps < max_steps && now() < end) {
    const double started = now();
    const std::string what = monkey.step(steps);
    char took[32];
    std::snprintf(took, sizeof(took), " [%.1f s]", now() - started);
    recent.push_back(std::to_string(steps) + ": " + what + took);
    if (std::getenv("PELMORA_ROBUSTNESS_LOG")) {
      std::printf("%s\n", recent.back().c_str());
      std::fflush(stdout);
    }
    if (recent.size() > 20)
      recent.erase(recent.begin());
    steps++;
    // Every few steps, and after the last: the program answers.
    const double asked = now();
    const bool answers =
        steps % 8 != 0 || steps == max_steps || monkey.idle(60);
    if (std::getenv("PELMORA_ROBUSTNESS_LOG") && steps % 8 == 0)
      std::printf("answered in %.1f s\n", now() - asked);
    if (!app.running() || !answers || !monkey.fault().empty()) {
      app.shot().save("robustness-" + std::to_string(seed));
      // Time to look at the program, with a debugger for instance.
      if (const char *hold = std::getenv("PELMORA_ROBUSTNESS_HOLD")) {
        std::printf("holding process %d for %s s\n", app.processId(), hold);
        std::fflush(stdout);
        sleep((unsigned)std::atoi(hold));
      }
      // 128 + N: ended by signal N.
      ADD_FAILURE() << (!app.running() ? "the program ended with status " +
                                             std::to_string(app.wait(0))
                        : !answers ? "the program did not answer"
                                   : monkey.fault())
                    << " after " << steps << " steps (seed " << seed
                    << "); last steps:\n"
                    << lastSteps(recent) << app.err();
      return;
    }
  }
  std::printf("%d random steps\n", steps);
  if (std::getenv("PELMORA_ROBUSTNESS_LOG"))
    for (const auto &e : fs::directory_iterator(scratch.dir))
      std::printf("  %s, %ju bytes\n", e.path().filename().c_str(),
                  (uintmax_t)fs::file_size(e.path()));
  std::fflush(stdout);
  monkey.recover();
  EXPECT_TRUE(monkey.idle(30))
      << "no answer to the close box (seed " << seed << "); last steps:\n"
      << lastSteps(recent);
  EXPECT_TRUE(canvasFollows(app, windows))
      << "the canvas ignores the pointer (seed " << seed << "); last steps:\n"
      << lastSteps(recent);
  EXPECT_TRUE(app.running());
  const std::string err = app.err();
  EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
}
} // namespace

class Robustness : public testing::TestWithParam<unsigned> {};

TEST_P(Robustness, RandomInputLeavesTheProgramRunningAndResponsive) {
  run(GetParam(), steps_per_seed, 1e9, false);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Robustness, testing::ValuesIn(seeds),
                         [](const testing::TestParamInfo<unsigned> &info) {
                           return "seed" + std::to_string(info.param);
                         });

TEST(RobustnessLong, DISABLED_TimeSeeded) {
  const unsigned seed = envSeed();
  const char *steps = std::getenv("PELMORA_ROBUSTNESS_STEPS");
  const double seconds = steps ? 1e9 : envSeconds();
  std::printf("robustness seed %u, %s (replay with "
              "PELMORA_ROBUSTNESS_SEED=%u)\n",
              seed, steps ? "the suite's steps" : "time-limited", seed);
  std::fflush(stdout);
  if (steps)
    run(seed, std::atoi(steps), seconds, false);
  else
    run(seed, INT_MAX, seconds, true);
}
