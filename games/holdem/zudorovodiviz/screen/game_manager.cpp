/*
 * Runs a session from the countdown through the regular rounds and the lightning phase to handing
 * back the log. Each round goes from `OnStartNewRound` through the deal, the answer and its
 * confirmation to the score card, and `OnContinueToNextRound` leads to the next one. Between these
 * stages `Run` gives an optional hook the next step, so a caller can hold the flow and release it
 * later. State flags guard the handlers, because buttons, the clock and waiting routines can call
 * them in an order that no longer fits. One seed per round, put into the shared random generator
 * before the cards, makes a round repeatable.
 */
#include "games/holdem/zudorovodiviz/screen/game_manager.h"

#include "engine/audio/audio_toolkit.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "framework/zj_debug.h"
#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/zudorovodiviz/screen/round_managers.h"
#include "games/holdem/zudorovodiviz/screen/debugger.h"
#include "games/holdem/zudorovodiviz/screen/round_score.h"
#include "games/holdem/zudorovodiviz/screen/scoring_visuals.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"

namespace {

void Play(AudioSFXNames sound, float volume = 1, float delay = 0) {
  engine::AudioToolkit::Instance().Play(engine::NameOf(sound), volume, delay);
}

void PlayMusic(AudioMusicNames music) {
  engine::AudioToolkit::Instance().PlayMusic(engine::NameOf(music), 1);
}

void Show(const engine::Handle<ButtonStateHandler>& button, bool visible) {
  if (ButtonStateHandler* b = button.Get()) b->SetVisible(visible);
}

// A button that is not wired counts as visible, so the handlers that check it still work on a
// screen without that button.
bool Visible(const engine::Handle<ButtonStateHandler>& button) {
  ButtonStateHandler* b = button.Get();
  return !b || b->IsVisible();
}

}  // namespace

ZudorovodIvizGameManager::Step ZudorovodIvizGameManager::Later(
    void (ZudorovodIvizGameManager::*step)()) {
  // The step holds a handle, not a plain pointer: a hook or routine may call it after the manager
  // is gone, and then nothing happens.
  engine::Handle<ZudorovodIvizGameManager> self(this);
  return [self, step] {
    if (ZudorovodIvizGameManager* manager = self.Get()) (manager->*step)();
  };
}

// With a hook the step runs when the hook calls it, perhaps much later or not at all; without one
// it runs before this method returns. Code after a `Run` call must therefore work in both orders.
void ZudorovodIvizGameManager::Run(const Hook& hook, Step step) {
  if (hook)
    hook(std::move(step));
  else
    step();
}

