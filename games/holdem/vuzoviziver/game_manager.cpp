/*
 * Drives a game from its countdown to the lost round that ends it. A round has one clock and one
 * round info but may use several spots: a fold clears the table and deals again, while an all in,
 * chosen or forced by the clock, reveals the board and leads to FinishRound. From there a win
 * continues with StartNewRound, and a loss offers a replay or hands over the log. Presses made
 * before a spot is ready are remembered in flags and carried out by ScenarioReady. Delayed
 * callbacks hold a handle to the manager and test it before use, since the manager may be gone by
 * then.
 */
#include "games/holdem/vuzoviziver/game_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/data/enum_table.h"
#include "framework/zj_debug.h"
#include "games/holdem/rate_hand_helper.h"
#include "games/holdem/vuzoviziver/debug_menu.h"
#include "poker/poker_hand.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/richtext/word_colorer.h"

namespace VuzOvIzIver {

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::WaitSeconds;
using Outcome = RateHandHelper::HandOutcome;

void Play(AudioSFXNames sound, float volume = 1, float delay = 0) {
  engine::AudioToolkit::Instance().Play(engine::NameOf(sound), volume, delay);
}

// Short or default-made hands give an empty text, which lets FinishRound pass on a missing best
// hand without asking for its rank.
std::string RankName(const TablePoker::Hand& hand) {
  if (hand.GetHandSize() < 5) return {};
  return LocalizationManager::TextOf(PokerHand::GetLocalizationKeyOfHandRank(hand.Rank().NamedRank));
}

}  // namespace

// --- start of a game ------------------------------------------------------------------------

void VuzOvIzIverGameManager::Initialize(SessionComplete onSessionComplete, bool skipCountdown) {
  // A replay passes nullptr here, so the listener added at the first start stays the one that is
  // told and is not added twice.
  if (onSessionComplete) _onGameFinished.Add(std::move(onSessionComplete));
  // The shared generator may hold any earlier seed (a tutorial's, another game's round).
  if (!_seedAsked) SetSeed(0);
  // Settings stay out of reach during the countdown; StartNewRound enables the button again.
  if (engine::Button* settings = _settingsButton.Get()) settings->SetEnabled(false);
  if (SettingsMenu* menu = _settingsPopup.Get()) {
    engine::Handle<VuzOvIzIverGameManager> self(this);
    // Quit and restart do the same here: both keep a finished run and clear the table. Starting
    // anything new is left to others.
    auto stop = [self] {
      if (VuzOvIzIverGameManager* m = self.Get()) m->OnSettingsQuitOrRestart();
    };
    menu->OnQuitGame = stop;
    menu->OnRestartGame = stop;
    menu->GamePaused = [self] {
      VuzOvIzIverGameManager* m = self.Get();
      return m && m->Paused();
    };
    menu->SetGamePaused = [self](bool paused) {
      if (VuzOvIzIverGameManager* m = self.Get()) m->SetPaused(paused);
    };
  }
  _currentScore = 0;
  _currentRound = 0;
  if (engine::Label* score = _scoreText.Get()) score->SetText("0");
  if (engine::Label* round = _roundText.Get()) round->SetText("--");
  if (ZudorovodIvizTimer* timer = _timer.Get()) {
    timer->SetTime(Tuning().MaxTimePerRound);
    timer->Owner()->SetActive(false);
  }
  if (GenericAnimatorHandler* chip = _allInChipAnimator.Get()) chip->Owner()->SetActive(false);
  if (VuzOvIzIverScoreKeeper* keeper = _scoreKeeper.Get()) keeper->Initialize();
  SetGameButtonsInteractable(false);
  for (TablePoker::HandController* hand : {_playerHand.Get(), _opponentHand.Get()})
    if (hand) {
      hand->SetLabelMode(TablePoker::HandController::LabelModes::HandRank);
      hand->SetLabelVisible(false);
    }
  for (ButtonStateHandler* b : {_nextRoundButton.Get(), _retryButton.Get(), _submitResultsButton.Get()})
    if (b) b->Owner()->SetActive(false);
  _awaitingResultChoice = false;
  // The routine's handle is kept so that quitting can stop the countdown before it deals a round.
  if (skipCountdown)
    StartNewRound();
  else
    _countdownRoutine = StartRoutine(CountdownRoutine());
}

