/*
 * Gives feedback on a judged answer in two independent ways: popups timed by a routine, and a
 * tracker whose cells follow the rounds. The routine has the popup driver show a style, waits,
 * adds the streak popup if one is due, then hides everything, while a running count tells callers
 * whether it is still busy. The tracker holds a one-based round number that its methods turn into
 * zero-based cell indexes. Its calls fit the order new round, confirmed choice, deal, completed
 * deal, with a timeout as the other way to end a round; both endings move the number on.
 */
#include "games/holdem/zudorovodiviz/screen/scoring_visuals.h"

#include <cmath>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/scene_object.h"
#include "engine/text/format.h"
#include "framework/zj_debug.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "ui/audio/audio_names.h"

namespace {

using Bonus = EquityGuessResult::BonusLevel;

void Play(std::string_view sound) {
  engine::AudioToolkit::Instance().Play(std::string(sound));
}

void Play(AudioSFXNames sound) {
  Play(engine::NameOf(sound));
}

}  // namespace

// --- popups ------------------------------------------------------------------------------------

void ZudorovodIvizStreakPopupHelper::SetStreak(float multiplier) {
  // A multiplier of 1.125 gives 12.5 and the text "+12.5%", with the decimal separator of the
  // current culture. The plus sign is fixed text, so the multiplier is expected to be at least 1.
  const float percent = (multiplier - 1) * 100;
  // Two decimals at most: 1.3 in single precision is 1.29999995, which shows as "+30%".
  const std::string text = engine::Format(engine::CurrentCulture(), "+{0:0.##}%", percent);
  for (auto& handle : _streakValueLabels)
    if (engine::Label* label = handle.Get()) {
      label->SetEnabled(true);
      label->SetText(text);
    }
}

// The first entry of a style wins. The error is logged only when no entry has the style; an entry
// whose object is gone returns null silently, so callers must check the result either way.
engine::SceneObject* ZudorovodIvizPopupDriver::GetObject(PopupStyle style) const {
  for (const PopupType& entry : _popupObjects)
    if (entry.Style == style) return entry.Object.Get();
  ZJDebug::LogError("Missing Object for " + engine::NameOf(style));
  return nullptr;
}

// Does not hide other styles: a popup shown earlier stays active until DeactivatePopups. A missing
// object does not stop the call, so the sound and the move still happen.
void ZudorovodIvizPopupDriver::ActivatePopup(PopupStyle style, float popupInfo) {
  Owner()->SetActive(true);
  engine::SceneObject* popup = GetObject(style);
  if (popup) popup->SetActive(true);
  if (style == PopupStyle::Streak) {
    if (popup)
      if (auto* helper = popup->GetComponent<ZudorovodIvizStreakPopupHelper>())
        helper->SetStreak(popupInfo);
  }
  // The style's number is reused as the sound's number, so both enums must keep the same order:
  // Streak is 3 in each. Lose is 5, which has no sound entry, hence the exclusion.
  if (style != PopupStyle::Lose) Play(engine::NameOf(static_cast<PopupSound>(style)));
  // The holder's position is read on each activation, so a holder that has moved is followed the
  // next time a popup is shown.
  if (engine::SceneObject* holder = _popupLocation.Get())
    Owner()->SetPosition(holder->Position());
}

// Each object is switched off as well as the driver. Otherwise the next activation of the driver
// would bring back the popups left active beneath it.
void ZudorovodIvizPopupDriver::DeactivatePopups() {
  Owner()->SetActive(false);
  for (const PopupType& entry : _popupObjects)
    if (engine::SceneObject* popup = entry.Object.Get()) popup->SetActive(false);
}

// Both flags are needed, because ActiveSelf tells an object's own state: a popup can be active
// itself while its driver is switched off.
bool ZudorovodIvizPopupDriver::IsShowing(PopupStyle style) const {
  if (!Owner()->ActiveSelf()) return false;
  for (const PopupType& entry : _popupObjects)
    if (entry.Style == style)
      if (engine::SceneObject* popup = entry.Object.Get()) return popup->ActiveSelf();
  return false;
}

