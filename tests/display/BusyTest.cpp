// Input that arrives while a long operation lets the toolkit repaint must not
// reach the program: an undo, a menu shortcut or a canvas click handled in
// the middle would free or change the image the operation is working on.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Repeat_Button.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Program.h"
#include "app/Project.h"
#include "canvas/Tool.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Render.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Map.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"
#include "ui/GuiItems.h"
#include "ui/kit/InputInt.h"

using namespace Gui::Items;

namespace {
class BusyTest : public testing::Test {
public:
  static void SetUpTestSuite() {
    startProgram();
    Gui::show();
    for (int i = 0; i < 50 && !window->shown(); i++)
      Fl::wait(0.05);
    settle();
  }

  void SetUp() override {
    int event, error, major, minor;
    if (!XTestQueryExtension(fl_display, &event, &error, &major, &minor))
      GTEST_FAIL() << "the X server has no XTest";
    Undo::init();
    Project::newImage(640, 480);
    view->zoomFit(false);
    view->ox = view->oy = 0;
    view->drawMain(true);
    // One undoable change, so that an undo would replace the image.
    ASSERT_TRUE(Undo::push());
    Project::bmp->setpixel(100, 100, (int)0xff0000ff);
    settle();
  }

  void TearDown() override {
    Gui::setEscapePoll(nullptr);
    closeDialogs();
    settle();
  }

  static void settle() {
    XSync(fl_display, False);
    for (int i = 0; i < 20; i++)
      Fl::wait(0.01);
  }

  // Real key presses and a click on the canvas, as the user would make them
  // while the operation runs.
  static void injectInput() {
    injectKeys();
    injectClick();
  }

