// The statistics answers worked out from every log, as the service first did (see the header).

#include "stats_oracle.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "server/game_stats.h"
#include "server/game_time.h"

namespace stats_oracle {
namespace {

using namespace server::games;
using namespace server::games::stats;

// The entry of a log's day (month) in a series ending on `now`'s; absent when it lies outside.
std::optional<size_t> DayOfLog(int64_t playedAt, int64_t now) {
  // Only `playedAt` is turned into a day number here; `now` goes to DaySlot as the plain time it
  // is, so the two arguments are not in the same unit. MonthOfLog follows the same pattern.
  return DaySlot(server::game_time::DayNumber(playedAt), now);
}

std::optional<size_t> MonthOfLog(int64_t playedAt, int64_t now) {
  return MonthSlot(server::game_time::MonthNumber(playedAt), now);
}

// Per-entry figures of a day or month series.
class Series {
 public:
  // Each entry starts at 0, so a day or month without logs still has its place in the list and
  // reads 0.
  explicit Series(size_t size) : values_(size, 0.0) {}
  // An absent slot is skipped silently. Callers can therefore pass logs of any age without
  // checking them: an old log stays out of the series but still counts in the all-time totals.
  void Add(std::optional<size_t> slot, double value) {
    if (slot) values_[*slot] += value;
  }
  // Keeps the highest value seen per entry. As entries start at 0, a value at or below 0 leaves no
  // mark.
  void Raise(std::optional<size_t> slot, double value) {
    if (slot && value > values_[*slot]) values_[*slot] = value;
  }
  // There is no range check: `i` must be below size().
  double operator[](size_t i) const { return values_[i]; }
  size_t size() const { return values_.size(); }
  Json ToJson() const;
  // Each entry divided by the entry of `counts`; 0 where the count is 0.
  Json MeanOver(const Series& counts) const;

 private:
  std::vector<double> values_;
};

Json Series::ToJson() const {
  Json out = Json::array();
  for (double v : values_) out.push_back(v);
  return out;
}

// `counts` is read at this series' indexes, so it must be at least as long. Sums {30, 0} over
// counts {2, 0} give {15, 0}.
Json Series::MeanOver(const Series& counts) const {
  Json out = Json::array();
  for (size_t i = 0; i < values_.size(); ++i) out.push_back(Mean(values_[i], counts[i]));
  return out;
}

// Totals of a player's logs of one game: over all of them, and per day of the thirty.
class Totals {
 public:
  using Figure = std::function<int64_t(const Json& log)>;

  Totals(const std::vector<PlayedLog>& logs, int64_t now);

  // Counts every log, also those older than the thirty days, which makes Mean an all-time figure.
  int64_t Games() const { return static_cast<int64_t>(logs_.size()); }
  int64_t Sum(const Figure& figure) const;
  int64_t Max(const Figure& figure) const;
  double Mean(const Figure& figure) const;  // per game
  // Figures of a member: its value, or entry `index` of a list member.
  static Figure Of(const char* member);
  static Figure Of(const char* member, size_t index);

  Json DayGames() const;
  Json DaySums(const Figure& figure) const;
  Json DayHighs(const Figure& figure) const;
  Json DayMeans(const Figure& figure) const;  // per game of the day

