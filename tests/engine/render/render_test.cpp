/*
 * Builds small UI scenes, draws them into an offscreen image and compares single pixels, areas or
 * draw statistics with expected values. The fixture sets up the screen, the renderer and a canvas;
 * a test adds images or labels, and Draw steps the world before it draws and reads the pixels
 * back. AtScreenPoint counts y from the bottom and At from the top row, so the two are not
 * interchangeable. The screen and the font library are global state, so the fixtures reset them.
 * The sprite painter, sprite names and font fallback are tested without a renderer.
 */
#include <gtest/gtest.h>

#include <array>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/font_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_painter.h"
#include "engine/ui/camera.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"

namespace {

using engine::Canvas;
using engine::CanvasGroup;
using engine::Color;
using engine::Color32;
using engine::Image;
using engine::Label;
using engine::LogCapture;
using engine::LogLevel;
using engine::Renderer;
using engine::SceneObject;
using engine::Snapshot;
using engine::Vector2;
using engine::World;

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Each channel may be off by `tolerance` on its own, which leaves room for rounding in blending.
// Alpha is not compared, so a test that cares about it has to look at the colour underneath.
bool Near(Color32 got, Color32 want, int tolerance = 2) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

std::string Str(Color32 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A 200 × 200 pixel screen whose canvas maps one UI unit to one pixel; the clear colour is black.
class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting first drops whatever screen settings an earlier test in the same process left
    // behind; the size has to be set after it.
    engine::Screen::ResetToDefaults();
    engine::Screen::SetSize(200, 200);
    renderer = Renderer::CreateOffscreen(200, 200);
    // A fatal failure here makes gtest skip the test body, so the tests use `renderer` without
    // checking it. TearDown still runs.
    ASSERT_TRUE(renderer);
    renderer->SetClearColor(Color{0, 0, 0, 1});
    canvas = MakeCanvas("Canvas", 0);
  }
  void TearDown() override { engine::Screen::ResetToDefaults(); }

  SceneObject* MakeCanvas(const std::string& name, int sortingOrder) {
    engine::CanvasParts parts = engine::CreateCanvas(world, name);
    // Constant pixel size keeps one UI unit equal to one pixel. With another scale mode the
    // positions and probes in these tests would no longer match.
    parts.scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ConstantPixelSize);
    parts.canvas->SetSortingOrder(sortingOrder);
    return parts.object;
  }

  // A solid image centred at `centre` (screen pixels from the bottom-left).
  Image* Solid(SceneObject* parent, Color color, Vector2 centre, Vector2 size,
               std::string sprite = "") {
    Image* image = engine::CreateImage(parent, "Image", color);
    image->SetSprite(std::move(sprite));
    engine::RectTransform* rt = image->GetRectTransform();
    // Children of the canvas are placed from its bottom-left corner; deeper ones from their
    // parent's centre, so pass positions relative to that.
    Vector2 anchor = parent->GetComponent<Canvas>() ? Vector2{0, 0} : Vector2{0.5f, 0.5f};
    // Under an image centred at (90, 100), a child placed at {20, 0} has its centre at (110, 100);
    // directly under the canvas the same numbers would mean the point (20, 0).
    engine::PlaceRect(rt, anchor, anchor, centre, size);
    return image;
  }

  // The step comes first so that what the test has just built or changed goes through a frame
  // before it is drawn. A test that must not run another frame calls DrawWorld itself instead.
  Snapshot Draw() {
    world.Step(1.0f / 60);
    renderer->DrawWorld(world);
    return renderer->Capture();
  }

  // Members are destroyed in reverse order, so the renderer goes before the world it may be
  // attached to. Keep `world` declared first.
  World world;
  std::unique_ptr<Renderer> renderer;
  SceneObject* canvas = nullptr;
};

// --- draw order ------------------------------------------------------------------------------

struct OrderCase {
  // Appears in the failure message and, with other characters turned into underscores, as the
  // test's name, so two cases must not share one.
  const char* name;
  // Takes the base fixture because DrawOrder is declared only after this struct. Each builder
  // casts the reference back to reach the helpers that DrawOrder makes public.
  std::function<void(RenderFixture&)> build;
  // In screen pixels from the bottom-left corner, as AtScreenPoint takes it.
  Vector2 probe;
  Color32 expected;
};

// The case builders are free lambdas and cannot call protected members, so this class republishes
// the two helpers and hands out the canvas through Root.
class DrawOrder : public RenderFixture, public ::testing::WithParamInterface<OrderCase> {
 public:
  using RenderFixture::MakeCanvas;
  using RenderFixture::Solid;
  SceneObject* Root() { return canvas; }
};

TEST_P(DrawOrder, TopmostColourWins) {
  // The scene is built in the test body, after SetUp has made the canvas, and before the one frame
  // that Draw runs.
  GetParam().build(*this);
  Snapshot shot = Draw();
  Color32 got = shot.AtScreenPoint(GetParam().probe.x, GetParam().probe.y);
  EXPECT_TRUE(Near(got, GetParam().expected)) << GetParam().name << ": got " << Str(got);
}