// The music fade takes 80% of the start delay, so it is over before the message appears. The
// prompt duration is waited twice: once with the message up, and once more after the timer has
// been stopped. Each handle is fetched anew after a wait instead of being carried across it.
Routine VuzOvIzIverGameManager::CountdownRoutine() {
  engine::AudioToolkit::Instance().StopMusic(0.8f * _gameStartDelay);
  Play(AudioSFXNames::NQ_Larkmoor_Intro_VizoRevov, 1, 1.2f);
  if (engine::SceneObject* countdown = _gameStartCountdown.Get()) countdown->SetActive(true);
  co_await WaitSeconds{_gameStartDelay};
  if (ZudorovodIvizTimer* timer = _timer.Get())
    timer->ShowGameStartMessage(LocalizationManager::TextOf("all_in_or_fold_game_start_message"));
  co_await WaitSeconds{_gameStartPromptDuration};
  if (ZudorovodIvizTimer* timer = _timer.Get()) timer->StopTiming();
  co_await WaitSeconds{_gameStartPromptDuration};
  Play(AudioSFXNames::NQ_Larkmoor_Cards_Drop_Long);
  engine::AudioToolkit::Instance().PlayMusic(engine::NameOf(AudioMusicNames::piano_jazz_lounge), 1,
                                             0, 0);
  if (engine::SceneObject* countdown = _gameStartCountdown.Get()) countdown->SetActive(false);
  StartNewRound();
}

// --- rounds and spots -----------------------------------------------------------------------

void VuzOvIzIverGameManager::StartNewRound() {
  // A round won just before quitting may still have its exit callback on the way; this stops it
  // from dealing another round.
  if (_isQuitting) return;
  OnStartNewRound.Invoke();
  SetMessage(LocalizationManager::TextOf("all_in_or_fold_instructions"));
  if (engine::Button* settings = _settingsButton.Get()) settings->SetEnabled(true);
  HideResultButtons();
  engine::Handle<VuzOvIzIverGameManager> self(this);
  if (ZudorovodIvizTimer* timer = _timer.Get())
    timer->StartTiming(true, [self] {
      if (VuzOvIzIverGameManager* m = self.Get()) m->OnTimeExpired();
    });
  ShowGameButtons(true);
  if (DebugMenuActive()) SetDebugStatus("Round in progress...");
  ++_currentRound;
  if (engine::Label* round = _roundText.Get()) round->SetText(std::to_string(_currentRound));
  // The info is shared by the RoundInfo list, the member and the clock routine. Replacing the
  // member also ends any older clock loop, which runs only while its own info is the current one.
  _currentRoundInfo = std::make_shared<VuzOvIzIverRoundInfo>();
  RoundInfo.push_back(_currentRoundInfo);
  CalculateNewScenario();
  // Cleared for every round, so a forced all in is not carried over to the next one.
  if (VuzOvIzIverScoreKeeper* keeper = _scoreKeeper.Get()) keeper->ForcedPlay = false;
  _currentRoundCoroutine = StartRoutine(RoundClockRoutine(_currentRoundInfo));
}

// Deals a whole spot without touching any view. All five board cards are dealt here; the board
// state drawn by weight decides only how many of them are shown at first.
DealtSpot DealSpot(const VuzOvIzIverTunables& tuning,
                   const std::optional<TablePoker::Table::ForcedHands>& forcedHands,
                   const std::optional<std::vector<TablePoker::Card>>& forcedBoard) {
  DealtSpot spot;
  if (forcedHands)
    spot.table.DealHands(*forcedHands);
  else
    spot.table.DealHands();
  if (forcedBoard)
    spot.table.DealBoard(5, *forcedBoard);
  else
    spot.table.DealBoard(5);
  const int r = engine::Random::Shared().Range(0, tuning.TotalWeight());
  spot.boardState = tuning.ChooseBoardState(r);
  return spot;
}

