#ifndef PELMORA_GUI_HOOKS_H
#define PELMORA_GUI_HOOKS_H

class View;

// What the painting engine, palette generation, the file commands, the
// effects and the transforms may ask of the main window. Without a window
// (tests, before Gui::init) the accessors give the panels' defaults and the
// progress calls do nothing but poll Esc.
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

// The pace of a long operation, shared by renders and the progress calls:
// startPacing as it begins, then pace() after each row or pass. PACE_CANCEL
// when Esc is held (looked at every 10 ms), PACE_REPAINT when it is time to
// show the work so far and let the toolkit handle events (every 100 ms).
enum { PACE_GO, PACE_REPAINT, PACE_CANCEL };
void startPacing();
int pace();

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
