/*
 * Gives tests a running tutorial to drive through taps and read back through on-screen text. Start
 * writes the progress, creates the director and goes through the home state into the gameplay
 * state, whose builder makes the screen and starts a session. A test then alternates WaitForStep
 * with Continue, TapSeat or TapRating, each of which runs the stage until its condition holds or a
 * limit passes. The in-memory progress is shared between the test and the tutorials, while Screen
 * and Step look up the live objects on each call.
 */
#pragma once
// The Zudorovod Iviz tutorials on the live game screen: a tutorial stage (state director, the
// tutorial layer and director, tutorial progress in memory) whose gameplay state builds the game
// screen and starts its session, as the app's gameplay state does. Taps are real pointer input.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/templates.h"
#include "engine/text/culture.h"
#include "engine/ui/label.h"
#include "engine/ui/screen.h"
#include "framework/zj_debug.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/screen/standalone.h"
#include "games/holdem/zudorovodiviz/tutorials/sh_tutorial_state.h"
#include "games/holdem/zudorovodiviz/tutorials/tutorial_steps.h"
#include "poker/widgets/hand_controller.h"
#include "poker/widgets/hand_label_handler.h"
#include "support/tutorial_stage.h"
#include "support/tutorial_walk.h"
#include "ui/tutorials/tutorial_player_data.h"
#include "ui/widgets/button_state_handler.h"

namespace zi_tutorials {

using GameType = MiniGames::GameType;

// Tutorial progress in memory, with the skipped events written down.
struct PlayerData : ITutorialPlayerData {
  TutorialProgress progress;
  std::vector<std::string> skipped;
  GameType current = GameType::ZudorovodIviz;
  bool TutorialsActive() const override { return true; }
  TutorialProgress& TutorialProgressMap() override { return progress; }
  void MakeGameCurrent(GameType game) override { current = game; }
  // Leaves the map as it is and runs neither callback; changes reach progress through the
  // reference from TutorialProgressMap.
  void SetTutorialProgress(TutorialProgress, std::function<void()>,
                           std::function<void(const std::string&)>) override {}
  std::optional<TutorialProgress> ReadTutorialProgressFile() override { return std::nullopt; }
  bool WriteTutorialProgressFile(const TutorialProgress&) override { return true; }
  void DeleteTutorialProgressFile() override {}
  void SendTutorialSkippedEvent(const std::string& type, int32_t progression) override {
    // A skip during the first tutorial is written down as "ZudorovodIviz 0".
    skipped.push_back(type + " " + std::to_string(progression));
  }
};

struct TutorialFixture : ::testing::Test {
  engine::ScopedCulture culture{engine::Culture::Invariant()};
  ZJDebug::Capture quiet;
  PlayerData data;
  // Declared ahead of game and stage, which are built on it: members are destroyed in reverse
  // order, so the world outlives both.
  engine::World world;
  std::unique_ptr<ZudorovodIvizScreen::StandaloneGame> game;
  std::unique_ptr<testing_support::TutorialStage> stage;
  std::vector<std::shared_ptr<ZudorovodIviz::GameLog>> logs;
  // Goes up each time the gameplay state is entered, so playing all three tutorials in a row gives
  // 3.
  int screensBuilt = 0;
  // Every step of every test is watched: no popup over the cards it explains.
  testing_support::TutorialWalk* walk = nullptr;

  TutorialFixture() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::SetSize(1080, 1920);
    TutorialPlayerData::SetProvider(&data);
    // Reads data.current on each call, so MakeGameCurrent takes effect at once.
    MiniGames::SetCurrentGameSource([this] { return data.current; });
    // The game's services, its event system and templates; the stage brings the rest.
    game = std::make_unique<ZudorovodIvizScreen::StandaloneGame>(world);
    stage = std::make_unique<testing_support::TutorialStage>(world, false);
    ZudorovodIvizTutorial::RegisterTemplates(engine::TemplateRegistry::Of(world));
    stage->AddState("MiniGameHomeState");
    stage->AddState("MiniGameGameplayState", [this](engine::SceneObject* screen) {
      ++screensBuilt;
      engine::SceneObject* root =
          engine::TemplateRegistry::Of(world).Instantiate(ZudorovodIvizScreen::kGameScreen, screen);
      if (auto* initializer = root ? root->GetComponent<ZudorovodIvizInitializer>() : nullptr)
        initializer->Initialize([this](std::shared_ptr<GameLogBase> log) {
          // A log of another type is stored as null, yet still makes logs non-empty.
          logs.push_back(std::dynamic_pointer_cast<ZudorovodIviz::GameLog>(log));
        });
    });
  }
  void TearDown() override {
    // Runs before the destructor drops the stage; walk is null in a test that never called Start.
    if (walk) testing_support::ExpectNothingInTheWay(*walk);
  }
  ~TutorialFixture() override {
    // The stage goes first, while the provider and the game source are still set; both point into
    // this fixture and must be cleared before its members die.
    stage.reset();
    TutorialPlayerData::ClearProvider(&data);
    MiniGames::SetCurrentGameSource(nullptr);
    engine::Screen::ResetToDefaults();
  }

