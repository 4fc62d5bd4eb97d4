/*
 * Builds the main window and routes its menu commands and keys. init lays the widgets out for 800
 * x 600, keeps them in shared pointers for the callbacks to use, and ends by running the palette
 * and tool callbacks so that the panels start from a selection. The build functions rely on the
 * toolkit's current group: a new widget joins the group opened last, so a panel must be closed
 * before the next one begins. Menu commands come from one table, while MainWin::handle acts on the
 * keys that no focused widget has used.
 */
#include "ui/Gui.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Tooltip.H>
#include <FL/Fl_Window.H>

#include <initializer_list>

#include "app/Project.h"
#include "canvas/Tool.h"
#include "canvas/View.h"
#include "file/File.h"
#include "fx/FX.h"
#include "paint/Undo.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "transform/Transform.h"
#include "ui/Dialog.h"
#include "ui/GuiItems.h"
#include "ui/Images.h"
#include "ui/kit/Button.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/Group.h"
#include "ui/kit/InputInt.h"
#include "ui/kit/InputText.h"
#include "ui/kit/Separator.h"
#include "ui/kit/StaticText.h"
#include "ui/kit/ToggleButton.h"
#include "ui/kit/Widget.h"

namespace Gui {
namespace Items {
// These stay null until init has run, so no callback that reads them may be called earlier. The
// widgets belong to their parent groups, not to these pointers.
MainWin *window = nullptr;
Fl_Menu_Bar *menubar = nullptr;
Group *top_right = nullptr, *bottom = nullptr, *status = nullptr;
Group *tools = nullptr;
Group *paint = nullptr, *getcolor = nullptr, *crop = nullptr;
Group *offset = nullptr, *text = nullptr, *fill = nullptr;
Group *right = nullptr;
// middle is held as a plain group, but init makes it a window of its own inside the main one.
Fl_Group *middle = nullptr, *group_left = nullptr;
View *view = nullptr;
Fl_Box *coords = nullptr, *info = nullptr;
Fl_Progress *progress = nullptr;
ToggleButton *zoom_fit = nullptr, *grid = nullptr;
Button *zoom_one = nullptr, *zoom_in = nullptr, *zoom_out = nullptr;
StaticText *zoom = nullptr;
InputInt *gridx = nullptr, *gridy = nullptr;
ToggleButton *wrap = nullptr, *clone = nullptr, *origin = nullptr;
ToggleButton *constrain = nullptr;
Widget *mirror = nullptr;
Widget *tool = nullptr;
Widget *paint_brush = nullptr, *paint_size = nullptr, *paint_stroke = nullptr;
Widget *paint_shape = nullptr, *paint_edge = nullptr;
Fl_Choice *paint_mode = nullptr;
StaticText *crop_x = nullptr, *crop_y = nullptr, *crop_w = nullptr;
StaticText *crop_h = nullptr;
Fl_Button *crop_do = nullptr;
Widget *getcolor_color = nullptr;
StaticText *offset_x = nullptr, *offset_y = nullptr;
Fl_Hold_Browser *font_browse = nullptr;
InputInt *font_size = nullptr;
Fl_Input *text_input = nullptr;
CheckBox *text_smooth = nullptr;
InputInt *fill_range = nullptr;
Widget *palette = nullptr, *swatch = nullptr;
InputText *hexcolor = nullptr;
Widget *hue = nullptr, *satval = nullptr;
Widget *trans = nullptr;
Fl_Choice *blend = nullptr;
Fl_Choice *alpha_mask = nullptr;
} // namespace Items
} // namespace Gui

using namespace Gui::Items;

