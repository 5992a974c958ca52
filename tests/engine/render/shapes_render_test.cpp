// Filled polygons and thick poly-lines (engine/ui/shapes.h) as the renderer draws them.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/render_fixture.h"
#include "engine/ui/shapes.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::UIPolygon;
using engine::UIPolyline;
using engine::Vector2;
using enginetest::Near;
using enginetest::Str;

class ShapesRender : public enginetest::OffscreenFixture {
 protected:
  // A shape filling a rectangle centred at `centre`.
  template <class T>
  T* Shape(Vector2 centre, Vector2 size, Color color) {
    engine::SceneObject* o = engine::CreateUIObject(world, "Shape", canvas);
    engine::PlaceRect(engine::UiRect(o), {0, 0}, {0, 0}, centre, size);
    T* shape = o->AddComponent<T>();
    shape->SetColor(color);
    return shape;
  }
};

TEST_F(ShapesRender, ConcavePolygonFillsOnlyItsInside) {
  // An L over the rectangle x 50..150, y 50..150: the top-right quarter stays empty. Its inner
  // edge runs down the middle of pixel column 100.
  auto* l = Shape<UIPolygon>({100, 100}, {100, 100}, Color{0, 1, 0, 1});
  l->SetPoints({{0, 0}, {1, 0}, {1, 0.5f}, {0.505f, 0.5f}, {0.505f, 1}, {0, 1}});
  engine::Snapshot shot = Draw();
  struct Probe {
    Vector2 at;
    bool lit;
  } probes[] = {{{60, 60}, true}, {{140, 60}, true}, {{60, 140}, true},
                {{140, 140}, false}, {{120, 120}, false}, {{40, 100}, false}};
  for (const Probe& p : probes) {
    Color32 c = shot.AtScreenPoint(p.at.x, p.at.y);
    EXPECT_EQ(c.g > 200, p.lit) << p.at.x << "," << p.at.y << " " << Str(c);
  }
  // Edges are smoothed: a pixel cut by the edge is partly lit.
  Color32 edge = shot.At(100, 70);
  EXPECT_GT(edge.g, 40);
  EXPECT_LT(edge.g, 215);
}

TEST_F(ShapesRender, PolylineHasItsThicknessAndRoundJoins) {
  auto* line = Shape<UIPolyline>({100, 100}, {100, 100}, Color{1, 1, 1, 1});
  line->SetPoints({{0, 0}, {0.5f, 1}, {1, 0}});  // a caret from (50,50) up to (100,150)
  line->SetThickness(10);
  engine::Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(75, 100), {255, 255, 255}));  // on the first leg
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 150), {255, 255, 255}));  // the joint
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 100), {0, 0, 0}));  // inside the caret
  // 10 units wide: 4 pixels off the line is lit, 7 is not (across the first leg's normal).
  Vector2 n = Vector2{-2, 1} * (1 / std::sqrt(5.0f));
  Color32 in = shot.AtScreenPoint(75 + n.x * 4, 100 + n.y * 4);
  Color32 out = shot.AtScreenPoint(75 + n.x * 7, 100 + n.y * 7);
  EXPECT_GT(in.r, 200) << Str(in);
  EXPECT_LT(out.r, 30) << Str(out);
}

TEST_F(ShapesRender, FillUDrawsPartOfTheLineByLength) {
  auto* line = Shape<UIPolyline>({100, 100}, {100, 20}, Color{1, 1, 1, 1});
  line->SetPoints({{0, 0.5f}, {1, 0.5f}});
  line->SetThickness(6);
  line->MaterialInstance().SetFloat("_FillU", 0.3f);
  engine::Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(70, 100), {255, 255, 255}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(90, 100), {0, 0, 0}));
  EXPECT_EQ(UIPolyline::CutAt({{0, 0}, {10, 0}, {10, 10}}, false, 0.75f),
            (std::vector<Vector2>{{0, 0}, {10, 0}, {10, 5}}));
  EXPECT_TRUE(UIPolyline::CutAt({{0, 0}, {10, 0}}, false, 0).empty());
  EXPECT_EQ(UIPolyline::CutAt({{0, 0}, {1, 0}, {1, 1}}, true, 1).size(), 4u);
}

TEST_F(ShapesRender, PictureIsKeptUntilTheShapeChanges) {
  auto* poly = Shape<UIPolygon>({100, 100}, {80, 80}, Color{1, 0, 0, 1});
  poly->SetPoints({{0, 0}, {1, 0}, {0.5f, 1}});
  Draw();
  Draw();
  EXPECT_EQ(renderer->LastStats().texturesCreated, 0);
  poly->SetColor(Color{0, 0, 1, 1});  // colour is a tint, not a new picture
  EXPECT_TRUE(Near(Draw().AtScreenPoint(100, 80), {0, 0, 255}));
  EXPECT_EQ(renderer->LastStats().texturesCreated, 0);
  poly->SetPoints({{0, 0}, {1, 0}, {1, 1}});
  Color32 c = Draw().AtScreenPoint(130, 120);
  EXPECT_EQ(renderer->LastStats().texturesCreated, 1);
  EXPECT_TRUE(Near(c, {0, 0, 255})) << Str(c);
}

// A statistics-style graph: a filled area under a line of points over a panel.
TEST_F(ShapesRender, FilledGraphShapeScreenshot) {
  renderer->Resize(360, 240);
  engine::Screen::SetSize(360, 240);
  Solid(Color{0.09f, 0.11f, 0.14f, 1}, {180, 120}, {340, 220}, "panel_12");
  const std::vector<float> values = {0.20f, 0.35f, 0.30f, 0.55f, 0.48f, 0.70f,
                                     0.62f, 0.80f, 0.74f, 0.92f};
  std::vector<Vector2> line, area{{0, 0}};
  for (size_t i = 0; i < values.size(); ++i) {
    Vector2 p{i / static_cast<float>(values.size() - 1), values[i]};
    line.push_back(p);
    area.push_back(p);
  }
  area.push_back({1, 0});
  auto* fill = Shape<UIPolygon>({180, 114}, {300, 170}, Color{0.25f, 0.75f, 0.55f, 0.45f});
  fill->SetPoints(area);
  auto* stroke = Shape<UIPolyline>({180, 114}, {300, 170}, Color{0.35f, 0.95f, 0.7f, 1});
  stroke->SetPoints(line);
  stroke->SetThickness(5);
  auto* axis = Shape<UIPolyline>({180, 114}, {300, 170}, Color{0.6f, 0.65f, 0.7f, 1});
  axis->SetPoints({{0, 1}, {0, 0}, {1, 0}});
  axis->SetThickness(2);
  engine::Snapshot shot = Draw();
  Keep(shot, "filled-graph-shape.png");
  // Under the line the area shows; above it, the panel.
  Color32 under = shot.AtScreenPoint(300, 60), above = shot.AtScreenPoint(60, 170);
  EXPECT_GT(under.g, under.r + 40) << Str(under);
  EXPECT_TRUE(Near(above, {23, 28, 36}, 3)) << Str(above);
}

}  // namespace