// Red square at (80, 100), blue square at (120, 100), both 60 wide: they overlap over x 90..110.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrder,
    ::testing::Values(
        OrderCase{"later sibling on top",
                  [](RenderFixture& f) {
                    // The cast holds because the test body above passes itself, and it is an
                    // instance of a DrawOrder subclass. Use these cases with no other fixture.
                    auto& d = static_cast<DrawOrder&>(f);
                    d.Solid(d.Root(), kRed, {80, 100}, {60, 60});
                    d.Solid(d.Root(), kBlue, {120, 100}, {60, 60});
                  },
                  {100, 100},
                  {0, 0, 255}},
        OrderCase{"earlier sibling shows where it is alone",
                  [](RenderFixture& f) {
                    // Same scene as the first case, but the probe at x = 60 lies only in red,
                    // which spans 50..110; blue begins at 90.
                    auto& d = static_cast<DrawOrder&>(f);
                    d.Solid(d.Root(), kRed, {80, 100}, {60, 60});
                    d.Solid(d.Root(), kBlue, {120, 100}, {60, 60});
                  },
                  {60, 100},
                  {255, 0, 0}},
        OrderCase{"child over its parent",
                  [](RenderFixture& f) {
                    auto& d = static_cast<DrawOrder&>(f);
                    Image* parent = d.Solid(d.Root(), kRed, {100, 100}, {100, 100});
                    // {0, 0} is relative to the parent's centre, so the green square covers
                    // 90..110 in both directions and the probe hits its middle.
                    d.Solid(parent->Owner(), kGreen, {0, 0}, {20, 20});
                  },
                  {100, 100},
                  {0, 255, 0}},
        OrderCase{"sibling after a parent covers its children",
                  [](RenderFixture& f) {
                    auto& d = static_cast<DrawOrder&>(f);
                    Image* parent = d.Solid(d.Root(), kRed, {100, 100}, {100, 100});
                    d.Solid(parent->Owner(), kGreen, {0, 0}, {20, 20});
                    // Blue spans 80..120 and hides the green child too: a parent's whole subtree
                    // is drawn before the parent's next sibling.
                    d.Solid(d.Root(), kBlue, {100, 100}, {40, 40});
                  },
                  {100, 100},
                  {0, 0, 255}},
        OrderCase{"higher canvas sorting order on top though built first",
                  [](RenderFixture& f) {
                    auto& d = static_cast<DrawOrder&>(f);
                    // Creation order alone would put blue on top, since its canvas is made later.
                    // Order 5 against 0 has to outweigh that.
                    d.Root()->GetComponent<Canvas>()->SetSortingOrder(5);
                    d.Solid(d.Root(), kRed, {100, 100}, {60, 60});
                    SceneObject* other = d.MakeCanvas("Other", 0);
                    d.Solid(other, kBlue, {100, 100}, {60, 60});
                  },
                  {100, 100},
                  {255, 0, 0}},
        OrderCase{"nested canvas overriding sorting draws above later siblings",
                  [](RenderFixture& f) {
                    auto& d = static_cast<DrawOrder&>(f);
                    Image* holder = d.Solid(d.Root(), kRed, {100, 100}, {60, 60});
                    // The canvas sits on the red image's own object, so red itself moves to order
                    // 3, above the blue sibling that stays in the root canvas at order 0.
                    auto* nested = holder->Owner()->AddComponent<Canvas>();
                    nested->SetOverrideSorting(true);
                    nested->SetSortingOrder(3);
                    d.Solid(d.Root(), kBlue, {100, 100}, {60, 60});
                  },
                  {100, 100},
                  {255, 0, 0}},
        OrderCase{"transparent image leaves what is below",
                  [](RenderFixture& f) {
                    auto& d = static_cast<DrawOrder&>(f);
                    d.Solid(d.Root(), kRed, {100, 100}, {60, 60});
                    // Blue with alpha 0 is last in order and covers the probe, yet blending has to
                    // leave the red beneath it unchanged.
                    d.Solid(d.Root(), Color{0, 0, 1, 0}, {100, 100}, {60, 60});
                  },
                  {100, 100},
                  {255, 0, 0}},
        OrderCase{"inactive object is not drawn",
                  [](RenderFixture& f) {
                    auto& d = static_cast<DrawOrder&>(f);
                    d.Solid(d.Root(), kRed, {100, 100}, {60, 60});
                    d.Solid(d.Root(), kBlue, {100, 100}, {60, 60})->Owner()->SetActive(false);
                  },
                  {100, 100},
                  {255, 0, 0}}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in parameter names. The cast to
      // unsigned char matters because isalnum is undefined for negative values.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// --- masks, groups, fills --------------------------------------------------------------------

TEST_F(RenderFixture, MaskedChildIsClippedToTheMask) {
  // The mask spans 75..125 in both directions and its child 25..175. The three black probes lie
  // inside the child but outside the mask, to the left, below and at a corner.
  Image* mask = Solid(canvas, Color{0.2f, 0.2f, 0.2f, 1}, {100, 100}, {50, 50});
  mask->Owner()->AddComponent<engine::RectMask2D>();
  Solid(mask->Owner(), kGreen, {0, 0}, {150, 150});
  Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 100), {0, 255, 0}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(80, 120), {0, 255, 0}));  // just inside
  EXPECT_TRUE(Near(shot.AtScreenPoint(60, 100), {0, 0, 0}));    // outside, still in child
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 40), {0, 0, 0}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(130, 130), {0, 0, 0}));
}

TEST_F(RenderFixture, HiddenMaskGraphicClipsWithoutDrawing) {
  Image* mask = Solid(canvas, kRed, {100, 100}, {50, 50});
  // The mask spans x 75..125. At 85 only the mask graphic could show, at 110 mask and child
  // overlap, and at 135 there is only the part of the child to be cut off.
  mask->Owner()->AddComponent<engine::Mask>()->SetShowMaskGraphic(false);
  Image* child = Solid(mask->Owner(), kGreen, {20, 0}, {50, 50});  // covers x 95..145
  (void)child;
  Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(85, 100), {0, 0, 0})) << "mask graphic drawn";
  EXPECT_TRUE(Near(shot.AtScreenPoint(110, 100), {0, 255, 0}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(135, 100), {0, 0, 0})) << "child not clipped";
}

TEST_F(RenderFixture, NestedMasksClipToTheirOverlap) {
  Image* outer = Solid(canvas, Color{0, 0, 0, 0}, {90, 100}, {60, 60});  // x 60..120
  outer->Owner()->AddComponent<engine::RectMask2D>();
  // The clip that remains is x 80..120. The probe at 70 is inside the outer mask only and the one
  // at 130 inside the inner mask only, so either mask failing alone is noticed. Both mask images
  // have alpha 0 and still clip.
  Image* inner = Solid(outer->Owner(), Color{0, 0, 0, 0}, {20, 0}, {60, 60});  // x 80..140
  inner->Owner()->AddComponent<engine::RectMask2D>();
  Solid(inner->Owner(), kGreen, {0, 0}, {200, 200});
  Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(70, 100), {0, 0, 0}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 100), {0, 255, 0}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(130, 100), {0, 0, 0}));
}