namespace {
// Heights of the menu bar, the top bar, the status bar and the bottom bar.
const int menu_h = 24, top_h = 40, status_h = 24, bottom_h = 40;

// This and the small functions below fit commands without arguments to the toolkit's callback
// signature, so that the menu table can hold them.
void undo(Fl_Widget *, void *) {
  Undo::pop();
}

void redo(Fl_Widget *, void *) {
  Undo::popRedo();
}

void newImage(Fl_Widget *, void *) {
  Dialog::newImage();
}

void makePalette(Fl_Widget *, void *) {
  Dialog::makePalette();
}

void editor(Fl_Widget *, void *) {
  Dialog::editor();
}

void loadPalette(Fl_Widget *, void *) {
  File::loadPalette();
}

void savePalette(Fl_Widget *, void *) {
  File::savePalette();
}

void about(Fl_Widget *, void *) {
  Dialog::about();
}

void quit(Fl_Widget *, void *) {
  // choice runs the event loop itself until the question is answered. It gives 0 for No and also
  // when the question's window is closed, so only a clear Yes quits.
  if (!Dialog::choice("Quit", "Are You Sure?"))
    return;
  // Hiding every window ends the event loop, so main frees the project as on
  // any other exit, with status 0.
  while (Fl_Window *w = Fl::first_window())
    w->hide();
}

void closeCallback(Fl_Widget *, void *) {
  // The toolkit closes windows on Esc; in the main window Esc only cancels.
  if ((Fl::event() == FL_KEYDOWN || Fl::event() == FL_SHORTCUT) &&
      Fl::event_key() == FL_Escape)
    return;
  // Only the main window is hidden here, whereas the menu's Quit hides all that are shown.
  if (Dialog::choice("Quit", "Are You Sure?"))
    window->hide();
}

// The effects' and transforms' entry points take no arguments.
template <void (*command)()> void fx(Fl_Widget *, void *) {
  // The command is a template argument, so each one gets a function of its own and needs no user
  // data to tell it which command to run.
  command();
}

// One menu item. Slashes in path separate the submenu levels, and an ampersand marks the letter
// that is underlined and used with Alt.
struct MenuEntry {
  const char *path;
  Fl_Callback *command;
  // Draws a line below this item, not above it.
  bool divider;
};

// Items appear in the order of this table. The key names in the labels, such as Ctrl+Z, are only
// text: addMenuItems registers no shortcut, and the keys themselves are handled in
// MainWin::handle. Changing one therefore means changing both places.
const MenuEntry menu_entries[] = {
    {"&File/New...", newImage, false},
    {"&File/&Open...", File::load, false},
    {"&File/&Save...", File::save, true},
    {"&File/&Quit...", quit, false},
    {"&Edit/Undo (Ctrl+Z)", undo, false},
    {"&Edit/Redo (Shift+Ctrl+Z)", redo, true},
    {"&Edit/Clear/Transparent", Gui::checkClearToTransparent, false},
    {"&Edit/Clear/Paint Color", Gui::checkClearToPaintColor, false},
    {"&Edit/Clear/Black", Gui::checkClearToBlack, false},
    {"&Edit/Clear/White", Gui::checkClearToWhite, false},
    {"&Image/Flip &Horizontal", fx<Transform::mirror>, false},
    {"&Image/Flip &Vertical", fx<Transform::flip>, true},
    {"&Image/Resize...", fx<Transform::resize>, false},
    {"&Image/Scale...", fx<Transform::scale>, false},
    {"&Image/Rotate...", fx<Transform::rotate>, false},
    {"&Palette/&Open...", loadPalette, false},
    {"&Palette/&Save...", savePalette, true},
    {"&Palette/&Create From Image...", makePalette, false},
    {"&Palette/&Apply to Image...", fx<FX::applyPalette>, true},
    {"&Palette/Presets/Default", Gui::paletteDefault, false},
    {"Palette/Presets/Black and White", Gui::paletteBlackAndWhite, false},
    {"&Palette/Presets/Web Safe", Gui::paletteWebSafe, false},
    {"&Palette/Presets/3-level RGB", Gui::palette3LevelRGB, false},
    {"&Palette/Presets/4-level RGB", Gui::palette4LevelRGB, false},
    {"&Palette/Presets/3-3-2", Gui::palette332, false},
    {"&Palette/Sort", Gui::paletteSort, true},
    {"&Palette/&Editor... (Ctrl+E)", editor, false},
    {"F&X/Normalize", fx<FX::normalize>, false},
    {"F&X/Equalize", fx<FX::equalize>, false},
    {"F&X/Value Stretch", fx<FX::valueStretch>, false},
    {"F&X/Saturate", fx<FX::saturate>, false},
    {"F&X/Rotate Hue...", fx<FX::rotateHue>, false},
    {"F&X/Invert", fx<FX::invert>, false},
    {"F&X/Invert Alpha", fx<FX::invertAlpha>, false},
    {"F&X/Auto-Correct...", fx<FX::autoCorrect>, false},
    {"F&X/Correction Matrix", fx<FX::correctionMatrix>, false},
    {"F&X/Restore...", fx<FX::restore>, false},
    {"F&X/Remove Dust...", fx<FX::removeDust>, false},
    {"F&X/Desaturate", fx<FX::desaturate>, false},
    {"F&X/Colorize", fx<FX::colorize>, false},
    {"F&X/Stained Glass...", fx<FX::stainedGlass>, false},
    {"F&X/Gaussian Blur...", fx<FX::gaussianBlur>, false},
    {"F&X/Sharpen...", fx<FX::sharpen>, false},
    {"F&X/Unsharp Mask...", fx<FX::unsharpMask>, false},
    {"F&X/Convolution Matrix...", fx<FX::convolutionMatrix>, false},
    {"F&X/Artistic...", fx<FX::artistic>, false},
    {"F&X/Forward FFT", fx<FX::forwardFFT>, false},
    {"F&X/Inverse FFT", fx<FX::inverseFFT>, false},
    {"&Help/&About...", about, false},
};

// Plain toolkit widgets are created relative to their panel like the kit's.
template <class T> T *inPanel(T *widget, Fl_Group *g) {
  // Moves the widget from panel to window coordinates: the text input made at (8, 252) in a panel
  // at (48, 64) lands at (56, 316). The call names Fl_Widget because text inputs and browsers have
  // a position of their own, for the cursor or the scroll offset, which would hide this one. Call
  // it once per widget, since a second call would add the offset again.
  widget->Fl_Widget::position(widget->x() + g->x(), widget->y() + g->y());
  return widget;
}

// Makes a 96 x 24 list in panel g. Text i gets index i, so the order of items decides what value()
// later returns, and items must hold at least count texts.
Fl_Choice *makeChoice(Fl_Group *g, int x, int y, const char *tooltip,
                      const char *const *items, int count, Fl_Callback *cb) {
  Fl_Choice *choice = inPanel(new Fl_Choice(x, y, 96, 24), g);
  choice->tooltip(tooltip);
  choice->textsize(10);
  // Items are added literally: none of their texts is a menu path.
  for (int i = 0; i < count; i++)
    choice->add(items[i], 0, nullptr, nullptr, 0);
  choice->value(0);
  // Picking the item already shown still applies it: "Solid" hides the soft
  // edge strip even before the list was first changed.
  choice->when(FL_WHEN_RELEASE_ALWAYS);
  choice->callback(cb);
  return choice;
}

void endGroup(Fl_Group *g) {
  // Without a resizable child the group's contents keep their size and only move along when the
  // group is moved or stretched.
  g->resizable(nullptr);
  // Makes the parent the current group again; otherwise the next panel would be created inside
  // this one.
  g->end();
}

void buildStatus(int W, int H) {
  status = new Group(0, H - status_h, W, status_h, "");
  coords = inPanel(new Fl_Box(FL_FLAT_BOX, 8, 4, 96, 16, "(0, 0)"), status);
  coords->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  new Separator(status, 110, 2, 2, 20, "");
  info = inPanel(
      new Fl_Box(FL_FLAT_BOX, 118, 4, W - 118, 16, "Welcome to Pelmora!"),
      status);
  info->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  // Placed in window coordinates directly, without inPanel: at a width of 800 it runs from x 536
  // to 792. It covers the right part of info, and being created later it is drawn on top, so it
  // stays hidden until there is progress to show.
  progress = new Fl_Progress(W - 264, status->y() + 4, 256, 16);
  progress->minimum(0);
  progress->maximum(100);
  progress->color(fl_rgb_color(64, 64, 64));
  progress->selection_color(fl_rgb_color(136, 204, 136));
  progress->labelcolor(FL_WHITE);
  progress->hide();
  endGroup(status);
}

void buildTopBar(int W) {
  top_right = new Group(0, menu_h, W, top_h, "");
  zoom_fit = new ToggleButton(top_right, 8, 8, 24, 24, "Fit In Window",
                              images_zoom_fit_png, Gui::checkZoomFit);
  zoom_one = new Button(top_right, 40, 8, 24, 24, "Actual Size",
                        images_zoom_one_png, Gui::checkZoomOne);
  zoom_in = new Button(top_right, 72, 8, 24, 24, "Zoom In", images_zoom_in_png,
                       Gui::checkZoomIn);
  zoom_out = new Button(top_right, 104, 8, 24, 24, "Zoom Out",
                        images_zoom_out_png, Gui::checkZoomOut);
  zoom = new StaticText(top_right, 136, 8, 56, 24, "");
  new Separator(top_right, 198, 2, 2, 36, "");
  grid = new ToggleButton(top_right, 206, 8, 24, 24, "Show Grid",
                          images_grid_png, Gui::checkGrid);
  gridx = new InputInt(top_right, 286, 8, 64, 24, "Grid X:", Gui::checkGridX, 1,
                       256);
  gridx->value("8");
  gridy = new InputInt(top_right, 406, 8, 64, 24, "Grid Y:", Gui::checkGridY, 1,
                       256);
  gridy->value("8");
  endGroup(top_right);
}

void buildBottomBar(int W, int H) {
  // Fits between the left panels and the colour panel: 160 is 48 for the tools plus 112 for a
  // tool's panel, and 272 adds the 112 on the right. At a width of 800 the bar runs from x 160 to
  // 688, where the colour panel starts.
  bottom = new Group(160, H - status_h - bottom_h, W - 272, bottom_h, "");
  wrap = new ToggleButton(bottom, 8, 8, 24, 24, "Wrap Edges", images_wrap_png,
                          Gui::checkWrap);
  new Separator(bottom, 38, 2, 2, 36, "");
  clone = new ToggleButton(bottom, 46, 8, 24, 24,
                           "Clone Enable (Shift+Click sets clone target!)",
                           images_clone_png, Gui::checkClone);
  mirror = new Widget(bottom, 78, 8, 96, 24, "Clone Mirroring",
                      images_mirror_png, 24, 24, Gui::checkMirror);
  new Separator(bottom, 180, 2, 2, 36, "");
  origin = new ToggleButton(bottom, 188, 8, 24, 24, "Start Shape From Center",
                            images_origin_png, Gui::checkOrigin);
  constrain = new ToggleButton(bottom, 220, 8, 24, 24, "Lock Shape Proportions",
                               images_constrain_png, Gui::checkConstrain);
  endGroup(bottom);
}

void buildPaintPanel(int panel_y, int panel_h) {
  paint = new Group(48, panel_y, 112, panel_h, "Painting");
  paint_brush =
      new Widget(paint, 8, 20, 96, 96, "Brush Preview", 0, 0, nullptr);
  // Gives the preview a first picture, the text field background with one grey dot at the centre
  // of its 96 x 96 pixels. The background is read once here, so the toolkit's colours must be set
  // before init.
  paint_brush->bitmap->clear(fltkToPixel(Fl::get_color(FL_BACKGROUND2_COLOR)));
  paint_brush->bitmap->setpixelSolid(48, 48, (int)0xffc0c0c0, 0);
  // The two numbers after the picture are the cell size. Cells of 6 x 24 split the 96 x 24 strip
  // into 16 sizes, numbered from 0; the 24 x 24 cells of the stroke picker below give two rows of
  // four.
  paint_size = new Widget(paint, 8, 124, 96, 24, "Size", images_size_png, 6, 24,
                          Gui::checkPaintSize);
  paint_stroke = new Widget(paint, 8, 156, 96, 48, "Stroke", images_stroke_png,
                            24, 24, Gui::checkPaintStroke);
  paint_shape = new Widget(paint, 8, 212, 96, 24, "Shape", images_shape_png, 24,
                           24, Gui::checkPaintShape);
  // The position in this list is the index of the mode, so inserting a text in the middle
  // renumbers those after it. The count passed below has to follow the list.
  static const char *const modes[] = {
      "Solid",         "Antialiased",   "Coarse Airbrush",
      "Fine Airbrush", "Gaussian Blur", "Watercolor",
      "Chalk"};
  paint_mode =
      makeChoice(paint, 8, 244, "Paint Mode", modes, 7, Gui::checkPaintMode);
  paint_edge = new Widget(paint, 8, 276, 96, 24, "Soft Edge",
                          images_soft_edge_png, 12, 24, Gui::checkPaintEdge);
  endGroup(paint);
}

// A read-out: its caption on the left, the value in an empty text beside it.
StaticText *readout(Group *g, int y, const char *caption) {
  // The caption's pointer is not kept, as its text never changes; the panel owns it and deletes
  // it.
  new StaticText(g, 8, y, 32, 24, caption);
  return new StaticText(g, 24, y, 72, 24, "");
}

// These panels take the same rectangle as the paint panel, 112 wide from x 48, so they can only be
// used one at a time.
void buildOtherPanels(int panel_y, int panel_h) {
  crop = new Group(48, panel_y, 112, panel_h, "Crop");
  crop_x = readout(crop, 20, "X:");
  crop_y = readout(crop, 50, "Y:");
  crop_w = readout(crop, 80, "W:");
  crop_h = readout(crop, 110, "H:");
  crop_do = inPanel(new Fl_Button(16, 140, 72, 32, "Crop"), crop);
  crop_do->callback(Gui::checkCropDo);
  endGroup(crop);

  getcolor = new Group(48, panel_y, 112, panel_h, "GetColor");
  getcolor_color = new Widget(getcolor, 8, 20, 96, 96, "Color", 0, 0, nullptr);
  endGroup(getcolor);

  offset = new Group(48, panel_y, 112, panel_h, "Offset");
  offset_x = readout(offset, 20, "X:");
  offset_y = readout(offset, 50, "Y:");
  endGroup(offset);

  text = new Group(48, panel_y, 112, panel_h, "Text");
  font_browse = inPanel(new Fl_Hold_Browser(8, 20, 96, 192), text);
  font_browse->textsize(9);
  const int fonts = Fl::set_fonts(nullptr);
  // Browser lines count from 1 but fonts from 0, so font i is on line i + 1. No line is selected
  // by this, and value() gives 0 until one is.
  for (int i = 0; i < fonts; i++)
    font_browse->add(Fl::get_font_name((Fl_Font)i));
  font_browse->callback(Gui::textStartOver);
  font_size =
      new InputInt(text, 40, 220, 64, 24, "Size:", Gui::textStartOver, 4, 512);
  font_size->value("12");
  text_input = inPanel(new Fl_Input(8, 252, 96, 24), text);
  text_input->textsize(10);
  text_input->value("Text");
  text_input->callback(Gui::textStartOver);
  // Unlike the font, size and text above, the check box is given no callback, so a click on it
  // does not call textStartOver.
  text_smooth = new CheckBox(text, 12, 284, 16, 16, "Smooth", nullptr);
  text_smooth->center();
  text_smooth->value(1);
  endGroup(text);

  fill = new Group(48, panel_y, 112, panel_h, "Fill");
  fill_range = new InputInt(fill, 8, 40, 96, 24, "Range:", nullptr, 0, 100);
  // The field takes nearly the whole width of the panel, so its caption goes above it; that is why
  // it starts at y 40.
  fill_range->align(FL_ALIGN_TOP);
  fill_range->value("0");
  endGroup(fill);
}

void buildColorPanel(int W, int panel_y, int panel_h) {
  right = new Group(W - 112, panel_y, 112, panel_h, "Colors");
  // Cells of 6 x 6 in 96 x 96 pixels make 16 rows of 16, one for each of up to 256 colours.
  palette = new Widget(right, 8, 20, 96, 96, "Color Palette", 6, 6,
                       Gui::checkPalette);
  swatch = new Widget(right, 8, 124, 96, 48, "Color Swatch", 0, 0, nullptr);
  hexcolor = new InputText(right, 40, 180, 64, 24, "Hex:", Gui::checkHexColor);
  hexcolor->maximum_size(6);
  hexcolor->textsize(14);
  hue = new Widget(right, 8, 212, 96, 96, "Hue", 1, 1, Gui::checkHue);
  // Lies centred on the hue widget, 24 pixels in from each side. It must be created after hue:
  // later children are drawn on top and are offered clicks first.
  satval = new Widget(right, 32, 236, 48, 48, "Saturation/Value", 1, 1,
                      Gui::checkSatVal);
  trans = new Widget(right, 8, 316, 96, 24, "Transparency",
                     images_transparency_png, 1, 24, Gui::checkTrans);
  // The list index follows the order of Blend::names, which needs MODE_COUNT texts.
  blend = makeChoice(right, 8, 348, "Blending Mode", Blend::names,
                     Blend::MODE_COUNT, Gui::checkBlend);
  static const char *const masks[] = {"None", "Alpha", "Reverse Alpha"};
  alpha_mask =
      makeChoice(right, 8, 380, "Masking Mode", masks, 3, Gui::checkAlphaMask);
  endGroup(right);
}
} // namespace

