/*
 * Exercises the Animator's state machine: transitions, parameters, playback speed, resetting and
 * clip lookup. Most tests start from ButtonController, set parameters, call Update and read the
 * state back through GetCurrentStateInfo. Setting a parameter does not move the machine by itself;
 * the next Update evaluates the transitions and takes at most one in these tests. Play and
 * disabling change the state without an Update. Tests that need other timings or deliberately
 * broken data build a small controller of their own.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorCondition;
using engine::AnimatorController;
using engine::LogCapture;
using engine::LogLevel;
using engine::World;

namespace {

// Clips are one-shot unless looping is asked for, which matters for states that are expected to
// run past their end.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop = false) {
  return std::make_shared<AnimationClip>(std::move(name), length, loop);
}

// A button-like machine using the app's parameter names:
//   Idle --Pressed--> Pressed --(exit time 1)--> Idle
//   any --Locked--> Locked (not to itself) --!Locked--> Idle
//   Idle --Mode == 2--> ModeTwo --Mode != 2--> Idle
//   Idle --Mode > 2--> ModeHigh --Mode < 1--> Idle
//   Idle --Flipped && Mode == 0--> Flipped --!Flipped--> Idle
std::shared_ptr<AnimatorController> ButtonController() {
  auto c = std::make_shared<AnimatorController>("Button");
  // The first state added is the one the machine starts in and returns to on a reset.
  c->AddState("Idle", Clip("Idle", 1, true));
  c->AddState("Pressed", Clip("Pressed", 0.5f));
  c->AddState("Locked", Clip("Locked", 1, true));
  c->AddState("ModeTwo", Clip("ModeTwo", 1));
  c->AddState("ModeHigh", Clip("ModeHigh", 1));
  c->AddState("Flipped", Clip("Flipped", 1));
  c->AddTransition("Idle", "Pressed", {AnimatorCondition::Trigger("Pressed")});
  // Has no condition, so the exit time alone decides: the state is left once its normalized time
  // reaches 1, which is 0.5 s for this clip.
  c->AddTransition("Pressed", "Idle").WithExitTime(1);
  // The bool stays true while the machine is in Locked, so without ToSelf(false) this transition
  // would match again on later updates and keep restarting the state.
  c->AddAnyStateTransition("Locked", {AnimatorCondition::IsTrue("Locked")}).ToSelf(false);
  c->AddTransition("Locked", "Idle", {AnimatorCondition::IsFalse("Locked")});
  c->AddTransition("Idle", "ModeTwo", {AnimatorCondition::IntEquals("Mode", 2)});
  c->AddTransition("ModeTwo", "Idle", {AnimatorCondition::IntNotEquals("Mode", 2)});
  // Entering needs Mode above 2 but leaving needs Mode below 1, so a value of 1 or 2 keeps the
  // machine in ModeHigh once it is there.
  c->AddTransition("Idle", "ModeHigh", {AnimatorCondition::IntGreater("Mode", 2)});
  c->AddTransition("ModeHigh", "Idle", {AnimatorCondition::IntLess("Mode", 1)});
  c->AddTransition("Idle", "Flipped",
                   {AnimatorCondition::IsTrue("Flipped"), AnimatorCondition::IntEquals("Mode", 0)});
  c->AddTransition("Flipped", "Idle", {AnimatorCondition::IsFalse("Flipped")});
  c->AddTrigger("Trigger");  // declared, used by no transition
  return c;
}

// The test framework builds a new fixture for each test, so each one gets its own world,
// controller and animator, starting in Idle.
struct AnimatorFixture : ::testing::Test {
  World world;
  Animator* animator = nullptr;
  void SetUp() override {
    animator = world.CreateObject("Button")->AddComponent<Animator>(ButtonController());
  }
  std::string State() const { return animator->GetCurrentStateInfo().name; }
};

// One row of the transition table: act sets parameters on a freshly reset animator, and expected
// is the state after a single update.
struct TransitionCase {
  std::string name;
  std::function<void(Animator&)> act;
  std::string expected;
};

TEST_F(AnimatorFixture, TransitionsByTriggerBoolAndInt) {
  const std::vector<TransitionCase> cases = {
      {"nothing set stays in the default state", [](Animator&) {}, "Idle"},
      {"trigger", [](Animator& a) { a.SetTrigger("Pressed"); }, "Pressed"},
      {"bool from any state", [](Animator& a) { a.SetBool("Locked", true); }, "Locked"},
      {"int equals", [](Animator& a) { a.SetInteger("Mode", 2); }, "ModeTwo"},
      {"int greater", [](Animator& a) { a.SetInteger("Mode", 3); }, "ModeHigh"},
      {"int matching nothing", [](Animator& a) { a.SetInteger("Mode", 1); }, "Idle"},
      {"all conditions hold", [](Animator& a) { a.SetBool("Flipped", true); }, "Flipped"},
      {"one condition fails",
       [](Animator& a) {
         a.SetBool("Flipped", true);
         // Mode 1 blocks the Flipped transition, which needs Mode 0, and matches neither "equals
         // 2" nor "greater than 2", so no way out of Idle is open.
         a.SetInteger("Mode", 1);
       },
       "Idle"},
      {"any-state transitions come first",
       [](Animator& a) {
         // Both transitions are possible from Idle. The controller adds the Pressed one first, so
         // the result shows that any-state transitions are tried before the state's own, whatever
         // the order of adding.
         a.SetTrigger("Pressed");
         a.SetBool("Locked", true);
       },
       "Locked"},
      {"reset trigger",
       [](Animator& a) {
         a.SetTrigger("Pressed");
         a.ResetTrigger("Pressed");
       },
       "Idle"},
  };
  for (const auto& c : cases) {
    // The cases share one animator, so each must begin from the default state with default
    // parameters. Without this, the "Locked" bool set by an earlier case would capture the ones
    // after it.
    animator->Rebind();
    c.act(*animator);
    animator->Update(0.01f);
    EXPECT_EQ(State(), c.expected) << c.name;
  }
}

TEST_F(AnimatorFixture, IntConditionsLeadBackWhenTheValueChanges) {
  animator->SetInteger("Mode", 2);
  animator->Update(0.01f);
  ASSERT_EQ(State(), "ModeTwo");
  // The value 5 satisfies both the way out of ModeTwo and the way from Idle into ModeHigh, yet
  // reaching ModeHigh takes two updates.
  animator->SetInteger("Mode", 5);
  animator->Update(0.01f);
  EXPECT_EQ(State(), "Idle") << "left through Mode != 2";
  animator->Update(0.01f);
  EXPECT_EQ(State(), "ModeHigh") << "one transition per update: Mode > 2 on the next";
  animator->SetInteger("Mode", 0);
  animator->Update(0.01f);
  EXPECT_EQ(State(), "Idle") << "left through Mode < 1";
}

TEST_F(AnimatorFixture, ATriggerThatNoTransitionCanUseStaysSetUntilOneCan) {
  animator->SetBool("Locked", true);
  animator->Update(0.01f);
  ASSERT_EQ(State(), "Locked");

  animator->SetTrigger("Pressed");  // Locked has no transition on it
  for (int i = 0; i < 5; ++i) animator->Update(0.1f);
  EXPECT_EQ(State(), "Locked");
  // GetBool on a trigger reads whether it is still pending.
  EXPECT_TRUE(animator->GetBool("Pressed")) << "still set";

  animator->SetBool("Locked", false);
  // This update is used up by the transition from Locked to Idle, so the pending trigger can only
  // be looked at from Idle on the following one.
  animator->Update(0.01f);
  EXPECT_EQ(State(), "Idle");
  EXPECT_TRUE(animator->GetBool("Pressed"));
  animator->Update(0.01f);
  EXPECT_EQ(State(), "Pressed") << "the stale trigger fires as soon as a transition can use it";
  EXPECT_FALSE(animator->GetBool("Pressed")) << "consumed by that transition";
  animator->Update(0.01f);
  EXPECT_EQ(State(), "Pressed");
}

TEST_F(AnimatorFixture, AnyStateTransitionDoesNotRestartItsOwnTargetUnlessAllowed) {
  animator->SetBool("Locked", true);
  animator->Update(0.01f);
  // The first update entered Locked at 0, and four steps of 0.1 s on a 1 s clip give 0.4. A
  // restart on any of them would leave a smaller value.
  for (int i = 0; i < 4; ++i) animator->Update(0.1f);
  EXPECT_EQ(State(), "Locked");
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.4f, 1e-4f) << "not restarted";

  auto c = std::make_shared<AnimatorController>();
  c->AddState("A", Clip("A", 1, true));
  c->AddAnyStateTransition("A", {AnimatorCondition::Trigger("In")});  // may restart A
  animator->SetController(c);
  // Moves A away from 0 first, so that a time of 0 after the trigger can only come from a restart.
  animator->Update(0.5f);
  animator->SetTrigger("In");
  animator->Update(0.1f);
  EXPECT_EQ(animator->GetCurrentStateInfo().normalizedTime, 0) << "restarted at time 0";
}

TEST_F(AnimatorFixture, ExitTimeAndEnteredStatesStartAtZero) {
  animator->SetTrigger("Pressed");
  // The 0.3 s of the update that takes the transition is not spent in Pressed. Later steps of 0.2
  // s on the 0.5 s clip then give 0.4, 0.8 and 1.2.
  animator->Update(0.3f);
  auto info = animator->GetCurrentStateInfo();
  EXPECT_EQ(info.name, "Pressed");
  EXPECT_EQ(info.normalizedTime, 0) << "a state entered by a transition starts at 0";
  EXPECT_EQ(info.length, 0.5f);
  EXPECT_FALSE(info.loop);

  animator->Update(0.2f);
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.4f, 1e-5f);
  animator->Update(0.2f);
  EXPECT_EQ(State(), "Pressed") << "0.8 < exit time 1";
  // Passing the end of the one-shot clip must still count towards the exit time: 0.6 s / 0.5 s =
  // 1.2, which is past 1.
  animator->Update(0.2f);
  EXPECT_EQ(State(), "Idle") << "left at normalized time 1.2";
}

TEST_F(AnimatorFixture, SpeedsScaleTime) {
  auto c = std::make_shared<AnimatorController>();
  // Must be a reference: the speed parameter has to be set on the controller's own state, not on a
  // copy.
  auto& s = c->AddState("Show", Clip("Show", 2, true), 2.0f);
  s.speedParameter = "ShowHideSpeed";
  c->AddFloat("ShowHideSpeed", 1.5f);
  animator->SetController(c);
  animator->SetSpeed(0.5f);
  animator->Update(1.0f);  // 1 × 0.5 × 2 × 1.5 = 1.5 s of clip
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.75f, 1e-5f);
  // The reported speed is the state's 2 × the parameter's 1.5. The animator's own 0.5 is not part
  // of it, although it does scale the time above.
  EXPECT_NEAR(animator->GetCurrentStateInfo().speed, 3.0f, 1e-6f);
  // A negative product stops the clip instead of playing it backwards, so the time stays at 0.75.
  animator->SetFloat("ShowHideSpeed", -1);
  animator->Update(1.0f);
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.75f, 1e-5f) << "negative: stopped";
}

TEST_F(AnimatorFixture, UnknownOrMistypedParametersAreIgnoredWithOneWarningEach) {
  LogCapture log;
  animator->SetTrigger("Nope");
  animator->SetTrigger("Nope");
  // Setting a trigger as a bool must leave it unset; otherwise the update below would move the
  // machine to Pressed.
  animator->SetBool("Pressed", true);  // a trigger
  animator->SetBool("Pressed", true);
  // Reading an unknown parameter yields 0 and also warns. The three warnings are "Nope" once,
  // "Pressed" used as a bool once, and "Nope2" once.
  EXPECT_EQ(animator->GetInteger("Nope2"), 0);
  animator->Update(0.01f);
  EXPECT_EQ(State(), "Idle");
  EXPECT_EQ(log.Count(LogLevel::Warning), 3) << "one per name and kind of misuse";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Nope' does not exist"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Pressed' is a trigger"));
}

TEST_F(AnimatorFixture, ParametersKeepTheirValuesAndKinds) {
  animator->SetInteger("Mode", 7);
  animator->SetBool("Flipped", true);
  EXPECT_EQ(animator->GetInteger("Mode"), 7);
  EXPECT_TRUE(animator->GetBool("Flipped"));
  EXPECT_TRUE(animator->HasParameter("Trigger"));
  EXPECT_FALSE(animator->HasParameter("Hold"));
}

TEST_F(AnimatorFixture, DisablingResetsStateAndParametersUnlessKept) {
  animator->SetBool("Locked", true);
  animator->SetInteger("Mode", 2);
  animator->Update(0.01f);
  ASSERT_EQ(State(), "Locked");

  // Deactivating the owner resets the animator. The checks after reactivation run without an
  // Update, so the reset does not depend on one.
  animator->Owner()->SetActive(false);
  {
    LogCapture log;
    animator->SetTrigger("Pressed");  // ignored while inactive
    EXPECT_TRUE(log.Contains(LogLevel::Info, "not active"));
  }
  animator->Owner()->SetActive(true);
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(animator->GetBool("Locked"));
  EXPECT_EQ(animator->GetInteger("Mode"), 0);
  // False because the trigger set while inactive was dropped, not stored for later.
  EXPECT_FALSE(animator->GetBool("Pressed"));

  animator->SetKeepStateOnDisable(true);
  animator->SetBool("Locked", true);
  animator->Update(0.01f);
  // Disables the component itself instead of its object, so the keep flag is checked on the second
  // way of switching an animator off.
  animator->SetEnabled(false);
  animator->SetEnabled(true);
  EXPECT_EQ(State(), "Locked");
  EXPECT_TRUE(animator->GetBool("Locked"));
}

TEST_F(AnimatorFixture, PlayJumpsAndUnknownStatesAreReported) {
  // Play takes effect at once, with no Update needed. The second argument is a normalized time, so
  // 0.5 means halfway through the clip.
  animator->Play("Locked", 0.5f);
  EXPECT_EQ(State(), "Locked");
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.5f, 1e-6f);
  LogCapture log;
  // An unknown name is reported and leaves the current state alone.
  animator->Play("Missing");
  EXPECT_EQ(State(), "Locked");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state named 'Missing'"));
}

TEST_F(AnimatorFixture, TheFrameLoopAdvancesWithTheScaledDelta) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Run", Clip("Run", 10, false));
  animator->SetController(c);
  world.time().SetTimeScale(0.5f);
  // Two steps of 0.2 s at time scale 0.5 give 0.2 s of a 10 s clip, or 0.02. The later unscaled
  // step adds its full 0.2 s and brings it to 0.04.
  world.Step(0.2f);
  world.Step(0.2f);
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.02f, 1e-5f);
  animator->SetUpdateUnscaled(true);
  world.Step(0.2f);
  EXPECT_NEAR(animator->GetCurrentStateInfo().normalizedTime, 0.04f, 1e-5f);
}

TEST(AnimatorController, ClipLengthByName) {
  auto c = std::make_shared<AnimatorController>();
  auto exitA = Clip("GSH_CommunityCards_Exit", 0.5f);
  c->AddState("Idle", Clip("Idle", 1));
  c->AddState("Exit", exitA);
  c->AddState("ExitAgain", exitA);                     // listed once
  c->AddClip(Clip("GSH_CommunityCards_Exit", 0.75f));  // same name, listed later
  c->AddClip(Clip("Unused", 2));
  World w;
  Animator* a = w.CreateObject("Dealer")->AddComponent<Animator>(c);

  struct Case {
    std::string clip;
    float length;
  };
  // Two clips share one name with lengths 0.5 and 0.75, and the lookup returns the one added last.
  // An unknown name gives 0.
  for (const Case& k : std::vector<Case>{{"GSH_CommunityCards_Exit", 0.75f},  // the last such clip
                                         {"Idle", 1},
                                         {"Unused", 2},
                                         {"Missing", 0}})
    EXPECT_EQ(a->GetClipLength(k.clip), k.length) << k.clip;

  std::vector<std::string> names;
  // The list follows the order of adding and drops repeats by clip object, not by name: the clip
  // used by two states appears once, while the separate clip with the same name keeps its own
  // entry.
  for (auto& clip : a->Controller()->Clips()) names.push_back(clip->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Idle", "GSH_CommunityCards_Exit",
                                             "GSH_CommunityCards_Exit", "Unused"}));
}

TEST(AnimatorController, TransitionsToUnknownStatesAreDroppedWithAWarning) {
  auto c = std::make_shared<AnimatorController>("Broken");
  c->AddState("A");
  c->AddTransition("A", "Nowhere", {AnimatorCondition::Trigger("Out")});
  // Capturing starts after the bad transition was added, so the warning has to come when the
  // animator takes up or runs the controller.
  LogCapture log;
  World w;
  Animator* a = w.CreateObject("X")->AddComponent<Animator>(c);
  a->SetTrigger("Out");
  a->Update(0.1f);
  EXPECT_TRUE(a->IsInState("A"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Nowhere'"));
  EXPECT_EQ(a->GetCurrentStateInfo().length, 1) << "a state without a clip lasts 1 s";
}

}  // namespace
