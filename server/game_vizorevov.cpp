// Vizo Revov: its log's members and its statistics answer.

#include <algorithm>
#include <cmath>

#include "server/game_stats.h"

namespace server::games {
namespace {

using namespace stats;
using Kind = MemberRule::Kind;

constexpr int64_t kMaxScore = 10'000'000;
constexpr int64_t kMaxHands = 1000;  // far more than a timed game allows
constexpr size_t kHandRanks = 10;    // high card .. royal flush
constexpr size_t kHandSize = 5;

// Indices of the ranks in "HandRankHistogram".
enum Rank : size_t { Pair = 1, TwoPair, ThreeOfKind, Straight, Flush, FullHouse, FourOfKind, StraightFlush, RoyalFlush };

std::string Relations(const Json& log) {
  const int64_t hands = Int(log, "NumHandsPlayed");
  const int64_t graded = Int(log, "NumNutsHands") + Int(log, "NumHighHands") +
                         Int(log, "NumMediumHands") + Int(log, "NumLowHands");
  if (graded > hands) return "the nut, high, medium and low hands are more than NumHandsPlayed";
  int64_t ranked = 0;
  for (size_t r = 0; r < kHandRanks; ++r) ranked += Entry(log, "HandRankHistogram", r);
  if (ranked != hands) return "HandRankHistogram does not add up to NumHandsPlayed";
  if (Int(log, "StreakLength") > hands) return "StreakLength is longer than NumHandsPlayed";
  if (Int(log, "BestHandScore") > Int(log, "TotalScore"))
    return "BestHandScore is more than TotalScore";
  const bool none = Entry(log, "BestHandCardValues", 0) == -1;
  for (size_t c = 0; c < kHandSize; ++c) {
    const bool noValue = Entry(log, "BestHandCardValues", c) == -1;
    const bool noSuit = Entry(log, "BestHandCardSuits", c) == -1;
    if (noValue != none || noSuit != none)
      return "the best hand must have five cards, each with a value and a suit, or none";
  }
  return "";
}

// The score before the bonus hand, which earned BonusStatus × 10 % of it, rounded as the game
// rounds its points (single precision, halves to even). The log holds only the total.
int64_t ScoreBeforeBonus(int64_t total, int64_t bonusStatus) {
  if (bonusStatus <= 0) return total;
  const float percent = 10.0f * static_cast<float>(bonusStatus);
  const int64_t guess = std::llround(static_cast<double>(total) / (1.0 + percent / 100.0));
  for (int64_t before = std::max<int64_t>(0, guess - 2); before <= guess + 2; ++before) {
    const int64_t bonus = static_cast<int64_t>(std::nearbyint(percent * 0.01f * static_cast<float>(before)));
    if (before + bonus == total) return before;
  }
  return guess;
}

Json Statistics(const std::vector<PlayedLog>& logs, int64_t now) {
  int64_t highest = 0, total = 0, beforeBonus = 0, longest = 0, streaks = 0, bestHand = 0;
  int64_t hands = 0, bonusGames = 0, bonusSum = 0, nuts = 0, high = 0, medium = 0, low = 0;
  int64_t ranks[kHandRanks] = {};
  Series games(kDays), scores(kDays), highScores(kDays), nutsDay(kDays), highDay(kDays),
      mediumDay(kDays), lowDay(kDays), highStreaks(kDays), streakSum(kDays), handsDay(kDays);
  std::vector<Series> ranksDay(kHandRanks, Series(kDays));
  for (const PlayedLog& p : logs) {
    const Json& log = p.log;
    const int64_t score = Int(log, "TotalScore");
    const int64_t streak = Int(log, "StreakLength");
    const int64_t bonus = Int(log, "BonusStatus");
    highest = std::max(highest, score);
    total += score;
    beforeBonus += ScoreBeforeBonus(score, bonus);
    longest = std::max(longest, streak);
    streaks += streak;
    bestHand = std::max(bestHand, Int(log, "BestHandScore"));
    hands += Int(log, "NumHandsPlayed");
    bonusGames += bonus > 0 ? 1 : 0;
    bonusSum += bonus;
    nuts += Int(log, "NumNutsHands");
    high += Int(log, "NumHighHands");
    medium += Int(log, "NumMediumHands");
    low += Int(log, "NumLowHands");
    for (size_t r = 0; r < kHandRanks; ++r) ranks[r] += Entry(log, "HandRankHistogram", r);

    const auto day = DaySlot(p.playedAt, now);
    games.Add(day, 1);
    scores.Add(day, static_cast<double>(score));
    highScores.Raise(day, static_cast<double>(score));
    nutsDay.Add(day, static_cast<double>(Int(log, "NumNutsHands")));
    highDay.Add(day, static_cast<double>(Int(log, "NumHighHands")));
    mediumDay.Add(day, static_cast<double>(Int(log, "NumMediumHands")));
    lowDay.Add(day, static_cast<double>(Int(log, "NumLowHands")));
    highStreaks.Raise(day, static_cast<double>(streak));
    streakSum.Add(day, static_cast<double>(streak));
    handsDay.Add(day, static_cast<double>(Int(log, "NumHandsPlayed")));
    for (size_t r = 0; r < kHandRanks; ++r)
      ranksDay[r].Add(day, static_cast<double>(Entry(log, "HandRankHistogram", r)));
  }
  const double count = static_cast<double>(logs.size());
  Json allTime = {
      {"AllTimeGamesPlayed", Int32(static_cast<int64_t>(logs.size()))},
      {"AllTimeHighestScore", Int32(highest)},
      {"AllTimeTotalPoints", Int32(total)},
      {"AllTimeTotalPointsBeforeBonus", Int32(beforeBonus)},
      {"AllTimeLongestStreak", Int32(longest)},
      {"AllTimeAverageStreak", Mean(static_cast<double>(streaks), count)},
      {"RecentStreak", logs.empty() ? 0 : Int32(Int(logs.back().log, "StreakLength"))},
      {"AllTimeHighestHand", Int32(bestHand)},
      {"AllTimeNumHandsPlayed", Int32(hands)},
      {"AllTimePair", Int32(ranks[Pair])},
      {"AllTimeNumTwoPairs", Int32(ranks[TwoPair])},
      {"AllTimeNumThreeOfKind", Int32(ranks[ThreeOfKind])},
      {"AllTimeNumStraights", Int32(ranks[Straight])},
      {"AllTimeNumFlushes", Int32(ranks[Flush])},
      {"AllTimeNumFullHouse", Int32(ranks[FullHouse])},
      {"AllTimeFourOfKind", Int32(ranks[FourOfKind])},
      {"AllTimeStraightFlush", Int32(ranks[StraightFlush])},
      {"AllTimeRoyalFlush", Int32(ranks[RoyalFlush])},
      {"AllTimeNumBonus", Int32(bonusGames)},
      {"AllTimeAverageBonus", Mean(static_cast<double>(bonusSum), count)},
      {"AllTimeNumNutHandsPlayed", Int32(nuts)},
      {"AllTimeNumHighHandsPlayed", Int32(high)},
      {"AllTimeNumMediumHandsPlayed", Int32(medium)},
      {"AllTimeNumLowHandsPlayed", Int32(low)},
  };

  const auto recent = Last(logs, kHistoryGames);
  Json history = {{"Scores", Json::array()},        {"GamesTimes", TimesOf(recent)},
                  {"BestHandScores", Json::array()}, {"Nuts", Json::array()},
                  {"NumberOfHands", Json::array()},  {"Streaks", Json::array()},
                  {"Bonus", Json::array()},          {"BestHandValues", Json::array()},
                  {"BestHandSuits", Json::array()}};
  for (const PlayedLog& p : recent) {
    history["Scores"].push_back(static_cast<double>(Int(p.log, "TotalScore")));
    history["BestHandScores"].push_back(static_cast<double>(Int(p.log, "BestHandScore")));
    history["Nuts"].push_back(static_cast<double>(Int(p.log, "NumNutsHands")));
    history["NumberOfHands"].push_back(static_cast<double>(Int(p.log, "NumHandsPlayed")));
    history["Streaks"].push_back(static_cast<double>(Int(p.log, "StreakLength")));
    history["Bonus"].push_back(static_cast<double>(Int(p.log, "BonusStatus")));
    for (size_t c = 0; c < kHandSize; ++c) {
      history["BestHandValues"].push_back(Entry(p.log, "BestHandCardValues", c));
      history["BestHandSuits"].push_back(Entry(p.log, "BestHandCardSuits", c));
    }
  }

  Json days = {
      {"GamesPlayed", games.ToJson()},
      {"AverageScores", scores.MeanOver(games)},
      {"HighScores", highScores.ToJson()},
      {"NutsHands", nutsDay.ToJson()},
      {"HighHands", highDay.ToJson()},
      {"MediumHands", mediumDay.ToJson()},
      {"LowHands", lowDay.ToJson()},
      {"HighStreaks", highStreaks.ToJson()},
      {"AverageStreak", streakSum.MeanOver(games)},
      {"Pair", ranksDay[Pair].ToJson()},
      {"TwoPairs", ranksDay[TwoPair].ToJson()},
      {"ThreeOfKind", ranksDay[ThreeOfKind].ToJson()},
      {"Straight", ranksDay[Straight].ToJson()},
      {"Flush", ranksDay[Flush].ToJson()},
      {"FullHouse", ranksDay[FullHouse].ToJson()},
      {"FourOfKind", ranksDay[FourOfKind].ToJson()},
      {"StraightFlush", ranksDay[StraightFlush].ToJson()},
      {"RoyalFlush", ranksDay[RoyalFlush].ToJson()},
      {"HandsPlayed", handsDay.ToJson()},
  };
  return Json{{"VizoRevovAllTime", allTime},
              {"VizoRevovHistory", history},
              {"VizoRevovLastThirtyDays", days},
              {"VizoRevovLastTwelveMonths", TwelveMonths(logs, now)},
              {"VizoRevovRecentGames", RecentScores(logs)}};
}

}  // namespace

const GameRules& VizoRevovRules() {
  static const GameRules rules{
      "VizoRevov",
      {
          {"BonusStatus", Kind::Int, 0, 3},
          {"StreakLength", Kind::Int, 0, kMaxHands},
          {"NumHandsPlayed", Kind::Int, 0, kMaxHands},
          {"NumNutsHands", Kind::Int, 0, kMaxHands},
          {"NumHighHands", Kind::Int, 0, kMaxHands},
          {"NumMediumHands", Kind::Int, 0, kMaxHands},
          {"NumLowHands", Kind::Int, 0, kMaxHands},
          {"HandRankHistogram", Kind::IntList, 0, kMaxHands, kHandRanks},
          {"BestHandScore", Kind::Int, 0, kMaxScore},
          {"BestHandCardValues", Kind::IntList, 0, 0, kHandSize,
           {-1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
          // Suits as character codes: 'c', 'd', 'h', 's'; -1 for no card.
          {"BestHandCardSuits", Kind::IntList, 0, 0, kHandSize, {-1, 'c', 'd', 'h', 's'}},
      },
      kMaxScore,
      Relations,
      Statistics,
  };
  return rules;
}

}  // namespace server::games
