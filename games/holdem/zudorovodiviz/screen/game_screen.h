#pragma once
// The Zudorovod Iviz game screen, built in code at the 1080 × 1920 reference, its results panel
// and its info screen.
//
//   "MiniGames/ZudorovodIviz/GameScreen"     the screen; its root (stretched over its parent,
//                                            under a canvas) carries the game manager, the
//                                            initializer and the settings menu
//   "MiniGames/ZudorovodIviz/ResultsScreen"  the results panel (ZudorovodIvizResults)
//   "MiniGames/ZudorovodIviz/InfoScreen"     the info popup of the statistics screen (its sections
//                                            pop in each time: ZudorovodIvizInfoScreenController)
//   "MiniGames/ZudorovodIviz/RoundScoreRow"  one row of the results screen's per-round list
//
// From the top: the settings button, the score, the round number and the clock; the round
// tracker (or the lightning banner); the message line; the opponents' hands, the board and the
// player's hand (each hand view is also the button that picks it); the equity meter; the answer
// and round buttons. Above them: the feedback popups, the vignette, the score card, the
// lightning intro and the start countdown; the settings popup opens on the screen's overlay.
// Debug builds add the developer panel, opened by three presses on the round box.

#include <string>

namespace engine {
class SceneObject;
class TemplateRegistry;
}  // namespace engine

class ZudorovodIvizDebugger;
class ZudorovodIvizGameManager;
class ChooseZudorovodIvizRoundManager;
class RateSingleHandRoundManager;
class ZudorovodIvizScoreKeeper;
class ZudorovodIvizTimer;
class ZudorovodIvizPopupDriver;
class ZudorovodIvizRoundTrackerController;
class ButtonStateHandler;
class BonusRoundIntroController;
class SettingsMenu;
class MessagePanel;
class CommunityHandDealer;
namespace TablePoker {
class HandController;
}
namespace ZudorovodIviz {
class RoundScoreCard;
class EquityMeter;
}  // namespace ZudorovodIviz

namespace ZudorovodIvizScreen {

inline constexpr const char* kGameScreen = "MiniGames/ZudorovodIviz/GameScreen";
inline constexpr const char* kResultsScreen = "MiniGames/ZudorovodIviz/ResultsScreen";
inline constexpr const char* kInfoScreen = "MiniGames/ZudorovodIviz/InfoScreen";
inline constexpr const char* kRoundScoreRow = "MiniGames/ZudorovodIviz/RoundScoreRow";

// The game's templates and those of the settings popup and the hand views.
void RegisterTemplates(engine::TemplateRegistry& registry);

// The pieces of an instantiated game screen.
struct ScreenParts {
  engine::SceneObject* root = nullptr;
  ZudorovodIvizGameManager* manager = nullptr;
  ChooseZudorovodIvizRoundManager* choose = nullptr;
  RateSingleHandRoundManager* rate = nullptr;
  ZudorovodIvizScoreKeeper* scoreKeeper = nullptr;
  ZudorovodIvizTimer* timer = nullptr;
  ZudorovodIvizPopupDriver* popups = nullptr;
  ZudorovodIvizRoundTrackerController* tracker = nullptr;
  ZudorovodIviz::RoundScoreCard* scoreCard = nullptr;
  ZudorovodIviz::EquityMeter* equityMeter = nullptr;
  BonusRoundIntroController* lightningIntro = nullptr;
  MessagePanel* message = nullptr;
  SettingsMenu* settings = nullptr;
  CommunityHandDealer* dealer = nullptr;
  TablePoker::HandController* hands[3] = {nullptr, nullptr, nullptr};
  // The buttons a player presses.
  engine::SceneObject* ratingButtons[3] = {nullptr, nullptr, nullptr};
  engine::SceneObject* handButtons[3] = {nullptr, nullptr, nullptr};
  engine::SceneObject* dealButton = nullptr;
  engine::SceneObject* continueButton = nullptr;
  engine::SceneObject* nextRoundButton = nullptr;
  engine::SceneObject* scoreCardNext = nullptr;
  engine::SceneObject* introStart = nullptr;
  engine::SceneObject* settingsButton = nullptr;
  // Debug builds: the developer panel (debugger.h) and its hidden tap area on the round box.
  ZudorovodIvizDebugger* debugger = nullptr;
  engine::SceneObject* debugTapArea = nullptr;
};
ScreenParts FindParts(engine::SceneObject* root);

}  // namespace ZudorovodIvizScreen
