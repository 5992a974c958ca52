#pragma once
// The Zudorovod Iviz game screen opened on its own, with the services it needs around it: the
// tests, the session benchmark and the developer flag use it until the app's flow opens games.
//
// `StandaloneGame` builds, in its world: the string table of a locale, the palette, the game's
// tuning ("TuningData/SHTunables+SHData"), the mini-game registry (so the log carries the
// leaderboards), the sound library, an event system with the app's input module, a 1080 × 1920
// canvas and the screen's templates. `Open` instantiates the game screen under the canvas and
// starts the session; the callback receives the log. `Close` destroys the screen.

#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "games/holdem/zudorovodiviz/game_log.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "ui/localization/supported_locales.h"

namespace ZudorovodIvizScreen {

class StandaloneGame {
 public:
  using LogHandler = std::function<void(std::shared_ptr<ZudorovodIviz::GameLog>)>;

  explicit StandaloneGame(engine::World& world, SupportedLocales locale = SupportedLocales::English);

  ScreenParts Open(LogHandler onLog);
  void Close();

  const ScreenParts& Parts() const { return parts_; }
  engine::SceneObject* Canvas() const { return canvas_.Get(); }

 private:
  engine::World& world_;
  engine::Handle<engine::SceneObject> canvas_;
  engine::Handle<engine::SceneObject> root_;
  ScreenParts parts_;
};

}  // namespace ZudorovodIvizScreen