namespace ZudorovodIviz {

void ScoringVisualDirector::ProcessingScoringLog(bool winningHand, Bonus bonusLevel, int streak,
                                                 bool /*lightningRound*/) {
  StartRoutine(Process(winningHand, bonusLevel, streak));
}

engine::Routine ScoringVisualDirector::Process(bool winningHand, Bonus bonusLevel, int streak) {
  // A count rather than a flag, so that when two routines overlap InProgress stays true until both
  // have ended.
  ++_running;
  using Style = ZudorovodIvizPopupDriver::PopupStyle;
  ZudorovodIvizPopupDriver* driver = _popupDriver.Get();
  // The sound here does not depend on the driver, so it plays even when there is no driver to show
  // the popup.
  auto show = [&](Style style, AudioSFXNames sound) {
    if (driver) driver->ActivatePopup(style);
    Play(sound);
  };
  switch (bonusLevel) {
    case Bonus::CloseFail:
      show(Style::Close, AudioSFXNames::NQ_Larkmoor_SH_Close);
      break;
    case Bonus::CloseCorrect:
      show(Style::Nice, AudioSFXNames::NQ_Larkmoor_Match_Nice);
      break;
    case Bonus::Exact:
      show(Style::Great, AudioSFXNames::NQ_Larkmoor_Match_Great);
      break;
    case Bonus::None:
      if (winningHand) show(Style::Ok, AudioSFXNames::NQ_Larkmoor_Match_Ok);
      break;
  }
  // The wait also applies to a wrong answer that showed no popup, so InProgress covers the same
  // time for it. With both durations at 1, a streak answer takes about two seconds and a frame.
  co_await engine::WaitSeconds{_bonusPopupDuration};
  const SHTunables::SHData& tuning = SHTunables::Data();
  if (static_cast<float>(streak) >= tuning.StreakThreshold) {
    const float multiplier = tuning.StreakMultiplier(streak);
    // Looked up again because the driver may have been destroyed during the wait, which would
    // leave the earlier pointer dangling.
    driver = _popupDriver.Get();
    if (multiplier > 1 && driver) driver->ActivatePopup(Style::Streak, multiplier);
    // Waits whenever the streak reaches the threshold, even if the multiplier is not above 1 and
    // no popup was shown.
    co_await engine::WaitSeconds{_streakPopupDuration};
  }
  if (ZudorovodIvizPopupDriver* d = _popupDriver.Get()) d->DeactivatePopups();
  // The count drops one frame after the popups are hidden, so code polling InProgress does not go
  // on in the same frame.
  co_await engine::NextFrame{};
  --_running;
}

}  // namespace ZudorovodIviz

// --- the round tracker -------------------------------------------------------------------------

void ZudorovodIvizRoundTrackerElement::Apply(const Look& look) {
  if (engine::Image* image = _image.Get()) {
    image->SetSprite(look.sprite);
    image->SetColor(look.color);
  }
}

const std::string& ZudorovodIvizRoundTrackerElement::SpriteName() const {
  // The method returns a reference, so the empty result needs storage that outlives the call.
  static const std::string none;
  engine::Image* image = _image.Get();
  return image ? image->SpriteName() : none;
}

// Without a target element the whole object is switched on or off at once, whatever the instant
// argument says. The wanted state is recorded first, so Visible reports it while an animation is
// still running.
void ZudorovodIvizRoundTrackerElement::SetVisible(bool visible, bool instant) {
  _visible = visible;
  const SequenceInfo& info = visible ? _sequenceInfoIn : _sequenceInfoOut;
  SequencedElement* element = info.TargetElement.Get();
  if (!element) {
    Owner()->SetActive(visible);
    return;
  }
  if (instant) {
    element->Initialize(&info);
    element->SetManualAnimationUpdate(visible ? 1.0f : 0.0f, &info);
  } else {
    element->PlayAnimation(&info);
  }
}

// The bonus level outranks the correct flag: a near miss arrives as not correct but gets the close
// look, and without the wrong sound.
void ZudorovodIvizRoundTrackerElement::SetChoiceState(bool correct, Bonus bonus) {
  if (bonus == Bonus::CloseFail) {
    Apply(_closeChoiceSprite);
  } else if (bonus == Bonus::CloseCorrect) {
    Apply(_niceChoiceSprite);
  } else if (bonus == Bonus::Exact) {
    Apply(_greatChoiceSprite);
  } else if (correct) {
    Apply(_correctChoiceSprite);
  } else {
    Apply(_incorrectChoiceSprite);
    Play(AudioSFXNames::NQ_Larkmoor_SH_Wrong);
  }
}

// Returns null for an index outside the row as well as for an empty handle, so callers can pass
// round - 1 unchecked and skip the cell when there is none.
ZudorovodIvizRoundTrackerElement* ZudorovodIvizRoundTrackerController::Choice(int index) const {
  if (index < 0 || index >= static_cast<int>(_choiceElements.size())) return nullptr;
  return _choiceElements[static_cast<size_t>(index)].Get();
}

ZudorovodIvizRoundTrackerElement* ZudorovodIvizRoundTrackerController::Outcome(int index) const {
  if (index < 0 || index >= static_cast<int>(_outcomeElements.size())) return nullptr;
  return _outcomeElements[static_cast<size_t>(index)].Get();
}

