/*
 * Plays the feedback for scored hands one after another and controls which popups show over the
 * grid. A scoring log either starts the feedback routine at once or waits in a queue that OnFrame
 * empties one log at a time; _processingLog marks the routine as busy. The routine runs through
 * the legend trigger, the popups, the streak and the score, and then updates the hand values.
 * Popups marked as standing survive the general hide, so a passing popup can come and go over
 * them.
 */
#include "games/vizorevov/screen/scoring_visuals.h"

#include <algorithm>

#include "engine/audio/audio_toolkit.h"
#include "engine/text/format.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/screen/hand_legend.h"
#include "ui/audio/audio_names.h"

// --- GridBoardPopupDriver ----------------------------------------------------------------------

void GridBoardPopupDriver::DeactivateGridBoardPopups() {
  bool standing = false;
  for (PopupType& p : _popupObjects)
    if (engine::SceneObject* o = p.Object.Get()) {
      const bool stays = Standing(p.Style);
      o->SetActive(stays);
      // One standing popup with an object is enough to keep the driver's own object active, since
      // switching that off would hide the standing popup with it.
      standing = standing || stays;
    }
  Owner()->SetActive(standing);
}

bool GridBoardPopupDriver::Standing(PopupStyle style) const {
  return std::find(_standing.begin(), _standing.end(), style) != _standing.end();
}

void GridBoardPopupDriver::ShowStandingPopup(PopupStyle style) {
  // Adding a style twice would do no harm to the hide, which erases every copy, but the test keeps
  // the list free of duplicates.
  if (!Standing(style)) _standing.push_back(style);
  ActivateGridBoardPopup(style);
}

void GridBoardPopupDriver::HideStandingPopup(PopupStyle style) {
  // The style has to leave the list before the hide, which keeps whatever is still listed. Passing
  // popups on show at that moment are hidden too.
  std::erase(_standing, style);
  DeactivateGridBoardPopups();
}

engine::SceneObject* GridBoardPopupDriver::GetObject(PopupStyle style) const {
  // The first entry with the style decides. An entry whose object is gone returns null without an
  // error; the error is logged only when no entry has the style.
  for (const PopupType& p : _popupObjects)
    if (p.Style == style) return p.Object.Get();
  ZJDebug::LogError("Missing Object for " + engine::NameOf(style));
  return nullptr;
}

bool GridBoardPopupDriver::Showing(PopupStyle style) const {
  if (!Owner()->ActiveSelf()) return false;
  for (const PopupType& p : _popupObjects)
    if (p.Style == style)
      if (engine::SceneObject* o = p.Object.Get(); o && o->ActiveSelf()) return true;
  return false;
}

void GridBoardPopupDriver::ActivateGridBoardPopup(
    PopupStyle style, const VizoRevov::GameLog::ScoringLog* popupInformation) {
  Owner()->SetActive(true);
  // Streak only switches the driver's object on. Returning here keeps it from reaching GetObject,
  // which logs an error for a style without an entry.
  if (style == PopupStyle::Streak) return;
  engine::SceneObject* popup = GetObject(style);
  if (!popup) return;
  popup->SetActive(true);
  // Standing and rejected popups come without a log, so they are shown with the content they
  // already have.
  if (!popupInformation) return;
  if (style == PopupStyle::HandValue) {
    if (auto* helper = popup->GetComponentInChildren<ScoringPopupHandValueHelper>(true))
      helper->SetHandShoutout(static_cast<int>(popupInformation->topResult));
  } else if (style == PopupStyle::Modifier) {
    if (auto* helper = popup->GetComponentInChildren<ScoringPopupModifierHelper>(true))
      helper->SetModifier(*popupInformation);
  }
}

// --- popup helpers -----------------------------------------------------------------------------

void ScoringPopupHandValueHelper::SetHandShoutout(int topResult) {
  // A result of zero or less leaves the shoutouts as they were instead of hiding them.
  if (topResult <= 0) return;
  if (engine::SceneObject* bonus = _bonusValueShoutout.Get())
    bonus->SetActive(topResult >= 5 && topResult <= 7);
  // Entry i belongs to result i + 1, so a result of 3 shows entry 2 and hides the others.
  for (size_t i = 0; i < _handValueShoutouts.size(); ++i)
    if (engine::SceneObject* o = _handValueShoutouts[i].Get())
      o->SetActive(topResult == static_cast<int>(i) + 1);
}

