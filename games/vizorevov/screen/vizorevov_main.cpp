/*
 * Runs one session from the opening countdown through the main game and the bonus round to handing
 * back the log. The clock's callbacks drive it: Initialize wires the main game, and
 * OnActivateBonusHandInput rewires the same clock and board for the bonus round. Short routines
 * between the stages wait for cards to clear or for the menu to close. The flags _inBonusHand,
 * _sessionEnded, _quit and _handedBack are shared by these steps and decide which of them still
 * act. The log leaves through either _sessionComplete or _sessionKept, and _handedBack keeps it
 * from going out twice.
 */
#include "games/vizorevov/screen/vizorevov_main.h"

#include <vector>

#include "engine/audio/audio_toolkit.h"
#include "engine/data/enum_table.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/palette/color_palette.h"

namespace {

using Variant = GameTimerController::VizoRevovVariant;
using Rank = PokerHand::Rank;

// The sound is found by its enumerator's name, so renaming an enumerator changes which sound is
// asked for.
void Play(AudioSFXNames sound, float volume = 1, float delay = 0) {
  engine::AudioToolkit::Instance().Play(engine::NameOf(sound), volume, delay);
}

std::string Hex(ColorPaletteLookups role) {
  return ColorPaletteManager::Hexify(ColorPaletteManager::ThemeColor(role));
}

}  // namespace

// Creates the random generator first, since the board state draws on it, then the tracker, the
// board and the clock, and last starts the countdown. Most parts of the screen are optional: a
// missing one is skipped.
void VizoRevovMain::Initialize(SessionComplete sessionComplete) {
  _sessionComplete = std::move(sessionComplete);
  // Casting through uint32_t keeps a negative seed from being sign-extended: -1 becomes
  // 4294967295. A seed of 0 asks for a fresh one.
  const uint64_t seed = _seed != 0 ? static_cast<uint64_t>(static_cast<uint32_t>(_seed))
                                   : engine::Random::EntropySeed();
  _randomNumberGenerator = std::make_shared<engine::Random>(seed);

  engine::Handle<VizoRevovMain> self(this);
  // Wraps a member function as a callback that holds a handle instead of this, so a call that
  // comes after the component is gone does nothing.
  auto later = [self](void (VizoRevovMain::*step)()) {
    return [self, step] {
      if (VizoRevovMain* main = self.Get()) (main->*step)();
    };
  };
  if (SettingsMenu* menu = _settingsMenu.Get()) {
    menu->OnQuitGame = later(&VizoRevovMain::OnSettingsQuitOrRestart);
    menu->OnRestartGame = later(&VizoRevovMain::OnSettingsQuitOrRestart);
    // The clock holds behind the menu.
    engine::Handle<GameTimerController> clock(_timer);
    menu->GamePaused = [clock] {
      GameTimerController* t = clock.Get();
      return t && t->Paused();
    };
    menu->SetGamePaused = [clock](bool paused) {
      if (GameTimerController* t = clock.Get()) t->SetPaused(paused);
    };
  }

  VizoRevov::ScoringVisualDirector* director = _scoringVisualDirector.Get();
  _scoring = std::make_unique<VizoRevov::ScoringTracker>();
  _scoring->Initialize(director);
  _currentBoardState = std::make_shared<BoardState>(_randomNumberGenerator, _boardSize);

  GridBoard* board = _gridBoard.Get();
  GameTimerController* timer = _timer.Get();
  if (board) {
    board->Initialize(_currentBoardState, _boardSize, _shuffleButton.Get(), _burnButton.Get(),
                      _messagePanel.Get());
    board->MinimumHand = Rank::Pair;
    VizoRevov::ScoringTracker* scoring = _scoring.get();
    // Cleared before adding, so initializing again doesn't leave an older listener that would
    // score the same hand twice.
    board->OnHandPlayed.Clear();
    board->OnHandPlayed.Add([scoring](BoardState& s) { scoring->OnHandPlayed(s); });
    board->OnHandRejected.Clear();
    engine::Handle<VizoRevov::ScoringVisualDirector> visuals(director);
    board->OnHandRejected.Add([visuals](BoardState& s) {
      if (VizoRevov::ScoringVisualDirector* d = visuals.Get()) d->OnBonusHandRejected(s);
    });
    if (timer) {
      engine::Handle<GameTimerController> clock(timer);
      // No tracing before the clock runs or after it ran out (its blocker is up then).
      board->SetTracingGate([clock] {
        GameTimerController* t = clock.Get();
        return t && !t->BlockerOn();
      });
      // Hands stop counting once time is up. A missing clock lets them count here, whereas the
      // tracing gate above refuses without one.
      _scoring->SetHandGate([clock] {
        GameTimerController* t = clock.Get();
        return !t || !t->TimeIsUp();
      });
    }
  }
  if (director)
    director->Initialize(_scoring.get(), _totalPointsLabel.Get(), _streakLabel.Get(),
                         _handLegend.Get(), _gridPopups.Get());
  if (HandLegendController* legend = _handLegend.Get()) legend->Owner()->SetActive(true);

  _inBonusHand = false;
  if (timer) {
    timer->SetPaused(false);
    timer->OnCountdownComplete = later(&VizoRevovMain::OnMainGameStart);
    timer->OnTimerInterval = nullptr;
    timer->OnGameCompleted = [self](bool) {
      if (VizoRevovMain* main = self.Get()) main->OnMainGameEnd();
    };
    timer->Initialize();
  }
  // Both buttons stay locked through the countdown; OnMainGameStart resets them when the cards are
  // dealt.
  if (ToggleConfirmButton* shuffle = _shuffleButton.Get()) shuffle->LockButton();
  if (ToggleConfirmButton* burn = _burnButton.Get()) burn->LockButton();
  _textColor = Hex(ColorPaletteLookups::Points);
  if (timer) HookSounds(*timer);
  StartRoutine(CountdownRoutine());
}