void VuzOvIzIverGameManager::CalculateNewScenario() {
  std::optional<std::vector<TablePoker::Card>> forcedBoard;
  std::optional<TablePoker::Table::ForcedHands> forcedHands;
  // Forced cards are used as a full set or not at all. A fixed board with random hands, or the
  // reverse, could put the same card on the table twice.
  if (VuzOvIzIverDebugMenu* debug = _debugMenu.Get(); debug && debug->UseDebugScenario()) {
    forcedBoard = debug->GetDebugCommonCards();
    forcedHands = debug->GetPlayerCards();
    if (!forcedBoard || !forcedHands) {
      forcedBoard.reset();
      forcedHands.reset();
    }
  }
  DealtSpot spot = DealSpot(Tuning(), forcedHands, forcedBoard);
  // Replaces the last spot's table. After the move only spot.boardState is read from spot.
  _currentTable.emplace(std::move(spot.table));
  TablePoker::Table& table = *_currentTable;

  CommunityHandDealer* dealer = _communityDealer.Get();
  if (dealer) dealer->Reset();
  if (TablePoker::HandController* community = _communityHand.Get()) {
    community->PopulateCardInfo(table.GetBoard().GetBoardCards());
    community->PlaceCards(false);
  }

  // The board state: how much of the board the spot starts with.
  const VuzOvIzIverTunables::BoardStateTemplate* state = spot.boardState;
  engine::Handle<VuzOvIzIverGameManager> self(this);
  bool readyNow = true;
  // With cards to show, the spot becomes ready when the dealer calls back; without any, or without
  // a dealer, it is ready at the end of this method. The two flags follow from the count: 3 cards
  // give false and false, 4 give true and false, 5 give true and true.
  if (state && state->NumberOfCards > 0 && dealer) {
    readyNow = false;
    dealer->DealCards(state->NumberOfCards > 3, state->NumberOfCards == 5, [self] {
      if (VuzOvIzIverGameManager* m = self.Get()) m->ScenarioReady();
    });
  }

  // A delay left from the previous spot would otherwise enable the buttons too early on this one.
  StopRoutine(_foldDelayRoutine);
  _foldDelayRoutine = StartRoutine(FoldDelayRoutine());
  // Seat 0 is the player and seat 1 the opponent, the same order FinishRound uses for the best
  // hands and outcomes.
  const std::vector<TablePoker::Hand>& hands = table.GetPlayerHands();
  if (TablePoker::HandController* player = _playerHand.Get())
    player->PlaceCards(hands[0].GetCards(), false);
  if (TablePoker::HandController* opponent = _opponentHand.Get())
    opponent->PlaceCards(hands[1].GetCards(), true);
  if (DebugMenuActive())
    SetDebugStatus(table.GetPokerGameResults().Winner == 0 ? "Will win if you go in."
                                                           : "Will lose if you go in.");
  // Only now, with the hand views placed: a pending all in may go ahead at once.
  if (readyNow) ScenarioReady();
}

// Holds the buttons back for the minimum delay on every spot, so folds can't be fired off in a
// row. The time test then keeps them off in a round whose clock has run out, because OnTimeExpired
// lifts the time spent to at least the maximum.
Routine VuzOvIzIverGameManager::FoldDelayRoutine() {
  co_await SettingsMenu::WaitSeconds(_settingsPopup, time(), Tuning().MinimumFoldDelay);
  if (_currentRoundInfo && _currentRoundInfo->TimeSpentInRound < Tuning().MaxTimePerRound)
    SetGameButtonsInteractable(true);
}

