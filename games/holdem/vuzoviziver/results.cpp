/*
 * Fills the results panel from a game's log. `Init` first makes sure the log is this game's, then
 * gives the best and luckiest hands to `ShowHand` and turns the median category, folds and
 * averages into text. All label text goes through `Write`, which skips a label that is not wired.
 */
#include "games/holdem/vuzoviziver/results.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/text/format.h"
#include "framework/zj_debug.h"
#include "games/holdem/vuzoviziver/game_log.h"
#include "poker/poker_hand.h"
#include "ui/localization/localization_manager.h"

namespace VuzOvIzIver {

namespace {

void Write(const engine::Handle<engine::Label>& label, const std::string& text) {
  if (engine::Label* l = label.Get()) l->SetText(text);
}

std::string CategoryName(int category) {
  return LocalizationManager::TextOf(
      PokerHand::GetLocalizationKeyOfHandRank(static_cast<PokerHand::Rank>(category)));
}

// The row shows the hand's cards ("9h", "Th", "As"), or is hidden without one and the category
// line says so in its place.
void ShowHand(const engine::Handle<HandInfo>& row, const engine::Handle<engine::Label>& rank,
              const VuzOvIzIverResults::RankPlaces& places,
              const std::optional<TablePoker::Hand>& hand) {
  // A hand of fewer than five cards counts as none, so an empty hand hides the row too.
  const bool shown = hand && hand->GetHandSize() >= 5;
  // The place is set in both cases, so a panel filled a second time moves the line back.
  if (engine::Label* l = rank.Get())
    l->GetRectTransform()->SetAnchoredPosition(shown ? places.underRow : places.inRow);
  if (!shown) {
    if (HandInfo* r = row.Get()) r->Owner()->SetActive(false);
    Write(rank, LocalizationManager::TextOf("all_in_or_fold_no_winning_hands"));
    return;
  }
  std::vector<std::string> cards;
  for (const TablePoker::Card& card : hand->GetCards()) cards.push_back(card.ToString());
  if (HandInfo* r = row.Get()) {
    r->Owner()->SetActive(true);
    r->Initialize(cards);
  }
  Write(rank, CategoryName(static_cast<int>(hand->Rank().NamedRank)));
}

}  // namespace

void VuzOvIzIverResults::Init(std::shared_ptr<GameLogBase> gameLog) {
  // The cast gives null for a null log as well as for another game's; both end in the error and
  // leave the labels as they were.
  const auto* log = dynamic_cast<const GameLog*>(gameLog.get());
  if (!log) {
    ZJDebug::LogError("VuzOvIzIverResults: no Vuz Ov Iz Iver log to show");
    return;
  }
  ShowHand(_bestHand, _bestHandRank, _bestRankPlaces, log->FindBestHand());
  ShowHand(_luckyHand, _luckyHandRank, _luckyRankPlaces, log->FindLuckiestHand());
  const int median = log->GetMedianRank();
  // A negative median means there is none; testing it first keeps it out of the cast to a hand
  // rank.
  Write(_medianRank, median < 0 ? LocalizationManager::TextOf("all_in_or_fold_na") : CategoryName(median));
  Write(_numberOfFolds, std::to_string(log->NumberOfFolds()));
  Write(_avgFoldsPerRound, engine::Format("{0:0.00}", log->GetAverageNumFoldsPerRound()));
  Write(_avgTimePerHand, engine::Format("{0:0.00}", log->GetAverageTimePerHand()));
}

}  // namespace VuzOvIzIver
