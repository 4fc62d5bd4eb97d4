#include "Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "XUtil.h"

namespace {
// Windows that only their OK button closes, the file choosers (Esc cancels
// them), and every other window of the program, which its close box closes.
const char *const ok_only[] = {"PNG Options", "JPEG Quality"};
const char *const choosers[] = {"Save Image", "Load Image", "Save Palette",
                                "Load Palette"};

} // namespace

Monkey::Monkey(App &app, Windows &windows, unsigned seed,
               const std::string &dir, long long area, bool heavy)
    : app(app), windows(windows), seed(seed), dir(dir), area(area),
      heavy(heavy) {}

void Monkey::openMenu(const char *letter, const std::vector<int> &path) {
  // The menu takes the keys that follow in order, however fast.
  app.key(letter, {"Alt_L"});
  for (size_t level = 0; level < path.size(); level++) {
    if (level > 0)
      app.tap("Right");
    app.tap("Down", path[level] + (level > 0 ? 0 : 1));
  }
  app.tap("Return");
}

void Monkey::typeInto(int x, int y, const std::string &text) {
  app.click(x, y);
  // Everything selected, in the toolkit's fields and the chooser's alike.
  app.key("End");
  app.key("Home", {"Shift_L"});
  if (text.empty())
    app.key("BackSpace");
  else
    app.type(text);
}

void Monkey::typeName(int cx, int cy, const std::string &name) {
  // Replacing the whole field would have the chooser complete and change
  // folders on every key.
  app.click(cx + 400, cy + 321);
  app.key("End");
  app.type(name);
}

std::string Monkey::numberText(const Field &f) {
  const bool integer = f.kind == Field::INT;
  auto num = [integer](double v) {
    char s[40];
    std::snprintf(s, sizeof(s), integer ? "%.0f" : "%.2f", v);
    return std::string(s);
  };
  static const char *const odd_int[] = {"00000007", "-0", "+5", "2147483648",
                                        "1-2"};
  static const char *const odd_float[] = {
      ".",      "-.5",     "1e9", "1e-9", "1e400", "-1e400",
      "0.0001", "359.999", "..5", "1e",   "5e-1"};
  switch (pick(0, 13)) {
  case 0:
  case 1:
  case 2:
  case 3:
    if (integer)
      return std::to_string(pick((int)f.min, (int)f.max));
    return num(f.min + (f.max - f.min) *
                           std::uniform_real_distribution<double>(0, 1)(rng));
  case 4:
    return num(f.min);
  case 5:
    return num(f.max);
  case 6:
    return num(f.min - 1);
  case 7:
    return num(f.max + 1);
  case 8:
    return "";
  case 9:
    return "-";
  case 10:
    return "0";
  case 11:
    return "-99999999";
  case 12:
    return "99999999";
  default:
    return integer ? odd_int[pick(0, 4)] : odd_float[pick(0, 10)];
  }
}

double Monkey::fieldValue(const Field &f, const std::string &text) {
  // The characters the toolkit's number fields take, up to their length.
  std::string kept;
  for (const char c : text) {
    if ((int)kept.size() >= f.maxlen)
      break;
    const bool sign = c == '+' || c == '-';
    if ((c >= '0' && c <= '9') || (sign && kept.empty()) ||
        (f.kind == Field::FLOAT && std::strchr(".eE+-", c)))
      kept += c;
  }
  double v = f.kind == Field::INT
                 ? (double)std::strtol(kept.c_str(), nullptr, 10)
                 : std::atof(kept.c_str());
  if (std::isnan(v))
    v = f.min;
  return std::clamp(v, f.min, f.max);
}

Monkey::Plan Monkey::plan(const Dialog &d, int acts) {
  Plan p;
  for (int i = 0; i < acts && !d.fields.empty(); i++) {
    Act a;
    a.field = pick(0, (int)d.fields.size() - 1);
    const Field &f = d.fields[a.field];
    if (f.kind == Field::INT || f.kind == Field::FLOAT) {
      a.text = numberText(f);
      a.after = pick(0, 2);
    } else if (f.kind == Field::CHOICE) {
      a.moves = pick(-6, 6);
    }
    p.acts.push_back(a);
  }
  const int end = pick(0, 19);
  p.end = end < 12   ? OK
          : end < 15 ? CANCEL
          : end < 17 ? ESCAPE
          : end < 19 ? CLOSE_BOX
                     : LEAVE;
  if (!d.cancel && p.end != LEAVE)
    p.end = OK;
  return p;
}

