#pragma once
// One Vizo Revov session from start to finish, and the game's entry point.
//
// VizoRevovMain::Initialize(sessionComplete), once per game screen:
//   the session's generator (seeded from `_seed`, else from the system's entropy; every draw of the
//   session comes from it), the settings menu's quit and restart, a scoring tracker with the visual
//   director, the board state, the board view (shuffle, burn, message panel; minimum Pair), the
//   clock's callbacks and sound hooks, buttons locked, then the countdown (2.5 s) and the
//   clock's start (GameTimer seconds, 60 by default).
// Phases: countdown → the clock's start message → main game (cards dealt, shuffle and burn
// once each) → clock out: buttons locked, board cleared, the bonus legend, the bonus intro
// waiting for the player → bonus set-up on the intro's completion (planted board, hand to beat
// Full House, minimum Four of a Kind) → bonus round (the first played hand ends it) → 2 s after
// a found hand, or 6 s with the planted hand marked after the clock ran out → board cleared →
// `sessionComplete` with the game log, exactly once.
// The board view refuses tracing while the clock's blocker is up (before the start and after
// time is up), and the tracker scores nothing after time is up. The settings menu holds the
// clock; a deal due while it holds the game (the main game's cards, the bonus board) waits for
// it to close.
// A quit or restart from the settings popup stops the session quietly: no log is handed back,
// unless the bonus round has ended: the finished session then goes to the kept-session
// callback (`SetSessionKept`) before the player leaves.
//
// VizoRevovInitializer: the game's MiniGameInitializer; it starts the VizoRevovMain on its own
// object and hands the finished log on.

#include <array>
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "games/vizorevov/board_state.h"
#include "games/vizorevov/card.h"
#include "games/vizorevov/game_log.h"
#include "games/vizorevov/game_timer_controller.h"
#include "games/vizorevov/scoring_tracker.h"
#include "games/vizorevov/screen/grid_board.h"
#include "games/vizorevov/screen/hand_legend.h"
#include "games/vizorevov/screen/scoring_visuals.h"
#include "poker/panels/bonus_round_intro_controller.h"
#include "poker/panels/message_panel.h"
#include "ui/minigames/game_contracts.h"
#include "ui/sequence/sequenced_number_label.h"
#include "ui/settings/settings_popup.h"
#include "ui/widgets/toggle_confirm_button.h"

class VizoRevovMain : public engine::Component {
 public:
  using BoardState = VizoRevov::BoardState;
  using SessionComplete = std::function<void(std::shared_ptr<VizoRevov::GameLog>)>;

  engine::Handle<SettingsMenu> _settingsMenu;
  engine::Handle<VizoRevov::ScoringVisualDirector> _scoringVisualDirector;
  engine::Handle<SequencedNumberLabel> _totalPointsLabel, _streakLabel;
  engine::Handle<HandLegendController> _handLegend;
  engine::Handle<MessagePanel> _messagePanel;
  engine::Handle<GridBoard> _gridBoard;
  engine::Handle<GridBoardPopupDriver> _gridPopups;
  engine::Handle<GameTimerController> _timer;
  engine::Handle<ToggleConfirmButton> _burnButton, _shuffleButton;
  int _seed = 0;
  int _boardSize = 5;
  float _endOfMainGameTime = 1;
  float _boardClearTime = 1;
  float _switchToBonusRoundTime = 1.5f;  // not read
  float _endOfBonusRoundTimeSuccess = 2;
  float _endOfBonusRoundTimeFailure = 6;
  engine::Handle<engine::SceneObject> _gameStartCountdown;
  float _gameStartDelay = 2.5f;
  engine::Handle<BonusRoundIntroController> _bonusHandIntro;

  void Initialize(SessionComplete sessionComplete);
  void SetSessionKept(SessionComplete sessionKept) { _sessionKept = std::move(sessionKept); }
  // The bonus intro's completion: sets up and starts the bonus round.
  void OnActivateBonusHandInput();
  // Ends the session at once (for bindings; nothing calls it).
  void ExitGame();
  // The settings popup's quit and restart.
  void OnSettingsQuitOrRestart();

  BoardState* CurrentBoardState() const { return _currentBoardState.get(); }
  engine::Random* RandomNumberGenerator() const { return _randomNumberGenerator.get(); }
  VizoRevov::ScoringTracker* ScoringTracker() const { return _scoring.get(); }
  const std::array<VizoRevov::Card, 5>& PlacedBonusHand() const { return _placedBonusHand; }
  bool InBonusHand() const { return _inBonusHand; }
  void SetInBonusHand(bool inBonus) { _inBonusHand = inBonus; }
  bool Quit() const { return _quit; }
  bool SessionHandedBack() const { return _handedBack; }

 private:
  engine::Routine CountdownRoutine();
  engine::Routine HandOverRoutine();
  engine::Routine ExitRoutine(float delay);
  bool HeldByMenu() const;
  // Runs `step` once the settings menu no longer holds the game.
  engine::Routine AfterTheMenu(void (VizoRevovMain::*step)());
  void OnMainGameStart();
  void OnMainGameEnd();
  void OnBonusStart();
  void OnBonusEnd(bool found);
  void HookSounds(GameTimerController& timer);

  SessionComplete _sessionComplete;
  SessionComplete _sessionKept;
  bool _sessionEnded = false;  // the bonus round is over: the log is final
  std::shared_ptr<BoardState> _currentBoardState;
  std::shared_ptr<engine::Random> _randomNumberGenerator;
  std::unique_ptr<VizoRevov::ScoringTracker> _scoring;
  std::array<VizoRevov::Card, 5> _placedBonusHand{};
  bool _inBonusHand = false;
  std::string _textColor;
  bool _quit = false;
  bool _handedBack = false;
};

class VizoRevovInitializer : public MiniGameInitializer {
 public:
  void Initialize(SessionComplete sessionComplete) override;
};