void ZudorovodIvizGameManager::Initialize(SessionComplete sessionComplete) {
  if (engine::Button* settings = _settingsButton.Get()) settings->SetInteractable(false);
  _countdownComplete = false;
  CurrentRoundNumber = 0;
  const SHTunables::SHData& tuning = SHTunables::Data();
  NumberOfRounds = tuning.NumberOfRounds;
  _sessionComplete = std::move(sessionComplete);
  // These flags are what stops late steps of a finished game, so they have to be cleared before a
  // new one can run.
  _isQuitting = _ending = _handedBack = false;
  _lightningRound = _gameOver = _isLightningRoundTimerExpired = _roundInProgress = false;
  _lightningClockStarted = false;
  // 0 is kept for the time between the lightning intro and its first question, so an ordinary game
  // must start with another value.
  _lightningRoundRound = 1;
  if (SettingsMenu* menu = _settingsMenu.Get()) {
    menu->OnQuitGame = Later(&ZudorovodIvizGameManager::OnSettingsQuitOrRestart);
    menu->OnRestartGame = Later(&ZudorovodIvizGameManager::OnSettingsQuitOrRestart);
    engine::Handle<ZudorovodIvizGameManager> self(this);
    menu->GamePaused = nullptr;  // the cover is a pause of its own
    menu->SetGamePaused = [self](bool covered) {
      if (ZudorovodIvizGameManager* m = self.Get()) m->SetCovered(covered);
    };
  }
  _covered = _questionBeingDealt = false;
  // The old board is cleared while its manager is still known; the next line forgets it.
  if (AbstractRoundManager* current = _currentRoundManager.Get()) current->ResetBoard();
  _currentRoundManager = {};
  // Both round managers and the debugger get this same game object, so a scenario loaded into it
  // by `ChooseScenario` is seen by all three.
  _game = std::make_shared<ZudorovodIvizGame>();
  if (engine::Label* label = _roundNumberLabel.Get()) label->SetText("--");
  if (auto* rate = _rateSingleHandRoundManager.Get()) rate->Initialize(_game, this);
  if (auto* choose = _chooseZudorovodIvizRoundManager.Get()) choose->Initialize(_game, this);
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get()) keeper->Initialize(tuning);
  if (ZudorovodIvizDebugger* debugger = _debugger.Get()) {
    debugger->Initialize(_game, this);
    debugger->Owner()->SetActive(false);
  }
  if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get()) {
    tracker->Owner()->SetActive(true);
    tracker->HideAll();
  }
  if (engine::SceneObject* banner = _lightningBanner.Get()) banner->SetActive(false);
  if (ZudorovodIvizTimer* timer = _timer.Get()) {
    // The clock has the full round length but stands still until the first cards are up
    // (`OnOpeningDealComplete`).
    timer->SetTime(tuning.RoundLengthSeconds);
    timer->StopTiming();
  }
  if (engine::SceneObject* countdown = _startCountdown.Get()) countdown->SetActive(true);
  _countdownRoutine = StartRoutine(CountdownRoutine());
}

engine::Routine ZudorovodIvizGameManager::CountdownRoutine() {
  engine::AudioToolkit::Instance().StopMusic(0.8f * _gameStartDelay);
  Play(AudioSFXNames::NQ_Larkmoor_Intro_VizoRevov, 1, 1.8f);
  co_await engine::WaitSeconds{_gameStartDelay};
  if (ZudorovodIvizTimer* timer = _timer.Get())
    timer->ShowGameStartMessage(LocalizationManager::TextOf("strongest_hand_game_start_message"));
  co_await engine::WaitSeconds{_gameStartPromptDuration};
  // Quitting during the waits must not start the music or the first round.
  if (_isQuitting) co_return;
  if (ZudorovodIvizTimer* timer = _timer.Get()) timer->StopTiming();
  PlayMusic(AudioMusicNames::in_jazz_mood_kit_demo_1);
  if (engine::SceneObject* countdown = _startCountdown.Get()) countdown->SetActive(false);
  // The settings button was switched off in `Initialize`; it works again once the countdown is
  // over.
  if (engine::Button* settings = _settingsButton.Get()) settings->SetInteractable(true);
  _countdownComplete = true;
  Run(OnCountdownIntroCompleteCallback, Later(&ZudorovodIvizGameManager::OnStartNewRound));
}

