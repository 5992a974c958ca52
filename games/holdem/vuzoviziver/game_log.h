#pragma once
// The record of one Vuz Ov Iz Iver game: one scoring log per round played (every won round, then
// the lost one that ended the game), the questions the results panel, the challenges and the
// statistics ask of it, and its JSON text (the shared game-log contract, GameLogBase).
//
// Won rounds include split pots. The log keeps copies of the hands, so it outlives the table
// and the game screen.
//
// The median winning rank is the true median of the won rounds' categories: the lowest category
// whose running count, from High Card up, reaches ceil(w / 2) of the w wins ({Pair, Flush} gives
// Pair, {Pair, Flush, Flush} Flush, a single win its own category).
//
// The JSON record, own members first:
//   {"NumberOfRounds":3,"NumberOfFolds":2,"NumberOfForcedPlays":1,"NumberOfLuckyWins":0,
//    "MedianRank":"Pair","AverageTimePerHand":4.25,"BestHandCardValues":[..5],
//    "BestHandCardSuits":[..5],"LuckiestHandCardValues":[0,0,0,0,0],
//    "LuckiestHandCardSuits":[0,0,0,0,0],"TotalScore":2000,"GameType":"VuzOvIzIver",
//    "RunType":null,"Leaderboards":[...]}
// MedianRank is the English display name ("N/A" when no round was won, and for a High Card
// median); the best hand's suits are character codes (c 99, d 100, h 104, s 115), five -1 each
// without a won round; the luckiest-hand arrays are always zeros.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/type_info.h"
#include "poker/hand.h"
#include "ui/minigames/game_contracts.h"

namespace VuzOvIzIver {

class GameLog : public GameLogBase {
 public:
  static constexpr int kPointsPerWin = 1000;

  struct ScoringLog {
    TablePoker::Hand Hand;  // the player's best five of seven at the showdown
    int NumFolds = 0;
    bool ForcedPlay = false;  // the clock forced the all in
    bool Win = false;         // won or split
    float TimeSpent = 0;      // seconds, at most the round's length
  };

  struct VuzOvIzIverSerializedData : SerializedData {
    int NumberOfRounds = 0;
    int NumberOfFolds = 0;
    int NumberOfForcedPlays = 0;
    int NumberOfLuckyWins = 0;
    std::string MedianRank;
    float AverageTimePerHand = 0;
    std::vector<int> BestHandCardValues = std::vector<int>(5, 0);
    std::vector<int> BestHandCardSuits = std::vector<int>(5, 0);
    std::vector<int> LuckiestHandCardValues = std::vector<int>(5, 0);
    std::vector<int> LuckiestHandCardSuits = std::vector<int>(5, 0);
    static const engine::TypeInfo& StaticType();
  };

  void AddScoringLog(ScoringLog log) { _scoringLogs.push_back(std::move(log)); }
  const std::vector<ScoringLog>& ScoringLogs() const { return _scoringLogs; }

  // 1000 per won round, whatever the screen's points per round.
  int32_t TotalScore() const override;
  // The JSON text of the record above; also logs "SerializedData: " + text.
  std::string Serialize() const override;
  // The record as Serialize writes it (leaderboards from the registry's entry; none without one).
  VuzOvIzIverSerializedData BuildSerializedData() const;

  int NumberOfRounds() const { return static_cast<int>(_scoringLogs.size()); }
  int NumberOfWins() const;
  int NumberOfFolds() const;
  int NumberOfForcedPlays() const;
  // Won rounds whose hand is only a High Card.
  int GetNumberOfLuckyWins() const;
  // Seconds per spot seen: all round time over all spots (each round's folds + 1); 0 for an
  // empty log.
  float GetAverageTimePerHand() const;
  // Folds per round; 0 for an empty log. Logs "Total Folds: " and "Number of Rounds: ".
  float GetAverageNumFoldsPerRound() const;
  // The strongest and the weakest won hand (the earlier one on a tie); none without a win.
  std::optional<TablePoker::Hand> FindBestHand() const;
  std::optional<TablePoker::Hand> FindLuckiestHand() const;
  // Count per category 0..9 of the won rounds' hands.
  std::array<int, 10> GetWinningRankHistogram() const;
  // The median category of the won hands (see above); -1 without a win.
  int GetMedianRank() const;
  // PokerHand::GetDisplayRank of the median ("N/A" for -1 and for High Card).
  std::string GetMedianRankAsEnglishString() const;
  // The best hand's values (ace 14) and suit character codes in its card order; five -1 each
  // without a won round.
  std::array<int, 5> GetBestHandValues() const;
  std::array<int, 5> GetBestHandSuites() const;

 private:
  // The first won hand that no later won hand beats (strongest) or undercuts (weakest).
  std::optional<TablePoker::Hand> FindExtremeHand(bool strongest) const;
  // One figure of each of the best hand's cards; -1 each without a won round.
  std::array<int, 5> BestHandFigures(int (*figure)(const TablePoker::Card&)) const;

  std::vector<ScoringLog> _scoringLogs;
};

}  // namespace VuzOvIzIver
