#include "ui/Dialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/x.H>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/Project.h"
#include "app/Version.h"
#include "canvas/View.h"
#include "palette/Palette.h"
#include "palette/Quantize.h"
#include "raster/Bitmap.h"
#include "ui/Editor.h"
#include "ui/Gui.h"
#include "ui/Images.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"
#include "ui/kit/Widget.h"

namespace {
void hideWindow(Fl_Widget *, void *data) {
  static_cast<Fl_Window *>(data)->hide();
}

// For the windows that only their OK button may dismiss.
void ignoreClose(Fl_Widget *, void *) {}

void setText(int value, InputInt *input) {
  char s[16];
  std::snprintf(s, sizeof(s), "%d", value);
  input->value(s);
}

// Shows the dialog and waits for its OK button, which has no callback of its
// own and is therefore queued by the toolkit when pressed.
void waitForOk(DialogWindow *dialog, Fl_Button *ok) {
  dialog->show();
  for (;;) {
    Fl_Widget *w = Fl::readqueue();
    if (!w)
      Fl::wait();
    else if (w == ok)
      break;
  }
  dialog->hide();
}

// Without a display (a run from a console, the unit tests) there is nobody
// to answer, and the toolkit would end the program on "Can't open display".
bool openDisplay() {
  if (fl_display)
    return true;
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  fl_open_display(display);
  return true;
}

// The box that holds the text of Message and Choice.
Fl_Box *textBox() {
  Fl_Box *box = new Fl_Box(FL_FLAT_BOX, 8, 8, 368, 64, "");
  box->labelsize(14);
  // Long texts wrap rather than run off both sides.
  box->align(FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  return box;
}
} // namespace

namespace About {
namespace Items {
DialogWindow *dialog;
Widget *logo;
Fl_Box *version;
Fl_Button *ok;
} // namespace Items

void init() {
  using namespace Items;
  dialog = new DialogWindow(384, 0, "About");
  logo = new Widget(dialog, 32, 8, 320, 96,
                    "Copyright (c) 2026 The Pelmora developers",
                    images_logo_large_png, -1, -1, nullptr);
  // The logo is drawn for the dark theme.
  if (Project::theme == 0)
    logo->bitmap->invert();
  logo->align(FL_ALIGN_BOTTOM);
  int lw = 0, lh = 0;
  logo->measure_label(lw, lh);
  int y = 8 + 96 + 8 + lh;
  version = new Fl_Box(FL_FLAT_BOX, 8, y, 368, 32, "Pelmora " PELMORA_VERSION);
  version->labelsize(14);
  version->align(FL_ALIGN_TOP | FL_ALIGN_INSIDE);
  y += 32;
  dialog->addOkButton(&ok, &y);
  ok->callback(hideWindow, dialog);
  dialog->end();
  dialog->set_modal();
}
} // namespace About

namespace JpegQuality {
namespace Items {
DialogWindow *dialog;
InputInt *quality;
Fl_Button *ok;
} // namespace Items

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "JPEG Quality");
  int y = 8;
  quality = new InputInt(dialog, 0, y, 96, 24, "Quality:", nullptr, 1, 100);
  quality->value("95");
  quality->center();
  y += 32;
  dialog->addOkButton(&ok, &y);
  dialog->callback(ignoreClose);
  dialog->end();
  dialog->set_modal();
}
} // namespace JpegQuality

namespace PngOptions {
namespace Items {
DialogWindow *dialog;
InputInt *alpha_levels;
CheckBox *use_palette;
CheckBox *use_alpha;
Fl_Button *ok;
} // namespace Items

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "PNG Options");
  alpha_levels =
      new InputInt(dialog, 0, 8, 96, 24, "Alpha Levels:", nullptr, 2, 16);
  alpha_levels->value("2");
  alpha_levels->center();
  use_palette =
      new CheckBox(dialog, 0, 40, 16, 16, "Use Current Palette", nullptr);
  use_palette->center();
  use_alpha =
      new CheckBox(dialog, 0, 64, 16, 16, "Save Alpha Channel", nullptr);
  use_alpha->value(1);
  use_alpha->center();
  int y = 88;
  dialog->addOkButton(&ok, &y);
  dialog->callback(ignoreClose);
  dialog->end();
  dialog->set_modal();
}
} // namespace PngOptions