// Picks the scenario in a fixed order: one forced for this round, then the identifier typed into
// the debugger, then a random one. Each successful way also sets the card seed, which
// `OnDealCards` and `OnTimerExpired` use again.
void ZudorovodIvizGameManager::ChooseScenario() {
  ZudorovodIvizDebugger* debugger = _debugger.Get();
  std::optional<ScenarioId> forced = _forcedScenario;
  // A forced scenario is used up here, even if it fails to load below, so the round after it is
  // chosen as usual.
  _forcedScenario.reset();
  if (!forced && debugger && debugger->IsOverridingScenarioIndex()) {
    ScenarioId typed;
    if (debugger->GetNextRoundScenario(typed.index, typed.variant, typed.seed)) forced = typed;
    else ZJDebug::LogError("Invalid scenario set in debugger");
    // The round keeps the scenario it has; before the first one there is none to keep.
    if (!forced && _game->HasRound()) return;
  }
  if (forced) {
    // When the load is refused, the card seed and the last scenario keep their earlier values.
    if (_game->LoadSelectedScenario(forced->index, forced->variant)) {
      _cachedSeedForCardRandomization = forced->seed;
      _lastScenario = *forced;
      if (debugger) debugger->SetCurrentScenarioId(forced->index, forced->variant, forced->seed);
    } else {
      ZJDebug::LogError("Invalid scenario set in debugger");
    }
    return;
  }
  // Round seeds come from a generator of their own, so reseeding the shared one for each round
  // does not disturb their sequence. The bound of 1000000000 keeps a seed within an int.
  const int seed = static_cast<int>(_roundSeeds.NextBelow(1000000000));
  // Seeded before the load, so that what the load draws from the shared generator follows from the
  // seed as well.
  engine::Random::Shared().Seed(static_cast<uint64_t>(seed));
  _cachedSeedForCardRandomization = seed;
  int variant = 0;
  const int index = _game->LoadRandomScenario(variant);
  _lastScenario = {index, variant, seed};
  if (debugger) debugger->SetCurrentScenarioId(index, variant, seed);
}

void ZudorovodIvizGameManager::OnStartNewRound() {
  if (_isQuitting || !_game) return;
  if (_lightningRound) {
    // The intro set the counter to 0, so the first lightning question shows 1.
    ++_lightningRoundRound;
    if (engine::Label* label = _lightningQuestionLabel.Get())
      label->SetText(std::to_string(_lightningRoundRound));
    // Nobody can answer while a question's cards are dealt: the lightning clock holds.
    _questionBeingDealt = true;
    ApplyPause();
  }
  // Goes on counting in the lightning phase, past NumberOfRounds; that is why
  // `OnContinueToNextRound` also tests the phase.
  ++CurrentRoundNumber;
  if (ZudorovodIviz::RoundScoreCard* card = _roundScoreCard.Get())
    card->SetRoundNumber(CurrentRoundNumber);
  Show(_nextRoundButton, false);
  // Has to come before the round type is read below, since the scenario decides which manager
  // plays the round.
  ChooseScenario();
  if (engine::Label* label = _roundNumberLabel.Get())
    label->SetText(std::to_string(CurrentRoundNumber));
  // The outgoing manager clears its board while `_currentRoundManager` still points to it; the
  // next round may belong to the other manager.
  if (AbstractRoundManager* current = _currentRoundManager.Get()) current->ResetBoard();
  AbstractRoundManager* next = nullptr;
  if (_game->GetRoundType() == RoundType::RateSingleHand)
    next = _rateSingleHandRoundManager.Get();
  else
    next = _chooseZudorovodIvizRoundManager.Get();
  _currentRoundManager = next;
  if (!next) return;
  next->EndOfRoundCleanUp();
  // The routine is kept so that quitting can stop a deal halfway.
  _openingDealRoutine = next->StartRound(Later(&ZudorovodIvizGameManager::OnStartRoundComplete));
}

void ZudorovodIvizGameManager::OnStartRoundComplete() {
  if (_isQuitting) return;
  Run(OnOpeningDealCompleteCallback, Later(&ZudorovodIvizGameManager::OnOpeningDealComplete));
}

void ZudorovodIvizGameManager::OnOpeningDealComplete() {
  if (_isQuitting || _ending) return;
  // Releases the hold set by `OnStartNewRound`. The caller's pause or the settings menu may still
  // keep the clock standing.
  _questionBeingDealt = false;
  ApplyPause();
  if (!_lightningRound || !_lightningClockStarted) {
    // A clock starts when its cards are up: a round's own, and the lightning clock with the
    // first question's cards (it then runs on across the questions).
    _lightningClockStarted = _lightningRound;
    if (ZudorovodIvizTimer* timer = _timer.Get())
      timer->StartTiming(true, Later(&ZudorovodIvizGameManager::OnTimerExpired));
  } else if (_isLightningRoundTimerExpired) {
    // The lightning clock ran out as this question's deal began: no question is asked.
    OnLightningRoundComplete();
    return;
  }
  // From here on an answer is accepted; until now `OnSelectOption` ignores presses, so nobody
  // answers before the cards are up.
  _roundInProgress = true;
}

