#pragma once
// The record of one Vizo Revov session: one scoring log per scored hand (the main game's hands,
// then at most one bonus hand), the questions the results, challenges and statistics ask of it,
// and its JSON text (the shared game-log contract, GameLogBase).
//
// The log keeps card values, never references into the board: it outlives the board and the
// game screen (it becomes the app's last session).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/type_info.h"
#include "games/vizorevov/hand.h"
#include "games/vizorevov/top_result_modifier.h"
#include "ui/minigames/game_contracts.h"

namespace VizoRevov {

class GameLog : public GameLogBase {
 public:
  struct ScoringLog {
    Hand hand;  // the played cards, in tracing order
    int rank = 0;
    TopResultModifier topResult = TopResultModifier::None;
    int streakCount = 0;
    float modifier = 0;  // skill plus streak multiplier; 0 for the bonus hand
    int basePoints = 0;
    int totalPoints = 0;
  };

  // The JSON record: the game's own members, then the base record's TotalScore, GameType,
  // RunType (always null) and Leaderboards (the registry entry's, see GameLogBase).
  struct VizoRevovSerializedData : SerializedData {
    int BonusStatus = 0;
    int StreakLength = 0;
    int NumHandsPlayed = 0;
    int NumNutsHands = 0;
    int NumHighHands = 0;
    int NumMediumHands = 0;
    int NumLowHands = 0;
    std::vector<int> HandRankHistogram;
    int BestHandScore = 0;
    std::vector<int> BestHandCardValues;
    std::vector<int> BestHandCardSuits;
    static const engine::TypeInfo& StaticType();
  };

  void AddScoringLog(ScoringLog log) { scoringLogs_.push_back(std::move(log)); }
  const std::vector<ScoringLog>& ScoringLogs() const { return scoringLogs_; }

  // Sum of every log's points, the bonus hand included.
  int32_t TotalScore() const override;
  // The JSON text of the record above; also logs "SerializedData: " + text.
  std::string Serialize() const override;
  // The record as Serialize writes it. Without a live registry entry for Vizo Revov the
  // leaderboards are empty (the registry logs why).
  VizoRevovSerializedData BuildSerializedData() const;

  // Count of logs per top result 0 to 8.
  std::array<int, 9> GetNumberOfResultTypes() const;
  // 3, 2, 1 for a bonus hand found at 30 %, 20 %, 10 %; 0 without one.
  int GetBonusStatus() const;
  int GetLongestStreak() const;
  // Main-game hands (bonus hands excluded).
  int GetNumberOfHands() const;
  std::array<int, 10> GetQuantityOfEachRank() const;
  // Best points of any log, the bonus hand included.
  int GetBestHandScore() const;
  // The best main-game hand: highest rank, then the strongest within it (the earlier on ties).
  std::optional<Hand> FindBestHand() const;
  // The best hand's values, and its suits as character codes, in tracing order; -1 each
  // without a best hand.
  std::array<int, 5> GetBestHandValues() const;
  std::array<int, 5> GetBestHandSuites() const;
  int GetNumberOfNutHands() const;

 private:
  std::vector<ScoringLog> scoringLogs_;
};

}  // namespace VizoRevov
