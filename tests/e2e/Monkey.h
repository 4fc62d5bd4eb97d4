#ifndef PELMORA_E2E_MONKEY_H
#define PELMORA_E2E_MONKEY_H

#include <random>
#include <string>
#include <vector>

#include "App.h"
#include "Windows.h"

// Random real input to the whole program: the canvas with every tool, the
// panels and lists, every menu command with its dialog filled in with valid
// and invalid numbers, empty fields, OK, Cancel, Esc and the close box, the
// palette editor, the file choosers, and keys, clicks and a held Esc while
// effects, transforms and renders run. Now and then it checks that undo and
// redo of an edit give back exactly the pictures before and after it, and
// that a picture saved and opened again is the picture saved.
//
// Each step draws its choices from a generator seeded by the run's seed and
// the step's number, never from what the program showed, so a seed replays
// the same input on every run.
//
// Pictures stay small so that every step is quick: the monkey keeps upper
// bounds of the sides of every picture the program may hold (the current one
// and those in the undo history) and presses Cancel instead of OK where a
// command could take them past `area` pixels; opening one of the small
// pictures of its folder empties the history and brings the bounds down.
// Files are saved and opened only in that folder.
class Monkey {
public:
  // heavy: also the slow extremes (Stained Glass at its highest detail, the
  // largest text), for long runs.
  Monkey(App &app, Windows &windows, unsigned seed, const std::string &dir,
         long long area, bool heavy);

  // Puts the small pictures and the palettes the monkey opens into its
  // folder.
  static void populate(const std::string &dir);

  // One random action; returns what it did, for the log.
  std::string step(int index);
  // Closes whatever dialogs, choosers and menus are left open.
  void recover();
  // Whether the program handles input again within the time: the close
  // box's question comes up (and is answered No).
  bool idle(double seconds);
  // What a check found wrong, or empty.
  const std::string &fault() const { return wrong; }

  // A field of a dialog, at its row y: a number field, a check box or a
  // list at x.
  struct Field {
    enum Kind { INT, FLOAT, CHECK, CHOICE } kind;
    int y;
    double min = 0, max = 0;
    int maxlen = 5; // characters the field takes
    int x = 0;      // lists only
  };
  struct Dialog {
    const char *title;
    bool cancel; // an OK and a Cancel button, or OK alone
    std::vector<Field> fields;
  };
  // What the monkey does in a dialog: texts typed or boxes clicked, then
  // how it leaves.
  struct Act {
    int field;
    std::string text; // number fields
    int moves = 0;    // lists: Down (> 0) or Up presses
    int after = 0;    // number fields: 0 nothing, 1 Return, 2 Tab
  };
  enum End { OK, CANCEL, ESCAPE, CLOSE_BOX, LEAVE };
  struct Plan {
    std::vector<Act> acts;
    End end = OK;
  };

private:
  int pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

  // Main window geometry, from its current size.
  int W = 800, H = 600;
  int canvasX() { return pick(160, W - 113); }
  int canvasY() { return pick(64, H - 65); }
  void pointerOffCanvas() { app.moveTo(50, H - 12); }
  // The canvas takes the keyboard when the pointer enters it, from a text
  // field that would keep keys such as Ctrl+Z and Ctrl+E for itself.
  void focusCanvas() {
    pointerOffCanvas();
    app.moveTo(canvasX(), canvasY());
  }

  void openMenu(const char *letter, const std::vector<int> &path);
  void typeInto(int x, int y, const std::string &text);
  // A file name into the chooser at (cx, cy).
  void typeName(int cx, int cy, const std::string &name);
  // Keys, clicks and a held Esc sent while a long operation may run.
  std::string meddle(bool harmless);
  std::string burst();

  std::string numberText(const Field &f);
  Plan plan(const Dialog &d, int acts);
  // Runs a plan in the dialog once it shows; false if it never did.
  bool drive(const Dialog &d, const Plan &p, double wait = 3);
  // Answers the questions and options a save brings up.
  void answerSaving();

  std::string canvasStep(int kind);
  std::string heldDrag(int x1, int y1, int x2, int y2);
  std::string drop(int x, int y);
  std::string panelStep(int kind);
  std::string imageMenu(int item, bool ok_only);
  std::string fxMenu(int item, bool ok_only);
  std::string paletteStep();
  std::string editorStep();
  std::string toolStep();
  std::string fileStep();
  std::string newImage();
  std::string reset();
  std::string undoCheck();
  std::string fileCheck();
  // The window once the program is idle, the pointer away from the canvas
  // and the current tool's marks gone; false when it stays busy.
  bool canvas(Shot *s);
  // Shows the picture at 1:1 from its top-left corner, once the program is
  // idle; false when it stays busy.
  bool actualSize();
  // The canvas's part of a screenshot.
  std::vector<unsigned> view(const Shot &s) const;

  // Upper bounds after a command that makes a picture of at most w x h;
  // false (bounds kept) when that could pass the area.
  bool grow(long long w, long long h);
  // The value a number field takes from a typed text.
  static double fieldValue(const Field &f, const std::string &text);
  // The size a Resize or Scale plan leaves at most, from the picture's.
  // True when that is the exact size.
  bool sizePlanBound(const Dialog &d, const Plan &p, int dialog, long long *w,
                     long long *h);

  App &app;
  Windows &windows;
  const unsigned seed;
  const std::string dir;
  const long long area;
  const bool heavy;
  std::mt19937 rng;
  std::string wrong;
  // Whether the last menu command ran (was not cancelled).
  bool confirmed = false;

  // Bounds of the sides of every picture held, and the current picture's
  // size while it is known exactly (0 when not).
  long long bw = 640, bh = 480, cw = 640, ch = 480;
  // The largest sides of any picture saved in the folder.
  long long saved_w = 0, saved_h = 0;
  // "Keep Aspect" of Resize and Scale, and the text of Rotate's "Scale:",
  // which the dialogs keep from one use to the next.
  bool keep_aspect[2] = {false, false};
  std::string rotate_scale = "1.0";
  // The lists' items as last chosen: paint mode, blending, masking.
  int current[3] = {0, 0, 0};
};

#endif