void ZudorovodIvizGameManager::OnSelectOption(int option) {
  // Confirming an answer or running out of time clears `_roundInProgress`, so a second press for
  // the same question has no effect.
  if (!_roundInProgress || _isQuitting) return;
  AbstractRoundManager* current = _currentRoundManager.Get();
  if (!current) return;
  Play(AudioSFXNames::NQ_Larkmoor_Button_Play);
  // The choice is stored first, because `ConfirmSelection` takes no argument and works on what was
  // selected.
  current->MakeSelection(option);
  if (_lightningRound)
    OnLightningSelection();
  else
    OnConfirm();
}

void ZudorovodIvizGameManager::OnConfirm() {
  // An ordinary round's clock stops with the answer; the lightning clock is shared by its
  // questions and runs on.
  if (!_lightningRound)
    if (ZudorovodIvizTimer* timer = _timer.Get()) timer->StopTiming();
  _roundInProgress = false;
  Show(_confirmButton, false);
  Run(OnSelectionConfirmedCallback, Later(&ZudorovodIvizGameManager::OnSelectionConfirmed));
}

void ZudorovodIvizGameManager::OnSelectionConfirmed() {
  if (AbstractRoundManager* current = _currentRoundManager.Get()) current->ConfirmSelection();
}

void ZudorovodIvizGameManager::OnDealCards() {
  AbstractRoundManager* current = _currentRoundManager.Get();
  if (_isQuitting || !current || !Visible(_dealCardsButton)) return;
  // Seeds again right before the cards are dealt: random draws made since the round began, by
  // effects for example, would otherwise change the cards that belong to the identifier.
  engine::Random::Shared().Seed(static_cast<uint64_t>(_cachedSeedForCardRandomization));
  Play(AudioSFXNames::NQ_Larkmoor_SH_Cards_Deal);
  if (current->AwaitsTimedOutReveal()) {
    // A round that timed out: its cards, unscored, then the next-round button.
    current->RevealTimedOutRound();
    Show(_dealCardsButton, false);
    return;
  }
  current->DealCards();
  // Hiding the button also locks this handler, since a hidden button fails the `Visible` test
  // above.
  Show(_dealCardsButton, false);
  if (GenericAnimatorHandler* vignette = _vignette.Get()) vignette->Show(false);
}

void ZudorovodIvizGameManager::OnContinue() {
  AbstractRoundManager* current = _currentRoundManager.Get();
  if (_isQuitting || !current || !Visible(_continueButton)) return;
  Play(AudioSFXNames::NQ_Larkmoor_Menu_Click);
  if (CommunityHandDealer* dealer = _communityHandDealer.Get()) dealer->PlayExitAnim();
  Show(_continueButton, false);
  // Without a hook `ShowScoreCard` runs within this call, so the record is written before
  // `ContinueToResults`; with a hook it may come after.
  Run(OnContinueButtonClickedCallback, Later(&ZudorovodIvizGameManager::ShowScoreCard));
  current->ContinueToResults();
}

void ZudorovodIvizGameManager::ShowScoreCard() {
  if (_isQuitting) return;
  if (AbstractRoundManager* current = _currentRoundManager.Get()) current->EndOfRoundCleanUp();
  ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get();
  if (!keeper) return;
  // The card shows the very record that goes into the log, so the two cannot differ.
  const ZudorovodIviz::GameLog::ScoringLog record = keeper->RoundEnd();
  if (ZudorovodIviz::RoundScoreCard* card = _roundScoreCard.Get()) card->Enter(record, false);
}