void ScoringPopupModifierHelper::SetModifier(const VizoRevov::GameLog::ScoringLog& log) {
  const std::string base = engine::Format("{0:N0}", log.basePoints);
  const bool multiplied = log.modifier > 0;
  const std::string modifier = multiplied ? engine::Format("{0}", log.modifier) : std::string();
  // The three lists go together by index. The sign and multiplier lists may be shorter, and a
  // missing partner is skipped.
  for (size_t i = 0; i < _baseScores.size(); ++i) {
    engine::Label* l = _baseScores[i].Get();
    if (!l) continue;
    l->SetText(base);
    l->SetAlignment(multiplied ? engine::HorizontalAlignment::Right : engine::HorizontalAlignment::Center,
                    l->VAlign());
    engine::Label* sign = i < _signs.size() ? _signs[i].Get() : nullptr;
    engine::Label* times = i < _modifiers.size() ? _modifiers[i].Get() : nullptr;
    if (sign) sign->SetEnabled(multiplied);
    if (times) {
      times->SetEnabled(multiplied);
      if (multiplied) times->SetText(modifier);
    }
    // Alone, in the middle of the box; beside the multiplier, base, sign and multiplier read as
    // one line whose middle is the box's.
    engine::RectTransform* rect = l->GetRectTransform();
    engine::RectTransform* signRect = sign ? sign->GetRectTransform() : nullptr;
    engine::RectTransform* timesRect = times ? times->GetRectTransform() : nullptr;
    if (!rect) continue;
    float x = 0;
    if (multiplied && signRect && timesRect) {
      // The sign is moved off centre by half the difference of the two text widths. With a base
      // 120 wide and a multiplier 60 wide it sits at 30; the base then runs from -90 to 30 and the
      // multiplier from 30 to 90, each pushed outward by kSignGap, so the line is centred on 0.
      const float signX = (l->GetPreferredValues(base, 0).x - times->GetPreferredValues(modifier, 0).x) / 2;
      // The base text is right-aligned, so it is the right edge of its rectangle that has to stop
      // kSignGap short of the sign.
      x = signX - kSignGap - rect->GetRect().width / 2;
      signRect->SetAnchoredPosition({signX, signRect->AnchoredPosition().y});
      timesRect->SetAnchoredPosition(
          {signX + kSignGap + timesRect->GetRect().width / 2, timesRect->AnchoredPosition().y});
    }
    rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
  }
  engine::SceneObject* bonus = _bonusIndicator.Get();
  // The bonus indicator takes precedence over the other two, but only if it exists. Otherwise the
  // streak length decides: 3 or more shows the streak indicator, 2 or less the standard one.
  const bool bonusHand = bonus && VizoRevov::IsBonusResult(log.topResult);
  if (bonus) bonus->SetActive(bonusHand);
  if (engine::SceneObject* streak = _streakIndicator.Get()) streak->SetActive(!bonusHand && log.streakCount > 2);
  if (engine::SceneObject* standard = _standardIndicator.Get())
    standard->SetActive(!bonusHand && log.streakCount < 3);
}

void ScoringPopupStreakHelper::SetStreak(const VizoRevov::GameLog::ScoringLog& log) {
  // The threshold is the one SetModifier uses for its streak indicator, so the two have to change
  // together.
  const bool on = log.streakCount >= 3;
  if (engine::Label* s = _streak.Get()) s->SetEnabled(on);
  if (engine::Label* l = _streakLength.Get()) {
    l->SetEnabled(on);
    if (on) l->SetText(std::to_string(log.streakCount));
  }
}

// --- ScoringVisualDirector ---------------------------------------------------------------------

