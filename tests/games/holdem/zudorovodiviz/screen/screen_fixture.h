#pragma once
// A Zudorovod Iviz game screen in a world of its own at the 1080 × 1920 reference, with the bot
// that plays it and the logs it hands back.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/text/culture.h"
#include "engine/ui/screen.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/standalone.h"
#include "support/zudorovodiviz_bot.h"

namespace zi_screen {

struct ScreenFixture : ::testing::Test {
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kSeed = 1;

  engine::ScopedCulture culture{engine::Culture::Invariant()};
  engine::World world;
  std::unique_ptr<ZudorovodIvizScreen::StandaloneGame> game;
  ZudorovodIvizScreen::ScreenParts parts;
  std::vector<std::shared_ptr<ZudorovodIviz::GameLog>> logs;

  ScreenFixture() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::SetSize(1080, 1920);
    engine::AudioToolkit::Instance().ClearPlayLog();
    game = std::make_unique<ZudorovodIvizScreen::StandaloneGame>(world);
    world.Step(0);
  }
  ~ScreenFixture() override { engine::Screen::ResetToDefaults(); }

  void Open() {
    parts = game->Open([this](std::shared_ptr<ZudorovodIviz::GameLog> log) { logs.push_back(log); });
    if (parts.manager) parts.manager->SetSeed(kSeed);  // the same rounds on every run
    world.Step(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  ZudorovodIvizGameManager& Manager() { return *parts.manager; }
  // Steps frames until `done` (at most `limit` seconds).
  bool WaitFor(const std::function<bool()>& done, float limit = 30) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      if (done()) return true;
      world.Step(kFrame);
    }
    return done();
  }
  bool Played(const std::string& sound) const {
    for (const auto& r : engine::AudioToolkit::Instance().PlayLog())
      if (r.id == sound) return true;
    return false;
  }
};

}  // namespace zi_screen
