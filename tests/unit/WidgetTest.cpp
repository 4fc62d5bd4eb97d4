/*
 * Builds kit widgets inside real FLTK groups and windows, hands them events or fires their
 * callbacks directly, then reads back their fields; no test calls show(). The WidgetKit tests
 * share a fixture that creates the parent group and clears the file-level call log before each
 * test. Widgets given record() as their callback write to that log, so a test can tell how often,
 * by whom and with what data it was called. The WidgetKitWindow tests create and delete their own
 * windows or groups, and the death test runs its widget in a child process.
 */
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "ui/Images.h"
#include "ui/kit/Button.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/Group.h"
#include "ui/kit/InputFloat.h"
#include "ui/kit/InputInt.h"
#include "ui/kit/InputText.h"
#include "ui/kit/Separator.h"
#include "ui/kit/StaticText.h"
#include "ui/kit/ToggleButton.h"
#include "ui/kit/Widget.h"

namespace {
// The log is global because an FLTK callback is a plain function pointer and cannot reach the
// fixture object. Tests that loop over cases either reset calls or compare it with its earlier
// value.
int calls;
Fl_Widget *last_sender;
void *last_data;

void record(Fl_Widget *w, void *data) {
  calls++;
  last_sender = w;
  last_data = data;
}

// Kit widgets are placed relative to this group, which sits away from the
// origin so that forgetting the offset shows.
class WidgetKit : public ::testing::Test {
protected:
  // Parent of the kit widgets and their owner: deleting an Fl_Group deletes its children, so the
  // fixture's tests do not delete the widgets they create.
  Fl_Group *group;
  void SetUp() override {
    calls = 0;
    last_sender = nullptr;
    last_data = nullptr;
    group = new Fl_Group(10, 20, 300, 200);
  }
  void TearDown() override {
    // An Fl_Group makes itself the current group when constructed. Closing it before the delete
    // keeps Fl_Group::current() from pointing at a dead group that later widgets would try to
    // join.
    group->end();
    delete group;
  }

  // Sends a mouse event at an offset from the widget's corner. Fl::event_x() and Fl::event_y()
  // read these two statics, so they must be set before handle() is called. Returns handle()'s
  // answer, where 1 means the event was used.
  static int press(Fl_Widget *w, int event, int dx, int dy) {
    Fl::e_x = w->x() + dx;
    Fl::e_y = w->y() + dy;
    return w->handle(event);
  }
};

// Every label measures 40 pixels, so centring is checked without a display.
void fixedMeasure(const Fl_Label *, int &w, int &h) {
  w = 40;
  h = 12;
}
// Registering a label type takes a draw and a measure function together; only the measuring
// matters here.
void noDraw(const Fl_Label *, int, int, int, int, Fl_Align) {}
// The first label type number FLTK leaves free for applications, so no built-in type is replaced.
const Fl_Labeltype fixed_label = FL_FREE_LABELTYPE;
} // namespace

TEST_F(WidgetKit, StripHoldsPictureAndTintedCopy) {
  Widget *w =
      new Widget(group, 5, 6, 96, 24, "Size", images_size_png, 6, 24, record);
  // Positions come back with the group's origin added: 10 + 5 and 20 + 6.
  EXPECT_EQ(w->x(), 15);
  EXPECT_EQ(w->y(), 26);
  EXPECT_EQ(w->w(), 96);
  EXPECT_EQ(w->h(), 24);
  EXPECT_STREQ(w->tooltip(), "Size");
  // The callback data is the address of var, so a callback can read the chosen value without
  // knowing the widget's class.
  EXPECT_EQ(w->user_data(), &w->var);
  EXPECT_EQ(w->var, 0);
  EXPECT_TRUE(w->use_highlight);
  ASSERT_NE(w->highlight, nullptr);
  EXPECT_EQ(w->bitmap->w, 96);
  EXPECT_EQ(w->bitmap->h, 24);

  // The streak's hairline start leaves the corner clear and its wide end is
  // opaque white. Lighten at 96 adds 159/255 of (0, 64, 128) and keeps alpha.
  EXPECT_EQ(w->bitmap->row[0][0], 0);
  // Green is 159 * 64 / 255 = 39.9, cut to 39 (0x27), and blue is 159 * 128 / 255 = 79.8, cut to
  // 79 (0x4f). Red is the low byte and stays 0.
  EXPECT_EQ(w->highlight->row[0][0], 0x004f2700);
  EXPECT_EQ(w->bitmap->row[12][88], (int)0xffffffff);
  EXPECT_EQ(w->highlight->row[12][88], (int)0xffffffff);

  // Tinting leaves the shared blending mode at Normal.
  EXPECT_EQ(Blend::current(0x11223344, 0x55667788, 0), 0x55667788);
}