MainWin::MainWin(int w, int h, const char *label)
    : Fl_Double_Window(w, h, label) {}

// Nothing to free: the toolkit's group class deletes the child widgets.
MainWin::~MainWin() {}

// A key press goes to the focused widget first and then up through its parents, so FL_KEYDOWN
// arrives here only when those have declined it. A return of 0 lets the toolkit offer the key
// again as FL_SHORTCUT.
int MainWin::handle(int event) {
  switch (event) {
  case FL_FOCUS:
  // Accepted here without the base class, which would pass the focus on to a child such as a text
  // field.
  case FL_UNFOCUS:
    return 1;
  case FL_PUSH: {
    // Must come first: the click may move the focus, and the test below looks at where it ended
    // up.
    const int used = Fl_Double_Window::handle(event);
    // The toolkit hands the focus to a clicked button or list, whose group
    // would then take the arrows to move the focus on instead of scrolling
    // the canvas: only a text field and the font list keep the keys they
    // are given.
    Fl_Widget *focus = Fl::focus();
    // The click may also have opened a dialog, for example from the menu. The focus is then in
    // another top window and is left there.
    if (focus && focus != view && focus->top_window() == this &&
        !dynamic_cast<Fl_Input_ *>(focus) &&
        !dynamic_cast<Fl_Browser_ *>(focus))
      view->take_focus();
    return used;
  }
  case FL_KEYDOWN:
    break;
  case FL_SHORTCUT:
    // With no widget holding the focus, as after a question was answered,
    // the keys come as shortcuts: those no widget takes (the menu bar takes
    // Alt and a letter) work all the same.
    if (Fl_Double_Window::handle(event))
      return 1;
    break;
  default:
    return Fl_Double_Window::handle(event);
  }

  if (Fl::event_state(FL_ALT)) {
    // Let the menu bar take the key as its shortcut.
    menubar->take_focus();
    // Leaves the key unused, so that the toolkit goes on to try it as a shortcut.
    return 0;
  }
  const bool ctrl = Fl::event_state(FL_CTRL) != 0;
  switch (Fl::event_key()) {
  case FL_Escape:
    Project::tool->reset();
    view->drawMain(true);
    // When Esc is left unused the toolkit calls the window's close callback, and closeCallback
    // drops it. Without the test there, Esc would bring up the quit question.
    return Fl_Double_Window::handle(event);
  case FL_Left:
    // The first argument is the direction: 0 for the right arrow, 1 for left, 2 for down and 3 for
    // up.
    view->scroll(1, 64);
    break;
  case FL_Right:
    view->scroll(0, 64);
    break;
  case FL_Up:
    view->scroll(3, 64);
    break;
  case FL_Down:
    view->scroll(2, 64);
    break;
  case 'e':
    if (ctrl)
      Dialog::editor();
    break;
  case 'z':
    // event_key names the key without regard to Shift, so both Ctrl+Z and Shift+Ctrl+Z come here,
    // and Shift alone decides between undo and redo.
    if (ctrl) {
      if (Fl::event_state(FL_SHIFT))
        Undo::popRedo();
      else
        Undo::pop();
    }
    break;
  }
  // Other keys count as used even when they did nothing, so the toolkit does not retry them as
  // shortcuts. A new key without Alt therefore belongs in the switch above rather than on a
  // button.
  return 1;
}