struct AlphaCase {
  const char* name;
  float outer, inner;
  // When set, the inner group's alpha stands alone instead of being multiplied by the outer one:
  // 0.2 and 0.75 give 0.75, not 0.15.
  bool innerIgnoresParents;
  float expectedRedShare;  // of the red image drawn over blue
};

class GroupAlpha : public RenderFixture, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(GroupAlpha, CanvasGroupAlphaBlendsOverWhatIsBelow) {
  const AlphaCase& c = GetParam();
  Solid(canvas, kBlue, {100, 100}, {200, 200});
  // The two nested images are fully transparent and only carry the groups; what shows is the red
  // square inside them, over a blue that no group touches.
  Image* outer = Solid(canvas, Color{0, 0, 0, 0}, {100, 100}, {100, 100});
  outer->Owner()->AddComponent<CanvasGroup>()->SetAlpha(c.outer);
  Image* inner = Solid(outer->Owner(), Color{0, 0, 0, 0}, {0, 0}, {100, 100});
  auto* group = inner->Owner()->AddComponent<CanvasGroup>();
  group->SetAlpha(c.inner);
  group->SetIgnoreParentGroups(c.innerIgnoresParents);
  Solid(inner->Owner(), kRed, {0, 0}, {60, 60});
  Snapshot shot = Draw();
  // Plain blending of red over blue. For a share of 0.25, red is 63.75 rounded to 64 and blue
  // 191.25 rounded to 191; the tolerance of 3 takes up rounding along the way.
  auto red = static_cast<uint8_t>(std::lround(255 * c.expectedRedShare));
  auto blue = static_cast<uint8_t>(std::lround(255 * (1 - c.expectedRedShare)));
  Color32 got = shot.AtScreenPoint(100, 100);
  EXPECT_TRUE(Near(got, {red, 0, blue}, 3)) << c.name << ": got " << Str(got);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupAlpha,
                         ::testing::Values(AlphaCase{"opaque", 1, 1, false, 1},
                                           AlphaCase{"half", 0.5f, 1, false, 0.5f},
                                           AlphaCase{"nested multiply", 0.5f, 0.5f, false, 0.25f},
                                           AlphaCase{"ignore parents", 0.2f, 0.75f, true, 0.75f},
                                           AlphaCase{"hidden", 0, 1, false, 0}),
                         [](const auto& info) {
                           // The case names hold only letters and spaces, so replacing the spaces
                           // is enough here. A name with other punctuation would need the stricter
                           // filter of the draw order cases.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(RenderFixture, ImageColourAlphaAndTintMultiply) {
  Solid(canvas, kBlue, {100, 100}, {200, 200});
  Image* image = Solid(canvas, Color{1, 1, 1, 0.5f}, {100, 100}, {60, 60});
  // A duration of 0 makes the tint count in the very next frame. White at alpha 0.5 times opaque
  // red is red at alpha 0.5, and over blue that gives (128, 0, 127).
  image->CrossFadeColor(Color{1, 0, 0, 1}, 0);  // the transition tint keeps only red
  Snapshot shot = Draw();
  Color32 got = shot.AtScreenPoint(100, 100);
  EXPECT_TRUE(Near(got, {128, 0, 127}, 3)) << Str(got);
}

struct FillCase {
  const char* name;
  Image::FillMethod method;
  // Its meaning depends on the method: for horizontal 0 is left and 1 right, for vertical 0 is
  // bottom and 1 top, and for radial 0 is bottom and 2 top.
  int origin;
  Vector2 filledProbe, emptyProbe;  // relative to the image's bottom-left corner (100 × 100)
};

class FillAmount : public RenderFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillAmount, HalfFillCoversHalfTheRectangle) {
  const FillCase& c = GetParam();
  // Both sprite names have to give the same fill, so the whole check runs once for each, and the
  // trace tells which round failed.
  for (const char* sprite : {"", "panel_0"}) {
    SCOPED_TRACE(std::string(c.name) + " sprite \"" + sprite + "\"");
    // The image of the first round would show through the unfilled half of the second and spoil
    // the count, so the canvas is emptied before each round.
    for (SceneObject* child : canvas->Children()) world.DestroyImmediate(child);
    Image* image = Solid(canvas, Color::White(), {100, 100}, {100, 100}, sprite);
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(0.5f);
    Snapshot shot = Draw();
    // The image has 100 × 100 pixels, so half is 5000, and 150 allows for a soft or shifted edge
    // of one and a half rows. Adding 0.5 samples pixel centres. The count alone would accept the
    // wrong half; the two probes settle which one is filled.
    int lit = 0;
    for (int y = 50; y < 150; ++y)
      for (int x = 50; x < 150; ++x) lit += shot.AtScreenPoint(x + 0.5f, y + 0.5f).r > 127;
    EXPECT_NEAR(lit, 5000, 150);
    // Probes are relative to the image, whose bottom-left corner is at (50, 50): {20, 50} reads
    // screen point (70, 100). They keep clear of the edge, so exact values can be asked for.
    EXPECT_EQ(shot.AtScreenPoint(50 + c.filledProbe.x, 50 + c.filledProbe.y).r, 255);
    EXPECT_EQ(shot.AtScreenPoint(50 + c.emptyProbe.x, 50 + c.emptyProbe.y).r, 0);
  }
}

