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
constexpr int64_t kMaxRounds = 1000;
constexpr size_t kHandRanks = 10;

// The regular rounds of a game (the shipped tuning's round count): a perfect game answers all of
// them right. The log does not say how many it had: its round counts include the lightning
// answers, which take the type of the last round.
constexpr int64_t kRegularRounds = tuning::kZudorovodIviz.numberOfRounds;

// The right lightning answers a game can hold. Each answer is followed by a second of waits
// before the next question, and the lightning clock runs 30 s: at most 31 answers start before
// it runs out, and one more whose question was still being dealt then.
int64_t MostLightningAnswers() {
  const tuning::ZudorovodIviz& t = tuning::kZudorovodIviz;
  return static_cast<int64_t>(std::floor(t.lightningRoundLengthSeconds / t.lightningAnswerSeconds)) + 2;
}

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
  if (Int(log, "NumCorrectWeakRatings") + Int(log, "NumCorrectGoodRatings") +
          Int(log, "NumCorrectStrongRatings") >
      Int(log, "NumRateSingleHandRounds"))
    return "the correct ratings are more than NumRateSingleHandRounds";
  // Right answers and won showdowns are counted in the regular rounds only.
  if (Int(log, "NumChoiceWins") > kRegularRounds || Int(log, "NumOutcomeWins") > kRegularRounds)
    return "NumChoiceWins and NumOutcomeWins are at most the " + std::to_string(kRegularRounds) +
           " regular rounds";
  if (Int(log, "NumLightningRounds") > MostLightningAnswers())
    return "NumLightningRounds is more than the lightning clock allows";
  // A won showdown pays 25 per beaten player; each right lightning answer pays 50.
  const double most = t.startingScore + MostAnswerPoints(log) +
                      static_cast<double>(Int(log, "NumOutcomeWins")) * t.perPlayerWinPrize * (t.maxPlayers - 1) +
                      static_cast<double>(Int(log, "NumLightningRounds")) * t.lightningRoundPrize;
  if (static_cast<double>(Int(log, "TotalScore")) > most)
    return "TotalScore is more than its rounds can score";
  return "";
}

// The regular rounds, each answered as fast as a round allows, and the lightning answers.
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
      ShortestPlayMs,
  };
  return rules;
}

}  // namespace server::games