namespace Gui {
// Takes the common menu base class, so the same table can fill a menu bar or another kind of menu.
void addMenuItems(Fl_Menu_ *menu) {
  for (const MenuEntry &e : menu_entries)
    menu->add(e.path, 0, e.command, nullptr, e.divider ? FL_MENU_DIVIDER : 0);
}

// Needs Project::palette and Project::theme to be set already. The window is built but not shown;
// show does that.
void init() {
  const int W = 800, H = 600;
  const int panel_y = top_h + menu_h;
  // The side panels fill the height between the top bar and the status bar: 600 - 40 - 24 - 24 =
  // 512, from y 64 to 576.
  const int panel_h = H - top_h - menu_h - status_h;

  guardMenuKeys();
  // Becomes the current group, so what is built from here to window->end() lands in this window.
  window = new MainWin(W, H, "Pelmora");
  window->callback(closeCallback);

  menubar = new Fl_Menu_Bar(0, 0, W, menu_h);
  menubar->box(FL_THIN_UP_BOX);
  addMenuItems(menubar);

  buildStatus(W, H);
  buildTopBar(W);
  buildBottomBar(W, H);

  tools = new Group(0, panel_y, 48, panel_h, "Tools");
  tool = new Widget(tools, 8, 20, 32, 192, "Tools", images_tools_png, 32, 32,
                    checkTool);
  endGroup(tools);

  buildPaintPanel(panel_y, panel_h);
  buildOtherPanels(panel_y, panel_h);
  buildColorPanel(W, panel_y, panel_h);

  // The canvas has a window of its own, not double-buffered: it presents
  // its back buffer straight to the screen in one copy, while the rest of
  // the main window keeps the toolkit's second buffer against flicker.
  middle =
      new Fl_Window(160, panel_y, W - 272, H - panel_y - bottom_h - status_h);
  // No background is drawn, since the view covers the whole area and a fill would only flicker.
  middle->box(FL_NO_BOX);
  // Inside a window, coordinates start at its own corner, so the view sits at (0, 0) without the
  // panel offset that groups need.
  view = new View(middle, 0, 0, middle->w(), middle->h(), "View");
  middle->resizable(view);
  middle->end();

  group_left = new Fl_Group(0, panel_y, 160, H - panel_y - bottom_h);
  endGroup(group_left);
  // The fill panel stays a direct child of the window.
  group_left->add(tools);
  group_left->add(paint);
  group_left->add(getcolor);
  group_left->add(crop);
  group_left->add(offset);
  group_left->add(text);

  // The smallest size is 640 x 480; the zeros set no largest size and no steps.
  window->size_range(640, 480, 0, 0, 0, 0, 0);
  // The canvas takes up the change in size. Made 100 pixels wider and higher, the window grows the
  // canvas from 528 x 472 to 628 x 572, and the colour panel moves right by 100.
  window->resizable(middle);
  window->end();

  Fl::option(Fl::OPTION_SHOW_TOOLTIPS, true);
  Fl_Tooltip::color(fl_rgb_color(192, 224, 248));
  Fl_Tooltip::textcolor(FL_BLACK);

  Project::palette->draw(palette);
  palette->var = 0;
  // Acts as a click on the first colour would. It has to wait until here because the callback may
  // use widgets from other panels.
  palette->do_callback();

  tool->do_callback();

  // The read-outs were created with empty texts, so they get their first values here.
  checkZoom();
  checkCropValues(0, 0, 0, 0);
  checkOffsetValues(0, 0);

  if (Project::theme == 0) {
    // These three pictures are drawn for a dark background.
    for (Widget *w : {paint_size, paint_edge, trans}) {
      w->bitmap->invert();
      // The widget keeps a second bitmap for its highlighted state, which has to be inverted along
      // with the first or the two would not match.
      w->highlight->invert();
    }
  }
}

void show() {
  window->show();
}
} // namespace Gui