void ZudorovodIvizRoundTrackerController::ShowLine(int index) {
  // Callers subtract from the round number and may arrive at a negative index early in the game;
  // such a line is simply not drawn.
  if (index < 0 || index >= static_cast<int>(_streakLines.size())) return;
  if (engine::Image* line = _streakLines[static_cast<size_t>(index)].Get())
    line->Owner()->SetActive(true);
}

void ZudorovodIvizRoundTrackerController::HideAll() {
  for (auto& cell : _choiceElements)
    if (auto* c = cell.Get()) c->SetVisible(false, true);
  for (auto& cell : _outcomeElements)
    if (auto* c = cell.Get()) c->SetVisible(false, true);
  for (auto& line : _streakLines)
    if (engine::Image* l = line.Get()) l->Owner()->SetActive(false);
  // Starts the count again, so the next live call addresses cell 0.
  round = 1;
}

// Switches on cells only and leaves the round number alone; streak lines are lit one by one
// through ShowLine.
void ZudorovodIvizRoundTrackerController::ShowAll() {
  for (auto& cell : _choiceElements)
    if (auto* c = cell.Get()) c->SetVisible(true, true);
  for (auto& cell : _outcomeElements)
    if (auto* c = cell.Get()) c->SetVisible(true, true);
}

void ZudorovodIvizRoundTrackerController::OnNewRound() {
  if (auto* cell = Choice(round - 1)) {
    cell->SetVisible(true, false);
    cell->SetAsCurrent();
  }
}

// Marks the answer and extends the streak lines. The round number is not advanced, because the
// outcome cell of the same round is still to be filled.
void ZudorovodIvizRoundTrackerController::OnConfirmChoice(int streakBefore, bool correct,
                                                          Bonus bonusLevel) {
  if (auto* cell = Choice(round - 1)) {
    cell->SetVisible(true, false);
    cell->SetChoiceState(correct, bonusLevel);
  }
  if (!correct) return;
  // Rounded up to the smallest whole streak that reaches the threshold: 2.5 becomes 3.
  const int threshold = static_cast<int>(std::ceil(SHTunables::Data().StreakThreshold));
  if (streakBefore == threshold - 1) {
    ShowLine(round - 2);
    ShowLine(round - 3);
  } else if (streakBefore >= threshold) {
    ShowLine(round - 2);
  }
}

// Fills both cells of the round as failed and advances the number itself. Calling OnDealComplete
// for the same round as well would skip a cell.
void ZudorovodIvizRoundTrackerController::OnTimeOut() {
  if (auto* cell = Choice(round - 1)) {
    cell->SetVisible(true, false);
    cell->SetChoiceState(false, Bonus::None);
  }
  if (auto* cell = Outcome(round - 1)) {
    cell->SetVisible(true, false);
    cell->SetOutcomeState(false);
  }
  ++round;
}

void ZudorovodIvizRoundTrackerController::OnDeal() {
  if (auto* cell = Outcome(round - 1)) {
    cell->SetVisible(true, false);
    cell->SetAsCurrent();
  }
}

void ZudorovodIvizRoundTrackerController::OnDealComplete(bool correct) {
  if (auto* cell = Outcome(round - 1)) {
    cell->SetVisible(true, false);
    cell->SetOutcomeState(correct);
  }
  // Must come after the cell is updated, since the index is derived from this number.
  ++round;
}

// Rebuilds the looks from the log instead of from live calls, so the round number is neither used
// nor changed. Lines are only switched on here; those left from an earlier game have to be cleared
// with HideAll first.
void ZudorovodIvizRoundTrackerController::PopulateResultsScreen(const ZudorovodIviz::GameLog& log) {
  using ZudorovodIviz::ChoiceResult;
  const int threshold = static_cast<int>(std::ceil(SHTunables::Data().StreakThreshold));
  for (int i = 0; i < static_cast<int>(_choiceElements.size()); ++i) {
    if (auto* cell = Choice(i)) {
      switch (log.GetChoiceResult(i)) {
        case ChoiceResult::correct:
          cell->SetChoiceState(true, Bonus::None);
          break;
        case ChoiceResult::nice:
          cell->SetChoiceState(true, Bonus::CloseCorrect);
          break;
        case ChoiceResult::great:
          cell->SetChoiceState(true, Bonus::Exact);
          break;
        case ChoiceResult::close:
          cell->SetChoiceState(false, Bonus::CloseFail);
          break;
        // A round without an answer gets the same look as a wrong one.
        case ChoiceResult::incorrect:
        case ChoiceResult::none:
          cell->SetChoiceState(false, Bonus::None);
          break;
      }
    }
    if (auto* cell = Outcome(i)) cell->SetOutcomeState(log.GetOutcome(i));
    const int s = log.GetChoiceStreak(i);
    if (s == threshold) {
      ShowLine(i - 1);
      ShowLine(i - 2);
    } else if (s > threshold) {
      ShowLine(i - 1);
    }
  }
}
