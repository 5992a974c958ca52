#pragma once
// The Vizo Revov game screen, built in code at the 1080 × 1920 reference, and the templates it
// instantiates at run time.
//
//   "MiniGames/VizoRevov/GameScreen"  the screen; its root (stretched over its parent, which
//                                     must be under a canvas) carries VizoRevovMain and
//                                     VizoRevovInitializer, the scoring director, the clock and
//                                     the settings menu
//   "MiniGames/VizoRevov/CardTile"    one card tile (CardTile and its animator)
//   "MiniGames/VizoRevov/LineSegment" and "MiniGames/VizoRevov/LineEnd"  the selection line
//   "MiniGames/VizoRevov/InfoScreen"  the info popup of the statistics screen: how to play,
//                                     scoring, the bonus round, the two tutorials
//
// From the top: the settings button, score, clock and streak; the time bar; the message line;
// the board (felt frame, "GameBoard" background, the 5 × 5 grid, the selection line, the clock's
// blocker, the grid popups, the countdown and the bonus intro); the shuffle and burn buttons;
// the legend (ten hand values in two columns, or the bonus legend). Debug builds add the
// developer menu (debug_tools.h) under a "DEV" button at the top right. The settings popup opens on
// the screen's own overlay, above everything. `ScreenParts` reaches the pieces that tests and
// tools drive.
//
// For the tutorials each section (top bar, message, board, buttons, legend) is a canvas of its own
// at `kSectionSortingOrder`, under a link tag below, and a dimming overlay ("Screen_Overlay",
// hidden) sits on its canvas at `kOverlaySortingOrder`, before the sections: a tutorial raises
// sections above it to `kRaisedSortingOrder`. The settings popup's canvas draws above them all.

#include <string>

#include "ui/tutorials/tutorial_templates.h"

namespace engine {
class SceneObject;
class TemplateRegistry;
class World;
}  // namespace engine

class GridBoard;
class VizoRevovMain;
class GameTimerController;
class ToggleConfirmButton;
class BonusRoundIntroController;
class SettingsMenu;
class HandLegendController;
class GridBoardPopupDriver;
class MessagePanel;

namespace VizoRevovScreen {

inline constexpr const char* kGameScreen = "MiniGames/VizoRevov/GameScreen";
inline constexpr const char* kCardTile = "MiniGames/VizoRevov/CardTile";
inline constexpr const char* kLineSegment = "MiniGames/VizoRevov/LineSegment";
inline constexpr const char* kLineEnd = "MiniGames/VizoRevov/LineEnd";
inline constexpr const char* kInfoScreen = "MiniGames/VizoRevov/InfoScreen";
inline constexpr const char* kInfoHandRow = "MiniGames/VizoRevov/InfoHandRow";

inline constexpr int kSectionSortingOrder = 10;
inline constexpr int kOverlaySortingOrder = TutorialTemplates::kOverlaySortingOrder;
inline constexpr int kRaisedSortingOrder = TutorialTemplates::kRaisedSortingOrder;
inline constexpr int kPopupSortingOrder = kRaisedSortingOrder + 20;

// Link tags of the screen's pieces.
inline constexpr const char* kOverlayTag = "Screen_Overlay";
inline constexpr const char* kLegendCanvasTag = "Canvas_Legend";
inline constexpr const char* kMessageCanvasTag = "Canvas_MessagePanel";
inline constexpr const char* kMessagePanelTag = "MessagePanel";
inline constexpr const char* kGridCanvasTag = "Canvas_GridBoard";
inline constexpr const char* kLowerCanvasTag = "Canvas_LowerHUD";
inline constexpr const char* kOverlayCanvasTag = "Canvas_Overlay";
inline constexpr const char* kUpperCanvasTag = "Canvas_UpperHUD";
inline constexpr const char* kPopupCanvasTag = "Canvas_Popups";
inline constexpr const char* kTimerTag = "Timer";
inline constexpr const char* kGridBoardTag = "GridBoardUI";
inline constexpr const char* kMainTag = "VizoRevovUI";
inline constexpr const char* kSettingsButtonTag = "SettingsButton";
inline constexpr const char* kShuffleButtonTag = "GGP_Button_Reshuffle";
inline constexpr const char* kBurnButtonTag = "GGP_Button_BurnToggle";
inline constexpr const char* kBonusStartTag = "BonusRoundStartButton";

// The screen's templates and the settings popup's.
void RegisterTemplates(engine::TemplateRegistry& registry);

// The pieces of an instantiated screen (found by name from its root).
struct ScreenParts {
  engine::SceneObject* root = nullptr;
  VizoRevovMain* main = nullptr;
  GridBoard* board = nullptr;
  GameTimerController* timer = nullptr;
  ToggleConfirmButton* shuffle = nullptr;
  ToggleConfirmButton* burn = nullptr;
  engine::SceneObject* shuffleConfirm = nullptr;  // the shuffle's confirm button
  engine::SceneObject* settingsButton = nullptr;
  BonusRoundIntroController* intro = nullptr;
  engine::SceneObject* introStart = nullptr;
  SettingsMenu* settings = nullptr;
  HandLegendController* legend = nullptr;
  GridBoardPopupDriver* popups = nullptr;
  MessagePanel* message = nullptr;
  engine::SceneObject* overlay = nullptr;  // the tutorials' dimming overlay
  // Debug builds: the developer menu (VizoRevovDebugMenu, GPP_StatsDebugMenu, the NthBestHand
  // button) and the button that opens it.
  engine::SceneObject* debugMenu = nullptr;
  engine::SceneObject* debugMenuButton = nullptr;
};
ScreenParts FindParts(engine::SceneObject* root);

}  // namespace VizoRevovScreen
