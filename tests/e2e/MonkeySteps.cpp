/*
 * Drives the program's real window with random menu choices, dialogs, tool use, drags, drops and
 * file choosers, and checks now and then that undo and Targa files give the picture back. step
 * seeds the generator, picks one action by weight, runs it and ends with recover; each action
 * returns a line for the log. The actions share what is known of the picture's size: exact where
 * it can be worked out, otherwise a bound. Actions that may enlarge the picture ask grow before
 * they confirm. A failed check is reported by setting wrong, not by the returned text.
 */
#include "Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "Layout.h"
#include "Ui.h"
#include "XUtil.h"
#include "file/File.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

// The monkey's steps: each draws its choices first, then acts.
namespace {
using F = Monkey::Field;
using D = Monkey::Dialog;

// The dialogs, as the program lays them out: every widget centred in its
// row, the buttons at the bottom right.
const D new_image{
    "New Image", true, {{F::INT, 8, 1, 10000, 8}, {F::INT, 40, 1, 10000, 8}}};
const D resize_image{
    "Resize Image",
    true,
    {{F::INT, 8, 1, 10000, 8}, {F::INT, 40, 1, 10000, 8}, {F::CHECK, 72}}};
const D scale_image{"Scale Image",
                    true,
                    {{F::INT, 8, 1, 10000, 8},
                     {F::INT, 40, 1, 10000, 8},
                     {F::CHECK, 72},
                     {F::CHECK, 96}}};
// imageMenu reads field 0 as the angle in degrees and field 1 as the scale factor, so these two
// must keep their places.
const D rotate_image{"Rotate Image",
                     true,
                     {{F::FLOAT, 8, -359.99, 359.99, 7},
                      {F::FLOAT, 40, 0.1, 10},
                      {F::CHECK, 72}}};
const D create_palette{"Create Palette", true, {{F::INT, 8, 1, 256}}};
const D apply_palette{
    "Apply Palette",
    true,
    {{F::CHOICE, 8, 0, 5, 0, 160}, {F::CHECK, 40}, {F::CHECK, 64}}};
const D png_options{
    "PNG Options", false, {{F::INT, 8, 2, 16}, {F::CHECK, 40}, {F::CHECK, 64}}};
const D jpeg_quality{"JPEG Quality", false, {{F::INT, 8, 1, 100}}};

// The F&X menu's items from Normalize, and the dialogs of those that have
// one.
const int fx_items = 21, forward_fft = 19, inverse_fft = 20;
// fxMenu limits field 0 of this item unless heavy is set, so the number must match the item of
// Stained Glass in the table below.
const int stained_glass = 13;
// Ties a position on the F&X menu to the dialog it opens.
struct FxDialog {
  int item;
  D dialog;
};
// Looked up by item, so gaps are allowed: item 5 has no entry, and fxMenu then takes it to act as
// soon as it is chosen.
const FxDialog fx_dialogs[] = {
    {4, {"Rotate Hue", true, {{F::INT, 8, -359, 359, 4}, {F::CHECK, 40}}}},
    {7,
     {"Auto-Correct", true, {{F::CHECK, 48}, {F::CHECK, 72}, {F::CHECK, 96}}}},
    {9, {"Restore", true, {{F::INT, 64, 1, 150, 4}}}},
    {10, {"Remove Dust", true, {{F::INT, 48, 1, 10}, {F::CHECK, 80}}}},
    {13,
     {"Stained Glass",
      true,
      {{F::INT, 8, 1, 50000},
       {F::INT, 40, 1, 50},
       {F::CHECK, 72},
       {F::CHECK, 96},
       {F::CHECK, 120}}}},
    {14, {"Gaussian Blur", true, {{F::INT, 8, 1, 100}, {F::INT, 40, 0, 100}}}},
    {15, {"Sharpen", true, {{F::INT, 8, 1, 100}}}},
    {16,
     {"Unsharp Mask",
      true,
      {{F::INT, 8, 1, 100}, {F::FLOAT, 40, 0.1, 10}, {F::INT, 72, 0, 255}}}},
    {17,
     {"Convolution Matrix",
      true,
      {{F::CHOICE, 8, 0, 5, 0, 160}, {F::INT, 40, 1, 100}, {F::CHECK, 64}}}},
    {18, {"Artistic", true, {{F::INT, 8, 1, 10}}}},
};

// Returns a pointer into the table above, which lives as long as the program. Null means that the
// item has no dialog, and fxMenu then neither plans nor drives one.
const D *fxDialog(int item) {
  for (const FxDialog &f : fx_dialogs)
    if (f.item == item)
      return &f.dialog;
  return nullptr;
}
// picture empties the undo history; the small ones bring the bounds down.
struct Start {
  const char *name;
  // The size in pixels. populate writes the file with it, and the steps that open the file later
  // take it as the picture's exact size.
  int w, h;
};
// small.png must stay first: drop spells that name with escapes and takes its size from entry 0.
// The steps draw an index from 0 to 2, so a new entry needs wider draws.
const Start start_pictures[] = {
    {"small.png", 40, 30}, {"tiny.png", 1, 1}, {"pow.png", 32, 16}};
const char *const start_palettes[] = {"empty.gpl", "one.gpl", "many.gpl",
                                      "bad.gpl"};
// Names the monkey saves under, and others it only tries to open.
const char *const save_names[] = {"a",     "b.png", "c.jpg", "d.bmp",
                                  "e.tga", "f.txt", "a.png", "b"};
// Several of these exist only after an earlier step has saved them, so the same name may open a
// picture in one run and be refused in another. fileStep therefore treats the size after such an
// open as unknown.
const char *const odd_names[] = {"missing.png", "f.txt", "empty.gpl", "a.png",
                                 "d.bmp",       "c.jpg", "e.tga",     "b.png"};
// Shared by Save Palette and Load Palette, so a name saved in one step can be loaded in a later
// one.
const char *const palette_names[] = {"p.gpl",     "q",          "empty.gpl",
                                     "one.gpl",   "many.gpl",   "bad.gpl",
                                     "small.png", "missing.gpl"};

// Red grows with x, green with y, blue follows x XOR y, and every seventh column is half
// transparent, so that the files also carry alpha. In the 40 x 30 picture the pixel (7, 3) gets
// red 7 * 255 / 40 = 44, green 25, blue 4 * 16 = 64 and alpha 128.
void writePicture(const std::string &path, int w, int h) {
  Bitmap b(w, h, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      b.row[y][x] = makeRgba(x * 255 / w, y * 255 / h, (x ^ y) * 16 & 255,
                             x % 7 == 0 ? 128 : 255);
  File::writePng(path.c_str(), &b, nullptr, File::PngSettings());
}
} // namespace

// Writes the pictures and palettes that the file steps open by name. The folder must exist
// already, as nothing here creates it.
void Monkey::populate(const std::string &dir) {
  for (const Start &p : start_pictures)
    writePicture(dir + "/" + p.name, p.w, p.h);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // file. This one has a header and no colours.
  std::ofstream(dir + "/empty.gpl") << "GIMP Palette\nName: empty\n#\n";
  std::ofstream(dir + "/one.gpl") << "GIMP Palette\n200 30 90 one\n";
  std::ofstream many(dir + "/many.gpl");
  many << "GIMP Palette\n";
  // 300 colours, more than the 256 that the Create Palette dialog goes up to. The remainders keep
  // each channel within 0 to 255: entry 299 is 43 45 212.
  for (int i = 0; i < 300; i++)
    many << i % 256 << " " << i * 7 % 256 << " " << 255 - i % 256 << "\n";
  // Has a value above 255, a negative one, a word in place of a number, a line with too few
  // numbers and a control character.
  std::ofstream(dir + "/bad.gpl") << "GIMP Palette\n999 -5 abc\n1 2\n\x01\n";
}

// Items 0 and 1 act at once, 2 to 4 open a dialog. The plan and the size it could lead to are
// worked out before the menu opens, so that an OK can still become a Cancel. ok_only asks for OK,
// but a refusal by grow overrides it; undoCheck therefore looks at confirmed afterwards.
std::string Monkey::imageMenu(int item, bool ok_only) {
  static const char *const names[] = {"flip horizontal", "flip vertical",
                                      "resize", "scale", "rotate"};
  std::string log = std::string("image ") + names[item];
  confirmed = false;
  app.moveTo(canvasX(), canvasY());
  // A flip keeps the width and height, so the known size stays valid and grow need not be asked.
  if (item < 2) {
    openMenu("i", {item});
    confirmed = true;
    return log + meddle(ok_only);
  }
  const D &d = item == 2   ? resize_image
               : item == 3 ? scale_image
                           : rotate_image;
  Plan p = plan(d, pick(0, 4));
  if (ok_only)
    p.end = OK;
  long long w = 0, h = 0;
  bool exact = false;
  // Resize and Scale each have their own slot: item 2 uses slot 0, item 3 slot 1. Rotate has none,
  // and the test on item keeps it from reading past them.
  const bool keep_before = item < 4 && keep_aspect[item - 2];
  const std::string scale_before = rotate_scale;
  if (item < 4) {
    exact = sizePlanBound(d, p, item - 2, &w, &h);
  } else {
    double angle = 0;
    // The acts are gone through in order, so the last text for a field counts. The angle starts
    // from 0, but the scale starts from the text left by an earlier Rotate plan.
    for (const Act &a : p.acts) {
      if (a.field == 0)
        angle = fieldValue(d.fields[0], a.text);
      else if (a.field == 1)
        rotate_scale = a.text;
    }
    const double z = fieldValue(d.fields[1], rotate_scale);
    // The absolute sine and cosine give the box around the turned picture, whatever the quadrant.
    // A 100 x 50 picture turned by 90 degrees at scale 2 needs 50 * 2 by 100 * 2, and the margin
    // of 4 * z + 4 makes that 112 x 212.
    const double c = std::fabs(std::cos(angle * M_PI / 180)),
                 s = std::fabs(std::sin(angle * M_PI / 180));
    // The exact size where it is known; zero means unknown, and the bound is used instead.
    const long long sw = cw ? cw : bw, sh = ch ? ch : bh;
    w = (long long)((sw * c + sh * s) * z + 4 * z + 4);
    h = (long long)((sw * s + sh * c) * z + 4 * z + 4);
  }
  // A size the pictures might not stay within is not confirmed.
  if (p.end == OK && !grow(w, h))
    p.end = CANCEL;
  char s[96];
  std::snprintf(s, sizeof(s), " (%zu fields, end %d, up to %lld x %lld)",
                p.acts.size(), (int)p.end, w, h);
  openMenu("i", {item});
  // If the dialog did not appear, nothing was typed into it, so the remembered aspect setting and
  // scale text go back to what they were. After a Cancel they keep the planned values.
  if (!drive(d, p)) {
    if (item < 4)
      keep_aspect[item - 2] = keep_before;
    rotate_scale = scale_before;
    return log + " (no dialog)";
  }
  if (p.end != OK)
    return log + s;
  confirmed = true;
  // The new size is recorded only when the plan settles it. A rotation leaves exact false, so it
  // ends with an unknown size, held only by the bounds.
  cw = exact ? w : 0;
  ch = exact ? h : 0;
  return log + s + meddle(ok_only);
}

// Works like imageMenu: plan first, then open the menu, then drive the dialog if the item has one.
// A forward transform that would grow too large is replaced by item 0, so the step still runs an
// effect.
std::string Monkey::fxMenu(int item, bool ok_only) {
  // The spectrum is twice as wide as the picture.
  if (item == forward_fft && !grow(2 * bw, bh))
    item = 0;
  const D *d = fxDialog(item);
  Plan p;
  if (d) {
    p = plan(*d, pick(0, 5));
    if (ok_only)
      p.end = OK;
    // The dialog takes up to 50000 here. Without heavy, a text of 20000 becomes 5000 while 4000
    // stays. Each act on the field is checked, not just the last one.
    if (item == stained_glass && !heavy)
      for (Act &a : p.acts)
        if (a.field == 0 && fieldValue(d->fields[0], a.text) > 5000)
          a.text = "5000";
  }
  confirmed = false;
  app.moveTo(canvasX(), canvasY());
  openMenu("x", {item});
  std::string log = "fx " + std::to_string(item);
  // The transforms can change the picture's size, so the exact one is given up before it is known
  // whether the item ran.
  if (item == forward_fft || item == inverse_fft)
    cw = ch = 0;
  // Without a dialog the menu choice itself starts the effect, so it counts as confirmed.
  if (!d) {
    confirmed = true;
    return log + meddle(ok_only);
  }
  if (!drive(*d, p))
    return log + " (no dialog)";
  log += " (" + std::to_string(p.acts.size()) + " fields, end " +
         std::to_string((int)p.end) + ")";
  confirmed = p.end == OK;
  return p.end == OK ? log + meddle(ok_only) : log;
}

// Creates or applies a palette, each half of the time. Neither dialog has a field for the
// picture's size, so grow is not asked and the size records stay.
std::string Monkey::paletteStep() {
  app.moveTo(canvasX(), canvasY());
  const bool create = chance(0.5);
  const D &d = create ? create_palette : apply_palette;
  const Plan p = plan(d, pick(0, 3));
  openMenu("p", {create ? 2 : 3});
  if (!drive(d, p))
    return std::string(d.title) + " (no dialog)";
  return std::string(d.title) + " end " + std::to_string((int)p.end) +
         (p.end == OK ? meddle(false) : "");
}

// Opens the palette editor by key or by menu, clicks about in it and then leaves it in one of four
// ways. Positions are drawn relative to the editor and shifted to the main window's coordinates
// once its place is known.
std::string Monkey::editorStep() {
  if (chance(0.5)) {
    focusCanvas();
    app.key("e", {"Control_L"});
  } else {
    app.moveTo(canvasX(), canvasY());
    openMenu("p", {6});
  }
  // Clicks drawn before the window is looked for.
  struct Click {
    int x, y;
    bool drag;
  };
  std::vector<Click> clicks;
  const int n = pick(1, 14);
  for (int i = 0; i < n; i++) {
    switch (pick(0, 4)) {
    case 0: // hue strip
      clicks.push_back({8 + pick(0, 23), 8 + pick(0, 255), false});
      break;
    case 1: // saturation and value
      clicks.push_back({40 + pick(0, 255), 8 + pick(0, 255), chance(0.3)});
      break;
    // Two of the five cases share this branch, so the buttons are clicked about twice as often as
    // any other part of the editor.
    case 2:
    case 3: { // Insert, Delete, Replace, Undo, RGB Ramp, HSV Ramp
      static const int button_y[] = {8, 48, 88, 144, 200, 240};
      clicks.push_back({304 + pick(0, 95), button_y[pick(0, 5)] + 12, false});
      break;
    }
    default: // the swatches
      clicks.push_back({408 + pick(0, 191), 8 + pick(0, 191), false});
      break;
    }
  }
  // 0 clicks Done, 1 asks the window to close, 2 presses Escape and 3 leaves the editor open for
  // the steps that follow.
  const int end = pick(0, 3);
  const Window w = windows.waitFor("Palette Editor", 3);
  if (!w)
    return "editor (no window)";
  int dx, dy;
  windows.offset(w, app.window(), &dx, &dy);
  for (const Click &c : clicks) {
    // The end of the drag is worked out from its start, and the remainder keeps it within the 256
    // x 256 square at (40, 8). A start at x = 100 ends at x = 40 + 700 % 256 = 228.
    if (c.drag)
      app.drag(dx + c.x, dy + c.y, dx + 40 + (c.x * 7) % 256,
               dy + 8 + (c.y * 3) % 256, 1, 3);
    else
      app.click(dx + c.x, dy + c.y);
  }
  if (end == 0) {
    app.click(dx + 504 + 48, dy + 280 + 12); // Done
  } else if (end == 1) {
    windows.requestClose(w);
  } else if (end == 2) {
    app.moveTo(dx + 8, dy + 300);
    app.key("Escape");
  }
  return "editor, " + std::to_string(n) + " clicks, end " + std::to_string(end);
}

// Picks the crop, offset or text tool in the tool strip and works with it, mixing canvas drags or
// clicks with the tool's own panel.
std::string Monkey::toolStep() {
  const int which = pick(0, 2);
  const int cell = which == 0 ? 2 : which == 1 ? 3 : 4;
  // The strip's cells are 32 pixels high and begin at y = 84, so cell 3, the offset tool, is
  // clicked at 84 + 96 + 16 = 196.
  app.click(24, 84 + 32 * cell + 16);
  std::string log;
  if (which == 0) {
    const int drags = pick(1, 3);
    for (int i = 0; i < drags; i++) {
      const int x = canvasX(), y = canvasY();
      app.drag(x, y, canvasX(), canvasY(), 1, pick(1, 6));
    }
    log = "crop, " + std::to_string(drags) + " drags";
    const int end = pick(0, 4);
    // Two of the five values press the button and one presses Escape; the other two leave the crop
    // as it is for later steps to meet.
    if (end < 2) {
      app.click(100, 220); // "Crop"
      // What remains depends on how the drags ended, so the exact size is unknown from here on.
      cw = ch = 0;
      log += ", Crop";
    } else if (end == 2) {
      app.moveTo(canvasX(), canvasY());
      app.key("Escape");
      log += ", Esc";
    }
    return log + meddle(false);
  }
  if (which == 1) {
    const int drags = pick(1, 2);
    for (int i = 0; i < drags; i++) {
      const int x = canvasX(), y = canvasY();
      app.drag(x, y, canvasX(), canvasY(), 1, pick(1, 8));
    }
    return "offset, " + std::to_string(drags) + " drags" + meddle(false);
  }
  log = "text";
  if (chance(0.4)) {
    const int y = 84 + pick(0, 191);
    app.click(104, y);
    log += ", font at " + std::to_string(y);
  }
  int size = 12;
  if (chance(0.5)) {
    // The limits 4 and 512, their neighbours 3 and 513, and texts that are empty, zero, negative
    // or far too large.
    static const char *const sizes[] = {"4", "512", "3",     "513", "0",
                                        "",  "12",  "99999", "-4",  "40"};
    const std::string s = chance(0.3) ? std::to_string(pick(4, 200))
                                      : std::string(sizes[pick(0, 9)]);
    typeInto(120, 296, s);
    app.key("Return");
    // The number that the field is expected to make of the text, with the limits 4 to 512. It
    // decides below whether a long text must be cut.
    size = (int)fieldValue({F::INT, 0, 4, 512}, s);
    log += ", size '" + s + "'";
  }
  if (chance(0.5)) {
    std::string t;
    // The text may be empty, plain, only blanks, very long in a wide or a narrow letter, or up to
    // 30 random printable characters. The last kind gets two of the seven values.
    switch (pick(0, 6)) {
    case 0:
      break;
    case 1:
      t = "Text";
      break;
    case 2:
      t = "   ";
      break;
    case 3:
      t = std::string(250, 'W');
      break;
    case 4:
      t = std::string(251, 'i');
      break;
    default:
      for (int i = pick(1, 30); i > 0; i--)
        t += (char)pick(' ', '~');
    }
    // The largest texts in the largest sizes render for long.
    if (!heavy && size > 100 && t.size() > 20)
      t.resize(20);
    typeInto(104, 328, t);
    if (chance(0.5))
      app.key("Return");
    log += ", text of " + std::to_string(t.size());
  }
  if (chance(0.3)) {
    app.click(104, 356); // "Smooth"
    log += ", smooth";
  }
  const int stamps = pick(0, 3);
  for (int i = 0; i < stamps; i++) {
    app.moveTo(canvasX(), canvasY());
    app.click(canvasX(), canvasY());
  }
  return log + ", " + std::to_string(stamps) + " stamps" + meddle(false);
}

// Answers the windows that may follow a save, in whatever order they come. Each round waits for
// one of them, and a round without any ends the function, so a save that asks nothing costs about
// a second. Four rounds are the limit, which keeps a question that returns each time from holding
// the monkey here.
void Monkey::answerSaving() {
  // A question, the options, a message: each at most once, in turn.
  for (int round = 0; round < 4; round++) {
    const double end = now() + (round == 0 ? 1.0 : 0.4);
    bool answered = false;
    while (!answered && now() < end) {
      if (Window q = windows.find("Replace File?")) {
        int qx, qy;
        windows.offset(q, app.window(), &qx, &qy);
        // The click takes one button six times in ten and the other four times, so both answers to
        // the question get tried.
        app.click(qx + (chance(0.6) ? 272 : 344), qy + 92);
        answered = true;
      } else if (windows.find("PNG Options")) {
        drive(png_options, plan(png_options, pick(0, 3)), 0);
        answered = true;
      } else if (windows.find("JPEG Quality")) {
        drive(jpeg_quality, plan(jpeg_quality, pick(0, 2)), 0);
        answered = true;
      } else {
        sleepFor(0.05);
      }
    }
    if (!answered)
      return;
  }
}

// Saves or loads a picture or a palette through the program's file chooser. All choices about the
// file are made before the menu opens. Afterwards the size records are brought up to date for what
// the open may have led to.
std::string Monkey::fileStep() {
  const int kind = pick(0, 9);
  // Save Image, Load Image, Save Palette, Load Palette.
  const int command = kind < 4 ? 0 : kind < 7 ? 1 : kind < 8 ? 2 : 3;
  std::string name;
  int filter = -1;
  // Stays -1 unless the name is one of the start pictures, the only files here whose size is known
  // beforehand.
  int picture = -1;
  if (command == 0) {
    name = save_names[pick(0, 7)];
    // A name of 244 characters, still within the 255 bytes that common Linux file systems allow.
    if (chance(0.05))
      name = std::string(240, 'n') + ".png";
    if (chance(0.5))
      filter = pick(0, 3);
  } else if (command == 1) {
    if (chance(0.5)) {
      picture = pick(0, 2);
      name = start_pictures[picture].name;
    } else {
      name = odd_names[pick(0, 7)];
    }
  } else {
    name = chance(0.3) ? start_palettes[pick(0, 3)] : palette_names[pick(0, 7)];
  }
  const bool cancel = chance(0.12);
  const int previews = command == 1 ? pick(0, 3) : 0;
  static const char *const titles[] = {"Save Image", "Load Image",
                                       "Save Palette", "Load Palette"};
  app.moveTo(canvasX(), canvasY());
  if (command < 2)
    openMenu("f", {command == 0 ? 2 : 1});
  else
    openMenu("p", {command == 2 ? 1 : 0});
  std::string log = std::string(titles[command]) + " " +
                    (name.size() > 20 ? name.substr(0, 8) + "..." : name);
  const Window c = windows.waitFor(titles[command], 3);
  if (!c)
    return log + " (no chooser)";
  int cx, cy;
  windows.offset(c, app.window(), &cx, &cy);
  sleepFor(0.2);
  // The list's first files: a click previews a picture or palette. The
  // entry above them is the parent folder, which the monkey never enters.
  for (int i = 0; i < previews; i++)
    app.click(cx + 60, cy + 74 + 19 * pick(1, 5));
  if (filter >= 0) {
    app.click(cx + 150, cy + 20);
    // Home goes to the first filter, so that the count of Down presses is the filter's index
    // whatever was selected before.
    app.tap("Home");
    app.tap("Down", filter);
    app.tap("Return");
    log += " filter " + std::to_string(filter);
  }
  if (cancel) {
    app.moveTo(cx + 20, cy + 360);
    app.key("Escape");
    return log + " cancelled";
  }
  // The chooser opens in the monkey's folder, and stays there: the name is
  // typed after the folder the field holds.
  typeName(cx, cy, name);
  app.key("Return");
  if (command == 0) {
    // Keeps the largest bounds under which a picture was saved. A later step that opens a saved
    // file cannot tell which one it gets, and uses these as its limit.
    saved_w = std::max(saved_w, bw);
    saved_h = std::max(saved_h, bh);
    answerSaving();
  } else if (command == 2) {
    answerSaving();
  } else if (command == 1) {
    // The bounds may come down to the picture's size only when a start picture was named and no
    // preview was clicked. Otherwise they take the larger of the present and the saved ones, which
    // also holds if nothing was opened.
    if (picture >= 0 && previews == 0) {
      bw = cw = start_pictures[picture].w;
      bh = ch = start_pictures[picture].h;
    } else {
      // Any saved picture, or none opened.
      bw = std::max(bw, saved_w);
      bh = std::max(bh, saved_h);
      cw = ch = 0;
    }
  }
  return log;
}

// Fills in both sides of the New Image dialog. The size is checked with grow before the dialog
// opens, and an OK that is refused there becomes a Cancel.
std::string Monkey::newImage() {
  Plan p;
  // Both sides typed, from small sizes, powers of two (for the Fourier
  // transforms), the limits and beyond them.
  for (int f = 0; f < 2; f++) {
    Act a;
    a.field = f;
    switch (pick(0, 9)) {
    case 0:
    case 1:
      a.text = std::to_string(pick(1, 64));
      break;
    case 2:
    case 3:
      a.text = std::to_string(pick(65, 500));
      break;
    case 4:
    case 5:
      // Gives a power of two from 1 to 512.
      a.text = std::to_string(1 << pick(0, 9));
      break;
    case 6:
      a.text = chance(0.5) ? "10000" : "99999999";
      break;
    default:
      a.text = numberText(new_image.fields[f]);
    }
    a.after = pick(0, 2);
    p.acts.push_back(a);
  }
  // Sometimes the height is typed before the width. Each act carries its field, so the texts still
  // go to the right side.
  if (chance(0.3))
    std::swap(p.acts[0], p.acts[1]);
  // OK in 85 of 100 cases, and the rest shared evenly between Cancel and Escape.
  p.end = chance(0.85) ? OK : chance(0.5) ? CANCEL : ESCAPE;
  // Indexed by field and not by act, because the swap above may have put the height first: v[0] is
  // the width either way.
  long long v[2];
  for (const Act &a : p.acts)
    v[a.field] = (long long)fieldValue(new_image.fields[a.field], a.text);
  if (p.end == OK && !grow(v[0], v[1]))
    p.end = CANCEL;
  app.moveTo(canvasX(), canvasY());
  openMenu("f", {0});
  if (!drive(new_image, p))
    return "new image (no dialog)";
  if (p.end == OK) {
    cw = v[0];
    ch = v[1];
  }
  return "new image " + p.acts[0].text + " x " + p.acts[1].text + " end " +
         std::to_string((int)p.end);
}

// Opens a start picture so that the bounds come down again. step calls it once the picture may
// cover more than half the area limit; without it, grow would refuse more and more of the later
// steps.
std::string Monkey::reset() {
  const int picture = pick(0, 2);
  app.moveTo(canvasX(), canvasY());
  openMenu("f", {1});
  const Window c = windows.waitFor("Load Image", 3);
  if (!c)
    return "reset (no chooser)";
  int cx, cy;
  windows.offset(c, app.window(), &cx, &cy);
  typeName(cx, cy, start_pictures[picture].name);
  app.key("Return");
  bw = cw = start_pictures[picture].w;
  bh = ch = start_pictures[picture].h;
  return std::string("reset to ") + start_pictures[picture].name;
}

// Presses the left button at the first point, moves to the second in 2 to 10 steps and does
// something else after about four in ten of them. The button is released at the end whatever
// happened in between, and the returned text lists what was done.
std::string Monkey::heldDrag(int x1, int y1, int x2, int y2) {
  // Keys, the wheel and the other buttons while the button is down: undo
  // and redo under a stroke or a shift, a zoom or a scroll under a drag.
  std::string log = " with";
  const int steps = pick(2, 10);
  app.moveTo(x1, y1);
  app.press(1);
  for (int i = 1; i <= steps; i++) {
    // Multiplying before dividing makes the last step land exactly on the end point: from 100 to
    // 200 in 3 steps gives 133, 166 and 200.
    app.moveTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    if (!chance(0.4))
      continue;
    switch (pick(0, 8)) {
    case 0:
      app.key("z", {"Control_L"});
      log += " ^Z";
      break;
    case 1:
      app.key("z", {"Control_L", "Shift_L"});
      log += " ^+Z";
      break;
    case 2:
      app.key("Escape");
      log += " Esc";
      break;
    case 3: {
      static const char *const arrows[] = {"Left", "Right", "Up", "Down"};
      const char *a = arrows[pick(0, 3)];
      app.key(a);
      log += std::string(" ") + a;
      break;
    }
    case 4:
    case 5: {
      const int clicks = chance(0.5) ? 1 : -1;
      app.wheel(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, clicks);
      log += " wheel " + std::to_string(clicks);
      break;
    }
    case 6: {
      const int button = chance(0.5) ? 2 : 3;
      app.press(button);
      app.release(button);
      log += " button " + std::to_string(button);
      break;
    }
    case 7:
      app.key("e", {"Control_L"});
      log += " ^E";
      break;
    default:
      app.key("Return");
      log += " Return";
      break;
    }
  }
  app.release(1);
  // An undo or redo during the drag may have brought back a picture of another size.
  cw = ch = 0;
  return log + meddle(false);
}

// Drops a text on the window and updates the size records by what the text names. The kinds 0 to 3
// name a start picture in different spellings, so its size is then known.
std::string Monkey::drop(int x, int y) {
  // Names as file managers and other programs drop them: paths, file://
  // URIs with escapes and line breaks, and names of what is no picture.
  const int which = pick(0, 9);
  const int picture = pick(0, 2);
  const std::string start = dir + "/" + start_pictures[picture].name;
  std::string text;
  switch (which) {
  case 0:
    text = start;
    break;
  case 1:
    text = "file://" + start + "\r\n";
    break;
  case 2:
    text = "file://localhost" + start;
    break;
  case 3: // small.png with its dot and letters escaped
    // %61 stands for the letter a and %2E for the dot, so the decoded path ends in small.png. That
    // is why the size below comes from entry 0 and not from the drawn picture.
    text = "file://" + dir + "/sm%61ll%2Epng";
    break;
  case 4:
    text = dir + "/many.gpl";
    break;
  case 5:
    text = dir;
    break;
  case 6:
    // The percent sign at the end begins an escape that has no digits.
    text = "file://" + dir + "/missing.png%";
    break;
  case 7:
    // Broken escapes: a percent sign followed by another, and one with a single digit, then up to
    // 400 letters.
    text = "%%41%4" + std::string(pick(0, 400), 'x');
    break;
  case 8:
    text = "file://" + dir + "/" + save_names[pick(0, 7)];
    break;
  default:
    text = "\n" + start;
    break;
  }
  // A drop refused while the program is busy changes nothing.
  const bool taken = app.drop(x, y, text);
  if (taken && which <= 3) {
    const Start &p = start_pictures[which == 3 ? 0 : picture];
    bw = cw = p.w;
    bh = ch = p.h;
  } else if (taken && which == 8) {
    // The saved name may hold a picture of any size saved so far, or not exist at all, so the
    // bounds cover both the present picture and the saved ones.
    bw = std::max(bw, saved_w);
    bh = std::max(bh, saved_h);
    cw = ch = 0;
  }
  return "drop " + std::to_string(which) + (taken ? "" : " (not taken)");
}

// Uses whatever tool is selected at the moment: a click or drop, a drag with the left button, a
// drag with the middle one, or the wheel.
std::string Monkey::canvasStep(int kind) {
  const int vx = canvasX(), vy = canvasY();
  char log[128];
  switch (kind) {
  case 0: {
    // One value in ten drops a file in place of the click, and one holds Shift during it.
    const int how = pick(0, 9);
    if (how == 0)
      return drop(vx, vy);
    // Shift picks the clone source.
    if (how == 1)
      app.keyDown("Shift_L");
    app.click(vx, vy, 1);
    if (how == 1)
      app.keyUp("Shift_L");
    std::snprintf(log, sizeof(log), "%sclick %d %d", how == 1 ? "shift " : "",
                  vx, vy);
    return log;
  }
  case 1: {
    // The end point is drawn from a range wider than the canvas, which starts at (160, 64), so
    // some drags end over the panels or bars.
    const int x2 = pick(100, W), y2 = pick(30, H);
    std::snprintf(log, sizeof(log), "drag %d %d %d %d", vx, vy, x2, y2);
    if (chance(0.3))
      return log + heldDrag(vx, vy, x2, y2);
    app.drag(vx, vy, x2, y2, 1, pick(1, 12));
    // The stroke renders on release.
    return log + meddle(false);
  }
  case 2:
    app.drag(vx, vy, canvasX(), canvasY(), 2, 4);
    std::snprintf(log, sizeof(log), "pan from %d %d", vx, vy);
    return log;
  default: {
    const int clicks = pick(-3, 3);
    app.wheel(vx, vy, clicks);
    std::snprintf(log, sizeof(log), "wheel %d at %d %d", clicks, vx, vy);
    return log;
  }
  }
}

// Works the parts around the canvas, and the keys and menus that need no dialog. The right panel
// and the bottom bar are placed from W and H, as they move with the window's size.
std::string Monkey::panelStep(int kind) {
  char log[128];
  const int vx = canvasX(), vy = canvasY();
  switch (kind) {
  case 0: { // tool strip, tool panels
    const int x = pick(8, 152), y = pick(84, 364);
    app.click(x, y);
    // The crop panel's button.
    if (x >= 64 && x < 136 && y >= 204 && y < 236)
      cw = ch = 0;
    std::snprintf(log, sizeof(log), "left panel %d %d", x, y);
    return log;
  }
  case 1: { // colour panel above the lists
    const int x = W - 112 + pick(8, 103), y = pick(84, 403);
    app.click(x, y);
    std::snprintf(log, sizeof(log), "colour panel %d %d", x, y);
    return log;
  }
  case 2: { // bottom bar and top bar buttons
    const bool top = pick(0, 1);
    const int x = top ? pick(8, 230) : 160 + pick(8, 244);
    const int y = top ? 32 + pick(0, 23) : H - 64 + 8 + pick(0, 23);
    app.click(x, y);
    std::snprintf(log, sizeof(log), "bar %d %d", x, y);
    return log;
  }
  case 3: { // one of the three lists
    // The lists have 7, 10 and 3 items, and the drawn item must stay below the count.
    const int list = pick(0, 2), count = list == 0 ? 7 : list == 1 ? 10 : 3;
    const int to = pick(0, count - 1);
    const int x = list == 0 ? 56 + 48 : W - 112 + 8 + 48;
    const int y = list == 0 ? 308 + 12 : list == 1 ? 412 + 12 : 444 + 12;
    ::chooseItem(app, x, y, current[list], to);
    // The next choice from this list passes this value as the item it starts from, so each choice
    // has to be recorded.
    current[list] = to;
    std::snprintf(log, sizeof(log), "list %d item %d", list, to);
    return log;
  }
  case 4: {
    static const char *const keys[] = {"Escape", "Left", "Right", "Up",
                                       "Down",   "z",    "e",     "x"};
    const int k = pick(0, 7);
    app.moveTo(vx, vy);
    // z and e are sent with Control, z half of the time with Shift as well; the other keys go
    // alone.
    if (k == 5 && pick(0, 1))
      app.key("z", {"Control_L", "Shift_L"});
    else if (k == 5 || k == 6)
      app.key(keys[k], {"Control_L"});
    else
      app.key(keys[k]);
    if (k == 5)
      cw = ch = 0;
    std::snprintf(log, sizeof(log), "key %s", keys[k]);
    return log;
  }
  case 5: { // Edit: undo, redo, or one of the four clears
    const int item = pick(0, 5);
    app.moveTo(vx, vy);
    if (item < 2) {
      openMenu("e", {item});
      // An undo or redo may bring back a picture of another size, so the exact one is forgotten.
      cw = ch = 0;
    } else {
      // Items 2 to 5 become entries 0 to 3 of the submenu at position 2: item 4 opens {2, 2}.
      openMenu("e", {2, item - 2});
    }
    std::snprintf(log, sizeof(log), "edit menu %d", item);
    return log;
  }
  case 6: {
    const int nw = pick(640, 1100), nh = pick(480, 900);
    // W and H keep the old size for the rest of this step; step reads them again at the start of
    // the next one.
    app.resize(nw, nh);
    std::snprintf(log, sizeof(log), "resize %d x %d", nw, nh);
    return log;
  }
  default: { // the palette presets and sort, and About
    const int item = pick(0, 7);
    app.moveTo(vx, vy);
    if (item < 6)
      openMenu("p", {4, item});
    else if (item == 6)
      openMenu("p", {5});
    else
      openMenu("h", {0});
    std::snprintf(log, sizeof(log), "palette/help menu %d", item);
    return log;
  }
  }
}

// Brings the picture to a fixed zoom, so that shots taken before and after an action can be
// compared. False means that the program did not become idle and nothing was clicked.
bool Monkey::actualSize() {
  // A click while the program is busy would be dropped.
  if (!idle(60))
    return false;
  app.click(40 + 12, 32 + 12); // "Actual Size"
  return true;
}

// Takes a shot that can be compared with another. The pointer leaves the canvas before Escape, so
// that no new brush preview appears, and the second wait lets the program finish with the key.
bool Monkey::canvas(Shot *s) {
  // Esc takes the tool's marks and the brush preview away, but only once
  // the program is idle: while it is busy the key is dropped (and cancels).
  if (!idle(60))
    return false;
  pointerOffCanvas();
  app.key("Escape");
  if (!idle(60))
    return false;
  bool settled;
  *s = app.settle(10, &settled);
  // An error found earlier is kept, so that the first one gets reported.
  if (!settled && wrong.empty())
    wrong = "the window kept changing for 10 s while the program was idle";
  // view counts its region from W and H, so a shot of any other size would be cut in the wrong
  // place.
  return settled && s->w == W && s->h == H;
}

// Cuts out the canvas: 160 pixels go to the left panel, 112 to the right one and 64 each to the
// top and bottom. An 800 x 600 window leaves 528 x 472. Changes in the panels thus do not count as
// changes of the picture.
std::vector<unsigned> Monkey::view(const Shot &s) const {
  return region(s, 160, 64, W - 272, H - 128);
}

// Saves the picture as Targa, opens that file and compares the canvas before and after. A program
// that stays busy ends the check without a verdict, while a missing chooser or file sets wrong.
std::string Monkey::fileCheck() {
  // Targa keeps every channel as it is: the picture opened again is the
  // picture saved. The file is new, so that a save that made none shows.
  const std::string name = dir + "/check.tga";
  std::remove(name.c_str());
  Shot before, loaded;
  if (!actualSize() || !canvas(&before))
    return "file check, not checked (busy)";
  app.moveTo(canvasX(), canvasY());
  openMenu("f", {2});
  Window c = windows.waitFor("Save Image", 60);
  // fileStep only logs a missing chooser. Here the program was idle just before, so its absence
  // counts as a failure.
  if (!c) {
    wrong = "file check: no Save Image chooser while the program was idle";
    return "file check";
  }
  int cx, cy;
  windows.offset(c, app.window(), &cx, &cy);
  sleepFor(0.2);
  app.click(cx + 150, cy + 20);
  app.tap("Home");
  // The fourth filter has to be the Targa one: the name is typed without an extension, and
  // check.tga is what the code looks for afterwards.
  app.tap("Down", 3);
  app.tap("Return");
  typeName(cx, cy, "check");
  app.key("Return");
  // The file is looked for only after the save has had time to finish.
  if (!idle(60))
    return "file check, not checked (busy)";
  if (FILE *f = std::fopen(name.c_str(), "rb")) {
    std::fclose(f);
  } else {
    wrong = "file check: saving as Targa made no file";
    return "file check";
  }
  saved_w = std::max(saved_w, bw);
  saved_h = std::max(saved_h, bh);
  app.moveTo(canvasX(), canvasY());
  openMenu("f", {1});
  c = windows.waitFor("Load Image", 60);
  if (!c) {
    wrong = "file check: no Load Image chooser while the program was idle";
    return "file check";
  }
  windows.offset(c, app.window(), &cx, &cy);
  typeName(cx, cy, "check.tga");
  app.key("Return");
  // Opening empties the history: only the picture saved is held.
  if (cw && ch) {
    bw = cw;
    bh = ch;
  }
  if (!actualSize() || !canvas(&loaded))
    return "file check, not checked (busy)";
  if (view(loaded) != view(before)) {
    const std::string name = "file-check-" + std::to_string(seed);
    wrong = "file check: the picture opened again is not the one saved "
            "(screenshots " +
            name + "-saved, -opened)";
    before.save(name + "-saved");
    loaded.save(name + "-opened");
  }
  return "file check";
}

// Makes one edit, undoes it and redoes it, with a shot after each. The undone picture must match
// the one before the edit, and the redone picture the one after it. Runs in which the edit was not
// confirmed, changed nothing visible or left the program busy are not judged.
std::string Monkey::undoCheck() {
  // The edits that always store an undo step when they run; a message
  // (not available, too large, out of memory) means one may not have.
  const int op = pick(0, 8);
  // The highest item drawn is 18, which leaves out the two Fourier transforms at 19 and 20.
  const int fx = pick(0, fx_items - 3);
  const int image = pick(0, 4);
  const int clear = pick(0, 3);
  Shot before, after, undone, redone;
  if (!actualSize() || !canvas(&before))
    return "undo check, not checked (busy)";
  std::string log;
  if (op < 3) {
    log = imageMenu(image, true);
  } else if (op < 7) {
    log = fxMenu(fx, true);
  } else {
    app.moveTo(canvasX(), canvasY());
    openMenu("e", {2, clear});
    confirmed = true;
    log = "clear " + std::to_string(clear);
  }
  log = "undo check: " + log;
  if (!confirmed)
    return log + ", not checked";
  if (!canvas(&after))
    return log + ", not checked (busy)";
  // An edit refused with a message (not available, too large, out of
  // memory) changes nothing and may store no undo step; so may one
  // cancelled before its first row.
  if (view(after) == view(before))
    return log + ", not checked (nothing changed)";
  focusCanvas();
  app.key("z", {"Control_L"});
  // The result is kept and tested only after the redo, so that the redo is sent even if this shot
  // failed.
  const bool undo_shown = canvas(&undone);
  focusCanvas();
  app.key("z", {"Control_L", "Shift_L"});
  const bool redo_shown = canvas(&redone);
  cw = ch = 0;
  if (!undo_shown || !redo_shown)
    return log + ", not checked (busy)";
  if (view(undone) != view(before) || view(redone) != view(after)) {
    wrong = log + (view(undone) != view(before)
                       ? ": undo did not bring back the picture before it"
                       : ": redo did not bring back the picture after it");
    const std::string name = "undo-check-" + std::to_string(seed);
    wrong += " (screenshots " + name + "-before, -after, -undone, -redone)";
    before.save(name + "-before");
    after.save(name + "-after");
    undone.save(name + "-undone");
    redone.save(name + "-redone");
  }
  return log;
}

// Runs one step and returns its log text. The size of the window is read first, because the
// positions drawn in the step depend on it.
std::string Monkey::step(int index) {
  // Seeding anew for each step makes its draws depend on the seed and the index alone, not on how
  // many numbers earlier steps used.
  rng.seed(seed * 2654435761u + (unsigned)index * 40503u + 17u);
  if (!windows.size(app.window(), &W, &H)) {
    W = 800;
    H = 600;
  }
  std::string log;
  if (bw * bh > area / 2 && chance(0.35)) {
    log = reset();
  } else {
    // r runs from 0 to 99, so the limits read as percentages: 22 for the canvas, 28 for the panels
    // and menus, 3 for a new image, 8 for the Image menu, 14 for effects, and 2 for each of the
    // two checks. Moving one limit also changes the share of the next action.
    const int r = pick(0, 99);
    if (r < 22)
      log = canvasStep(r < 7 ? 0 : r < 14 ? 1 : r < 17 ? 2 : 3);
    else if (r < 50)
      log = panelStep(r < 27   ? 0
                      : r < 31 ? 1
                      : r < 34 ? 2
                      : r < 37 ? 3
                      : r < 44 ? 4
                      : r < 47 ? 5
                      : r < 48 ? 6
                               : 7);
    else if (r < 53)
      log = newImage();
    else if (r < 61)
      log = imageMenu(pick(0, 4), false);
    else if (r < 75)
      log = fxMenu(pick(0, fx_items - 1), false);
    else if (r < 79)
      log = paletteStep();
    else if (r < 82)
      log = editorStep();
    else if (r < 90)
      log = toolStep();
    else if (r < 96)
      log = fileStep();
    else if (r < 98)
      log = undoCheck();
    else
      log = fileCheck();
  }
  recover();
  return log;
}
