// The renderer, which visits only the cells that can change, against the
// plain loops over the whole rectangle: the same pixels, painted in the same
// order, with the same random draws.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "FineAirbrushReference.h"
#include "RenderReference.h"
#include "TestUtil.h"
#include "paint/Render.h"
#include "paint/RenderModes.h"
#include "raster/Math.h"

namespace {
struct Scene {
  const char *name;
  int image_w, image_h;
  std::function<void()> draw;
  // Cells in the border are painted only through wrap-around.
  bool wrap = false;
};

void freehand(int size, int shape,
              const std::vector<std::pair<int, int>> &path) {
  Project::brush->make(shape, size);
  Stroke *s = Project::stroke;
  s->type = Stroke::FREE;
  s->begin(path[0].first, path[0].second, 0, 0, 1);
  for (size_t i = 1; i < path.size(); i++)
    s->draw(path[i].first, path[i].second, 0, 0, 1);
  s->end(path.back().first, path.back().second);
}

std::vector<std::pair<int, int>> diagonal(int x, int y, int length, int step) {
  std::vector<std::pair<int, int>> p;
  for (int i = 0; i <= length; i += step)
    p.push_back({x + i, y + i});
  return p;
}

const Scene scenes[] = {
    {"diagonal, 40-pixel brush", 520, 520,
     [] { freehand(40, Brush::CIRCLE, diagonal(80, 90, 420, 7)); }},
    {"zigzag, square brush", 600, 400,
     [] {
       freehand(24, Brush::SQUARE,
                {{100, 100}, {200, 300}, {300, 120}, {420, 330}, {500, 110}});
     }},
    {"line brushes", 400, 300,
     [] {
       freehand(16, Brush::HLINE, {{80, 80}, {300, 200}});
       Project::brush->make(Brush::VLINE, 12);
       Project::stroke->drawBrushLine(120, 230, 330, 90, 255);
       Project::stroke->size(60, 60, 360, 260);
     }},
    {"filled oval with a hole", 400, 400,
     [] {
       Map *m = Project::map;
       m->ovalfill(120, 110, 350, 300, 255);
       m->ovalfill(200, 170, 260, 230, 0);
       Project::stroke->size(120, 110, 350, 300);
     }},
    {"two blobs far apart", 700, 500,
     [] {
       Map *m = Project::map;
       m->ovalfill(90, 90, 130, 120, 255);
       m->rectfill(600, 470, 640, 520, 255);
       Project::stroke->size(90, 90, 640, 520);
     }},
    // Across the border to the storage's edge: the widened rectangle is cut,
    // so the map's outer cells, which are never edge cells, are part of it.
    // A cell of the outer column beside an empty one is nearest to an edge
    // cell of another row.
    {"against the edge", 200, 160,
     [] {
       Map *m = Project::map;
       m->rectfill(0, 20, 100, 120, 255);
       m->vline(130, 0, 150, 255);
       m->rectfill(1, 140, 30, 160, 255);
       m->ovalfill(m->w - 120, m->h - 100, m->w + 10, m->h + 20, 255);
       Project::stroke->size(0, 0, m->w - 1, m->h - 1);
     },
     true},
    // Coverage of every value, as an anti-aliased stroke leaves it: odd and
    // even values read differently as blocks.
    {"uneven coverage", 300, 240,
     [] {
       Map *m = Project::map;
       TestRandom r(7);
       for (int y = 120; y < 260; y++)
         for (int x = 110; x < 290; x++)
           if ((x - 200) * (x - 200) + (y - 190) * (y - 190) < 4900)
             m->row[y][x] = (unsigned char)(r.next() & 255);
       Project::stroke->size(110, 120, 289, 259);
     }},
};

struct Settings {
  int trans, blend;
  bool clone, wrap;
};
const Settings settings[] = {
    {0, Blend::NORMAL, false, false},
    {90, Blend::SMOOTH, false, false},
    {200, Blend::DARKEN, true, false},
    {40, Blend::NORMAL, false, true},
};

int margin(int mode, int edge) {
  if (mode == Render::BLUR)
    return ((edge + 2) * (edge + 2) + 1) / 2 + 1;
  if (mode == Render::WATERCOLOR)
    return 3 << edge;
  return 1;
}
} // namespace

