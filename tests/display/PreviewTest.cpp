// The paint tool's drag and hover render and copy only what changed. What
// they leave on the back buffer must be what rendering the whole view afresh
// and painting the whole preview over it gives, at any zoom, with a
// translucent paint colour that would show a cell painted twice.
// For the toolkit's record of whether a window has been exposed yet.
#define FL_INTERNALS
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/x.H>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "../unit/TestUtil.h"
#include "Program.h"
#include "canvas/Tool.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Clone.h"
#include "paint/Render.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Map.h"
#include "ui/GuiItems.h"
#include "ui/kit/ToggleButton.h"

using Gui::Items::view;

namespace {
typedef std::vector<std::pair<int, int>> Path;

class PreviewTest : public testing::Test {
protected:
  static void SetUpTestSuite() { startProgram(); }

  void SetUp() override {
    Project::newImage(1500, 1200);
    Bitmap *b = Project::bmp;
    TestRandom r(3);
    // A photograph with a translucent patch, shown over the checkerboard.
    for (int y = b->clip_top; y <= b->clip_bottom; y++)
      for (int x = b->clip_left; x <= b->clip_right; x++)
        b->row[y][x] = (int)(r.next() & 0xffffff) |
                       ((x / 100 + y / 100) % 5 ? (int)0xff000000 : 0x40000000);
    Project::setTool(Project::PAINT);
    Project::tool->reset();
    Brush *brush = Project::brush;
    brush->make(Brush::CIRCLE, 88);
    brush->color = (int)0xff2060e0;
    brush->trans = 128;
    brush->aa = 0;
    Project::stroke->origin = Project::stroke->constrain = false;
    group = std::make_unique<Fl_Group>(0, 0, 10, 10);
    group->end();
    reference =
        std::make_unique<View>(group.get(), 0, 0, view->w(), view->h(), "");
  }

  void TearDown() override {
    Project::tool->reset();
    reference.reset();
    group.reset();
    Gui::Items::clone->var = 0;
  }

  // Zoomed about (330, 350), where the strokes below are drawn.
  void zoomTo(float zoom) {
    view->zoom = zoom;
    view->ox = std::max(0, 330 - (int)(view->w() / 2 / zoom));
    view->oy = std::max(0, 350 - (int)(view->h() / 2 / zoom));
    view->drawMain(false);
  }

  // The whole view rendered afresh and the whole colour preview over it.
  void renderReference() {
    reference->zoom = view->zoom;
    reference->ox = view->ox;
    reference->oy = view->oy;
    reference->drawMain(false);
    Project::stroke->previewPaint(reference->back_buffer, view->ox, view->oy,
                                  view->zoom, view->swap_rb);
  }

  // The first pixel of the view where the two back buffers differ, or none.
  ::testing::AssertionResult sameView(const char *when) {
    for (int y = 0; y < view->h(); y++)
      for (int x = 0; x < view->w(); x++)
        if (view->back_buffer->row[y][x] != reference->back_buffer->row[y][x])
          return ::testing::AssertionFailure()
                 << when << ": first difference at " << x << "," << y << ": "
                 << rgba(view->back_buffer->row[y][x]) << ", expected "
                 << rgba(reference->back_buffer->row[y][x]);
    return ::testing::AssertionSuccess();
  }

  // The canvas's own window is made once the main window is mapped, and
  // neither is drawn before the server has exposed it.
  static void showWindow() {
    Gui::show();
    auto exposed = [](Fl_Window *w) {
      return w->shown() && !Fl_X::i(w)->wait_for_expose;
    };
    while (!exposed(Gui::getWindow()) || !exposed(view->window()))
      Fl::wait(0.05);
  }

  void pointAt(int x, int y) {
    view->image_x = x;
    view->image_y = y;
  }
  void moved() {
    view->last_image_x = view->image_x;
    view->last_image_y = view->image_y;
  }

  std::unique_ptr<Fl_Group> group;
  std::unique_ptr<View> reference;
};
} // namespace

