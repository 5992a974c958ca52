// The shared buttons and widgets: what each one does with presses, holds, taps and frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/text/culture.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "support/frame_pump.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/widgets/button_state_handler.h"
#include "ui/widgets/hold_to_invoke_button.h"
#include "ui/widgets/time_bar_visual_handler.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/toggle_confirm_button.h"
#include "ui/widgets/tooltip.h"
#include "ui/widgets/total_points_updater.h"
#include "ui/widgets/widget_animations.h"

using testing_support::FramePump;

namespace {

// The play log belongs to the shared toolkit and not to a World, so this counts plays since the
// last ClearPlayLog, which the Stage constructor calls.
int Plays(const char* sound) {
  return engine::AudioToolkit::Instance().CountPlays(sound);
}

// A canvas with an event system, at 60 frames per second.
struct Stage {
  // Declared before pump because members are built in declaration order and pump's initializer
  // takes this world.
  engine::World world;
  FramePump pump{world, 1.0f / 60};
  engine::CanvasParts canvas;
  Stage() {
    // Screen settings and the play log are static state that outlives a Stage, so both are reset
    // before anything is built. Without this, sound counts would carry over from one test or table
    // case to the next.
    engine::Screen::ResetToDefaults();
    engine::AudioToolkit::Instance().ClearPlayLog();
    canvas = engine::CreateCanvas(world, "Canvas");
    engine::CreateEventSystem(world);
  }
  // Tests tap the same coordinates they pass as `at`. Buttons are 200 by 100, so neighbours need
  // more than 200 units between them across to stay apart, as Yes at x 100 and No at x 400 do.
  engine::ButtonParts Button(const char* name, engine::Vector2 at) {
    engine::ButtonParts b = engine::CreateButton(canvas.object, name, name);
    engine::PlaceRect(b.object->GetComponent<engine::RectTransform>(), {0, 0}, {0, 0}, at,
                      {200, 100});
    return b;
  }
  engine::InputState& input() { return engine::InputState::Of(world); }
  // Builds inside a construction scope, so that fields are set before the components are
  // created (as a screen's builder does).
  template <class F>
  void Build(F&& build) {
    // The scope lasts until Build returns, after the whole callback has run. Whatever the callback
    // creates for later use has to be stored in variables outside it.
    engine::ConstructionScope scope(world);
    build();
  }
};

}  // namespace

TEST(ButtonStateHandler, ShowsOnceAndIsInteractableOnlyWhileVisible) {
  Stage s;
  engine::ButtonParts b = s.Button("Play", {300, 300});
  auto* animator =
      b.object->AddComponent<engine::Animator>(WidgetAnimations::ButtonAnimatorController());
  auto* handler = b.object->AddComponent<ButtonStateHandler>();
  s.pump.Frames(1);
  EXPECT_FALSE(handler->IsVisible());
  EXPECT_FALSE(b.button->Interactable()) << "a handler never shown starts non-interactable";

  handler->SetVisible(true);
  // Read before any frame runs, while the trigger is still set; one frame later the transition has
  // used it up.
  EXPECT_TRUE(animator->GetBool("Enter"));
  EXPECT_TRUE(b.button->Interactable());
  s.pump.Frames(1);  // the trigger is taken by the transition
  EXPECT_FALSE(animator->GetBool("Enter"));
  handler->SetVisible(true);
  // No frame runs between the call and this check, so a false here means that the call itself
  // raised nothing.
  EXPECT_FALSE(animator->GetBool("Enter")) << "already visible: no second Enter";
  handler->SetVisible(false, false);
  EXPECT_TRUE(animator->GetBool("Exit"));
  EXPECT_TRUE(b.button->Interactable()) << "left alone without changeInteractableState";
}

