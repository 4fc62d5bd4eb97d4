#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "App.h"
#include "Ui.h"
#include "Windows.h"
#include "XUtil.h"

// Random real input to the main window: clicks, drags, the wheel and keys
// all over it, every tool, list and menu command that stays inside the
// program (no file choosers), and new images of random sizes. The program
// must neither crash nor hang nor report a sanitizer error, and must still
// answer at the end.
//
// The suite runs a fixed list of seeds for a fixed number of steps each, so
// that a commit passes or fails alike on every run; every seed that ever
// failed joins the list. The long run, disabled in the suite, takes its time
// from PELMORA_ROBUSTNESS_SECONDS (default 40 s) and its seed from the clock or
// PELMORA_ROBUSTNESS_SEED, and prints the seed for a replay.
namespace {
const unsigned seeds[] = {
    1797917939, // Ctrl+Z during a render freed the image under it
    1,
    2,
};
const int steps_per_seed = 80;

double envSeconds() {
  const char *s = std::getenv("PELMORA_ROBUSTNESS_SECONDS");
  return s ? std::atof(s) : 40;
}

unsigned envSeed() {
  const char *s = std::getenv("PELMORA_ROBUSTNESS_SEED");
  return s ? (unsigned)std::strtoul(s, nullptr, 10)
           : (unsigned)std::time(nullptr);
}

const char *const dialogs[] = {"Not Available", "About",      "New Image",
                               "Quit",          "File Error", "Create Palette",
                               "Palette Editor"};

class Monkey {
public:
  Monkey(App &app, Windows &windows, unsigned seed)
      : app(app), windows(windows), rng(seed) {}

  int pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  }

  // One random action; returns what it did, for the log.
  std::string step() {
    const Shot s = app.shot();
    const int w = s.w > 0 ? s.w : 800, h = s.h > 0 ? s.h : 600;
    // The canvas fills the middle, whatever the window's size.
    const int vx = pick(160, w - 113), vy = pick(64, h - 65);
    char log[128];
    switch (pick(0, 15)) {
    case 0:
    case 1:
      app.click(vx, vy, 1);
      std::snprintf(log, sizeof(log), "click %d %d", vx, vy);
      break;
    case 2:
    case 3: {
      const int x2 = pick(100, w), y2 = pick(30, h);
      app.drag(vx, vy, x2, y2, 1, pick(1, 12));
      std::snprintf(log, sizeof(log), "drag %d %d %d %d", vx, vy, x2, y2);
      break;
    }
    case 4:
      app.drag(vx, vy, pick(160, w - 113), pick(64, h - 65), 2, 4);
      std::snprintf(log, sizeof(log), "pan from %d %d", vx, vy);
      break;
    case 5: {
      const int clicks = pick(-3, 3);
      app.wheel(vx, vy, clicks);
      std::snprintf(log, sizeof(log), "wheel %d at %d %d", clicks, vx, vy);
      break;
    }
    case 6: { // tool strip, paint panel strips
      const int x = pick(8, 152), y = pick(84, 364);
      app.click(x, y);
      std::snprintf(log, sizeof(log), "left panel %d %d", x, y);
      break;
    }
    case 7: { // colour panel above the lists
      const int x = w - 112 + pick(8, 103), y = pick(84, 403);
      app.click(x, y);
      std::snprintf(log, sizeof(log), "colour panel %d %d", x, y);
      break;
    }
    case 8: { // bottom bar and top bar buttons
      const bool top = pick(0, 1);
      const int x = top ? pick(8, 230) : 160 + pick(8, 244);
      const int y = top ? 32 + pick(0, 23) : h - 64 + 8 + pick(0, 23);
      app.click(x, y);
      std::snprintf(log, sizeof(log), "bar %d %d", x, y);
      break;
    }
    case 9: { // one of the three lists
      const int list = pick(0, 2), count = list == 0 ? 7 : list == 1 ? 10 : 3;
      const int to = pick(0, count - 1);
      const int x = list == 0 ? 56 + 48 : w - 112 + 8 + 48;
      const int y = list == 0 ? 308 + 12 : list == 1 ? 412 + 12 : 444 + 12;
      ::chooseItem(app, x, y, current[list], to);
      current[list] = to;
      std::snprintf(log, sizeof(log), "list %d item %d", list, to);
      break;
    }
    case 10:
    case 11: {
      static const char *const keys[] = {"Escape", "Left", "Right", "Up",
                                         "Down",   "z",    "e",     "x"};
      const int k = pick(0, 7);
      app.moveTo(vx, vy);
      if (k == 5 && pick(0, 1))
        app.key("z", {"Control_L", "Shift_L"});
      else if (k == 5 || k == 6)
        app.key(keys[k], {"Control_L"});
      else
        app.key(keys[k]);
      std::snprintf(log, sizeof(log), "key %s", keys[k]);
      break;
    }
    case 12: { // Edit: undo, redo, or one of the four clears
      const int item = pick(0, 5);
      app.moveTo(vx, vy);
      if (item < 2)
        ::menu(app, "e", {item});
      else
        ::menu(app, "e", {2, item - 2});
      std::snprintf(log, sizeof(log), "edit menu %d", item);
      break;
    }
    case 13: {
      const int nw = pick(1, 1500), nh = pick(1, 1500);
      newImage(nw, nh);
      std::snprintf(log, sizeof(log), "new image %d x %d", nw, nh);
      break;
    }
    case 14: {
      const int nw = pick(640, 1100), nh = pick(480, 900);
      app.resize(nw, nh);
      std::snprintf(log, sizeof(log), "resize %d x %d", nw, nh);
      break;
    }
    default: { // the palette presets and sort, and About
      const int item = pick(0, 7);
      app.moveTo(vx, vy);
      if (item < 6)
        ::menu(app, "p", {4, item});
      else if (item == 6)
        ::menu(app, "p", {5});
      else
        ::menu(app, "h", {0});
      std::snprintf(log, sizeof(log), "palette/help menu %d", item);
      break;
    }
    }
    dismissDialogs();
    return log;
  }

