/*
 * Shows what each poker hand is worth beside the grid and switches between a main legend of many
 * rows and a bonus legend with one percentage. Initialize stores the tracker and picks the legend
 * from the rank to beat; the numbers drawn later come from that tracker, so it has to run first.
 * The legend drawn last is remembered, and a refresh redraws that one. Two small components act
 * when they are enabled: one fills a label template with the hand to beat, the other keeps a grid
 * popup standing until it is disabled.
 */
#include "games/vizorevov/screen/hand_legend.h"

#include "engine/text/format.h"
#include "engine/text/letter_case.h"
#include "framework/links/nq_link_collection.h"
#include "ui/localization/localization_manager.h"
#include "ui/palette/color_palette.h"

namespace {
engine::Color Theme(ColorPaletteLookups role) {
  return ColorPaletteManager::ThemeColor(role);
}
void SetShown(const engine::Handle<engine::SceneObject>& object, bool shown) {
  if (engine::SceneObject* o = object.Get()) o->SetActive(shown);
}
}  // namespace

// --- HandLegendBaseValue -----------------------------------------------------------------------

void HandLegendBaseValue::SetValue(int value, int baseValue) {
  engine::Label* header = _headerLabel.Get();
  SequencedNumberLabel* counter = _valueSequencedLabel.Get();
  engine::Label* valueText = counter ? counter->TextLabel() : nullptr;
  engine::Image* backing = _backingImage.Get();
  // Zero is handled before the comparison with the base, because 0 against a base of 0 would
  // otherwise count as equal and get the bright colours.
  if (value == 0) {
    if (counter) counter->SetValueInstant(0, "-");
    if (header) header->SetColor(Theme(ColorPaletteLookups::SubTitle));
    if (valueText) valueText->SetColor(Theme(ColorPaletteLookups::SubTitle));
    if (backing) backing->SetColor(Theme(ColorPaletteLookups::Divider));
    return;
  }
  // With a base of 50, a value of 40 dims the whole row, 50 is plain, and 60 changes only the
  // number's colour compared with 50.
  const bool below = value < baseValue;
  if (header)
    header->SetColor(Theme(below ? ColorPaletteLookups::SubTitle : ColorPaletteLookups::BodyPrimary));
  if (backing)
    backing->SetColor(Theme(below ? ColorPaletteLookups::Divider : ColorPaletteLookups::PanelFill));
  if (valueText)
    valueText->SetColor(Theme(value > baseValue  ? ColorPaletteLookups::ProgressPositive
                              : value == baseValue ? ColorPaletteLookups::BodyPrimary
                                                   : ColorPaletteLookups::SubTitle));
  if (counter) counter->SetTargetValue(static_cast<float>(value), true, _standardNumberFormat);
}

// --- HandLegendController ----------------------------------------------------------------------

std::vector<HandLegendBaseValue*> HandLegendController::Rows() const {
  // SetMainLegend gives out ranks by position in this list, so the rows have to come out with
  // Royal Flush first.
  engine::SceneObject* legend = _mainGameLegend.Get();
  return legend ? legend->GetComponentsInChildren<HandLegendBaseValue>(true)
                : std::vector<HandLegendBaseValue*>{};
}

void HandLegendController::Initialize(VizoRevov::ScoringTracker* scoring,
                                      PokerHand::Rank handRankToBeat) {
  _tuningData = GPTunables::Data();
  _handRankToBeat = handRankToBeat;
  _scoring = scoring;
  // Both legends are switched off first because SetMainLegend and SetBonusLegend only switch their
  // own on; a legend from an earlier session would otherwise stay visible.
  SetShown(_mainGameLegend, false);
  SetShown(_bonusHandLegend, false);
  if (static_cast<int>(handRankToBeat) <= static_cast<int>(PokerHand::Rank::HighCard)) {
    _bonusRound = false;
    SetShown(_handToBeatLine, false);
    SetMainLegend();
  } else {
    _bonusRound = true;
    SetBonusLegend();
  }
}

