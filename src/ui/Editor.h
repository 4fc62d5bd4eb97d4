#ifndef PELMORA_EDITOR_H
#define PELMORA_EDITOR_H

class DialogWindow;
class Fl_Button;
class Fl_Widget;
class Palette;
class Widget;

// The palette editor: a modal window in which the user edits the project
// palette. The colour picked with the hue strip and the saturation/value
// field is always the paint colour; it can be inserted before, or put in
// place of, the selected entry. Ramps fill the entries between two chosen
// ones with an RGB or HSV gradient, and Undo takes back the last change.
namespace Editor {
// The palette before the last change, which Undo restores once.
extern Palette *undo_palette;
extern int begin_undo;
// 0 no ramp pending, 1 an RGB ramp, 2 an HSV ramp waiting for its other end.
extern int ramp_state;
// The ramp's first end: the entry selected last by an ordinary click.
extern int ramp_begin;
// Centre of the marker drawn in the saturation/value field.
extern int oldsvx, oldsvy;

namespace Items {
extern DialogWindow *dialog;
extern Widget *hue, *sat_val, *palette, *color;
extern Fl_Button *insert, *remove, *replace, *undo, *rgb_ramp, *hsv_ramp;
extern Fl_Button *done;
} // namespace Items

void init();
// Opens the editor on the current palette and paint colour and returns.
void begin();
// Redraws the pickers for the paint colour: the whole field when full (the
// hue changed), else only the marker.
void setHsv(bool full);

// The controls' callbacks; each takes the toolkit's arguments.
void getHue(Fl_Widget *w = nullptr, void *data = nullptr);
void getSatVal(Fl_Widget *w = nullptr, void *data = nullptr);
void checkPalette(Fl_Widget *w = nullptr, void *data = nullptr);
void insertColor(Fl_Widget *w = nullptr, void *data = nullptr);
void removeColor(Fl_Widget *w = nullptr, void *data = nullptr);
void replaceColor(Fl_Widget *w = nullptr, void *data = nullptr);
void getUndo(Fl_Widget *w = nullptr, void *data = nullptr);
void rgbRamp(Fl_Widget *w = nullptr, void *data = nullptr);
void hsvRamp(Fl_Widget *w = nullptr, void *data = nullptr);
// Done and the close box: rebuilds the lookup table and hides the window.
void close(Fl_Widget *w = nullptr, void *data = nullptr);
} // namespace Editor

#endif
