#pragma once
// The Vizo Revov game screen opened on its own, with the services it needs around it: the
// tests, the session benchmark and the developer flag (`trainer --game VizoRevov`) use it until
// the app's flow opens games itself.
//
// `StandaloneGame` builds, in its world: the string table of a locale, the palette, the
// game's tuning (resource "TuningData/GPTunables+GPData"), the mini-game registry (so the log
// carries the leaderboards), the sound library, an event system with the app's input module, a
// 1080 × 1920 canvas and the screen's templates. `Open` instantiates the game screen under the
// canvas, seeds it (0: from the clock) and starts the session; the callback receives the log.
// `Close` destroys the screen (a restart opens a new one).

#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "games/vizorevov/game_log.h"
#include "games/vizorevov/screen/game_screen.h"
#include "ui/localization/supported_locales.h"

class StandaloneGame {
 public:
  using LogHandler = std::function<void(std::shared_ptr<VizoRevov::GameLog>)>;

  explicit StandaloneGame(engine::World& world, SupportedLocales locale = SupportedLocales::English);

  VizoRevovScreen::ScreenParts Open(int seed, LogHandler onLog);
  void Close();

  const VizoRevovScreen::ScreenParts& Parts() const { return parts_; }
  engine::SceneObject* Canvas() const { return canvas_.Get(); }

 private:
  engine::World& world_;
  engine::Handle<engine::SceneObject> canvas_;
  engine::Handle<engine::SceneObject> root_;
  VizoRevovScreen::ScreenParts parts_;
};