// The handler sits on an inactive object, so the first frame leaves it uninitialized. SetVisible
// must then activate the object and still raise Enter within the same call, before another frame
// runs.
TEST(ButtonStateHandler, FirstSetVisibleActivatesAnInactiveObjectAndPressesAnimate) {
  Stage s;
  engine::ButtonParts b = s.Button("Later", {300, 300});
  b.object->SetActive(false);
  auto* animator =
      b.object->AddComponent<engine::Animator>(WidgetAnimations::ButtonAnimatorController());
  auto* handler = b.object->AddComponent<ButtonStateHandler>();
  handler->_usePressedEvent = true;
  s.pump.Frames(1);
  EXPECT_FALSE(handler->IsInitialized());
  handler->SetVisible(true);
  EXPECT_TRUE(b.object->ActiveSelf());
  EXPECT_TRUE(animator->GetBool("Enter"));
  // A third of a second passes so that the entrance can play before the tap arrives.
  s.pump.Frames(20);
  s.input().Tap({300, 300});
  s.pump.Frames(1);
  // The state is checked here instead of a trigger, because by the end of the frame a trigger may
  // already have been taken by its transition.
  EXPECT_EQ(animator->GetCurrentStateInfo().name, "Pressed");
}

// The toggle starts on, a tap turns it off, a tap while locked changes nothing, and Reset both
// unlocks it and returns it to on. The listener therefore hears false and then true, with no entry
// for the locked tap.
TEST(ToggleButton, FlipsLocksAndResets) {
  Stage s;
  engine::ButtonParts b;
  engine::Animator* animator = nullptr;
  ToggleButton* toggle = nullptr;
  s.Build([&] {
    b = s.Button("Sound", {300, 300});
    animator =
        b.object->AddComponent<engine::Animator>(WidgetAnimations::ToggleAnimatorController());
    toggle = b.object->AddComponent<ToggleButton>();
    toggle->_button = b.button;
    toggle->_buttonAnimator = animator;
    // Differs from the value after the first tap, so the final reset has a visible change to
    // report.
    toggle->_startToggled = true;
  });
  std::vector<bool> seen;
  // Subscribed before the first frame. The expected list has no leading true, so that frame must
  // not announce the start state.
  toggle->OnButtonToggled.Add([&](bool on) { seen.push_back(on); });
  s.pump.Frames(1);
  EXPECT_TRUE(toggle->Toggled());
  s.input().Tap({300, 300});
  s.pump.Frames(1);
  EXPECT_FALSE(toggle->Toggled());
  EXPECT_FALSE(animator->GetBool("Toggled"));
  toggle->LockButton();
  EXPECT_TRUE(animator->GetBool("Locked"));
  s.input().Tap({300, 300});
  s.pump.Frames(1);
  EXPECT_FALSE(toggle->Toggled()) << "a locked toggle's button takes no taps";
  toggle->Reset();
  EXPECT_FALSE(animator->GetBool("Locked"));
  EXPECT_TRUE(b.button->Interactable());
  EXPECT_EQ(seen, (std::vector<bool>{false, true})) << "the reset reports the start state";
}

