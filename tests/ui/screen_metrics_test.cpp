// Screen metrics for the phone shapes the app meets, and the components that fit the UI to them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "framework/zj_debug.h"
#include "support/frame_pump.h"
#include "ui/screen/camera_and_canvas_values.h"
#include "ui/screen/screen_fitting.h"

using testing_support::FramePump;

namespace {

// A world-space canvas in front of a perspective camera, with the metrics component linked to
// both (the links are bound directly; the link registry is tested elsewhere).
struct Stage {
  // World is declared before pump because members are built in declaration order and pump is
  // constructed from world. Destruction runs in reverse, so pump goes first.
  engine::World world;
  FramePump pump{world, 1.0f / 60};
  engine::Camera* camera = nullptr;
  engine::CanvasParts canvas;
  CameraAndCanvasValues* metrics = nullptr;

  // Screen holds static state, so it is reset before the size and insets are set; whatever an
  // earlier test left there is gone before any component can read it. The constructor does not
  // call NQInitialize, which lets each test change links, scale or field of view first and choose
  // the moment the metrics appear.
  Stage(int width, int height, engine::SafeAreaInsets insets = {}) {
    engine::Screen::ResetToDefaults();
    engine::Screen::SetSize(width, height);
    engine::Screen::SetSafeAreaInsets(insets);
    camera = world.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    camera->SetMain(true);
    canvas = engine::CreateCanvas(world, "Canvas", engine::RenderMode::WorldSpace);
    // This is the 1080 × 1920 reference size that the expected numbers below are worked out from.
    canvas.rect->SetSizeDelta({1080, 1920});
    metrics = world.CreateObject("Metrics")->AddComponent<CameraAndCanvasValues>();
    metrics->_canvasRectTransform = canvas.rect;
    metrics->_camera = camera;
  }
  // The next test, which may not use a Stage, gets the default screen again.
  ~Stage() { engine::Screen::ResetToDefaults(); }
};

// Compares floats as text with two decimals, so one string can hold several readings and a failure
// prints them all. Negative zero prints as "-0.00" and would not equal "0.00".
std::string Rounded(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

}  // namespace

TEST(CameraAndCanvasValues, ScreenShapesTable) {
  struct Case {
    const char* name;
    int width, height;
    // Insets are in screen pixels, top first and bottom second, while the notch and home values
    // expected from them are in scaled canvas units.
    engine::SafeAreaInsets insets;
    // True for shapes at least as wide as 9:16, where the height stays 1920 and the width grows;
    // false for taller ones, where the width stays 1080 and the height grows.
    bool matchWidth;
    // The clamped size: its width stops growing at 3:4, which is 1920 * 0.75 = 1440.
    std::string ui;         // width × height in units
    // 1920 divided by the UI height, so a taller canvas is shrunk to 1920 in world units. For 1170
    // × 2532 the height is 1080 * 2532 / 1170 = 2337.23, and 1920 / 2337.23 gives 0.82.
    std::string scale;      // UIScreenScale
    // The same size without the 3:4 limit: 1200 × 1500 has aspect 0.8, so the width is 1920 * 0.8
    // = 1536 where the clamped one is 1440.
    std::string unclamped;  // width × height
    // Pixels turned into units and then multiplied by the scale. For the 141 pixel notch: 141 *
    // 2337.23 / 2532 = 130.15 units, times 0.8215 is 106.92. The 102 pixel home bar becomes 77.35
    // in the same way.
    std::string notch, home;
  };
  const Case cases[] = {
      {"9:16, 1080 × 1920",
       1080,
       1920,
       {},
       true,
       "1080.00 x 1920.00",
       "1.00",
       "1080.00 x 1920.00",
       "0.00",
       "0.00"},
      {"9:19.5 with a notch and a home bar, 1170 × 2532",
       1170,
       2532,
       {141, 102, 0, 0},
       false,
       "1080.00 x 2337.23",
       "0.82",
       "1080.00 x 2337.23",
       "106.92",
       "77.35"},
      {"taller than 9:16, 1080 × 2340, top inset 100",
       1080,
       2340,
       {100, 0, 0, 0},
       false,
       "1080.00 x 2340.00",
       "0.82",
       "1080.00 x 2340.00",
       "82.05",
       "0.00"},
      {"3:4, 1536 × 2048",
       1536,
       2048,
       {},
       true,
       "1440.00 x 1920.00",
       "1.00",
       "1440.00 x 1920.00",
       "0.00",
       "0.00"},
      {"wider than 3:4, 1200 × 1500",
       1200,
       1500,
       {},
       true,
       "1440.00 x 1920.00",
       "1.00",
       "1536.00 x 1920.00",
       "0.00",
       "0.00"},
      {"16:9 landscape, 1920 × 1080",
       1920,
       1080,
       {},
       true,
       "1440.00 x 1920.00",
       "1.00",
       "3413.33 x 1920.00",
       "0.00",
       "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Stage for each case, so the screen, the world and the metrics component never carry
    // over from the row before.
    Stage s(c.width, c.height, c.insets);
    s.metrics->NQInitialize();
    CameraAndCanvasValues* m = CameraAndCanvasValues::Instance();
    // Checks that the instance is this Stage's component and not one left by the previous case. A
    // failed ASSERT leaves the whole test, so later rows do not run, whereas a failed EXPECT lets
    // them go on.
    ASSERT_EQ(m, s.metrics);
    ASSERT_TRUE(m->Computed());
    EXPECT_EQ(m->MatchWidth(), c.matchWidth);
    EXPECT_EQ(Rounded(m->UIScreenWidth()) + " x " + Rounded(m->UIScreenHeight()), c.ui);
    EXPECT_EQ(Rounded(m->UIScreenScale()), c.scale);
    EXPECT_EQ(Rounded(m->UnclampedScreenWidth()) + " x " + Rounded(m->UnclampedScreenHeight()),
              c.unclamped);
    EXPECT_EQ(Rounded(m->NotchYOffset()), c.notch);
    EXPECT_EQ(Rounded(m->HomeYOffset()), c.home);
    EXPECT_FLOAT_EQ(s.canvas.object->LocalScale().x, m->UIScreenScale()) << "the canvas is scaled";
    EXPECT_FLOAT_EQ(s.camera->Aspect(), static_cast<float>(c.width) / c.height)
        << "the camera takes the unclamped aspect";
    // The distance is the same for every shape because the scaled canvas is always 1920 high: half
    // of that is 960, and half of the 60 degree field of view is 30.
    EXPECT_NEAR(m->DistanceFromScreen(), 1662.77f, 0.01f) << "960 / tan 30°";
    EXPECT_EQ(s.canvas.canvas->WorldCamera(), s.camera);
  }
}

TEST(CameraAndCanvasValues, DistanceFollowsTheCanvasScaleAndFieldOfView) {
  Stage s(1080, 1920);
  // The canvas scale is set before NQInitialize because the metrics build on it: at 9:16 the shape
  // adds a factor of 1, so 0.01 stays 0.01.
  s.canvas.object->SetLocalScale({0.01f, 0.01f, 0.01f});
  s.camera->SetFieldOfView(40);
  s.metrics->NQInitialize();
  // Half of the 40 degree field of view is 20, turned into radians by the factor; the result is
  // 9.6 / tan 20°, about 26.38.
  EXPECT_NEAR(s.metrics->DistanceFromScreen(), 0.01f * 960 / std::tan(20 * 0.017453292f), 1e-3f);
  EXPECT_FLOAT_EQ(s.metrics->UIScreenScale(), 0.01f);
}

TEST(CameraAndCanvasValues, WorldPointsAsUIUnitsFromTheCentre) {
  Stage s(1080, 1920);
  s.metrics->NQInitialize();
  const float d = s.metrics->DistanceFromScreen();
  // Moves the camera back by the computed distance, so the canvas plane at z = 0 exactly fills the
  // view. The world origin is then the screen centre, and (540, 960) is half the width and half
  // the height.
  s.camera->Owner()->SetPosition({0, 0, -d});
  const engine::Vector2 centre = s.metrics->WorldPointToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 0, 1e-3f);
  EXPECT_NEAR(centre.y, 0, 1e-3f);
  const engine::Vector2 corner = s.metrics->WorldPointToScreenPoint({540, 960, 0});
  EXPECT_NEAR(corner.x, 540, 0.05f) << "the top-right corner of the view";
  EXPECT_NEAR(corner.y, 960, 0.05f);
}

TEST(CameraAndCanvasValues, MissingLinksLeaveTheMetricsUncomputed) {
  Stage s(1080, 1920);
  // Undoes the link made by Stage, which has to happen before NQInitialize reads it.
  s.metrics->_camera.Reset();
  // Must exist before NQInitialize runs, or the error it logs would not be caught.
  ZJDebug::Capture capture;
  s.metrics->NQInitialize();
  EXPECT_FALSE(s.metrics->Computed());
  EXPECT_TRUE(CameraAndCanvasValues::Exists()) << "registered all the same";
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "\"Camera\""));
}

