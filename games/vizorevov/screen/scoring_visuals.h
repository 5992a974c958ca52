#pragma once
// The feedback of scored hands, one at a time, and the popups over the grid.
//
// ScoringVisualDirector (the tracker's `ScoringFeedback`): a scored hand's log waits in a queue
// while an earlier one's feedback plays; each frame with a waiting log and nothing playing, the
// first one starts:
//   1. the legend row of its rank pulses; 1 s;
//   2. with a tier: the HandValue popup shouting it, with its sound; 1 s;
//   3. the streak label counts to the log's streak; 0.25 s;
//   4. the Modifier popup (base points and multiplier); 0.75 s;
//   5. popups hidden; the score label counts to the game's total now (queued hands included);
//      a main-game hand then moves the hand values (`UpdateDynamicScoring`) and the legend
//      recounts; a frame later the next log may start.
// A rejected hand shows the RejectedHand popup for 1 s on its own timer, then hides every popup.
//
// GridBoardPopupDriver: popups by style. Showing one shows the driver's own layer and the
// style's object (filled from the log for HandValue and Modifier) and hides nothing; only
// `DeactivateGridBoardPopups` hides. A style without an object logs "Missing Object for " + its
// name. A standing popup (the bonus round's hand to beat, shown while its activator is on)
// outlasts those hides, so a rejected hand's banner does not take it away; it goes when it is
// laid down (`HideStandingPopup`) or the driver is initialized.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/data/enum_table.h"
#include "engine/ui/label.h"
#include "games/vizorevov/board_state.h"
#include "games/vizorevov/game_log.h"
#include "games/vizorevov/scoring_tracker.h"
#include "ui/sequence/sequenced_number_label.h"

class HandLegendController;

class GridBoardPopupDriver : public engine::Component {
 public:
  enum class PopupStyle : int { HandValue = 0, Modifier = 1, Streak = 2, RejectedHand = 3,
                                TimesUp = 4, BonusHand = 5 };
  struct PopupType {
    PopupStyle Style = PopupStyle::HandValue;
    engine::Handle<engine::SceneObject> Object;
  };

  engine::Handle<engine::SceneObject> _gridBoardCenter;  // not read
  std::vector<PopupType> _popupObjects;

  void Initialize() {
    _standing.clear();
    DeactivateGridBoardPopups();
  }
  void DeactivateGridBoardPopups();
  void ShowStandingPopup(PopupStyle style);
  void HideStandingPopup(PopupStyle style);
  void ActivateGridBoardPopup(PopupStyle style,
                              const VizoRevov::GameLog::ScoringLog* popupInformation = nullptr);
  engine::SceneObject* GetObject(PopupStyle style) const;
  // The style's object is showing (and so is the driver's layer).
  bool Showing(PopupStyle style) const;

 private:
  bool Standing(PopupStyle style) const;

  std::vector<PopupStyle> _standing;
};
ENGINE_ENUM(GridBoardPopupDriver::PopupStyle, "GridBoardPopupDriver+PopupStyle", HandValue,
            Modifier, Streak, RejectedHand, TimesUp, BonusHand)

// The tier shout-outs: entry i belongs to the top result i + 1 (Nut, High, Medium, Low).
class ScoringPopupHandValueHelper : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SceneObject>> _handValueShoutouts;
  engine::Handle<engine::SceneObject> _bonusValueShoutout;

  // 0 or less changes nothing; else the bonus shout-out shows exactly for 5, 6 and 7, and entry
  // i exactly for i + 1.
  void SetHandShoutout(int topResult);
};

class ScoringPopupModifierHelper : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Label>> _baseScores;
  std::vector<engine::Handle<engine::Label>> _modifiers;
  std::vector<engine::Handle<engine::Label>> _signs;
  engine::Handle<engine::SceneObject> _streakIndicator;
  engine::Handle<engine::SceneObject> _standardIndicator;
  engine::Handle<engine::SceneObject> _bonusIndicator;  // the bonus round's payout; may be missing

  // Base points grouped as the language groups; the multiplier in the culture's general number
  // format and its signs only when it is above 0, else the points stand alone, centred; the
  // bonus indicator for a bonus hand (the standard one without it), else the streak indicator
  // from a streak of 3, else the standard one.
  void SetModifier(const VizoRevov::GameLog::ScoringLog& log);

 private:
  // Space between the sign's middle and the base's right end, and the multiplier's left end.
  static constexpr float kSignGap = 25;
};

class ScoringPopupStreakHelper : public engine::Component {
 public:
  engine::Handle<engine::Label> _streak;
  engine::Handle<engine::Label> _streakLength;

  void SetStreak(const VizoRevov::GameLog::ScoringLog& log);
};

namespace VizoRevov {

class ScoringVisualDirector : public engine::Component, public ScoringFeedback {
 public:
  float _scoringDelayBeforePopup = 1;
  float _scoringPopupHandValueDuration = 1;
  float _modifierDelayDuration = 0.25f;
  float _popupCompleteDuration = 0.75f;
  float _handRejectedPopupDuration = 1;
  engine::AnimationCurve _carouselRotationCurve;  // not read here

  void Initialize(ScoringTracker* scoring, SequencedNumberLabel* scoreLabel,
                  SequencedNumberLabel* streakLabel, HandLegendController* handLegend,
                  GridBoardPopupDriver* popupDriver);
  void AddScoringLog(const GameLog::ScoringLog& log) override;
  bool IsQueueEmpty() const { return _scoringQueue.empty() && !_processingLog; }
  void OnBonusHandRejected(BoardState& state);
  static void PlayResultsSound(TopResultModifier topResult);

  size_t Waiting() const { return _scoringQueue.size(); }

 protected:
  void OnFrame() override;

 private:
  engine::Routine Feedback();
  engine::Routine RejectedFeedback();

  ScoringTracker* _scoring = nullptr;
  std::deque<GameLog::ScoringLog> _scoringQueue;
  std::optional<GameLog::ScoringLog> _processingLog;
  engine::Handle<SequencedNumberLabel> _scoreLabel, _streakLabel;
  engine::Handle<GridBoardPopupDriver> gridboardPopup;
  engine::Handle<HandLegendController> _handLegend;
};

}  // namespace VizoRevov