// Clockwise from the top the right half fills first, so the last case has the probes of the bottom
// one swapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillAmount,
    ::testing::Values(
        FillCase{"horizontal from the left", Image::FillMethod::Horizontal, 0, {20, 50}, {80, 50}},
        FillCase{"horizontal from the right", Image::FillMethod::Horizontal, 1, {80, 50}, {20, 50}},
        FillCase{"vertical from the bottom", Image::FillMethod::Vertical, 0, {50, 20}, {50, 80}},
        FillCase{"vertical from the top", Image::FillMethod::Vertical, 1, {50, 80}, {50, 20}},
        // From the bottom, clockwise: the left half fills first.
        FillCase{"radial from the bottom", Image::FillMethod::Radial360, 0, {20, 50}, {80, 50}},
        FillCase{"radial from the top", Image::FillMethod::Radial360, 2, {80, 50}, {20, 50}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST_F(RenderFixture, EmptyFillDrawsNothing) {
  Image* image = Solid(canvas, Color::White(), {100, 100}, {100, 100});
  image->SetType(Image::Type::Filled);
  image->SetFillMethod(Image::FillMethod::Radial360);
  image->SetFillAmount(0);
  Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 100), {0, 0, 0}));
  // A black pixel would also result from drawing something invisible. The count shows that an
  // empty fill is left out of the draw list altogether.
  EXPECT_EQ(renderer->LastStats().items, 0);
}

// --- projection and scaling ------------------------------------------------------------------

TEST_F(RenderFixture, TargetSmallerThanTheScreenIsScaled) {
  // The screen is now twice the target's size, so everything is halved: the square at 250..350
  // lands on 125..175. The probes count target pixels; 90 stands for 180 on the screen, outside
  // the square.
  engine::Screen::SetSize(400, 400);
  Solid(canvas, kRed, {300, 300}, {100, 100});
  Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(150, 150), {255, 0, 0}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(90, 90), {0, 0, 0}));
}

TEST_F(RenderFixture, CameraCanvasProjectsThroughItsCamera) {
  // Only the camera canvas may draw here. The fixture's `canvas` pointer is dead from this point
  // on and must not be used in the rest of the test, nor may Solid be called with it.
  world.DestroyImmediate(canvas);
  SceneObject* camObject = world.CreateObject("Camera");
  auto* camera = camObject->AddComponent<engine::Camera>();
  camObject->SetPosition({0, 0, -10});
  engine::CanvasParts parts =
      engine::CreateCanvas(world, "CameraCanvas", engine::RenderMode::ScreenSpaceCamera);
  parts.canvas->SetWorldCamera(camera);
  parts.scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ConstantPixelSize);
  Image* image = engine::CreateImage(parts.object, "Centre", kGreen);
  engine::PlaceRect(image->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
  Image* corner = engine::CreateImage(parts.object, "Corner", kRed);
  // Anchored to the top-right corner and set in by 10, the red square covers 180..200 both ways.
  // It lands there only if the projected canvas fills the screen exactly, which the centre square
  // alone would not show.
  engine::PlaceRect(corner->GetRectTransform(), {1, 1}, {1, 1}, {-10, -10}, {20, 20});
  Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 100), {0, 255, 0}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(125, 100), {0, 0, 0}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(195, 195), {255, 0, 0}));
}

TEST_F(RenderFixture, RotatedImageCoversItsTurnedRectangle) {
  Image* bar = Solid(canvas, kRed, {100, 100}, {160, 20});
  // Unturned, the bar covers x 20..180 and y 90..110; after a quarter turn about its centre the
  // ranges swap. Each probe lies in just one of the two shapes.
  bar->Owner()->SetLocalEulerAngles({0, 0, 90});
  Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 160), {255, 0, 0}));  // along the turned bar
  EXPECT_TRUE(Near(shot.AtScreenPoint(160, 100), {0, 0, 0}));    // where it lay unturned
}

// --- attachment ------------------------------------------------------------------------------

TEST_F(RenderFixture, AttachedRendererDrawsInTheRenderPass) {
  Image* image = Solid(canvas, kRed, {100, 100}, {60, 60});
  // From here world.Step draws by itself, so the test reads the capture directly; Draw would add a
  // DrawWorld of its own and hide whether the render pass works.
  renderer->Attach(world);
  world.Step(1.0f / 60);
  EXPECT_TRUE(Near(renderer->Capture().AtScreenPoint(100, 100), {255, 0, 0}));
  image->SetColor(kBlue);
  // The renderer stays attached but leaves its target alone, so the capture still holds the red
  // frame although the image is blue by now.
  renderer->SetDrawing(false);
  world.Step(1.0f / 60);
  EXPECT_TRUE(Near(renderer->Capture().AtScreenPoint(100, 100), {255, 0, 0})) << "drew anyway";
  renderer->SetDrawing(true);
  world.Step(1.0f / 60);
  EXPECT_TRUE(Near(renderer->Capture().AtScreenPoint(100, 100), {0, 0, 255}));
  // After detaching, the image turns green but the last blue frame remains, which shows that the
  // step no longer reaches the renderer.
  renderer->Detach();
  image->SetColor(kGreen);
  world.Step(1.0f / 60);
  EXPECT_TRUE(Near(renderer->Capture().AtScreenPoint(100, 100), {0, 0, 255})) << "still attached";
}

// --- PNG -------------------------------------------------------------------------------------

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a string
    // literal. The result points into it and is copied to `path_` before the array goes out of
    // scope.
    char pattern[] = "/tmp/render-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempFolder() {
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor that may run while a failed test unwinds.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

TEST_F(RenderFixture, PngKeepsThePixelsOfTheFrame) {
  Solid(canvas, kRed, {50, 150}, {60, 60});
  Solid(canvas, Color{0.2f, 0.4f, 0.6f, 1}, {150, 50}, {60, 60});
  TempFolder dir;
  std::string path = dir.File("frame.png");
  Snapshot shot = Draw();
  ASSERT_TRUE(shot.SavePng(path));
  // No side file with this suffix may be left beside the picture once saving has succeeded.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  Snapshot back = Snapshot::LoadPng(path);
  ASSERT_EQ(back.width, 200);
  ASSERT_EQ(back.height, 200);
  // PNG is lossless, so after the round trip every byte has to match, without a tolerance.
  EXPECT_EQ(back.rgba, shot.rgba);
  EXPECT_TRUE(Near(back.AtScreenPoint(50, 150), {255, 0, 0}));
  EXPECT_TRUE(Near(back.AtScreenPoint(150, 50), {51, 102, 153}));
  // Red is centred 150 pixels above the bottom, which is row 50 from the top. Reading it through
  // At shows that the file is not upside down.
  EXPECT_TRUE(Near(back.At(50, 50), {255, 0, 0})) << "top rows come first";
}

