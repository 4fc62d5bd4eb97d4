#ifndef PELMORA_GUI_HOOKS_H
#define PELMORA_GUI_HOOKS_H

class View;

// What the painting engine, the file commands, the effects and the
// transforms may ask of the main window. Without a window (tests, before
// Gui::init) the accessors give the panels' defaults and the progress calls
// do nothing but poll Esc.
namespace Gui {
View *getView();
int getPaintMode();
int getFillRange();
// Makes c the paint colour and refreshes the colour panel.
void updateColor(int c);
// Redraws the palette panel and makes entry 0 the paint colour.
void drawPalette();

// Progress of a long operation: showProgress with the number of units it
// will report, updateProgress after each unit (-1 when Esc cancelled it, the
// bar already hidden), hideProgress when it is done.
void showProgress(float units);
int updateProgress(int unit);
void hideProgress();

// True while the Esc key is held down (polled, not an event).
bool escapeDown();

// While a long operation runs it lets the toolkit repaint now and then; the
// toolkit would also deliver the user's input then, and a key, click, drop
// or menu command handled in the middle could free or change the image the
// operation is working on. Between beginBusy and endBusy no input event
// reaches any window: only repaints happen, and Esc is read from the
// keyboard's state. Calls nest.
void beginBusy();
void endBusy();
bool isBusy();

// Holds the busy state for a scope.
class Busy {
public:
  Busy() { beginBusy(); }
  ~Busy() { endBusy(); }
  Busy(const Busy &) = delete;
  Busy &operator=(const Busy &) = delete;
};
} // namespace Gui

#endif