// Adds up the round's thinking time frame by frame, across all its spots and the exits between
// them. The info is taken by value, so the coroutine keeps it alive while suspended. GoAllIn stops
// the routine; a newer round info ends it as well.
Routine VuzOvIzIverGameManager::RoundClockRoutine(std::shared_ptr<VuzOvIzIverRoundInfo> info) {
  if (!info) {
    ZJDebug::LogError("Error: null VuzOvIzIverRoundInfo");
    co_return;
  }
  _currentStage = GameStage::ConsideringScenario;
  while (info == _currentRoundInfo) {
    ZudorovodIvizTimer* timer = _timer.Get();
    // Time away from the window is added by OnFocusChanged in one sum when focus returns; counting
    // it here as well would add it twice.
    const bool frozen = timer && (timer->Paused() || timer->AwayFromWindow());
    if (_currentStage == GameStage::ConsideringScenario && !frozen)
      info->TimeSpentInRound += time().DeltaTime();
    co_await NextFrame();
  }
}

// Carries out a press that came before the spot was ready. The two press handlers clear each
// other's flag, so the latest press is the one that counts.
void VuzOvIzIverGameManager::ScenarioReady() {
  _scenarioReady = true;
  if (_foldPressed)
    Fold();
  else if (_allInPressed)
    GoAllIn();
}

void VuzOvIzIverGameManager::OnFoldButtonClicked() {
  if (!_scenarioReady) {
    _allInPressed = false;
    _foldPressed = true;
    return;
  }
  Fold();
}

// Ends the spot but not the round: the clock keeps running, and the fold is added to the same
// round info that the next spot will use.
void VuzOvIzIverGameManager::Fold() {
  Play(AudioSFXNames::NQ_Larkmoor_AIOF_Fold);
  if (_currentRoundInfo) ++_currentRoundInfo->TimesFolded;
  SetGameButtonsInteractable(false);
  engine::Handle<VuzOvIzIverGameManager> self(this);
  ExitScenario([self] {
    if (VuzOvIzIverGameManager* m = self.Get()) m->CalculateNewScenario();
  });
}

void VuzOvIzIverGameManager::OnTimeExpired() {
  Play(AudioSFXNames::NQ_Larkmoor_Match_TimesUp);
  // The round's time is spent: no spot of this round gets its buttons back.
  if (_currentRoundInfo)
    _currentRoundInfo->TimeSpentInRound =
        std::max(_currentRoundInfo->TimeSpentInRound, Tuning().MaxTimePerRound);
  // Set before GoAllIn, which can reach FinishRound within the same call when there is no dealer;
  // the keeper must know by then that the play was forced.
  if (VuzOvIzIverScoreKeeper* keeper = _scoreKeeper.Get()) keeper->ForcedPlay = true;
  SetGameButtonsInteractable(false);
  // The clock overrides a fold still waiting for the deal. If time runs out while a folded spot is
  // leaving, the all in stays pending and is played on the next spot.
  _foldPressed = false;
  GoAllIn();
}

void VuzOvIzIverGameManager::GoAllIn() {
  if (!_scenarioReady) {
    _allInPressed = true;
    _foldPressed = false;
    return;
  }
  // Dropping the flag first makes the all in happen once: another press during the reveal is only
  // noted, and ExitScenarioRoutine clears that note later.
  _scenarioReady = false;
  _allInPressed = false;
  SetMessage("");
  // The chip's animation plays the all-in sound as the chips land.
  if (GenericAnimatorHandler* chip = _allInChipAnimator.Get()) {
    chip->Owner()->SetActive(true);
    chip->Show(false);
  } else {
    Play(AudioSFXNames::NQ_Larkmoor_AIOF_Allin);
  }
  SetGameButtonsInteractable(false);
  // A fold delay still running would switch the buttons back on during the showdown.
  StopRoutine(_foldDelayRoutine);
  if (ZudorovodIvizTimer* timer = _timer.Get()) timer->StopTiming();
  if (GenericAnimatorHandler* vignette = _vignetteHandler.Get()) vignette->Show(false);
  // Freezes the time spent, so the reveal animation is not charged to the player.
  StopRoutine(_currentRoundCoroutine);
  // Completes the board before FinishRound asks the table for its results.
  if (_currentTable) _currentTable->DealFullBoard();
  if (TablePoker::HandController* opponent = _opponentHand.Get()) opponent->SetFlipped(false);
  engine::Handle<VuzOvIzIverGameManager> self(this);
  if (CommunityHandDealer* dealer = _communityDealer.Get())
    dealer->DealCards(true, true, [self] {
      if (VuzOvIzIverGameManager* m = self.Get()) m->FinishRound();
    });
  else
    FinishRound();
}

