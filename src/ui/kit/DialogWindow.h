#ifndef PELMORA_DIALOG_WINDOW_H
#define PELMORA_DIALOG_WINDOW_H

#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>

// A dialog whose height is set by the button row appended last.
class DialogWindow : public Fl_Double_Window {
public:
  DialogWindow(int w, int h, const char *label);

  // Append a separator and the button row at *y, advance *y past it and
  // make the window exactly that high.
  void addOkButton(Fl_Button **ok, int *y);
  void addOkCancelButtons(Fl_Button **ok, Fl_Button **cancel, int *y);
  // Shows the dialog centred over the main window.
  void show() override;
};

#endif
