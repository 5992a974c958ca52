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
//
// From the top: the settings button, score, clock and streak; the time bar; the message line;
// the board (felt frame, "GameBoard" background, the 5 × 5 grid, the selection line, the clock's
// blocker, the grid popups, the countdown and the bonus intro); the shuffle and burn buttons;
// the legend (ten hand values in two columns, or the bonus legend). The settings popup opens on
// the screen's own overlay, above everything. `ScreenParts` reaches the pieces that tests and
// tools drive.

#include <string>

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
};
ScreenParts FindParts(engine::SceneObject* root);

}  // namespace VizoRevovScreen
