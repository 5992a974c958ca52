#pragma once
// Feedback of a Zudorovod Iviz answer: the bonus popup (Close, Nice, Great, Ok) and the streak
// popup ("+30%"), the Lose popup that ends the lightning phase, and the round tracker: two rows
// of cells, one cell per regular round (the answer, then the showdown), with lines joining the
// answers of a running streak.
//
// ScoringVisualDirector::ProcessingScoringLog (a routine, after a judged answer):
//   bonus popup by the bonus level (CloseFail Close, CloseCorrect Nice, Exact Great, a right
//   answer without bonus Ok, a wrong one nothing) and its sound, then `_bonusPopupDuration`;
//   with a streak of StreakThreshold or more and a multiplier above 1 the streak popup for
//   `_streakPopupDuration`; then every popup hidden, and the routine ends a frame later.
// ZudorovodIvizPopupDriver: `ActivatePopup(style, multiplier)` shows the driver and that style's
//   object (the streak popup writes "+{0}%" of the multiplier), plays the style's sound (none for
//   Lose) and moves the driver onto its holder; `DeactivatePopups` hides all (also when created).
//   A style without an object logs "Missing Object for <style>".
// ZudorovodIvizRoundTrackerController: the live calls of the round managers (never during the
//   lightning phase) and `PopulateResultsScreen` (log) for the results panel, which sets the
//   cells' looks without changing which are shown. Line i joins cells i and i + 1.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/data/enum_table.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "games/holdem/zudorovodiviz/equity_guess_result.h"
#include "games/holdem/zudorovodiviz/game_log.h"
#include "ui/sequence/sequenced_element.h"

class ZudorovodIvizStreakPopupHelper : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Label>> _streakValueLabels;

  // Every label enabled, showing "+{0:0.##}%" with (multiplier - 1) × 100 (1.3: "+30%").
  void SetStreak(float multiplier);
};

class ZudorovodIvizPopupDriver : public engine::Component {
 public:
  enum class PopupStyle : int { Close = 0, Nice = 1, Great = 2, Streak = 3, Ok = 4, Lose = 5 };
  enum class PopupSound : int {
    NQ_Larkmoor_SH_Close = 0,
    NQ_Larkmoor_SH_Nice = 1,
    NQ_Larkmoor_Match_Great = 2,
    NQ_Larkmoor_SH_Streak = 3,
    NQ_Larkmoor_SH_Ok = 4,
  };
  struct PopupType {
    PopupStyle Style = PopupStyle::Close;
    engine::Handle<engine::SceneObject> Object;
    PopupSound Sound = PopupSound::NQ_Larkmoor_SH_Close;
  };

  std::vector<PopupType> _popupObjects;
  engine::Handle<engine::SceneObject> _popupLocation;

  void Initialize() { DeactivatePopups(); }
  // `popupInfo`: the streak multiplier of a Streak popup; unused by the other styles.
  void ActivatePopup(PopupStyle style, float popupInfo = 0);
  void DeactivatePopups();
  engine::SceneObject* GetObject(PopupStyle style) const;
  // The driver and that style's object are shown.
  bool IsShowing(PopupStyle style) const;

 protected:
  void OnCreated() override { DeactivatePopups(); }
};

namespace ZudorovodIviz {

class ScoringVisualDirector : public engine::Component {
 public:
  engine::Handle<ZudorovodIvizPopupDriver> _popupDriver;
  float _bonusPopupDuration = 1;
  float _streakPopupDuration = 1;

  // Starts the routine; `winningHand`: the answer was right; `streak`: the streak after it.
  void ProcessingScoringLog(bool winningHand, EquityGuessResult::BonusLevel bonusLevel, int streak,
                            bool lightningRound);
  void AddScoringEvent(bool winningHand, EquityGuessResult::BonusLevel bonusLevel, int streak) {
    ProcessingScoringLog(winningHand, bonusLevel, streak, false);
  }
  bool InProgress() const { return _running > 0; }

 private:
  engine::Routine Process(bool winningHand, EquityGuessResult::BonusLevel bonusLevel, int streak);
  int _running = 0;
};

}  // namespace ZudorovodIviz

class ZudorovodIvizRoundTrackerElement : public engine::Component {
 public:
  // A look of the cell: a painted sprite tinted by a colour.
  struct Look {
    std::string sprite;
    engine::Color color = engine::Color::White();
  };

  engine::Handle<engine::Image> _image;
  SequenceInfo _sequenceInfoIn;
  SequenceInfo _sequenceInfoOut;
  Look _currentRoundSprite, _correctChoiceSprite, _incorrectChoiceSprite, _niceChoiceSprite,
      _greatChoiceSprite, _closeChoiceSprite, _correctOutcomeSprite, _incorrectOutcomeSprite;

  // Plays the in (visible) or out sequence; instant: snaps it to its end.
  void SetVisible(bool visible, bool instant);
  void SetAsCurrent() { Apply(_currentRoundSprite); }
  // Close, Nice and Great by bonus; else the right or wrong look (the wrong one with its sound).
  void SetChoiceState(bool correct, EquityGuessResult::BonusLevel bonus);
  void SetOutcomeState(bool correct) { Apply(correct ? _correctOutcomeSprite : _incorrectOutcomeSprite); }

  bool Visible() const { return _visible; }
  const std::string& SpriteName() const;

 private:
  void Apply(const Look& look);
  bool _visible = false;
};

class ZudorovodIvizRoundTrackerController : public engine::Component {
 public:
  std::vector<engine::Handle<ZudorovodIvizRoundTrackerElement>> _choiceElements;
  std::vector<engine::Handle<ZudorovodIvizRoundTrackerElement>> _outcomeElements;
  std::vector<engine::Handle<engine::Image>> _streakLines;
  int round = 1;

  void OnNewRound();
  // `streakBefore`: the win streak before this answer.
  void OnConfirmChoice(int streakBefore, bool correct, EquityGuessResult::BonusLevel bonusLevel);
  void OnTimeOut();
  void OnDeal();
  void OnDealComplete(bool correct);
  void PopulateResultsScreen(const ZudorovodIviz::GameLog& log);

  // Cells and lines shown at once (the results panel's tracker), and back to all hidden.
  void ShowAll();
  void HideAll();

 protected:
  void OnCreated() override { HideAll(); }

 private:
  ZudorovodIvizRoundTrackerElement* Choice(int index) const;
  ZudorovodIvizRoundTrackerElement* Outcome(int index) const;
  void ShowLine(int index);
};

ENGINE_ENUM(ZudorovodIvizPopupDriver::PopupStyle, "ZudorovodIvizPopupDriver+PopupStyle", Close,
            Nice, Great, Streak, Ok, Lose)
ENGINE_ENUM(ZudorovodIvizPopupDriver::PopupSound, "ZudorovodIvizPopupDriver+PopupSound",
            NQ_Larkmoor_SH_Close, NQ_Larkmoor_SH_Nice, NQ_Larkmoor_Match_Great,
            NQ_Larkmoor_SH_Streak, NQ_Larkmoor_SH_Ok)
