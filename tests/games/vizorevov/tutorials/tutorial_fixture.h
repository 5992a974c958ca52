#pragma once
// The Vizo Revov game screen as the gameplay state of a tutorial stage, with the game's tutorial
// set, a fixed seed and the player data in memory. Frames of 1/60 s; traces through the cells'
// centres; popups waited for by their text key.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/scene/templates.h"
#include "engine/text/culture.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/vizorevov/screen/standalone.h"
#include "games/vizorevov/screen/vizorevov_main.h"
#include "games/vizorevov/tutorials/tutorial_steps.h"
#include "games/vizorevov/tutorials/vizorevov_tutorials.h"
#include "support/tutorial_stage.h"
#include "support/tutorial_walk.h"
#include "ui/localization/localization_manager.h"

namespace vr_tutorials {

constexpr const char* kHome = "MiniGameHomeState";
constexpr const char* kGameplay = "MiniGameGameplayState";

// A set of the game's steps, one tutorial each, with the skip button where the game's set has it.
inline std::shared_ptr<TutorialSet> StepsSet(const std::vector<const char*>& steps) {
  auto set = std::make_shared<TutorialSet>();
  set->GameType = MiniGames::GameType::VizoRevov;
  set->SkipButton = VizoRevovTutorials::TutorialSet()->SkipButton;
  for (const char* step : steps)
    set->Definitions.push_back(std::make_shared<TutorialDefinition>(
        kGameplay, std::vector<std::string>{std::string(VizoRevovTutorials::kPrefix) + step}));
  return set;
}
// Pins the random cells of the fixed boards and the bonus board.
constexpr int kSeed = 4242;

struct TutorialFixture : ::testing::Test {
  engine::ScopedCulture culture{engine::Culture::Invariant()};
  engine::World world;
  testing_support::FakeTutorialPlayerData data;
  std::unique_ptr<StandaloneGame> services;
  std::unique_ptr<testing_support::TutorialStage> stage;
  VizoRevovScreen::ScreenParts parts;
  std::vector<std::shared_ptr<GameLogBase>> logs;
  // Every step of every test is watched: no popup over what it explains, no arrow over a label.
  testing_support::TutorialWalk* walk = nullptr;

  TutorialFixture() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::SetSize(1080, 1920);
    engine::AudioToolkit::Instance().ClearPlayLog();
    TutorialPlayerData::SetProvider(&data);
    MiniGames::SetCurrentGameSource([this] { return data.current; });
    services = std::make_unique<StandaloneGame>(world);
    stage = std::make_unique<testing_support::TutorialStage>(world, false);
    VizoRevovTutorials::RegisterTemplates(engine::TemplateRegistry::Of(world));
    stage->AddState(kHome);
    stage->AddState(kGameplay, [this](engine::SceneObject* screen) {
      engine::SceneObject* root =
          engine::TemplateRegistry::Of(world).Instantiate(VizoRevovScreen::kGameScreen, screen);
      parts = VizoRevovScreen::FindParts(root);
      parts.main->_seed = kSeed;
      root->GetComponent<VizoRevovInitializer>()->Initialize(
          [this](std::shared_ptr<GameLogBase> log) { logs.push_back(std::move(log)); });
    });
  }
  // The tutorial director with the game's set (or another), then the home screen.
  void Begin(std::shared_ptr<const TutorialSet> set = VizoRevovTutorials::TutorialSet()) {
    stage->Create({std::move(set)}, std::make_shared<TutorialSet>(), std::make_shared<TutorialSet>());
    walk = testing_support::TutorialWalk::Attach(world);
    walk->checkSkipButton = true;
    world.Step(0);
    stage->Go(kHome);
  }
  void TearDown() override {
    if (walk) testing_support::ExpectNothingInTheWay(*walk);
  }
  ~TutorialFixture() override {
    stage.reset();
    TutorialPlayerData::ClearProvider(&data);
    MiniGames::SetCurrentGameSource(nullptr);
    engine::Screen::ResetToDefaults();
  }

  int Progress() { return TutorialProgressJson::ValueOf(data.progress, MiniGames::GameType::VizoRevov); }
  TutorialPopup* Popup() { return stage->layer.popup; }
  engine::Rect PanelRect() { return testing_support::TutorialWalk::RectOf(Popup()->_panelTransform.Get()->Owner()); }
  static bool Meet(const engine::Rect& a, const engine::Rect& b) { return testing_support::TutorialWalk::Meet(a, b); }
  template <class Step>
  Step* Running() {
    return dynamic_cast<Step*>(stage->director->CurrentStep());
  }
  // Until the tutorial popup shows the text of `key` and takes presses.
  bool WaitForPopup(const std::string& key, float limit = 12) {
    const std::string text = LocalizationManager::TextOf(key);
    return stage->Until(
        [&] {
          TutorialPopup* p = Popup();
          return p->IsOpen() && p->CanInteract() && p->_text.Get() && p->_text.Get()->Text() == text;
        },
        limit);
  }
  // Presses the popup's first (right) button once it shows `key`.
  bool Continue(const std::string& key, int button = 1) {
    if (!WaitForPopup(key)) return false;
    stage->Tap(button == 1 ? stage->layer.popupButton1 : stage->layer.popupButton2);
    return true;
  }
  // Until the board accepts a trace over its cards.
  bool WaitForInput(float limit = 8) {
    return stage->Until(
        [&] {
          return parts.board && !parts.board->gridBoardInactive() && parts.board->NumFallingCards() == 0 &&
                 parts.board->CardTiles().size() == 25;
        },
        limit);
  }

  engine::InputState& Input() { return engine::InputState::Of(world); }
  engine::Vector2 CellCentre(int cell) {
    CardTile* tile = parts.board->TileAt(cell);
    EXPECT_NE(tile, nullptr) << cell;
    return tile ? testing_support::TutorialStage::CentreOf(tile->HitBox.Get()) : engine::Vector2{};
  }
  void Trace(const std::vector<int>& cells, bool release = true) {
    Input().PointerDown(engine::kMouseLeft, CellCentre(cells.front()));
    stage->Frames(1);
    for (size_t i = 1; i < cells.size(); ++i) {
      Input().PointerMove(engine::kMouseLeft, CellCentre(cells[i]));
      stage->Frames(1);
    }
    if (release) {
      Input().PointerUp(engine::kMouseLeft, CellCentre(cells.back()));
      stage->Frames(1);
    }
  }
  std::string CardAt(int cell) {
    const VizoRevov::Card* card = parts.main->CurrentBoardState()->dataModel.GetBoardCard(cell);
    return card ? card->ToString() : "";
  }
};

}  // namespace vr_tutorials
