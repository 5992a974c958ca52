// Vizo Revov: its log's members and its statistics answer.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "server/game_stats.h"
#include "server/game_tuning.h"

namespace server::games {
namespace {

using namespace stats;
using Kind = MemberRule::Kind;

constexpr int64_t kMaxScore = 10'000'000;
constexpr int64_t kMaxHands = 1000;  // the members' range; the clock's bound is in Relations
constexpr size_t kHandRanks = 10;    // high card .. royal flush
constexpr size_t kHandSize = 5;

int64_t Graded(const Json& log) {
  return Int(log, "NumNutsHands") + Int(log, "NumHighHands") + Int(log, "NumMediumHands") +
         Int(log, "NumLowHands");
}

// The most points the hands of a log can score. A hand scores
// max(modifier × value, value), rounded: the modifier is its grade's (nut 4, high 2, medium
// 1.5, low 1.25, none 0) plus 2 from the third graded hand in a row; the value is its rank's,
// which starts at the base score and, after each hand of another rank, gains at most a tenth
// of the base (a hand of its own rank lowers it). So a hand of rank r is worth at most
// base(r) × (1 + 0.1 × the hands of other ranks). Which hand had which grade the log does not
// say: the largest modifiers are paired with the largest values, which no order of play
// exceeds. The streak bonus goes to at most all graded hands but the first two, and only when
// the longest streak reached three.
double MostHandPoints(const Json& log) {
  const tuning::VizoRevov& t = tuning::kVizoRevov;
  const int64_t hands = Int(log, "NumHandsPlayed");
  std::vector<double> values;
  values.reserve(static_cast<size_t>(hands));
  for (size_t r = 0; r < kHandRanks; ++r) {
    const int64_t count = Entry(log, "HandRankHistogram", r);
    const double base = t.baseScores[r];
    const double value =
        base + base * static_cast<double>(t.handPlayedScoreIncrement) * static_cast<double>(hands - count);
    values.insert(values.end(), static_cast<size_t>(count), value);
  }
  std::vector<double> modifiers;
  modifiers.reserve(static_cast<size_t>(hands));
  const std::pair<const char*, float> grades[] = {{"NumNutsHands", t.resultModifierNut},
                                                  {"NumHighHands", t.resultModifierHigh},
                                                  {"NumMediumHands", t.resultModifierMedium},
                                                  {"NumLowHands", t.resultModifierLow}};
  for (const auto& [member, modifier] : grades)
    modifiers.insert(modifiers.end(), static_cast<size_t>(Int(log, member)), modifier);
  std::sort(modifiers.begin(), modifiers.end(), std::greater<>());
  const int64_t graded = static_cast<int64_t>(modifiers.size());
  const int64_t streaked = Int(log, "StreakLength") >= 3 ? graded - 2 : 0;
  for (int64_t i = 0; i < streaked; ++i) modifiers[static_cast<size_t>(i)] += t.streak3Plus;
  modifiers.resize(values.size(), 1.0);  // an ungraded hand scores its value
  for (double& m : modifiers) m = std::max(m, 1.0);
  std::sort(modifiers.begin(), modifiers.end(), std::greater<>());
  std::sort(values.begin(), values.end(), std::greater<>());
  double most = 0;
  // Each hand's points are rounded to the nearest whole number (a millionth more for the
  // game's single-precision product).
  for (size_t i = 0; i < values.size(); ++i)
    most += std::floor(modifiers[i] * values[i] * (1 + 1e-6) + 0.5);
  return most;
}

std::string Relations(const Json& log) {
  const int64_t hands = Int(log, "NumHandsPlayed");
  const int mostHands = tuning::kVizoRevov.MostMainHands();
  if (hands > mostHands)
    return "NumHandsPlayed is more than the game's clock allows (at most " + std::to_string(mostHands) +
           " hands: the board is locked while each refill drops in)";
  const int64_t graded = Graded(log);
  if (graded > hands) return "the nut, high, medium and low hands are more than NumHandsPlayed";
  int64_t ranked = 0;
  for (size_t r = 0; r < kHandRanks; ++r) ranked += Entry(log, "HandRankHistogram", r);
  if (ranked != hands) return "HandRankHistogram does not add up to NumHandsPlayed";
  // Only a graded hand carries a streak on.
  if (Int(log, "StreakLength") > graded)
    return "StreakLength is longer than the nut, high, medium and low hands";
  if (Int(log, "BestHandScore") > Int(log, "TotalScore"))
    return "BestHandScore is more than TotalScore";
  // The bonus hand adds BonusStatus × 10 % of the score before it, rounded.
  const double main = MostHandPoints(log);
  const double bonus = std::floor(0.1 * static_cast<double>(Int(log, "BonusStatus")) * main * (1 + 1e-6) + 0.5);
  if (static_cast<double>(Int(log, "TotalScore")) > main + bonus)
    return "TotalScore is more than its hands can score";
  return FiveCardsOrNone(log);
}

// A session lasts its main clock and bonus clock's waits at least, whatever was played.
int64_t ShortestPlayMs(const Json&) {
  const tuning::VizoRevov& t = tuning::kVizoRevov;
  return static_cast<int64_t>((t.gameTimer + t.fixedWaitSeconds) * 1000);
}

// The score before the bonus hand, which earned BonusStatus × 10 % of it, rounded as the game
// rounds its points (single precision, halves to even). The log holds only the total.
int64_t ScoreBeforeBonus(int64_t total, int64_t bonusStatus) {
  if (bonusStatus <= 0) return total;
  const float percent = 10.0f * static_cast<float>(bonusStatus);
  const int64_t guess = std::llround(static_cast<double>(total) / (1.0 + percent / 100.0));
  for (int64_t before = std::max<int64_t>(0, guess - 2); before <= guess + 2; ++before) {
    const int64_t bonus =
        static_cast<int64_t>(std::nearbyint(percent * 0.01f * static_cast<float>(before)));
    if (before + bonus == total) return before;
  }
  return guess;
}

// The histogram's ranks 1 (pair) to 9 (royal flush) as the totals and the day lists name them.
constexpr const char* kAllTimeRanks[] = {
    "AllTimePair",         "AllTimeNumTwoPairs",   "AllTimeNumThreeOfKind",
    "AllTimeNumStraights", "AllTimeNumFlushes",    "AllTimeNumFullHouse",
    "AllTimeFourOfKind",   "AllTimeStraightFlush", "AllTimeRoyalFlush"};
constexpr const char* kDayRanks[] = {"Pair",       "TwoPairs",      "ThreeOfKind",
                                     "Straight",   "Flush",         "FullHouse",
                                     "FourOfKind", "StraightFlush", "RoyalFlush"};

// The figures a log adds to the tallies: sums, then highs.
enum Sum : size_t {
  kScore,
  kScoreBeforeBonus,
  kStreak,
  kHands,
  kBonusGames,  // games with a bonus
  kBonus,
  kNutHands,
  kHighHands,
  kMediumHands,
  kLowHands,
  kRanks,  // the histogram's ranks 1-9 from here
  kSums = kRanks + kHandRanks - 1,
};
enum High : size_t { kHighScore, kHighStreak, kHighHand, kHighs };

LogTally Tally(const Json& log) {
  LogTally t;
  t.games = 1;
  t.sums.resize(kSums);
  t.sums[kScore] = Int(log, "TotalScore");
  t.sums[kScoreBeforeBonus] = ScoreBeforeBonus(Int(log, "TotalScore"), Int(log, "BonusStatus"));
  t.sums[kStreak] = Int(log, "StreakLength");
  t.sums[kHands] = Int(log, "NumHandsPlayed");
  t.sums[kBonusGames] = Int(log, "BonusStatus") > 0 ? 1 : 0;
  t.sums[kBonus] = Int(log, "BonusStatus");
  t.sums[kNutHands] = Int(log, "NumNutsHands");
  t.sums[kHighHands] = Int(log, "NumHighHands");
  t.sums[kMediumHands] = Int(log, "NumMediumHands");
  t.sums[kLowHands] = Int(log, "NumLowHands");
  for (size_t r = 1; r < kHandRanks; ++r)
    t.sums[kRanks + r - 1] = Entry(log, "HandRankHistogram", r);
  t.highs.resize(kHighs);
  t.highs[kHighScore] = Int(log, "TotalScore");
  t.highs[kHighStreak] = Int(log, "StreakLength");
  t.highs[kHighHand] = Int(log, "BestHandScore");
  return t;
}

Json Statistics(const StatsRecord& record, int64_t now) {
  const Tallies t(record, now);
  const std::vector<PlayedLog>& logs = record.latest;
  Json allTime = {
      {"AllTimeGamesPlayed", Int32(t.Games())},
      {"AllTimeHighestScore", Int32(t.High(kHighScore))},
      {"AllTimeTotalPoints", Int32(t.Sum(kScore))},
      {"AllTimeTotalPointsBeforeBonus", Int32(t.Sum(kScoreBeforeBonus))},
      {"AllTimeLongestStreak", Int32(t.High(kHighStreak))},
      {"AllTimeAverageStreak", t.Mean(kStreak)},
      {"RecentStreak", logs.empty() ? 0 : Int32(Int(logs.back().log, "StreakLength"))},
      {"AllTimeHighestHand", Int32(t.High(kHighHand))},
      {"AllTimeNumHandsPlayed", Int32(t.Sum(kHands))},
  };
  for (size_t r = 1; r < kHandRanks; ++r)
    allTime[kAllTimeRanks[r - 1]] = Int32(t.Sum(kRanks + r - 1));
  allTime["AllTimeNumBonus"] = Int32(t.Sum(kBonusGames));
  allTime["AllTimeAverageBonus"] = t.Mean(kBonus);
  allTime["AllTimeNumNutHandsPlayed"] = Int32(t.Sum(kNutHands));
  allTime["AllTimeNumHighHandsPlayed"] = Int32(t.Sum(kHighHands));
  allTime["AllTimeNumMediumHandsPlayed"] = Int32(t.Sum(kMediumHands));
  allTime["AllTimeNumLowHandsPlayed"] = Int32(t.Sum(kLowHands));

  const auto recent = Last(logs, kHistoryGames);
  Json history = {{"Scores", Json::array()},         {"GamesTimes", TimesOf(recent)},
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
      {"GamesPlayed", t.DayGames()},
      {"AverageScores", t.DayMeans(kScore)},
      {"HighScores", t.DayHighs(kHighScore)},
      {"NutsHands", t.DaySums(kNutHands)},
      {"HighHands", t.DaySums(kHighHands)},
      {"MediumHands", t.DaySums(kMediumHands)},
      {"LowHands", t.DaySums(kLowHands)},
      {"HighStreaks", t.DayHighs(kHighStreak)},
      {"AverageStreak", t.DayMeans(kStreak)},
  };
  for (size_t r = 1; r < kHandRanks; ++r) days[kDayRanks[r - 1]] = t.DaySums(kRanks + r - 1);
  days["HandsPlayed"] = t.DaySums(kHands);
  return Json{{"VizoRevovAllTime", allTime},
              {"VizoRevovHistory", history},
              {"VizoRevovLastThirtyDays", days},
              {"VizoRevovLastTwelveMonths", t.TwelveMonths(kScore)},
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
          BestHandValuesRule(),
          BestHandSuitsRule(),
      },
      kMaxScore,
      Relations,
      Tally,
      Statistics,
      ShortestPlayMs,
  };
  return rules;
}

}  // namespace server::games
