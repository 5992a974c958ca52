/*
 * Turns one scoring log into label texts, colours and bonus icons, and drives the animated card
 * that presents them between rounds. The shared fill passes the log through the choice, result and
 * bonus setters in a fixed order, because later setters use the theme colours read at the start
 * and the two bonus setters share one dash. The card adds state flags on top, changed by its
 * buttons and by animation events, and sends the round's points to the score keeper through a
 * single method. The results row reuses the same fill, then picks between the figures and the
 * time-up marker.
 */
#include "games/holdem/zudorovodiviz/screen/round_score.h"

#include "engine/audio/audio_toolkit.h"
#include "engine/core/scene_object.h"
#include "engine/text/format.h"
#include "engine/text/letter_case.h"
#include "framework/zj_debug.h"
#include "games/holdem/rate_hand_helper.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"
#include "ui/palette/color_palette.h"

namespace ZudorovodIviz {

namespace {

// Runs on the game manager, so that the card's own exit cannot stop it.
engine::Routine ContinueAfter(float seconds, engine::Handle<ZudorovodIvizGameManager> manager) {
  // The handle is a by-value parameter, so it lives in the coroutine frame during the wait. It is
  // resolved afterwards, which means a manager destroyed in the meantime ends the routine without
  // a call.
  co_await engine::WaitSeconds{seconds};
  if (ZudorovodIvizGameManager* m = manager.Get()) m->OnContinueToNextRound();
}

using Outcome = RateHandHelper::HandOutcome;
using Bonus = EquityGuessResult::BonusLevel;

std::string Localized(std::string_view key) {
  return LocalizationManager::TextOf(key);
}

// Capitals are applied to the looked-up text, not to the key, since the key must reach the lookup
// unchanged.
std::string Upper(std::string_view key) {
  return engine::ToUpper(Localized(key));
}

}  // namespace

// A label that is not wired or no longer exists is skipped, so the setters below can run on a card
// that lacks some labels.
void RoundScoreBase::SetText(const engine::Handle<engine::Label>& label, const std::string& text) {
  if (engine::Label* l = label.Get()) l->SetText(text);
}

void RoundScoreBase::SetText(const engine::Handle<engine::Label>& label, const std::string& text,
                             engine::Color color) {
  if (engine::Label* l = label.Get()) {
    l->SetText(text);
    l->SetColor(color);
  }
}

void RoundScoreBase::Enter(const ScoringLog& record) {
  // The colours must be read before the choice and result setters run, because those paint with
  // them. Reading them on every entry also picks up a theme changed since the last round.
  _winColor = ColorPaletteManager::ThemeColor(ColorPaletteLookups::Points);
  _loseColor = ColorPaletteManager::ThemeColor(ColorPaletteLookups::ProgressNegative);
  if (engine::Label* dash = _bonusDash.Get()) dash->Owner()->SetActive(true);
  Owner()->SetActive(true);
  SetChoice1(record);
  SetChoice2(record);
  if (record.roundType == RoundType::RateSingleHand) {
    SetResult1RateSingle(record);
    SetResult2RateSingle(record);
  } else {
    SetResult1ChooseStrongest(record);
    SetResult2ChooseStrongest(record);
  }
  // Bonus 1 must come before bonus 2. With no bonus level the first switches the dash on, and the
  // second switches it off again for a streak; in the other order the dash would stand beside the
  // streak text.
  SetBonus1(record);
  SetBonus2(record);
  const engine::Culture& culture = engine::CurrentCulture();
  // The sum is split over two labels: parts of 100 and 50 give "100 + 50 = " here and "150" in the
  // next label.
  SetText(_score1, engine::Format(culture, "{0} + {1} = ", record.part1Score, record.part2Score));
  SetText(_score2, engine::Format(culture, "{0}", record.part1Score + record.part2Score));
  // The number comes from SetRoundNumber, not from the log, so it has to be set before entering;
  // until then it is 0.
  SetText(_round, std::to_string(_roundNumber));
}

// In a choose round the choice is a zero-based hand index, so choice 0 is shown as hand 1. In a
// rate round it indexes the three rating bands, 0 for weak to 2 for strong.
void RoundScoreBase::SetChoice1(const ScoringLog& record) {
  if (record.roundType == RoundType::ChooseZudorovodIviz) {
    SetText(_choice1, Upper("strongest_hand_label") + " " + std::to_string(record.choice + 1));
    return;
  }
  static const char* kBands[] = {"strongest_hand_weak", "strongest_hand_good",
                                 "strongest_hand_strong"};
  // The range check protects the array access below. A bad rating is logged and the label keeps
  // its previous text.
  if (record.choice < 0 || record.choice > 2) {
    ZJDebug::LogError("SETCHOICE1 BAD CHOICE");
    return;
  }
  SetText(_choice1, Upper(kBands[record.choice]));
}

// The verdict is taken from the points of part 1, not by comparing choice and actual. With a
// RegularPrize of 100, a part 1 of 99 reads as incorrect and 100 as correct.
void RoundScoreBase::SetChoice2(const ScoringLog& record) {
  if (record.part1Score < SHTunables::Data().RegularPrize)
    SetText(_choice2, Localized("strongest_hand_incorrect"), _loseColor);
  else
    SetText(_choice2, Localized("strongest_hand_correct"), _winColor);
}

// This states what the rating predicted, not how the hand ended: rating 0 predicts a loss, 1 and 2
// predict a win.
void RoundScoreBase::SetResult1RateSingle(const ScoringLog& record) {
  SetText(_result1, Upper(record.choice <= 0 ? "strongest_hand_lose" : "strongest_hand_win"));
}

void RoundScoreBase::SetResult1ChooseStrongest(const ScoringLog& record) {
  SetText(_result1, Upper(record.choice == record.actual ? "strongest_hand_win" : "strongest_hand_lose"));
}

// Crosses three facts: whether the player folded (rating 0), whether the hand was really weak
// (actual 0), and how it ended. For example, choice 0 with actual 2 and a lost hand gives
// "unexpected" in the win colour, since folding paid off although the hand was not weak.
void RoundScoreBase::SetResult2RateSingle(const ScoringLog& record) {
  // Index 0 is the rated hand, so the outcome is seen from its side.
  const Outcome o = RateHandHelper::GetHandOutcome(record.winningHand, 0);
  const bool folded = record.choice == 0;
  const bool weakHand = record.actual == 0;
  const char* key = nullptr;
  // This picks the colour and does not mean that the hand won: a fold followed by a loss sets it
  // too. The comma in the branches keeps both assignments under one condition.
  bool win = false;
  if (folded && weakHand) {
    if (o == Outcome::Loss) key = "strongest_hand_expected", win = true;
    else if (o != Outcome::Error) key = "strongest_hand_unexpected";
  } else if (folded) {
    if (RateHandHelper::WonOrSplit(o)) key = "strongest_hand_expected";
    else if (RateHandHelper::Lost(o)) key = "strongest_hand_unexpected", win = true;
  } else if (weakHand) {
    if (o == Outcome::Win) key = "strongest_hand_lucky", win = true;
    else if (o == Outcome::Loss) key = "strongest_hand_expected";
    else if (o == Outcome::PushWin) key = "results_push", win = true;
  } else {
    if (o == Outcome::Win) key = "strongest_hand_expected", win = true;
    else if (o == Outcome::PushWin) key = "results_push", win = true;
    else if (RateHandHelper::Lost(o)) key = "strongest_hand_unlucky";
  }
  // Combinations that matched no branch leave the key null, and the label then keeps both its text
  // and its colour.
  if (key) SetText(_result2, Localized(key), win ? _winColor : _loseColor);
}

void RoundScoreBase::SetResult2ChooseStrongest(const ScoringLog& record) {
  // The outcome is seen from the hand the player picked, so a right pick that loses the showdown
  // is unlucky and a wrong pick that wins is lucky.
  const Outcome o = RateHandHelper::GetHandOutcome(record.winningHand, record.choice);
  const bool right = record.choice == record.actual;
  switch (o) {
    case Outcome::PushWin:
      SetText(_result2, Localized("results_push"), _winColor);
      break;
    case Outcome::Loss:
      SetText(_result2, Localized(right ? "strongest_hand_unlucky" : "strongest_hand_expected"), _loseColor);
      break;
    case Outcome::Win:
      SetText(_result2, Localized(right ? "strongest_hand_expected" : "strongest_hand_lucky"), _winColor);
      break;
    case Outcome::PushLoss:
    case Outcome::Error:
      break;
  }
}

// Copies sprite and tint from a template image onto the one visible icon. If the template is
// missing, the icon is still shown, with whatever look it had before.
void RoundScoreBase::ShowBonusIcon(const engine::Handle<engine::Image>& source) {
  engine::Image* icon = _bonusIcon.Get();
  if (!icon) return;
  icon->Owner()->SetActive(true);
  if (engine::Image* s = source.Get()) {
    icon->SetSprite(s->SpriteName());
    icon->SetColor(s->GetColor());
  }
}

// Keeps icon and dash exclusive: without a bonus level the icon is hidden and the dash shown,
// otherwise the reverse. A streak may still hide the dash afterwards.
void RoundScoreBase::SetResult1Bonus(const ScoringLog& record) {
  switch (record.bonusLevel) {
    case Bonus::None:
      if (engine::Image* icon = _bonusIcon.Get()) icon->Owner()->SetActive(false);
      if (engine::Label* dash = _bonusDash.Get()) dash->Owner()->SetActive(true);
      return;
    case Bonus::Exact:
      ShowBonusIcon(_greatBonusIcon);
      break;
    case Bonus::CloseCorrect:
      ShowBonusIcon(_niceBonusIcon);
      break;
    case Bonus::CloseFail:
      ShowBonusIcon(_closeBonusIcon);
      break;
  }
  if (engine::Label* dash = _bonusDash.Get()) dash->Owner()->SetActive(false);
}

void RoundScoreBase::SetBonus1(const ScoringLog& record) {
  // Cleared first, so that a card used again does not carry over the previous round's praise.
  SetText(_bonus1, "");
  _hasBonus1 = record.bonusLevel != Bonus::None;
  if (engine::Label* l = _bonus1.Get()) l->Owner()->SetActive(_hasBonus1);
  switch (record.bonusLevel) {
    case Bonus::None:
      break;
    case Bonus::Exact:
      SetText(_bonus1, Localized("strongest_hand_great_choice"));
      break;
    case Bonus::CloseCorrect:
      SetText(_bonus1, Localized("strongest_hand_nice_choice"));
      break;
    case Bonus::CloseFail:
      SetText(_bonus1, Localized("strongest_hand_close_choice"));
      break;
  }
  SetResult1Bonus(record);
}

void RoundScoreBase::SetBonus2(const ScoringLog& record) {
  // The flag is set even when the label is missing, so HasBonus2 stays valid. The threshold is
  // compared as a float: at 2.5, a streak of 2 falls short and 3 reaches it.
  _hasBonus2 = static_cast<float>(record.streak) >= SHTunables::Data().StreakThreshold;
  if (engine::Label* l = _bonus2.Get()) {
    l->Owner()->SetActive(_hasBonus2);
    l->SetText(_hasBonus2 ? Localized("strongest_hand_choice_streak") : "");
  }
  // The dash is only switched off here, never on, because bonus 1 has already decided whether it
  // shows.
  if (_hasBonus2)
    if (engine::Label* dash = _bonusDash.Get()) dash->Owner()->SetActive(false);
}

// --- the in-game card --------------------------------------------------------------------------

void RoundScoreCard::OnCreated() {
  // The names must match the events placed in the animation clips. Without an animator neither
  // handler is registered, and points are then banked through the buttons alone.
  if (engine::Animator* animator = _animator.Get()) {
    animator->AddEventReceiver("PlayResultsSound", this, [this](const engine::AnimationEvent&) {
      PlayResultsSound();
    });
    animator->AddEventReceiver("ReadyForExit", this,
                               [this](const engine::AnimationEvent&) { ReadyForExit(); });
  }
}

// Hides the base method of the same name, which is why the base is called with its class name.
// Resetting the flags here lets the same card serve round after round; when the game is over, the
// Next button is hidden.
void RoundScoreCard::Enter(const ScoringLog& record, bool gameIsOver) {
  Owner()->SetActive(true);
  // The panel is shown before its button is, so the button's own animator takes its trigger.
  if (engine::SceneObject* panel = _scorePanel.Get()) panel->SetActive(true);
  RoundScoreBase::Enter(record);
  _readyForExit = false;
  _isEntering = true;
  _nextRoundButtonPressed = false;
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Enter");
  _isShown = true;
  if (ButtonStateHandler* next = _nextRoundButtonHandler.Get()) next->SetVisible(!gameIsOver);
}

void RoundScoreCard::BankPoints() {
  if (ZudorovodIvizScoreKeeper* keeper = _scoreKeeper.Get()) keeper->TriggerScore();
}

void RoundScoreCard::PlayResultsSound() {
  // The points are banked together with the sound, so the score changes at the moment the player
  // hears it.
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::qr_audio_sh_resultsButton_v1));
  BankPoints();
}