// --- showdown -------------------------------------------------------------------------------

void VuzOvIzIverGameManager::FinishRound() {
  // Settles the round in a fixed order: figures to the score keeper, labels and fading on the
  // table, then buttons, score and message by result. The choice for the player opens last.
  if (!_currentTable) return;
  ShowGameButtons(false);
  const TablePoker::Table& table = *_currentTable;
  const TablePoker::PokerGameResults results = table.GetPokerGameResults();
  const Outcome o = RateHandHelper::GetHandOutcome(results.Winner, 0);
  _roundWon = RateHandHelper::WonOrSplit(o);

  const TablePoker::Hand playerBest = results.BestHands[0].value_or(TablePoker::Hand());
  const TablePoker::Hand opponentBest = results.BestHands[1].value_or(TablePoker::Hand());
  VuzOvIzIverScoreKeeper* keeper = _scoreKeeper.Get();
  // All figures of the round must be in place before RoundEnd; ForcedPlay was already set at the
  // round's start or by the clock.
  if (keeper) {
    keeper->Hand = playerBest;
    keeper->NumFolds = _currentRoundInfo ? _currentRoundInfo->TimesFolded : 0;
    keeper->Win = _roundWon;
    // The sum can overshoot, since frames and time away are added in whole steps. With a limit of
    // 30, 12.4 s played and 25 s away make 37.4, and 30 is recorded.
    keeper->TimeSpent = std::min(_currentRoundInfo ? _currentRoundInfo->TimeSpentInRound : 0.0f,
                                 Tuning().MaxTimePerRound);
    keeper->RoundEnd();
  }

  const std::string playerRank = RankName(playerBest);
  const std::string opponentRank = RankName(opponentBest);
  using States = HandLabelHandler::States;
  if (TablePoker::HandController* player = _playerHand.Get()) {
    player->SetLabelText(playerRank);
    player->SetLabelState(_roundWon ? States::Positive : States::Negative);
    player->SetSecondaryOutlineVisible(true);
    player->SetLabelVisible(true);
  }
  if (TablePoker::HandController* opponent = _opponentHand.Get()) {
    opponent->SetLabelText(opponentRank);
    // Only an outright win by the player marks the opponent's label negative; on a split both
    // labels are positive.
    opponent->SetLabelState(o == Outcome::Win ? States::Negative : States::Positive);
    opponent->SetSecondaryOutlineVisible(true);
    opponent->SetLabelVisible(true);
  }

  // Only the winning five cards stay bright.
  std::vector<TablePoker::Card> lit;
  // On a split both hands are lit. If both play the board, the list holds its five cards twice,
  // ten entries in all, and the hole cards are left out.
  for (int seat = 0; seat < 2; ++seat)
    if (RateHandHelper::WonOrSplit(RateHandHelper::GetHandOutcome(results.Winner, seat)))
      if (const std::optional<TablePoker::Hand>& best = results.BestHands[static_cast<size_t>(seat)])
        lit.insert(lit.end(), best->GetCards().begin(), best->GetCards().end());
  for (TablePoker::HandController* view : {_communityHand.Get(), _playerHand.Get(), _opponentHand.Get()})
    if (view) view->SetFade(lit);

  const std::string winHex = WordColorer::HexifyColor(_winningHandLabelColor.ToColor32());
  const std::string loseHex = WordColorer::HexifyColor(_losingHandLabelColor.ToColor32());
  if (_roundWon) {
    if (ButtonStateHandler* next = _nextRoundButton.Get()) {
      next->Owner()->SetActive(true);
      next->SetVisible(true);
    }
    if (DebugMenuActive()) SetDebugStatus("You won the round with a " + playerRank);
    // The screen's score and the keeper's follow the tuning, while GameLog::TotalScore uses its
    // own fixed points per win. A change to PointsPerRound does not reach the log's total.
    _currentScore += Tuning().PointsPerRound;
    if (keeper) keeper->AddPointsToScore(Tuning().PointsPerRound);
    if (_currentRoundInfo) _currentRoundInfo->Outcome = VuzOvIzIverRoundInfo::OutcomeType::Win;
    if (engine::SceneObject* banner = _popupHandAccepted.Get()) banner->SetActive(true);
    Play(AudioSFXNames::NQ_Larkmoor_AIOF_Won);
    SetMessage(LocalizationManager::TextOf(
        o == Outcome::PushWin ? "all_in_or_fold_push" : "all_in_or_fold_win",
        {winHex, WordColorer::InsertColourIntoString(playerRank, winHex)}));
  } else {
    for (ButtonStateHandler* b : {_retryButton.Get(), _submitResultsButton.Get()})
      if (b) {
        b->Owner()->SetActive(true);
        b->SetVisible(true);
      }
    if (keeper) keeper->Hand.reset();
    if (DebugMenuActive()) ZJDebug::Log("You lost this round.");
    if (_currentRoundInfo) _currentRoundInfo->Outcome = VuzOvIzIverRoundInfo::OutcomeType::Loss;
    if (engine::SceneObject* banner = _popupHandRejected.Get()) banner->SetActive(true);
    Play(AudioSFXNames::NQ_Larkmoor_AIOF_Lost);
    // The arguments come in pairs, a colour and a coloured rank: first the player's losing hand,
    // then the opponent's, whose name is painted in the winning colour.
    SetMessage(LocalizationManager::TextOf(
        "all_in_or_fold_lose", {loseHex, WordColorer::InsertColourIntoString(playerRank, loseHex),
                                loseHex, WordColorer::InsertColourIntoString(opponentRank, winHex)}));
    SetDebugStatus("You lost this round :( ");
  }
  // Opened before the listeners are told, so one that continues at once is not turned away.
  _awaitingResultChoice = true;
  OnFinishRound.Invoke(_roundWon);
}

