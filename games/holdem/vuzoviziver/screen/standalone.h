#pragma once
// The Vuz Ov Iz Iver game screen opened on its own, with the services it needs around it: the
// tests and the developer flag (`trainer --game VuzOvIzIver`) use it until the app's flow opens
// games itself.
//
// `StandaloneGame` builds, in its world: the string table of a locale, the palette, the card art,
// the mini-game registry (so the log carries the leaderboards), the sound library, an event
// system with the app's input module, a 1080 × 1920 canvas and the screen's templates. `Open`
// instantiates the game screen under the canvas, seeds the shared generator (0: from the clock)
// and starts the game through its initializer; the callback receives the log. `Close` destroys
// the screen.

#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "games/holdem/vuzoviziver/game_log.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "ui/localization/supported_locales.h"

namespace VuzOvIzIverScreen {

class StandaloneGame {
 public:
  using LogHandler = std::function<void(std::shared_ptr<VuzOvIzIver::GameLog>)>;

  explicit StandaloneGame(engine::World& world, SupportedLocales locale = SupportedLocales::English);

  // `beforeStart`, when given, sees the screen after it is built and before the game starts
  // (tests change the tuning there).
  ScreenParts Open(int seed, LogHandler onLog, std::function<void(ScreenParts&)> beforeStart = {});
  void Close();

  const ScreenParts& Parts() const { return parts_; }
  engine::SceneObject* Canvas() const { return canvas_.Get(); }

 private:
  engine::World& world_;
  engine::Handle<engine::SceneObject> canvas_;
  engine::Handle<engine::SceneObject> root_;
  ScreenParts parts_;
};

}  // namespace VuzOvIzIverScreen