TEST_F(RenderFixture, PngIntoAMissingFolderFailsWithAnError) {
  LogCapture log;
  Snapshot shot = Draw();
  EXPECT_FALSE(shot.SavePng("/nonexistent-folder/frame.png"));
  // The message has to name the path, since the caller itself only gets false.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent-folder/frame.png"));
  // A snapshot without pixels is refused even though the folder exists. Loading a file that is not
  // there reports failure the same quiet way, as an empty snapshot.
  EXPECT_FALSE(Snapshot{}.SavePng("/tmp/never-written.png"));
  EXPECT_TRUE(Snapshot::LoadPng("/nonexistent-folder/frame.png").Empty());
}

// --- sprites ---------------------------------------------------------------------------------

TEST(SpriteNames, ProceduralNamesFollowTheScheme) {
  // The near misses set the limits of the scheme: ten is T, so card_10h fails; ranks are upper
  // case and suits lower, so card_th and card_TH fail; and a prefix needs a valid rest, so panel_x
  // and icon_nope fail.
  struct Case {
    const char* name;
    bool known;
  } cases[] = {
      {"panel", true},     {"panel_12", true},    {"panel_", false},      {"panel_x", false},
      {"outline_0", true}, {"circle", true},      {"ring", true},         {"check", true},
      {"cross", true},     {"triangle_up", true}, {"triangle_in", false}, {"suit_h", true},
      {"suit_x", false},   {"value_T", true},     {"value_1", false},     {"card_Th", true},
      {"card_As", true},   {"card_2c", true},     {"card_10h", false},    {"card_th", false},
      {"card_TH", false},  {"card_back", true},   {"card_blank", true},   {"", false},
      {"Card_As", false},  {"icon_star", true},   {"icon_flag", true},    {"icon_", false},
      {"icon_nope", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::IsProceduralSprite(c.name), c.known) << c.name;
}

// Share of pixels whose colour is near `c` among the opaque ones.
double Share(const engine::SpriteBitmap& bmp, uint32_t rgb, int tolerance) {
  int opaque = 0, match = 0;
  for (uint32_t px : bmp.pixels) {
    // Pixels hold alpha in the top byte, then red, green and blue. Soft edge pixels are skipped,
    // as are clear ones, so the share counts only solid colour.
    if ((px >> 24) < 250) continue;
    ++opaque;
    // The channels become signed before the subtraction; unsigned differences would wrap round to
    // huge values whenever the pixel is the darker one.
    int dr = std::abs(static_cast<int>((px >> 16) & 255) - static_cast<int>((rgb >> 16) & 255));
    int dg = std::abs(static_cast<int>((px >> 8) & 255) - static_cast<int>((rgb >> 8) & 255));
    int db = std::abs(static_cast<int>(px & 255) - static_cast<int>(rgb & 255));
    match += dr <= tolerance && dg <= tolerance && db <= tolerance;
  }
  // A bitmap with no opaque pixel gives 0 instead of dividing by zero.
  return opaque ? static_cast<double>(match) / opaque : 0;
}

TEST(SpritePainter, CardFacesShowTheirSuitColour) {
  engine::InstallDefaultFonts();
  auto fonts = engine::InstalledFontMetrics();
  auto hearts = engine::PaintSprite("card_Th", 120, 168, 1, fonts.get());
  auto spades = engine::PaintSprite("card_As", 120, 168, 1, fonts.get());
  ASSERT_TRUE(hearts && spades);
  // The inks are (204, 23, 33) and (26, 26, 31), far enough apart that a tolerance of 12 cannot
  // mistake one for the other.
  const uint32_t kRedInk = 0xCC1721, kBlackInk = 0x1A1A1F;
  EXPECT_GT(Share(*hearts, kRedInk, 12), 0.05);
  EXPECT_LT(Share(*hearts, kBlackInk, 12), 0.01);
  EXPECT_GT(Share(*spades, kBlackInk, 12), 0.05);
  EXPECT_LT(Share(*spades, kRedInk, 12), 0.01);
  EXPECT_GT(Share(*hearts, 0xFFFFFF, 2), 0.5) << "a card face is mostly white";
  // Rounded corners: the very corner is transparent, the middle of an edge is not.
  EXPECT_EQ(hearts->At(0, 0) >> 24, 0u);
  EXPECT_EQ(hearts->At(60, 0) >> 24, 255u);
}

// The painted ink's box (alpha at least half) of a bitmap: {x0, y0, x1, y1}, exclusive max.
std::array<int, 4> PaintedBox(const engine::SpriteBitmap& bmp) {
  // The box starts inside out, so the first inked pixel replaces all four sides. One pixel at (3,
  // 4) gives {3, 4, 4, 5}, a height of 1. Without any ink it stays {width, height, 0, 0}, whose
  // height is negative.
  std::array<int, 4> box{bmp.width, bmp.height, 0, 0};
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x)
      if ((bmp.At(x, y) >> 24) >= 128)
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1),
               std::max(box[3], y + 1)};
  return box;
}

