/*
 * Builds an 800 by 600 window filled by the canvas view and stands in for the panels with fixed
 * answers and empty updates; only the paint mode can be set. init must run before show, since the
 * window and view pointers are null until then.
 */
#include "Gui.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/x.H>

#include "View.h"

// A plain window around the canvas; the full main window replaces it.
namespace Gui {
namespace {
Fl_Double_Window *window = nullptr;
View *view = nullptr;
int paint_mode = 0;

bool escapeKey() {
  // With no display open there is no keyboard to poll, so the key counts as up.
  return fl_display && Fl::get_key(FL_Escape);
}
bool (*escape_poll)() = escapeKey;
} // namespace

void init() {
  window = new Fl_Double_Window(800, 600, "Pelmora");
  Fl_Group *middle = new Fl_Group(0, 0, 800, 600);
  view = new View(middle, 0, 0, 800, 600, "View");
  middle->resizable(view);
  middle->end();
  window->resizable(view);
  window->size_range(640, 480);
  window->end();
}

void show() {
  window->show();
}

Fl_Double_Window *getWindow() {
  return window;
}
View *getView() {
  return view;
}
int getTool() {
  return 0;
}
int getClone() {
  return 0;
}
int getPaintMode() {
  return paint_mode;
}
int getFillRange() {
  return 0;
}

void updateCoords(char *) {}
void updateColor(int) {}
void updateGetColor(int) {}
void checkZoom() {}

void showProgress(float) {}
// Ignores the unit and returns -1 while Esc is held, else 0.
int updateProgress(int) {
  return escapeDown() ? -1 : 0;
}
void hideProgress() {}

bool escapeDown() {
  return escape_poll();
}

void setEscapePoll(bool (*poll)()) {
  escape_poll = poll ? poll : escapeKey;
}

void setPaintMode(int mode) {
  paint_mode = mode;
}
} // namespace Gui
