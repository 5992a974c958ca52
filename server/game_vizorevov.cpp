// Vizo Revov: its log's members and its statistics answer.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// The members the relations and the tallies weigh, each looked up once (the log's members are
// checked).
struct Played {
  int64_t hands = 0;
  int64_t nuts = 0, high = 0, medium = 0, low = 0;  // graded hands
  int64_t streak = 0;
  int64_t bonusStatus = 0;
  int64_t totalScore = 0;
  int64_t bestHandScore = 0;
  std::array<int64_t, kHandRanks> histogram{};
  BestHand bestHand;

  int64_t Graded() const { return nuts + high + medium + low; }
};

Played PlayedOf(const Json& log) {
  Played p;
  p.hands = Int(log, "NumHandsPlayed");
  p.nuts = Int(log, "NumNutsHands");
  p.high = Int(log, "NumHighHands");
  p.medium = Int(log, "NumMediumHands");
  p.low = Int(log, "NumLowHands");
  p.streak = Int(log, "StreakLength");
  p.bonusStatus = Int(log, "BonusStatus");
  p.totalScore = Int(log, "TotalScore");
  p.bestHandScore = Int(log, "BestHandScore");
  Entries(log, "HandRankHistogram", p.histogram);
  p.bestHand = BestHandOf(log);
  return p;
}

// What the hands of a log can score at most: all of them, and the best one alone.
struct MostPoints {
  double hands = 0;
  double hand = 0;
};

// A hand scores max(modifier × value, value) in single precision, rounded (halves to even): the
// modifier is its grade's (nut 4, high 2, medium 1.5, low 1.25, none 0) plus 2 from the third
// graded hand in a row; the value is its rank's, which starts at the base score and, after each
// hand played, gains a tenth of the base when the hand was of another rank. (A hand of its own
// rank lowers it, but the game moves the values only once a hand's feedback has played, and a
// quick player's next hands come before that.) So a hand is worth at most its base raised a
// tenth for each hand of another rank played before it.
//
// The most k of the hands can be worth together (k = 1 … NumHandsPlayed), in any order of
// play: given which hands they are, the others are best played first and these in rising
// order of base, so that each raises all that follow; a hand of rank r among them is then worth
// base(r) × (1 + 0.1 × (NumHandsPlayed − count(r) − those of them of a higher rank)). The best
// choice of each size is found rank by rank, highest first. Which hand had which grade the log
// does not say: with the modifiers sorted, largest first, the points are at most the sum over k
// of (the k-th modifier − the next one) × the most of k hands, which no pairing of modifiers
// with hands exceeds. The streak's 2 goes to the largest modifiers of all graded hands but two,
// and only when the longest streak reached three. (Of a log whose histogram adds up to its
// hands.)
MostPoints MostHandPoints(const Played& p) {
  const tuning::VizoRevov& t = tuning::kVizoRevov;
  const int64_t hands = p.hands;
  const double raise = t.handPlayedScoreIncrement;
  constexpr double kNone = -1;
  // By the number of hands: the ranks taken so far, and those with the next one. Past the
  // hands of the ranks taken, both hold kNone.
  std::vector<double> most(static_cast<size_t>(hands) + 1, kNone), next(most.size(), kNone);
  most[0] = 0;
  int64_t higher = 0;  // the hands of the ranks taken so far
  for (size_t r = kHandRanks; r-- > 0;) {
    const int64_t count = p.histogram[r];
    const double base = t.baseScores[r];
    std::fill(next.begin(), next.begin() + higher + count + 1, kNone);
    for (int64_t taken = 0; taken <= higher; ++taken) {
      const double before = most[static_cast<size_t>(taken)];
      if (before == kNone) continue;
      const double each = base * (1 + raise * static_cast<double>(hands - count - taken));
      for (int64_t c = 0; c <= count; ++c) {
        double& slot = next[static_cast<size_t>(taken + c)];
        slot = std::max(slot, before + static_cast<double>(c) * each);
      }
    }
    most.swap(next);
    higher += count;
  }

  std::vector<double> modifiers;
  modifiers.reserve(static_cast<size_t>(hands));
  const std::pair<int64_t, float> grades[] = {{p.nuts, t.resultModifierNut},
                                              {p.high, t.resultModifierHigh},
                                              {p.medium, t.resultModifierMedium},
                                              {p.low, t.resultModifierLow}};
  for (const auto& [count, modifier] : grades)
    modifiers.insert(modifiers.end(), static_cast<size_t>(count), modifier);
  std::sort(modifiers.begin(), modifiers.end(), std::greater<>());
  const int64_t graded = static_cast<int64_t>(modifiers.size());
  const int64_t streaked = p.streak >= 3 ? graded - 2 : 0;
  for (int64_t i = 0; i < streaked; ++i) modifiers[static_cast<size_t>(i)] += t.streak3Plus;
  modifiers.resize(static_cast<size_t>(hands), 1.0);  // an ungraded hand scores its value
  for (double& m : modifiers) m = std::max(m, 1.0);
  std::sort(modifiers.begin(), modifiers.end(), std::greater<>());

  MostPoints out;
  for (size_t k = 1; k <= modifiers.size(); ++k) {
    const double step = modifiers[k - 1] - (k < modifiers.size() ? modifiers[k] : 0.0);
    out.hands += step * most[k];
  }
  // Whole modifiers give whole points; a medium or low hand's may round up by a half. (A
  // millionth more for the game's single-precision values.)
  const double halves = 0.5 * static_cast<double>(p.medium + p.low);
  out.hands = std::floor(out.hands * (1 + 1e-6) + halves);
  if (hands > 0) out.hand = std::floor(modifiers[0] * most[1] * (1 + 1e-6) + 0.5);
  return out;
}