// Serves both the next-round and the submit choice; _roundWon decides which. The waiting flag is
// dropped at once, so a second click during the exit does nothing.
void VuzOvIzIverGameManager::OnContinueButton() {
  if (!_awaitingResultChoice || _isQuitting) return;
  _awaitingResultChoice = false;
  Play(AudioSFXNames::NQ_Larkmoor_AIOF_NextRound);
  SetMessage("");
  HideResultButtons();
  if (GenericAnimatorHandler* vignette = _vignetteHandler.Get()) vignette->Hide(false);
  engine::Handle<VuzOvIzIverGameManager> self(this);
  if (_roundWon) {
    ExitScenario([self] {
      if (VuzOvIzIverGameManager* m = self.Get()) m->StartNewRound();
    });
    return;
  }
  // The exit wait depends on the settings menu, so the menu is dismissed first, and its button is
  // disabled to keep it from being opened while the result is handed over.
  if (SettingsMenu* menu = _settingsPopup.Get()) menu->Dismiss();
  if (engine::Button* settings = _settingsButton.Get()) settings->SetEnabled(false);
  ExitScenario([self] {
    VuzOvIzIverGameManager* m = self.Get();
    // Checked again because quitting may have happened during the wait. Without a score keeper the
    // listeners receive a null log.
    if (!m || m->_isQuitting) return;
    std::shared_ptr<GameLog> log;
    if (VuzOvIzIverScoreKeeper* keeper = m->_scoreKeeper.Get()) log = keeper->GameLog();
    m->_onGameFinished.Invoke(log);
  });
}

// Saves a run that is over but not yet submitted: lost, with the choice still open. Callers must
// run it before they clear _awaitingResultChoice or set _isQuitting, as either would make it
// return early.
void VuzOvIzIverGameManager::KeepFinishedRun() {
  if (!_awaitingResultChoice || _roundWon || _isQuitting) return;
  VuzOvIzIverScoreKeeper* keeper = _scoreKeeper.Get();
  if (_onSessionKept && keeper) _onSessionKept(keeper->GameLog());
}

