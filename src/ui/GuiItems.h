#ifndef PELMORA_GUI_ITEMS_H
#define PELMORA_GUI_ITEMS_H

#include <FL/Fl_Double_Window.H>

class Button;
class CheckBox;
class Fl_Box;
class Fl_Button;
class Fl_Choice;
class Fl_Group;
class Fl_Hold_Browser;
class Fl_Input;
class Fl_Menu_Bar;
class Fl_Progress;
class Group;
class InputInt;
class InputText;
class StaticText;
class ToggleButton;
class View;
class Widget;

// The main window; it adds the program's keyboard shortcuts.
class MainWin : public Fl_Double_Window {
public:
  MainWin(int w, int h, const char *label);
  ~MainWin();
  int handle(int event) override;
};

// The main window's controls, shared by the files of the Gui namespace.
// They are created once by Gui::init and live until the program ends; all
// are null before then.
namespace Gui {
namespace Items {
extern MainWin *window;
extern Fl_Menu_Bar *menubar;
extern Group *top_right, *bottom, *status, *tools;
extern Group *paint, *getcolor, *crop, *offset, *text, *fill;
extern Group *right;
extern Fl_Group *middle, *group_left;
extern View *view;
extern Fl_Box *coords, *info;
extern Fl_Progress *progress;
extern ToggleButton *zoom_fit, *grid;
extern Button *zoom_one, *zoom_in, *zoom_out;
extern StaticText *zoom;
extern InputInt *gridx, *gridy;
extern ToggleButton *wrap, *clone, *origin, *constrain;
extern Widget *mirror;
extern Widget *tool;
extern Widget *paint_brush, *paint_size, *paint_stroke, *paint_shape;
extern Widget *paint_edge;
extern Fl_Choice *paint_mode;
extern StaticText *crop_x, *crop_y, *crop_w, *crop_h;
extern Fl_Button *crop_do;
extern Widget *getcolor_color;
extern StaticText *offset_x, *offset_y;
extern Fl_Hold_Browser *font_browse;
extern InputInt *font_size;
extern Fl_Input *text_input;
extern CheckBox *text_smooth;
extern InputInt *fill_range;
extern Widget *palette, *swatch;
extern InputText *hexcolor;
extern Widget *hue, *satval;
extern Widget *trans;
extern Fl_Choice *blend;
extern Fl_Choice *alpha_mask;
} // namespace Items
} // namespace Gui

#endif
