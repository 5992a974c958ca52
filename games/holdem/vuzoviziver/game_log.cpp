/*
 * Answers questions about a finished game by walking its scoring logs, and gathers the answers
 * into the record that is written as text. Nothing is cached: each figure is worked out again from
 * the logs on every call. The hand figures look at won rounds only and build on two helpers,
 * FindExtremeHand for single hands and the category histogram for the median, while folds, forced
 * plays and time cover lost rounds too.
 */
#include "games/holdem/vuzoviziver/game_log.h"

#include <algorithm>

#include "engine/text/format.h"
#include "framework/zj_debug.h"
#include "poker/poker_hand.h"

namespace VuzOvIzIver {

const engine::TypeInfo& GameLog::VuzOvIzIverSerializedData::StaticType() {
  using R = VuzOvIzIverSerializedData;
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R, SerializedData>("VuzOvIzIver.GameLog+VuzOvIzIverSerializedData")
          .Field("NumberOfRounds", &R::NumberOfRounds)
          .Field("NumberOfFolds", &R::NumberOfFolds)
          .Field("NumberOfForcedPlays", &R::NumberOfForcedPlays)
          .Field("NumberOfLuckyWins", &R::NumberOfLuckyWins)
          .Field("MedianRank", &R::MedianRank)
          .Field("AverageTimePerHand", &R::AverageTimePerHand)
          .Field("BestHandCardValues", &R::BestHandCardValues)
          .Field("BestHandCardSuits", &R::BestHandCardSuits)
          .Field("LuckiestHandCardValues", &R::LuckiestHandCardValues)
          .Field("LuckiestHandCardSuits", &R::LuckiestHandCardSuits)
          .Done();
  return type;
}

namespace {

// A hand of fewer than five cards has no rank to read and counts as category 0, the same as a High
// Card.
int Category(const TablePoker::Hand& hand) {
  return hand.GetHandSize() < 5 ? 0 : hand.Rank().LogicalRank[0];
}

}  // namespace

int32_t GameLog::TotalScore() const {
  return kPointsPerWin * NumberOfWins();
}

int GameLog::NumberOfWins() const {
  return static_cast<int>(std::count_if(_scoringLogs.begin(), _scoringLogs.end(),
                                        [](const ScoringLog& l) { return l.Win; }));
}

int GameLog::NumberOfFolds() const {
  int folds = 0;
  for (const ScoringLog& l : _scoringLogs) folds += l.NumFolds;
  return folds;
}

int GameLog::NumberOfForcedPlays() const {
  return static_cast<int>(std::count_if(_scoringLogs.begin(), _scoringLogs.end(),
                                        [](const ScoringLog& l) { return l.ForcedPlay; }));
}

int GameLog::GetNumberOfLuckyWins() const {
  return static_cast<int>(std::count_if(_scoringLogs.begin(), _scoringLogs.end(), [](const ScoringLog& l) {
    return l.Win && Category(l.Hand) == static_cast<int>(PokerHand::Rank::HighCard);
  }));
}

// Divides total time by total spots, so long rounds weigh more than in a mean of per-round means.
// Rounds of 10 s with 1 fold and 20 s with 3 folds give 30 / (2 + 4) = 5 s.
float GameLog::GetAverageTimePerHand() const {
  float time = 0;
  int spots = 0;
  for (const ScoringLog& l : _scoringLogs) {
    time += l.TimeSpent;
    // Each fold led to another spot, and the last spot of the round was played, hence the extra
    // one.
    spots += l.NumFolds + 1;
  }
  return spots > 0 ? time / static_cast<float>(spots) : 0.0f;
}

float GameLog::GetAverageNumFoldsPerRound() const {
  const int folds = NumberOfFolds();
  const int rounds = NumberOfRounds();
  ZJDebug::Log(engine::Format("Total Folds: {0}", folds));
  ZJDebug::Log(engine::Format("Number of Rounds: {0}", rounds));
  return rounds > 0 ? static_cast<float>(folds) / static_cast<float>(rounds) : 0.0f;
}

// One pass serves both searches by swapping the two sides of the comparison. A later hand must
// beat the pick outright to replace it, which is what keeps the earlier of two equal hands. Lost
// rounds are skipped, and the hand is returned as a copy.
std::optional<TablePoker::Hand> GameLog::FindExtremeHand(bool strongest) const {
  const ScoringLog* pick = nullptr;
  for (const ScoringLog& round : _scoringLogs) {
    if (!round.Win) continue;
    if (!pick || (strongest ? round.Hand.IsStrongerThan(pick->Hand)
                            : pick->Hand.IsStrongerThan(round.Hand)))
      pick = &round;
  }
  if (!pick) return std::nullopt;
  return pick->Hand;
}

std::optional<TablePoker::Hand> GameLog::FindBestHand() const {
  return FindExtremeHand(true);
}

std::optional<TablePoker::Hand> GameLog::FindLuckiestHand() const {
  return FindExtremeHand(false);
}

std::array<int, 10> GameLog::GetWinningRankHistogram() const {
  std::array<int, 10> counts{};
  for (const ScoringLog& l : _scoringLogs) {
    if (!l.Win) continue;
    const int category = Category(l.Hand);
    // The range test protects the array index; a category outside 0 to 9 would be left out of the
    // counts.
    if (category >= 0 && category < 10) ++counts[static_cast<size_t>(category)];
  }
  return counts;
}

int GameLog::GetMedianRank() const {
  const std::array<int, 10> counts = GetWinningRankHistogram();
  // The wins are summed from the histogram, not taken from NumberOfWins, so the running count
  // below is sure to reach half.
  int wins = 0;
  for (int c : counts) wins += c;
  if (wins == 0) return -1;
  // Integer form of rounding up: 4 wins give 2, 5 wins give 3. For won categories 1, 1, 2, 5, 6
  // the running count is 2 after category 1 and 3 after category 2, so the median is 2.
  const int half = (wins + 1) / 2;
  int running = 0;
  for (int category = 0; category < 10; ++category) {
    running += counts[static_cast<size_t>(category)];
    if (running >= half) return category;
  }
  return -1;
}

std::string GameLog::GetMedianRankAsEnglishString() const {
  return PokerHand::GetDisplayRank(GetMedianRank());
}

std::array<int, 5> GameLog::BestHandFigures(int (*figure)(const TablePoker::Card&)) const {
  std::array<int, 5> figures;
  // Filled before the copy, so positions without a card keep -1, both without a win and for a hand
  // shorter than five.
  figures.fill(-1);
  if (const std::optional<TablePoker::Hand> best = FindBestHand())
    for (int i = 0; i < 5 && i < best->GetHandSize(); ++i)
      figures[static_cast<size_t>(i)] = figure(best->GetCards()[static_cast<size_t>(i)]);
  return figures;
}

std::array<int, 5> GameLog::GetBestHandValues() const {
  return BestHandFigures([](const TablePoker::Card& c) { return c.GetValue(); });
}

// Picks the same hand as GetBestHandValues, so entry i of both arrays belongs to the same card as
// long as no round is added in between.
std::array<int, 5> GameLog::GetBestHandSuites() const {
  return BestHandFigures([](const TablePoker::Card& c) { return static_cast<int>(c.GetSuit()); });
}

// FillBaseData supplies the members shared by all games; the rest comes from this log's own
// questions. The luckiest-hand arrays are not assigned and keep their initial zeros.
GameLog::VuzOvIzIverSerializedData GameLog::BuildSerializedData() const {
  VuzOvIzIverSerializedData data;
  FillBaseData(data, MiniGames::GameType::VuzOvIzIver);
  data.NumberOfFolds = NumberOfFolds();
  data.NumberOfRounds = NumberOfRounds();
  data.NumberOfLuckyWins = GetNumberOfLuckyWins();
  data.MedianRank = GetMedianRankAsEnglishString();
  data.NumberOfForcedPlays = NumberOfForcedPlays();
  data.AverageTimePerHand = GetAverageTimePerHand();
  const std::array<int, 5> values = GetBestHandValues();
  const std::array<int, 5> suits = GetBestHandSuites();
  data.BestHandCardValues.assign(values.begin(), values.end());
  data.BestHandCardSuits.assign(suits.begin(), suits.end());
  return data;
}

std::string GameLog::Serialize() const {
  return WriteSerializedData(BuildSerializedData());
}

}  // namespace VuzOvIzIver