class RenderMatchTest : public EngineTest {
protected:
  // Renders the scene both ways and compares every pixel of the storage and
  // the generator's next value.
  void check(const Scene &scene, int mode, int edge, Settings st) {
    if (scene.wrap)
      st.wrap = true;
    SCOPED_TRACE(testing::Message()
                 << scene.name << ", mode " << mode << ", edge " << edge
                 << ", trans " << st.trans << ", blend " << st.blend
                 << (st.clone ? ", clone" : "") << (st.wrap ? ", wrap" : ""));
    Project::newImage(scene.image_w, scene.image_h);
    Undo::init();
    Bitmap *b = bmp();
    TestRandom pixels(mode * 31 + edge);
    for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++)
        b->row[y][x] = pixels.pixel() | (x % 5 ? (int)0xff000000 : 0);
    map()->clear(0);
    Brush *br = brush();
    br->color = (int)0xff3080c0;
    br->trans = st.trans;
    br->edge = edge;
    br->blend = st.blend;
    Clone::active = st.clone;
    Clone::wrap = st.wrap;
    Clone::x = 150;
    Clone::y = 140;
    Clone::moved = true;
    scene.draw();
    Blend::set(st.blend);

    Stroke *s = stroke();
    const int e = margin(mode, edge);
    const RenderReference::Rect r{
        std::max(s->x1 - e, 0), std::max(s->y1 - e, 0),
        std::min(s->x2 + e, b->w - 1), std::min(s->y2 + e, b->h - 1)};
    const int sx1 = s->x1, sy1 = s->y1, sx2 = s->x2, sy2 = s->y2;
    const std::vector<unsigned char> cells(
        map()->data, map()->data + (size_t)map()->w * map()->h);
    const std::vector<int> before(b->data, b->data + (size_t)b->w * b->h);

    // The reference paints through the same pixel writer, with the stroke's
    // rectangle and clone snapshot as the renderer leaves them.
    s->size(r.x1, r.y1, r.x2, r.y2);
    if (Clone::active)
      Clone::refresh(r.x1, r.y1, r.x2, r.y2);
    ProgramRandom replay{Math::rnd()};
    auto rng = [&replay]() { return replay.next(); };
    auto paint = [&](int x, int y, int t) { b->setpixel(x, y, br->color, t); };
    Map &m = *map();
    switch (mode) {
    case Render::SOLID:
      RenderReference::solid(m, r, st.trans, paint);
      break;
    case Render::ANTIALIASED:
      RenderReference::antialiased(m, r, st.trans, paint);
      break;
    case Render::COARSE:
    case Render::CHALK:
      RenderReference::airbrush(m, r, st.trans, edge, mode == Render::CHALK,
                                paint, rng);
      break;
    case Render::FINE: {
      const std::vector<int> t =
          fineAirbrushReference(m, r.x1, r.y1, r.x2, r.y2, st.trans, edge);
      const int width = r.x2 - r.x1 + 1;
      for (int y = r.y1; y <= r.y2; y++)
        for (int x = r.x1; x <= r.x2; x++)
          if (t[(size_t)(y - r.y1) * width + x - r.x1] >= 0)
            paint(x, y, t[(size_t)(y - r.y1) * width + x - r.x1]);
      break;
    }
    case Render::BLUR:
      RenderReference::gaussian(m, r, st.trans, edge, paint);
      break;
    default:
      RenderReference::watercolor(m, r, st.trans, edge, paint, rng);
      break;
    }
    const std::vector<int> expected(b->data, b->data + (size_t)b->w * b->h);
    // The block passes leave every cell of the rectangle at its lowest bit,
    // read or not.
    const bool blocks = mode == Render::COARSE || mode == Render::CHALK ||
                        mode == Render::WATERCOLOR;
    std::vector<unsigned char> expected_cells(
        map()->data, map()->data + (size_t)map()->w * map()->h);
    if (blocks)
      for (int y = r.y1; y <= r.y2; y++)
        for (int x = r.x1; x <= r.x2; x++)
          expected_cells[(size_t)y * map()->w + x] &= 1;

