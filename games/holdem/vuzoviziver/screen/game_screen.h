#pragma once
// The Vuz Ov Iz Iver game screen, built in code at the 1080 × 1920 reference, and its results
// panel.
//
//   "MiniGames/VuzOvIzIver/GameScreen"     the screen; its root (stretched over its parent,
//                                          which must be under a canvas) carries the game
//                                          manager, the initializer and the tuning
//   "MiniGames/VuzOvIzIver/ResultsScreen"  the results panel (VuzOvIzIverResults on its root)
//   "MiniGames/VuzOvIzIver/InfoScreen"     the info popup of the statistics screen: how to
//                                          play, scoring, the tutorial
//   "Prefabs/VuzOvIzIver/TutorialUI"       the tutorial's overlay (VuzOvIzIverTutorialUI)
//   "MiniGames/VuzOvIzIver/Tutorials/VuzOvIzIverTutorialBuildingAHand"
//                                          the tutorial's step with its two arrows
// `RegisterTemplates` also registers the tutorial's type descriptors.
//
// From the top: the settings button, round, clock and score; the message line; the opponent's
// cards; the board on the table's felt; the result banner; the player's cards with the all-in
// chip; the All In and Fold buttons, in whose place the result buttons (Next Round, or Retry
// and Results) appear. The countdown sits over the board, the developer panel (debug builds)
// opens from a button at the top right, and the settings popup opens on the screen's own
// overlay. `ScreenParts` reaches the pieces that tests and tools drive.

namespace engine {
class Button;
class Label;
class SceneObject;
class TemplateRegistry;
}  // namespace engine

class ButtonStateHandler;
class SettingsMenu;
class CommunityHandDealer;
class ZudorovodIvizTimer;
namespace TablePoker {
class HandController;
}

namespace VuzOvIzIver {
class VuzOvIzIverDebugMenu;
class VuzOvIzIverGameManager;
class VuzOvIzIverResults;
class VuzOvIzIverScoreKeeper;
class VuzOvIzIverTunables;
}  // namespace VuzOvIzIver

namespace VuzOvIzIverScreen {

inline constexpr const char* kGameScreen = "MiniGames/VuzOvIzIver/GameScreen";
inline constexpr const char* kResultsScreen = "MiniGames/VuzOvIzIver/ResultsScreen";
inline constexpr const char* kInfoScreen = "MiniGames/VuzOvIzIver/InfoScreen";

// The screen's, the results panel's, the tutorial overlay's and the settings popup's templates.
void RegisterTemplates(engine::TemplateRegistry& registry);
void RegisterResultsPanel(engine::TemplateRegistry& registry);

// The pieces of an instantiated game screen (found by name from its root).
struct ScreenParts {
  engine::SceneObject* root = nullptr;
  VuzOvIzIver::VuzOvIzIverGameManager* manager = nullptr;
  VuzOvIzIver::VuzOvIzIverTunables* tuning = nullptr;
  VuzOvIzIver::VuzOvIzIverScoreKeeper* scoreKeeper = nullptr;
  ZudorovodIvizTimer* timer = nullptr;
  CommunityHandDealer* dealer = nullptr;
  TablePoker::HandController* player = nullptr;
  TablePoker::HandController* opponent = nullptr;
  TablePoker::HandController* community = nullptr;
  engine::Button* allIn = nullptr;
  engine::Button* fold = nullptr;
  engine::Button* nextRound = nullptr;
  engine::Button* retry = nullptr;
  engine::Button* results = nullptr;
  engine::Button* settingsButton = nullptr;
  SettingsMenu* settings = nullptr;
  engine::Label* message = nullptr;
  engine::SceneObject* wonBanner = nullptr;
  engine::SceneObject* lostBanner = nullptr;
  engine::SceneObject* countdown = nullptr;
  engine::SceneObject* chip = nullptr;
  VuzOvIzIver::VuzOvIzIverDebugMenu* debugMenu = nullptr;  // debug builds
  engine::Button* debugMenuButton = nullptr;               // debug builds
};
ScreenParts FindParts(engine::SceneObject* root);

}  // namespace VuzOvIzIverScreen