bool Monkey::drive(const Dialog &d, const Plan &p, double wait) {
  // Effects not built yet say so instead of showing their dialog.
  Window w = 0;
  for (const double end = now() + wait; !w;) {
    bool unavailable = false;
    for (const Windows::Top &t : windows.tops()) {
      if (t.title == d.title)
        w = t.id;
      unavailable = unavailable || t.title == "Not Available";
    }
    if (unavailable || (!w && now() > end))
      return false;
    if (!w)
      sleepFor(0.03);
  }
  int dx, dy;
  windows.offset(w, app.window(), &dx, &dy);
  int dw = 256, dh = 100;
  windows.size(w, &dw, &dh);
  for (const Act &a : p.acts) {
    const Field &f = d.fields[a.field];
    switch (f.kind) {
    case Field::INT:
    case Field::FLOAT:
      // The text part of a field centred with its label.
      typeInto(dx + dw / 2 + 22, dy + f.y + 12, a.text);
      if (a.after == 1)
        app.key("Return");
      else if (a.after == 2)
        app.key("Tab");
      break;
    case Field::CHECK:
      app.click(dx + dw / 2, dy + f.y + 8);
      break;
    case Field::CHOICE:
      app.click(dx + f.x, dy + f.y + 12);
      app.tap(a.moves > 0 ? "Down" : "Up", std::abs(a.moves));
      app.tap(a.moves == 0 ? "Escape" : "Return");
      break;
    }
  }
  const int ok_x = dx + dw - (d.cancel ? 144 : 72) + 32,
            cancel_x = dx + dw - 40;
  switch (p.end) {
  case OK:
    app.click(ok_x, dy + dh - 20);
    break;
  case CANCEL:
    app.click(cancel_x, dy + dh - 20);
    break;
  case ESCAPE:
    app.moveTo(dx + 8, dy + dh - 20);
    app.key("Escape");
    break;
  case CLOSE_BOX:
    windows.requestClose(w);
    break;
  case LEAVE:
    break;
  }
  return true;
}

std::string Monkey::burst() {
  std::string log = " +";
  const int n = pick(2, 8);
  for (int i = 0; i < n; i++) {
    static const char *const letters[] = {"f", "e", "i", "p", "x", "h"};
    static const char *const arrows[] = {"Left", "Right", "Up", "Down"};
    switch (pick(0, 13)) {
    case 0:
      app.click(canvasX(), canvasY());
      log += " click";
      break;
    case 1: {
      const int x = canvasX(), y = canvasY();
      app.drag(x, y, canvasX(), canvasY(), 1, pick(1, 4));
      log += " drag";
      break;
    }
    case 2:
      app.wheel(canvasX(), canvasY(), pick(-2, 2));
      log += " wheel";
      break;
    case 3:
      app.key("z", {"Control_L"});
      log += " ^Z";
      break;
    case 4:
      app.key("z", {"Control_L", "Shift_L"});
      log += " ^+Z";
      break;
    case 5:
      app.key("e", {"Control_L"});
      log += " ^E";
      break;
    case 6: {
      // A menu opened, or the quit question, takes the next keys and
      // clicks; one of them could answer it Yes. They end the burst.
      const char *l = letters[pick(0, 5)];
      app.key(l, {"Alt_L"});
      log += std::string(" Alt+") + l;
      i = n;
      break;
    }
    case 7: {
      const char *a = arrows[pick(0, 3)];
      app.key(a);
      log += std::string(" ") + a;
      break;
    }
    case 8:
      app.key("Escape");
      log += " Esc";
      break;
    case 9:
      app.key("Return");
      log += " Return";
      break;
    case 10:
      windows.requestClose(app.window());
      log += " close";
      i = n;
      break;
    case 11: {
      const int cell = pick(0, 5);
      app.click(24, 84 + 32 * cell + 16);
      log += " tool " + std::to_string(cell);
      break;
    }
    case 12:
      app.click(pick(5, 300), 12);
      log += " menubar";
      break;
    default:
      app.click(W - 112 + 8 + pick(0, 95), 84 + pick(0, 95));
      log += " palette";
      break;
    }
  }
  // A menu that a key opened closes on Esc.
  pointerOffCanvas();
  app.key("Escape");
  cw = ch = 0;
  return log;
}

