#ifndef PELMORA_GUI_H
#define PELMORA_GUI_H

#include "ui/GuiHooks.h"

class Fl_Double_Window;
class Fl_Menu_;
class Fl_Widget;

// The main window: its controls' callbacks, the colour panel, the accessors
// through which the rest of the program reads the panels, and the progress
// protocol of long operations. Every callback takes the toolkit's callback
// arguments and ignores them unless stated.
namespace Gui {
void init();
void show();
// Keeps the keys the toolkit's open menus cannot take from them.
void guardMenuKeys();
// Adds the main menu's commands, in menu order, to a menu bar.
void addMenuItems(Fl_Menu_ *menu);

// Tools and painting options.
void checkTool(Fl_Widget *w = nullptr, void *data = nullptr);
void checkPaintSize(Fl_Widget *w = nullptr, void *data = nullptr);
void checkPaintShape(Fl_Widget *w = nullptr, void *data = nullptr);
void checkPaintStroke(Fl_Widget *w = nullptr, void *data = nullptr);
void checkPaintEdge(Fl_Widget *w = nullptr, void *data = nullptr);
void checkPaintMode(Fl_Widget *w = nullptr, void *data = nullptr);
void checkWrap(Fl_Widget *w = nullptr, void *data = nullptr);
void checkClone(Fl_Widget *w = nullptr, void *data = nullptr);
void checkMirror(Fl_Widget *w = nullptr, void *data = nullptr);
void checkOrigin(Fl_Widget *w = nullptr, void *data = nullptr);
void checkConstrain(Fl_Widget *w = nullptr, void *data = nullptr);
void checkAlphaMask(Fl_Widget *w = nullptr, void *data = nullptr);

// Zoom and grid.
void checkZoomFit(Fl_Widget *w = nullptr, void *data = nullptr);
void checkZoomOne(Fl_Widget *w = nullptr, void *data = nullptr);
void checkZoomIn(Fl_Widget *w = nullptr, void *data = nullptr);
void checkZoomOut(Fl_Widget *w = nullptr, void *data = nullptr);
void checkZoom();
void checkGrid(Fl_Widget *w = nullptr, void *data = nullptr);
void checkGridX(Fl_Widget *w = nullptr, void *data = nullptr);
void checkGridY(Fl_Widget *w = nullptr, void *data = nullptr);

// The other tool panels.
void checkCropDo(Fl_Widget *w = nullptr, void *data = nullptr);
void textStartOver(Fl_Widget *w = nullptr, void *data = nullptr);
void checkCropValues(int x, int y, int w, int h);
void checkOffsetValues(int x, int y);
void updateGetColor(int c);

// Edit > Clear.
void checkClearToTransparent(Fl_Widget *w = nullptr, void *data = nullptr);
void checkClearToPaintColor(Fl_Widget *w = nullptr, void *data = nullptr);
void checkClearToBlack(Fl_Widget *w = nullptr, void *data = nullptr);
void checkClearToWhite(Fl_Widget *w = nullptr, void *data = nullptr);

// Palette menu.
void paletteDefault(Fl_Widget *w = nullptr, void *data = nullptr);
void paletteBlackAndWhite(Fl_Widget *w = nullptr, void *data = nullptr);
void paletteWebSafe(Fl_Widget *w = nullptr, void *data = nullptr);
void palette3LevelRGB(Fl_Widget *w = nullptr, void *data = nullptr);
void palette4LevelRGB(Fl_Widget *w = nullptr, void *data = nullptr);
void palette332(Fl_Widget *w = nullptr, void *data = nullptr);
void paletteSort(Fl_Widget *w = nullptr, void *data = nullptr);

// The colour panel.
void checkPalette(Fl_Widget *w = nullptr, void *data = nullptr);
void checkHexColor(Fl_Widget *w = nullptr, void *data = nullptr);
void checkColor(Fl_Widget *w = nullptr, void *data = nullptr);
void checkBlend(Fl_Widget *w = nullptr, void *data = nullptr);
void checkTrans(Fl_Widget *w = nullptr, void *data = nullptr);
void checkHue(Fl_Widget *w = nullptr, void *data = nullptr);
void checkSatVal(Fl_Widget *w = nullptr, void *data = nullptr);
void updateSwatch();

// Accessors.
Fl_Double_Window *getWindow();
int getTool();
int getClone();
int getFontFace();
int getFontSize();
const char *getTextInput();
int getTextSmooth();

void updateCoords(char *text);

// Test seams: replace the Esc poll (null restores the key poll) and select a
// paint mode as if chosen from the "Paint Mode" list.
void setEscapePoll(bool (*poll)());
void setPaintMode(int mode);
} // namespace Gui

#endif