TEST_F(WidgetKit, DrawingSurfaceStartsOpaqueBlack) {
  Widget *w = new Widget(group, 0, 0, 40, 30, "Palette", 8, 8, record);
  EXPECT_EQ(w->bitmap->w, 40);
  EXPECT_EQ(w->bitmap->h, 30);
  for (int y = 0; y < 30; y++)
    for (int x = 0; x < 40; x++)
      ASSERT_EQ(w->bitmap->row[y][x], (int)0xff000000);
  // Without a picture there is nothing to tint, so code using highlight must allow for null on
  // such a widget.
  EXPECT_EQ(w->highlight, nullptr);
  EXPECT_EQ(w->highlight_image, nullptr);
  EXPECT_FALSE(w->use_highlight);
  EXPECT_EQ(w->user_data(), &w->var);
  EXPECT_EQ(w->x(), 10);
}

// The two numbers after the picture are the cell size, and var becomes row * columns + column. The
// size strip has 96 / 6 = 16 columns and one row; the stroke strip has 4 columns and 2 rows. A
// push at (30, 30) on the latter is column 1, row 1, so 1 * 4 + 1 = 5. Column and row are clamped
// separately: (73, -40) keeps column 3 and moves to row 0, giving 3.
TEST_F(WidgetKit, ClickSelectsCellClampedToTheGrid) {
  Widget *size =
      new Widget(group, 0, 0, 96, 24, "Size", images_size_png, 6, 24, record);
  Widget *stroke = new Widget(group, 0, 30, 96, 48, "Stroke", images_stroke_png,
                              24, 24, record);
  struct Case {
    Widget *w;
    int event, dx, dy, var;
  } cases[] = {
      {size, FL_PUSH, 95, 5, 15},    {size, FL_PUSH, 0, 0, 0},
      {size, FL_PUSH, 6, 23, 1},     {size, FL_DRAG, 500, 5, 15},
      {size, FL_DRAG, -30, 5, 0},    {size, FL_DRAG, 50, 100, 8},
      {stroke, FL_PUSH, 30, 30, 5},  {stroke, FL_DRAG, 100, 200, 7},
      {stroke, FL_DRAG, -5, -5, 0},  {stroke, FL_PUSH, 95, 47, 7},
      {stroke, FL_DRAG, 73, -40, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    const int before = calls;
    EXPECT_EQ(press(c.w, c.event, c.dx, c.dy), 1);
    EXPECT_EQ(c.w->var, c.var);
    // Pushes and drags alike report exactly once, also when the pointer is outside the widget.
    EXPECT_EQ(calls, before + 1);
    EXPECT_EQ(last_data, &c.w->var);
  }
  // Selecting the cell already selected still reports it.
  press(stroke, FL_PUSH, 95, 47);
  press(stroke, FL_PUSH, 95, 47);
  // Eleven table cases plus the two repeated presses.
  EXPECT_EQ(calls, 13);
}

// A step below 1 defines no grid, so there is no cell to compute and no step to divide by. Presses
// and drags are then refused with 0, leaving var and the callback untouched.
TEST_F(WidgetKit, ZeroAndNegativeStepsIgnoreTheMouse) {
  Widget *surface = new Widget(group, 0, 0, 96, 96, "Hue", 0, 0, record);
  Widget *logo = new Widget(group, 0, 0, 320, 96, "(c)", images_logo_large_png,
                            -1, -1, record);
  for (Widget *w : {surface, logo}) {
    EXPECT_EQ(press(w, FL_PUSH, 10, 10), 0);
    EXPECT_EQ(press(w, FL_DRAG, 20, 10), 0);
    EXPECT_EQ(w->var, 0);
    // FL_ENTER is still accepted, since FLTK tracks a widget as the one below the mouse when it
    // takes this event.
    EXPECT_EQ(w->handle(FL_ENTER), 1);
    EXPECT_EQ(w->handle(FL_RELEASE), 0);
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(WidgetKit, IconButtonsKeepLabelAsTooltip) {
  Button *b =
      new Button(group, 4, 4, 24, 24, "Zoom In", images_zoom_fit_png, record);
  ToggleButton *t = new ToggleButton(group, 30, 4, 24, 24, "Show Grid",
                                     images_zoom_fit_png, record);
  EXPECT_EQ(b->x(), 14);
  EXPECT_EQ(t->x(), 40);
  EXPECT_EQ(t->y(), 24);
  EXPECT_STREQ(b->tooltip(), "Zoom In");
  EXPECT_STREQ(t->tooltip(), "Show Grid");
  EXPECT_EQ(b->user_data(), &b->var);
  EXPECT_EQ(t->user_data(), &t->var);
  EXPECT_EQ(b->bitmap->w, 24);
  EXPECT_EQ(t->bitmap->h, 24);
  EXPECT_EQ(b->var, 0);
  EXPECT_EQ(t->var, 0);
}

TEST_F(WidgetKit, ToggleButtonFlipsOnLeftPressOnly) {
  ToggleButton *t = new ToggleButton(group, 0, 0, 24, 24, "Show Grid",
                                     images_zoom_fit_png, record);
  // Fl::event_button() is derived from e_keysym by subtracting FL_Button, so this line selects the
  // button the next push seems to come from.
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  EXPECT_EQ(t->handle(FL_PUSH), 1);
  EXPECT_EQ(t->var, 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(last_data, &t->var);
  // The flip belongs to the push. A release that also acted would undo it or report it twice.
  EXPECT_EQ(t->handle(FL_RELEASE), 0);
  EXPECT_EQ(t->var, 1);
  EXPECT_EQ(t->handle(FL_PUSH), 1);
  EXPECT_EQ(t->var, 0);
  EXPECT_EQ(calls, 2);

  for (int button : {FL_RIGHT_MOUSE, FL_MIDDLE_MOUSE}) {
    Fl::e_keysym = FL_Button + button;
    EXPECT_EQ(t->handle(FL_PUSH), 0);
  }
  EXPECT_EQ(t->var, 0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(t->handle(FL_ENTER), 1);
  EXPECT_EQ(t->handle(FL_KEYBOARD), 0);
}

// The 96 pixels split into a 16 pixel button, a 64 pixel field and another 16 pixel button, so
// from x = 30 the parts start at 30, 46 and 110.
TEST_F(WidgetKit, InputIntLayout) {
  const char *label = "Grid X:";
  InputInt *in = new InputInt(group, 20, 10, 96, 24, label, record, 1, 256);
  EXPECT_EQ(in->x(), 30);
  EXPECT_EQ(in->y(), 30);
  EXPECT_EQ(in->w(), 96);
  EXPECT_EQ(in->dec->x(), 30);
  EXPECT_EQ(in->dec->w(), 16);
  EXPECT_EQ(in->input->x(), 46);
  EXPECT_EQ(in->input->y(), 30);
  EXPECT_EQ(in->input->w(), 64);
  EXPECT_EQ(in->inc->x(), 110);
  EXPECT_EQ(in->inc->w(), 16);
  EXPECT_EQ(in->inc->h(), 24);
  EXPECT_STREQ(in->dec->label(), "@<");
  EXPECT_STREQ(in->inc->label(), "@>");
  EXPECT_EQ(in->resizable(), in->input);
  EXPECT_EQ(in->children(), 3);
  EXPECT_STREQ(in->label(), label);
  // Same text at another address: the label is copied, so the caller's string need not outlive the
  // widget.
  EXPECT_NE(in->label(), label);
  EXPECT_EQ(in->labelsize(), 12);
  EXPECT_EQ(in->align(), FL_ALIGN_LEFT);
  EXPECT_EQ(in->input->maximum_size(), 5);
  EXPECT_EQ(in->input->textsize(), 12);
  EXPECT_EQ(in->input->when(), FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
  // The field starts empty; the minimum is not filled in by the constructor.
  EXPECT_STREQ(in->value(), "");
  in->maximum_size(8);
  EXPECT_EQ(in->input->maximum_size(), 8);
  // The group is closed: what follows joins the placement group.
  EXPECT_EQ(Fl_Group::current(), group);
}

// Each case types a text and fires one child's callback. The text is read as a number, stepped if
// a button sent it, clamped and written back. Stepping comes before clamping: an empty text counts
// as 0, plus 1 is 1, whereas clamping first would give 2. Trailing letters are ignored, so "12abc"
// steps to 13.
TEST_F(WidgetKit, InputIntClampsStepsAndRewrites) {
  InputInt *in = new InputInt(group, 0, 0, 96, 24, "Range:", record, 1, 100);
  struct Case {
    const char *text;
    Fl_Widget *sender;
    const char *shown;
  } cases[] = {
      {"250", in->input, "100"}, {"abc", in->input, "1"},
      {"007", in->input, "7"},   {"-40", in->input, "1"},
      {"1", in->dec, "1"},       {"5", in->dec, "4"},
      {"5", in->inc, "6"},       {"100", in->inc, "100"},
      {"12abc", in->inc, "13"},  {"99999999999999999999", in->input, "100"},
      {"", in->inc, "1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    calls = 0;
    in->value(c.text);
    c.sender->do_callback();
    EXPECT_STREQ(in->value(), c.shown);
    EXPECT_EQ(calls, 1);
    // The sender is the child that fired, while the data is the whole InputInt, unlike the plain
    // widgets that pass the address of var.
    EXPECT_EQ(last_sender, c.sender);
    EXPECT_EQ(last_data, in);
  }
}

// With the full int range as limits, a step past either end cannot be computed in int without
// overflow, and the typed numbers do not fit in int either. Both must end at the limit.
TEST_F(WidgetKit, InputIntExtremesDoNotOverflow) {
  InputInt *in =
      new InputInt(group, 0, 0, 96, 24, "", nullptr, INT_MIN, INT_MAX);
  in->value("-99999999999");
  in->dec->do_callback();
  EXPECT_STREQ(in->value(), "-2147483648");
  in->value("99999999999");
  in->inc->do_callback();
  EXPECT_STREQ(in->value(), "2147483647");
}

// Same order as for integers: 0.5 less 1 is -0.5, which clamps to 0.10. Unreadable text counts as
// 0 and also ends at the minimum, exponents are understood, and 2.349 is rounded rather than cut.
TEST_F(WidgetKit, InputFloatStepsByOneAndShowsTwoDecimals) {
  InputFloat *in =
      new InputFloat(group, 0, 0, 96, 24, "Amount:", record, 0.1, 10);
  EXPECT_EQ(in->input->maximum_size(), 5);
  EXPECT_EQ(in->inc->x(), 10 + 80);
  struct Case {
    const char *text;
    Fl_Widget *sender;
    const char *shown;
  } cases[] = {
      {"1.5", in->inc, "2.50"},     {"3", in->input, "3.00"},
      {"0.5", in->dec, "0.10"},     {"9.75", in->inc, "10.00"},
      {"x", in->input, "0.10"},     {"1e1", in->input, "10.00"},
      {"2.349", in->input, "2.35"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    calls = 0;
    in->value(c.text);
    c.sender->do_callback();
    EXPECT_STREQ(in->value(), c.shown);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last_sender, c.sender);
    EXPECT_EQ(last_data, in);
  }
}

// A value that rounds to zero is shown as 0.00, whatever its sign.
TEST_F(WidgetKit, InputFloatShowsNoNegativeZero) {
  // The sign has to be judged after rounding: 0.999 less 1 is -0.001, which printf's two decimals
  // would show as -0.00. By contrast -0.005 rounds away from zero to -0.01 and keeps its sign.
  InputFloat *in =
      new InputFloat(group, 0, 0, 96, 24, "Angle:", nullptr, -359.99, 359.99);
  struct Case {
    const char *text;
    Fl_Widget *sender;
    const char *shown;
  } cases[] = {
      {"-0", in->input, "0.00"},      {"-0.004", in->input, "0.00"},
      {"-.00", in->input, "0.00"},    {"0.999", in->dec, "0.00"},
      {"-0.005", in->input, "-0.01"}, {"0.5", in->dec, "-0.50"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    in->value(c.text);
    c.sender->do_callback();
    EXPECT_STREQ(in->value(), c.shown);
  }
}

// Clamping and rewriting are done by the widget itself, so they must not depend on a user callback
// being set.
TEST_F(WidgetKit, InputWithoutCallbackStillNormalises) {
  InputFloat *in = new InputFloat(group, 0, 0, 96, 24, "", nullptr, 0, 5);
  in->value("7");
  in->input->do_callback();
  EXPECT_STREQ(in->value(), "5.00");
}

TEST_F(WidgetKit, TextInputAndCheckBoxCopyTheirLabels) {
  char label[] = "Text:";
  InputText *text = new InputText(group, 5, 5, 120, 24, label, record);
  CheckBox *box = new CheckBox(group, 5, 40, 20, 20, label, record);
  // Overwriting the caller's buffer shows whether the widgets hold their own copy.
  label[0] = 'N';
  EXPECT_STREQ(text->label(), "Text:");
  EXPECT_STREQ(box->label(), "Text:");
  EXPECT_EQ(text->x(), 15);
  EXPECT_EQ(box->y(), 60);
  EXPECT_EQ(text->maximum_size(), 256);
  EXPECT_EQ(text->labelsize(), 12);
  EXPECT_EQ(text->textsize(), 12);
  EXPECT_EQ(text->when(), FL_WHEN_RELEASE | FL_WHEN_ENTER_KEY);
  EXPECT_EQ(text->user_data(), &text->var);
  EXPECT_EQ(box->user_data(), &box->var);
  EXPECT_EQ(text->var, 0);
}

TEST_F(WidgetKit, StaticDecorationKeepsLabelPointer) {
  const char *label = "Hue";
  StaticText *st = new StaticText(group, 4, 8, 80, 20, label);
  Separator *sep = new Separator(group, 4, 30, 100, 2, "");
  // Compares addresses, not text: the label is not copied, so the string passed in must live as
  // long as the widget.
  EXPECT_EQ(st->label(), label);
  EXPECT_EQ(st->box(), FL_NO_BOX);
  EXPECT_EQ(st->align(), FL_ALIGN_CENTER);
  EXPECT_EQ(st->labelsize(), 12);
  EXPECT_EQ(st->x(), 14);
  EXPECT_EQ(st->y(), 28);
  EXPECT_EQ(sep->x(), 14);
  EXPECT_EQ(sep->y(), 50);
  EXPECT_EQ(sep->w(), 100);
}

// Label and field are centred as one block on x = 160. For the 95 pixel InputInt the block is 40 +
// 95 = 135, half of it is 67 in whole numbers, so the label starts at 93 and the field at 133.
TEST_F(WidgetKit, CentringPutsLabelAndFieldTogetherInTheMiddle) {
  Fl::set_labeltype(fixed_label, noDraw, fixedMeasure);
  // The group spans x 10..309: its middle is 10 + 150.
  CheckBox *box = new CheckBox(group, 0, 0, 20, 20, "On", nullptr);
  InputInt *ii = new InputInt(group, 0, 30, 95, 24, "N:", nullptr, 0, 9);
  InputFloat *fi = new InputFloat(group, 0, 60, 96, 24, "F:", nullptr, 0, 9);
  InputText *ti = new InputText(group, 0, 90, 96, 24, "T:", nullptr);
  CheckBox *bare = new CheckBox(group, 0, 120, 21, 20, "", nullptr);
  // The box without text is left out, because fixedMeasure() would report 40 pixels even for an
  // empty label.
  for (Fl_Widget *w :
       {(Fl_Widget *)box, (Fl_Widget *)ii, (Fl_Widget *)fi, (Fl_Widget *)ti})
    w->labeltype(fixed_label);

  box->center();
  EXPECT_EQ(box->x(), 160 - 30);
  // A check box counts its label inside its own width, so it grows to 20 + 40; the inputs keep
  // their width and have the label outside, on the left.
  EXPECT_EQ(box->w(), 60);
  ii->center();
  EXPECT_EQ(ii->x(), 160 - 67 + 40);
  EXPECT_EQ(ii->w(), 95);
  // Moving the InputInt has to carry its children along.
  EXPECT_EQ(ii->input->x(), ii->x() + 16);
  fi->center();
  EXPECT_EQ(fi->x(), 160 - 68 + 40);
  ti->center();
  EXPECT_EQ(ti->x(), 160 - 68 + 40);
  EXPECT_EQ(ti->y(), 110);
  bare->center();
  EXPECT_EQ(bare->x(), 160 - 10);
  EXPECT_EQ(bare->w(), 21);
}

// A window's children use the window's own coordinates, wherever it is.
TEST(WidgetKitWindow, PlacementInWindowIgnoresItsScreenPosition) {
  Fl_Window *win = new Fl_Window(300, 200, 256, 100);
  CheckBox *box = new CheckBox(win, 4, 8, 20, 20, "", nullptr);
  Separator *sep = new Separator(win, 4, 40, 248, 2, "");
  win->end();
  EXPECT_EQ(box->x(), 4);
  EXPECT_EQ(box->y(), 8);
  EXPECT_EQ(sep->y(), 40);
  box->center();
  // Half of the window's 256 less half of the box's 20; the window's own x of 300 plays no part.
  EXPECT_EQ(box->x(), 118);
  delete win;
}

// Unlike InputInt, a Group stays current after construction, so widgets created next join it until
// the caller calls end().
TEST(WidgetKitWindow, GroupStaysOpenForItsChildren) {
  Group *g = new Group(5, 6, 100, 50, "Panel");
  EXPECT_EQ(Fl_Group::current(), g);
  EXPECT_EQ(g->labelsize(), 12);
  EXPECT_EQ(g->labelcolor(), FL_FOREGROUND_COLOR);
  EXPECT_EQ(g->align(), FL_ALIGN_TOP | FL_ALIGN_INSIDE);
  EXPECT_EQ(g->x(), 5);
  g->end();
  delete g;
}

// The row starts at the y passed in and moves it past itself: separator at 40, buttons 8 lower at
// 48, 24 high, then 8 of margin gives 80, which also becomes the window height. Buttons are laid
// out from the right edge: 256 - 8 - 64 = 184 for Cancel, and 184 - 8 - 64 = 112 for Ok.
TEST(WidgetKitWindow, OkCancelRow) {
  DialogWindow *win = new DialogWindow(256, 0, "Test");
  Fl_Button *ok = nullptr, *cancel = nullptr;
  int y = 40;
  win->addOkCancelButtons(&ok, &cancel, &y);
  win->end();
  EXPECT_EQ(y, 80);
  EXPECT_EQ(win->h(), 80);
  EXPECT_EQ(win->w(), 256);
  ASSERT_EQ(win->children(), 3);
  Fl_Widget *sep = win->child(0);
  EXPECT_NE(dynamic_cast<Separator *>(sep), nullptr);
  EXPECT_EQ(sep->x(), 4);
  EXPECT_EQ(sep->y(), 40);
  EXPECT_EQ(sep->w(), 248);
  EXPECT_EQ(sep->h(), 2);
  ASSERT_NE(cancel, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_STREQ(cancel->label(), "Cancel");
  EXPECT_EQ(cancel->x(), 184);
  EXPECT_EQ(cancel->y(), 48);
  EXPECT_EQ(cancel->w(), 64);
  EXPECT_EQ(cancel->h(), 24);
  EXPECT_STREQ(ok->label(), "Ok");
  EXPECT_EQ(ok->x(), 112);
  EXPECT_EQ(ok->y(), 48);
  EXPECT_EQ(ok->parent(), win);
  EXPECT_EQ(cancel->parent(), win);
  delete win;
}

// Same spacing with a single button: 10 + 8 + 24 + 8 = 50, and x is 200 - 8 - 64 = 128.
TEST(WidgetKitWindow, OkRow) {
  DialogWindow *win = new DialogWindow(200, 0, "Test");
  Fl_Button *ok = nullptr;
  int y = 10;
  win->addOkButton(&ok, &y);
  win->end();
  EXPECT_EQ(y, 50);
  EXPECT_EQ(win->h(), 50);
  ASSERT_NE(ok, nullptr);
  EXPECT_STREQ(ok->label(), "OK");
  EXPECT_EQ(ok->x(), 128);
  EXPECT_EQ(ok->y(), 18);
  EXPECT_EQ(ok->w(), 64);
  EXPECT_EQ(ok->h(), 24);
  EXPECT_EQ(ok->parent(), win);
  EXPECT_EQ(win->child(0)->y(), 10);
  delete win;
}

// Without a display the toolkit cannot even show the message and ends the
// program itself, also with status 1; either way construction never returns.
TEST(WidgetKitDeathTest, UndecodableImageEndsTheProgram) {
  static const unsigned char junk[] = {0, 1, 2,   3,   4,   5,   6, 7, 0, 0,
                                       0, 0, 'I', 'E', 'N', 'D', 0, 0, 0, 0};
  // EXPECT_EXIT runs the block in a child process, so the removed DISPLAY variable and the exit do
  // not reach the other tests. The empty pattern matches whatever is printed; the exit status is
  // what counts.
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        Fl_Group g(0, 0, 10, 10);
        new Widget(&g, 0, 0, 10, 10, "x", junk, 1, 1, nullptr);
      },
      ::testing::ExitedWithCode(1), "");
}