// A "10" stands as high as the one-figure values painted in the same box, and keeps within it:
// in a square box, as on a small card's index, and in a tall one.
TEST(SpritePainter, TenIsAsHighAsTheOtherValues) {
  if (!engine::InstallDefaultFonts()) GTEST_SKIP() << "DejaVu fonts are not installed";
  auto fonts = engine::InstalledFontMetrics();
  for (const auto [w, h] : {std::pair{25, 25}, std::pair{41, 44}, std::pair{74, 74}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    auto ten = engine::PaintSprite("value_T", w, h, 1, fonts.get());
    ASSERT_TRUE(ten);
    const std::array<int, 4> tenInk = PaintedBox(*ten);
    EXPECT_GE(tenInk[0], 0);
    EXPECT_LE(tenInk[2], w);
    EXPECT_LE(tenInk[3], h);
    // As high as a figure; a wide letter may come out lower where the box is narrow.
    for (const char* other : {"value_9", "value_J", "value_A", "value_K"}) {
      auto one = engine::PaintSprite(other, w, h, 1, fonts.get());
      ASSERT_TRUE(one);
      const std::array<int, 4> ink = PaintedBox(*one);
      const int tenHeight = tenInk[3] - tenInk[1], height = ink[3] - ink[1];
      // A tenth of the height but at least one pixel: a 30-pixel figure allows 3, an 8-pixel one
      // still 1, since small sizes round to whole rows.
      const double slack = std::max(1.0, 0.1 * height);
      EXPECT_GE(tenHeight, height - slack) << other;
      // Index 6 is the first character after "value_". Only 9 and J limit the ten from above; A
      // and K are wide and may have been shrunk to fit a narrow box, so the ten may stand higher
      // than they do.
      if (other[6] == '9' || other[6] == 'J') EXPECT_LE(tenHeight, height + slack) << other;
    }
  }
}

// Every value's letters stand as high as the others' in the same box, from the ink's top to
// the row they stand on: a J's or a Q's tail reaches below it, within the box, and takes none
// of the letter's height.
TEST(SpritePainter, LettersStandAsHighAsEachOther) {
  if (!engine::InstallDefaultFonts()) GTEST_SKIP() << "DejaVu fonts are not installed";
  auto fonts = engine::InstalledFontMetrics();
  // The info popup's mini-cards, a small card's index, a grid tile's, the popup's cards at
  // the reference size, and every square box a card's value takes in a window of some size.
  std::vector<std::pair<int, int>> boxes = {{14, 12}, {25, 25}, {41, 44}, {74, 74}, {86, 74}};
  // Adds 71 square boxes to the five listed, because rounding can go wrong at a single size and
  // pass at its neighbours.
  for (int h = 10; h <= 80; ++h) boxes.push_back({h, h});
  for (const auto& [w, h] : boxes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    std::map<char, int> letters;
    for (const char value : std::string("23456789TJQKA")) {
      auto bmp = engine::PaintSprite(std::string("value_") + value, w, h, 1, fonts.get());
      ASSERT_TRUE(bmp);
      const std::array<int, 4> ink = PaintedBox(*bmp);
      EXPECT_GE(ink[1], 0) << value;
      EXPECT_LE(ink[3], h) << value;
      // The baseline is a row counted from the top. It has to lie below the ink's top, or the
      // height taken from it would be zero or negative.
      ASSERT_GT(bmp->baseline, ink[1]) << value;
      if (value == 'J' || value == 'Q') {
        EXPECT_GT(ink[3], bmp->baseline) << value << "'s tail";
      }
      // Cutting at the baseline leaves the tail out: ink in rows 2..22 with the baseline at 19
      // counts as 17 high. Ink that ends above the baseline is measured to its own end.
      letters[value] = std::min(bmp->baseline, ink[3]) - ink[1];
    }
    for (const auto& [value, height] : letters) {
      // K serves as the yardstick. The comparison waits until all thirteen values are measured, so
      // K's height is known for the values that come before it.
      const double slack = std::max(1.0, 0.1 * letters['K']);
      EXPECT_NEAR(height, letters['K'], slack) << value;
    }
  }
}

TEST(SpritePainter, ShapesAreWhiteForTintingAndFitTheirBox) {
  // Shapes contain no text, so they are painted without font metrics.
  auto circle = engine::PaintSprite("circle", 40, 40, 1, nullptr);
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->At(20, 20), 0xFFFFFFFFu);
  // The circle's radius is 20, and (1, 1) lies about 26 from its centre, so this corner has to
  // stay clear.
  EXPECT_EQ(circle->At(1, 1) >> 24, 0u);
  auto heart = engine::PaintSprite("suit_h", 64, 64, 1, nullptr);
  ASSERT_TRUE(heart);
  EXPECT_EQ(heart->At(32, 36) & 0xFFFFFF, 0xFFFFFFu);  // inside, white
  EXPECT_EQ(heart->At(32, 20) >> 24, 255u);            // between the lobes' tops, still inside
  EXPECT_EQ(heart->At(32, 4) >> 24, 0u);               // the notch at the top
  EXPECT_EQ(heart->At(4, 60) >> 24, 0u);               // beside the tip
  // An unknown name and a box of zero width both give no bitmap at all, so callers must check the
  // result before using it.
  EXPECT_FALSE(engine::PaintSprite("nonsense", 10, 10, 1, nullptr));
  EXPECT_FALSE(engine::PaintSprite("circle", 0, 10, 1, nullptr));
}

TEST(SpritePainter, IconsFillPartOfTheirSquareInWhite) {
  for (const char* icon : {"cards", "star", "crown", "bars", "flame", "clock", "check", "percent",
                           "bolt", "fold", "stack", "flag"}) {
    auto bmp = engine::PaintSprite(std::string("icon_") + icon, 64, 64, 1, nullptr);
    ASSERT_TRUE(bmp) << icon;
    int inked = 0;
    for (uint32_t px : bmp->pixels)
      if ((px >> 24) > 128) {
        ++inked;
        // Tinting multiplies, so only white takes on the exact tint. Pixels at half alpha or less
        // are left out of the check.
        EXPECT_EQ(px & 0xFFFFFF, 0xFFFFFFu) << icon;
      }
    // Drawn, and not a filled square: an icon leaves most of its corners clear.
    EXPECT_GT(inked, 64 * 64 / 20) << icon;
    EXPECT_LT(inked, 64 * 64 * 3 / 5) << icon;
    EXPECT_EQ(bmp->At(0, 0) >> 24, 0u) << icon;
  }
}

