// Zudorovod Iviz: its log's members and its statistics answer.

#include <algorithm>

#include "server/game_stats.h"

namespace server::games {
namespace {

using namespace stats;
using Kind = MemberRule::Kind;

constexpr int64_t kMaxScore = 10'000'000;
constexpr int64_t kMaxRounds = 1000;
constexpr size_t kHandRanks = 10;

// The regular rounds of a game (the shipped tuning's round count): a perfect game answers all of
// them right. The log does not say how many it had: its round counts include the lightning
// answers, which take the type of the last round.
constexpr int64_t kRegularRounds = 10;

// The rounds of a game, regular and lightning, whatever their type.
int64_t Rounds(const Json& log) {
  return Int(log, "NumChooseZudorovodIvizRounds") + Int(log, "NumRateSingleHandRounds");
}

std::string Relations(const Json& log) {
  const int64_t rounds = Rounds(log);
  for (const char* member :
       {"NumChoices", "NumChoiceWins", "NumOutcomeWins", "NumChoiceStreaks", "NumOutcomeStreaks"})
    if (Int(log, member) > rounds) return std::string(member) + " is more than the rounds played";
  if (Int(log, "NumGreatChoices") + Int(log, "NumNiceChoices") > Int(log, "NumChoiceWins"))
    return "NumGreatChoices and NumNiceChoices are more than NumChoiceWins";
  if (Int(log, "NumCorrectWeakRatings") + Int(log, "NumCorrectGoodRatings") +
          Int(log, "NumCorrectStrongRatings") >
      Int(log, "NumRateSingleHandRounds"))
    return "the correct ratings are more than NumRateSingleHandRounds";
  return "";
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

Json Statistics(const std::vector<PlayedLog>& logs, int64_t now) {
  const Totals t(logs, now);
  const auto of = [](const char* member) { return Totals::Of(member); };
  const auto sum = [&](const char* member) { return static_cast<double>(t.Sum(of(member))); };
  const auto high = [&](const char* member) { return static_cast<double>(t.Max(of(member))); };
  const double choices = sum("NumChoices");
  Json allTime = {
      {"GamesPlayed", Int32(t.Games())},
      {"HighScore", high("TotalScore")},
      {"AverageScore", t.Mean(of("TotalScore"))},
      {"PerfectGames",
       static_cast<double>(t.Sum([](const Json& log) { return Perfect(log) ? 1 : 0; }))},
      // Of the answers given (time-outs left out).
      {"ChoiceWinPercent", PercentOf(choices, sum("NumChoiceWins"))},
      {"ChoiceHighStreak", high("NumChoiceStreaks")},
      {"OutcomeWinPercent", static_cast<double>(PercentOf(choices, sum("NumOutcomeWins")))},
      {"OutcomeHighStreak", high("NumOutcomeStreaks")},
      {"LightningRound", high("NumLightningRounds")},
      {"ChooseStrongestRounds", sum("NumChooseZudorovodIvizRounds")},
      {"RateSingleRounds", sum("NumRateSingleHandRounds")},
      {"CorrectWeakChoices", sum("NumCorrectWeakRatings")},
      {"CorrectGoodChoices", sum("NumCorrectGoodRatings")},
      {"CorrectStrongChoices", sum("NumCorrectStrongRatings")},
  };
  for (size_t r = 1; r < kHandRanks; ++r)
    allTime[kAllTimeRanks[r - 1]] = static_cast<double>(t.Sum(Totals::Of("HandRankHistogram", r)));
  const auto recent = Last(logs, kHistoryGames);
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
      {"AverageScore", t.DayMeans(of("TotalScore"))},
      {"HighScore", t.DayHighs(of("TotalScore"))},
      {"ChooseStrongestRounds", t.DaySums(of("NumChooseZudorovodIvizRounds"))},
      {"RateSingleRounds", t.DaySums(of("NumRateSingleHandRounds"))},
      {"CorrectRateWeak", t.DaySums(of("NumCorrectWeakRatings"))},
      {"CorrectRateGood", t.DaySums(of("NumCorrectGoodRatings"))},
      {"CorrectRateStrong", t.DaySums(of("NumCorrectStrongRatings"))},
  };
  for (size_t r = 1; r < kHandRanks; ++r)
    days[kDayRanks[r - 1]] = t.DaySums(Totals::Of("HandRankHistogram", r));
  return Json{{"ZudorovodIvizAllTime", allTime},
              {"ZudorovodIvizHistory", history},
              {"ZudorovodIvizLastThirtyDays", days},
              {"ZudorovodIvizRecentGames", RecentScores(logs)},
              {"ZudorovodIvizLastTwelveMonths", TwelveMonths(logs, now)}};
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
      Statistics,
  };
  return rules;
}

}  // namespace server::games
