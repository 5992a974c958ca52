// Zudorovod Iviz: its log's members and its statistics answer.

#include <algorithm>
#include <cmath>

#include "server/game_stats.h"
#include "server/game_tuning.h"

namespace server::games {
namespace {

using namespace stats;
using Kind = MemberRule::Kind;

constexpr int64_t kMaxScore = 10'000'000;
// The members' range; the relations below bound them far tighter.
constexpr int64_t kMaxRounds = 100'000;
constexpr size_t kHandRanks = 10;

// The regular rounds of a game (the shipped tuning's round count): a perfect game answers all of
// them right. The log does not say how many it had: its round counts include the lightning
// answers, which take the type of the last round.
constexpr int64_t kRegularRounds = tuning::kZudorovodIviz.numberOfRounds;

// The rounds of a game, regular and lightning, whatever their type.
int64_t Rounds(const Json& log) {
  return Int(log, "NumChooseZudorovodIvizRounds") + Int(log, "NumRateSingleHandRounds");
}

// The most points the answers of a game's regular rounds can earn. A right answer earns the
// prize of its bonus (exact 400, close 300, none 200) times the multiplier of its streak; the
// first right answer of a game has a streak of one and the second one of at most two, so
// these two take the multipliers of the first two streak lengths, the others at most the
// largest; the two smallest prizes are taken for them. A wrong answer earns the close-fail
// prize at most (it has no streak). The log counts the right answers and the exact and close
// ones among them.
double MostAnswerPoints(const Json& log) {
  const tuning::ZudorovodIviz& t = tuning::kZudorovodIviz;
  const int64_t right = Int(log, "NumChoiceWins");
  const int64_t exact = Int(log, "NumGreatChoices"), close = Int(log, "NumNiceChoices");
  std::vector<double> prizes;
  prizes.insert(prizes.end(), static_cast<size_t>(exact), t.exactPrize);
  prizes.insert(prizes.end(), static_cast<size_t>(close), t.closeAndCorrectPrize);
  prizes.insert(prizes.end(), static_cast<size_t>(right - exact - close), t.regularPrize);
  std::sort(prizes.begin(), prizes.end());
  const auto& m = t.streakMultipliers;
  const double first = m[0], second = std::max(m[0], m[1]);
  const double most = *std::max_element(m.begin(), m.end());
  double points = 0;
  for (size_t i = 0; i < prizes.size(); ++i)
    points += std::floor((i == 0 ? first : i == 1 ? second : most) * prizes[i] * (1 + 1e-6) + 0.5);
  points += static_cast<double>(kRegularRounds - right) * t.closeButFailPrize;
  return points;
}

std::string Relations(const Json& log) {
  const tuning::ZudorovodIviz& t = tuning::kZudorovodIviz;
  const int64_t rounds = Rounds(log);
  for (const char* member :
       {"NumChoices", "NumChoiceWins", "NumOutcomeWins", "NumChoiceStreaks", "NumOutcomeStreaks"})
    if (Int(log, member) > rounds) return std::string(member) + " is more than the rounds played";
  if (Int(log, "NumGreatChoices") + Int(log, "NumNiceChoices") > Int(log, "NumChoiceWins"))
    return "NumGreatChoices and NumNiceChoices are more than NumChoiceWins";
  const int64_t ratings = Int(log, "NumCorrectWeakRatings") + Int(log, "NumCorrectGoodRatings") +
                          Int(log, "NumCorrectStrongRatings");
  if (ratings > Int(log, "NumRateSingleHandRounds"))
    return "the correct ratings are more than NumRateSingleHandRounds";
  // Right answers, correct ratings and won showdowns are counted in the regular rounds only.
  if (Int(log, "NumChoiceWins") > kRegularRounds || Int(log, "NumOutcomeWins") > kRegularRounds)
    return "NumChoiceWins and NumOutcomeWins are at most the " + std::to_string(kRegularRounds) +
           " regular rounds";
  if (ratings > kRegularRounds)
    return "the correct ratings are more than the " + std::to_string(kRegularRounds) + " regular rounds";
  // A streak is a run of right answers (of won showdowns): no longer than all of them.
  if (Int(log, "NumChoiceStreaks") > Int(log, "NumChoiceWins"))
    return "NumChoiceStreaks is longer than the NumChoiceWins it is made of";
  if (Int(log, "NumOutcomeStreaks") > Int(log, "NumOutcomeWins"))
    return "NumOutcomeStreaks is longer than the NumOutcomeWins it is made of";
  // The lightning clock runs through the waits after each answer (server/game_tuning.h).
  const int64_t mostLightning = t.MostLightningAnswers();
  if (Int(log, "NumLightningRounds") > mostLightning)
    return "NumLightningRounds is more than the lightning clock allows (at most " +
           std::to_string(mostLightning) + " right answers)";
  // A record per regular round and per right lightning answer, and the one the end of the game
  // writes (after the wrong answer, or when the clock ran out).
  const int64_t mostRounds = kRegularRounds + Int(log, "NumLightningRounds") + 1;
  if (rounds > mostRounds)
    return "the rounds played are more than the " + std::to_string(kRegularRounds) +
           " regular rounds, the right lightning answers and the round that ended the game (" +
           std::to_string(mostRounds) + ")";
  // A Weak rating folds the hand: a right one counts among the wins but not among NumChoices.
  if (Int(log, "NumChoiceWins") > Int(log, "NumChoices") + Int(log, "NumCorrectWeakRatings"))
    return "NumChoiceWins is more than the answers given (NumChoices and the correct Weak ratings)";
  // The histogram counts the showdowns of the regular rounds.
  int64_t ranked = 0;
  for (size_t r = 0; r < kHandRanks; ++r) ranked += Entry(log, "HandRankHistogram", r);
  if (ranked > rounds) return "HandRankHistogram adds up to more than the rounds played";
  if (ranked > kRegularRounds)
    return "HandRankHistogram adds up to more than the " + std::to_string(kRegularRounds) +
           " regular rounds";
  // A won showdown pays 25 per beaten player; each right lightning answer pays 50.
  const double most = t.startingScore + MostAnswerPoints(log) +
                      static_cast<double>(Int(log, "NumOutcomeWins")) * t.perPlayerWinPrize * (t.maxPlayers - 1) +
                      static_cast<double>(Int(log, "NumLightningRounds")) * t.lightningRoundPrize;
  if (static_cast<double>(Int(log, "TotalScore")) > most)
    return "TotalScore is more than its rounds can score";
  return "";
}

// The regular rounds, each answered as fast as a round allows, and the waits after each right
// lightning answer.
int64_t ShortestPlayMs(const Json& log) {
  const tuning::ZudorovodIviz& t = tuning::kZudorovodIviz;
  const double seconds = t.fixedWaitSeconds + t.numberOfRounds * t.regularRoundSeconds +
                         static_cast<double>(Int(log, "NumLightningRounds")) * t.lightningAnswerSeconds;
  return static_cast<int64_t>(seconds * 1000);
}

bool Perfect(const Json& log) {
  return Int(log, "NumChoiceWins") >= kRegularRounds;
}

// The histogram's ranks 1 (pair) to 9 (royal flush) as the totals and the day lists name them.
constexpr const char* kAllTimeRanks[] = {"Pairs",      "TwoPairs",      "ThreeOfKind",
                                         "Straights",  "Flushes",       "FullHouse",
                                         "FourOfKind", "StraightFlush", "RoyalFlush"};
constexpr const char* kDayRanks[] = {"Pair",       "TwoPairs",      "ThreeOfKind",
                                     "Straights",  "Flushes",       "FullHouse",
                                     "FourOfKind", "StraightFlush", "RoyalFlush"};

// The figures a log adds to the tallies: sums, then highs.
enum Sum : size_t {
  kScore,
  kPerfectGames,
  kChoices,
  kChoiceWins,
  kOutcomeWins,
  kChooseRounds,
  kRateRounds,
  kCorrectWeak,
  kCorrectGood,
  kCorrectStrong,
  kRanks,  // the histogram's ranks 1-9 from here
  kSums = kRanks + kHandRanks - 1,
};
enum High : size_t { kHighScore, kChoiceStreak, kOutcomeStreak, kLightningRounds, kHighs };

LogTally Tally(const Json& log) {
  LogTally t;
  t.games = 1;
  t.sums.resize(kSums);
  t.sums[kScore] = Int(log, "TotalScore");
  t.sums[kPerfectGames] = Perfect(log) ? 1 : 0;
  t.sums[kChoices] = Int(log, "NumChoices");
  t.sums[kChoiceWins] = Int(log, "NumChoiceWins");
  t.sums[kOutcomeWins] = Int(log, "NumOutcomeWins");
  t.sums[kChooseRounds] = Int(log, "NumChooseZudorovodIvizRounds");
  t.sums[kRateRounds] = Int(log, "NumRateSingleHandRounds");
  t.sums[kCorrectWeak] = Int(log, "NumCorrectWeakRatings");
  t.sums[kCorrectGood] = Int(log, "NumCorrectGoodRatings");
  t.sums[kCorrectStrong] = Int(log, "NumCorrectStrongRatings");
  for (size_t r = 1; r < kHandRanks; ++r)
    t.sums[kRanks + r - 1] = Entry(log, "HandRankHistogram", r);
  t.highs.resize(kHighs);
  t.highs[kHighScore] = Int(log, "TotalScore");
  t.highs[kChoiceStreak] = Int(log, "NumChoiceStreaks");
  t.highs[kOutcomeStreak] = Int(log, "NumOutcomeStreaks");
  t.highs[kLightningRounds] = Int(log, "NumLightningRounds");
  return t;
}

Json Statistics(const StatsRecord& record, int64_t now) {
  const Tallies t(record, now);
  const auto sum = [&](size_t figure) { return static_cast<double>(t.Sum(figure)); };
  const auto high = [&](size_t figure) { return static_cast<double>(t.High(figure)); };
  const double choices = sum(kChoices);
  Json allTime = {
      {"GamesPlayed", Int32(t.Games())},
      {"HighScore", high(kHighScore)},
      {"AverageScore", t.Mean(kScore)},
      {"PerfectGames", sum(kPerfectGames)},
      // Of the answers given (time-outs left out).
      {"ChoiceWinPercent", PercentOf(choices, sum(kChoiceWins))},
      {"ChoiceHighStreak", high(kChoiceStreak)},
      {"OutcomeWinPercent", static_cast<double>(PercentOf(choices, sum(kOutcomeWins)))},
      {"OutcomeHighStreak", high(kOutcomeStreak)},
      {"LightningRound", high(kLightningRounds)},
      {"ChooseStrongestRounds", sum(kChooseRounds)},
      {"RateSingleRounds", sum(kRateRounds)},
      {"CorrectWeakChoices", sum(kCorrectWeak)},
      {"CorrectGoodChoices", sum(kCorrectGood)},
      {"CorrectStrongChoices", sum(kCorrectStrong)},
  };
  for (size_t r = 1; r < kHandRanks; ++r) allTime[kAllTimeRanks[r - 1]] = sum(kRanks + r - 1);
  const auto recent = Last(record.latest, kHistoryGames);
  Json history = {
      {"Scores", IntsOf(recent, "TotalScore")},
      {"ChoiceWins", IntsOf(recent, "NumChoiceWins")},
      {"OutcomeWins", IntsOf(recent, "NumOutcomeWins")},
      {"LightningRounds", IntsOf(recent, "NumLightningRounds")},
      {"ChoiceStreaks", IntsOf(recent, "NumChoiceStreaks")},
      {"OutcomeStreaks", IntsOf(recent, "NumOutcomeStreaks")},
      {"Times", TimesOf(recent)},
  };
  Json days = {
      {"NumberOfGamesPlayed", t.DayGames()},
      {"AverageScore", t.DayMeans(kScore)},
      {"HighScore", t.DayHighs(kHighScore)},
      {"ChooseStrongestRounds", t.DaySums(kChooseRounds)},
      {"RateSingleRounds", t.DaySums(kRateRounds)},
      {"CorrectRateWeak", t.DaySums(kCorrectWeak)},
      {"CorrectRateGood", t.DaySums(kCorrectGood)},
      {"CorrectRateStrong", t.DaySums(kCorrectStrong)},
  };
  for (size_t r = 1; r < kHandRanks; ++r) days[kDayRanks[r - 1]] = t.DaySums(kRanks + r - 1);
  return Json{{"ZudorovodIvizAllTime", allTime},
              {"ZudorovodIvizHistory", history},
              {"ZudorovodIvizLastThirtyDays", days},
              {"ZudorovodIvizRecentGames", RecentScores(record.latest)},
              {"ZudorovodIvizLastTwelveMonths", t.TwelveMonths(kScore)}};
}

}  // namespace

const GameRules& ZudorovodIvizRules() {
  static const GameRules rules{
      "ZudorovodIviz",
      {
          {"NumChoices", Kind::Int, 0, kMaxRounds},
          {"NumChoiceWins", Kind::Int, 0, kMaxRounds},
          {"NumOutcomeWins", Kind::Int, 0, kMaxRounds},
          {"NumChoiceStreaks", Kind::Int, 0, kMaxRounds},
          {"NumOutcomeStreaks", Kind::Int, 0, kMaxRounds},
          {"NumGreatChoices", Kind::Int, 0, kMaxRounds},
          {"NumNiceChoices", Kind::Int, 0, kMaxRounds},
          {"NumLightningRounds", Kind::Int, 0, kMaxRounds},
          {"NumChooseZudorovodIvizRounds", Kind::Int, 0, kMaxRounds},
          {"NumRateSingleHandRounds", Kind::Int, 0, kMaxRounds},
          {"NumCorrectWeakRatings", Kind::Int, 0, kMaxRounds},
          {"NumCorrectGoodRatings", Kind::Int, 0, kMaxRounds},
          {"NumCorrectStrongRatings", Kind::Int, 0, kMaxRounds},
          {"HandRankHistogram", Kind::IntList, 0, kMaxRounds, kHandRanks},
          {"UsedAllLightningRoundTime", Kind::Bool},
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
