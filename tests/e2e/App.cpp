// gtest before the X headers, whose None macro it cannot take.
#include <gtest/gtest.h>

#include "App.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "XUtil.h"

namespace {
void pause(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// A file that cannot be opened reads as an empty string, the same as one the program has written
// nothing to.
std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Xlib's default handler ends the whole process on an X error. The program's window can vanish
// between two requests, and that must not take the test run down with it.
int ignoreErrors(Display *, XErrorEvent *) {
  return 0;
}

// A test that failed half-way may have left a button or a key down on the
// server the tests share: let go of them, or the next program would see a
// drag or a held Shift.
void releaseAll(Display *dpy) {
  Window root, child;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  // The query fills mask with the buttons now down, one bit each from Button1Mask up, so button 3
  // is tested as Button1Mask << 2.
  XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rx, &ry, &wx, &wy,
                &mask);
  for (unsigned button = 1; button <= 5; button++)
    if (mask & (Button1Mask << (button - 1)))
      XTestFakeButtonEvent(dpy, button, False, CurrentTime);
  char keys[32];
  // The server returns 256 key states as bits, eight to a byte: keycode 50 is bit 2 of byte 6.
  XQueryKeymap(dpy, keys);
  for (int code = 0; code < 256; code++)
    if (keys[code / 8] & (1 << (code % 8)))
      XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  XSync(dpy, False);
}
} // namespace

void Shot::save(const std::string &name) const {
  mkdir(PELMORA_ARTIFACTS, 0755);
  const std::string path = std::string(PELMORA_ARTIFACTS) + "/" + name + ".png";
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    return;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here with a non-zero value, so a failed write at any
  // later step ends in this cleanup. A test never fails because its screenshot could not be saved.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> line((size_t)w * 3);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const unsigned p = at(x, y);
      // Storing into an unsigned char keeps the low eight bits only, so 0x123456 becomes 0x12,
      // 0x34, 0x56 without masking.
      line[x * 3] = p >> 16;
      line[x * 3 + 1] = p >> 8;
      line[x * 3 + 2] = p;
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

App::App(const std::vector<std::string> &args) {
  dpy = XOpenDisplay(nullptr);
  if (!dpy)
    throw std::runtime_error("no X display: set DISPLAY");
  XSetErrorHandler(ignoreErrors);
  releaseAll(dpy);
  // Park the pointer in the screen's far corner, away from where the window
  // opens, so that no hover feedback is drawn before a test moves it.
  const Screen *screen = DefaultScreenOfDisplay(dpy);
  XTestFakeMotionEvent(dpy, -1, WidthOfScreen(screen) - 1,
                       HeightOfScreen(screen) - 1, CurrentTime);
  XSync(dpy, False);
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/pelmora-e2e-XXXXXX";
  const char *dir = mkdtemp(tmpl);
  out_path = std::string(dir) + "/out";
  err_path = std::string(dir) + "/err";
  pid = fork();
  if (pid == 0) {
    // The redirection comes before execv because the new program inherits the open descriptors.
    // The child leaves by _exit, which neither runs the test process's exit handlers nor writes
    // out its copied stdio buffers a second time.
    if (!std::freopen(out_path.c_str(), "w", stdout) ||
        !std::freopen(err_path.c_str(), "w", stderr))
      _exit(127);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(PELMORA_BIN));
    for (const auto &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    // execv finds the end of the arguments by this null pointer. The strings belong to args, which
    // outlives the call.
    argv.push_back(nullptr);
    execv(PELMORA_BIN, argv.data());
    _exit(127);
  }
  const double end = now() + 15;
  // Asking running() on each turn ends the wait early when the program dies at startup. No
  // exception follows in that case or after 15 seconds: win stays 0, and the test finds out
  // through running() or wait().
  while (!win && now() < end && running()) {
    win = findNamed(dpy, DefaultRootWindow(dpy), "Pelmora");
    if (!win)
      pause(0.05);
  }
  if (win)
    settle();
}

App::~App() {
  // pid is -1 once the program has been reaped, and kill() with -1 signals every process the user
  // may signal, so both kills happen only while the program is known to be running. SIGTERM gets
  // three seconds before SIGKILL, and the wait after that reaps the process.
  if (running()) {
    kill(pid, SIGTERM);
    if (wait(3) == -1) {
      kill(pid, SIGKILL);
      wait(3);
    }
  }
  if (dpy)
    XCloseDisplay(dpy);
}

bool App::running() {
  if (pid <= 0)
    return false;
  int st;
  const pid_t r = waitpid(pid, &st, WNOHANG);
  // An exit can be collected only once, so the status is stored here and pid cleared for later
  // calls. Death by a signal is reported as a shell does: signal 11 gives 139.
  if (r == pid) {
    status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    pid = -1;
    return false;
  }
  return r == 0;
}

int App::wait(double seconds) {
  const double end = now() + seconds;
  while (running() && now() < end)
    pause(0.02);
  // The status comes from the running() call that saw the exit, so calling this again after the
  // exit returns the same value at once.
  return running() ? -1 : status;
}

void App::flush() {
  // XSync returns when the server has processed the requests, which says nothing about the
  // program. The short pause gives it a chance to react; settle() and roundTrip() are the ways to
  // really wait for it.
  XSync(dpy, False);
  pause(0.03);
}

void App::moveTo(int x, int y) {
  int rx = 0, ry = 0;
  Window child;
  // XTest moves the pointer in root window coordinates, so the position is translated on each call
  // and stays right if the window has moved.
  XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), x, y, &rx, &ry,
                        &child);
  XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
  flush();
}

