#ifndef PELMORA_GUI_H
#define PELMORA_GUI_H

class Fl_Double_Window;
class View;

// The main window and the accessors through which the rest of the program
// reads its panels.
namespace Gui {
void init();
void show();

Fl_Double_Window *getWindow();
View *getView();
int getTool();
int getClone();
int getPaintMode();
int getFillRange();

void updateCoords(char *text);
void updateColor(int c);
void updateGetColor(int c);
void checkZoom();

void showProgress(float units);
int updateProgress(int unit);
void hideProgress();

// True while the Esc key is held down (polled, not an event).
bool escapeDown();

// Test seams: replace the Esc poll (null restores the key poll) and set the
// paint mode that the main window's "Paint Mode" list will own.
void setEscapePoll(bool (*poll)());
void setPaintMode(int mode);
} // namespace Gui

#endif