void ZudorovodIvizGameManager::OnScoreCardButtonPressed() {
  if (GenericAnimatorHandler* vignette = _vignette.Get()) vignette->Hide(false);
}

// Handles the end of both kinds of clock. An ordinary round shows its remaining cards; the
// lightning phase ends at once if a question is open, otherwise at the next point that checks the
// expiry flag.
void ZudorovodIvizGameManager::OnTimerExpired() {
  if (_isQuitting) return;
  ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get();
  AbstractRoundManager* current = _currentRoundManager.Get();
  if (_lightningRound) {
    // If an answer is being shown or a question dealt, raising the flag is all that happens here;
    // `LightningSelectionRoutine` or `OnOpeningDealComplete` finds it and ends the phase.
    _isLightningRoundTimerExpired = true;
    if (keeper && keeper->GameLog()) keeper->GameLog()->SetUsedAllLightningRoundTime(true);
    if (_roundInProgress) {
      // Nobody answered in time: the phase ends now instead of waiting for an answer. The
      // closing record counts as a lightning one (no points).
      _roundInProgress = false;
      if (keeper) keeper->SetLightningRound();
      if (current) current->EndOfRoundCleanUp();
      if (CommunityHandDealer* dealer = _communityHandDealer.Get()) dealer->PlayExitAnim();
      OnLightningRoundComplete();
    }
    return;
  }
  if (current && current->IsSelectionMade()) OnConfirm();
  // A timed-out round shows the rest of its cards: they follow from the round's seed.
  engine::Random::Shared().Seed(static_cast<uint64_t>(_cachedSeedForCardRandomization));
  if (OnTimerExpiredCallback) {
    engine::Handle<AbstractRoundManager> manager(current);
    OnTimerExpiredCallback([manager] {
      if (AbstractRoundManager* m = manager.Get()) m->OnTimeUp();
    });
  } else {
    if (keeper) keeper->FoldRound();
    if (current) current->OnTimeUp();
  }
  _roundInProgress = false;
}

void ZudorovodIvizGameManager::OnContinueToNextRound() {
  if (_isQuitting || _ending || _roundInProgress) return;
  // With 5 rounds, the call after round 5 opens the lightning intro and returns. The next call
  // finds the phase set and its counter at 0, starts the phase and deals the first question.
  if (CurrentRoundNumber >= NumberOfRounds && !_lightningRound) {
    ActivateLightningRoundIntro();
    return;
  }
  if (_lightningRoundRound == 0 && _lightningRound) OnLightningRoundStarted();
  OnStartNewRound();
}

void ZudorovodIvizGameManager::ActivateLightningRoundIntro() {
  // Marks the phase as announced but not begun; `OnContinueToNextRound` looks for this 0.
  _lightningRoundRound = 0;
  _lightningRound = true;
  if (AbstractRoundManager* current = _currentRoundManager.Get()) current->HideAllButtons();
  if (BonusRoundIntroController* intro = _lightningRoundIntro.Get())
    intro->SetInstructionsTextArgs({engine::FormatArg(SHTunables::Data().LightningRoundLengthSeconds)});
  if (engine::SceneObject* banner = _lightningBanner.Get()) banner->SetActive(false);
  if (engine::Label* label = _lightningQuestionLabel.Get()) label->SetText("");
  if (SequenceHandler* sequence = _lightningSequence.Get()) sequence->PlaySequence();
  if (BonusRoundIntroController* intro = _lightningRoundIntro.Get()) intro->Enter();
}

void ZudorovodIvizGameManager::OnLightningRoundStarted() {
  if (ZudorovodIvizRoundTrackerController* tracker = _roundTracker.Get())
    tracker->Owner()->SetActive(false);
  if (engine::SceneObject* banner = _lightningBanner.Get()) banner->SetActive(true);
  if (ZudorovodIvizTimer* timer = _timer.Get())
    timer->SetTime(SHTunables::Data().LightningRoundLengthSeconds);
  // Lets `OnOpeningDealComplete` start the clock with the first question and leave it running for
  // the later ones.
  _lightningClockStarted = false;
  engine::AudioToolkit::Instance().StopMusic(0);
  PlayMusic(AudioMusicNames::jazz_kit_demo_2);
}

