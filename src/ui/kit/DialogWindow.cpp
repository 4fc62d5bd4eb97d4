/*
 * Builds dialogs from the top down: the caller advances a running y past its own controls, then
 * one of the button row methods closes the layout and fixes the height.
 */
#include "ui/kit/DialogWindow.h"

#include "ui/Gui.h"
#include "ui/kit/Separator.h"

DialogWindow::DialogWindow(int w, int h, const char *label)
    : Fl_Double_Window(w, h, label) {}

void DialogWindow::addOkButton(Fl_Button **ok, int *y) {
  const int ww = w();
  add(new Separator(this, 4, *y, ww - 8, 2, ""));
  *y += 8;
  *ok = new Fl_Button(ww - 72, *y, 64, 24, "OK");
  add(*ok);
  *y += 32;
  // With *y at 100 on entry, the button spans 108 to 132 and the window becomes 140 high.
  resize(x(), this->y(), ww, *y);
}

void DialogWindow::addOkCancelButtons(Fl_Button **ok, Fl_Button **cancel,
                                      int *y) {
  const int ww = w();
  add(new Separator(this, 4, *y, ww - 8, 2, ""));
  *y += 8;
  *cancel = new Fl_Button(ww - 72, *y, 64, 24, "Cancel");
  *ok = new Fl_Button(ww - 72 - 72, *y, 64, 24, "Ok");
  add(*cancel);
  add(*ok);
  *y += 32;
  resize(x(), this->y(), ww, *y);
}

void DialogWindow::show() {
  // Without a main window the position stays as it was.
  Fl_Double_Window *main = Gui::getWindow();
  if (main)
    position(main->x() + main->w() / 2 - w() / 2,
             main->y() + main->h() / 2 - h() / 2);
  Fl_Double_Window::show();
}
