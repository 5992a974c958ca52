#pragma once
// One Vuz Ov Iz Iver game on its screen: a survival run of rounds against one opponent, and the
// game's entry point.
//
// A round shows spots: a new two-player deal each (the player's cards face up, the opponent's
// face down, all five board cards dealt at once and 0, 3, 4 or 5 of them shown, by the weighted
// board states of the tuning). The player folds (a new spot in the same round; the round's clock
// runs on) or goes all in; when the round's clock runs out the player is forced all in with the
// spot in front of them. All in shows the rest of the board and the opponent's cards; a win or a
// split pot scores and leads to the next round, a loss ends the run: the player retries at once
// (a new game without countdown) or ends the game, which hands the log back once. The run is
// finished either way: a retry, or a quit or restart from the settings after the loss, hands
// its log to the kept-session callback before the game goes on.
//
// - `Initialize(onSessionComplete, skipCountdown)`: the callback (if any) is added to the
//   game-finished event; score 0, round "--", a new log; the countdown (2.5 s, the start message
//   1 s, 1 s more) or, with skipCountdown, the first round at once.
// - The All In and Fold buttons are interactable from `MinimumFoldDelay` after a spot is dealt
//   (while the round has time left) until the next press. A press while the board is still being
//   shown is kept (the later press wins) and carried out when it is up; so is the forced all in.
//   The spot becomes ready only after the hand views are placed, also when no board card is
//   shown and it is ready at once.
// - The round's own clock (`TimeSpentInRound`) counts while the round is being played and the
//   clock is neither paused nor waiting for the window to come back; time away from the window
//   is charged in whole seconds when it returns, as the round timer charges it. When the timer
//   runs out the round's time is all spent, so a spot dealt after that (a fold's exit was under
//   way) is played all in the moment it is ready and its buttons never come on.
// - While the settings menu holds the game (its clock paused), the steps timed behind it wait:
//   the fold delay, the exit of a spot before the next is dealt, and the board's reveal.
// - A quit or restart from the settings stops the game: no further round, no log handed back.
// - `OnStartNewRound` is raised at the start of every round before its spot is dealt;
//   `OnFinishRound(won)` at the end of every showdown.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/vuzoviziver/game_log.h"
#include "games/holdem/vuzoviziver/round_info.h"
#include "games/holdem/vuzoviziver/score_keeper.h"
#include "games/holdem/vuzoviziver/tunables.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "poker/table.h"
#include "poker/widgets/hand_controller.h"
#include "ui/minigames/game_contracts.h"
#include "ui/popups/generic_animator_handler.h"
#include "ui/settings/settings_popup.h"
#include "ui/widgets/button_state_handler.h"

namespace VuzOvIzIver {

class VuzOvIzIverDebugMenu;

// One spot as the game deals it: a new two-player table with both hands (seat 0 first) and all
// five board cards, then the board state it starts from. Without forced cards every card is a
// draw from the shared generator, in that order, and the board state's draw comes last.
struct DealtSpot {
  TablePoker::Table table{2};
  const VuzOvIzIverTunables::BoardStateTemplate* boardState = nullptr;  // null: no card shown
};
DealtSpot DealSpot(const VuzOvIzIverTunables& tuning,
                   const std::optional<TablePoker::Table::ForcedHands>& forcedHands = std::nullopt,
                   const std::optional<std::vector<TablePoker::Card>>& forcedBoard = std::nullopt);

class VuzOvIzIverGameManager : public engine::Component {
 public:
  enum class GameStage : int { Waiting = 0, ConsideringScenario = 1 };
  using SessionComplete = std::function<void(std::shared_ptr<GameLog>)>;

  static constexpr const char* kLinkName = "VuzOvIzIverUI";

  // Screen wiring.
  engine::Handle<SettingsMenu> _settingsPopup;
  engine::Handle<engine::Button> _settingsButton;
  engine::Handle<VuzOvIzIverTunables> _currentTunedValues;
  engine::Handle<TablePoker::HandController> _playerHand, _opponentHand, _communityHand;
  engine::Handle<CommunityHandDealer> _communityDealer;
  engine::Handle<engine::SceneObject> _popupHandRejected, _popupHandAccepted;
  engine::Handle<ZudorovodIvizTimer> _timer;
  engine::Handle<GenericAnimatorHandler> _allInChipAnimator;
  engine::Handle<engine::SceneObject> _gameStartCountdown;
  float _gameStartDelay = 2.5f;
  float _gameStartPromptDuration = 1;
  std::vector<engine::Handle<engine::Button>> _gameButtons;  // All In, Fold
  engine::Handle<ButtonStateHandler> _nextRoundButton, _retryButton, _submitResultsButton;
  engine::Handle<engine::Label> _roundText, _scoreText;
  engine::Handle<engine::Label> _messageText;
  engine::Handle<VuzOvIzIverDebugMenu> _debugMenu;
  engine::Handle<VuzOvIzIverScoreKeeper> _scoreKeeper;
  engine::Handle<GenericAnimatorHandler> _vignetteHandler;
  engine::Color _winningHandLabelColor{0.36f, 0.86f, 0.45f, 1};
  engine::Color _losingHandLabelColor{0.95f, 0.33f, 0.3f, 1};
  engine::Color _darkTextColor{0.1f, 0.1f, 0.1f, 1};
  engine::Color _lightTextColor{1, 1, 1, 1};