TEST_F(PreviewTest, DragMatchesTheWholePreview) {
  const Path paths[] = {
      // A freehand stroke that doubles back over itself.
      {{300, 300}, {340, 330}, {420, 360}, {350, 340}, {300, 420}, {520, 430}},
      // A rectangle drawn out and pulled back in a single motion.
      {{300, 300}, {700, 650}, {360, 340}, {380, 330}},
  };
  const int types[] = {Stroke::FREE, Stroke::RECT};
  for (float zoom : {0.25f, 1.0f, 4.0f})
    for (int k = 0; k < 2; k++) {
      SCOPED_TRACE(testing::Message()
                   << "zoom " << zoom << " type " << types[k]);
      zoomTo(zoom);
      Project::stroke->type = types[k];
      const Path &path = paths[k];
      pointAt(path[0].first, path[0].second);
      Project::tool->push(view);
      moved();
      // A pixel in the corner: it is rendered again only with a rectangle
      // that reaches it, or with the whole view.
      const int fx = view->w() - 1, fy = view->h() - 1;
      bool marked = false;
      for (size_t i = 1; i < path.size(); i++) {
        SCOPED_TRACE(i);
        pointAt(path[i].first, path[i].second);
        Project::tool->drag(view);
        moved();
        int rx, ry, rw, rh;
        if (marked && view->toolRect(&rx, &ry, &rw, &rh) && fx >= rx - 2 &&
            fx < rx + rw + 2 && fy >= ry - 2 && fy < ry + rh + 2)
          marked = false;
        if (i == 1) {
          view->back_buffer->row[fy][fx] ^= 1;
          marked = true;
        }
        renderReference();
        if (marked)
          reference->back_buffer->row[fy][fx] ^= 1;
        ASSERT_TRUE(sameView("after a drag"));
      }
      // The freehand strokes never reached the corner below 4:1.
      if (zoom < 4 && types[k] == Stroke::FREE) {
        EXPECT_TRUE(marked);
      }
      Project::tool->reset();
    }
}

// Below 1:1 a long stroke that keeps crossing itself leaves every cell
// under the new segment covered, and each screen pixel under many of them:
// the part of the preview painted again must still count each pixel's
// cells as the whole preview does, translucent or opaque.
TEST_F(PreviewTest, DragOverALongStrokeMatchesTheWholePreview) {
  Project::stroke->type = Stroke::FREE;
  // A zigzag in 8-pixel steps, each sweep 4 pixels below the last.
  auto at = [](int i) {
    const int span = 100, period = 2 * span / 8, k = i % period;
    return std::make_pair(330 - span / 2 +
                              (k < period / 2 ? 8 * k : 2 * span - 8 * k),
                          300 + (i / period) * 4 + (i % 2) * 4);
  };
  for (float zoom : {0.25f, 0.37f})
    for (int trans : {128, 0}) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " trans " << trans);
      Project::brush->trans = trans;
      zoomTo(zoom);
      pointAt(at(0).first, at(0).second);
      Project::tool->push(view);
      moved();
      for (int i = 1; i <= 300; i++) {
        pointAt(at(i).first, at(i).second);
        Project::tool->drag(view);
        moved();
        if (i % 50 == 0 || i >= 298) {
          SCOPED_TRACE(i);
          renderReference();
          ASSERT_TRUE(sameView("after a drag"));
        }
      }
      Project::tool->reset();
    }
}

// The brush follows the pointer; the preview it leaves behind is taken away
// again, and the clone cursor stays where it is, drawn once.
TEST_F(PreviewTest, HoverMatchesTheWholePreview) {
  showWindow();
  const Path path = {{300, 300}, {305, 302}, {330, 300}, {420, 380},
                     {419, 381}, {300, 300}, {250, 500}};
  Project::stroke->type = Stroke::FREE;
  for (bool withClone : {false, true})
    for (float zoom : {0.25f, 1.0f, 4.0f}) {
      SCOPED_TRACE(testing::Message()
                   << "zoom " << zoom << " clone " << withClone);
      Gui::Items::clone->var = withClone;
      Clone::x = 320;
      Clone::y = 310;
      zoomTo(zoom);
      view->redraw();
      pointAt(path[0].first, path[0].second);
      moved();
      for (const auto &p : path) {
        pointAt(p.first, p.second);
        Project::tool->move(view);
        moved();
        renderReference();
        if (withClone) {
          const int sx = (int)((Clone::x - view->ox) * zoom);
          const int sy = (int)((Clone::y - view->oy) * zoom);
          reference->back_buffer->xorRectfill(sx - 12, sy, sx + 13, sy);
          reference->back_buffer->xorRectfill(sx, sy - 12, sx, sy + 13);
        }
        ASSERT_TRUE(sameView("after a move"));
      }
    }
}

namespace {
// The view as the screen shows it.
std::vector<unsigned> screenOf(View *v) {
  XSync(fl_display, False);
  XImage *img = XGetImage(fl_display, fl_xid(v->window()), v->x(), v->y(),
                          v->w(), v->h(), AllPlanes, ZPixmap);
  std::vector<unsigned> px;
  if (!img)
    return px;
  for (int y = 0; y < v->h(); y++)
    for (int x = 0; x < v->w(); x++)
      px.push_back((unsigned)XGetPixel(img, x, y) & 0xffffff);
  XDestroyImage(img);
  return px;
}
} // namespace

