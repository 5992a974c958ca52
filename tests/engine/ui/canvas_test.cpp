/*
 * Checks how a canvas gets its scale and rectangle from the screen, in what order its graphics are
 * drawn and clipped, and which polygon, material and size an image reports. The scaler tests pass
 * screen sizes straight to ComputeScaleFactor; the CanvasTest cases share a fixture world and the
 * global Screen, which starts at 1080 x 1920 and 160 dpi. Tests of layout and drawing build
 * objects, call Frame() and then read rectangles or the draw list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/camera.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

namespace {

using engine::CanvasScaler;

struct ScalerCase {
  const char* name;
  float width, height;
  CanvasScaler::ScreenMatchMode mode;
  // Weight between the two screen ratios: 0 follows width / 1080, 1 follows height / 1920. The
  // Expand and Shrink rows take the smaller or larger ratio instead.
  float match;
  float expected;
};

class ScalerTable : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(ScalerTable, ScaleFactorFromScreenSize) {
  const ScalerCase& c = GetParam();
  CanvasScaler scaler;
  scaler.SetScreenMatchMode(c.mode);
  scaler.SetMatchWidthOrHeight(c.match);
  EXPECT_NEAR(scaler.ComputeScaleFactor(c.width, c.height, 160), c.expected, 1e-4f) << c.name;
}

using M = CanvasScaler::ScreenMatchMode;
// Halfway, the ratios are blended by their logarithms: 1440 / 1080 = 1.333 and 1920 / 1920 = 1
// give sqrt(1.333 * 1) = 1.155, where a plain average would give 1.167. An empty screen has no
// usable ratio and yields 1, so dividing by the factor stays defined.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScalerTable,
    ::testing::Values(
        ScalerCase{"reference", 1080, 1920, M::MatchWidthOrHeight, 0, 1},
        ScalerCase{"half size", 540, 960, M::MatchWidthOrHeight, 0, 0.5f},
        ScalerCase{"tall keeps width", 1080, 2340, M::MatchWidthOrHeight, 0, 1},
        ScalerCase{"tall keeps height", 1080, 2340, M::MatchWidthOrHeight, 1, 2340.0f / 1920},
        ScalerCase{"wide, halfway (log lerp)", 1440, 1920, M::MatchWidthOrHeight, 0.5f,
                   std::sqrt(1440.0f / 1080)},
        ScalerCase{"expand takes the smaller", 1440, 1920, M::Expand, 0, 1},
        ScalerCase{"shrink takes the larger", 1440, 1920, M::Shrink, 0, 1440.0f / 1080},
        ScalerCase{"empty screen", 0, 0, M::MatchWidthOrHeight, 0, 1}),
    [](const auto& info) {
      std::string n = info.param.name;
      // GoogleTest allows letters, digits and underscores in these names, and they must stay
      // distinct after the replacement. The cast is needed because std::isalnum is undefined for
      // negative char values.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(CanvasScalerModes, ConstantAndPhysicalSizes) {
  CanvasScaler s;
  s.SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
  s.SetConstantScaleFactor(2);
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor(100, 100, 96), 2);
  s.SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor(100, 100, 144), 2);         // points: 72 per inch
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor(100, 100, 0), 96.0f / 72);  // unknown density: fallback
}

class CanvasTest : public ui_test::UiTest {};

TEST_F(CanvasTest, ScreenMetricsAreSettable) {
  EXPECT_EQ(engine::Screen::Width(), 1080);
  EXPECT_EQ(engine::Screen::Height(), 1920);
  EXPECT_FLOAT_EQ(engine::Screen::Dpi(), 160);
  EXPECT_EQ(engine::Screen::Orientation(), engine::ScreenOrientation::Portrait);
  int changes = 0;
  auto token = engine::Screen::Changed().Add([&] { ++changes; });
  engine::Screen::SetSize(2340, 1080);
  EXPECT_EQ(engine::Screen::Orientation(), engine::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(engine::Screen::SafeArea(), engine::Rect(0, 0, 2340, 1080));
  engine::Screen::SetSafeArea({0, 34, 2340, 1000});
  engine::Screen::SetDpi(480);
  EXPECT_EQ(engine::Screen::SafeArea().y, 34);
  EXPECT_FLOAT_EQ(engine::Screen::Dpi(), 480);
  EXPECT_EQ(changes, 3);
  // The callback writes to a local counter and Screen is global, so leaving it registered would
  // let later screen changes write to a dead variable.
  engine::Screen::Changed().Remove(token);
}

TEST_F(CanvasTest, SafeAreaInsetsOutliveSizeChanges) {
  // The insets are top, bottom, left, right, and y counts from the bottom edge. On 1170 x 2532
  // they leave a width of 1170 - 10 - 20 = 1140 and a height of 2532 - 132 - 102 = 2298.
  engine::Screen::SetSafeAreaInsets({132, 102, 10, 20});
  engine::Screen::SetSize(1170, 2532);
  EXPECT_EQ(engine::Screen::SafeArea(), engine::Rect(10, 102, 1140, 2298));
  engine::Screen::SetSize(600, 400);  // a resized window keeps its simulated notch
  EXPECT_EQ(engine::Screen::SafeArea(), engine::Rect(10, 102, 570, 166));
  EXPECT_EQ(engine::Screen::Insets().top, 132);
  // Insets larger than the screen leave an empty area, never a negative one; bad values read 0.
  engine::Screen::SetSafeAreaInsets({300, 300, -5, NAN});
  EXPECT_EQ(engine::Screen::SafeArea().height, 0);
  EXPECT_EQ(engine::Screen::SafeArea().x, 0);
  engine::Screen::ResetToDefaults();
  // Insets survive SetSize, so the reset has to clear them too, or the default safe area would
  // stay cut.
  EXPECT_EQ(engine::Screen::Insets(), engine::SafeAreaInsets{});
  EXPECT_EQ(engine::Screen::SafeArea(), engine::Rect(0, 0, 1080, 1920));
}

TEST_F(CanvasTest, RootRectangleFollowsScreenAndScaler) {
  auto canvas = MakeCanvas();
  canvas.scaler->SetMatchWidthOrHeight(1);
  engine::Screen::SetSize(1080, 2340);
  Frame();
  // The scale is 1.21875, so the canvas is 1080 / 1.21875 = 886.15 units wide and 1920 high. World
  // corners are in screen pixels again: corner 0 is bottom left, corner 2 top right.
  float s = 2340.0f / 1920;
  EXPECT_NEAR(canvas.canvas->ScaleFactor(), s, 1e-5f);
  EXPECT_NEAR(canvas.rect->Width(), 1080 / s, 1e-2f);
  EXPECT_NEAR(canvas.rect->Height(), 1920, 1e-2f);
  auto corners = canvas.rect->WorldCorners();
  EXPECT_NEAR(corners[0].x, 0, 1e-2f);
  EXPECT_NEAR(corners[2].x, 1080, 1e-2f);
  EXPECT_NEAR(corners[2].y, 2340, 1e-2f);
}

TEST_F(CanvasTest, CameraModeFillsTheCameraView) {
  engine::SceneObject* camObject = world.CreateObject("Camera");
  auto* cam = camObject->AddComponent<engine::Camera>();
  camObject->SetPosition({0, 0, -10});
  auto canvas = engine::CreateCanvas(world, "Canvas", engine::RenderMode::ScreenSpaceCamera);
  canvas.canvas->SetWorldCamera(cam);
  canvas.canvas->SetPlaneDistance(50);
  Frame();
  EXPECT_NEAR(canvas.object->Position().z, 40, 1e-3f);
  // The canvas corners project to the screen corners.
  auto corners = canvas.rect->WorldCorners();
  engine::Vector3 bl = cam->WorldToScreenPoint(corners[0]);
  engine::Vector3 tr = cam->WorldToScreenPoint(corners[2]);
  EXPECT_NEAR(bl.x, 0, 0.05f);
  EXPECT_NEAR(bl.y, 0, 0.05f);
  EXPECT_NEAR(tr.x, 1080, 0.05f);
  EXPECT_NEAR(tr.y, 1920, 0.05f);
  EXPECT_EQ(canvas.canvas->EventCamera(), cam);
  // A screen point lands on the matching place of a rectangle.
  engine::RectTransform* rt = engine::UiRect(engine::CreateUIObject(world, "R", canvas.object));
  // Anchors and pivot sit in the bottom-left corner, so local points count from the rectangle's
  // corner at (100, 100): the screen point (150, 120) becomes (50, 20).
  engine::PlaceRect(rt, {0, 0}, {0, 0}, {100, 100}, {200, 200}, {0, 0});
  engine::Vector2 local;
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {150, 120}, cam,
                                                                               local));
  EXPECT_NEAR(local.x, 50, 0.05f);
  EXPECT_NEAR(local.y, 20, 0.05f);
}

TEST_F(CanvasTest, CameraProjectionAndFieldOfView) {
  engine::SceneObject* o = world.CreateObject("Camera");
  auto* cam = o->AddComponent<engine::Camera>();
  cam->SetMain(true);
  // A camera that looks at a 1920-unit-high canvas from 960 / tan(30°).
  float d = 960.0f / std::tan(30 * engine::mathf::kDeg2Rad);
  EXPECT_NEAR(d, 1662.77f, 0.01f);
  o->SetPosition({0, 0, -d});
  engine::Vector3 centre = cam->WorldToViewportPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
  // At this distance 30 degrees above the axis reaches y = 960, which is the top of the view, so
  // the vertical field of view is 60 degrees. The width follows the screen's shape: 960 * 1080 /
  // 1920 = 540.
  engine::Vector3 top = cam->WorldToViewportPoint({540, 960, 0});
  EXPECT_NEAR(top.x, 1, 1e-4f);
  EXPECT_NEAR(top.y, 1, 1e-4f);
  engine::Ray ray = cam->ScreenPointToRay({1080, 1920});
  // Solves origin.z + t * direction.z = 0 for t, the point where the ray meets the plane z = 0.
  engine::Vector3 hit = ray.GetPoint((0 - ray.origin.z) / ray.direction.z);
  EXPECT_NEAR(hit.x, 540, 0.05f);
  EXPECT_NEAR(hit.y, 960, 0.05f);
  EXPECT_EQ(engine::Camera::MainOf(world), cam);
}

TEST_F(CanvasTest, DrawOrderFollowsSortingThenHierarchy) {
  // The canvases are made in the order 5, 10, 0, so creation order cannot pass for sorting order.
  // Inside a canvas a parent is drawn before its children, and siblings in the order they were
  // added.
  auto low = MakeCanvas("Low", 5);
  auto high = MakeCanvas("High", 10);
  auto zero = MakeCanvas("Zero", 0);
  MakeBox(low.object, "low1", 0, 0, 10, 10);
  MakeBox(low.object, "low2", 0, 0, 10, 10);
  engine::Image* parent = MakeBox(high.object, "high", 0, 0, 10, 10);
  MakeBox(parent->Owner(), "highChild", 0, 0, 10, 10);
  MakeBox(zero.object, "zero", 0, 0, 10, 10);
  // A nested canvas with its own order draws on top of everything; one without stays in place.
  engine::SceneObject* nested = engine::CreateUIObject(world, "Nested", zero.object);
  auto* nc = nested->AddComponent<engine::Canvas>();
  nc->SetOverrideSorting(true);
  nc->SetSortingOrder(100);
  MakeBox(nested, "lifted", 0, 0, 10, 10);
  engine::SceneObject* inPlace = engine::CreateUIObject(world, "InPlace", low.object);
  inPlace->AddComponent<engine::Canvas>();
  MakeBox(inPlace, "inPlace", 0, 0, 10, 10);
  Frame();
  std::vector<std::string> order;
  for (auto& item : engine::UISystem::Of(world).BuildDrawList())
    order.push_back(item.graphic->Owner()->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"zero", "low1", "low2", "inPlace", "high", "highChild",
                                             "lifted"}));
}

TEST_F(CanvasTest, GroupsMultiplyAlphaAndMasksClip) {
  auto canvas = MakeCanvas();
  engine::Image* panel = MakeBox(canvas.object, "Panel", 100, 100, 200, 200);
  auto* group = panel->Owner()->AddComponent<engine::CanvasGroup>();
  group->SetAlpha(0.5f);
  panel->Owner()->AddComponent<engine::Mask>()->SetShowMaskGraphic(false);
  engine::Image* inner = MakeBox(panel->Owner(), "Inner", 50, 50, 400, 400);
  inner->SetColor({1, 0, 0, 0.8f});
  auto* innerGroup = inner->Owner()->AddComponent<engine::CanvasGroup>();
  innerGroup->SetAlpha(0.5f);
  Frame();
  // Group alphas multiply down the tree, 0.5 * 0.5 = 0.25, and the colour's own alpha comes on
  // top: 0.8 * 0.25 = 0.2.
  EXPECT_NEAR(inner->InheritedAlpha(), 0.25f, 1e-6f);
  EXPECT_NEAR(inner->EffectiveColor().a, 0.2f, 1e-6f);
  innerGroup->SetIgnoreParentGroups(true);
  EXPECT_NEAR(inner->InheritedAlpha(), 0.5f, 1e-6f);
  auto items = engine::UISystem::Of(world).BuildDrawList();
  // The mask's graphic stays in the list though it is not shown, so code that draws the list has
  // to test hidden.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].hidden);  // the mask's own graphic
  EXPECT_FALSE(items[0].clipped);
  EXPECT_TRUE(items[1].clipped);
  EXPECT_EQ(items[1].clipRect, engine::Rect(100, 100, 200, 200));
}

TEST_F(CanvasTest, DisabledCanvasHidesItsContent) {
  auto canvas = MakeCanvas();
  MakeBox(canvas.object, "Box", 0, 0, 10, 10);
  engine::SceneObject* nested = engine::CreateUIObject(world, "Nested", canvas.object);
  auto* nc = nested->AddComponent<engine::Canvas>();
  MakeBox(nested, "Hidden", 0, 0, 10, 10);
  nc->SetEnabled(false);
  Frame();
  auto items = engine::UISystem::Of(world).BuildDrawList();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].graphic->Owner()->Name(), "Box");
  canvas.canvas->SetEnabled(false);
  EXPECT_TRUE(engine::UISystem::Of(world).BuildDrawList().empty());
}

TEST_F(CanvasTest, ImageFillPolygons) {
  auto canvas = MakeCanvas();
  engine::Image* image = MakeBox(canvas.object, "Bar", 0, 0, 200, 100);
  // With the pivot in the centre, local coordinates run from -100 to 100 and -50 to 50, which the
  // expected corners below rely on.
  image->GetRectTransform()->SetPivot({0.5f, 0.5f});
  image->SetType(engine::Image::Type::Filled);
  image->SetFillMethod(engine::Image::FillMethod::Horizontal);
  image->SetFillAmount(0.25f);
  auto poly = image->FillPolygon();  // local: x from -100 to 100
  ASSERT_EQ(poly.size(), 4u);
  EXPECT_NEAR(poly[0].x, -100, 1e-3f);
  EXPECT_NEAR(poly[1].x, -50, 1e-3f);
  image->SetFillOrigin(1);
  // Origin 1 fills from the right: a quarter of 200 is 50, so the shape runs from 50 to 100.
  EXPECT_NEAR(image->FillPolygon()[0].x, 50, 1e-3f);
  image->SetFillAmount(2);  // clamped
  EXPECT_FLOAT_EQ(image->FillAmount(), 1);
  image->SetFillAmount(0);
  EXPECT_TRUE(image->FillPolygon().empty());
  // Radial 360 from the top, clockwise, a quarter: centre, top middle, top-right corner, right
  // middle.
  image->SetFillMethod(engine::Image::FillMethod::Radial360);
  image->SetFillOrigin(2);
  image->SetFillAmount(0.25f);
  poly = image->FillPolygon();
  ASSERT_EQ(poly.size(), 4u);
  EXPECT_NEAR(poly[0].x, 0, 1e-3f);
  EXPECT_NEAR(poly[1].x, 0, 1e-3f);
  EXPECT_NEAR(poly[1].y, 50, 1e-3f);
  // The rectangle's corner is a vertex of its own; joining top middle straight to right middle
  // would cut it off.
  EXPECT_NEAR(poly[2].x, 100, 1e-3f);
  EXPECT_NEAR(poly[2].y, 50, 1e-3f);
  EXPECT_NEAR(poly[3].x, 100, 1e-3f);
  EXPECT_NEAR(poly[3].y, 0, 1e-3f);
}

TEST_F(CanvasTest, MaterialPropertiesByName) {
  auto canvas = MakeCanvas();
  engine::Image* image = MakeBox(canvas.object, "Bar", 0, 0, 200, 100);
  EXPECT_FALSE(image->HasOwnMaterial());
  // Values go into a copy, because the image hands out a material even while it has none of its
  // own, and the last check wants the default to stay without _FillU.
  auto copy = std::make_shared<engine::Material>(*image->GetMaterial());
  copy->SetFloat("_FillU", 0.75f);
  copy->SetInt("_Steps", 2);
  copy->SetMainTextureOffset({-0.5f, 0});
  image->SetMaterial(copy);
  EXPECT_FLOAT_EQ(image->GetMaterial()->GetFloat("_FillU"), 0.75f);
  EXPECT_EQ(image->GetMaterial()->GetInt("_Steps"), 2);
  EXPECT_FALSE(engine::Material::Default()->HasFloat("_FillU"));
}

TEST_F(CanvasTest, NativeSizeFromRegisteredSprites) {
  engine::Sprites::Register("card_back", {{120, 168}});
  auto canvas = MakeCanvas();
  engine::Image* image = MakeBox(canvas.object, "Card", 0, 0, 10, 10);
  image->SetSprite("card_back");
  // Replaces the 10 x 10 of MakeBox by the registered 120 x 168, so the sprite must be registered
  // and set before this call.
  image->SetNativeSize();
  EXPECT_NEAR(image->GetRectTransform()->Width(), 120, 1e-4f);
  EXPECT_NEAR(image->GetRectTransform()->Height(), 168, 1e-4f);
  EXPECT_FLOAT_EQ(image->PreferredHeight(), 168);
}

}  // namespace
