#pragma once
// One Zudorovod Iviz session, from the start countdown to the hand-back of its log.
//
// A session is `NumberOfRounds` regular rounds (10 by default), each from one scenario against
// its own clock (12 s), then the lightning phase: one clock (30 s) for as many quick answers as
// the player gives; the first wrong answer ends the game.
//
//   countdown → round n: opening deal → answering (clock running) → answered (clock stopped;
//   the deal button 0.5 s later) → dealing → showdown (continue) → score card → next round.
//   A round can end in a time-out instead: a timed-out record, the answer and the rest of the
//   cards shown with the showdown, then the next-round button.
//   After the last round: the lightning intro, then questions, each resolved, logged and
//   cleared within 1 s; then the ending (`_endGameDelay`) and the log handed back, once.
//   A clock starts when its cards are up: a round's at the end of its opening deal, the one
//   lightning clock at the end of the first question's; it then runs on across the questions,
//   through each answer's result and the wait before the next question, and holds only while
//   a question's cards are dealt (nobody can answer then). Each answer thus costs the clock at
//   least those two waits, and a phase holds about as many answers as its length in seconds,
//   however fast the input.
//   While the settings popup covers the board the clock holds, and so do those waits and the
//   next question.
//
// The lightning phase ends on a wrong answer, or when its clock has run out: at once when the
// player is being asked (the game never waits for an answer after the clock), else as soon as
// the answer being resolved or the question being dealt is done. A quit or restart from the
// settings popup stops everything and hands nothing back.
//
// Each round's seed is drawn from the session's seed source (seeded from the system's entropy,
// or from `SetSeed`); the rest of the cards are dealt after the same seed is set again, so a
// scenario and a seed fix a round's cards.
// The developer panel (`_debugger`, debug builds) can force the scenario and seed of every
// following round; `_forcedScenario` plays a chosen scenario with a chosen seed next (tests).
// Either way a scenario outside its list is logged ("Invalid scenario set in debugger") and the
// round plays the scenario already loaded.
//
// Tutorials may take over seven steps through the hooks: each receives the step the manager
// would run next and runs it when it wants to. The game itself calls OnTimerExpired,
// OnCountdownIntroComplete, OnOpeningDealComplete, OnSelectionConfirmed and
// OnContinueButtonClicked hooks; all are empty in a normal session.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/ui/label.h"
#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "games/holdem/zudorovodiviz/game_log.h"
#include "games/holdem/zudorovodiviz/score_keeper.h"
#include "games/holdem/zudorovodiviz/zudorovod_iviz_game.h"
#include "poker/panels/bonus_round_intro_controller.h"
#include "ui/minigames/game_contracts.h"
#include "ui/popups/generic_animator_handler.h"
#include "ui/sequence/sequenced_element.h"
#include "ui/settings/settings_popup.h"
#include "ui/widgets/button_state_handler.h"

class AbstractRoundManager;
class ChooseZudorovodIvizRoundManager;
class RateSingleHandRoundManager;
class ZudorovodIvizDebugger;
class ZudorovodIvizPopupDriver;
class ZudorovodIvizRoundTrackerController;
namespace ZudorovodIviz {
class RoundScoreCard;
}

class ZudorovodIvizGameManager : public engine::Component {
 public:
  using SessionComplete = std::function<void(std::shared_ptr<ZudorovodIviz::GameLog>)>;
  using Step = std::function<void()>;
  using Hook = std::function<void(Step next)>;

  // A scenario of the store's lists and the seed of its cards.
  struct ScenarioId {
    int index = 0;
    int variant = 0;  // 0 the rate list, else the choose list
    int seed = 0;
  };

  float _endGameDelay = 2;
  float _gameStartDelay = 2;
  float _gameStartPromptDuration = 0.5f;
  float _lightningRoundResultDisplayTime = 0.5f;
  float _lightningRoundContinueDelay = 0.5f;
  int _lightningRoundRound = 1;

  int CurrentRoundNumber = 0;
  int NumberOfRounds = 10;

  Hook OnTimerExpiredCallback, OnCountdownIntroCompleteCallback, OnOpeningDealCompleteCallback,
      OnSelectionConfirmedCallback, OnDealOfferedCallback, OnDealCompleteCallback,
      OnContinueButtonClickedCallback;