  // Ctrl+Z (undo) and Ctrl+E (the palette editor).
  static void injectKeys() {
    Display *dpy = fl_display;
    XSetInputFocus(dpy, fl_xid(window), RevertToParent, CurrentTime);
    const KeyCode ctrl = XKeysymToKeycode(dpy, XK_Control_L);
    const KeyCode z = XKeysymToKeycode(dpy, XK_z);
    const KeyCode e = XKeysymToKeycode(dpy, XK_e);
    XTestFakeKeyEvent(dpy, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(dpy, z, True, CurrentTime);
    XTestFakeKeyEvent(dpy, z, False, CurrentTime);
    XTestFakeKeyEvent(dpy, e, True, CurrentTime);
    XTestFakeKeyEvent(dpy, e, False, CurrentTime);
    XTestFakeKeyEvent(dpy, ctrl, False, CurrentTime);
    XSync(dpy, False);
  }

  // A short drag in the middle of the canvas.
  static void injectClick() {
    Display *dpy = fl_display;
    int x, y;
    Window child;
    XTranslateCoordinates(dpy, fl_xid(view->window()),
                          RootWindow(dpy, fl_screen), view->x() + view->w() / 2,
                          view->y() + view->h() / 2, &x, &y, &child);
    XTestFakeMotionEvent(dpy, fl_screen, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeMotionEvent(dpy, fl_screen, x + 40, y + 30, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
  }

  // Hides what the input opened (the canvas's own window inside the main
  // one stays).
  static void closeDialogs() {
    for (Fl_Window *w = Fl::first_window(); w;) {
      Fl_Window *next = Fl::next_window(w);
      if (w != window && !w->parent())
        w->hide();
      w = next;
    }
  }

  static int shownWindows() {
    int n = 0;
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
      n += w->shown() && w->visible();
    return n;
  }

  static int coveredCells() {
    int n = 0;
    Map *map = Project::map;
    for (int y = 0; y < map->h; y++)
      for (int x = 0; x < map->w; x++)
        n += map->row[y][x] != 0;
    return n;
  }
};

int polls = 0;
// Reports Esc as never held, sends the user's input on the tenth poll, and
// takes its time so that the operation repaints between rows.
bool pollInjecting() {
  if (++polls == 10)
    BusyTest::injectInput();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return false;
}
} // namespace

TEST_F(BusyTest, InputDuringProgressIsDropped) {
  Bitmap *before = Project::bmp;
  const int windows = shownWindows();
  polls = 0;
  Gui::setEscapePoll(pollInjecting);
  Gui::showProgress(300);
  EXPECT_TRUE(Gui::isBusy());
  for (int y = 0; y < 300; y++)
    ASSERT_EQ(Gui::updateProgress(y), 0);
  Gui::hideProgress();
  EXPECT_FALSE(Gui::isBusy());
  settle();

  EXPECT_EQ(Project::bmp, before) << "an undo ran during the operation";
  EXPECT_EQ(Project::bmp->getpixel(100, 100), (int)0xff0000ff);
  EXPECT_EQ(shownWindows(), windows) << "a shortcut opened a window";
  EXPECT_EQ(coveredCells(), 0) << "a click on the canvas started a stroke";

  // The same input once the operation is over does reach the program.
  injectKeys();
  settle();
  EXPECT_NE(Project::bmp, before);
  EXPECT_EQ(shownWindows(), windows + 1);
  closeDialogs();
  settle();
  injectClick();
  settle();
  EXPECT_GT(coveredCells(), 0) << "the click missed the canvas";
}

TEST_F(BusyTest, InputDuringRenderIsDropped) {
  Brush *brush = Project::brush;
  brush->make(Brush::CIRCLE, 40);
  brush->color = (int)0xff00ff00;
  brush->trans = 0;
  Gui::setPaintMode(0);
  Blend::set(Blend::NORMAL);
  // The whole picture covered: a render of many rows. (Set last: choosing
  // the paint mode redraws the canvas, whose brush preview uses the map.)
  Project::map->clear(0);
  Project::map->rectfill(64, 64, 64 + 639, 64 + 479, 255);
  Project::stroke->size(64, 64, 64 + 639, 64 + 479);
  const int windows = shownWindows();
  const int old = Project::bmp->getpixel(400, 300);
  ASSERT_NE(old, (int)0xff00ff00);
  polls = 0;
  Gui::setEscapePoll(pollInjecting);
  Render::begin();
  EXPECT_FALSE(Gui::isBusy());
  settle();
  Gui::setEscapePoll(nullptr);

  EXPECT_GT(polls, 10);
  // An undo in the middle would have taken back the rows painted before it.
  Bitmap *bmp = Project::bmp;
  int unpainted = 0;
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      unpainted += bmp->getpixel(x, y) != (int)0xff00ff00;
  EXPECT_EQ(unpainted, 0) << "an undo ran during the render";
  EXPECT_EQ(shownWindows(), windows) << "a shortcut opened a window";
  // One undo goes back to before the stroke, a second to the first change.
  Undo::pop();
  EXPECT_EQ(Project::bmp->getpixel(400, 300), old);
  EXPECT_EQ(Project::bmp->getpixel(100, 100), (int)0xff0000ff);
}

namespace {
// Releases the button on the tenth poll, as a user does who lets go of the
// click that started the operation.
bool pollReleasing() {
  if (++polls == 10) {
    XTestFakeButtonEvent(fl_display, 1, False, CurrentTime);
    XSync(fl_display, False);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return false;
}

// An operation of 300 units, during which the held button is let go.
void operateReleasing() {
  polls = 0;
  Gui::setEscapePoll(pollReleasing);
  Gui::showProgress(300);
  for (int i = 0; i < 300; i++)
    ASSERT_EQ(Gui::updateProgress(i), 0);
  Gui::hideProgress();
}
} // namespace

// The release of the press that started an operation is dropped with the
// rest of the input, but it still ends the press: otherwise the toolkit
// would hand every later motion to the canvas as a drag, and the brush
// preview and the coordinates would stand still until the next click.
TEST_F(BusyTest, AReleaseDuringAnOperationEndsThePress) {
  Display *dpy = fl_display;
  const auto pointTo = [&](int vx, int vy) {
    int x, y;
    Window child;
    XTranslateCoordinates(dpy, fl_xid(view->window()),
                          RootWindow(dpy, fl_screen), view->x() + vx,
                          view->y() + vy, &x, &y, &child);
    XTestFakeMotionEvent(dpy, fl_screen, x, y, CurrentTime);
  };
  pointTo(200, 200);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  settle();
  ASSERT_EQ(Fl::pushed(), view);
  operateReleasing();
  settle();
  EXPECT_EQ(Fl::pushed(), nullptr);

  // The read-out follows the pointer again (given time on a loaded machine).
  pointTo(64 + 30, 64 + 20);
  XSync(dpy, False);
  for (int i = 0; i < 500 && std::strcmp(coords->label(), "(30, 20)"); i++)
    Fl::wait(0.01);
  EXPECT_STREQ(coords->label(), "(30, 20)");
  Project::tool->reset();
}

// A held arrow of a number field steps on a timer until it sees the
// release. When an operation took the release, the field went on stepping
// by itself, and did so until the program ended.
TEST_F(BusyTest, ANumberFieldsArrowStopsWhenItsReleaseIsTaken) {
  Display *dpy = fl_display;
  Fl_Repeat_Button *arrow = gridx->inc;
  int x, y;
  Window child;
  XTranslateCoordinates(dpy, fl_xid(arrow->window()),
                        RootWindow(dpy, fl_screen), arrow->x() + 8,
                        arrow->y() + 12, &x, &y, &child);
  gridx->value("8");
  XTestFakeMotionEvent(dpy, fl_screen, x, y, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  settle();
  ASSERT_EQ(Fl::pushed(), arrow);
  EXPECT_GE(std::atoi(gridx->value()), 9);
  operateReleasing();

  // The repeat steps ten times a second: a second of waiting shows any.
  const auto wait = [](double seconds) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
      Fl::wait(0.01);
  };
  wait(0.3);
  const std::string stopped = gridx->value();
  wait(1);
  EXPECT_EQ(gridx->value(), stopped);
  EXPECT_EQ(arrow->value(), 0);
  gridx->value("8");
  gridx->do_callback();
}
