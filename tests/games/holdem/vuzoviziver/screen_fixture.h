#pragma once
// A Vuz Ov Iz Iver game screen in a headless world at the 1080 × 1920 reference: the shipped
// resources and fonts, the screen opened standalone with a seed, a pump of 1/60 s frames, and
// taps that go through the real pointer input to a button.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/font_system.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/resources.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "games/holdem/vuzoviziver/score_keeper.h"
#include "games/holdem/vuzoviziver/tunables.h"
#include "poker/table.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "games/holdem/vuzoviziver/screen/standalone.h"
#include "support/frame_pump.h"

namespace testing_support {

struct VuzOvIzIverScreenFixture : ::testing::Test {
  engine::World world;
  std::unique_ptr<FramePump> pump;
  std::unique_ptr<VuzOvIzIverScreen::StandaloneGame> game;
  VuzOvIzIverScreen::ScreenParts parts;
  std::vector<std::shared_ptr<VuzOvIzIver::GameLog>> logs;
  bool fonts = false;

  VuzOvIzIverScreenFixture() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::ResetToDefaults();
    engine::Screen::SetSize(1080, 1920);
    fonts = engine::InstallDefaultFonts();
    engine::RegisterUIAnimatedProperties();
    engine::AudioToolkit::Instance().ClearPlayLog();
    pump = std::make_unique<FramePump>(world);
    game = std::make_unique<VuzOvIzIverScreen::StandaloneGame>(world);
  }
  ~VuzOvIzIverScreenFixture() override { engine::Screen::ResetToDefaults(); }

  VuzOvIzIver::VuzOvIzIverGameManager& Manager() { return *parts.manager; }

  // Opens the screen with a seed; `tune` changes the tuning before the game starts; the countdown
  // runs.
  void Open(int seed, std::function<void(VuzOvIzIver::VuzOvIzIverTunables&)> tune = {}) {
    parts = game->Open(
        seed, [this](std::shared_ptr<VuzOvIzIver::GameLog> log) { logs.push_back(log); },
        [tune](VuzOvIzIverScreen::ScreenParts& p) {
          if (tune && p.tuning) tune(*p.tuning);
        });
    ASSERT_NE(parts.manager, nullptr);
  }
  // Every spot starts with `cards` board cards shown.
  static std::function<void(VuzOvIzIver::VuzOvIzIverTunables&)> Shown(int cards, float roundSeconds = 20) {
    return [cards, roundSeconds](VuzOvIzIver::VuzOvIzIverTunables& t) {
      t.PossibleBoardStates = {{cards, 1}};
      t.MaxTimePerRound = roundSeconds;
    };
  }

  // The spot in front of the player wins or splits if played.
  bool SpotWins() {
    const TablePoker::Table* table = Manager().CurrentTable();
    const int winner = table ? table->GetPokerGameResults().Winner : -1;
    return winner == 0 || winner == 3;
  }
  // Until the player can act on a spot whose board is up (or the round's result is shown).
  bool UntilPlayable(float limit = 30) {
    return Until(
        [&] {
          return (Manager().GameButtonsInteractable() && Manager().ScenarioIsReady()) ||
                 Manager().AwaitingResultChoice();
        },
        limit);
  }
  // Until the round's result is shown and its buttons have come in.
  bool UntilResult(float limit = 30) {
    if (!Until([&] { return Manager().AwaitingResultChoice(); }, limit)) return false;
    Seconds(0.3f);
    return true;
  }
  const VuzOvIzIver::GameLog& Log() { return *parts.scoreKeeper->GameLog(); }
  int Plays(const char* sound) { return engine::AudioToolkit::Instance().CountPlays(sound); }

  void Seconds(float seconds) { pump->Frames(static_cast<int>(seconds * 60 + 0.5f)); }
  // Runs frames until the predicate holds; false after `limit` seconds.
  bool Until(const std::function<bool()>& done, float limit = 30) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      pump->Frames(1);
    }
    return done();
  }

  // A real tap on the button's centre: pointer down and up through the input module.
  void Tap(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    const engine::Vector2 at = button->Owner()->GetComponent<engine::RectTransform>()->WorldRect().center();
    engine::InputState::Of(world).PointerDown(engine::kMouseLeft, at);
    pump->Frames(1);
    engine::InputState::Of(world).PointerUp(engine::kMouseLeft, at);
    pump->Frames(1);
  }
};

}  // namespace testing_support
