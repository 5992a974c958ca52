// Vuz Ov Iz Iver: its log's members and its statistics answer.
//
// A finished game is its won rounds (split pots included) and the one lost round that ended it,
// each scoring 1000 when won; a spot seen is a round's first deal or one after a fold.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "server/game_stats.h"
#include "server/game_tuning.h"

namespace server::games {
namespace {

using namespace stats;
using Kind = MemberRule::Kind;

constexpr int64_t kPointsPerWin = tuning::kVuzOvIzIver.pointsPerWin;
constexpr int64_t kMaxRounds = 10'000;
constexpr int64_t kMaxFolds = 1'000'000;
constexpr int64_t kMaxSecondsPerHand = 3600;
constexpr size_t kHandSize = 5;

// The game's English rank names, "N/A" for a high card (and for no win).
constexpr const char* kRankNames[] = {"N/A",      "Pair",  "Two Pair",   "3 of a Kind",
                                      "Straight", "Flush", "Full House", "4 of a Kind",
                                      "Straight Flush", "Royal Flush"};

int64_t Rounds(const Json& log) {
  return Int(log, "NumberOfRounds");
}
int64_t Wins(const Json& log) {
  return std::max<int64_t>(0, Rounds(log) - 1);
}
int64_t Spots(const Json& log) {
  return Rounds(log) + Int(log, "NumberOfFolds");
}

// The rank MedianRank names: 1 (pair) to 9 (royal flush), 0 for "N/A".
int MedianRank(const Json& log) {
  const std::string median = TextOf(log, "MedianRank");
  for (size_t r = 1; r < std::size(kRankNames); ++r)
    if (median == kRankNames[r]) return static_cast<int>(r);
  return 0;
}

// The least time the log's spots take on the round clocks. A round the clock forced logs its
// whole clock and holds at most the spots one round can (36 folds); every other round logs at
// least its first spot's wait and, for each fold, the spot's exit and the next one's wait. The
// log's folds go to the forced rounds first, as many as they hold (no play logs less).
double LeastClockSeconds(const Json& log) {
  const tuning::VuzOvIzIver& t = tuning::kVuzOvIzIver;
  const int64_t forced = Int(log, "NumberOfForcedPlays");
  const int64_t unforcedFolds =
      std::max<int64_t>(0, Int(log, "NumberOfFolds") - (t.MostSpotsOfARound() - 1) * forced);
  return t.maxTimePerRound * static_cast<double>(forced) +
         t.minimumFoldDelay * static_cast<double>(Rounds(log) - forced) +
         t.FoldSeconds() * static_cast<double>(unforcedFolds);
}

// {cost per fold, ln of the most a round can give} (tools/vuzoviziver_rounds.h).
struct RoundValue {
  double cost;
  double lnValue;
};
constexpr RoundValue kRoundValues[] = {
#include "server/game_vuzoviziver_rounds.inc"
};
// Logs whose play has a smaller chance than this are refused.
constexpr double kLeastChance = 1e-12;

// The natural logarithm of the most a game's play can make of winning `wins` rounds with at
// most `folds` folds: each round is won only at its showdown, and its spots come from the
// game's deals, the next one only after a fold and only while the round's clock runs. However
// a player folds to better spots, ln P <= cost x folds + wins x ln value for every cost.
double LnChanceOfWinning(int64_t wins, int64_t folds) {
  double least = 0;
  for (const RoundValue& v : kRoundValues)
    least = std::min(least,
                     v.cost * static_cast<double>(folds) + static_cast<double>(wins) * v.lnValue);
  return least;
}

// The won rounds' hands: the lucky ones (a high card) are category 0 of the histogram whose
// median is MedianRank (the first category that ceil(wins / 2) of them reach), and the best hand
// is of its highest category.
std::string HandsFault(const Json& log) {
  const int64_t wins = Wins(log), lucky = Int(log, "NumberOfLuckyWins");
  if (wins == 0)
    return TextOf(log, "MedianRank") == "N/A" ? ""
                                              : "MedianRank must be \"N/A\" when no round was won";
  const int median = MedianRank(log), best = BestHandRank(log);
  if (median > best) return "MedianRank is higher than the best hand's rank";
  if ((2 * lucky >= wins) != (median == 0))
    return median == 0 ? "MedianRank must name a rank when fewer than half the won rounds were "
                         "lucky (won with a high card)"
                       : "MedianRank must be \"N/A\" when at least half the won rounds were lucky "
                         "(won with a high card)";
  if ((lucky == wins) != (best == 0))
    return best == 0 ? "the best hand must beat a high card when fewer rounds were lucky (won with "
                       "a high card) than won"
                     : "the best hand must be a high card when every won round was lucky (won with "
                       "a high card)";
  if (median > 0 && median < best && wins - lucky < 2)
    return "MedianRank is below the best hand's rank, which takes two won rounds that were not "
           "lucky";
  return "";
}

std::string Relations(const Json& log) {
  const int64_t rounds = Rounds(log);
  if (Int(log, "TotalScore") != kPointsPerWin * Wins(log))
    return "TotalScore must be 1000 for each round but the last (lost) one";
  if (Int(log, "NumberOfForcedPlays") > rounds) return "NumberOfForcedPlays is more than NumberOfRounds";
  if (Int(log, "NumberOfLuckyWins") > Wins(log)) return "NumberOfLuckyWins is more than the rounds won";
  if (std::string fault = FiveCardsOrNone(log); !fault.empty()) return fault;
  if (NoBestHand(log) != (Wins(log) == 0)) return "a best hand is written exactly when a round was won";
  if (std::string fault = HandsFault(log); !fault.empty()) return fault;
  // Each round's time is logged capped at the round clock, so the spots' time is at most a full
  // clock per round (a thousandth more for the sums of single-precision times).
  const double mostTime = tuning::kVuzOvIzIver.maxTimePerRound * static_cast<double>(rounds);
  const double logged = Number(log, "AverageTimePerHand") * static_cast<double>(Spots(log));
  if (logged > mostTime * 1.001 + 0.01) return "AverageTimePerHand is more than the round clocks allow";
  if (logged < LeastClockSeconds(log) * 0.999 - 0.01)
    return "AverageTimePerHand is less than the spots take (each waits before it can be played, a "
           "fold takes its spot's exit and the next one's wait, a forced round logs its whole "
           "clock)";
  static const double lnLeastChance = std::log(kLeastChance);
  const int64_t folds = Int(log, "NumberOfFolds");
  if (LnChanceOfWinning(Wins(log), folds) < lnLeastChance)
    return "NumberOfRounds is more than its folds can win: a round is won only at its showdown, "
           "and no play wins " + std::to_string(Wins(log)) + " rounds with " +
           std::to_string(folds) + " folds once in 10^12 games";
  return "";
}

// The start countdown, and the spots' least time on the round clocks.
int64_t ShortestPlayMs(const Json& log) {
  return static_cast<int64_t>((tuning::kVuzOvIzIver.countdownSeconds + LeastClockSeconds(log)) *
                              1000);
}

// The seconds of a game's spots (the log holds their average).
double TimeOf(const Json& log) {
  return Number(log, "AverageTimePerHand") * static_cast<double>(Spots(log));
}

// The figures a log adds to the tallies: sums, highs and fractions.
enum Sum : size_t { kScore, kRounds, kSpots, kFolds, kForcedPlays, kLuckyWins, kWins, kSums };
enum High : size_t { kHighScore, kHighestRound, kHighs };
enum Fraction : size_t { kSeconds, kFractions };

LogTally Tally(const Json& log) {
  LogTally t;
  t.games = 1;
  t.sums.resize(kSums);
  t.sums[kScore] = Int(log, "TotalScore");
  t.sums[kRounds] = Int(log, "NumberOfRounds");
  t.sums[kSpots] = Spots(log);
  t.sums[kFolds] = Int(log, "NumberOfFolds");
  t.sums[kForcedPlays] = Int(log, "NumberOfForcedPlays");
  t.sums[kLuckyWins] = Int(log, "NumberOfLuckyWins");
  t.sums[kWins] = Wins(log);
  t.highs.resize(kHighs);
  t.highs[kHighScore] = Int(log, "TotalScore");
  t.highs[kHighestRound] = Int(log, "NumberOfRounds");
  t.fractions.resize(kFractions);
  t.fractions[kSeconds] = TimeOf(log);
  return t;
}

Json Statistics(const StatsRecord& record, int64_t now) {
  const Tallies t(record, now);
  const double time = t.Fraction(kSeconds);
  const double spots = static_cast<double>(t.Sum(kSpots));
  Json allTime = {
      {"GamesPlayed", Int32(t.Games())},
      {"RoundsPlayed", static_cast<double>(t.Sum(kRounds))},
      {"HandsPlayed", spots},
      {"TotalFolds", static_cast<double>(t.Sum(kFolds))},
      {"ForcedPlays", static_cast<double>(t.Sum(kForcedPlays))},
      {"AvgTimePerHand", Mean(time, spots)},
      {"HighestRound", static_cast<double>(t.High(kHighestRound))},
      {"LuckyWins", static_cast<double>(t.Sum(kLuckyWins))},
      {"TimePlayed", time},
  };
  const auto recent = Last(record.latest, kHistoryGames);
  Json history = {{"Scores", Json::array()},     {"RoundReached", Json::array()},
                  {"ForcedPlayPercent", Json::array()}, {"MedianRank", Json::array()},
                  {"AvgFoldsRd", Json::array()}, {"AvgTimeHand", Json::array()},
                  {"Times", TimesOf(recent)}};
  for (const PlayedLog& p : recent) {
    const double rounds = static_cast<double>(Rounds(p.log));
    history["Scores"].push_back(static_cast<double>(Int(p.log, "TotalScore")));
    history["RoundReached"].push_back(rounds);
    history["ForcedPlayPercent"].push_back(
        static_cast<double>(PercentOf(rounds, static_cast<double>(Int(p.log, "NumberOfForcedPlays")))));
    history["MedianRank"].push_back(TextOf(p.log, "MedianRank"));
    history["AvgFoldsRd"].push_back(Mean(static_cast<double>(Int(p.log, "NumberOfFolds")), rounds));
    history["AvgTimeHand"].push_back(Number(p.log, "AverageTimePerHand"));
  }
  Json days = {
      {"NumberOfGamesPlayed", t.DayGames()},
      {"AverageScore", t.DayMeans(kScore)},
      {"HandsWon", t.DaySums(kWins)},
      {"LuckyWins", t.DaySums(kLuckyWins)},
  };
  return Json{{"VuzOvIzIverRecentGames", RecentScores(record.latest)},
              {"VuzOvIzIverHistory", history},
              {"VuzOvIzIverLastThirtyDays", days},
              {"VuzOvIzIverLastTwelveMonths", t.TwelveMonths(kScore)},
              {"VuzOvIzIverAllTime", allTime},
              {"VuzOvIzIverHighestScore", Int32(t.High(kHighScore))}};
}

}  // namespace

const GameRules& VuzOvIzIverRules() {
  static const GameRules rules{
      "VuzOvIzIver",
      {
          {"NumberOfRounds", Kind::Int, 1, kMaxRounds},
          {"NumberOfFolds", Kind::Int, 0, kMaxFolds},
          {"NumberOfForcedPlays", Kind::Int, 0, kMaxRounds},
          {"NumberOfLuckyWins", Kind::Int, 0, kMaxRounds},
          // The median won category's English name; "N/A" without a win (and for High Card).
          {"MedianRank", Kind::Text, 0, 0, 0, {}, {std::begin(kRankNames), std::end(kRankNames)}},
          {"AverageTimePerHand", Kind::Number, 0, kMaxSecondsPerHand},
          BestHandValuesRule(),
          BestHandSuitsRule(),
          // Written as zeros by the game.
          {"LuckiestHandCardValues", Kind::IntList, 0, 14, kHandSize},
          {"LuckiestHandCardSuits", Kind::IntList, 0, 's', kHandSize},
      },
      kPointsPerWin * kMaxRounds,
      Relations,
      Tally,
      Statistics,
      ShortestPlayMs,
  };
  return rules;
}

}  // namespace server::games
