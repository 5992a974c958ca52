/*
 * Answers questions about a session by walking scoringLogs_ afresh on each call, so an answer
 * always reflects the logs added so far. BuildSerializedData gathers those answers into one record
 * and Serialize turns the record into text. The bonus hand counts towards the total and the best
 * score, but IsBonusResult keeps it out of the hand count, the rank histogram and the search for
 * the best hand.
 */
#include "games/vizorevov/game_log.h"

#include <algorithm>
#include <cstdint>

#include "framework/zj_debug.h"

namespace VizoRevov {

const engine::TypeInfo& GameLog::VizoRevovSerializedData::StaticType() {
  using R = VizoRevovSerializedData;
  // Lists just the members this record adds; SerializedData is named as the base type. The
  // description is built once, on the first call.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<R, SerializedData>("VizoRevov.GameLog+VizoRevovSerializedData")
          .Field("BonusStatus", &R::BonusStatus)
          .Field("StreakLength", &R::StreakLength)
          .Field("NumHandsPlayed", &R::NumHandsPlayed)
          .Field("NumNutsHands", &R::NumNutsHands)
          .Field("NumHighHands", &R::NumHighHands)
          .Field("NumMediumHands", &R::NumMediumHands)
          .Field("NumLowHands", &R::NumLowHands)
          .Field("HandRankHistogram", &R::HandRankHistogram)
          .Field("BestHandScore", &R::BestHandScore)
          .Field("BestHandCardValues", &R::BestHandCardValues)
          .Field("BestHandCardSuits", &R::BestHandCardSuits)
          .Done();
  return type;
}

int32_t GameLog::TotalScore() const {
  // Summed wide and saturated: points near the int range must not wrap the total.
  int64_t total = 0;
  for (const ScoringLog& log : scoringLogs_) total += log.totalPoints;
  // Two logs of 2,000,000,000 points sum to 4,000,000,000 and are reported as 2,147,483,647.
  return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

std::array<int, 9> GameLog::GetNumberOfResultTypes() const {
  std::array<int, 9> counts{};
  for (const ScoringLog& log : scoringLogs_) {
    int t = static_cast<int>(log.topResult);
    // The result number is used as an index, so one outside 0 to 8 is left uncounted instead of
    // writing past the array.
    if (t >= 0 && t < 9) ++counts[static_cast<size_t>(t)];
  }
  return counts;
}

int GameLog::GetBonusStatus() const {
  for (const ScoringLog& log : scoringLogs_) {
    int t = static_cast<int>(log.topResult);
    // Results 5, 6, 7 and 8 become 3, 2, 1 and 0. The first log in that range decides, and later
    // ones are not looked at.
    if (t >= 5 && t <= 8) return 8 - t;
  }
  return 0;
}

int GameLog::GetLongestStreak() const {
  int longest = 0;
  for (const ScoringLog& log : scoringLogs_) longest = std::max(longest, log.streakCount);
  return longest;
}

int GameLog::GetNumberOfHands() const {
  return static_cast<int>(
      std::count_if(scoringLogs_.begin(), scoringLogs_.end(),
                    [](const ScoringLog& l) { return !IsBonusResult(l.topResult); }));
}

// Slot i holds how many main-game hands had rank i. Ranks outside 0 to 9 are skipped because they
// would index past the array.
std::array<int, 10> GameLog::GetQuantityOfEachRank() const {
  std::array<int, 10> counts{};
  for (const ScoringLog& log : scoringLogs_)
    if (!IsBonusResult(log.topResult) && log.rank >= 0 && log.rank < 10)
      ++counts[static_cast<size_t>(log.rank)];
  return counts;
}

int GameLog::GetBestHandScore() const {
  // Starting from 0 means an empty session, or one without positive points, reports 0.
  int best = 0;
  for (const ScoringLog& log : scoringLogs_) best = std::max(best, log.totalPoints);
  return best;
}

// Works in two steps: one pass collects the main-game hands that share the highest rank, then
// their strengths within that rank are compared. Strength is only compared between hands of equal
// rank.
std::optional<Hand> GameLog::FindBestHand() const {
  int bestRank = static_cast<int>(PokerHand::Rank::HighCard);
  // Points at hands inside scoringLogs_, which stays unchanged during this call. The result is
  // returned as a copy, so it remains valid when a later AddScoringLog moves the vector's storage.
  std::vector<const Hand*> collected;
  for (const ScoringLog& log : scoringLogs_) {
    if (IsBonusResult(log.topResult)) continue;
    if (log.rank > bestRank) {
      bestRank = log.rank;
      // A higher rank makes every hand collected so far irrelevant, so the list restarts with this
      // one.
      collected.assign(1, &log.hand);
    } else if (log.rank == bestRank) {
      collected.push_back(&log.hand);
    }
  }
  // Empty when there is no main-game hand to compare; front() below relies on this check.
  if (collected.empty()) return std::nullopt;
  const auto rank = static_cast<PokerHand::Rank>(bestRank);
  const Hand* best = collected.front();
  int bestStrength = Hand::GetHandStrengthWithinRank(rank, best->GetCards());
  for (size_t i = 1; i < collected.size(); ++i) {
    int s = Hand::GetHandStrengthWithinRank(rank, collected[i]->GetCards());
    // Strictly greater, so on equal strength the hand played earlier stays.
    if (s > bestStrength) {
      best = collected[i];
      bestStrength = s;
    }
  }
  return *best;
}

std::array<int, 5> GameLog::GetBestHandValues() const {
  // A slot keeps -1 when no card fills it, and the array always has five entries whatever the
  // hand's size.
  std::array<int, 5> values = {-1, -1, -1, -1, -1};
  if (auto best = FindBestHand()) {
    auto cards = best->GetCards();
    for (size_t i = 0; i < cards.size() && i < 5; ++i) values[i] = cards[i].GetValue();
  }
  return values;
}

// Searches for the best hand again rather than sharing the result with GetBestHandValues. Both
// searches read the same logs, so entry i of each array describes the same card.
std::array<int, 5> GameLog::GetBestHandSuites() const {
  std::array<int, 5> suits = {-1, -1, -1, -1, -1};
  if (auto best = FindBestHand()) {
    auto cards = best->GetCards();
    for (size_t i = 0; i < cards.size() && i < 5; ++i) {
      suits[i] = static_cast<int>(cards[i].GetSuit());
      ZJDebug::Log("Suit: " + std::string(1, static_cast<char>(cards[i].GetSuit())));
    }
  }
  return suits;
}

int GameLog::GetNumberOfNutHands() const {
  return GetNumberOfResultTypes()[static_cast<size_t>(TopResultModifier::Nut)];
}

GameLog::VizoRevovSerializedData GameLog::BuildSerializedData() const {
  VizoRevovSerializedData data;
  FillBaseData(data, MiniGames::GameType::VizoRevov);
  data.BonusStatus = GetBonusStatus();
  data.StreakLength = GetLongestStreak();
  data.NumHandsPlayed = GetNumberOfHands();
  const std::array<int, 9> results = GetNumberOfResultTypes();
  // The indexes are TopResultModifier numbers written out, so renumbering that enum would put
  // counts under the wrong names. The same holds for the range 5 to 8 in GetBonusStatus.
  data.NumNutsHands = results[1];
  data.NumHighHands = results[2];
  data.NumMediumHands = results[3];
  data.NumLowHands = results[4];
  const std::array<int, 10> histogram = GetQuantityOfEachRank();
  data.HandRankHistogram.assign(histogram.begin(), histogram.end());
  data.BestHandScore = GetBestHandScore();
  const std::array<int, 5> values = GetBestHandValues();
  data.BestHandCardValues.assign(values.begin(), values.end());
  const std::array<int, 5> suits = GetBestHandSuites();
  data.BestHandCardSuits.assign(suits.begin(), suits.end());
  return data;
}

std::string GameLog::Serialize() const {
  return WriteSerializedData(BuildSerializedData());
}

}  // namespace VizoRevov