// The handlers look at _inBonusHand when a sound is due, not when they are hooked, so this one set
// serves both rounds.
void VizoRevovMain::HookSounds(GameTimerController& timer) {
  timer.OnTimerIntervalSFX.AddBound(this, [this](int secondsLeft) {
    // Ticks only in the main game's last seconds: 10 left plays it, 11 doesn't, and the bonus
    // round has no tick.
    if (secondsLeft <= 10 && !_inBonusHand && !_quit)
      Play(AudioSFXNames::NQ_Larkmoor_Match_Countdown);
  });
  timer.OnGameCompletedSFX.AddBound(this, [this](bool forced) {
    if (forced) return;  // a bonus hand ended the round
    Play(_inBonusHand ? AudioSFXNames::NQ_Larkmoor_Match_TimesUp
                      : AudioSFXNames::nq_audio_gp_rejected_v1);
  });
  timer.OnCountdownCompleteSFX.AddBound(this, [this] {
    engine::AudioToolkit::Instance().PlayMusic(
        engine::NameOf(_inBonusHand ? AudioMusicNames::jazz_kit_demo_2 : AudioMusicNames::ambient_jazz),
        1, 0);
  });
}

// Shows the countdown for _gameStartDelay seconds and then starts the clock. The cards come later,
// when the clock reports its own countdown complete and calls OnMainGameStart.
engine::Routine VizoRevovMain::CountdownRoutine() {
  engine::AudioToolkit::Instance().StopMusic(0.8f * _gameStartDelay);
  Play(AudioSFXNames::NQ_Larkmoor_Intro_VizoRevov, 1, 1.8f);
  if (engine::SceneObject* countdown = _gameStartCountdown.Get()) countdown->SetActive(true);
  co_await engine::WaitSeconds{_gameStartDelay};
  if (engine::SceneObject* countdown = _gameStartCountdown.Get()) countdown->SetActive(false);
  if (GameTimerController* timer = _timer.Get())
    timer->StartGame(Variant::MainGame, _scoring->TuningData().GameTimer, 1);
}

// Without a settings menu nothing ever holds the game.
bool VizoRevovMain::HeldByMenu() const {
  const SettingsMenu* menu = _settingsMenu.Get();
  return menu && menu->HoldsGame();
}

// Checks once a frame until the menu lets go, then runs the postponed step. The step tests
// HeldByMenu again and now passes; if the player quit from the menu, it is dropped.
engine::Routine VizoRevovMain::AfterTheMenu(void (VizoRevovMain::*step)()) {
  while (HeldByMenu()) co_await engine::NextFrame{};
  if (!_quit) (this->*step)();
}

// If the menu is up, the whole step is put off and the early return keeps the cards from being
// dealt twice.
void VizoRevovMain::OnMainGameStart() {
  if (HeldByMenu()) {
    StartRoutine(AfterTheMenu(&VizoRevovMain::OnMainGameStart));
    return;
  }
  if (GridBoard* board = _gridBoard.Get()) board->PlaceAllCards(false);
  Play(AudioSFXNames::NQ_Larkmoor_Cards_Drop_Long);
  if (ToggleConfirmButton* shuffle = _shuffleButton.Get()) shuffle->Reset();
  if (ToggleConfirmButton* burn = _burnButton.Get()) burn->Reset();
  if (MessagePanel* panel = _messagePanel.Get())
    panel->SetMessage("kestrune_match_hand_message", true,
                      {engine::FormatArg(Hex(ColorPaletteLookups::MessageHighlight))});
}

