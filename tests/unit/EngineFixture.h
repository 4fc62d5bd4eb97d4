/*
 * Gives the painting engine's shared static state known values before each test and resets part of
 * it afterwards. The brush and stroke are fetched through Project, so Project::init runs first.
 */
#ifndef PELMORA_TESTS_ENGINE_FIXTURE_H
#define PELMORA_TESTS_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include "app/Project.h"
#include "paint/Brush.h"
#include "paint/Clone.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Map.h"
#include "ui/Gui.h"

// A fresh 640 x 480 project with default brush, stroke, clone and paint
// settings, so that tests of the painting engine do not leak state.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    Project::init();
    Undo::init();
    Blend::set(Blend::NORMAL);
    Gui::setPaintMode(0);
    Gui::setEscapePoll(nullptr);
    Brush *b = Project::brush;
    b->make(Brush::CIRCLE, 1);
    b->edge = 0;
    // Opaque white, unlike the opaque red of a newly constructed Brush.
    b->color = (int)0xffffffff;
    b->trans = 0;
    b->blend = 0;
    b->aa = 0;
    b->alpha_mask = 0;
    Stroke *s = Project::stroke;
    s->type = Stroke::FREE;
    s->origin = s->constrain = false;
    Clone::x = Clone::y = Clone::dx = Clone::dy = 0;
    Clone::wrap = 0;
    Clone::mirror = 0;
    // With moved false, a stroke keeps the zero offset; clone tests set it to have the next stroke
    // fix a new one.
    Clone::active = Clone::moved = false;
  }

  void TearDown() override {
    // Runs even when a failed ASSERT cuts the test short, so its poll function does not stay
    // installed.
    Gui::setEscapePoll(nullptr);
    Gui::setPaintMode(0);
    Clone::active = false;
    Clone::wrap = 0;
    Undo::init();
  }

  static Bitmap *bmp() { return Project::bmp; }
  static Map *map() { return Project::map; }
  static Stroke *stroke() { return Project::stroke; }
  static Brush *brush() { return Project::brush; }
};

#endif