void VuzOvIzIverGameManager::OnReplayButton() {
  if (!_awaitingResultChoice || _isQuitting) return;
  KeepFinishedRun();
  _awaitingResultChoice = false;
  if (GenericAnimatorHandler* vignette = _vignetteHandler.Get()) vignette->Hide(false);
  SetMessage("");
  engine::Handle<VuzOvIzIverGameManager> self(this);
  // The new game starts only after the table has been cleared, and it skips the countdown.
  ExitScenario([self] {
    if (VuzOvIzIverGameManager* m = self.Get()) m->Initialize(nullptr, true);
  });
}

void VuzOvIzIverGameManager::OnSettingsQuitOrRestart() {
  KeepFinishedRun();
  _isQuitting = true;
  // Without this the countdown would run on and start the music after the player has quit.
  StopRoutine(_countdownRoutine);
  if (ZudorovodIvizTimer* timer = _timer.Get()) timer->StopTiming();
  SetMessage("");
  ExitScenario(nullptr);
}

void VuzOvIzIverGameManager::OnExitScenario() {
  SetMessage("");
  ExitScenario(nullptr);
}

// --- exit of a spot -------------------------------------------------------------------------

void VuzOvIzIverGameManager::ExitScenario(std::function<void()> onComplete) {
  StartRoutine(ExitScenarioRoutine(std::move(onComplete)));
}

// Clears the table, waits for the board's exit animation, then runs onComplete. The callback is
// taken by value so that it lives in the coroutine across the wait.
Routine VuzOvIzIverGameManager::ExitScenarioRoutine(std::function<void()> onComplete) {
  HideResultButtons();
  // Cleared before the wait, not after it: a forced all in that arrives while the cards leave must
  // survive until the next spot.
  _scenarioReady = _allInPressed = _foldPressed = false;
  StopRoutine(_foldDelayRoutine);
  if (TablePoker::HandController* community = _communityHand.Get()) community->TurnOffFade();
  for (TablePoker::HandController* hand : {_playerHand.Get(), _opponentHand.Get()})
    if (hand) {
      hand->TurnOffFade();
      hand->SetLabelVisible(false);
      hand->SetSecondaryOutlineVisible(false);
      hand->ClearCards();
      hand->RemoveCards();
    }
  // Stays 0 without a dealer, as there is no exit animation to wait for.
  float wait = 0;
  if (CommunityHandDealer* dealer = _communityDealer.Get()) {
    dealer->PlayExitAnim();
    wait = dealer->ExitAnimationLength;
  }
  if (GenericAnimatorHandler* chip = _allInChipAnimator.Get()) chip->Hide(false);
  // The next spot is not dealt behind the settings menu.
  co_await SettingsMenu::WaitSeconds(_settingsPopup, time(), wait);
  for (engine::SceneObject* banner : {_popupHandAccepted.Get(), _popupHandRejected.Get()})
    if (banner) banner->SetActive(false);
  // Kept last, since the callback may deal a new spot or start a new game, and nothing here should
  // touch the table after that.
  if (onComplete) onComplete();
}

// --- helpers --------------------------------------------------------------------------------

void VuzOvIzIverGameManager::OnFocusChanged(bool hasFocus) {
  // Time away counts only while the player has a spot to decide and the game is not paused. The
  // check is made both on leaving and on return.
  const bool counting = _currentRoundInfo && _currentRoundCoroutine.IsRunning() &&
                        _currentStage == GameStage::ConsideringScenario && !Paused();
  if (!hasFocus) {
    // A repeated loss of focus keeps the first moment, so the whole absence is measured.
    if (counting && !_awaySince) _awaySince = world().WallSeconds();
    return;
  }
  if (!_awaySince) return;
  // Wall time can step backwards, so a negative absence counts as 0. Only whole seconds are
  // charged: 7.9 s away adds 7.
  const double away = std::max(0.0, world().WallSeconds() - *_awaySince);
  _awaySince.reset();
  if (counting) _currentRoundInfo->TimeSpentInRound += static_cast<float>(std::floor(away));
}