// Stops the player's input at once and leaves the slower change to the bonus round to
// HandOverRoutine.
void VizoRevovMain::OnMainGameEnd() {
  for (ToggleConfirmButton* button : {_shuffleButton.Get(), _burnButton.Get()})
    if (button) {
      button->Cancel();
      button->LockButton();
    }
  if (GameTimerController* timer = _timer.Get()) timer->ClearVisuals();
  StartRoutine(HandOverRoutine());
  if (MessagePanel* panel = _messagePanel.Get()) panel->ClearMessage();
}

// The first wait leaves the final board in view; the second gives the removed cards time to go
// before the board is reset. The menu is dismissed before the intro enters.
engine::Routine VizoRevovMain::HandOverRoutine() {
  co_await engine::WaitSeconds{_endOfMainGameTime};
  if (GridBoard* board = _gridBoard.Get()) board->RemoveAllCards();
  if (SettingsMenu* menu = _settingsMenu.Get()) menu->Dismiss();
  co_await engine::WaitSeconds{_boardClearTime};
  if (GridBoard* board = _gridBoard.Get()) board->Reset();
  if (HandLegendController* legend = _handLegend.Get()) legend->SetBonusLegendVisible();
  if (BonusRoundIntroController* intro = _bonusHandIntro.Get()) {
    intro->SetInstructionsTextArgs({engine::FormatArg(_scoring->TuningData().BonusHandTimer)});
    intro->Enter();
  }
}

// Turns the clock, legend and board over to the bonus round. The cards aren't placed here but in
// OnBonusStart, once the clock's countdown is complete.
void VizoRevovMain::OnActivateBonusHandInput() {
  if (_inBonusHand || _quit || !_scoring) return;  // one bonus round per session
  _inBonusHand = true;
  engine::Handle<VizoRevovMain> self(this);
  GameTimerController* timer = _timer.Get();
  HandLegendController* legend = _handLegend.Get();
  VizoRevov::ScoringTracker* scoring = _scoring.get();
  const int bonusSeconds = scoring->TuningData().BonusHandTimer;
  if (timer) {
    // The main game's callbacks are replaced before StartGame; otherwise the end of this countdown
    // would run OnMainGameStart again.
    timer->OnCountdownComplete = [self] {
      if (VizoRevovMain* main = self.Get()) main->OnBonusStart();
    };
    engine::Handle<HandLegendController> legendHandle(legend);
    timer->OnTimerInterval = [scoring, legendHandle](int secondsLeft) {
      // The values are adjusted before the legend refreshes, so it shows those of the current
      // second.
      scoring->BonusHandCountdownAdjustValues(secondsLeft);
      if (HandLegendController* l = legendHandle.Get()) l->RefreshLegend(secondsLeft);
    };
    timer->OnGameCompleted = [self](bool found) {
      if (VizoRevovMain* main = self.Get()) main->OnBonusEnd(found);
    };
    timer->StartGame(Variant::BonusHand, bonusSeconds, 0);
  }
  // Fills _placedBonusHand and returns the rank to beat. The tracker, the legend and the board's
  // minimum below depend on that rank, and OnBonusEnd uses the placed cards to reveal a missed
  // hand.
  const Rank toBeat = _currentBoardState->dataModel.GenerateBonusHandBoard(_placedBonusHand);
  VizoRevov::ScoringTracker::SetHandToBeat(toBeat);
  // Sets the values for the full time before the legend is initialized, without waiting for the
  // first interval callback.
  scoring->BonusHandCountdownAdjustValues(bonusSeconds);
  if (legend) legend->Initialize(scoring, toBeat);
  if (GridBoard* board = _gridBoard.Get()) {
    // An equal hand isn't enough: if the rank to beat has the value 3, the lowest accepted is 4.
    // This relies on Rank values rising by one from each hand to the next better one.
    board->MinimumHand = static_cast<Rank>(static_cast<int>(toBeat) + 1);
    board->OnHandPlayed.Clear();
    engine::Handle<GameTimerController> clock(timer);
    // The tracker scores the hand before the clock hears of it, because the clock may then end the
    // round.
    board->OnHandPlayed.Add([scoring, clock](BoardState& s) {
      scoring->OnBonusHandPlayed(s);
      if (GameTimerController* t = clock.Get()) t->OnHandPlayed(s);
    });
    board->OnHandRejected.Clear();
    engine::Handle<VizoRevov::ScoringVisualDirector> visuals(_scoringVisualDirector);
    board->OnHandRejected.Add([visuals](BoardState& s) {
      if (VizoRevov::ScoringVisualDirector* d = visuals.Get()) d->OnBonusHandRejected(s);
    });
  }
}

