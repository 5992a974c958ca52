/*
 * Feeds pointer input into canvases and checks which object receives which event, and in what
 * order. Tests queue PointerDown, PointerMove, PointerUp or Tap on input(), call Frame() and then
 * look at the results; inputs given before the same Frame() keep their order. Probes attached to
 * objects add entries such as "A:click" to a log shared by the whole test, which Only filters and
 * which has to be cleared between steps that expect separate results. Buttons and triggers without
 * a probe are observed through counters or their own state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/scene_object.h"
#include "engine/ui/camera.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "ui_fixture.h"

namespace {

using engine::Vector2;
using Log = std::vector<std::string>;

// Keeps the entries whose text after the first colon is in kinds, in their logged order: with
// {"click"}, "A:down", "A:click" becomes "A:click". The cut relies on object names without colons;
// an entry with no colon is compared whole, since npos + 1 wraps to 0.
Log Only(const Log& log, std::set<std::string> kinds) {
  Log out;
  for (auto& e : log)
    if (kinds.count(e.substr(e.find(':') + 1))) out.push_back(e);
  return out;
}

class EventSystemTest : public ui_test::UiTest {
 protected:
  // GoogleTest calls just the most derived SetUp, so the base version has to be called here, and
  // first, before the fixture's helpers are used.
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    events = engine::EventSystem::Of(world);
  }
  engine::CanvasParts canvas;
  engine::EventSystem* events = nullptr;
};

struct TapCase {
  const char* name;
  Vector2 point;
  const char* receiver;  // nullptr: nobody
};

class TopmostTarget : public EventSystemTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TopmostTarget, ClickGoesToTheTopmostRaycastTarget) {
  const TapCase& c = GetParam();
  AddProbe(MakeBox(canvas.object, "A", 0, 0, 400, 400)->Owner());
  // A spans 0 to 400 and B 200 to 600 both ways, so (300, 300) lies on both. Decor spans 200 to
  // 300 on screen, so (250, 250) hits it first, and (600, 600) is just past B because the far edge
  // does not count.
  engine::Image* b = MakeBox(canvas.object, "B", 200, 200, 400, 400);  // later sibling: on top
  AddProbe(b->Owner());
  engine::Image* label =
      MakeBox(b->Owner(), "Decor", 0, 0, 100, 100);  // no handler: events bubble to B
  // As a raycast target Decor is itself the object hit; otherwise the ray would find B directly
  // and bubbling would go untested.
  label->SetRaycastTarget(true);
  Tap(c.point, 0);
  Log expected;
  if (c.receiver)
    for (const char* e : {"down", "up", "click"})
      expected.push_back(std::string(c.receiver) + ":" + e);
  EXPECT_EQ(Only(log, {"down", "up", "click"}), expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TopmostTarget,
                         ::testing::Values(TapCase{"only A", {100, 100}, "A"},
                                           TapCase{"overlap", {300, 300}, "B"},
                                           TapCase{"child without handler", {250, 250}, "B"},
                                           TapCase{"only B", {550, 550}, "B"},
                                           TapCase{"edge is exclusive", {600, 600}, nullptr},
                                           TapCase{"nothing", {900, 900}, nullptr}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

struct CoverCase {
  const char* name;
  bool cover;              // a full-size image above the button
  bool coverBlocks;        // its canvas group blocks raycasts
  bool coverRaycast;       // its raycast-target flag
  bool coverInteractable;  // its canvas group lets things be used
  bool buttonGroupInteractable;
  int clicks;
};

class Covered : public EventSystemTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(Covered, CanvasGroupsDecideWhatAClickReaches) {
  const CoverCase& c = GetParam();
  engine::SceneObject* screen = engine::CreateUIObject(world, "Screen", canvas.object);
  engine::UiRect(screen)->Stretch();
  auto* screenGroup = screen->AddComponent<engine::CanvasGroup>();
  screenGroup->SetInteractable(c.buttonGroupInteractable);
  auto button = engine::CreateButton(screen, "Button", "Go");
  engine::PlaceRect(button.object->GetComponent<engine::RectTransform>(), {0.5f, 0.5f},
                    {0.5f, 0.5f}, {0, 0}, {300, 100});
  int clicks = 0;
  button.button->onClick.AddListener([&] { ++clicks; });
  if (c.cover) {
    engine::Image* cover = MakeBox(canvas.object, "Cover", 0, 0, 1080, 1920);
    // Being fully transparent does not let clicks through: the raycast flag and the group decide.
    cover->SetColor(engine::Color::Clear());
    cover->SetRaycastTarget(c.coverRaycast);
    auto* group = cover->Owner()->AddComponent<engine::CanvasGroup>();
    group->SetBlocksRaycasts(c.coverBlocks);
    group->SetInteractable(c.coverInteractable);
  }
  Tap({540, 960});
  EXPECT_EQ(clicks, c.clicks) << c.name;
}

// A cover stops the click when it is a raycast target and its group blocks raycasts; whether its
// group is interactable makes no difference. The button's own group has to be interactable too. In
// rows without a cover the three cover flags are not read.
INSTANTIATE_TEST_SUITE_P(
    Cases, Covered,
    ::testing::Values(
        CoverCase{"open", false, true, true, true, true, 1},
        CoverCase{"blocked by a cover", true, true, true, true, true, 0},
        CoverCase{"cover lets raycasts through", true, false, true, true, true, 1},
        CoverCase{"cover is no raycast target", true, true, false, true, true, 1},
        CoverCase{"non-interactable cover still blocks", true, true, true, false, true, 0},
        CoverCase{"button under a non-interactable group", false, true, true, true, false, 0}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(EventSystemTest, HigherSortingOrderWinsAndRaycasterlessCanvasesPassThrough) {
  auto front = MakeCanvas("Front", 10);
  AddProbe(MakeBox(front.object, "Front", 0, 0, 200, 200)->Owner());
  auto back = MakeCanvas("Back", 1);  // created later, sorted lower
  AddProbe(MakeBox(back.object, "Back", 0, 0, 200, 200)->Owner());
  AddProbe(MakeBox(canvas.object, "Base", 0, 0, 200, 200)->Owner());
  Tap({50, 50}, 0);
  EXPECT_EQ(Only(log, {"click"}), (Log{"Front:click"}));
  log.clear();
  front.raycaster->SetEnabled(false);
  Tap({50, 50}, 0);
  EXPECT_EQ(Only(log, {"click"}), (Log{"Back:click"}));
  log.clear();
  back.canvas->SetSortingOrder(-1);  // now below the base canvas
  Tap({50, 50}, 0);
  EXPECT_EQ(Only(log, {"click"}), (Log{"Base:click"}));
}

TEST_F(EventSystemTest, MasksClipHits) {
  AddProbe(MakeBox(canvas.object, "Back", 0, 0, 1080, 1920)->Owner());
  engine::Image* window = MakeBox(canvas.object, "Window", 100, 100, 200, 200);
  window->Owner()->AddComponent<engine::RectMask2D>();
  // The window is no target itself but still clips: Content spans 100 to 700, the window ends at
  // 300, so a tap at (500, 500) goes past Content to Back.
  window->SetRaycastTarget(false);
  AddProbe(MakeBox(window->Owner(), "Content", 0, 0, 600, 600)->Owner());
  Tap({150, 150}, 0);  // inside the window
  Tap({500, 500}, 0);  // on the content, but outside the window
  EXPECT_EQ(Only(log, {"click"}), (Log{"Content:click", "Back:click"}));
}

struct DragCase {
  const char* name;
  int threshold;
  float move;
  Log expected;
};

class DragThreshold : public EventSystemTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragThreshold, ClickUnderTheThresholdDragFromIt) {
  const DragCase& c = GetParam();
  events->SetPixelDragThreshold(c.threshold);
  AddProbe(MakeBox(canvas.object, "P", 0, 0, 400, 400)->Owner());
  input().PointerDown(0, {100, 100});
  Frame();
  // 0.6 and 0.8 are the legs of a right triangle with hypotenuse 1, so the pointer travels c.move
  // pixels in all: a move of 10 goes 6 right and 8 up. The release is at the same point and adds
  // no distance.
  input().PointerMove(0, {100 + c.move * 0.6f, 100 + c.move * 0.8f});
  Frame();
  input().PointerUp(0, {100 + c.move * 0.6f, 100 + c.move * 0.8f});
  Frame();
  EXPECT_EQ(Only(log, {"down", "up", "click", "beginDrag", "drag", "endDrag"}), c.expected)
      << c.name;
}

const Log kClick{"P:down", "P:up", "P:click"};
// A drag takes the place of the click. P holds both the press and the drag, so its up comes on
// release, just before endDrag, and not when the drag begins.
const Log kDrag{"P:down", "P:beginDrag", "P:drag", "P:up", "P:endDrag"};
INSTANTIATE_TEST_SUITE_P(Cases, DragThreshold,
                         ::testing::Values(DragCase{"still", 10, 0, kClick},
                                           DragCase{"small", 10, 5, kClick},
                                           DragCase{"just under", 10, 9.9f, kClick},
                                           DragCase{"at the threshold", 10, 10, kDrag},
                                           DragCase{"far", 10, 40, kDrag},
                                           DragCase{"raised threshold", 30, 20, kClick},
                                           DragCase{"zero threshold", 0, 1, kDrag}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(EventSystemTest, DragEventsComeInOrderWithPositions) {
  AddProbe(MakeBox(canvas.object, "P", 0, 0, 400, 400)->Owner());
  std::vector<Vector2> deltas;
  auto* trigger =
      MakeBox(canvas.object, "T", 500, 0, 400, 400)->Owner()->AddComponent<engine::EventTrigger>();
  trigger->drag.Add([&](engine::PointerEventData& e) { deltas.push_back(e.delta); });
  Vector2 press;
  trigger->endDrag.Add([&](engine::PointerEventData& e) { press = e.pressPosition; });
  input().PointerDown(0, {600, 100});
  input().PointerMove(0, {620, 100});  // begin + drag
  Frame();
  input().PointerMove(0, {620, 130});  // drag
  input().PointerUp(0, {620, 130});    // no move: up, end
  Frame();
  ASSERT_EQ(deltas.size(), 2u);
  // Each delta counts from the previous position, not from the press: (620, 130) after (620, 100)
  // gives (0, 30). pressPosition keeps the starting point until the end.
  EXPECT_EQ(deltas[0], (Vector2{20, 0}));
  EXPECT_EQ(deltas[1], (Vector2{0, 30}));
  EXPECT_EQ(press, (Vector2{600, 100}));
}

TEST_F(EventSystemTest, DraggingAListCancelsTheButtonPressedInIt) {
  engine::Image* list = MakeBox(canvas.object, "List", 0, 0, 600, 600);
  AddProbe(list->Owner());
  auto button = engine::CreateButton(list->Owner(), "Item", "x");
  engine::PlaceRect(button.object->GetComponent<engine::RectTransform>(), {0, 0}, {0, 0}, {0, 0},
                    {300, 300}, {0, 0});
  int clicks = 0;
  button.button->onClick.AddListener([&] { ++clicks; });
  input().PointerDown(0, {100, 100});
  Frame();
  EXPECT_TRUE(button.button->IsPointerDown());
  // 60 pixels passes the drag threshold. The drag goes to List, found above the button in the
  // hierarchy, and since the press belongs to another object it is ended without a click.
  input().PointerMove(0, {100, 160});
  Frame();
  EXPECT_FALSE(button.button->IsPointerDown());  // pointer-up sent when the drag began
  input().PointerUp(0, {100, 160});
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Only(log, {"beginDrag", "drag", "endDrag", "click"}),
            (Log{"List:beginDrag", "List:drag", "List:endDrag"}));
}

TEST_F(EventSystemTest, MouseEnterAndExitFollowTheHierarchy) {
  engine::Image* a = MakeBox(canvas.object, "A", 0, 0, 400, 400);
  AddProbe(a->Owner());
  AddProbe(MakeBox(a->Owner(), "C", 0, 0, 100, 100)->Owner());
  AddProbe(MakeBox(canvas.object, "B", 500, 0, 400, 400)->Owner());
  auto moveTo = [&](Vector2 p) {
    log.clear();
    input().PointerMove(engine::kMouseLeft, p);
    Frame();
    return log;
  };
  // Entering goes from the innermost object outwards. A counts as entered while the pointer is on
  // its child C, so moving from C to bare A sends just C's exit; on a change of branch the exits
  // come before the enters.
  EXPECT_EQ(moveTo({50, 50}), (Log{"C:enter", "A:enter"}));
  EXPECT_EQ(moveTo({200, 200}), (Log{"C:exit"}));
  EXPECT_EQ(moveTo({600, 200}), (Log{"A:exit", "B:enter"}));
  EXPECT_EQ(moveTo({1000, 1000}), (Log{"B:exit"}));
  EXPECT_TRUE(moveTo({1000, 1000}).empty());
}

TEST_F(EventSystemTest, TouchReleaseLeavesMouseReleaseHovers) {
  AddProbe(MakeBox(canvas.object, "A", 0, 0, 400, 400)->Owner());
  Tap({50, 50}, 0);
  // A lifted finger is no longer anywhere, so its release ends with an exit. The mouse stays where
  // it is, so its release leaves A hovered and sends none.
  EXPECT_EQ(log, (Log{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
  log.clear();
  Tap({50, 50}, engine::kMouseLeft);
  EXPECT_EQ(log, (Log{"A:enter", "A:down", "A:up", "A:click"}));
  EXPECT_TRUE(events->IsPointerOverGameObject(engine::kMouseLeft));
}

TEST_F(EventSystemTest, SecondTouchIsIgnoredUnlessMultiTouchIsOn) {
  AddProbe(MakeBox(canvas.object, "A", 0, 0, 400, 400)->Owner());
  AddProbe(MakeBox(canvas.object, "B", 500, 0, 400, 400)->Owner());
  input().PointerDown(0, {50, 50});
  input().PointerDown(1, {600, 50});
  Frame();
  EXPECT_EQ(input().TouchCount(), 1);
  input().PointerUp(1, {600, 50});
  input().PointerUp(0, {50, 50});
  Frame();
  EXPECT_EQ(Only(log, {"click"}), (Log{"A:click"}));
  log.clear();
  input().SetMultiTouchEnabled(true);
  input().PointerDown(0, {50, 50});
  input().PointerDown(1, {600, 50});
  Frame();
  EXPECT_EQ(input().TouchCount(), 2);
  input().PointerUp(1, {600, 50});
  input().PointerUp(0, {50, 50});
  Frame();
  // Clicks follow the order of release, not the finger numbers: finger 1 on B was lifted first.
  EXPECT_EQ(Only(log, {"click"}), (Log{"B:click", "A:click"}));
}

TEST_F(EventSystemTest, PointerDataTracksTheObjectUnderAHeldFinger) {
  engine::Image* a = MakeBox(canvas.object, "A", 0, 0, 400, 400);
  engine::Image* b = MakeBox(canvas.object, "B", 500, 0, 400, 400);
  input().PointerDown(0, {50, 50});
  Frame();
  // The reference is held across frames, so the entry for a finger that is down has to be updated
  // in place and not replaced.
  engine::PointerEventData& data = events->GetPointerEventData(0);
  EXPECT_EQ(data.CurrentRaycastObject(), a->Owner());
  EXPECT_TRUE(input().PrimaryHeld());
  input().PointerMove(0, {600, 60});
  Frame();
  EXPECT_EQ(data.CurrentRaycastObject(), b->Owner());
  EXPECT_EQ(data.position, (Vector2{600, 60}));
  EXPECT_EQ(data.pressPosition, (Vector2{50, 50}));
  // The finger stays; the tile moves away under it.
  b->GetRectTransform()->SetAnchoredPosition({700, 500});
  // No input comes in here: the object under the pointer has to be looked up anew in the frame, as
  // (600, 60) now lies outside B.
  Frame();
  EXPECT_EQ(data.CurrentRaycastObject(), nullptr);
  // Made on demand for a pointer never seen.
  EXPECT_EQ(events->GetPointerEventData(7).CurrentRaycastObject(), nullptr);
}

TEST_F(EventSystemTest, PrimaryPointerReleasedOnlyInTheFrameOfRelease) {
  // Finger 0 and the left mouse button both count as the primary pointer; the right button, tested
  // below, does not.
  for (int id : {0, engine::kMouseLeft}) {
    input().PointerDown(id, {10, 10});
    Frame();
    EXPECT_TRUE(input().PrimaryPressedThisFrame());
    EXPECT_FALSE(input().PrimaryReleasedThisFrame());
    // A frame without input ends the pressed state, which lasts one frame, while held goes on
    // until the release.
    Frame();
    EXPECT_TRUE(input().PrimaryHeld());
    EXPECT_FALSE(input().PrimaryPressedThisFrame());
    input().PointerUp(id, {12, 10});
    Frame();
    EXPECT_TRUE(input().PrimaryReleasedThisFrame()) << id;
    EXPECT_FALSE(input().PrimaryHeld());
    EXPECT_EQ(input().PointerPosition(), (Vector2{12, 10}));
    Frame();
    EXPECT_FALSE(input().PrimaryReleasedThisFrame()) << id;
  }
  input().PointerDown(engine::kMouseRight, {1, 1});
  Frame();
  EXPECT_FALSE(input().PrimaryHeld());
  EXPECT_TRUE(input().GetMouseButton(1));
}

TEST_F(EventSystemTest, PressingSelectsAndPressingElsewhereDeselects) {
  auto button = engine::CreateButton(canvas.object, "Button", "x");
  engine::PlaceRect(button.object->GetComponent<engine::RectTransform>(), {0, 0}, {0, 0}, {0, 0},
                    {200, 200}, {0, 0});
  Tap({50, 50}, 0);
  EXPECT_EQ(events->CurrentSelected(), button.object);
  EXPECT_EQ(button.button->CurrentState(), engine::Selectable::State::Selected);
  Tap({800, 800}, 0);
  EXPECT_EQ(events->CurrentSelected(), nullptr);
  EXPECT_EQ(button.button->CurrentState(), engine::Selectable::State::Normal);
}

TEST_F(EventSystemTest, CameraCanvasHitsThroughItsCamera) {
  engine::SceneObject* camObject = world.CreateObject("Camera");
  auto* cam = camObject->AddComponent<engine::Camera>();
  camObject->SetPosition({0, 0, -500});
  auto cc = engine::CreateCanvas(world, "CameraCanvas", engine::RenderMode::ScreenSpaceCamera);
  cc.canvas->SetWorldCamera(cam);
  // Canvas units match screen pixels here, so Middle spans 440 to 640 and 860 to 1060: (540, 960)
  // is its centre and (100, 100) misses.
  AddProbe(MakeBox(cc.object, "Middle", 440, 860, 200, 200)->Owner());
  Tap({540, 960}, 0);
  Tap({100, 100}, 0);
  EXPECT_EQ(Only(log, {"click"}), (Log{"Middle:click"}));
}

TEST_F(EventSystemTest, HandlersOnDestroyedObjectsAreSkipped) {
  engine::Image* a = MakeBox(canvas.object, "A", 0, 0, 400, 400);
  auto* trigger = a->Owner()->AddComponent<engine::EventTrigger>();
  int ups = 0;
  // A goes away inside its own pointerDown, so the release from the same Tap finds the pressed
  // object gone and must send no pointerUp.
  trigger->pointerDown.Add([&](engine::PointerEventData&) { world.DestroyImmediate(a->Owner()); });
  trigger->pointerUp.Add([&](engine::PointerEventData&) { ++ups; });
  input().Tap({50, 50}, 0);
  Frame();
  EXPECT_EQ(ups, 0);
  // One more frame shows that the pointer state kept from the tap does not lead back to the
  // destroyed object.
  Frame();
}

}  // namespace