void App::press(int button) {
  XTestFakeButtonEvent(dpy, button, True, CurrentTime);
  flush();
}

void App::release(int button) {
  XTestFakeButtonEvent(dpy, button, False, CurrentTime);
  flush();
}

void App::click(int x, int y, int button) {
  moveTo(x, y);
  press(button);
  release(button);
}

void App::drag(int x1, int y1, int x2, int y2, int button, int steps) {
  moveTo(x1, y1);
  press(button);
  // Multiplying before dividing makes the last step land exactly on the end point. From x 10 to 25
  // in 8 steps the pointer visits 11, 13, 15 and so on up to 25.
  for (int i = 1; i <= steps; i++)
    moveTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
  release(button);
}

void App::wheel(int x, int y, int clicks) {
  moveTo(x, y);
  // X delivers the wheel as buttons, 4 for away from the user and 5 for toward, with one press and
  // release per notch.
  const int button = clicks > 0 ? 4 : 5;
  for (int i = 0; i < std::abs(clicks); i++) {
    XTestFakeButtonEvent(dpy, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy, button, False, CurrentTime);
    flush();
  }
}

void App::keyDown(const char *keysym) {
  // The keysym only selects a physical key. No Shift is added for a symbol on the key's shifted
  // level; pass it as a modifier to key(), or use type().
  const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysym));
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  flush();
}

void App::keyUp(const char *keysym) {
  const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysym));
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  flush();
}

void App::type(const std::string &text) {
  const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
  for (const char c : text) {
    // Printable ASCII characters are their own keysyms.
    const KeySym sym = (KeySym)(unsigned char)c;
    const KeyCode code = XKeysymToKeycode(dpy, sym);
    // The keyboard layout has no key for this character, so it is left out of the typed text.
    if (!code)
      continue;
    // XKeysymToKeycode finds the same key for "a" and "A". The key's unshifted symbol is "a", so
    // only "A" differs from it and gets Shift.
    const bool shifted = XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
    if (shifted)
      XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    if (shifted)
      XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
    XSync(dpy, False);
    // At 3 ms a character, 100 characters take about 0.3 s; key() flushes after the press and
    // again after the release, which would make it 6 s.
    pause(0.003);
  }
  flush();
}

void App::tap(const char *keysym, int times) {
  const KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(keysym));
  for (int i = 0; i < times; i++) {
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XSync(dpy, False);
    pause(0.003);
  }
  flush();
}