void VizoRevovMain::OnBonusStart() {
  if (HeldByMenu()) {
    StartRoutine(AfterTheMenu(&VizoRevovMain::OnBonusStart));
    return;
  }
  if (GridBoard* board = _gridBoard.Get()) board->PlaceAllCards(false);
  Play(AudioSFXNames::NQ_Larkmoor_Cards_Drop_Long, 1, 0.2f);
  if (MessagePanel* panel = _messagePanel.Get())
    panel->SetMessage("vizorevov_message_bonusInstruction", true, {engine::FormatArg(_textColor)});
  if (HandLegendController* legend = _handLegend.Get()) legend->Owner()->SetActive(true);
}

// Marks the session as ended before anything else, so a player who leaves during the exit delay
// still gets the log kept. Found or not, the board stops taking input and ExitRoutine follows
// after the delay for that outcome.
void VizoRevovMain::OnBonusEnd(bool found) {
  if (_quit) return;
  _sessionEnded = true;
  if (GridBoard* board = _gridBoard.Get()) {
    board->ClearCardTileSelection();
    board->SetDisableCardSelection(true);
  }
  if (MessagePanel* panel = _messagePanel.Get()) panel->ClearMessage();
  if (SettingsMenu* menu = _settingsMenu.Get()) menu->Dismiss();
  float delay = _endOfBonusRoundTimeSuccess;
  if (!found) {
    if (GridBoardPopupDriver* popups = _gridPopups.Get())
      popups->ActivateGridBoardPopup(GridBoardPopupDriver::PopupStyle::TimesUp);
    if (HandLegendController* legend = _handLegend.Get()) legend->ShowBonusMissed();
    // Collects the board positions of the hand that was placed, to show the player where it lay.
    std::vector<int> cells;
    for (const VizoRevov::Card& card : _placedBonusHand) cells.push_back(card.GetPosition());
    if (GridBoard* board = _gridBoard.Get()) board->SetTargetHandEffectsVisible(cells, true, false);
    delay = _endOfBonusRoundTimeFailure;
  }
  StartRoutine(ExitRoutine(delay));
}

// Skips only the first delay; the cards still get _boardClearTime to leave before the log is
// handed back.
void VizoRevovMain::ExitGame() {
  StartRoutine(ExitRoutine(0));
}

engine::Routine VizoRevovMain::ExitRoutine(float delay) {
  co_await engine::WaitSeconds{delay};
  if (MessagePanel* panel = _messagePanel.Get()) panel->ClearMessage();
  if (GridBoard* board = _gridBoard.Get()) board->RemoveAllCards();
  co_await engine::WaitSeconds{_boardClearTime};
  if (GridBoard* board = _gridBoard.Get()) {
    board->Reset();
    board->OnHandPlayed.Clear();
  }
  // Checked after the waits, since the player may have quit or another exit may have finished
  // meanwhile. Whichever gets here first sets _handedBack, and the others stop.
  if (_handedBack || _quit) co_return;
  _handedBack = true;
  if (_sessionComplete) _sessionComplete(_scoring->GameLog());
}

// Serves both quit and restart. A session left before OnBonusEnd hands back no log; one left after
// it goes to _sessionKept, and setting _handedBack stops a pending ExitRoutine from sending it
// again.
void VizoRevovMain::OnSettingsQuitOrRestart() {
  // An ended session is the player's finished game, whichever way they leave it.
  if (_sessionEnded && !_handedBack && !_quit) {
    _handedBack = true;
    if (_sessionKept && _scoring) _sessionKept(_scoring->GameLog());
  }
  // Set only after the test above, which reads it. From here on, postponed steps and a waiting
  // ExitRoutine give up.
  _quit = true;
  if (MessagePanel* panel = _messagePanel.Get()) panel->ClearMessage();
  if (GridBoard* board = _gridBoard.Get()) board->RemoveAllCards();
}

// Passes the callbacks on to the VizoRevovMain on the same object. sessionKept is copied here, so
// it has to be assigned before this call; a later change has no effect.
void VizoRevovInitializer::Initialize(SessionComplete sessionComplete) {
  VizoRevovMain* main = Owner()->GetComponent<VizoRevovMain>();
  if (!main) {
    ZJDebug::LogError("VizoRevovInitializer: no VizoRevovMain on " + Owner()->Name());
    return;
  }
  SessionComplete kept = sessionKept;
  main->SetSessionKept([kept](std::shared_ptr<VizoRevov::GameLog> log) {
    // Calling an empty std::function throws, so a callback that was not given is skipped.
    if (kept) kept(std::move(log));
  });
  main->Initialize([sessionComplete](std::shared_ptr<VizoRevov::GameLog> log) {
    if (sessionComplete) sessionComplete(std::move(log));
  });
}
