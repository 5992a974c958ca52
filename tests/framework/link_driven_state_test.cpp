/*
 * Tests control states that switch scene objects through link tags, and the timed event sequences
 * that run while a state is active. The fixture registers tagged objects, builds a menu and a play
 * state whose link lists name them, and records state callbacks in a journal. Transitions go to a
 * dispatcher that holds them until the test lets them finish, so the moment between activation and
 * the start of the sequence can be looked at. Time moves in fixed steps of 0.02 s, and the
 * expected event times are worked out from that.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "framework/states/base_control_state.h"
#include "framework/states/screen_flow_services.h"
#include "framework/states/timed_event_sequence.h"
#include "framework/zj_debug.h"

using NQCore::StateManager::BaseControlState;
using NQCore::StateManager::IControlState;
using NQCore::StateManager::IStateTransition;
using NQCore::StateManager::TimedEventSequence;

namespace {

using Journal = std::vector<std::string>;

// A transition with nothing to do. Giving one to a state is enough to make its way in pass through
// the dispatcher and wait there.
struct Transition : engine::Component, IStateTransition {
  void Initialize() override {}
};

// Holds transitions until told to finish them.
struct HeldDispatcher : NQCore::StateManager::ITransitionDispatcher {
  std::vector<std::function<void()>> pending;
  bool TransitionActive() const override { return !pending.empty(); }
  void RunTransition(IStateTransition&, std::function<void()> done) override {
    pending.push_back(std::move(done));
  }
  void FinishAll() {
    // The list is moved out before anything runs, so a completion that starts another transition
    // adds to a fresh list and not to the one being walked, and TransitionActive() is already
    // false.
    auto runs = std::move(pending);
    pending.clear();
    for (auto& r : runs) r();
  }
};

struct JournalState : BaseControlState {
  explicit JournalState(Journal* j) : journal(j) {}
  Journal* journal;

 protected:
  void HandleNQInitialize() override { journal->push_back("init " + StateName()); }
  void HandleTransitionInComplete() override { journal->push_back("in done " + StateName()); }
  void HandleDeactivated() override {
    journal->push_back("deactivated " + StateName());
    BaseControlState::HandleDeactivated();
  }
};

// A scene with a menu state and a play state, each switching its own panel, a shared object
// and a splash screen, all named by link tags.
class LinkDrivenStateTest : public ::testing::Test {
 protected:
  LinkDrivenStateTest() {
    NQCore::StateManager::TransitionDispatch::SetProvider(&dispatcher);
    // The collection must exist before Tagged() and the tag below register with it.
    NQLinkCollection::MakeNew();
    for (const char* name : {"MenuPanel", "PlayPanel", "Shared", "Splash"}) objects.push_back(Tagged(name));
    menu = MakeState("MenuState", "MenuPanel");
    play = MakeState("PlayState", "PlayPanel");
    // The tag's name differs from the state's name on purpose: the link leads to the component,
    // and NextState() then gives that state's own name, "PlayState".
    menu->_defaultNextStateRef.TagName = "PlayStateTag";
    auto* tag = play->Owner()->AddComponent<NQLinks::NQLinkTag>("PlayStateTag");
    NQLinkCollection::Instance()->Register(tag);
    menu->NQInitialize();
    play->NQInitialize();
    // Known start: only the splash is on, so an activation can be seen to switch things on and
    // leave the splash, and a deactivation to switch it off. The journal is cleared to drop the
    // two "init" lines.
    for (engine::SceneObject* o : objects) o->SetActive(false);
    Go("Splash")->SetActive(true);
    journal.clear();
  }
  ~LinkDrivenStateTest() override {
    NQCore::StateManager::TransitionDispatch::ClearProvider(&dispatcher);
    NQLinkCollection::DropInstance();
  }

  engine::SceneObject* Tagged(const std::string& name) {
    engine::SceneObject* go = world.CreateObject(name);
    NQLinkCollection::Instance()->Register(go->AddComponent<NQLinks::NQLinkTag>(name));
    return go;
  }
  JournalState* MakeState(const std::string& name, const std::string& panel) {
    auto* state = world.CreateObject(name)->AddComponent<JournalState>(&journal);
    state->_stateName = name;
    // The three lists differ in when they act: the panel is only switched on, by activation;
    // "Shared" goes on with activation and off with deactivation; "Splash" is only switched off,
    // by deactivation.
    state->_autoActivated._linksList = {{panel}};
    state->_autoActivateAndDeactivate._linksList = {{"Shared"}};
    state->_autoDeactivated._linksList = {{"Splash"}};
    return state;
  }
  engine::SceneObject* Go(const std::string& name) {
    return NQLinkCollection::Instance()->GetLinkedGO(name);
  }
  // Names of the objects that are on, in creation order with single spaces, whatever order they
  // were switched in.
  std::string ActiveObjects() {
    std::string out;
    for (engine::SceneObject* o : objects)
      if (o->ActiveSelf()) out += (out.empty() ? "" : " ") + o->Name();
    return out;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }

  // The dispatcher and the journal come before the world, so they are destroyed after it and the
  // states in the world never outlive the journal they point to.
  HeldDispatcher dispatcher;
  Journal journal;
  engine::World world;
  std::vector<engine::SceneObject*> objects;
  JournalState* menu;
  JournalState* play;
};

}  // namespace

TEST_F(LinkDrivenStateTest, ActivationSwitchesItsLinkedObjects) {
  EXPECT_EQ(menu->Sequence(), menu->Owner()->GetComponent<TimedEventSequence>())
      << "a sequence is added when the state has none";
  EXPECT_EQ(menu->NextState(), "PlayState") << "the default next state's name";
  EXPECT_EQ(play->NextState(), "");

  int activated = 0;
  menu->Activate([&] { ++activated; });
  // With no transition set, the completion is called within Activate() itself.
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(ActiveObjects(), "MenuPanel Shared Splash");
  menu->Activate([&] { ++activated; });
  EXPECT_EQ(activated, 1) << "an active state does not call its completion again";

  menu->Deactivate();
  EXPECT_EQ(ActiveObjects(), "MenuPanel") << "switched-on-only objects stay on";
  EXPECT_FALSE(menu->Enabled());
  EXPECT_TRUE(menu->Owner()->ActiveSelf()) << "the state's object stays in the scene";
  EXPECT_FALSE(menu->Sequence()->Enabled());

  // The two objects are set the opposite way round from what the first deactivation left, so a
  // second one that still used the lists would turn "Shared" off and be noticed.
  Go("Shared")->SetActive(true);
  Go("MenuPanel")->SetActive(false);
  menu->Deactivate();
  EXPECT_EQ(ActiveObjects(), "Shared") << "an inactive state leaves its lists alone";
  EXPECT_EQ(journal, (Journal{"deactivated MenuState"}));

  // One link names no object: it is reported and the others are still switched.
  ZJDebug::Capture capture;
  // The broken link stands first, so giving up at the first failure would leave the play panel
  // off.
  play->_autoActivated._linksList = {{"Missing"}, {"PlayPanel"}};
  play->Activate(nullptr);
  EXPECT_EQ(ActiveObjects(), "PlayPanel Shared");
  EXPECT_TRUE(capture.Contains("Link for Missing is null"));
}

TEST_F(LinkDrivenStateTest, TimedEventsSwitchToTheNextState) {
  // Menu: an event at 0 s, one exactly at the end of the first step, and at 0.11 s the switch to
  // the play state (the link-driven road: deactivate one, activate and bring in the other).
  menu->_transitionIn = menu->Owner()->AddComponent<Transition>();
  TimedEventSequence* seq = menu->Sequence();
  int frame = 0;
  // The text pointer is copied, since it belongs to a call that has already returned when the
  // event fires, while the frame number is read by reference and so shows the step of the firing.
  auto at = [&](const char* what) { return [&, what] { journal.push_back(std::string(what) + " @" + std::to_string(frame)); }; };
  seq->AddTimedEvent(0, at("zero"));
  seq->AddTimedEvent(0.02f, at("step end"));
  // Step n covers the time from 0.02 * (n - 1) up to but not including 0.02 * n. So 0.02 s belongs
  // to step 2, and 0.11 s to step 6, which covers 0.10 to 0.12.
  seq->AddTimedEvent(0.11f, [&] {
    journal.push_back("switch @" + std::to_string(frame));
    // The order matters for "Shared", which both states list: the menu switches it off and the
    // play state then switches it on again. The other way round it would end up off.
    menu->Deactivate();
    play->Activate(nullptr);
    // The play state has no transition, so it comes in at once, although the dispatcher is not
    // told to finish anything again.
    play->StartTranstitionIn([&](IControlState* s) { journal.push_back("play in " + s->StateName()); });
  });
  EXPECT_FLOAT_EQ(seq->LastEventTime(), 0.11f);
  play->Sequence()->AddTimedEvent(0, at("play zero"));

  menu->Activate(nullptr);
  IControlState* reported = nullptr;
  menu->StartTranstitionIn([&](IControlState* s) {
    reported = s;
    // Stopping from inside the completion does not leave the state without its clock: the checks
    // below find the sequence running, at time 0.
    menu->Sequence()->StopSequence(true);  // the second start runs it again
  });
  EXPECT_FALSE(seq->IsRunning()) << "the sequence waits for the incoming transition";
  dispatcher.FinishAll();
  EXPECT_EQ(reported, menu);
  EXPECT_TRUE(seq->IsRunning());
  EXPECT_TRUE(seq->Enabled());
  EXPECT_FLOAT_EQ(seq->CurrentTime(), 0);

  // Counts in the variable that the event callbacks read, so each journal line carries the step it
  // was written in.
  for (frame = 1; frame <= 6; ++frame) world.Step(0.02f);
  EXPECT_EQ(journal, (Journal{"in done MenuState", "zero @1", "step end @2", "switch @6",
                              "deactivated MenuState", "in done PlayState", "play in PlayState",
                              "play zero @6"}))
      << "0 s fires once in the first step; an event at a step's end fires in the next; the "
         "play state's sequence, later in the scene, gets the same fixed step";
  EXPECT_FALSE(seq->IsRunning());
  // The menu panel stays on because deactivation does not touch the switched-on-only list; the
  // splash went off with the menu.
  EXPECT_EQ(ActiveObjects(), "MenuPanel PlayPanel Shared");
  EXPECT_TRUE(play->Sequence()->IsRunning()) << "a sequence keeps running after its last event";
}

TEST_F(LinkDrivenStateTest, StopAndContinueKeepTheClock) {
  TimedEventSequence* seq = menu->Sequence();
  Journal fired;
  // Added ahead of the earlier event, so the order of adding differs from the order of the times.
  seq->AddTimedEvent(0.05f, [&] { fired.push_back("0.05"); });
  seq->AddTimedEvent(0.03f, [&] {
    fired.push_back("0.03");
    seq->ClearEvents();  // events changed by a firing event take effect from the next step
    seq->AddTimedEvent(0.07f, [&] { fired.push_back("0.07"); });
  });
  seq->StartSequence();
  // Two steps bring the clock to 0.04 s, past the event at 0.03 s but short of the one at 0.05 s,
  // which is cleared before its turn comes.
  Steps(2);
  EXPECT_FLOAT_EQ(seq->CurrentTime(), 0.04f);
  EXPECT_EQ(fired, (Journal{"0.03"}));

  seq->StopSequence(false);
  // A running clock would reach 0.10 s here, and 0.07 would fire too early.
  Steps(3);
  EXPECT_TRUE(seq->Enabled());
  EXPECT_FLOAT_EQ(seq->CurrentTime(), 0.04f) << "stopped: the clock does not move";
  seq->ContinueSequence();
  // From 0.04 s to 0.08 s: the first of these steps passes 0.05 s, where the cleared event would
  // have fired, and the second passes 0.07 s.
  Steps(2);
  EXPECT_EQ(fired, (Journal{"0.03", "0.07"})) << "resumed from the kept time; 0.05 was cleared";
  EXPECT_FLOAT_EQ(seq->LastEventTime(), 0.07f) << "clearing keeps the latest time";

  TimedEventSequence* fresh = world.CreateObject("Fresh")->AddComponent<TimedEventSequence>();
  // Before any start the time is -1, which tells a sequence that never ran from one standing at 0.
  EXPECT_FLOAT_EQ(fresh->CurrentTime(), -1);
  fresh->ContinueSequence();
  EXPECT_FLOAT_EQ(fresh->CurrentTime(), 0) << "a negative time becomes 0";
}