void ZudorovodIvizGameManager::OnLightningSelection() {
  // An earlier answer's routine must not go on beside the new one, or both would deal a next
  // question.
  StopRoutine(_lightningRoutine);
  _lightningRoutine = StartRoutine(LightningSelectionRoutine());
}

engine::Routine ZudorovodIvizGameManager::LightningSelectionRoutine() {
  // The lightning clock runs on through the answer's result and the wait before the next
  // question; these waits, like the clock, stand still while the settings menu holds the game.
  ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get();
  // Set before `OnConfirm`, so the flag is up while the answer is judged and when `RoundEnd`
  // copies it into the record.
  if (keeper) keeper->SetLightningRound();
  if (CommunityHandDealer* dealer = _communityHandDealer.Get()) dealer->PlayExitAnim();
  _roundInProgress = false;
  Show(_confirmButton, false);
  Show(_continueButton, false);
  OnConfirm();
  // Tested after `OnConfirm`, so a game over set during that call ends the routine here, with no
  // `RoundEnd` and no further question.
  if (_gameOver) {
    if (ZudorovodIvizPopupDriver* popups = _popupDriver.Get())
      popups->ActivatePopup(ZudorovodIvizPopupDriver::PopupStyle::Lose);
    co_return;
  }
  // Lightning answers skip the continue button and `ShowScoreCard`, so their record is written
  // here.
  if (keeper) keeper->RoundEnd();
  if (ZudorovodIviz::RoundScoreCard* card = _roundScoreCard.Get()) card->OnNextButtonPress();
  co_await SettingsMenu::WaitSeconds(_settingsMenu, time(), _lightningRoundResultDisplayTime);
  if (AbstractRoundManager* current = _currentRoundManager.Get()) {
    current->LightningRoundClear();
    current->CloseEquityMeter();
  }
  // The loop that follows covers a settings menu that is open just as this wait ends: no question
  // is dealt behind it.
  co_await SettingsMenu::WaitSeconds(_settingsMenu, time(), _lightningRoundContinueDelay);
  while (_covered) co_await engine::NextFrame{};
  if (_isQuitting || _ending) co_return;
  // A clock that ran out in this very frame calls its expiry only in the next one: no question
  // is dealt after it.
  if (ZudorovodIvizTimer* timer = _timer.Get();
      timer && !_isLightningRoundTimerExpired && timer->PerFrameTimeRemaining() < 0)
    OnTimerExpired();
  if (_isLightningRoundTimerExpired)
    OnLightningRoundComplete();
  else
    OnStartNewRound();
}

void ZudorovodIvizGameManager::OnLightningRoundComplete() {
  // Both the clock's expiry and the answer's routine can arrive here; the flag lets the first one
  // end the session and turns the other away.
  if (_ending || _isQuitting) return;
  _ending = true;
  StartRoutine(ExitScenario(Later(&ZudorovodIvizGameManager::EndGame)));
}

engine::Routine ZudorovodIvizGameManager::ExitScenario(Step next) {
  if (SettingsMenu* menu = _settingsMenu.Get()) menu->Dismiss();
  if (engine::Button* settings = _settingsButton.Get()) settings->SetInteractable(false);
  if (ZudorovodIvizTimer* timer = _timer.Get()) timer->StopTiming();
  // Appends the closing record from the fields as they stand; it has to be in the log before
  // `EndGame` hands the log over.
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get()) keeper->RoundEnd();
  co_await engine::WaitSeconds{_endGameDelay};
  // This routine is not among those that quitting stops, so it checks for itself: a quit during
  // the delay means `EndGame` does not run and no log is handed back.
  if (_isQuitting) co_return;
  next();
}

