/*
 * Drives the main director through state changes with real transitions and an input blocker, and
 * checks which screen is shown, when input is free and what gets announced. App builds the whole
 * set-up in a fresh world; a test then initialises the director, requests states inside pumped
 * frames and counts the frames. A served request blocks input, runs the outgoing transition, swaps
 * the screen and runs the incoming one, after which input is free again. Screens are made from
 * templates under one canvas, so its child count tells how many exist.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/states/base_game_states.h"
#include "app/states/main_state_director.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/states/control_state.h"
#include "framework/zj_debug.h"
#include "support/frame_pump.h"
#include "ui/input/input_blocker.h"
#include "ui/sequence/sequenced_element.h"
#include "ui/transitions/state_transition.h"
#include "ui/transitions/transition_manager.h"
#include "ui/transitions/transition_providers.h"

using engine::LogLevel;
using NQCore::StateManager::ControlState;
using testing_support::FramePump;
using Type = StateTransition::TransitionType;

namespace {

// The screen flow as the app sets it up: the invoker, the transition dispatcher with both
// providers and its fade overlay, the input blocker above everything, and the main director
// over the app's state table. Three plain states have code-built screens, each a full-screen
// button:
//   EntryState: fades in and out (0.5 s each);
//   MiniGameHomeState: a 0.5 s sequence in, nothing out;
//   MiniGameStatsState: no transitions.
struct App {
  // The director is configured but not initialised here, so a test can still change the start
  // state. Templates and listeners hold a pointer to this App, so it must not be moved or copied.
  explicit App(float frameDelta) : delta(frameDelta), pump(world, frameDelta) {
    engine::Screen::ResetToDefaults();
    engine::CreateEventSystem(world);
    world.CreateObject("Invoker")->AddComponent<NQInvoker>()->NQInitialize();

    auto overlayCanvas =
        engine::CreateCanvas(world, "OverlayCanvas", engine::RenderMode::ScreenSpaceOverlay, 100);
    engine::Image* overlay = engine::CreateImage(overlayCanvas.object, "Overlay");
    engine::PlaceRect(overlay->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    overlay->SetRaycastTarget(false);  // so that taps show the blocker's work alone
    engine::SceneObject* host = world.CreateObject("Transitions");
    dispatcher = host->AddComponent<TransitionManager>();
    auto* fade = host->AddComponent<FadeTransitionProvider>();
    fade->_transitionOverlayImage = overlay;
    fade->NQInitialize();
    host->AddComponent<SequenceTransitionProvider>()->NQInitialize();
    dispatcher->NQInitialize();
    blocker = InputBlocker::Create(world);

    screens = engine::CreateCanvas(world, "Screens").object;
    RegisterScreen(BaseGameStates::EntryState, Type::FadeIn, Type::FadeOut);
    RegisterScreen(BaseGameStates::MiniGameHomeState, Type::Sequence, Type::None);
    RegisterScreen(BaseGameStates::MiniGameStatsState, Type::None, Type::None);

    director = world.CreateObject("MainStateDirector")->AddComponent<MainStateDirector>();
    director->_instantiatedObjectRoot = screens;
    director->_availableStates = {AppStateTable()};
    director->SetStartState(BaseGameStates::EntryState);
    director->OnStateChanged.Add([this](const std::string& name) { announced.push_back(name); });
    pump.Frames(1);
  }

  // Only the three states registered here have a template, though the table names eight; the check
  // of a missing template relies on that.
  void RegisterScreen(BaseGameStates state, Type in, Type out) {
    const std::string name = engine::NameOf(state);
    // The builder runs when a screen is needed, after this method has returned, so the name and
    // the transition types are captured by value.
    engine::TemplateRegistry::Of(world).Register(
        StateTemplatePath(state),
        [this, name, in, out](engine::World& w, engine::SceneObject* parent) {
          engine::SceneObject* root = engine::CreateUIObject(w, name, parent);
          engine::PlaceRect(engine::UiRect(root), {0, 0}, {1, 1}, {0, 0}, {0, 0});
          auto* state = root->AddComponent<ControlState>();
          state->_stateId = name;
          auto button = engine::CreateButton(root, "Button", name);
          engine::PlaceRect(button.object->GetComponent<engine::RectTransform>(), {0, 0}, {1, 1},
                            {0, 0}, {0, 0});
          // Counts are kept per state name in App, not in the screen, so they survive when the
          // screen is destroyed and made again.
          button.button->onClick.AddPersistentListener([this, name] { ++taps[name]; });
          state->_transitionIn = MakeTransition(root, in, 0.5f);
          state->_transitionOut = MakeTransition(root, out, 0.5f);
          return root;
        });
  }
  // Null stands for no transition, and the duration is then unused. A sequence needs three parts:
  // an element under the screen, a handler that lists it and the transition that points to the
  // handler. A fade needs one component, whose type gives the direction.
  StateTransition* MakeTransition(engine::SceneObject* root, Type type, float duration) {
    if (type == Type::None) return nullptr;
    if (type == Type::Sequence) {
      auto* element =
          engine::CreateUIObject(world, "Slide", root)->AddComponent<SequencedElement>();
      auto* handler = root->AddComponent<SequenceHandler>();
      handler->_sequencedElements = {SequenceInfo(element)};
      auto* t = root->AddComponent<SequenceTransition>();
      t->_sequenceHandler = handler;
      t->_duration = duration;
      return t;
    }
    auto* t = root->AddComponent<FadeTransition>();
    t->_type = type;
    t->_duration = duration;
    return t;
  }

  // Boots the director, waits for its delayed start and lets the entry screen's fade in end.
  void StartAtEntry() {
    // One second of start delay and 0.5 s of fade fit into the 2 s pumped here: at 0.25 s a frame
    // that is 8 + 2 = 10 frames. The names announced so far are then dropped, so a test sees only
    // its own changes.
    director->NQInitialize();
    pump.Frames(static_cast<int>(2.0f / delta) + 2);
    ASSERT_EQ(director->CurrentGameState(), BaseGameStates::EntryState);
    ASSERT_FALSE(Blocked());
    announced.clear();
  }
  void Request(BaseGameStates state) {
    pump.InFrame([&] { director->RequestState(state); });
  }
  // One frame with a tap in the middle of the screen; true when a screen's button got it.
  bool TapFrame() {
    int before = 0, after = 0;
    for (auto& [name, count] : taps) before += count;
    engine::InputState::Of(world).Tap({540, 960});
    pump.Frames(1);
    for (auto& [name, count] : taps) after += count;
    return after > before;
  }
  bool Blocked() const { return blocker->InputBlocked(); }

  float delta;
  // The pump is constructed from the world, so the world must be declared before it.
  engine::World world;
  FramePump pump;
  TransitionManager* dispatcher = nullptr;
  InputBlocker* blocker = nullptr;
  engine::SceneObject* screens = nullptr;
  MainStateDirector* director = nullptr;
  std::vector<std::string> announced;
  std::map<std::string, int> taps;
};

}  // namespace

TEST(ScreenFlow, StateNamesAndTheAppTable) {
  EXPECT_EQ(engine::NameOf(BaseGameStates::None), "None");
  EXPECT_EQ(engine::NameOf(BaseGameStates::MiniGameHomeState), "MiniGameHomeState");
  // Pins the number behind the name, so a shift in the enum's numbering shows here.
  EXPECT_EQ(static_cast<int>(BaseGameStates::AccountManagerState), 8);
  EXPECT_EQ(engine::TryParse<BaseGameStates>("PrizingState"), BaseGameStates::PrizingState);
  NQCore::StateManager::AppStates table = AppStateTable();
  std::vector<std::string> ids;
  for (const auto& info : table.Data) ids.push_back(info.StateId);
  EXPECT_EQ(
      ids, (std::vector<std::string>{"EntryState", "AppHomeState", "MiniGameHomeState",
                                     "MiniGameGameplayState", "MiniGameResultsState",
                                     "MiniGameStatsState", "PrizingState", "AccountManagerState"}));
  EXPECT_EQ(table.Data[2].ScreenPrefab, "Screens/States/MiniGameHomeState");
}

TEST(ScreenFlow, MainDirectorStartsOneSecondAfterItsInitialisation) {
  {
    SCOPED_TRACE("through the invoker, 1.0 s of fixed steps later");
    App app(0.02f);  // one fixed step per frame
    // With 0.02 s frames the one-second delay is 50 frames; one more is allowed. If nothing shows
    // within 60 frames, shownAt stays -1 and the lower bound fails.
    const int start = app.pump.InFrame([&] { app.director->NQInitialize(); });
    int shownAt = -1;
    for (int i = 0; i < 60 && shownAt < 0; ++i) {
      app.pump.Frames(1);
      if (app.director->CurrentState()) shownAt = app.pump.Frame();
    }
    EXPECT_GE(shownAt - start, 50);
    EXPECT_LE(shownAt - start, 51);
    EXPECT_EQ(app.director->CurrentGameState(), BaseGameStates::EntryState);
    EXPECT_EQ(app.announced, (std::vector<std::string>{"EntryState"}));
    EXPECT_FALSE(app.Blocked()) << "the first screen comes without blocking";
  }
  {
    SCOPED_TRACE("StartApp starts at once");
    App app(0.25f);
    app.director->NQInitialize();
    app.director->StartApp();
    EXPECT_EQ(app.director->CurrentGameState(), BaseGameStates::EntryState);
  }
  {
    SCOPED_TRACE("start state None: no screen");
    App app(0.25f);
    app.director->SetStartState(BaseGameStates::None);
    EXPECT_EQ(app.director->StartState(), BaseGameStates::None);
    app.director->NQInitialize();
    // Eight frames are 2 s, twice the start delay, so a late start would be seen.
    app.pump.Frames(8);
    EXPECT_EQ(app.director->CurrentState(), nullptr);
    EXPECT_EQ(app.screens->ChildCount(), 0u);
    EXPECT_TRUE(app.announced.empty());
  }
}

TEST(ScreenFlow, InputBlockedFromTheRequestUntilTheIncomingTransitionEnds) {
  struct Row {
    const char* name;
    BaseGameStates from, to;
    std::vector<bool> blockedAfterFrame;  // from the request's frame on
  };
  // The first entry is read after the request's own frame, frame 0. In the second row the fade in
  // starts in frame 0, is half way in frame 1 and ends in frame 2, which gives blocked, blocked,
  // free, free.
  const Row rows[] = {
      // Fade out: 0, .5, then 1 with the change; the sequence in waits 0.5 s from there.
      {"fade out, then a sequence in",
       BaseGameStates::EntryState,
       BaseGameStates::MiniGameHomeState,
       {true, true, true, true, false, false}},
      {"no out transition, then a fade in",
       BaseGameStates::MiniGameStatsState,
       BaseGameStates::EntryState,
       {true, true, false, false}},
      {"no transitions: blocked and freed within the request",
       BaseGameStates::MiniGameHomeState,
       BaseGameStates::MiniGameStatsState,
       {false, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    App app(0.25f);
    app.StartAtEntry();
    // Entry is where StartAtEntry ends; other starting points are reached by a request first. The
    // slowest change, to Home, takes 0.5 s out and 0.5 s in, and 8 frames give it 2 s.
    if (row.from != BaseGameStates::EntryState) {
      app.Request(row.from);
      app.pump.Frames(8);
      ASSERT_EQ(app.director->CurrentGameState(), row.from);
    }
    app.announced.clear();
    std::vector<bool> blocked;
    app.Request(row.to);
    blocked.push_back(app.Blocked());
    for (size_t i = 1; i < row.blockedAfterFrame.size(); ++i) {
      // The tap meets the blocker as the frame before left it, hence the i - 1 below. In the first
      // row frame 4 ends unblocked, yet its own tap is still stopped; the tap of frame 5 is the
      // first to get through.
      const bool tapped = app.TapFrame();
      blocked.push_back(app.Blocked());
      EXPECT_EQ(tapped, !blocked[i - 1]) << "a tap in frame " << i << " reaches a screen";
    }
    EXPECT_EQ(blocked, row.blockedAfterFrame);
    EXPECT_EQ(app.director->CurrentGameState(), row.to);
    EXPECT_EQ(app.announced, (std::vector<std::string>{engine::NameOf(row.to)}));
    EXPECT_EQ(app.screens->ChildCount(), 1u);
  }
}

TEST(ScreenFlow, RequestDuringTheIncomingTransition) {
  // The dispatcher clears its running flag when the outgoing transition's callback returns, so
  // the incoming transition runs unguarded and a request then is accepted. The overtaken
  // change's late end must not free input while the new change runs.
  App app(0.25f);
  app.StartAtEntry();
  app.Request(BaseGameStates::MiniGameHomeState);  // fade out: 2 frames, then the sequence in
  app.pump.Frames(2);
  ASSERT_EQ(app.director->CurrentGameState(), BaseGameStates::MiniGameHomeState);
  ASSERT_FALSE(app.dispatcher->TransitionActive());
  ASSERT_TRUE(app.Blocked());
  // Counted from the first request as frame 0, Home appears in frame 2 and its sequence ends in
  // frame 4. This request is frame 3, so Entry's fade in ends in frame 5: frame 4 is the one where
  // the late end could free input too early.
  app.Request(BaseGameStates::EntryState);  // accepted: Home has no out transition
  EXPECT_EQ(app.director->CurrentGameState(), BaseGameStates::EntryState);
  app.pump.Frames(1);  // Home's sequence in ends now; Entry's fade in goes on
  EXPECT_TRUE(app.Blocked()) << "the overtaken change does not unblock";
  app.pump.Frames(1);
  EXPECT_FALSE(app.Blocked()) << "Entry's fade in has ended";
  EXPECT_EQ(app.announced, (std::vector<std::string>{"MiniGameHomeState", "EntryState"}));
  EXPECT_EQ(app.screens->ChildCount(), 1u);
}

TEST(ScreenFlow, RestartWithTheGap) {
  App app(0.02f);
  app.StartAtEntry();
  app.Request(BaseGameStates::MiniGameHomeState);
  app.pump.Frames(60);
  ASSERT_FALSE(app.Blocked());
  // A handle turns false when its object is destroyed, so it can be tested afterwards where a raw
  // pointer could not.
  engine::Handle<engine::SceneObject> first(app.screens->Child(0));
  app.announced.clear();

  ZJDebug::Capture facade;
  const int restart = app.pump.InFrame([&] { app.director->RestartState(); });  // no out transition
  EXPECT_FALSE(first) << "left and destroyed at once, at the end of the frame";
  EXPECT_TRUE(app.Blocked());
  app.Request(BaseGameStates::MiniGameStatsState);  // during the gap
  EXPECT_TRUE(facade.Contains(LogLevel::Warning, "a restart of MiniGameHomeState is pending"));
  int madeAt = -1;
  // The refused request has used frame 1 of the gap, so the loop starts with frame 2; 0.1 s at
  // 0.02 s a frame puts the new screen in frame 5.
  for (int i = 0; i < 10 && madeAt < 0; ++i) {
    app.pump.Frames(1);
    if (app.screens->ChildCount() > 0) madeAt = app.pump.Frame();
  }
  EXPECT_EQ(madeAt - restart, 5) << "0.1 s of fixed steps";
  EXPECT_EQ(app.announced, (std::vector<std::string>{"MiniGameHomeState"}));
  EXPECT_TRUE(app.Blocked()) << "until the new screen's sequence in ends";
  // 0.6 s covers the 0.5 s sequence. Home being current afterwards also shows that the refused
  // request was dropped, not kept for later.
  app.pump.Frames(30);
  EXPECT_FALSE(app.Blocked());
  EXPECT_EQ(app.director->CurrentGameState(), BaseGameStates::MiniGameHomeState);
}

TEST(ScreenFlow, RequestsThatCannotBeServed) {
  // The three parts share one App and depend on their order: the first leaves Entry shown, the
  // second needs Entry's fade out, and the third starts from Home, which has no out transition, so
  // its failure falls within the request's own frame.
  App app(0.25f);
  app.StartAtEntry();
  {
    SCOPED_TRACE("a name missing from the table");
    engine::LogCapture log;
    app.pump.InFrame([&] { app.director->RequestState("Nowhere"); });
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].text, "Nowhere is missing from available states");
    EXPECT_EQ(log.Entries()[1].text,
              "Control States [8] = \n- EntryState\n- AppHomeState\n- MiniGameHomeState\n"
              "- MiniGameGameplayState\n- MiniGameResultsState\n- MiniGameStatsState\n"
              "- PrizingState\n- AccountManagerState\n");
    EXPECT_FALSE(app.Blocked());
    EXPECT_TRUE(app.TapFrame()) << "the entry screen stays usable";
  }
  {
    SCOPED_TRACE("a request while the outgoing fade runs is dropped");
    app.Request(BaseGameStates::MiniGameHomeState);
    app.Request(BaseGameStates::MiniGameStatsState);
    app.pump.Frames(6);
    EXPECT_EQ(app.director->CurrentGameState(), BaseGameStates::MiniGameHomeState);
  }
  {
    SCOPED_TRACE("a state in the table whose template is missing");
    engine::LogCapture log;
    app.Request(BaseGameStates::PrizingState);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Template not found: Screens/States/PrizingState"));
    EXPECT_FALSE(app.Blocked()) << "not left behind the blocker";
    // Home has already been left when the template turns out to be missing, so no state is current
    // afterwards.
    EXPECT_EQ(app.director->CurrentState(), nullptr);
  }
}