std::string Relations(const Json& log) {
  const Played p = PlayedOf(log);
  const int64_t hands = p.hands;
  const int mostHands = tuning::kVizoRevov.MostMainHands();
  if (hands > mostHands)
    return "NumHandsPlayed is more than the game's clock allows (at most " + std::to_string(mostHands) +
           " hands: the board is locked while each refill drops in)";
  const int64_t graded = p.Graded();
  if (graded > hands) return "the nut, high, medium and low hands are more than NumHandsPlayed";
  int64_t ranked = 0;
  int highest = -1;  // the highest rank played
  for (size_t r = 0; r < kHandRanks; ++r) {
    ranked += p.histogram[r];
    if (p.histogram[r] > 0) highest = static_cast<int>(r);
  }
  if (ranked != hands) return "HandRankHistogram does not add up to NumHandsPlayed";
  // Only a graded hand carries a streak on.
  if (p.streak > graded) return "StreakLength is longer than the nut, high, medium and low hands";
  if (p.bestHandScore > p.totalScore) return "BestHandScore is more than TotalScore";
  // The bonus hand adds BonusStatus × 10 % of the score before it, rounded.
  const MostPoints most = MostHandPoints(p);
  const double bonus =
      std::floor(0.1 * static_cast<double>(p.bonusStatus) * most.hands * (1 + 1e-6) + 0.5);
  if (static_cast<double>(p.totalScore) > most.hands + bonus)
    return "TotalScore is more than its hands can score";
  // The best score of one hand: a main-game hand's or the bonus hand's.
  if (static_cast<double>(p.bestHandScore) > std::max(most.hand, bonus))
    return "BestHandScore is more than one hand of the log can score";
  if (std::string fault = FiveCardsOrNone(p.bestHand); !fault.empty()) return fault;
  // The best hand is the strongest of the highest rank played (the bonus hand not among them).
  if (NoBestHand(p.bestHand) != (hands == 0)) return "a best hand is written exactly when a hand was played";
  if (BestHandRank(p.bestHand) != highest)
    return "the best hand's rank is not the highest rank of HandRankHistogram";
  return "";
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
  const Played p = PlayedOf(log);
  LogTally t;
  t.games = 1;
  t.sums.resize(kSums);
  t.sums[kScore] = p.totalScore;
  t.sums[kScoreBeforeBonus] = ScoreBeforeBonus(p.totalScore, p.bonusStatus);
  t.sums[kStreak] = p.streak;
  t.sums[kHands] = p.hands;
  t.sums[kBonusGames] = p.bonusStatus > 0 ? 1 : 0;
  t.sums[kBonus] = p.bonusStatus;
  t.sums[kNutHands] = p.nuts;
  t.sums[kHighHands] = p.high;
  t.sums[kMediumHands] = p.medium;
  t.sums[kLowHands] = p.low;
  for (size_t r = 1; r < kHandRanks; ++r) t.sums[kRanks + r - 1] = p.histogram[r];
  t.highs.resize(kHighs);
  t.highs[kHighScore] = p.totalScore;
  t.highs[kHighStreak] = p.streak;
  t.highs[kHighHand] = p.bestHandScore;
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