  void newImage(int nw, int nh) {
    ::menu(app, "f", {0});
    Window d = windows.waitFor("New Image", 3);
    if (!d)
      return;
    int dx, dy;
    windows.offset(d, app.window(), &dx, &dy);
    ::typeText(app, dx + 150, dy + 20, std::to_string(nw).c_str());
    ::typeText(app, dx + 150, dy + 52, std::to_string(nh).c_str());
    app.click(dx + 144, dy + 92);
  }

  void dismissDialogs() {
    for (const char *title : dialogs)
      if (Window d = windows.find(title))
        windows.requestClose(d);
  }

private:
  App &app;
  Windows &windows;
  std::mt19937 rng;
  int current[3] = {0, 0, 0};
};

// Runs the random input for a number of steps or until the time is up,
// then checks that the program still answers.
void run(unsigned seed, int max_steps, double seconds) {
  App app;
  ASSERT_TRUE(app.window());
  // The program may be busy for long: waiting is no failure here.
  app.strict = false;
  Windows windows;
  Monkey monkey(app, windows, seed);
  std::vector<std::string> recent;
  const double end = now() + seconds;
  int steps = 0;
  while (steps < max_steps && now() < end) {
    const std::string what = monkey.step();
    recent.push_back(what);
    if (recent.size() > 20)
      recent.erase(recent.begin());
    steps++;
    if (!app.running()) {
      std::string log;
      for (const auto &r : recent)
        log += "  " + r + "\n";
      FAIL() << "the program ended after " << steps << " steps (seed " << seed
             << "); last steps:\n"
             << log << app.err();
    }
  }
  std::printf("%d random steps\n", steps);
  monkey.dismissDialogs();
  app.settle(2);
  ASSERT_TRUE(app.running()) << app.err();
  EXPECT_TRUE(windows.sync());

  // Still answering: the close box brings up the question, and closing the
  // question keeps the program.
  windows.requestClose(app.window());
  Window quit = windows.waitFor("Quit", 20);
  EXPECT_TRUE(quit) << "no answer to the close box (seed " << seed << ")";
  if (quit)
    windows.requestClose(quit);
  EXPECT_TRUE(windows.waitGone("Quit", 20));
  EXPECT_TRUE(app.running());
  const std::string err = app.err();
  EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
}
} // namespace

class Robustness : public testing::TestWithParam<unsigned> {};

TEST_P(Robustness, RandomInputLeavesTheProgramRunningAndResponsive) {
  run(GetParam(), steps_per_seed, 1e9);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Robustness, testing::ValuesIn(seeds),
                         [](const testing::TestParamInfo<unsigned> &info) {
                           return "seed" + std::to_string(info.param);
                         });

TEST(RobustnessLong, DISABLED_TimeSeeded) {
  const unsigned seed = envSeed();
  const double seconds = envSeconds();
  std::printf("robustness seed %u, %.0f s (replay with "
              "PELMORA_ROBUSTNESS_SEED=%u)\n",
              seed, seconds, seed);
  std::fflush(stdout);
  run(seed, INT_MAX, seconds);
}