 private:
  // A reference, not a copy: the vector must outlive this object and keep its size and order,
  // because `days_` matches it index by index.
  const std::vector<PlayedLog>& logs_;
  std::vector<std::optional<size_t>> days_;  // each log's day slot
  Series games_;
};

// Each log's day slot is worked out once here and reused by the day queries. The games per day are
// counted in the same pass, ready to be the divisor in DayMeans.
Totals::Totals(const std::vector<PlayedLog>& logs, int64_t now) : logs_(logs), games_(kDays) {
  days_.reserve(logs.size());
  for (const PlayedLog& p : logs) {
    days_.push_back(DayOfLog(p.playedAt, now));
    games_.Add(days_.back(), 1);
  }
}

int64_t Totals::Sum(const Figure& figure) const {
  int64_t sum = 0;
  for (const PlayedLog& p : logs_) sum += figure(p.log);
  return sum;
}

int64_t Totals::Max(const Figure& figure) const {
  // Starting from 0 gives 0 for a player without logs, and also when every figure is negative.
  int64_t high = 0;
  for (const PlayedLog& p : logs_) high = std::max(high, figure(p.log));
  return high;
}

double Totals::Mean(const Figure& figure) const {
  // The `stats::` qualifier is needed: inside this class a bare `Mean` would find Totals::Mean,
  // which takes a Figure. Both arguments become doubles first, so the fraction is kept.
  return stats::Mean(static_cast<double>(Sum(figure)), static_cast<double>(Games()));
}

Totals::Figure Totals::Of(const char* member) {
  // The lambda keeps the pointer, not the text, so `member` must outlive the Figure. The string
  // literals passed in this code do.
  return [member](const Json& log) { return Int(log, member); };
}

Totals::Figure Totals::Of(const char* member, size_t index) {
  return [member, index](const Json& log) { return Entry(log, member, index); };
}

Json Totals::DayGames() const {
  return games_.ToJson();
}

Json Totals::DaySums(const Figure& figure) const {
  Series sums(kDays);
  for (size_t i = 0; i < logs_.size(); ++i)
    sums.Add(days_[i], static_cast<double>(figure(logs_[i].log)));
  return sums.ToJson();
}

Json Totals::DayHighs(const Figure& figure) const {
  Series highs(kDays);
  for (size_t i = 0; i < logs_.size(); ++i)
    highs.Raise(days_[i], static_cast<double>(figure(logs_[i].log)));
  return highs.ToJson();
}

// Divides each day's sum by that day's games, not by all games: two games of 100 and 200 on one
// day give 150 there, and a day without games gives 0.
Json Totals::DayMeans(const Figure& figure) const {
  Series sums(kDays);
  for (size_t i = 0; i < logs_.size(); ++i)
    sums.Add(days_[i], static_cast<double>(figure(logs_[i].log)));
  return sums.MeanOver(games_);
}

// Shared by the three games, as each reads its score from "TotalScore". A log outside the twelve
// months has an absent slot, which both series skip, so sums and counts always cover the same
// logs.
Json TwelveMonths(const std::vector<PlayedLog>& logs, int64_t now) {
  Series games(kMonths), scores(kMonths);
  for (const PlayedLog& p : logs) {
    auto slot = MonthOfLog(p.playedAt, now);
    games.Add(slot, 1);
    scores.Add(slot, static_cast<double>(Int(p.log, "TotalScore")));
  }
  return Json{{"NumberOfGames", games.ToJson()}, {"Averages", scores.MeanOver(games)}};
}


namespace vizorevov {

constexpr size_t kHandRanks = 10;
constexpr size_t kHandSize = 5;

// The score before the bonus hand, which earned BonusStatus × 10 % of it, rounded as the game
// rounds its points (single precision, halves to even). The log holds only the total.
int64_t ScoreBeforeBonus(int64_t total, int64_t bonusStatus) {
  // Without a bonus the total is already the score before it, so no search is needed.
  if (bonusStatus <= 0) return total;
  const float percent = 10.0f * static_cast<float>(bonusStatus);
  // Undoing the percentage by division gives only a starting point, since the bonus was rounded
  // before it was added. The loop below settles the exact value.
  const int64_t guess = std::llround(static_cast<double>(total) / (1.0 + percent / 100.0));
  // Tries the values around the guess, none below 0, and takes the one whose recomputed bonus
  // leads back to the total. For total 1200 and status 2 the guess is 1000: 998 gives 1198, 999
  // gives 1199, and 1000 gives 1200, so 1000 is returned. The recomputed total grows with
  // `before`, so at most one candidate can match.
  for (int64_t before = std::max<int64_t>(0, guess - 2); before <= guess + 2; ++before) {
    // Keep the float arithmetic and its order: in double, a product near a half could round the
    // other way. With the default rounding mode nearbyint sends halves to the even neighbour,
    // where std::round would send them away from zero.
    const int64_t bonus =
        static_cast<int64_t>(std::nearbyint(percent * 0.01f * static_cast<float>(before)));
    if (before + bonus == total) return before;
  }
  // Some totals fit no whole score. Total 3 with status 10 (100 %) would need a doubled number, so
  // the guess, 1.5 rounded to 2, is returned.
  return guess;
}

// The histogram's ranks 1 (pair) to 9 (royal flush) as the totals and the day lists name them.
constexpr const char* kAllTimeRanks[] = {
    "AllTimePair",         "AllTimeNumTwoPairs",   "AllTimeNumThreeOfKind",
    "AllTimeNumStraights", "AllTimeNumFlushes",    "AllTimeNumFullHouse",
    "AllTimeFourOfKind",   "AllTimeStraightFlush", "AllTimeRoyalFlush"};
// Indexed by rank minus one, like the all-time names, so the order must follow the histogram. The
// two tables spell several ranks differently and can't be merged.
constexpr const char* kDayRanks[] = {"Pair",       "TwoPairs",      "ThreeOfKind",
                                     "Straight",   "Flush",         "FullHouse",
                                     "FourOfKind", "StraightFlush", "RoyalFlush"};

Json Statistics(const std::vector<PlayedLog>& logs, int64_t now) {
  const Totals t(logs, now);
  const auto of = [](const char* member) { return Totals::Of(member); };
  const auto rank = [](size_t r) { return Totals::Of("HandRankHistogram", r); };
  // "RecentStreak" relies on the logs being oldest first, so that back() is the latest game. The
  // empty() check must stay ahead of it, as back() on an empty vector is undefined.
  Json allTime = {
      {"AllTimeGamesPlayed", Int32(t.Games())},
      {"AllTimeHighestScore", Int32(t.Max(of("TotalScore")))},
      {"AllTimeTotalPoints", Int32(t.Sum(of("TotalScore")))},
      {"AllTimeTotalPointsBeforeBonus", Int32(t.Sum([](const Json& log) {
         // The bonus is taken off game by game, before summing: each game has its own status and
         // its own rounding, so the summed total could not be undone in one step.
         return ScoreBeforeBonus(Int(log, "TotalScore"), Int(log, "BonusStatus"));
       }))},
      {"AllTimeLongestStreak", Int32(t.Max(of("StreakLength")))},
      {"AllTimeAverageStreak", t.Mean(of("StreakLength"))},
      {"RecentStreak", logs.empty() ? 0 : Int32(Int(logs.back().log, "StreakLength"))},
      {"AllTimeHighestHand", Int32(t.Max(of("BestHandScore")))},
      {"AllTimeNumHandsPlayed", Int32(t.Sum(of("NumHandsPlayed")))},
  };
  // Starts at 1 because histogram entry 0 is not reported; rank r takes name r - 1, so rank 9 uses
  // the last of the nine names.
  for (size_t r = 1; r < kHandRanks; ++r) allTime[kAllTimeRanks[r - 1]] = Int32(t.Sum(rank(r)));
  // Counts the games that had a bonus, whatever its size, while the average below it runs over all
  // games. Statuses 0, 0 and 3 give a count of 1 and an average of 1.
  allTime["AllTimeNumBonus"] =
      Int32(t.Sum([](const Json& log) { return Int(log, "BonusStatus") > 0 ? 1 : 0; }));
  allTime["AllTimeAverageBonus"] = t.Mean(of("BonusStatus"));
  allTime["AllTimeNumNutHandsPlayed"] = Int32(t.Sum(of("NumNutsHands")));
  allTime["AllTimeNumHighHandsPlayed"] = Int32(t.Sum(of("NumHighHands")));
  allTime["AllTimeNumMediumHandsPlayed"] = Int32(t.Sum(of("NumMediumHands")));
  allTime["AllTimeNumLowHandsPlayed"] = Int32(t.Sum(of("NumLowHands")));

  const auto recent = Last(logs, kHistoryGames);
  // Every list is created up front, so a player without games gets empty lists rather than missing
  // members.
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
    // The cards of all games go into one flat list, five per game: the first game has entries 0 to
    // 4, the second 5 to 9. Each game must add exactly five, or the later ones shift.
    for (size_t c = 0; c < kHandSize; ++c) {
      history["BestHandValues"].push_back(Entry(p.log, "BestHandCardValues", c));
      history["BestHandSuits"].push_back(Entry(p.log, "BestHandCardSuits", c));
    }
  }