  // One record per round started on this screen, replays included (never cleared).
  std::vector<std::shared_ptr<VuzOvIzIverRoundInfo>> RoundInfo;

  engine::Event<> OnStartNewRound;
  engine::Event<bool> OnFinishRound;

  void Initialize(SessionComplete onSessionComplete, bool skipCountdown);
  // Takes the finished runs the player leaves without ending the game (see the file comment).
  void SetSessionKept(SessionComplete onSessionKept) { _onSessionKept = std::move(onSessionKept); }

  void OnAllInButtonClicked() { GoAllIn(); }
  void OnFoldButtonClicked();
  // Next round after a won showdown; the end of the game after a lost one.
  void OnContinueButton();
  // A new game at once after a lost showdown.
  void OnReplayButton();
  // The settings popup's quit and restart: the game stops.
  void OnSettingsQuitOrRestart();
  // The tutorial's way out: the message cleared and the spot taken away.
  void OnExitScenario();
  // Seeds the shared generator; 0: from the system's entropy. A game started without a seed
  // asked for seeds it from the entropy in `Initialize`.
  void SetSeed(int seed);

  bool RoundWon() const { return _roundWon; }
  void SetRoundWon(bool won) { _roundWon = won; }
  bool Paused() const;
  void SetPaused(bool paused);

  // For tests and tools.
  int CurrentRound() const { return _currentRound; }
  int CurrentScore() const { return _currentScore; }
  bool ScenarioIsReady() const { return _scenarioReady; }
  bool IsQuitting() const { return _isQuitting; }
  GameStage CurrentStage() const { return _currentStage; }
  const VuzOvIzIverRoundInfo* CurrentRoundInfo() const { return _currentRoundInfo.get(); }
  const TablePoker::Table* CurrentTable() const { return _currentTable ? &*_currentTable : nullptr; }
  // The showdown's result is on screen, waiting for Continue or Retry.
  bool AwaitingResultChoice() const { return _awaitingResultChoice; }
  bool GameButtonsInteractable() const;

 protected:
  void OnFocusChanged(bool hasFocus) override;

 private:
  engine::Routine CountdownRoutine();
  engine::Routine FoldDelayRoutine();
  engine::Routine RoundClockRoutine(std::shared_ptr<VuzOvIzIverRoundInfo> info);
  engine::Routine ExitScenarioRoutine(std::function<void()> onComplete);

  void StartNewRound();
  void CalculateNewScenario();
  void ScenarioReady();
  void OnTimeExpired();
  void GoAllIn();
  void Fold();
  void FinishRound();
  void ExitScenario(std::function<void()> onComplete);
  void SetGameButtonsInteractable(bool interactable);
  void ShowGameButtons(bool show);
  void HideResultButtons();
  void SetMessage(const std::string& text);
  void SetDebugStatus(const std::string& text);
  bool DebugMenuActive() const;
  const VuzOvIzIverTunables& Tuning();

  // A lost run not handed back yet: its log goes to the kept-session callback.
  void KeepFinishedRun();

  engine::Event<std::shared_ptr<GameLog>> _onGameFinished;
  SessionComplete _onSessionKept;
  bool _scenarioReady = false;
  bool _allInPressed = false;
  bool _foldPressed = false;
  bool _roundWon = false;
  bool _isQuitting = false;
  bool _awaitingResultChoice = false;
  engine::RoutineHandle _countdownRoutine;
  engine::RoutineHandle _foldDelayRoutine;
  engine::RoutineHandle _currentRoundCoroutine;
  GameStage _currentStage = GameStage::Waiting;
  int _currentScore = 0;
  bool _seedAsked = false;
  int _currentRound = 0;
  std::shared_ptr<VuzOvIzIverRoundInfo> _currentRoundInfo;
  std::optional<TablePoker::Table> _currentTable;
  std::optional<double> _awaySince;  // wall-clock seconds when the window lost focus mid-round
};

// The game's MiniGameInitializer: starts the game manager on its own object and hands its log on.
class VuzOvIzIverInitializer : public MiniGameInitializer {
 public:
  void Initialize(SessionComplete sessionComplete) override;
};

}  // namespace VuzOvIzIver