TEST(SpritePainter, PolygonMaskKeepsTheInsideWithSoftEdges) {
  engine::SpriteBitmap bmp = engine::SolidBitmap(10, 10);
  // The polygon covers x 0..5 over the full height, so column 2 keeps its alpha and column 7 loses
  // it.
  engine::MaskWithPolygon(bmp, {{0, 0}, {5, 0}, {5, 10}, {0, 10}});
  EXPECT_EQ(bmp.At(2, 5) >> 24, 255u);
  EXPECT_EQ(bmp.At(7, 5) >> 24, 0u);
  engine::SpriteBitmap half = engine::SolidBitmap(10, 10);
  engine::MaskWithPolygon(half, {{0, 0}, {4.5f, 0}, {4.5f, 10}, {0, 10}});
  EXPECT_NEAR(static_cast<int>(half.At(4, 5) >> 24), 128, 2);  // the edge cuts pixel 4 in half
  engine::SpriteBitmap none = engine::SolidBitmap(4, 4);
  // A polygon without points has no inside, so the mask clears the bitmap instead of leaving it as
  // it was.
  engine::MaskWithPolygon(none, {});
  EXPECT_EQ(none.At(1, 1) >> 24, 0u);
}

TEST_F(RenderFixture, SpriteImageIsTintedByItsColour) {
  Solid(canvas, kRed, {100, 100}, {100, 100}, "circle");
  Solid(canvas, kGreen, {30, 30}, {40, 40}, "card_As");
  Snapshot shot = Draw();
  EXPECT_TRUE(Near(shot.AtScreenPoint(100, 100), {255, 0, 0}));
  // The point is about 66 from the circle's centre, beyond its radius of 50 but inside its square,
  // and just clear of the card, which ends at 50.
  EXPECT_TRUE(Near(shot.AtScreenPoint(53, 53), {0, 0, 0})) << "outside the circle";
  Color32 card = shot.AtScreenPoint(30, 15);  // white face below the big suit, tinted green
  EXPECT_TRUE(card.g > 200 && card.r < 30 && card.b < 30) << Str(card);
}

TEST_F(RenderFixture, UnknownSpriteIsSolidWithOneWarning) {
  LogCapture log;
  Solid(canvas, kBlue, {60, 100}, {40, 40}, "no_such_sprite");
  Solid(canvas, kBlue, {140, 100}, {40, 40}, "no_such_sprite");
  Snapshot shot = Draw();
  // Two images drawn in two passes give four occasions to warn, but the name may be reported only
  // once.
  renderer->DrawWorld(world);
  EXPECT_TRUE(Near(shot.AtScreenPoint(60, 100), {0, 0, 255}));
  EXPECT_TRUE(Near(shot.AtScreenPoint(140, 100), {0, 0, 255}));
  int warnings = 0;
  for (auto& e : log.Entries()) warnings += e.text.find("no_such_sprite") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(RenderFixture, SpriteTexturesAreReusedAcrossFrames) {
  Solid(canvas, kBlue, {60, 100}, {40, 40}, "card_Kh");
  Solid(canvas, kBlue, {140, 100}, {40, 40}, "card_Kh");
  Draw();
  // Both images have the same sprite and size, so they share one texture. The second frame creates
  // none, while its item count of 2 shows that both images were still drawn.
  EXPECT_EQ(renderer->LastStats().texturesCreated, 1);
  Draw();
  EXPECT_EQ(renderer->LastStats().texturesCreated, 0);
  EXPECT_EQ(renderer->LastStats().items, 2);
}

// --- text ------------------------------------------------------------------------------------

class TextFixture : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Skipping in SetUp keeps the test body from running, but TearDown still follows and undoes
    // what was set up.
    if (!engine::InstallDefaultFonts()) GTEST_SKIP() << "DejaVu fonts are not installed";
  }
  void TearDown() override {
    // Installed fonts are global and would outlive this test, changing the metrics that later
    // tests see.
    engine::FontLibrary::Reset();
    RenderFixture::TearDown();
  }

  Label* Text(std::string text, float size, Vector2 centre, Vector2 box) {
    Label* label = engine::CreateLabel(canvas, "Label", std::move(text), size);
    engine::PlaceRect(label->GetRectTransform(), {0, 0}, {0, 0}, centre, box);
    return label;
  }
};

// The box of the pixels brighter than `threshold` in the red channel; empty when none.
struct InkBox {
  // The limits start inside out, so the first bright pixel sets them all. Check `count` before
  // using them, since without ink they keep these starting values.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};
// Only red is looked at, so ink is found in white or red text but not in pure green or blue.
InkBox FindInk(const Snapshot& s, int threshold = 100) {
  InkBox b;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.At(x, y).r > threshold) {
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x + 1);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y + 1);
        ++b.count;
      }
  return b;
}

TEST_F(TextFixture, GlyphsLandWhereTheLayoutPutThem) {
  Label* label = Text("Hello, World", 24, {100, 100}, {190, 40});
  label->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  Snapshot shot = Draw();
  InkBox ink = FindInk(shot);
  ASSERT_GT(ink.count, 100);
  // Layout boxes in screen pixels: the label's rectangle starts at x = 5; y flips.
  const engine::TextInfo& info = label->GetTextInfo();
  const engine::CharacterInfo& first = info.characterInfo.front();
  const engine::CharacterInfo& last = info.characterInfo.back();
  // Layout positions are relative to the label's centre, here (100, 100), hence the added 100.
  // Bitmap rows count from the top, so the baseline is also taken from the height of 200.
  float left = 100 + first.origin, right = 100 + last.xAdvance;
  float baselineFromTop = 200 - (100 + first.baseLine);
  EXPECT_NEAR(ink.x0, left + 1, 2.5) << "H starts one pixel in from its pen position";
  EXPECT_NEAR(ink.x1, right, 3.0);
  EXPECT_NEAR(ink.y1, baselineFromTop + 0.2f * 24, 2.5) << "the comma dips below the baseline";
  // At size 24 the capitals are taken to rise 0.73 × 24, about 17.5 pixels, above the baseline,
  // and the comma to hang about 4.8 below it.
  float capTop = baselineFromTop - 0.73f * 24;
  EXPECT_NEAR(ink.y0, capTop, 2.5);
}

TEST_F(TextFixture, RealMetricsDriveTheLayout) {
  Label* narrow = Text("iiii", 40, {100, 150}, {200, 60});
  Label* wide = Text("WWWW", 40, {100, 50}, {200, 60});
  Draw();
  // The headless model gives every glyph the same advance; DejaVu does not.
  EXPECT_LT(narrow->GetPreferredValues().x * 2.5f, wide->GetPreferredValues().x);
  EXPECT_NEAR(narrow->GetTextInfo().lineInfo[0].lineHeight,
              engine::InstalledFontMetrics()->Face(40).lineHeight, 1e-3);
}