TEST(ScreenFitting, ComponentsTable) {
  struct Case {
    const char* name;
    int width, height;
    engine::SafeAreaInsets insets;
    // Builds the component on `object` (a 1080 × 1920 child of the canvas) and returns a reading
    // of what it changed after the metrics exist.
    std::function<void(Stage&, engine::SceneObject*)> build;
    // Runs after the metrics exist and one more frame has passed, so it sees the fitted state.
    std::function<std::string(Stage&, engine::SceneObject*)> read;
    std::string expected;
  };
  auto rectOf = [](engine::SceneObject* o) { return o->GetComponent<engine::RectTransform>(); };
  auto size = [rectOf](Stage&, engine::SceneObject* o) {
    return Rounded(rectOf(o)->Width()) + " x " + Rounded(rectOf(o)->Height());
  };
  auto topAndHeight = [rectOf](Stage& s, engine::SceneObject* o) {
    // Distance of the top edge below the parent's top, and the height.
    engine::Rect parent = s.canvas.rect->GetRect();
    engine::RectTransform* r = rectOf(o);
    // The local position places the object's pivot and yMax is measured from that pivot, so their
    // sum is the top edge in the parent's space, where the parent's own yMax can be compared with
    // it.
    float top = o->LocalPosition().y + r->GetRect().yMax();
    return Rounded(parent.yMax() - top) + " / " + Rounded(r->Height());
  };
  const Case cases[] = {
      {"notch adjuster: no notch, minimum 40",
       1080,
       1920,
       {},
       [](Stage&, engine::SceneObject* o) {
         // Fields can still be set after AddComponent because the component does not act until the
         // metrics are there. With no notch the minimum wins: the top drops by 40 and the height
         // shrinks by the same, 1920 - 40 = 1880.
         o->AddComponent<CameraNotchAdjuster>()->_minOffset = 40;
       },
       topAndHeight,
       "40.00 / 1880.00"},
      {"notch adjuster: notch 82 beats minimum 40",
       1080,
       2340,
       {100, 0, 0, 0},
       [](Stage&, engine::SceneObject* o) {
         // The larger of notch and minimum is used, not their sum: 100 * 1920 / 2340 = 82.05,
         // leaving 1920 - 82.05 = 1837.95.
         o->AddComponent<CameraNotchAdjuster>()->_minOffset = 40;
       },
       topAndHeight,
       "82.05 / 1837.95"},
      {"safe sizer without insets covers the parent",
       1080,
       1920,
       {},
       [](Stage&, engine::SceneObject* o) { o->AddComponent<SafeScreenSizer>(); },
       [rectOf](Stage&, engine::SceneObject* o) {
         return Rounded(rectOf(o)->OffsetMin().y) + " " + Rounded(rectOf(o)->OffsetMax().y) + " " +
                Rounded(rectOf(o)->Height());
       },
       "0.00 0.00 1920.00"},
      {"safe sizer with a notch and a home bar",
       1170,
       2532,
       {141, 102, 0, 0},
       [](Stage&, engine::SceneObject* o) { o->AddComponent<SafeScreenSizer>(); },
       [rectOf](Stage&, engine::SceneObject* o) {
         // A positive lower offset lifts the bottom edge above the home bar, and a negative upper
         // offset pulls the top edge below the notch.
         return Rounded(rectOf(o)->OffsetMin().y) + " " + Rounded(rectOf(o)->OffsetMax().y);
       },
       "77.35 -106.92"},
      {"screen size, clamped, 1200 × 1500",
       1200,
       1500,
       {},
       [](Stage&, engine::SceneObject* o) { o->AddComponent<ScreenSize>(); },
       size,
       "1440.00 x 1920.00"},
      {"screen size, unclamped, 1200 × 1500",
       1200,
       1500,
       {},
       [](Stage&, engine::SceneObject* o) {
         o->AddComponent<ScreenSize>()->_useClampedScreenSize = false;
       },
       size,
       "1536.00 x 1920.00"},
      {"screen size centres in world space, keeping z",
       1080,
       1920,
       {},
       [](Stage&, engine::SceneObject* o) {
         // Starts off centre so that the zeros can only come from the component; the 7 shows that
         // depth is left alone.
         o->SetPosition({300, -200, 7});
         o->AddComponent<ScreenSize>();
       },
       [](Stage&, engine::SceneObject* o) {
         engine::Vector3 p = o->Position();
         return Rounded(p.x) + " " + Rounded(p.y) + " " + Rounded(p.z);
       },
       "0.00 0.00 7.00"},
      {"screen size centres its anchored position",
       1080,
       1920,
       {},
       [rectOf](Stage&, engine::SceneObject* o) {
         rectOf(o)->SetAnchoredPosition({300, -200});
         o->AddComponent<ScreenSize>()->_useWorldPosition = false;
       },
       [rectOf](Stage&, engine::SceneObject* o) {
         return Rounded(rectOf(o)->AnchoredPosition().x) + " " +
                Rounded(rectOf(o)->AnchoredPosition().y);
       },
       "0.00 0.00"},
      {"home button sizer takes 150 off the height",
       1080,
       1920,
       {},
       [](Stage&, engine::SceneObject* o) { o->AddComponent<AndroidHomeButtonSizer>(); },
       [rectOf](Stage&, engine::SceneObject* o) {
         // Only the height changes: 1920 - 150 = 1770.
         return Rounded(rectOf(o)->SizeDelta().x) + " x " + Rounded(rectOf(o)->SizeDelta().y);
       },
       "1080.00 x 1770.00"},
      {"camera offset",
       1080,
       1920,
       {},
       [](Stage& s, engine::SceneObject*) {
         // The camera ends up at minus the distance from the screen, in front of a canvas at z =
         // 0.
         s.camera->Owner()->AddComponent<OffsetCameraPosition>();
       },
       [](Stage& s, engine::SceneObject*) { return Rounded(s.camera->Owner()->Position().z); },
       "-1662.77"},
      {"aspect matcher keeps the height on 3:4",
       1536,
       2048,
       {},
       [](Stage& s, engine::SceneObject*) { s.canvas.object->AddComponent<ScreenAspectMatcher>(); },
       [](Stage& s, engine::SceneObject*) {
         return Rounded(s.canvas.scaler->MatchWidthOrHeight());
       },
       "1.00"},
      {"aspect matcher keeps the width on 9:19.5",
       1170,
       2532,
       {},
       [](Stage& s, engine::SceneObject*) {
         // Starts between the two extremes, so a reading of 0 shows that the component wrote it.
         s.canvas.scaler->SetMatchWidthOrHeight(0.5f);
         s.canvas.object->AddComponent<ScreenAspectMatcher>();
       },
       [](Stage& s, engine::SceneObject*) {
         return Rounded(s.canvas.scaler->MatchWidthOrHeight());
       },
       "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s(c.width, c.height, c.insets);
    // Built before the metrics are initialised, so each component has to go through its waiting
    // path.
    engine::SceneObject* object = engine::CreateUIObject(s.world, "Fitted", s.canvas.object);
    engine::PlaceRect(object->GetComponent<engine::RectTransform>(), {0.5f, 0.5f}, {0.5f, 0.5f},
                      {0, 0}, {1080, 1920});
    c.build(s, object);
    s.pump.Frames(2);  // the components start and wait: no metrics yet
    s.metrics->NQInitialize();
    s.pump.Frames(1);  // the first check that finds them acts
    EXPECT_EQ(c.read(s, object), c.expected);
  }
}

TEST(ScreenFitting, WaitingComponentActsOneFrameAfterRegistration) {
  Stage s(1080, 2340, {100, 0, 0, 0});
  engine::SceneObject* bar = engine::CreateUIObject(s.world, "Bar", s.canvas.object);
  bar->GetComponent<engine::RectTransform>()->SetSizeDelta({1080, 300});
  bar->AddComponent<CameraNotchAdjuster>();
  s.pump.Frames(3);
  EXPECT_FLOAT_EQ(bar->GetComponent<engine::RectTransform>()->Height(), 300) << "still waiting";
  // The metrics are registered in the middle of a frame, and the waiting component picks them up
  // in the next one.
  s.pump.InFrame([&] { s.metrics->NQInitialize(); });
  s.pump.Frames(1);
  EXPECT_NEAR(bar->GetComponent<engine::RectTransform>()->Height(), 300 - 82.05f, 0.01f);
}

// The main scene switches its content off and on while it boots, before the metrics exist.
TEST(ScreenFitting, AWaitStoppedBySwitchingTheObjectOffGoesOnWhenItIsBack) {
  Stage s(1080, 2340, {100, 0, 0, 0});
  engine::SceneObject* content = engine::CreateUIObject(s.world, "Content", s.canvas.object);
  engine::UiRect(content)->Stretch();
  // The component sits on a child, so switching the parent off stops its wait without touching its
  // own active flag.
  engine::SceneObject* safe = engine::CreateUIObject(s.world, "Safe", content);
  safe->AddComponent<SafeScreenSizer>();
  s.pump.Frames(2);  // started and waiting
  content->SetActive(false);
  content->SetActive(true);
  s.pump.Frames(1);
  s.pump.InFrame([&] { s.metrics->NQInitialize(); });
  s.pump.Frames(1);
  EXPECT_NEAR(engine::UiRect(safe)->OffsetMax().y, -82.05f, 0.01f) << "below the notch";
  // Once fitted, switching off and on again does not fit it anew.
  engine::UiRect(safe)->SetOffsetMax({0, 0});
  // The offset was put back to 0 by hand; a second fit would turn it into -82.05 again.
  content->SetActive(false);
  content->SetActive(true);
  s.pump.Frames(2);
  EXPECT_EQ(engine::UiRect(safe)->OffsetMax().y, 0);
}

TEST(ScreenFitting, ScreenSizeFollowsTheSizeChangedEventUntilDestroyed) {
  Stage s(1080, 1920);
  s.metrics->NQInitialize();
  engine::SceneObject* panel = engine::CreateUIObject(s.world, "Panel", s.canvas.object);
  auto* sizer = panel->AddComponent<ScreenSize>();
  sizer->NQInitialize();
  s.pump.Frames(1);
  auto* rect = panel->GetComponent<engine::RectTransform>();
  // A wrong size on purpose, so the width of 1080 after the event proves that the listener ran,
  // with no frame pumped in between.
  rect->SetSizeDelta({10, 10});
  s.metrics->OnScreenSizeChanged.Invoke();
  EXPECT_FLOAT_EQ(rect->Width(), 1080) << "sized again at once (metrics present)";
  // Exactly one listener, although NQInitialize was called by hand and a frame ran as well.
  EXPECT_EQ(s.metrics->OnScreenSizeChanged.Count(), 1u);
  // The metrics outlive the panel, so a listener left behind would be called on a destroyed
  // component.
  s.world.DestroyImmediate(panel);
  EXPECT_EQ(s.metrics->OnScreenSizeChanged.Count(), 0u) << "removed when destroyed";
}

TEST(ScreenFitting, PlatformElementsAndBackground) {
  struct Case {
    // On the phone the elements are hidden even with both flags set; in the editor and on the web
    // only the flag for that platform counts.
    RuntimePlatform platform;
    bool showInEditor, showInWeb;
    bool shown;
  };
  const Case cases[] = {{RuntimePlatform::Phone, true, true, false},
                        {RuntimePlatform::Editor, true, false, true},
                        {RuntimePlatform::Editor, false, true, false},
                        {RuntimePlatform::Web, false, true, true}};
  for (const Case& c : cases) {
    Stage s(1080, 1920);
    PlatformSpecificElementHandler::CurrentPlatform = c.platform;
    engine::SceneObject* debug = s.world.CreateObject("DebugButton");
    // Starts in the opposite state, so the handler has to change it for the check to pass.
    debug->SetActive(!c.shown);
    auto* handler = s.world.CreateObject("Handler")->AddComponent<PlatformSpecificElementHandler>();
    handler->_elements.emplace_back(debug);
    handler->_showInEditor = c.showInEditor;
    handler->_showInWeb = c.showInWeb;
    s.pump.Frames(1);
    EXPECT_EQ(debug->ActiveSelf(), c.shown);
  }
  // CurrentPlatform is static and the last case leaves it at Web, so it is put back for whatever
  // runs next.
  PlatformSpecificElementHandler::CurrentPlatform = RuntimePlatform::Phone;

  Stage s(1080, 1920);
  s.camera->Owner()->SetPosition({0, 0, -500});
  engine::SceneObject* background = s.world.CreateObject("Background");
  background->SetPosition({0, 0, 100});
  background->SetActive(false);
  // Called directly because the object is inactive; the call itself parents the object and
  // switches it on.
  background->AddComponent<ParentBackgroundToCamera>()->NQInitialize();
  EXPECT_EQ(background->Parent(), s.camera->Owner());
  EXPECT_TRUE(background->ActiveSelf());
  EXPECT_FLOAT_EQ(background->Position().z, 100) << "keeps its world position";
  // The world position is kept while the parent is at -500, so the local z becomes 100 - (-500) =
  // 600.
  EXPECT_FLOAT_EQ(background->LocalPosition().z, 600);
}