// Each case builds a fresh stage, plays its action letters in order with a frame after each, and
// compares the event string, the click count and the final state. Fields left out of a case keep
// the defaults below.
TEST(ToggleConfirmButton, StepsTable) {
  // Actions: 'm' main press, 'c' a confirm button's tap, 'x' a cancel button's tap, 'C' Confirm(),
  // 'X' Cancel(), 'L' LockButton, 'R' Reset, 'w' wait 1 s of frames.
  struct Case {
    const char* name;
    const char* actions;
    bool disableConfirmationStep = false;
    // Zero means no time-out: the case left waiting stays armed through a full second with it.
    float timeout = 0;
    std::string events;  // a activated, f confirmed, n cancelled
    // In the table this is 1 just where the events end in n. Activating, confirming and resetting
    // expect no click.
    int clicks = 0;      // NQ_Larkmoor_Menu_Click plays
    bool waitingAtEnd = false;
  };
  const Case cases[] = {
      {.name = "press then confirm", .actions = "mc", .events = "af"},
      {.name = "press then a cancel button", .actions = "mx", .events = "an", .clicks = 1},
      {.name = "second main press cancels", .actions = "mm", .events = "an", .clicks = 1},
      {.name = "armed and left waiting", .actions = "mw", .events = "a", .waitingAtEnd = true},
      {.name = "locked: main press ignored", .actions = "Lm", .events = ""},
      {.name = "locked while waiting: main press still cancels",
       .actions = "mLm",
       .events = "an",
       .clicks = 1},
      {.name = "Confirm and Cancel while not waiting do nothing", .actions = "CX", .events = ""},
      {.name = "no confirmation step: confirmed directly",
       .actions = "m",
       .disableConfirmationStep = true,
       .events = "f"},
      {.name = "time-out cancels an armed button",
       .actions = "mw",
       .timeout = 0.5f,
       .events = "an",
       .clicks = 1},
      {.name = "confirmed before the time-out", .actions = "mcw", .timeout = 0.5f, .events = "af"},
      {.name = "reset disarms without events", .actions = "mR", .events = "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    engine::ButtonParts main, yes, no;
    engine::SceneObject* blocker = nullptr;
    engine::Animator* animator = nullptr;
    ToggleConfirmButton* confirm = nullptr;
    s.Build([&] {
      main = s.Button("Quit", {100, 300});
      yes = s.Button("Yes", {100, 600});
      no = s.Button("No", {400, 600});
      blocker = engine::CreateUIObject(s.world, "Blocker", s.canvas.object);
      animator = main.object->AddComponent<engine::Animator>(
          WidgetAnimations::ConfirmAnimatorController());
      confirm = main.object->AddComponent<ToggleConfirmButton>();
      // The main button arms, Yes confirms and No cancels. Yes, No and the blocker are expected to
      // appear and disappear together with the waiting state.
      confirm->_mainButton = main.button;
      confirm->_confirmButtons.emplace_back(yes.button);
      confirm->_additionalCancelButtons.emplace_back(no.button);
      confirm->_inputBlockers.emplace_back(blocker);
      confirm->_buttonAnimator = animator;
      confirm->_disableConfirmationStep = c.disableConfirmationStep;
      confirm->_confirmationTimeout = c.timeout;
    });
    std::string events;
    confirm->OnButtonActivated.Add([&] { events += 'a'; });
    confirm->OnButtonConfirmed.Add([&] { events += 'f'; });
    confirm->OnButtonCancelled.Add([&] { events += 'n'; });
    s.pump.Frames(1);
    EXPECT_FALSE(yes.object->ActiveSelf()) << "the confirm step is hidden until armed";
    EXPECT_FALSE(blocker->ActiveSelf());
    for (const char* a = c.actions; *a; ++a) {
      switch (*a) {
        case 'm':
          // Called directly instead of through a tap, so the locked cases test the widget's own
          // rule and not the button's refusal of input. That rule depends on the state: "Lm" does
          // nothing, while "mLm" still cancels.
          confirm->MainPress();
          if (c.disableConfirmationStep) {
            EXPECT_FALSE(yes.object->ActiveSelf()) << "the confirm buttons never show";
          }
          break;
        case 'c':
          // A tap on a hidden button would prove nothing, so this stops here. ASSERT returns from
          // the whole test, which also skips the remaining cases.
          ASSERT_TRUE(yes.object->ActiveSelf());
          s.input().Tap({100, 600});
          break;
        case 'x':
          ASSERT_TRUE(no.object->ActiveSelf());
          s.input().Tap({400, 600});
          break;
        case 'C':
          confirm->Confirm();
          break;
        case 'X':
          confirm->Cancel();
          break;
        case 'L':
          confirm->LockButton();
          break;
        case 'R':
          confirm->Reset();
          break;
        case 'w':
          // Sixty frames are one second, twice the 0.5 s time-out in the table. In "mcw" the wait
          // therefore runs past the moment the time-out would have fired and shows that confirming
          // called it off.
          s.pump.Frames(60);
          break;
      }
      // Gives a queued tap a frame in which to be handled before the next action.
      s.pump.Frames(1);
    }
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(Plays("NQ_Larkmoor_Menu_Click"), c.clicks);
    // One expected flag covers this and the four checks after it, so buttons, blocker and animator
    // can't drift away from the waiting state unnoticed.
    EXPECT_EQ(confirm->WaitingForConfirmation(), c.waitingAtEnd);
    EXPECT_EQ(yes.object->ActiveSelf(), c.waitingAtEnd);
    EXPECT_EQ(no.object->ActiveSelf(), c.waitingAtEnd);
    EXPECT_EQ(blocker->ActiveSelf(), c.waitingAtEnd);
    EXPECT_EQ(animator->GetBool("Toggled"), c.waitingAtEnd);
  }
}

// The 0.5 s hold is 30 frames. Releasing after 28 falls two short and must not invoke, while 36
// and 120 both pass the end and must invoke exactly once.
TEST(HoldToInvokeButton, ReleasedEarlyOrHeldThrough) {
  struct Case {
    const char* name;
    int heldFrames;  // at 60 frames per second; the hold lasts 0.5 s
    bool locked;
    int presses;
  };
  const Case cases[] = {
      {"released after 0.25 s", 15, false, 0},
      {"released just before the end", 28, false, 0},
      {"held through 0.6 s", 36, false, 1},
      {"held far longer: invoked once", 120, false, 1},
      {"locked: the hold never starts", 60, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    engine::ButtonParts b = s.Button("Start", {300, 300});
    engine::Image* fill = engine::CreateImage(b.object, "Fill");
    fill->GetRectTransform()->Stretch();
    // The fill is stretched over the button, so it is kept out of raycasts to let the press land
    // on the button itself.
    fill->SetRaycastTarget(false);
    // Starts empty, at zero width; the last check of the case expects it to come back to nearly
    // that.
    fill->Owner()->SetLocalScale({0, 1, 1});
    auto* animator = b.object->AddComponent<engine::Animator>(
        WidgetAnimations::HoldButtonAnimatorController(0.5f));
    auto* hold = b.object->AddComponent<HoldToInvokeButton>();
    hold->_buttonAnimator = animator;
    int presses = 0;
    hold->OnButtonPress.Add([&] { ++presses; });
    s.pump.Frames(1);
    if (c.locked) hold->LockButton();
    s.input().PointerDown(0, {300, 300});
    s.pump.Frames(1);
    EXPECT_EQ(animator->GetBool("Hold"), !c.locked);
    // The sound goes with the start of a hold and not with the invocation, so a hold released
    // early still counts one play.
    EXPECT_EQ(Plays("NQ_Larkmoor_Button_Play"), c.locked ? 0 : 1);
    // One held frame has already run above, which makes heldFrames in total before the release.
    s.pump.Frames(c.heldFrames - 1);
    s.input().PointerUp(0, {300, 300});
    s.pump.Frames(1);
    EXPECT_FALSE(animator->GetBool("Hold"));
    // A second of idle frames lets the fill run back and would also expose an invocation that came
    // late, after the release.
    s.pump.Frames(60);
    EXPECT_EQ(presses, c.presses);
    EXPECT_LT(fill->Owner()->LocalScale().x, 0.01f) << "the fill goes back when released";
  }
}

TEST(Tooltip, OpensAndClosesOnTaps) {
  Stage s;
  engine::Image* panel = engine::CreateImage(s.canvas.object, "Tooltip");
  engine::PlaceRect(panel->GetRectTransform(), {0, 0}, {0, 0}, {500, 1000}, {400, 200});
  auto* animator =
      panel->Owner()->AddComponent<engine::Animator>(WidgetAnimations::TooltipAnimatorController());
  auto* tooltip = panel->Owner()->AddComponent<Tooltip>();
  tooltip->_animator = animator;
  s.pump.Frames(1);

  // Opened in a frame whose tap lands elsewhere: that tap does not close it.
  s.input().Tap({100, 100});
  // The tap is queued first, so the tooltip opens in the very frame that handles a tap outside it.
  s.pump.InFrame([&] { tooltip->ShowTooltip(true); });
  EXPECT_TRUE(tooltip->Active());
  s.input().Tap({500, 1000});  // on the tooltip
  s.pump.Frames(1);
  EXPECT_TRUE(tooltip->Active());
  // The first change in a frame wins: the tooltip was open, closes, and the call to show it again
  // is dropped.
  s.pump.InFrame([&] {
    tooltip->ShowTooltip(false);
    tooltip->ShowTooltip(true);
  });
  EXPECT_FALSE(tooltip->Active()) << "a second change in one frame is ignored";
  // Starting from closed, the first toggle opens it and the second is dropped, so it ends open.
  s.pump.InFrame([&] {
    tooltip->ToggleTooltip();
    tooltip->ToggleTooltip();
  });
  EXPECT_TRUE(tooltip->Active()) << "opened and closed in one frame stays open";
  s.input().Tap({100, 100});  // anywhere else
  s.pump.Frames(1);
  EXPECT_FALSE(tooltip->Active());
  EXPECT_TRUE(animator->GetBool("Out"));
}

// The expected frames are the net change divided by the speed, rounded up: 1234 at 100 per frame
// takes 12 full steps and one of 34, so 13.
TEST(TotalPointsUpdater, CountingTable) {
  struct Case {
    const char* name;
    const char* culture;
    int start, speed;
    std::vector<int> added;  // all in one frame
    int frames;              // until the count ends
    // Grouping follows the culture. The French case goes from 999 to 1000, the first value that
    // needs a separator.
    std::string shown;
    // Expected once where points are gained, even for +5 and -5, which cancel out and run no
    // frames. The cases that only lose points expect none.
    int counterSounds;
  };
  const Case cases[] = {
      {"10 points at 1 per frame", "en", 0, 1, {10}, 10, "10", 1},
      {"-3 points count down", "en", 20, 1, {-3}, 3, "17", 0},
      {"+5 and -5 in one frame: no counting", "en", 7, 1, {5, -5}, 0, "7", 1},
      {"speed 100: 1234 points in 13 frames", "en", 0, 100, {1234}, 13, "1,234", 1},
      {"German group separator", "de", 1000000, 1000, {234567}, 235, "1.234.567", 1},
      {"French no-break space", "fr", 999, 1, {1}, 1, "1\u00a0000", 1},
      {"Russian", "ru", 0, 5000, {-25000}, 5, "-25\u00a0000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the label and updater exist and held for this one case, so the number is
    // formatted in the case's culture.
    engine::ScopedCulture culture(c.culture);
    Stage s;
    engine::Label* label = engine::CreateLabel(s.canvas.object, "Score", "");
    auto* updater = label->Owner()->AddComponent<TotalPointsUpdater>();
    updater->_countSpeed = c.speed;
    s.pump.Frames(1);
    updater->Initialize(c.start);
    // All additions come before the next frame, so the count heads for their sum.
    for (int points : c.added) updater->AddPoints(points);
    int frames = 0;
    // The cap ends a count that never finishes. The longest expected count is 235 frames, so
    // reaching 1000 fails the check below instead of hanging the test.
    while (updater->InProgress() && frames < 1000) {
      s.pump.Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(label->Text(), c.shown);
    EXPECT_EQ(Plays("NQ_Larkmoor_Match_PointsCounter"), c.counterSounds);
  }
}

// No frame is pumped in this test, so both reads see only what the handler wrote during its own
// calls.
TEST(TimeBarVisualHandler, WritesTheFillAtOnce) {
  Stage s;
  engine::Image* bar = engine::CreateImage(s.canvas.object, "Bar");
  auto* fill = bar->Owner()->AddComponent<SequencedMaterialProperty>();
  fill->_useGraphicInsteadOfRenderer = true;
  fill->_graphic = bar;
  fill->_property = "_FillAmount";
  // With a range of 0 to 1 the ratio and the written value are the same number, so 0.25 is
  // expected back as 0.25.
  fill->SetValues(0.0f, 1.0f);
  auto* handler = bar->Owner()->AddComponent<TimeBarVisualHandler>();
  handler->_barMaterialSequencer = fill;
  handler->Initialize();
  EXPECT_FLOAT_EQ(bar->MaterialRef().GetFloat("_FillAmount"), 0) << "then the start value";
  handler->SetFillRatio(0.25f);
  EXPECT_FLOAT_EQ(bar->MaterialRef().Params().fillAmount, 0.25f) << "what the renderer draws";
}
