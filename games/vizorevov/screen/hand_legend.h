#pragma once
// The hand-value legend beside the grid, and two small pieces of the bonus round.
//
// HandLegendController
// - `Initialize(scoring, rankToBeat)`: keeps the tuning record, the tracker and the rank; hides
//   both legends; High Card (or lower) shows the main legend, anything higher the bonus legend.
// - Main legend: ten rows, Royal Flush first (row k shows rank 9 − k), each with the rank's
//   current and base values (`HandLegendBaseValue::SetValue`).
// - Bonus legend: the bonus percentage, the Royal Flush's current value as "{0}%" (in the bonus
//   round the values of Full House and above hold the percentage). Its hand-to-beat line shows
//   only once a hand to beat is set.
// - `SetBonusLegendVisible`: both legends shown and the hand-over sequence played.
// - `ShowBonusMissed`: the bonus round ran out without a bonus hand: the percentage reads
//   "0%", what the session earned (until the next clock tick redraws it).
// - `RefreshLegend(ignored)` redraws the active legend (a timer's per-second callback fits).
// - `OnHandPlayed(hand)`: the "HandPlayed" trigger on the row of the hand's rank (element
//   9 − rank of the bonus or the main animators).
//
// HandLegendBaseValue::SetValue(value, base): value 0 reads "-" in the dimmed colours; below its
// base the row is dimmed (SubTitle texts on the Divider backing), otherwise BodyPrimary on
// PanelFill with the value in ProgressPositive above its base; the value counts to the new one.
//
// HandToBeatHelper: when enabled, the label's template text (kept when the component is
// created) formatted with the name of the hand to beat in the player's language, in capitals
// ("FULL HOUSE"; in French "FULL").
// BonusHandGridPopupActivator: while its object is enabled the grid shows the BonusHand popup
// as a standing one, which the other popups' hides leave (the driver linked as
// "GGP_ScoringPopup" unless one is set).

#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "games/vizorevov/gp_tunables.h"
#include "games/vizorevov/hand.h"
#include "games/vizorevov/scoring_tracker.h"
#include "games/vizorevov/screen/scoring_visuals.h"
#include "ui/sequence/sequenced_element.h"
#include "ui/sequence/sequenced_number_label.h"

class HandLegendBaseValue : public engine::Component {
 public:
  engine::Handle<engine::Label> _headerLabel;
  engine::Handle<SequencedNumberLabel> _valueSequencedLabel;
  engine::Handle<engine::Image> _backingImage;
  std::string _standardNumberFormat = "{0:n0}";

  void SetValue(int value, int baseValue);
};

class HandLegendController : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> _mainGameLegend;
  std::array<engine::Handle<engine::Animator>, 10> _mainGameAnimators;
  engine::Handle<engine::SceneObject> _bonusHandLegend;
  std::array<engine::Handle<engine::Animator>, 10> _bonusHandAnimators;
  engine::Handle<SequenceHandler> _sequenceToBonusRound;
  engine::Handle<engine::Label> _bonusValue;
  engine::Handle<engine::SceneObject> _handToBeatLine;  // in the bonus legend

  void Initialize(VizoRevov::ScoringTracker* scoring, PokerHand::Rank handRankToBeat);
  void SetMainLegend();
  void SetBonusLegend();
  void SetBonusLegendVisible();
  void ShowBonusMissed();
  void RefreshLegend(int ignored);
  void OnHandPlayed(const VizoRevov::Hand& hand);

  bool BonusRound() const { return _bonusRound; }
  bool MainLegendActive() const;

 private:
  std::vector<HandLegendBaseValue*> Rows() const;

  GPTunables::GPData _tuningData;
  engine::Handle<engine::SceneObject> _activeLegend;
  PokerHand::Rank _handRankToBeat = PokerHand::Rank::HighCard;
  VizoRevov::ScoringTracker* _scoring = nullptr;
  bool _bonusRound = false;
};

class HandToBeatHelper : public engine::Component {
 public:
  std::string _cachedOriginalString;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
};

class BonusHandGridPopupActivator : public engine::Component {
 public:
  static constexpr const char* kLinkName = "GGP_ScoringPopup";
  engine::Handle<GridBoardPopupDriver> _popupDriver;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  GridBoardPopupDriver* Driver();
};