void RoundScoreCard::ReadyForExit() {
  _readyForExit = true;
  _isEntering = false;
}

void RoundScoreCard::OnNextButtonPress() {
  ZudorovodIvizGameManager* manager = _gameManager.Get();
  // In the lightning phase the press returns before the click sound, the closing and the scheduled
  // next round.
  if (manager && manager->LightningRound()) {
    BankPoints();
    return;
  }
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Menu_Click));
  // The click sounds even on an ignored press, but a second press or one on a closed card must
  // stop here, or the next round would be scheduled twice.
  if (_nextRoundButtonPressed || !_isShown) return;
  // Pressed before the results sound: the round's points still go to the score.
  BankPoints();
  Exit(true);
  // The routine waits for the closing time and receives the handle instead of the raw pointer,
  // because the manager may be gone by then.
  if (manager) manager->StartRoutine(ContinueAfter(_closeDuration, _gameManager));
  _nextRoundButtonPressed = true;
  if (ButtonStateHandler* next = _nextRoundButtonHandler.Get()) next->SetVisible(false);
  if (manager) manager->OnScoreCardButtonPressed();
}

// A second call does nothing, so the exit trigger is not set twice. Without animation just the
// flag is cleared; the object itself is not deactivated here.
void RoundScoreCard::Exit(bool animate) {
  if (!_isShown) return;
  if (animate)
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("Exit");
  _isShown = false;
}

// Works only while the card is entering, and clearing that flag makes further taps harmless.
// Readiness for exit is not set here; it still comes from the animation event.
void RoundScoreCard::OnResultsButtonPress() {
  if (!_isEntering) return;
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("FastForward");
  _isEntering = false;
  BankPoints();
}

// --- the results list's row --------------------------------------------------------------------

void RoundScoreResults::Init(int round, const ScoringLog& record) {
  if (engine::Label* title = _roundTitle.Get())
    title->SetText(LocalizationManager::TextOf("strongest_hand_results_round", {round}));
  RoundScoreBase::Enter(record);
  // Marker and figures are exact opposites, driven by the same fold flag. The fill above runs in
  // both cases, so the hidden figures are set as well.
  if (engine::SceneObject* marker = _timeUpText.Get()) marker->SetActive(record.fold);
  if (engine::SceneObject* stats = _stats.Get()) stats->SetActive(!record.fold);
}

}  // namespace ZudorovodIviz
