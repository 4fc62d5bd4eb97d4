#ifndef PELMORA_E2E_APP_H
#define PELMORA_E2E_APP_H

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

// A screenshot: 0xRRGGBB per pixel, row-major.
struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned> px;
  unsigned at(int x, int y) const { return px[(size_t)y * w + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  void save(const std::string &name) const;
};

inline unsigned rgb(int r, int g, int b) {
  return (unsigned)r << 16 | (unsigned)g << 8 | (unsigned)b;
}

// The real program, started on the X display named by $DISPLAY and driven
// by XTest input. Window coordinates are relative to its main window.
class App {
public:
  explicit App(const std::vector<std::string> &args = {});
  ~App();
  App(const App &) = delete;
  App &operator=(const App &) = delete;

  bool running();
  // Waits for the program to exit and returns its status (-1 on timeout).
  int wait(double seconds = 10);
  Window window() const { return win; }
  int processId() const { return pid; }

  void moveTo(int x, int y);
  void press(int button);
  void release(int button);
  void click(int x, int y, int button = 1);
  void drag(int x1, int y1, int x2, int y2, int button = 1, int steps = 8);
  void wheel(int x, int y, int clicks); // clicks > 0 away from the user
  void key(const char *keysym, const std::vector<const char *> &mods = {});
  void keyDown(const char *keysym);
  void keyUp(const char *keysym);
  // Types printable ASCII text at typing speed rather than one key a
  // screenshot: Shift is held for the characters on a key's shifted level.
  void type(const std::string &text);
  // Presses and releases a key a number of times at typing speed.
  void tap(const char *keysym, int times = 1);
  void resize(int w, int h);
  // Drops text on the window at (x, y) through the XDND protocol, as a file
  // manager does; returns whether the program took it.
  bool drop(int x, int y, const std::string &text);
  // Waits until the program has handled every event sent to it before, such
  // as the repaint a closed dialog leaves to do; false on a timeout.
  bool roundTrip(double seconds = 10);

  Shot shot();
  // Polls screenshots until pred holds or the time runs out; returns the
  // last screenshot, and whether pred held through ok.
  Shot waitFor(const std::function<bool(const Shot &)> &pred, bool *ok,
               double seconds = 10);
  // The same, failing the test with `what` when the time runs out.
  Shot waitUntil(const std::function<bool(const Shot &)> &pred,
                 const std::string &what, double seconds = 20);
  // Lets the program settle: waits until two screenshots in a row agree. A
  // window that keeps changing all the time fails the test, unless strict
  // is off (the random-input run, whose program may be busy for long).
  Shot settle(double seconds = 10);
  // The same, never failing: settled tells whether the window stood still.
  Shot settle(double seconds, bool *settled);
  bool strict = true;

  // Where the canvas shows bitmap pixel (0, 0) at 1:1 with origin 0, found
  // from the frame around the picture.
  bool locateCanvas(const Shot &s, int *cx, int *cy) const;

  std::string out() const; // the program's standard output so far
  std::string err() const;

private:
  void flush();
  Display *dpy = nullptr;
  Window win = 0;
  int pid = -1;
  int status = -1;
  std::string out_path, err_path;
};

#endif