std::string Monkey::meddle(bool harmless) {
  const int kind = pick(0, 19);
  if (kind < 8)
    return "";
  if (kind < 14 || harmless) {
    const int ms = pick(10, 600);
    app.keyDown("Escape");
    sleepFor(ms / 1000.0);
    app.keyUp("Escape");
    return " + Esc held " + std::to_string(ms) + " ms";
  }
  return burst();
}

bool Monkey::grow(long long w, long long h) {
  const long long nw = std::max(bw, w), nh = std::max(bh, h);
  if (nw * nh > area)
    return false;
  bw = nw;
  bh = nh;
  return true;
}

bool Monkey::sizePlanBound(const Dialog &d, const Plan &p, int dialog,
                           long long *w, long long *h) {
  // The fields open with the picture's size.
  long long v[2] = {cw ? cw : bw, ch ? ch : bh};
  bool keep = keep_aspect[dialog];
  bool exact = cw && ch && !keep;
  // With "Keep Aspect" the other side follows in the picture's proportion;
  // without knowing that, it could be anything.
  auto link = [&](int from) {
    long long other = 10000;
    if (cw && ch) {
      const float ratio = from == 0 ? (float)ch / (float)cw : (float)cw / ch;
      other = std::clamp((long long)(int)(v[from] * ratio), 1LL, 10000LL);
    }
    v[1 - from] = std::max(v[1 - from], other);
    exact = false;
  };
  for (const Act &a : p.acts) {
    if (a.field < 2) {
      v[a.field] = (long long)fieldValue(d.fields[a.field], a.text);
      if (keep)
        link(a.field);
    } else if (a.field == 2) {
      keep = !keep;
      if (keep)
        link(0);
    }
  }
  keep_aspect[dialog] = keep;
  *w = v[0];
  *h = v[1];
  return exact && !keep;
}

void Monkey::recover() {
  for (int round = 0; round < 10; round++) {
    bool any = false, menu = false;
    for (const Windows::Top &t : windows.tops()) {
      if (t.id == app.window())
        continue;
      if (t.override_redirect) {
        menu = true;
        continue;
      }
      any = true;
      bool done = false;
      for (const char *title : ok_only)
        if (t.title == title) {
          int dx, dy;
          windows.offset(t.id, app.window(), &dx, &dy);
          int dw = 256, dh = 100;
          windows.size(t.id, &dw, &dh);
          app.click(dx + dw - 40, dy + dh - 20);
          done = true;
        }
      for (const char *title : choosers)
        if (t.title == title) {
          int dx, dy;
          windows.offset(t.id, app.window(), &dx, &dy);
          app.moveTo(dx + 20, dy + 360);
          app.key("Escape");
          done = true;
        }
      if (!done)
        windows.requestClose(t.id);
    }
    if (menu && !any) {
      // A menu or a tooltip: Esc closes a menu, and a move ends a tooltip.
      pointerOffCanvas();
      app.key("Escape");
    }
    if (!any)
      return;
    sleepFor(0.1);
  }
}

bool Monkey::idle(double seconds) {
  const double end = now() + seconds;
  while (now() < end) {
    recover();
    // A close request is dropped while the program is busy.
    windows.requestClose(app.window());
    if (!windows.waitFor("Quit", 1)) {
      if (!app.running())
        return false;
      continue;
    }
    // Each question is answered No as it comes up; a close request the
    // program had not handled yet brings up another, in a window of its
    // own. It answers once none comes back.
    while (now() < end) {
      if (Window q = windows.find("Quit")) {
        windows.requestClose(q);
        sleepFor(0.05);
      } else if (!windows.waitFor("Quit", 0.5)) {
        // The window the question covered is repainted too.
        return app.roundTrip(10);
      }
    }
  }
  return false;
}