namespace NewImage {
namespace Items {
DialogWindow *dialog;
InputInt *width;
InputInt *height;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

void close(Fl_Widget *, void *) {
  using namespace Items;
  dialog->hide();
  if (!Project::newImage(std::atoi(width->value()),
                         std::atoi(height->value()))) {
    Dialog::outOfMemory();
    return;
  }
  // Zoom 1 from the top-left corner, out of fit mode as with "Actual Size",
  // whose toggle is released with it: left pressed, it would take two
  // presses to fit again.
  Gui::checkZoomOne();
  Gui::getView()->drawMain(true);
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "New Image");
  width = new InputInt(dialog, 0, 8, 96, 24, "Width:", nullptr, 1, 10000);
  width->maximum_size(8);
  width->value("640");
  width->center();
  height = new InputInt(dialog, 0, 40, 96, 24, "Height:", nullptr, 1, 10000);
  height->maximum_size(8);
  height->value("480");
  height->center();
  int y = 72;
  dialog->addOkCancelButtons(&ok, &cancel, &y);
  ok->callback(close);
  cancel->callback(hideWindow, dialog);
  dialog->end();
  dialog->set_modal();
}
} // namespace NewImage

namespace MakePalette {
namespace Items {
DialogWindow *dialog;
InputInt *colors;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

void close(Fl_Widget *, void *) {
  using namespace Items;
  dialog->hide();
  const int n = std::atoi(colors->value());
  // The working memory is all taken before the palette changes, and the
  // image is not touched: without memory nothing has changed. (Not the
  // effects' guard, which would undo the image's last change.)
  try {
    Quantize::pca(Project::bmp, Project::palette, n);
  } catch (const std::bad_alloc &) {
    Gui::hideProgress();
    Dialog::outOfMemory();
  }
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Create Palette");
  colors = new InputInt(dialog, 0, 8, 96, 24, "Colors:", nullptr, 1, 256);
  colors->center();
  int y = 40;
  dialog->addOkCancelButtons(&ok, &cancel, &y);
  ok->callback(close);
  cancel->callback(hideWindow, dialog);
  dialog->end();
  dialog->set_modal();
}
} // namespace MakePalette

namespace Message {
namespace Items {
DialogWindow *dialog;
Fl_Box *box;
Fl_Button *ok;
} // namespace Items

void init() {
  using namespace Items;
  dialog = new DialogWindow(384, 0, "Error");
  box = textBox();
  int y = 72;
  dialog->addOkButton(&ok, &y);
  ok->callback(hideWindow, dialog);
  dialog->end();
  dialog->set_modal();
}
} // namespace Message

namespace Choice {
int yes = 0;

namespace Items {
DialogWindow *dialog;
Fl_Box *box;
Fl_Button *yes_button;
Fl_Button *no_button;
} // namespace Items

void answerYes(Fl_Widget *, void *) {
  Choice::yes = 1;
  Items::dialog->hide();
}

void answerNo(Fl_Widget *, void *) {
  Choice::yes = 0;
  Items::dialog->hide();
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(384, 0, "Error");
  box = textBox();
  int y = 72;
  dialog->addOkCancelButtons(&yes_button, &no_button, &y);
  yes_button->label("Yes");
  no_button->label("No");
  yes_button->callback(answerYes);
  no_button->callback(answerNo);
  dialog->end();
  dialog->set_modal();
}
} // namespace Choice

namespace Dialog {
void init() {
  About::init();
  JpegQuality::init();
  PngOptions::init();
  NewImage::init();
  MakePalette::init();
  Editor::init();
  Message::init();
  Choice::init();
}

void about() {
  About::Items::dialog->show();
}

void jpegQuality() {
  waitForOk(JpegQuality::Items::dialog, JpegQuality::Items::ok);
}

int jpegQualityValue() {
  return std::atoi(JpegQuality::Items::quality->value());
}

void pngOptions() {
  waitForOk(PngOptions::Items::dialog, PngOptions::Items::ok);
}

int pngUsePalette() {
  return PngOptions::Items::use_palette->value();
}

int pngUseAlpha() {
  return PngOptions::Items::use_alpha->value();
}

int pngAlphaLevels() {
  return std::atoi(PngOptions::Items::alpha_levels->value());
}

void newImage() {
  using namespace NewImage::Items;
  setText(Project::bmp->clip_w, width);
  setText(Project::bmp->clip_h, height);
  dialog->show();
}

void makePalette() {
  using namespace MakePalette::Items;
  setText(Project::palette->max, colors);
  dialog->show();
}

void editor() {
  Editor::begin();
}

void message(const char *title, const char *text) {
  using namespace Message::Items;
  if (!dialog || !openDisplay()) {
    std::fprintf(stderr, "%s: %s\n", title, text);
    return;
  }
  dialog->copy_label(title);
  box->copy_label(text);
  dialog->show();
}

void outOfMemory() {
  message("Memory Error",
          "Not enough memory for this operation. The image was not changed.");
}

int choice(const char *title, const char *text) {
  using namespace Choice::Items;
  Choice::yes = 0;
  if (!dialog || !openDisplay())
    return 0;
  dialog->copy_label(title);
  box->copy_label(text);
  dialog->show();
  while (dialog->shown())
    Fl::wait();
  return Choice::yes;
}
} // namespace Dialog