TEST_F(TextFixture, RichTextColoursEachRun) {
  Label* label =
      Text("<color=#00FF00>GG</color><color=#0000FF>BB</color>", 40, {100, 100}, {200, 60});
  label->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  Snapshot shot = Draw();
  const engine::TextInfo& info = label->GetTextInfo();
  // The point lies midway across the letter's advance and 10 pixels above its baseline. Tags take
  // no entry in characterInfo, so indices 0 and 1 are the G's and 2 and 3 the B's.
  auto centreOf = [&](int i) {
    const engine::CharacterInfo& c = info.characterInfo[i];
    return Vector2{100 + (c.origin + c.xAdvance) / 2, 100 + c.baseLine + 10};
  };
  int greenHits = 0, blueHits = 0;
  // Around each letter 11 × 17 points are read. The other run's colour must be missing at all of
  // them; the hit counts below make sure that letters were found, since a black frame would pass
  // the first check.
  for (int i : {0, 1, 2, 3})
    for (int dx = -5; dx <= 5; ++dx)
      for (int dy = -8; dy <= 8; ++dy) {
        Vector2 p = centreOf(i);
        Color32 c = shot.AtScreenPoint(p.x + dx, p.y + dy);
        if (i < 2) {
          greenHits += c.g > 128;
          EXPECT_LT(c.b, 40);
        } else {
          blueHits += c.b > 128;
          EXPECT_LT(c.g, 40);
        }
      }
  EXPECT_GT(greenHits, 10);
  EXPECT_GT(blueHits, 10);
}

TEST_F(TextFixture, LabelColourAndGroupAlphaApplyToText) {
  Solid(canvas, kBlue, {100, 100}, {200, 200});
  Image* holder = Solid(canvas, Color{0, 0, 0, 0}, {100, 100}, {200, 200});
  holder->Owner()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  // The text is two full block characters, which give a solid area to sample instead of thin
  // strokes with soft edges.
  Label* label = engine::CreateLabel(holder->Owner(), "Label", "\u2588\u2588", 60);
  engine::PlaceRect(label->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  label->SetColor(kRed);
  Snapshot shot = Draw();
  // A full block: its middle is solid ink.
  const engine::CharacterInfo& c = label->GetTextInfo().characterInfo[0];
  // Halfway across the block and 15 pixels above its baseline. Red at the group's alpha of 0.5
  // over blue gives (128, 0, 127).
  Color32 got = shot.AtScreenPoint(100 + (c.origin + c.xAdvance) / 2, 100 + c.baseLine + 15);
  EXPECT_TRUE(Near(got, {128, 0, 127}, 4)) << Str(got);
}

TEST_F(TextFixture, MovedVerticesMoveTheDrawnGlyph) {
  Label* label = Text("\u2588", 40, {100, 100}, {60, 60});
  label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  label->SetColor(kRed);
  InkBox before = FindInk(Draw());
  engine::TextInfo& info = label->MutableTextInfo();
  for (auto& v : info.meshInfo[0].vertices) v.x += 50;
  // The vertices were edited in place, and this call hands the change on. The drawing then goes
  // without a world step, so no frame runs between the edit and the picture.
  label->UpdateVertexData();
  renderer->DrawWorld(world);
  InkBox after = FindInk(renderer->Capture());
  ASSERT_GT(before.count, 0);
  EXPECT_NEAR(after.x0 - before.x0, 50, 1);
  // The number of lit pixels may differ by a tenth, which rules out a glyph that was stretched or
  // cut off instead of moved.
  EXPECT_NEAR(after.count, before.count, before.count / 10);
}

TEST_F(TextFixture, UnderlineRunsUnderTheText) {
  Label* plain = Text("___", 30, {100, 150}, {200, 60});
  (void)plain;
  Label* underlined = Text("<u>mmm</u>", 30, {100, 50}, {200, 60});
  underlined->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  Snapshot shot = Draw();
  const engine::CharacterInfo& m = underlined->GetTextInfo().characterInfo[1];
  // The label is centred at (100, 50), and the line is expected 0.11 × 30 = 3.3 pixels below the
  // baseline, where an m has no ink of its own.
  float y = 50 + m.baseLine - 0.11f * 30;
  EXPECT_GT(shot.AtScreenPoint(100 + m.origin + 1, y).r, 150) << "no underline below the text";
}

TEST(FontInstall, MissingFontsFallBackToTheHeadlessMetricsWithAWarning) {
  // Clears any fonts that are installed already, so that the default checked below can only be the
  // fallback.
  engine::FontLibrary::Reset();
  LogCapture log;
  EXPECT_FALSE(engine::InstallDefaultFonts({"/nonexistent-font-folder"}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "DejaVuSans.ttf not found"));
  // The cast gives null for any other metrics class, so this checks the type of the fallback and
  // not just that one exists.
  EXPECT_TRUE(
      dynamic_cast<const engine::HeadlessFontMetrics*>(engine::FontLibrary::Default().get()));
  EXPECT_FALSE(engine::FindFontFiles({"/nonexistent-font-folder"}));
}

TEST_F(RenderFixture, HeadlessMetricsDrawTextAsBars) {
  // This test runs in the plain fixture and needs no font files; the reset makes sure that the
  // headless metrics are in use.
  engine::FontLibrary::Reset();
  LogCapture log;
  Label* label = engine::CreateLabel(canvas, "Label", "AB", 40);
  engine::PlaceRect(label->GetRectTransform(), {0, 0}, {0, 0}, {100, 100}, {100, 60});
  label->SetColor(kRed);
  Snapshot shot = Draw();
  // Bars have no letter shapes to compare, so it is enough that a fair amount of red appears and
  // that the log says why.
  EXPECT_GT(FindInk(shot).count, 100);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "drawn as bars"));
}

}  // namespace