  // Three kinds of day figure are mixed here: sums, highest values, and means per game of the day.
  // The name of the member tells which one applies, so a new entry must pick the matching Totals
  // method.
  Json days = {
      {"GamesPlayed", t.DayGames()},
      {"AverageScores", t.DayMeans(of("TotalScore"))},
      {"HighScores", t.DayHighs(of("TotalScore"))},
      {"NutsHands", t.DaySums(of("NumNutsHands"))},
      {"HighHands", t.DaySums(of("NumHighHands"))},
      {"MediumHands", t.DaySums(of("NumMediumHands"))},
      {"LowHands", t.DaySums(of("NumLowHands"))},
      {"HighStreaks", t.DayHighs(of("StreakLength"))},
      {"AverageStreak", t.DayMeans(of("StreakLength"))},
  };
  for (size_t r = 1; r < kHandRanks; ++r) days[kDayRanks[r - 1]] = t.DaySums(rank(r));
  days["HandsPlayed"] = t.DaySums(of("NumHandsPlayed"));
  // The recent games and the twelve months are worked out from all the logs, not from the shorter
  // `recent` range used for the history.
  return Json{{"VizoRevovAllTime", allTime},
              {"VizoRevovHistory", history},
              {"VizoRevovLastThirtyDays", days},
              {"VizoRevovLastTwelveMonths", TwelveMonths(logs, now)},
              {"VizoRevovRecentGames", RecentScores(logs)}};
}

}  // namespace vizorevov

namespace zudorovodiviz {

constexpr size_t kHandRanks = 10;

// The regular rounds of a game (the shipped tuning's round count): a perfect game answers all of
// them right. The log does not say how many it had: its round counts include the lightning
// answers, which take the type of the last round.
constexpr int64_t kRegularRounds = 10;

// The test is "at least", not "equal", because right lightning answers can lift the count above
// the regular rounds: 10 or 13 wins pass, 9 do not.
bool Perfect(const Json& log) {
  return Int(log, "NumChoiceWins") >= kRegularRounds;
}

// The histogram's ranks 1 (pair) to 9 (royal flush) as the totals and the day lists name them.
constexpr const char* kAllTimeRanks[] = {"Pairs",      "TwoPairs",      "ThreeOfKind",
                                         "Straights",  "Flushes",       "FullHouse",
                                         "FourOfKind", "StraightFlush", "RoyalFlush"};
// Differs from the all-time names only in its first entry, "Pair" against "Pairs", so both tables
// are needed.
constexpr const char* kDayRanks[] = {"Pair",       "TwoPairs",      "ThreeOfKind",
                                     "Straights",  "Flushes",       "FullHouse",
                                     "FourOfKind", "StraightFlush", "RoyalFlush"};

Json Statistics(const std::vector<PlayedLog>& logs, int64_t now) {
  const Totals t(logs, now);
  const auto of = [](const char* member) { return Totals::Of(member); };
  // These helpers return doubles, unlike vizorevov, which narrows its all-time totals with Int32.
  const auto sum = [&](const char* member) { return static_cast<double>(t.Sum(of(member))); };
  const auto high = [&](const char* member) { return static_cast<double>(t.Max(of(member))); };
  // The whole for both percentages below: outcome wins are also measured against the number of
  // choices. PercentOf takes the whole first and the part second. The choice percentage keeps the
  // type PercentOf returns, while the outcome one is cast to double.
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
  // As in vizorevov, rank 0 is left out and the names are shifted by one.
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

}  // namespace zudorovodiviz

namespace vuzoviziver {

constexpr int64_t kPointsPerWin = 1000;

int64_t Rounds(const Json& log) {
  return Int(log, "NumberOfRounds");
}
// One less than the rounds, so 5 rounds are 4 wins. The clamp keeps a log with 0 rounds at 0
// instead of -1, which would lower the day's sum.
int64_t Wins(const Json& log) {
  return std::max<int64_t>(0, Rounds(log) - 1);
}
// A fold adds a spot without adding a round: 5 rounds and 3 folds make 8 spots.
int64_t Spots(const Json& log) {
  return Rounds(log) + Int(log, "NumberOfFolds");
}


// The seconds of a game's spots (the log holds their average).
double TimeOf(const Json& log) {
  // Turns the average back into a total, so that games can be added up: 2.5 seconds over 8 spots
  // are 20 seconds.
  return Number(log, "AverageTimePerHand") * static_cast<double>(Spots(log));
}

Json Statistics(const std::vector<PlayedLog>& logs, int64_t now) {
  const Totals t(logs, now);
  const auto of = [](const char* member) { return Totals::Of(member); };
  // Summing seconds, then dividing by all spots, weights each game by its length. 20 seconds over
  // 8 spots and 10 over 2 give 30 / 10 = 3, while averaging the two averages, 2.5 and 5, would
  // give 3.75. This is summed by hand because a Figure returns whole numbers and would cut the
  // fractions.
  double time = 0;
  for (const PlayedLog& p : logs) time += TimeOf(p.log);
  const double spots = static_cast<double>(t.Sum(Spots));
  Json allTime = {
      {"GamesPlayed", Int32(t.Games())},
      {"RoundsPlayed", static_cast<double>(t.Sum(of("NumberOfRounds")))},
      {"HandsPlayed", spots},
      {"TotalFolds", static_cast<double>(t.Sum(of("NumberOfFolds")))},
      {"ForcedPlays", static_cast<double>(t.Sum(of("NumberOfForcedPlays")))},
      {"AvgTimePerHand", Mean(time, spots)},
      {"HighestRound", static_cast<double>(t.Max(of("NumberOfRounds")))},
      {"LuckyWins", static_cast<double>(t.Sum(of("NumberOfLuckyWins")))},
      {"TimePlayed", time},
  };
  const auto recent = Last(logs, kHistoryGames);
  Json history = {{"Scores", Json::array()},     {"RoundReached", Json::array()},
                  {"ForcedPlayPercent", Json::array()}, {"MedianRank", Json::array()},
                  {"AvgFoldsRd", Json::array()}, {"AvgTimeHand", Json::array()},
                  {"Times", TimesOf(recent)}};
  for (const PlayedLog& p : recent) {
    // The divisor for both the forced-play percentage and the folds per round: 8 folds in 4 rounds
    // give 2.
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
      {"AverageScore", t.DayMeans(of("TotalScore"))},
      {"HandsWon", t.DaySums(Wins)},
      {"LuckyWins", t.DaySums(of("NumberOfLuckyWins"))},
  };
  // The highest score stands beside the all-time block here, not inside it as in the other two
  // games.
  return Json{{"VuzOvIzIverRecentGames", RecentScores(logs)},
              {"VuzOvIzIverHistory", history},
              {"VuzOvIzIverLastThirtyDays", days},
              {"VuzOvIzIverLastTwelveMonths", TwelveMonths(logs, now)},
              {"VuzOvIzIverAllTime", allTime},
              {"VuzOvIzIverHighestScore", Int32(t.Max(of("TotalScore")))}};
}

}  // namespace vuzoviziver

}  // namespace

// Any type other than the first two gets the vuzoviziver answer without an error, so callers must
// pass a known type, and a new game needs its own branch above the last line.
Json Statistics(const std::string& gameType, const std::vector<PlayedLog>& logs, int64_t now) {
  if (gameType == "VizoRevov") return vizorevov::Statistics(logs, now);
  if (gameType == "ZudorovodIviz") return zudorovodiviz::Statistics(logs, now);
  return vuzoviziver::Statistics(logs, now);
}

// Takes each log's figures from FiguresOf, not from the Totals code above, and adds the same tally
// to the all-time, day and month totals, so the three agree with each other.
StatsRecord RecordOf(const GameRules& game, const std::vector<PlayedLog>& logs) {
  StatsRecord record;
  // Ordered maps, so the lists made from them run from the lowest day or month number to the
  // highest. Only days and months with a log get an entry; there are no zero rows.
  std::map<int64_t, server::LogTally> days, months;
  for (const PlayedLog& p : logs) {
    server::LogFigures figures = FiguresOf(game, p.log, p.playedAt);
    record.allTime.Add(figures.tally);
    // operator[] makes an empty tally at the first log of a day, and later logs of that day add to
    // it.
    days[figures.day].Add(figures.tally);
    months[figures.month].Add(figures.tally);
  }
  record.days.assign(days.begin(), days.end());
  record.months.assign(months.begin(), months.end());
  const auto latest = Last(logs, kRecentGames);
  record.latest.assign(latest.begin(), latest.end());
  return record;
}

}  // namespace stats_oracle
