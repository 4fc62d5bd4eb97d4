#ifndef PELMORA_TRANSFORM_FRAME_H
#define PELMORA_TRANSFORM_FRAME_H

#include <FL/Fl_Widget.H>

#include <functional>

class Bitmap;
class CheckBox;
class DialogWindow;
class InputFloat;
class InputInt;
class Fl_Button;

// What the commands that rebuild the picture share: the size limit, the new
// picture with its undo snapshot, installing it with the view refitted, the
// row loop with progress, and the dialogs' size fields.
namespace Transform {
// Whether a picture of w by h is within what the loaders accept (32768 a
// side, 2^28 pixels); when it is too large the user is told so. An empty
// one is refused without a word: there is nothing to do.
bool sizeAllowed(long long w, long long h);

// Starts a command that builds a new picture of w by h: checks the size,
// makes the picture (opaque black, in a border of the project's width
// unless another is given) and stores the undo snapshot of the current one.
// Null when the size is refused or memory runs out, with the message shown
// and nothing changed.
Bitmap *begin(long long w, long long h, int border = -1);
// Replaces the project image with the new picture (and a cleared coverage
// map of its size), then refits the view: fit mode fits the new picture,
// otherwise zoom 1 from its top-left corner. Without memory for the map the
// new picture is freed, the snapshot taken by begin dropped, the message
// shown and the image kept.
void finish(Bitmap *image);
// Stores the undo snapshot for a change in place; false (message shown)
// when there is no memory for it.
bool target();

// Rows 0..count - 1 of a pass that writes only its own row, in row bands on
// every core, each finished row reported to the progress bar in order.
// With cancel, Esc stops it leaving a prefix of rows done and returns false;
// without, Esc only hides the bar and the pass runs to its end (input stays
// held off).
bool rows(int count, const std::function<void(int i)> &work, bool cancel);

// The dialog of Resize and Scale: "Width:", "Height:" (1..10000, refilled
// from the picture on every opening) and "Keep Aspect", which links them in
// the picture's proportion.
struct SizeDialog {
  DialogWindow *dialog = nullptr;
  InputInt *width = nullptr;
  InputInt *height = nullptr;
  CheckBox *keep_aspect = nullptr;
  Fl_Button *ok = nullptr;
  Fl_Button *cancel = nullptr;

  // Builds the dialog with the three fields at y 8, 40 and 72; the caller
  // adds its own widgets from y 96 and then ends it with the buttons at y.
  void build(const char *title, Fl_Callback *width_changed,
             Fl_Callback *height_changed, Fl_Callback *keep_aspect_changed);
  void end(int y, Fl_Callback *ok_pressed, Fl_Callback *cancel_pressed);
  void open();
  // With "Keep Aspect" on, the other field follows the one changed.
  void widthChanged();
  void heightChanged();
  int readWidth();
  int readHeight();
};

// A decimal field's value, within its range.
double readReal(InputFloat *input);
} // namespace Transform

#endif