void ZudorovodIvizGameManager::EndGame() {
  // A normal end uses the same clean-up as a quit: clock and routines stop, and the table is
  // cleared.
  OnSettingsQuitOrRestart();
  if (_handedBack) return;
  // Set before the callback runs, so a second call cannot hand the log back again.
  _handedBack = true;
  ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get();
  if (_sessionComplete && keeper) _sessionComplete(keeper->GameLog());
}

void ZudorovodIvizGameManager::OnSettingsQuitOrRestart() {
  if (ZudorovodIvizTimer* timer = _timer.Get()) timer->StopTiming();
  // Stays set until the next `Initialize`; steps that a hook still holds test it and return.
  _isQuitting = true;
  _roundInProgress = false;
  StopRoutine(_countdownRoutine);
  StopRoutine(_openingDealRoutine);
  StopRoutine(_lightningRoutine);
  if (AbstractRoundManager* current = _currentRoundManager.Get()) {
    current->SetIsQuitting(true);
    current->EndOfRoundCleanUp();
    current->ClearCommunityCards();
    current->HideAllButtons();
  }
}

void ZudorovodIvizGameManager::SetPaused(bool paused) {
  _pausedByCaller = paused;
  ApplyPause();
}

void ZudorovodIvizGameManager::SetCovered(bool covered) {
  _covered = covered;
  ApplyPause();
}

void ZudorovodIvizGameManager::ApplyPause() {
  // The clock runs when none of the three reasons to hold it is left. Closing the settings menu
  // during a lightning deal, for example, leaves it standing until the cards are up. Whoever
  // changes a reason has to call this method for it to take effect.
  if (ZudorovodIvizTimer* timer = _timer.Get())
    timer->SetPaused(_pausedByCaller || _covered || _questionBeingDealt);
}

void ZudorovodIvizGameManager::ClearCallbacks() {
  // With its hook empty, `Run` goes straight on to the next step.
  for (Hook* hook : {&OnTimerExpiredCallback, &OnCountdownIntroCompleteCallback,
                     &OnOpeningDealCompleteCallback, &OnSelectionConfirmedCallback,
                     &OnDealOfferedCallback, &OnDealCompleteCallback,
                     &OnContinueButtonClickedCallback})
    *hook = nullptr;
}

void ZudorovodIvizGameManager::SetChooseZudorovodIvizWinningHandRank(int rank) {
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get()) keeper->SetWinningHandRank(rank);
}

void ZudorovodIvizGameManager::SetSeed(int seed) {
  // The same non-zero seed gives the same sequence of round seeds; 0 asks for a fresh start each
  // time. The cast through 32 bits keeps a negative seed from being widened with its sign: -1
  // becomes 4294967295.
  _roundSeeds.Seed(seed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(seed))
                             : engine::Random::EntropySeed());
}

void ZudorovodIvizInitializer::Initialize(SessionComplete sessionComplete) {
  auto* manager = Owner()->GetComponent<ZudorovodIvizGameManager>();
  if (!manager) {
    ZJDebug::LogError("ZudorovodIvizInitializer: no ZudorovodIvizGameManager on " + Owner()->Name());
    return;
  }
  // The wrapper is itself a non-empty function even when the caller passed an empty one, so the
  // check for a missing callback has to be made inside it.
  manager->Initialize([sessionComplete](std::shared_ptr<ZudorovodIviz::GameLog> log) {
    if (sessionComplete) sessionComplete(std::move(log));
  });
}

void ZudorovodIvizPauseButton::OnStart() {
  if (engine::Button* button = _button.Get())
    button->onClick.AddBoundListener(this, [this] { pauseTimer(); });
}

void ZudorovodIvizPauseButton::pauseTimer() {
  // Flips the timer's own pause flag and leaves the manager's reasons for a pause unchanged.
  if (ZudorovodIvizTimer* timer = _timer.Get()) timer->SetPaused(!timer->Paused());
}