// A stroke's release renders and shows again only what the stroke changed
// and what its previews covered: the screen must then show what a whole
// redraw shows, with the hover footprint left where the press was not, a
// shape released away from its last update, soft edges, the anti-aliased
// end and the clone cursor. A long Solid stroke shows most of its bands
// while it paints, also where the view cuts them and when Esc stops it: its
// preview is taken off the screen before the release, so that only the
// release's own copies can show the paint.
TEST_F(PreviewTest, ReleaseShowsWhatAWholeRedrawShows) {
  showWindow();
  struct Case {
    float zoom;
    int mode, edge, type;
    bool aa, clone;
    bool long_path = false;
    // The Esc poll stops the render when asked this many times, 0 never.
    int stop_at = 0;
  };
  const Case cases[] = {
      {0.25f, Render::SOLID, 0, Stroke::FREE, false, false},
      {0.37f, Render::SOLID, 0, Stroke::FREE, false, false},
      {1.0f, Render::SOLID, 0, Stroke::FREE, false, false},
      {4.0f, Render::SOLID, 0, Stroke::FREE, false, false},
      {1.0f, Render::SOLID, 0, Stroke::FREE, true, false},
      {1.0f, Render::SOLID, 0, Stroke::FREE, false, true},
      {1.0f, Render::SOLID, 0, Stroke::LINE, false, false},
      {0.5f, Render::WATERCOLOR, 3, Stroke::FREE, false, false},
      {1.0f, Render::WATERCOLOR, 7, Stroke::FREE, false, false},
      {1.0f, Render::WATERCOLOR, 2, Stroke::FREE, true, false},
      {2.0f, Render::WATERCOLOR, 2, Stroke::LINE, false, true},
      {1.0f, Render::BLUR, 2, Stroke::OVAL, false, false},
      {1.0f, Render::SOLID, 0, Stroke::FREE, false, false, true},
      {0.37f, Render::SOLID, 0, Stroke::FREE, false, false, true},
      {4.0f, Render::SOLID, 0, Stroke::FREE, false, false, true},
      {1.0f, Render::SOLID, 0, Stroke::FREE, false, true, true},
      {1.0f, Render::SOLID, 0, Stroke::FREE, false, false, true, 400},
      {1.0f, Render::WATERCOLOR, 1, Stroke::FREE, false, false, true},
  };
  const Path short_path = {{300, 300}, {340, 330}, {420, 360},
                           {350, 340}, {300, 420}, {520, 430}};
  // From above the view at 1:1 to below it, doubling back.
  const Path long_path = {{250, 40},  {300, 200}, {350, 330},
                          {420, 470}, {380, 560}, {460, 760}};
  static int polls_left;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "zoom " << c.zoom << " mode " << c.mode << " edge "
                 << c.edge << " type " << c.type << " aa " << c.aa << " clone "
                 << c.clone << " long " << c.long_path << " stop "
                 << c.stop_at);
    const Path &path = c.long_path ? long_path : short_path;
    Gui::setPaintMode(c.mode);
    Project::brush->edge = c.edge;
    Project::brush->aa = c.aa;
    Project::stroke->type = c.type;
    Gui::Items::clone->var = c.clone;
    Clone::x = 320;
    Clone::y = 310;
    zoomTo(c.zoom);
    view->drawMain(true);
    // The brush shown away from where the press comes.
    pointAt(200, 250);
    moved();
    Project::tool->move(view);
    pointAt(path[0].first, path[0].second);
    Project::tool->push(view);
    moved();
    for (size_t i = 1; i < path.size(); i++) {
      pointAt(path[i].first, path[i].second);
      Project::tool->drag(view);
      moved();
    }
    // A shape released short of its last update.
    if (c.type != Stroke::FREE)
      pointAt(330, 330);
    auto picture = [] {
      const Bitmap *b = Project::bmp;
      return std::vector<int>(b->data, b->data + (size_t)b->w * b->h);
    };
    const std::vector<int> before = picture();
    if (c.long_path)
      view->drawMain(true);
    if (c.stop_at) {
      polls_left = c.stop_at;
      Gui::setEscapePoll([] { return --polls_left < 0; });
    }
    Project::tool->release(view);
    Gui::setEscapePoll(nullptr);
    ASSERT_NE(picture(), before);
    if (c.stop_at) {
      EXPECT_LT(polls_left, 0) << "the render was not stopped";
    }
    const std::vector<unsigned> shown = screenOf(view);
    view->drawMain(true);
    const std::vector<unsigned> whole = screenOf(view);
    ASSERT_EQ(shown.size(), whole.size());
    ASSERT_FALSE(shown.empty());
    size_t first = 0;
    while (first < shown.size() && shown[first] == whole[first])
      first++;
    EXPECT_EQ(first, shown.size())
        << "first difference at " << first % view->w() << ","
        << first / view->w();
    Undo::pop();
  }
  Gui::setPaintMode(Render::SOLID);
  Project::brush->edge = 0;
}