void HandLegendController::SetMainLegend() {
  SetShown(_mainGameLegend, true);
  _activeLegend = _mainGameLegend;
  if (!_scoring) return;
  std::vector<HandLegendBaseValue*> rows = Rows();
  // The limit of ten keeps the rank from going negative: k = 0 gives 9 and k = 9 gives 0, High
  // Card.
  for (size_t k = 0; k < rows.size() && k < 10; ++k) {
    const auto rank = static_cast<PokerHand::Rank>(9 - static_cast<int>(k));
    rows[k]->SetValue(_scoring->GetCurrentScoringValueForRank(rank),
                      _scoring->GetBaseScoringValueForRank(rank));
  }
}

void HandLegendController::SetBonusLegend() {
  SetShown(_bonusHandLegend, true);
  _activeLegend = _bonusHandLegend;
  if (_bonusRound) SetShown(_handToBeatLine, true);
  if (engine::Label* value = _bonusValue.Get(); value && _scoring)
    value->SetText(engine::Format(
        "{0}%", _scoring->GetCurrentScoringValueForRank(PokerHand::Rank::RoyalFlush)));
}

void HandLegendController::ShowBonusMissed() {
  if (engine::Label* value = _bonusValue.Get()) value->SetText(engine::Format("{0}%", 0));
}

void HandLegendController::SetBonusLegendVisible() {
  // _activeLegend is left as it was, so RefreshLegend keeps redrawing the legend that was set
  // last.
  SetShown(_mainGameLegend, true);
  SetShown(_bonusHandLegend, true);
  if (SequenceHandler* sequence = _sequenceToBonusRound.Get()) sequence->PlaySequence();
}

bool HandLegendController::MainLegendActive() const {
  // The first test is needed because two empty handles would both yield null and compare as equal.
  return _activeLegend.Get() && _activeLegend.Get() == _mainGameLegend.Get();
}

void HandLegendController::RefreshLegend(int) {
  if (MainLegendActive())
    SetMainLegend();
  else
    SetBonusLegend();
}

void HandLegendController::OnHandPlayed(const VizoRevov::Hand& hand) {
  const int index = 9 - static_cast<int>(hand.HandRank());
  // A negative index has to be dropped here, before the cast to size_t turns it into a huge one.
  if (index < 0 || index > 9) return;
  auto& animators = _bonusRound ? _bonusHandAnimators : _mainGameAnimators;
  engine::Animator* row = animators[static_cast<size_t>(index)].Get();
  if (row && row->IsActiveAndEnabled()) row->SetTrigger("HandPlayed");
}

// --- HandToBeatHelper, BonusHandGridPopupActivator ----------------------------------------------

void HandToBeatHelper::OnCreated() {
  // The template is kept because OnEnabled overwrites the label; formatting the label's own text a
  // second time would find no placeholder.
  if (engine::Label* label = Owner()->GetComponent<engine::Label>())
    _cachedOriginalString = label->Text();
}

void HandToBeatHelper::OnEnabled() {
  engine::Label* label = Owner()->GetComponent<engine::Label>();
  if (!label || _cachedOriginalString.empty()) return;
  // The hand's name in the player's language, as the legend and the messages name it.
  const std::string rank = engine::ToUpper(LocalizationManager::TextOf(
      PokerHand::GetLocalizationKeyOfHandRank(VizoRevov::ScoringTracker::HandToBeat())));
  label->SetText(engine::Format(_cachedOriginalString, rank));
}

GridBoardPopupDriver* BonusHandGridPopupActivator::Driver() {
  // A driver found through the link is not stored, so the lookup is repeated on each enable and
  // disable.
  if (GridBoardPopupDriver* driver = _popupDriver.Get()) return driver;
  NQLinkCollection* links = NQLinkCollection::Instance();
  return links ? links->GetLinkedComponent<GridBoardPopupDriver>(kLinkName) : nullptr;
}

void BonusHandGridPopupActivator::OnEnabled() {
  if (GridBoardPopupDriver* driver = Driver())
    driver->ShowStandingPopup(GridBoardPopupDriver::PopupStyle::BonusHand);
}

void BonusHandGridPopupActivator::OnDisabled() {
  if (GridBoardPopupDriver* driver = Driver())
    driver->HideStandingPopup(GridBoardPopupDriver::PopupStyle::BonusHand);
}
