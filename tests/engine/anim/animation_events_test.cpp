/*
 * Drives an Animator through clips that carry timed events and checks which events reach their
 * receivers, in what order and how often. The fixture puts an Animator and a Listener on one
 * object; PlayOnly installs a one-state controller and binds the clip's event names to that
 * listener, which appends them to a journal. Tests then advance time with Update, or with
 * World::Step, and compare the journal. Other tests build their own controllers to cover
 * transitions, destroyed receivers, receivers found by interface and a receiver that changes state
 * while events are being sent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::AnimationEventReceiver;
using engine::Animator;
using engine::AnimatorCondition;
using engine::AnimatorController;
using engine::Component;
using engine::LogCapture;
using engine::LogLevel;
using engine::World;

namespace {

// Records the events it is sent, as the app's components would receive them.
class Listener : public Component {
 public:
  // Not owned, and Heard dereferences it without a check, so it must be set before the first event
  // arrives.
  std::vector<std::string>* journal = nullptr;
  void Heard(const AnimationEvent& e) { journal->push_back(e.function); }
};

// A receiver found on the animator's object without being added by name.
class Sink : public Component, public AnimationEventReceiver {
 public:
  std::vector<std::string> heard;
  // Accepts one event name and reports others as unhandled. It stores the string parameter instead
  // of the name, so the test can tell that the event's payload arrived too.
  bool OnAnimationEvent(const AnimationEvent& e) override {
    if (e.function != "ButtonInvoked") return false;
    heard.push_back(e.stringParameter);
    return true;
  }
};

// Members initialize in declaration order: the world must exist before the object, and the object
// before the two components added to it. The raw pointers are never deleted here.
struct EventFixture : ::testing::Test {
  World world;
  engine::SceneObject* object = world.CreateObject("Cards");
  Animator* animator = object->AddComponent<Animator>();
  Listener* listener = object->AddComponent<Listener>();
  std::vector<std::string> journal;

  void SetUp() override { listener->journal = &journal; }

  // One state playing `clip`, every event name routed to the listener.
  void PlayOnly(std::shared_ptr<AnimationClip> clip) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Only", clip);
    animator->SetController(c);
    // Tests call PlayOnly once per case on the same animator, so the listener's earlier bindings
    // are dropped first; otherwise the same event name would be bound to it again.
    animator->RemoveEventReceivers(listener);
    // Binds once per event, not once per distinct name, so a clip passed here should not repeat an
    // event name.
    for (const auto& e : clip->Events())
      animator->AddEventReceiver(e.function, listener,
                                 [this](const AnimationEvent& ev) { listener->Heard(ev); });
  }
};

TEST_F(EventFixture, AnEventAtTheClipsEndFiresOnceEvenWithALargeDelta) {
  struct Case {
    std::string name;
    std::vector<float> deltas;
  };
  // The clip lasts 0.5 s with its event exactly at the end. The deltas overshoot it tenfold, hit
  // it exactly at 0.25 + 0.25, creep past it in 1/60 s steps (40 of them make about 0.67 s), or
  // cross it on the second 1/3 s frame.
  const std::vector<Case> cases = {
      {"one huge delta", {5.0f}},
      {"landing exactly on the end", {0.25f, 0.25f, 0.25f}},
      {"many small frames", std::vector<float>(40, 1.0f / 60.0f)},
      {"capped frames", {1.0f / 3, 1.0f / 3, 1.0f / 3, 1.0f / 3}},
  };
  for (const auto& c : cases) {
    auto clip = std::make_shared<AnimationClip>("GSH_Flop", 0.5f);
    clip->AddEvent(0.5f, "OnDealFlopComplete");
    PlayOnly(clip);
    journal.clear();
    for (float d : c.deltas) animator->Update(d);
    // Another 2.5 s after the end shows that a finished one-shot clip does not send its last event
    // again.
    for (int i = 0; i < 5; ++i) animator->Update(0.5f);
    EXPECT_EQ(journal, std::vector<std::string>{"OnDealFlopComplete"}) << c.name;
  }
}

TEST_F(EventFixture, EventsPassedInOneDeltaFireInOrderAndOnlyOnce) {
  auto clip = std::make_shared<AnimationClip>("Seq", 1.0f);
  // Added out of time order on purpose: the expected order follows the event times 0, 0.1, 0.2 and
  // 0.3, not the order of these calls.
  clip->AddEvent(0.3f, "c").AddEvent(0.1f, "a").AddEvent(0.2f, "b").AddEvent(0, "start");
  PlayOnly(clip);
  animator->Update(0.25f);
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "a", "b"}));
  // A zero delta must neither advance the clip nor repeat events already passed. The next step
  // moves from 0.25 to 0.5 and so passes only "c" at 0.3.
  animator->Update(0.0f);
  animator->Update(0.25f);
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "a", "b", "c"}));
}

TEST_F(EventFixture, LoopingClipsFireTheirEventsEachLoop) {
  struct Case {
    std::string name;
    std::vector<float> deltas;
    std::vector<std::string> expected;
  };
  // With a 1 s loop, 0.6 + 0.6 reaches 1.2: the second update sends "end" at 1.0 and then "begin"
  // of the next pass. A single 2.6 s delta covers two whole passes plus the events at 2.0 and 2.5.
  const std::vector<Case> cases = {
      {"one loop at a time", {0.6f, 0.6f}, {"begin", "mid", "end", "begin"}},
      {"a delta spanning loops",
       {2.6f},
       {"begin", "mid", "end", "begin", "mid", "end", "begin", "mid"}},
      {"exactly one loop: the next pass begins with the next update",
       {1.0f, 0.1f},
       {"begin", "mid", "end", "begin"}},
  };
  for (const auto& c : cases) {
    auto clip = std::make_shared<AnimationClip>("Pulse", 1.0f, true);
    clip->AddEvent(0, "begin").AddEvent(0.5f, "mid").AddEvent(1.0f, "end");
    PlayOnly(clip);
    journal.clear();
    for (float d : c.deltas) animator->Update(d);
    EXPECT_EQ(journal, c.expected) << c.name;
  }
}

TEST_F(EventFixture, AStateEnteredByATransitionStartsItsClipAtZero) {
  auto idle = std::make_shared<AnimationClip>("Idle", 1.0f, true);
  auto hold = std::make_shared<AnimationClip>("Hold", 0.8f);
  hold->AddEvent(0, "HoldStarted").AddEvent(0.8f, "ButtonInvoked");
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Idle", idle);
  c->AddState("Hold", hold);
  // The parameter "Hold" is introduced only by these conditions, and it is separate from the state
  // of the same name.
  c->AddTransition("Idle", "Hold", {AnimatorCondition::IsTrue("Hold")});
  c->AddTransition("Hold", "Idle", {AnimatorCondition::IsFalse("Hold")});
  animator->SetController(c);
  for (const char* name : {"HoldStarted", "ButtonInvoked"})
    animator->AddEventReceiver(name, listener,
                               [this](const AnimationEvent& e) { listener->Heard(e); });

  animator->Update(0.7f);  // idle for a while
  animator->SetBool("Hold", true);
  // This update takes the transition and leaves Hold at time 0 without spending the 0.1 s there,
  // so even the event at time 0 waits for the next update.
  animator->Update(0.1f);
  EXPECT_TRUE(animator->IsInState("Hold"));
  EXPECT_TRUE(journal.empty());
  animator->Update(0.5f);
  EXPECT_EQ(journal, std::vector<std::string>{"HoldStarted"});
  animator->SetBool("Hold", false);  // released before the end: never invoked
  // Leaves Hold at 0.5 s of 0.8 s. The full second that follows plays Idle, which has no events,
  // so the journal must not grow.
  animator->Update(0.1f);
  animator->Update(1.0f);
  EXPECT_EQ(journal, std::vector<std::string>{"HoldStarted"});

  animator->SetBool("Hold", true);  // a second hold is a new pass from 0
  animator->Update(0.1f);
  animator->Update(1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"HoldStarted", "HoldStarted", "ButtonInvoked"}));
}

TEST_F(EventFixture, ReceiversOfDestroyedComponentsAreSkipped) {
  auto clip = std::make_shared<AnimationClip>("Count", 1.0f, true);
  clip->AddEvent(0.5f, "CountDownSoundOne");
  PlayOnly(clip);
  auto* other = object->AddComponent<Listener>();
  std::vector<std::string> otherJournal;
  other->journal = &otherJournal;
  // The lambda keeps a raw pointer to the component, so calling it after the component is
  // destroyed would be invalid. The component passed as second argument is what lets the animator
  // know whom the receiver belongs to.
  animator->AddEventReceiver("CountDownSoundOne", other,
                             [other](const AnimationEvent& e) { other->Heard(e); });

  animator->Update(0.6f);
  EXPECT_EQ(journal.size(), 1u);
  EXPECT_EQ(otherJournal.size(), 1u);
  world.DestroyImmediate(other);
  // Moves from 0.6 to 1.6 and passes the event once more, at 1.5. Only the surviving listener may
  // hear it.
  animator->Update(1.0f);
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(otherJournal.size(), 1u) << "destroyed: skipped";

  world.DestroyImmediate(listener);
  LogCapture log;
  // These two updates pass the event at 2.5 and 3.5, so it goes unheard twice but may be logged
  // only once.
  animator->Update(1.0f);
  animator->Update(1.0f);
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "no receiver left, reported once";
}

TEST_F(EventFixture, ComponentsImplementingTheReceiverInterfaceGetEvents) {
  auto* sink = object->AddComponent<Sink>();
  auto clip = std::make_shared<AnimationClip>("Hold", 0.5f);
  AnimationEvent e;
  e.time = 0.5f;
  e.function = "ButtonInvoked";
  e.stringParameter = "held";
  clip->AddEvent(e);
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Hold", clip);
  // No receiver is added by name here; the sink has to be found through its interface. The warning
  // count of 0 below shows that an event it accepts counts as received.
  animator->SetController(c);
  LogCapture log;
  animator->Update(1.0f);
  EXPECT_EQ(sink->heard, std::vector<std::string>{"held"});
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(EventFixture, AReceiverThatChangesTheStateDropsTheRestOfTheOldPass) {
  auto clip = std::make_shared<AnimationClip>("Deal", 1.0f);
  clip->AddEvent(0.2f, "first").AddEvent(0.4f, "second");
  auto other = std::make_shared<AnimationClip>("Other", 1.0f);
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Deal", clip);
  c->AddState("Other", other);
  animator->SetController(c);
  animator->AddEventReceiver("first", listener, [this](const AnimationEvent& e) {
    listener->Heard(e);
    animator->Play("Other");
  });
  animator->AddEventReceiver("second", listener,
                             [this](const AnimationEvent& e) { listener->Heard(e); });
  // A delta of 0.9 passes both events, at 0.2 and 0.4, but the first receiver switches state in
  // the middle of sending. The second event must be dropped, and the rest of the delta is not
  // carried into Other, which stays at 0.
  animator->Update(0.9f);
  EXPECT_EQ(journal, std::vector<std::string>{"first"});
  EXPECT_TRUE(animator->IsInState("Other"));
  EXPECT_EQ(animator->GetCurrentStateInfo().normalizedTime, 0);
}

TEST_F(EventFixture, ZeroLengthClipFiresItsEventsOnce) {
  auto clip = std::make_shared<AnimationClip>("Snap", 0.0f);
  clip->AddEvent(0, "snap");
  PlayOnly(clip);
  animator->Update(0.01f);
  animator->Update(0.01f);
  EXPECT_EQ(journal, std::vector<std::string>{"snap"});
  // With a length of 0 there is nothing to divide by, so the clip reports itself as finished.
  EXPECT_EQ(animator->GetCurrentStateInfo().normalizedTime, 1);
}

TEST_F(EventFixture, EventsFireFromTheFrameLoop) {
  auto clip = std::make_shared<AnimationClip>("Exit", 0.5f);
  clip->AddEvent(0.5f, "ReadyForExit");
  PlayOnly(clip);
  world.Step(1.0f);  // capped at 1/3 s
  // One capped step reaches about 0.33 s of 0.5 s. The second step crosses the end, and the third
  // checks that the event is not sent again.
  EXPECT_TRUE(journal.empty());
  world.Step(1.0f);
  world.Step(1.0f);
  EXPECT_EQ(journal, std::vector<std::string>{"ReadyForExit"});
}

}  // namespace
