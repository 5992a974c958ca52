// Vuz Ov Iz Iver: the service takes none of its logs until the game's log exists and its members
// are listed here; until then its statistics answer is the empty shape (no game played).

#include "server/game_stats.h"

namespace server::games {
namespace {

using namespace stats;

Json Zeros(size_t n) { return Series(n).ToJson(); }

Json Statistics(const std::vector<PlayedLog>&, int64_t) {
  return Json{
      {"VuzOvIzIverRecentGames", Json::array()},
      {"VuzOvIzIverHistory",
       {{"Scores", Json::array()},
        {"RoundReached", Json::array()},
        {"ForcedPlayPercent", Json::array()},
        {"MedianRank", Json::array()},
        {"AvgFoldsRd", Json::array()},
        {"AvgTimeHand", Json::array()},
        {"Times", Json::array()}}},
      {"VuzOvIzIverLastThirtyDays",
       {{"NumberOfGamesPlayed", Zeros(kDays)},
        {"AverageScore", Zeros(kDays)},
        {"HandsWon", Zeros(kDays)},
        {"LuckyWins", Zeros(kDays)}}},
      {"VuzOvIzIverLastTwelveMonths", {{"NumberOfGames", Zeros(kMonths)}, {"Averages", Zeros(kMonths)}}},
      {"VuzOvIzIverAllTime",
       {{"GamesPlayed", 0},
        {"RoundsPlayed", 0.0},
        {"HandsPlayed", 0.0},
        {"TotalFolds", 0.0},
        {"ForcedPlays", 0.0},
        {"AvgTimePerHand", 0.0},
        {"HighestRound", 0.0},
        {"LuckyWins", 0.0},
        {"TimePlayed", 0.0}}},
      {"VuzOvIzIverHighestScore", 0},
  };
}

}  // namespace

const GameRules& VuzOvIzIverRules() {
  static const GameRules rules{"VuzOvIzIver", {}, 10'000'000, nullptr, Statistics};
  return rules;
}

}  // namespace server::games