namespace VizoRevov {

void ScoringVisualDirector::Initialize(ScoringTracker* scoring, SequencedNumberLabel* scoreLabel,
                                       SequencedNumberLabel* streakLabel,
                                       HandLegendController* handLegend,
                                       GridBoardPopupDriver* popupDriver) {
  _scoring = scoring;
  _scoreLabel = scoreLabel;
  _streakLabel = streakLabel;
  _handLegend = handLegend;
  gridboardPopup = popupDriver;
  _scoringQueue.clear();
  _processingLog.reset();
  if (scoreLabel) {
    scoreLabel->SetValueInstant(0);
    scoreLabel->SetPlayCountingSound(true);
  }
  if (streakLabel) streakLabel->SetValueInstant(0);
  if (popupDriver) popupDriver->DeactivateGridBoardPopups();
  // High Card as the rank to beat makes the legend start in its main form.
  if (handLegend && scoring) handLegend->Initialize(scoring, PokerHand::Rank::HighCard);
}

void ScoringVisualDirector::AddScoringLog(const GameLog::ScoringLog& log) {
  if (!_processingLog && IsActiveAndEnabled()) {
    // The log must be stored before the routine starts, because Feedback reads it in its first
    // statement. It also marks the director as busy, so logs that arrive meanwhile are queued.
    _processingLog = log;
    StartRoutine(Feedback());
    return;
  }
  _scoringQueue.push_back(log);
}

void ScoringVisualDirector::OnFrame() {
  if (_scoringQueue.empty() || _processingLog) return;
  _processingLog = std::move(_scoringQueue.front());
  _scoringQueue.pop_front();
  StartRoutine(Feedback());
}

void ScoringVisualDirector::PlayResultsSound(TopResultModifier topResult) {
  AudioSFXNames sound;
  switch (topResult) {
    case TopResultModifier::Nut:
      sound = AudioSFXNames::NQ_Larkmoor_Match_Nuts;
      break;
    case TopResultModifier::High:
      sound = AudioSFXNames::NQ_Larkmoor_Match_Great;
      break;
    case TopResultModifier::Medium:
      sound = AudioSFXNames::NQ_Larkmoor_Match_Nice;
      break;
    case TopResultModifier::Low:
      sound = AudioSFXNames::NQ_Larkmoor_Match_Ok;
      break;
    case TopResultModifier::BonusHand30:
    case TopResultModifier::BonusHand20:
    case TopResultModifier::BonusHand10:
      sound = AudioSFXNames::NQ_Larkmoor_Match_BonusHand;
      break;
    default:
      // Results without a sound leave here, so the call below never reads an unset value.
      return;
  }
  engine::AudioToolkit::Instance().Play(engine::NameOf(sound));
}

engine::Routine ScoringVisualDirector::Feedback() {
  // The routine works on its own copy because Initialize can clear _processingLog while it is
  // waiting.
  const GameLog::ScoringLog log = *_processingLog;
  if (HandLegendController* legend = _handLegend.Get()) legend->OnHandPlayed(log.hand);
  co_await engine::WaitSeconds{_scoringDelayBeforePopup};
  GridBoardPopupDriver* popups = gridboardPopup.Get();
  if (log.topResult != TopResultModifier::None) {
    if (popups) popups->ActivateGridBoardPopup(GridBoardPopupDriver::PopupStyle::HandValue, &log);
    PlayResultsSound(log.topResult);
    co_await engine::WaitSeconds{_scoringPopupHandValueDuration};
  }
  // The driver is fetched again after each wait, since it may have been destroyed in the meantime.
  if ((popups = gridboardPopup.Get()))
    popups->ActivateGridBoardPopup(GridBoardPopupDriver::PopupStyle::Streak, &log);
  if (SequencedNumberLabel* streak = _streakLabel.Get())
    streak->SetTargetValue(static_cast<float>(log.streakCount), true);
  co_await engine::WaitSeconds{_modifierDelayDuration};
  if ((popups = gridboardPopup.Get()))
    popups->ActivateGridBoardPopup(GridBoardPopupDriver::PopupStyle::Modifier, &log);
  co_await engine::WaitSeconds{_popupCompleteDuration};
  if ((popups = gridboardPopup.Get())) popups->DeactivateGridBoardPopups();
  if (_scoring) {
    // The label counts to the tracker's running total, not to a sum built up from the logs played
    // here.
    if (SequencedNumberLabel* score = _scoreLabel.Get())
      score->SetTargetValue(static_cast<float>(_scoring->GameLog()->TotalScore()), true);
    // Bonus results leave the hand values unchanged. For other hands the values are updated first
    // and the legend redrawn after, so the rows show the new numbers.
    if (!IsBonusResult(log.topResult)) {
      _scoring->UpdateDynamicScoring(log.hand.HandRank(), static_cast<int>(log.topResult));
      if (HandLegendController* legend = _handLegend.Get()) legend->RefreshLegend(0);
    }
  }
  // Clearing the log is what lets OnFrame start the next one in the queue.
  _processingLog.reset();
  co_await engine::NextFrame();
}

void ScoringVisualDirector::OnBonusHandRejected(BoardState&) {
  // A rejection runs beside the scoring queue, not through it, and while the director is inactive
  // it is dropped, not kept for later.
  if (IsActiveAndEnabled()) StartRoutine(RejectedFeedback());
}

engine::Routine ScoringVisualDirector::RejectedFeedback() {
  if (GridBoardPopupDriver* popups = gridboardPopup.Get())
    popups->ActivateGridBoardPopup(GridBoardPopupDriver::PopupStyle::RejectedHand);
  co_await engine::WaitSeconds{_handRejectedPopupDuration};
  // Standing popups stay visible through this hide, so the bonus hand popup remains after the
  // rejection is gone.
  if (GridBoardPopupDriver* popups = gridboardPopup.Get()) popups->DeactivateGridBoardPopups();
}

}  // namespace VizoRevov