  // Scene wiring.
  engine::Handle<SettingsMenu> _settingsMenu;
  engine::Handle<engine::Button> _settingsButton;
  engine::Handle<ZudorovodIvizPopupDriver> _popupDriver;
  engine::Handle<RateSingleHandRoundManager> _rateSingleHandRoundManager;
  engine::Handle<ChooseZudorovodIvizRoundManager> _chooseZudorovodIvizRoundManager;
  engine::Handle<engine::Label> _roundNumberLabel;
  engine::Handle<ButtonStateHandler> _confirmButton, _dealCardsButton, _nextRoundButton,
      _continueButton;
  engine::Handle<ZudorovodIvizScoreKeeper> _scoreKeeper;
  engine::Handle<CommunityHandDealer> _communityHandDealer;
  engine::Handle<ZudorovodIvizTimer> _timer;
  engine::Handle<ZudorovodIviz::RoundScoreCard> _roundScoreCard;
  engine::Handle<ZudorovodIvizRoundTrackerController> _roundTracker;
  engine::Handle<engine::SceneObject> _startCountdown;
  engine::Handle<GenericAnimatorHandler> _vignette;
  engine::Handle<engine::SceneObject> _lightningBanner;
  engine::Handle<engine::Label> _lightningQuestionLabel;
  engine::Handle<BonusRoundIntroController> _lightningRoundIntro;
  engine::Handle<SequenceHandler> _lightningSequence;
  engine::Handle<ZudorovodIvizDebugger> _debugger;

  // A choice for the next round (consumed when that round starts).
  std::optional<ScenarioId> _forcedScenario;

  void Initialize(SessionComplete sessionComplete);

  // An answer: a seat (choose) or a rating 0 Weak, 1 Good, 2 Strong (rate). Ignored unless a
  // question is open.
  void OnSelectOption(int option);
  void OnDealCards();
  void OnContinue();
  // The score card's close, the next-round button after a time-out, the lightning intro's end.
  void OnContinueToNextRound();
  void OnScoreCardButtonPressed();
  void OnSettingsQuitOrRestart();
  void SetPaused(bool paused);
  // A popup over the board (the settings menu): the clock and the timed steps wait under it.
  void SetCovered(bool covered);
  bool Covered() const { return _covered; }
  // The seed source of the rounds' seeds: the same seed plays the same rounds (tests, tools); 0
  // draws a fresh one from the system's entropy.
  void SetSeed(int seed);
  void ClearCallbacks();
  void SetGameOver(bool gameOver) { _gameOver = gameOver; }
  void SetChooseZudorovodIvizWinningHandRank(int rank);
  void OnLightningRoundComplete();

  bool LightningRound() const { return _lightningRound; }
  bool CountdownComplete() const { return _countdownComplete; }
  bool RoundInProgress() const { return _roundInProgress; }
  bool GameOver() const { return _gameOver; }
  bool IsQuitting() const { return _isQuitting; }
  bool LightningTimerExpired() const { return _isLightningRoundTimerExpired; }
  bool SessionHandedBack() const { return _handedBack; }
  AbstractRoundManager* CurrentRoundManager() const { return _currentRoundManager.Get(); }
  ZudorovodIvizGame* Game() const { return _game.get(); }
  const ScenarioId& LastScenario() const { return _lastScenario; }

 private:
  engine::Routine CountdownRoutine();
  engine::Routine LightningSelectionRoutine();
  engine::Routine ExitScenario(Step next);
  void OnStartNewRound();
  void OnStartRoundComplete();
  void OnOpeningDealComplete();
  void OnConfirm();
  void OnSelectionConfirmed();
  void ShowScoreCard();
  void OnTimerExpired();
  void ActivateLightningRoundIntro();
  void OnLightningRoundStarted();
  void OnLightningSelection();
  void EndGame();
  void ChooseScenario();
  // Runs `step`, or hands it to `hook` when one is set.
  void Run(const Hook& hook, Step step);
  void ApplyPause();
  Step Later(void (ZudorovodIvizGameManager::*step)());

  std::shared_ptr<ZudorovodIvizGame> _game;
  engine::Handle<AbstractRoundManager> _currentRoundManager;
  SessionComplete _sessionComplete;
  int _cachedSeedForCardRandomization = 0;
  engine::Random _roundSeeds{engine::Random::EntropySeed()};
  ScenarioId _lastScenario;
  bool _roundInProgress = false;
  bool _lightningRound = false;
  bool _gameOver = false;
  bool _isLightningRoundTimerExpired = false;
  bool _lightningClockStarted = false;
  // The clock's pause is the union of these: the caller's (tutorials), a popup over the board,
  // and the deal of a lightning question's cards.
  bool _pausedByCaller = false;
  bool _covered = false;
  bool _questionBeingDealt = false;
  bool _isQuitting = false;
  bool _countdownComplete = false;
  bool _ending = false;
  bool _handedBack = false;
  engine::RoutineHandle _countdownRoutine, _openingDealRoutine, _lightningRoutine;
};

// The game's entry point: starts the manager on its own object and hands the log on.
class ZudorovodIvizInitializer : public MiniGameInitializer {
 public:
  void Initialize(SessionComplete sessionComplete) override;
};

// A button that pauses and resumes the round clock.
class ZudorovodIvizPauseButton : public engine::Component {
 public:
  engine::Handle<engine::Button> _button;
  engine::Handle<ZudorovodIvizTimer> _timer;

  void pauseTimer();

 protected:
  void OnStart() override;
};