void App::key(const char *keysym, const std::vector<const char *> &mods) {
  for (const char *m : mods)
    keyDown(m);
  keyDown(keysym);
  keyUp(keysym);
  // Modifiers go up in the reverse order of going down, after the key itself, so the key's release
  // still happens with all of them held.
  for (auto it = mods.rbegin(); it != mods.rend(); ++it)
    keyUp(*it);
}

void App::resize(int w, int h) {
  XResizeWindow(dpy, win, w, h);
  flush();
}

namespace {
void sendClient(Display *dpy, Window to, Atom type, long l0, long l1, long l2,
                long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = dpy;
  e.xclient.window = to;
  e.xclient.message_type = type;
  // Format 32 means five longs to Xlib, even where a long has 64 bits.
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever events it has selected.
  XSendEvent(dpy, to, False, NoEventMask, &e);
  XFlush(dpy);
}
} // namespace

bool App::roundTrip(double seconds) {
  // The program answers an XdndPosition with an XdndStatus from its event
  // loop, after every event the server queued for it before, busy or not.
  auto atom = [&](const char *name) { return XInternAtom(dpy, name, False); };
  // This window is never mapped. It only gives the program an address to send its answer to, as
  // the source of a drag would.
  Window source =
      XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XWindowAttributes a;
  XGetWindowAttributes(dpy, win, &a);
  // The status bar's far corner, where nothing takes a drop.
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), a.width - 3,
                        a.height - 3, &rx, &ry, &child);
  // The protocol version, 5, sits in the top byte. The lowest bit stays clear, which says that the
  // types offered are all in the three fields that follow.
  sendClient(dpy, win, atom("XdndEnter"), (long)source, 5L << 24,
             (long)atom("text/plain"), 0, 0);
  sendClient(dpy, win, atom("XdndPosition"), (long)source, 0,
             (long)rx << 16 | ry, CurrentTime, (long)atom("XdndActionCopy"));
  bool answered = false;
  for (const double end = now() + seconds; !answered && now() < end;) {
    // The queue is emptied even after the answer is found, so no event is left over for a later
    // call to read.
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      answered = answered || (e.type == ClientMessage &&
                              e.xclient.message_type == atom("XdndStatus"));
    }
    if (!answered)
      pause(0.005);
  }
  // The drag is called off whether or not an answer came, and before its source window goes away,
  // so the program is not left in the middle of one.
  sendClient(dpy, win, atom("XdndLeave"), (long)source, 0, 0, 0, 0);
  XDestroyWindow(dpy, source);
  XSync(dpy, False);
  return answered;
}

bool App::drop(int x, int y, const std::string &text) {
  auto atom = [&](const char *name) { return XInternAtom(dpy, name, False); };
  const Atom selection = atom("XdndSelection");
  const Atom uri_list = atom("text/uri-list"), plain = atom("text/plain");
  const Atom utf8 = atom("UTF8_STRING");
  Window source =
      XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  // The selection needs its owner before the drag is announced, since the program may ask for the
  // data from then on.
  XSetSelectionOwner(dpy, selection, source, CurrentTime);
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), x, y, &rx, &ry,
                        &child);
  moveTo(x, y);
  sendClient(dpy, win, atom("XdndEnter"), (long)source, 5L << 24,
             (long)uri_list, (long)plain, (long)utf8);
  // The protocol packs root coordinates into one value, x in the upper 16 bits: (300, 200) is sent
  // as 0x012C00C8.
  sendClient(dpy, win, atom("XdndPosition"), (long)source, 0,
             (long)rx << 16 | ry, CurrentTime, (long)atom("XdndActionCopy"));

  bool dropped = false, finished = false;
  const double end = now() + 5;
  while (!finished && now() < end) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == ClientMessage &&
          e.xclient.message_type == atom("XdndStatus") && !dropped) {
        // The drop is sent in reply to the first status only; further status messages must not
        // drop the text twice.
        dropped = true;
        sendClient(dpy, win, atom("XdndDrop"), (long)source, 0, CurrentTime, 0,
                   0);
      } else if (e.type == ClientMessage &&
                 e.xclient.message_type == atom("XdndFinished")) {
        finished = true;
      } else if (e.type == SelectionRequest) {
        // The program is asking for the dropped data. Every target gets the same bytes, stored on
        // the property it named, and the notification goes out only afterwards because it tells
        // the program that the property can be read.
        const XSelectionRequestEvent &r = e.xselectionrequest;
        XChangeProperty(dpy, r.requestor, r.property, r.target, 8,
                        PropModeReplace, (const unsigned char *)text.data(),
                        (int)text.size());
        XEvent n{};
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = r.requestor;
        n.xselection.selection = r.selection;
        n.xselection.target = r.target;
        n.xselection.property = r.property;
        n.xselection.time = r.time;
        XSendEvent(dpy, r.requestor, False, NoEventMask, &n);
        XFlush(dpy);
      }
    }
    pause(0.01);
  }
  XDestroyWindow(dpy, source);
  XFlush(dpy);
  return finished;
}