    std::copy(before.begin(), before.end(), b->data);
    std::copy(cells.begin(), cells.end(), map()->data);
    s->x1 = sx1;
    s->y1 = sy1;
    s->x2 = sx2;
    s->y2 = sy2;
    Gui::setPaintMode(mode);
    Render::begin();

    int changed = 0;
    for (size_t i = 0; i < expected.size(); i++) {
      changed += expected[i] != before[i];
      if (b->data[i] != expected[i]) {
        const int x = (int)(i % b->w), y = (int)(i / b->w);
        FAIL() << "first difference at " << x << "," << y << ": "
               << rgba(b->data[i]) << ", expected " << rgba(expected[i]);
      }
    }
    for (size_t i = 0; i < expected_cells.size(); i++)
      if (map()->data[i] != expected_cells[i]) {
        FAIL() << "coverage differs first at " << i % map()->w << ","
               << i / map()->w << ": " << (int)map()->data[i] << ", expected "
               << (int)expected_cells[i];
      }
    EXPECT_EQ(Math::rnd(), rng());
    // Every scene paints something in every mode.
    EXPECT_GT(changed, 0);
  }
};

TEST_F(RenderMatchTest, EveryModeMatchesThePlainLoops) {
  int k = 0;
  for (const Scene &scene : scenes)
    for (int mode = Render::SOLID; mode <= Render::CHALK; mode++)
      for (int edge : {0, 3}) {
        if (mode <= Render::ANTIALIASED && edge)
          continue;
        check(scene, mode, edge, settings[k++ % 4]);
        if (HasFatalFailure())
          return;
      }
}

// The softest edge runs up to 384 passes and grows Watercolor far beyond
// the shape.
TEST_F(RenderMatchTest, SoftestEdgeMatchesThePlainLoops) {
  const int modes[] = {Render::COARSE, Render::FINE, Render::BLUR,
                       Render::WATERCOLOR, Render::CHALK};
  int k = 0;
  for (int i : {0, 4, 5})
    for (int mode : modes) {
      check(scenes[i], mode, 7, settings[k++ % 4]);
      if (HasFatalFailure())
        return;
    }
}

// Watercolor's draws are made in the vectors of every processor where the
// wider ones are missing.
TEST_F(RenderMatchTest, WatercolorMatchesInNarrowVectors) {
  RenderModes::allowWideVectors(false);
  int k = 0;
  for (int i : {0, 1, 4})
    for (int edge : {3, 7}) {
      check(scenes[i], Render::WATERCOLOR, edge, settings[k++ % 4]);
      if (HasFatalFailure())
        break;
    }
  RenderModes::allowWideVectors(true);
}

// With plain Normal mixes Watercolor holds its grown cells back and paints
// them row by row: the same pixels as painting each as it grows, from
// several states of the generator, on every kind of shape, with the held
// cells painted at the end or after every pass, and with the masking under
// which it paints each cell at once.
TEST_F(RenderMatchTest, WatercolorHeldPaintMatchesThePlainLoops) {
  const int seeds[] = {1, (int)0x9e3779b9u, 12345, (int)0xdeadbeefu, -7};
  // The tests after this one see the generator as it would be without it.
  const int state = Math::state();
  int k = 0;
  for (int i : {0, 1, 2, 3, 4, 6})
    for (int edge : {3, 7}) {
      RenderModes::setWatercolorPaintInterval(k % 2 ? 0 : 50);
      brush()->alpha_mask = k % 6 == 5 ? 1 : 0;
      Math::restore(seeds[k % 5]);
      check(scenes[i], Render::WATERCOLOR, edge,
            {k * 37 % 256, Blend::NORMAL, false, false});
      k++;
      if (HasFatalFailure())
        break;
    }
  RenderModes::setWatercolorPaintInterval(50);
  brush()->alpha_mask = 0;
  Math::restore(state);
}
