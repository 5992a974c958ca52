#pragma once
// A game screen for the app's flow tests where a game's own screen is not built: it starts when
// the gameplay state initialises it and ends when the test says so, with a log of that score.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "ui/minigames/game_contracts.h"
#include "ui/minigames/mini_games.h"

namespace testing_support {

class StandInLog : public GameLogBase {
 public:
  StandInLog(MiniGames::GameType game, int score) : game_(game), score_(score) {}
  std::string Serialize() const override {
    return "{\"TotalScore\":" + std::to_string(score_) + ",\"GameType\":\"" + engine::NameOf(game_) +
           "\",\"RunType\":null,\"Leaderboards\":[]}";
  }
  int TotalScore() const override { return score_; }

 private:
  MiniGames::GameType game_;
  int score_;
};

class StandInGame : public MiniGameInitializer {
 public:
  MiniGames::GameType game = MiniGames::GameType::none;
  void Initialize(SessionComplete sessionComplete) override { done_ = std::move(sessionComplete); }
  bool Running() const { return static_cast<bool>(done_); }
  void Finish(int score) {
    SessionComplete done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::make_shared<StandInLog>(game, score));
  }

 private:
  SessionComplete done_;
};

// Registers the stand-in under the game's screen path unless the game has its own screen.
inline void RegisterStandInGame(engine::World& world, MiniGames::GameType game, const std::string& path) {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  if (templates.Contains(path)) return;
  templates.Register(path, [game](engine::World& w, engine::SceneObject* parent) {
    engine::SceneObject* root = engine::CreateUIObject(w, "StandInGame", parent);
    engine::UiRect(root)->Stretch();
    root->AddComponent<StandInGame>()->game = game;
    return root;
  });
}

}  // namespace testing_support
