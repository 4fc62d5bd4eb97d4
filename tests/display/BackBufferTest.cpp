#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "canvas/BackBuffer.h"

namespace {
// Announces a desktop work area (the screen less a panel) on the root
// window, as a desktop environment does, and takes it away again.
class WorkArea {
public:
  WorkArea(long x, long y, long w, long h) {
    fl_open_display();
    atom = XInternAtom(fl_display, "_NET_WORKAREA", False);
    const long area[4] = {x, y, w, h};
    XChangeProperty(fl_display, RootWindow(fl_display, fl_screen), atom,
                    XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(area), 4);
    settle();
  }
  ~WorkArea() {
    XDeleteProperty(fl_display, RootWindow(fl_display, fl_screen), atom);
    settle();
  }
  WorkArea(const WorkArea &) = delete;
  WorkArea &operator=(const WorkArea &) = delete;

private:
  // The toolkit forgets the work area it knew when it sees the change.
  static void settle() {
    XSync(fl_display, False);
    for (int i = 0; i < 5; i++)
      Fl::wait(0.02);
  }
  Atom atom;
};
} // namespace

// A window may be larger than the work area (full screen, or moved onto
// another monitor): the buffer must hold a view as large as the screen.
TEST(BackBuffer, CoversTheWholeScreenNotJustTheWorkArea) {
  WorkArea area(0, 24, 300, 200);
  ASSERT_EQ(Fl::w(), 300) << "the toolkit did not take up the work area";
  BackBuffer buffer;
  EXPECT_EQ(buffer.width(), DisplayWidth(fl_display, fl_screen));
  EXPECT_EQ(buffer.height(), DisplayHeight(fl_display, fl_screen));
  // Every pixel is writable.
  const int w = buffer.width(), h = buffer.height();
  buffer.pixels()[(size_t)w * h - 1] = 0x12345678;
  EXPECT_EQ(buffer.pixels()[(size_t)w * h - 1], 0x12345678);
}
