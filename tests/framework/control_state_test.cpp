/*
 * Drives a ControlStateDirector through screen changes, restarts and refused requests, and checks
 * the order of the steps. States, transitions, the input blocker and the state-change listener
 * write short lines into one shared journal, which the tests compare with an expected list. A
 * transition does not finish by itself: the fake dispatcher keeps its completion callback until a
 * test calls CompleteNext or CompleteAll, so the middle of a change can be inspected. Requests go
 * through the frame pump, because a screen left behind is destroyed at the end of a frame and the
 * restart gap is counted in fixed steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/states/control_state.h"
#include "framework/states/control_state_director.h"
#include "framework/states/screen_flow_services.h"
#include "framework/zj_debug.h"
#include "support/frame_pump.h"

using engine::LogLevel;
using NQCore::StateManager::AppStates;
using NQCore::StateManager::ControlState;
using NQCore::StateManager::ControlStateDirector;
using NQCore::StateManager::IControlState;
using NQCore::StateManager::IStateTransition;
using testing_support::FramePump;

namespace {

using Journal = std::vector<std::string>;

// Both a component on the screen object and the transition handed to the dispatcher, which is how
// RunTransition can cast the interface back to read the name. In the expected journals only the
// incoming transition gets an "initialize" line, and it comes before the state's "activate" line.
class FakeTransition : public engine::Component, public IStateTransition {
 public:
  FakeTransition(Journal* journal, std::string name) : journal_(journal), name(std::move(name)) {}
  void Initialize() override { journal_->push_back("initialize " + name); }

 private:
  Journal* journal_;

 public:
  std::string name;
};

// Runs transitions when told to; reports a running transition while one is pending.
struct FakeDispatcher : NQCore::StateManager::ITransitionDispatcher {
  Journal* journal = nullptr;
  struct Run {
    std::string name;
    std::function<void()> done;
  };
  // Waiting runs, oldest first. TransitionActive is derived from this list, so a run left in it
  // makes the director drop further requests.
  std::vector<Run> runs;
  bool TransitionActive() const override { return !runs.empty(); }
  void RunTransition(IStateTransition& t, std::function<void()> done) override {
    const std::string& name = dynamic_cast<FakeTransition&>(t).name;
    journal->push_back(name + " start");
    runs.push_back({name, std::move(done)});
  }
  void CompleteNext() {
    ASSERT_FALSE(runs.empty());
    // Taken off the list before its callback runs: the callback of an outgoing transition starts
    // the incoming one, which appends to `runs`, and TransitionActive must no longer count the
    // finished run by then.
    Run run = std::move(runs.front());
    runs.erase(runs.begin());
    run.done();
  }
  // Loops until the list is empty, since a callback may queue another run. A change from A to B
  // takes two rounds: "out A", whose callback queues "in B", and then "in B" itself. With nothing
  // queued it does nothing.
  void CompleteAll() {
    while (!runs.empty()) CompleteNext();
  }
};

// Keeps the latest call as a flag and journals each call, so a test can check both whether input
// is blocked now and where in the order that happened. Calls are not counted: one EnableInput
// undoes several DisableInput calls.
struct FakeBlocker : NQCore::StateManager::IInputBlocking {
  Journal* journal = nullptr;
  bool blocked = false;
  void DisableInput() override {
    blocked = true;
    journal->push_back("block");
  }
  void EnableInput() override {
    blocked = false;
    journal->push_back("unblock");
  }
};

// A plain screen state that writes its steps into the journal. With `holdActivation` its
// activation never calls back; with `setUp` it sets its screen up after the base step.
class TestState : public ControlState {
 public:
  TestState(Journal* journal, bool holdActivation, bool setUp)
      : journal_(journal), hold_(holdActivation), setUp_(setUp) {}
  // The line is written before the base Init runs, so it stays ahead of whatever that call adds to
  // the journal.
  void Init(ControlStateDirector* director, const std::string& name) override {
    journal_->push_back("instantiate " + name);
    ControlState::Init(director, name);
  }
  // The parked completion callback of a state built with holdActivation. It belongs to the state,
  // so a test that wants to call it after the screen is gone must move it out first.
  IControlState::ActivationComplete held;

 protected:
  // With holdActivation the base step is skipped and the callback parked, so the change stops
  // after "activate": no announcement, no incoming transition, no unblocking. Otherwise the base
  // step calls onComplete before it returns, which is why "set up B" follows "announce B" and "in
  // B start" in the third row of ChangeRunsItsStepsInOrder.
  void HandleStartActivate(ActivationComplete onComplete) override {
    journal_->push_back("activate " + StateName());
    if (hold_) {
      held = std::move(onComplete);
      return;
    }
    ControlState::HandleStartActivate(std::move(onComplete));
    if (setUp_) journal_->push_back("set up " + StateName());
  }
  void HandleDeactivated() override {
    journal_->push_back("deactivate " + StateName());
    ControlState::HandleDeactivated();
  }
  void OnDestroyed() override { journal_->push_back("destroyed " + StateName()); }

 private:
  Journal* journal_;
  bool hold_, setUp_;
};

// The field order matters, because tests fill this by position: {true, false, true} means
// transitions, no held activation, own set-up. A shorter list such as {false} leaves the remaining
// fields at their defaults.
struct ScreenConfig {
  bool transitions = true;
  bool holdActivation = false;
  bool setUp = false;
};

// Three plain states A, B, C whose screens are code-built templates, a director over them, an
// invoker, and the fake services. One fixed step per frame.
struct Machine {
  // Services and templates are in place before the director is initialized, and the director has
  // its table before NQInitialize, which reads it. No state is started here; a test does that with
  // StartAtA or ActivateStartState.
  explicit Machine(std::map<std::string, ScreenConfig> screenConfigs = {})
      : configs(std::move(screenConfigs)) {
    dispatcher.journal = &journal;
    blocker.journal = &journal;
    NQCore::StateManager::TransitionDispatch::SetProvider(&dispatcher);
    NQCore::StateManager::InputBlocking::SetProvider(&blocker);
    NQInvoker* invoker = world.CreateObject("Invoker")->AddComponent<NQInvoker>();
    invoker->NQInitialize();
    screens = world.CreateObject("Screens");
    for (const char* name : {"A", "B", "C"}) RegisterScreen(name);
    director = world.CreateObject("Director")->AddComponent<ControlStateDirector>();
    director->_instantiatedObjectRoot = screens;
    director->_availableStates = {
        AppStates{{{"A", "Screens/A"}, {"B", "Screens/B"}, {"C", "Screens/C"}}, "States"}};
    director->_startState = "A";
    director->OnStateChanged.Add([this](const std::string& name) {
      journal.push_back("announce " + name);
      announced.push_back(name);
    });
    director->NQInitialize();
  }
  // The providers are set through static functions and would outlive this object, so the fakes are
  // withdrawn before they die. The body runs before the members are destroyed, hence the world is
  // torn down with the fakes no longer installed.
  ~Machine() {
    NQCore::StateManager::TransitionDispatch::ClearProvider(&dispatcher);
    NQCore::StateManager::InputBlocking::ClearProvider(&blocker);
  }

  // The registered factory captures `this`, so a Machine must stay where it was built and not be
  // copied or moved.
  void RegisterScreen(const std::string& name) {
    engine::TemplateRegistry::Of(world).Register(
        "Screens/" + name, [this, name](engine::World& w, engine::SceneObject* parent) {
          // Looked up when the screen is built, not when it is registered, so a test may still
          // edit `configs` later: ActivationThatNeverCallsBack sets B's holdActivation after the
          // start at A. A name without an entry gets a default one from operator[].
          const ScreenConfig& config = configs[name];
          engine::SceneObject* root = w.CreateObject(name + "Screen", parent);
          auto* state =
              root->AddComponent<TestState>(&journal, config.holdActivation, config.setUp);
          state->_stateId = name;
          if (config.transitions) {
            engine::SceneObject* fx = w.CreateObject("Transitions", root);
            state->_transitionIn = fx->AddComponent<FakeTransition>(&journal, "in " + name);
            state->_transitionOut = fx->AddComponent<FakeTransition>(&journal, "out " + name);
          }
          return root;
        });
  }

  // Starts at A and lets the start finish; the journal is emptied.
  void StartAtA() {
    pump.InFrame([&] { director->ActivateStartState(); });
    dispatcher.CompleteAll();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(director->CurrentStateName(), "A");
    journal.clear();
    announced.clear();
  }
  void Request(const std::string& name) {
    pump.InFrame([&] { director->RequestState(name); });
  }
  TestState* Current() const { return dynamic_cast<TestState*>(director->CurrentState()); }
  // Counts the children of the director's instantiation root, so a screen that has been left still
  // counts until the frame in which it is destroyed has ended.
  int LiveScreens() const { return static_cast<int>(screens->ChildCount()); }

  // Declared before the world, which writes into the journal while it is torn down.
  Journal journal;
  std::vector<std::string> announced;
  FakeDispatcher dispatcher;
  FakeBlocker blocker;
  std::map<std::string, ScreenConfig> configs;
  // Members are destroyed in reverse order: the pump that refers to the world goes first, then the
  // world, and only then the configs, the fakes and the journal.
  engine::World world;
  FramePump pump{world, 0.02f};
  engine::SceneObject* screens = nullptr;
  ControlStateDirector* director = nullptr;
};

class StateMachineTest : public ::testing::Test, public Machine {};

}  // namespace

TEST(StateMachine, ChangeRunsItsStepsInOrder) {
  struct Row {
    const char* name;
    bool transitions;
    bool setUp;
    Journal expected;
  };
  // "destroyed A" closes each list for two reasons: with transitions, both runs are completed
  // before another frame is pumped; without them, the whole change fits into one frame and the
  // destruction waits for that frame's end.
  const Row rows[] = {
      {"with transitions",
       true,
       false,
       {"block", "out A start", "deactivate A", "instantiate B", "initialize in B", "activate B",
        "announce B", "in B start", "unblock", "destroyed A"}},
      {"without transitions",
       false,
       false,
       {"block", "deactivate A", "instantiate B", "activate B", "announce B", "unblock",
        "destroyed A"}},
      {"the state's own set-up runs after the announcement",
       true,
       true,
       {"block", "out A start", "deactivate A", "instantiate B", "initialize in B", "activate B",
        "announce B", "in B start", "set up B", "unblock", "destroyed A"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine m({{"A", {row.transitions}}, {"B", {row.transitions, false, row.setUp}}});
    m.StartAtA();
    m.Request("B");  // without transitions the whole change runs within this frame
    if (row.transitions) {
      EXPECT_TRUE(m.blocker.blocked) << "blocked from the request";
      m.dispatcher.CompleteNext();  // out A
      EXPECT_TRUE(m.blocker.blocked) << "still blocked while B comes in";
      EXPECT_NE(m.director->PreviousState(), nullptr) << "A's screen lasts until the frame's end";
      m.dispatcher.CompleteNext();  // in B
      // The transitions were completed between frames, so one more frame is needed to destroy A's
      // screen. The row without transitions already had that at the end of Request's own frame.
      m.pump.Frames(1);
    }
    EXPECT_FALSE(m.blocker.blocked);
    EXPECT_EQ(m.journal, row.expected);
    EXPECT_EQ(m.director->CurrentStateName(), "B");
    EXPECT_EQ(m.director->PreviousStateName(), "A");
    EXPECT_EQ(m.director->PreviousState(), nullptr) << "the left screen is gone: weak handle";
    EXPECT_EQ(m.LiveScreens(), 1);
  }
}

TEST_F(StateMachineTest, StartFromNoStateAndStartStateNone) {
  {
    SCOPED_TRACE("start: no blocking first, unblocked at the end");
    pump.InFrame([&] { director->ActivateStartState(); });
    EXPECT_EQ(journal, (Journal{"instantiate A", "initialize in A", "activate A", "announce A",
                                "in A start"}));
    dispatcher.CompleteAll();
    EXPECT_EQ(journal.back(), "unblock");
    EXPECT_EQ(director->CurrentStateName(), "A");
    EXPECT_FALSE(Current()->RestartActive());
    EXPECT_EQ(director->PreviousState(), nullptr);
  }
  {
    SCOPED_TRACE("start state None: nothing happens");
    // A second director with the same table and templates, so a start would show up in the
    // journal. Its start state is left at the default.
    auto* idle = world.CreateObject("Idle")->AddComponent<ControlStateDirector>();
    idle->_availableStates = director->_availableStates;
    idle->NQInitialize();
    journal.clear();
    engine::LogCapture log;
    idle->ActivateStartState();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(idle->CurrentState(), nullptr);
    EXPECT_TRUE(log.Entries().empty());
    idle->_startState = "";
    idle->ActivateStartState();
    EXPECT_TRUE(journal.empty()) << "an empty name is no start state either";
  }
}

TEST_F(StateMachineTest, RequestsThatChangeNothingOrAreDropped) {
  StartAtA();
  {
    SCOPED_TRACE("the current state's own name without RestartActive");
    Request("A");
    EXPECT_TRUE(journal.empty()) << "no transition, no event, input untouched";
  }
  {
    SCOPED_TRACE("a name missing from the table");
    engine::LogCapture log;
    Request("Nowhere");
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].text, "Nowhere is missing from available states");
    EXPECT_EQ(log.Entries()[1].text, "Control States [3] = \n- A\n- B\n- C\n");
    EXPECT_TRUE(journal.empty()) << "input not blocked, nothing changes";
    EXPECT_TRUE(Current()->IsActive()) << "the current screen stays usable";
  }
  {
    SCOPED_TRACE("a request while a transition runs is dropped, not queued");
    ZJDebug::Capture facade;
    Request("B");
    // Dropped because the dispatcher still holds "out A" and reports an active transition.
    // CompleteAll then finishes only the change to B, so `announced` holds a single name.
    Request("C");  // during A's outgoing transition
    EXPECT_TRUE(facade.Entries().empty()) << "silently";
    dispatcher.CompleteAll();
    EXPECT_EQ(director->CurrentStateName(), "B");
    EXPECT_EQ(announced, (std::vector<std::string>{"B"}));
    Request("C");  // repeated afterwards, it succeeds
    dispatcher.CompleteAll();
    EXPECT_EQ(director->CurrentStateName(), "C");
  }
}

TEST_F(StateMachineTest, RestartMakesTheScreenAnewAfterTheGap) {
  StartAtA();
  // A handle instead of a plain pointer: it reads as null once the screen is destroyed, which the
  // check after the outgoing transition relies on.
  engine::Handle<TestState> first(Current());
  pump.InFrame([&] { director->RestartState(); });
  EXPECT_EQ(journal, (Journal{"block", "out A start"}));
  // Completed inside a frame, so A is deactivated and destroyed by the end of that same frame. The
  // returned frame number is the base for counting the gap below.
  const int outDone = pump.InFrame([&] { dispatcher.CompleteNext(); });
  EXPECT_TRUE(director->RestartPending());
  EXPECT_FALSE(first) << "left and destroyed at the end of its frame";
  EXPECT_EQ(LiveScreens(), 0);

  {
    SCOPED_TRACE("requests during the gap are logged and ignored");
    // The warnings pass through the ZJDebug facade and do not reach the engine log here, so both
    // are captured to pin down where the three refusals are reported.
    ZJDebug::Capture facade;
    engine::LogCapture log;
    Request("B");
    pump.InFrame([&] { director->GotoNextState(); });
    pump.InFrame([&] { director->RestartState(); });
    EXPECT_EQ(facade.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(facade.Contains("a restart of A is pending"));
    EXPECT_TRUE(log.Entries().empty());
  }

  // 0.1 s counts down over five fixed steps: the fifth frame after the deactivation.
  int madeAt = -1;
  // At 0.02 s a step, 0.1 s takes five steps. The count starts at `outDone`, so frames spent on
  // the three refused requests belong to the five. The limit of ten ends the loop if no screen
  // appears; `madeAt` then stays -1 and the difference check fails.
  for (int i = 0; i < 10 && madeAt < 0; ++i) {
    pump.Frames(1);
    if (director->CurrentState()) madeAt = pump.Frame();
  }
  EXPECT_EQ(madeAt - outDone, 5);
  EXPECT_FALSE(director->RestartPending());
  ASSERT_NE(Current(), nullptr);
  EXPECT_FALSE(Current()->RestartActive()) << "a fresh instance";
  EXPECT_EQ(announced, (std::vector<std::string>{"A"}));
  EXPECT_TRUE(blocker.blocked);
  dispatcher.CompleteAll();
  EXPECT_FALSE(blocker.blocked);
  EXPECT_EQ(journal,
            (Journal{"block", "out A start", "deactivate A", "destroyed A", "instantiate A",
                     "initialize in A", "activate A", "announce A", "in A start", "unblock"}));
  EXPECT_EQ(director->CurrentStateName(), "A") << "the request made during the gap was not kept";
}

TEST_F(StateMachineTest, ActivationThatNeverCallsBack) {
  StartAtA();
  configs["B"].holdActivation = true;
  Request("B");
  dispatcher.CompleteAll();
  TestState* b = Current();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(announced.empty()) << "no OnStateChanged";
  EXPECT_TRUE(blocker.blocked) << "input stays blocked";
  EXPECT_TRUE(dispatcher.runs.empty()) << "no incoming transition";

  // Code may still move on; B's late completion is then ignored.
  IControlState::ActivationComplete late = std::move(b->held);
  // Accepted although B's change never ended, because no transition is running. The callback had
  // to be moved out beforehand, since B's screen and its `held` member go away with this change.
  Request("C");
  dispatcher.CompleteAll();
  EXPECT_EQ(director->CurrentStateName(), "C");
  EXPECT_FALSE(blocker.blocked);
  journal.clear();
  late();
  EXPECT_TRUE(journal.empty()) << "neither announced nor unblocked by the overtaken change";
}

TEST_F(StateMachineTest, TableBuild) {
  {
    SCOPED_TRACE("a duplicate id is an error; the first entry stays and the build goes on");
    engine::LogCapture log;
    auto* d = world.CreateObject("Dup")->AddComponent<ControlStateDirector>();
    // B is listed in both groups with different screens. The name list must show it once, at its
    // first position, and ScreenPrefab tells which of the two entries won.
    d->_availableStates = {AppStates{{{"A", "Screens/A"}, {"B", "Screens/B"}}, ""},
                           AppStates{{{"B", "Screens/C"}, {"C", "Screens/C"}}, ""}};
    d->NQInitialize();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Duplicate state id B"));
    EXPECT_EQ(d->StateNames(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(d->GetState("B")->ScreenPrefab, "Screens/B");
    EXPECT_TRUE(log.Entries().size() == 1) << "no listing without verbose";
  }
  {
    SCOPED_TRACE("verbose: the listing in table order");
    engine::LogCapture log;
    director->_verbose = true;
    // This director was already initialized by the Machine. A second call builds the table afresh:
    // the log holds just the listing, still with three names, and no duplicate errors for A, B and
    // C.
    director->NQInitialize();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].text, "Control States [3] = \n- A\n- B\n- C\n");
  }
}

TEST_F(StateMachineTest, StateOperations) {
  StartAtA();
  TestState* a = Current();
  {
    SCOPED_TRACE("time in state adds frame times while active");
    const float before = a->TimeInState();
    pump.Frames(3);
    // Three frames of 0.02 s make 0.06 s. The difference is checked, not the total, because the
    // state already gathered time while the start was running.
    EXPECT_NEAR(a->TimeInState() - before, 0.06f, 1e-6f);
  }
  {
    SCOPED_TRACE("activating an active state does not call back");
    bool called = false;
    // A caller must not wait for this callback: on a state that is already active it is dropped,
    // not called at once.
    a->Activate([&] { called = true; });
    EXPECT_FALSE(called);
  }
  {
    SCOPED_TRACE("a template's state starts inactive at -1 s");
    engine::SceneObject* copy = engine::TemplateRegistry::Of(world).InspectionCopy("Screens/B");
    auto* state = copy->GetComponent<TestState>();
    EXPECT_FALSE(state->IsActive());
    EXPECT_FLOAT_EQ(state->TimeInState(), -1);
  }
  {
    SCOPED_TRACE("OverrideCurrentState takes the template's component; unknown ids change nothing");
    director->OverrideCurrentState("Nowhere");
    EXPECT_EQ(director->CurrentState(), a);
    // Only the current-state pointer changes: it now refers to the template's own component, which
    // is not active, while A's screen remains the one child of the root. This block comes last
    // because the director no longer points at the running screen afterwards.
    director->OverrideCurrentState("B");
    EXPECT_NE(director->CurrentState(), a);
    EXPECT_FALSE(director->CurrentState()->IsActive());
    EXPECT_EQ(LiveScreens(), 1) << "nothing instantiated";
  }
}

// Uses no Machine, so no fakes are installed. The incoming transition is set to make the director
// look for a dispatcher; the warning reports that there is none, yet the change still ends at A.
// The journal lacks "announce A" and "in A start" because no listener and no fake dispatcher exist
// to write them.
TEST(StateMachineServices, NullObjectsLetAChangeRunToItsEnd) {
  Journal journal;
  engine::World world;
  engine::TemplateRegistry::Of(world).Register(
      "Screens/A", [&](engine::World& w, engine::SceneObject* parent) {
        engine::SceneObject* root = w.CreateObject("AScreen", parent);
        auto* state = root->AddComponent<TestState>(&journal, false, false);
        state->_transitionIn = root->AddComponent<FakeTransition>(&journal, "in A");
        return root;
      });
  auto* director = world.CreateObject("Director")->AddComponent<ControlStateDirector>();
  director->_availableStates = {AppStates{{{"A", "Screens/A"}}, ""}};
  director->_startState = "A";
  director->NQInitialize();
  ZJDebug::Capture facade;
  director->ActivateStartState();
  EXPECT_TRUE(facade.Contains(LogLevel::Warning, "No transition dispatcher"));
  EXPECT_EQ(journal, (Journal{"instantiate A", "initialize in A", "activate A"}));
  EXPECT_EQ(director->CurrentStateName(), "A");
}