// Zero asks for a random seed and any other value for a repeatable game. The flag makes Initialize
// leave the generator alone from then on, so a replay continues the running sequence instead of
// starting it again.
void VuzOvIzIverGameManager::SetSeed(int seed) {
  _seedAsked = true;
  // Going through 32 bits first keeps a negative seed from being sign-extended: -1 becomes
  // 4294967295.
  const uint64_t value = seed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(seed))
                                   : engine::Random::EntropySeed();
  engine::Random::Shared().Seed(value);
}

// The timer holds the pause state. Without a timer the game counts as running, and SetPaused has
// no effect.
bool VuzOvIzIverGameManager::Paused() const {
  const ZudorovodIvizTimer* timer = _timer.Get();
  return timer && timer->Paused();
}

void VuzOvIzIverGameManager::SetPaused(bool paused) {
  if (ZudorovodIvizTimer* timer = _timer.Get()) timer->SetPaused(paused);
}

// One usable button is enough for true; missing buttons are skipped.
bool VuzOvIzIverGameManager::GameButtonsInteractable() const {
  for (const engine::Handle<engine::Button>& handle : _gameButtons)
    if (const engine::Button* b = handle.Get(); b && b->Interactable()) return true;
  return false;
}

void VuzOvIzIverGameManager::SetGameButtonsInteractable(bool interactable) {
  for (const engine::Handle<engine::Button>& handle : _gameButtons)
    if (engine::Button* b = handle.Get()) b->SetInteractable(interactable);
}

void VuzOvIzIverGameManager::ShowGameButtons(bool show) {
  for (const engine::Handle<engine::Button>& handle : _gameButtons)
    if (engine::Button* b = handle.Get()) b->Owner()->SetActive(show);
}

// Only hides the buttons and leaves their objects active, unlike Initialize, which deactivates
// them. FinishRound therefore sets both when it shows them.
void VuzOvIzIverGameManager::HideResultButtons() {
  for (ButtonStateHandler* b : {_nextRoundButton.Get(), _retryButton.Get(), _submitResultsButton.Get()})
    if (b) b->SetVisible(false);
}

void VuzOvIzIverGameManager::SetMessage(const std::string& text) {
  if (engine::Label* label = _messageText.Get()) label->SetText(text);
}

bool VuzOvIzIverGameManager::DebugMenuActive() const {
  const VuzOvIzIverDebugMenu* debug = _debugMenu.Get();
  return debug && debug->Owner()->ActiveInHierarchy();
}

void VuzOvIzIverGameManager::SetDebugStatus(const std::string& text) {
  if (VuzOvIzIverDebugMenu* debug = _debugMenu.Get()) debug->SetStatusText(text);
}

const VuzOvIzIverTunables& VuzOvIzIverGameManager::Tuning() {
  if (const VuzOvIzIverTunables* tuning = _currentTunedValues.Get()) return *tuning;
  // A screen without its tuning plays with the defaults (and no board state).
  VuzOvIzIverTunables* defaults = Owner()->AddComponent<VuzOvIzIverTunables>();
  // Remembered so that later calls return this same component instead of adding another each time.
  _currentTunedValues = defaults;
  return *defaults;
}

// --- entry point ----------------------------------------------------------------------------

void VuzOvIzIverInitializer::Initialize(SessionComplete sessionComplete) {
  auto* manager = Owner()->GetComponent<VuzOvIzIverGameManager>();
  if (!manager) {
    ZJDebug::LogError("VuzOvIzIverInitializer: no VuzOvIzIverGameManager on " + Owner()->Name());
    return;
  }
  // Copied so that the callback depends neither on this component staying alive nor on later
  // changes to the member.
  SessionComplete kept = sessionKept;
  manager->SetSessionKept([kept](std::shared_ptr<GameLog> log) {
    if (kept) kept(std::move(log));
  });
  // The wrapper is never empty, even when sessionComplete is, so Initialize adds a listener on
  // each call made from here.
  manager->Initialize(
      [sessionComplete](std::shared_ptr<GameLog> log) {
        if (sessionComplete) sessionComplete(std::move(log));
      },
      false);
}

}  // namespace VuzOvIzIver