  // The director with the game's tutorials, from the home page into the game.
  void Start(int progress = 0) {
    // Counts finished tutorials: 0 starts hand building, 1 equity, 2 gameplay. It must be set
    // before the gameplay state triggers a tutorial.
    data.progress.Set(GameType::ZudorovodIviz, progress);
    stage->Create({ZudorovodIvizTutorial::Tutorials()});
    // Attached before the first state change, so the first step is watched too.
    walk = testing_support::TutorialWalk::Attach(world);
    walk->checkSkipButton = true;
    stage->Go("MiniGameHomeState");
    stage->Go("MiniGameGameplayState");
  }

  // Fetch the parts again after the gameplay state is re-entered, since that builds a new screen.
  ZudorovodIvizScreen::ScreenParts Screen() {
    ZudorovodIvizGameManager* manager = world.FindFirst<ZudorovodIvizGameManager>();
    return ZudorovodIvizScreen::FindParts(manager ? manager->Owner() : nullptr);
  }
  SHBaseTutorialState* Step() { return dynamic_cast<SHBaseTutorialState*>(stage->director->CurrentStep()); }
  template <class S>
  bool WaitForStep(float limit = 20) {
    // The cast is tested first, so Started is not called on a null step.
    return stage->Until([&] { return dynamic_cast<S*>(Step()) && Step()->Started(); }, limit);
  }
  int Progress() {
    const int32_t* p = data.progress.Find(GameType::ZudorovodIviz);
    return p ? *p : 0;
  }
  bool PopupOpen() { return stage->layer.popup->IsOpen(); }
  // The popup's text as shown.
  std::string PopupText() {
    engine::Label* text = stage->layer.popup->_text.Get();
    return text ? text->Text() : "";
  }
  // Waits for the popup and taps its button (1: the first, 2: the second).
  void Continue(int button = 1) {
    // A failed ASSERT leaves only this helper, not the calling test, which can check
    // HasFatalFailure.
    ASSERT_TRUE(stage->Until([&] { return PopupOpen() && stage->layer.popup->CanInteract(); }, 10))
        << "open " << PopupOpen() << " interact " << stage->layer.popup->CanInteract() << " active "
        << stage->layer.popup->Owner()->ActiveInHierarchy() << " text " << PopupText() << " no popup in " << (Step() ? Step()->Owner()->Name() : std::string("no step")) << ", state "
        << stage->StateName();
    ASSERT_TRUE(stage->TapPopupButton(button))
        << "the popup takes no presses in " << (Step() ? Step()->Owner()->Name() : std::string("no step"))
        << ": " << PopupText();
  }
  // Taps once the button takes presses.
  void TapWhenReady(engine::SceneObject* o) {
    auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
    ASSERT_TRUE(button);
    ASSERT_TRUE(stage->Until([&] { return o->ActiveInHierarchy() && button->IsInteractable(); }, 10));
    stage->Tap(o);
  }
  void TapSeat(int seat) { TapWhenReady(Screen().handButtons[seat]); }
  // Band 0 is Weak, 1 Good, 2 Strong. The button is looked up before the wait, so the screen must
  // already exist.
  void TapRating(int band) { TapWhenReady(Screen().ratingButtons[band]); }
  static bool Shown(engine::SceneObject* button) {
    auto* handler = button ? button->GetComponent<ButtonStateHandler>() : nullptr;
    // An active object is not enough: its handler must also report it visible.
    return button && button->ActiveInHierarchy() && handler && handler->IsVisible();
  }
  std::string Label(int seat) {
    TablePoker::HandController* view = Screen().hands[seat];
    HandLabelHandler* label = view ? view->CurrentLabel() : nullptr;
    engine::Label* value = label ? label->_valueLabel.Get() : nullptr;
    return value ? value->Text() : "";
  }
};

}  // namespace zi_tutorials