Shot App::shot() {
  return grab(dpy, win);
}

Shot App::waitFor(const std::function<bool(const Shot &)> &pred, bool *ok,
                  double seconds) {
  const double end = now() + seconds;
  Shot s = shot();
  // pred is tried before the clock, so it runs at least once even with no time allowed, and the
  // screenshot returned is the one that ok describes.
  while (!(*ok = pred(s)) && now() < end) {
    pause(0.05);
    s = shot();
  }
  return s;
}

Shot App::waitUntil(const std::function<bool(const Shot &)> &pred,
                    const std::string &what, double seconds) {
  bool ok;
  Shot s = waitFor(pred, &ok, seconds);
  if (!ok) {
    // Each failure overwrites the same picture, so it shows the latest one. The failure is not
    // fatal: the test goes on with the last screenshot.
    s.save("gave-up");
    ADD_FAILURE() << "gave up after " << seconds << " s waiting for " << what
                  << " (last screenshot: gave-up)";
  }
  return s;
}

Shot App::settle(double seconds) {
  bool settled;
  Shot s = settle(seconds, &settled);
  if (!settled && strict)
    ADD_FAILURE() << "the window was still changing after " << seconds << " s";
  return s;
}

Shot App::settle(double seconds, bool *settled) {
  const double end = now() + seconds;
  Shot last = shot();
  for (;;) {
    pause(0.1);
    Shot s = shot();
    // Equality is stored before the deadline is looked at, so settled is right on either way out.
    // Two equal screenshots 0.1 s apart also come from a program too busy to draw; roundTrip()
    // tells that case apart.
    if ((*settled = s.px == last.px) || now() > end)
      return s;
    last = std::move(s);
  }
}

bool App::locateCanvas(const Shot &s, int *cx, int *cy) const {
  // The picture's top-left corner at bitmap (64, 64): black inside, a
  // 4-pixel frame of one colour just outside, the border colour beyond it.
  for (int y = 0; y + 70 < s.h; y++)
    for (int x = 0; x + 70 < s.w; x++) {
      // A candidate is the position of bitmap (0, 0), not of the corner: a corner seen at (164,
      // 124) gives (100, 60). Of the picture itself only the corner pixel has to be black, so
      // drawing elsewhere does not hide it.
      const unsigned frame = s.at(x + 60, y + 64);
      if (s.at(x + 64, y + 64) != 0 || frame == 0)
        continue;
      // The pixel beyond the frame must differ from it, which fixes the frame's width at four; the
      // loop then checks those four pixels to the left of the corner and above it.
      bool match = s.at(x + 59, y + 64) != frame && s.at(x + 59, y + 64) != 0;
      for (int i = 60; i < 64 && match; i++)
        match = s.at(x + i, y + 64) == frame && s.at(x + 64, y + i) == frame;
      if (match && s.at(x + 64, y + 59) == s.at(x + 59, y + 64)) {
        *cx = x;
        *cy = y;
        return true;
      }
    }
  // cx and cy are left untouched when nothing matches.
  return false;
}

// The file is read afresh on each call. Output the program still holds in its own buffer is not in
// it yet, so the text is complete only after wait() has seen the exit.
std::string App::out() const {
  return readFile(out_path);
}
std::string App::err() const {
  return readFile(err_path);
}
