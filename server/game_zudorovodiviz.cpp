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
  for (const char* member : {"NumChoices", "NumChoiceWins", "NumOutcomeWins", "NumChoiceStreaks", "NumOutcomeStreaks"})
    if (Int(log, member) > rounds)
      return std::string(member) + " is more than the rounds played";
  if (Int(log, "NumGreatChoices") + Int(log, "NumNiceChoices") > Int(log, "NumChoiceWins"))
    return "NumGreatChoices and NumNiceChoices are more than NumChoiceWins";
  if (Int(log, "NumCorrectWeakRatings") + Int(log, "NumCorrectGoodRatings") +
          Int(log, "NumCorrectStrongRatings") >
      Int(log, "NumRateSingleHandRounds"))
    return "the correct ratings are more than NumRateSingleHandRounds";
  return "";
}

bool Perfect(const Json& log) { return Int(log, "NumChoiceWins") >= kRegularRounds; }

Json Statistics(const std::vector<PlayedLog>& logs, int64_t now) {
  int64_t highest = 0, total = 0, perfect = 0, choiceWins = 0, outcomeWins = 0, choices = 0;
  int64_t choiceStreak = 0, outcomeStreak = 0, lightning = 0, choose = 0, rate = 0;
  int64_t weak = 0, good = 0, strong = 0;
  int64_t ranks[kHandRanks] = {};
  Series games(kDays), scores(kDays), highScores(kDays), chooseDay(kDays), rateDay(kDays),
      weakDay(kDays), goodDay(kDays), strongDay(kDays);
  std::vector<Series> ranksDay(kHandRanks, Series(kDays));
  for (const PlayedLog& p : logs) {
    const Json& log = p.log;
    const int64_t score = Int(log, "TotalScore");
    highest = std::max(highest, score);
    total += score;
    perfect += Perfect(log) ? 1 : 0;
    choiceWins += Int(log, "NumChoiceWins");
    outcomeWins += Int(log, "NumOutcomeWins");
    choices += Int(log, "NumChoices");
    choiceStreak = std::max(choiceStreak, Int(log, "NumChoiceStreaks"));
    outcomeStreak = std::max(outcomeStreak, Int(log, "NumOutcomeStreaks"));
    lightning = std::max(lightning, Int(log, "NumLightningRounds"));
    choose += Int(log, "NumChooseZudorovodIvizRounds");
    rate += Int(log, "NumRateSingleHandRounds");
    weak += Int(log, "NumCorrectWeakRatings");
    good += Int(log, "NumCorrectGoodRatings");
    strong += Int(log, "NumCorrectStrongRatings");
    for (size_t r = 0; r < kHandRanks; ++r) ranks[r] += Entry(log, "HandRankHistogram", r);

    const auto day = DaySlot(p.playedAt, now);
    games.Add(day, 1);
    scores.Add(day, static_cast<double>(score));
    highScores.Raise(day, static_cast<double>(score));
    chooseDay.Add(day, static_cast<double>(Int(log, "NumChooseZudorovodIvizRounds")));
    rateDay.Add(day, static_cast<double>(Int(log, "NumRateSingleHandRounds")));
    weakDay.Add(day, static_cast<double>(Int(log, "NumCorrectWeakRatings")));
    goodDay.Add(day, static_cast<double>(Int(log, "NumCorrectGoodRatings")));
    strongDay.Add(day, static_cast<double>(Int(log, "NumCorrectStrongRatings")));
    for (size_t r = 0; r < kHandRanks; ++r)
      ranksDay[r].Add(day, static_cast<double>(Entry(log, "HandRankHistogram", r)));
  }
  const double count = static_cast<double>(logs.size());
  Json allTime = {
      {"GamesPlayed", Int32(static_cast<int64_t>(logs.size()))},
      {"HighScore", static_cast<double>(highest)},
      {"AverageScore", Mean(static_cast<double>(total), count)},
      {"PerfectGames", static_cast<double>(perfect)},
      // Of the answers given (time-outs left out).
      {"ChoiceWinPercent", PercentOf(static_cast<double>(choices), static_cast<double>(choiceWins))},
      {"ChoiceHighStreak", static_cast<double>(choiceStreak)},
      {"OutcomeWinPercent", static_cast<double>(PercentOf(static_cast<double>(choices), static_cast<double>(outcomeWins)))},
      {"OutcomeHighStreak", static_cast<double>(outcomeStreak)},
      {"LightningRound", static_cast<double>(lightning)},
      {"ChooseStrongestRounds", static_cast<double>(choose)},
      {"RateSingleRounds", static_cast<double>(rate)},
      {"CorrectWeakChoices", static_cast<double>(weak)},
      {"CorrectGoodChoices", static_cast<double>(good)},
      {"CorrectStrongChoices", static_cast<double>(strong)},
      {"Pairs", static_cast<double>(ranks[1])},
      {"TwoPairs", static_cast<double>(ranks[2])},
      {"ThreeOfKind", static_cast<double>(ranks[3])},
      {"Straights", static_cast<double>(ranks[4])},
      {"Flushes", static_cast<double>(ranks[5])},
      {"FullHouse", static_cast<double>(ranks[6])},
      {"FourOfKind", static_cast<double>(ranks[7])},
      {"StraightFlush", static_cast<double>(ranks[8])},
      {"RoyalFlush", static_cast<double>(ranks[9])},
  };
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
      {"NumberOfGamesPlayed", games.ToJson()},
      {"AverageScore", scores.MeanOver(games)},
      {"HighScore", highScores.ToJson()},
      {"ChooseStrongestRounds", chooseDay.ToJson()},
      {"RateSingleRounds", rateDay.ToJson()},
      {"CorrectRateWeak", weakDay.ToJson()},
      {"CorrectRateGood", goodDay.ToJson()},
      {"CorrectRateStrong", strongDay.ToJson()},
      {"Pair", ranksDay[1].ToJson()},
      {"TwoPairs", ranksDay[2].ToJson()},
      {"ThreeOfKind", ranksDay[3].ToJson()},
      {"Straights", ranksDay[4].ToJson()},
      {"Flushes", ranksDay[5].ToJson()},
      {"FullHouse", ranksDay[6].ToJson()},
      {"FourOfKind", ranksDay[7].ToJson()},
      {"StraightFlush", ranksDay[8].ToJson()},
      {"RoyalFlush", ranksDay[9].ToJson()},
  };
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
