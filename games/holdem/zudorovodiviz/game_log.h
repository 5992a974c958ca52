#pragma once
// The record of one Zudorovod Iviz session: one scoring log per round (regular rounds, time-outs
// and lightning answers, in the order they ended), the counts the results panel, round tracker,
// challenges and statistics read, and its JSON text (the shared game-log contract, GameLogBase).
//
// The log keeps the tuning values it reads (the starting score and the lightning prize) from
// when it was made, so it answers the same after the game screen and its tuning are gone.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/type_info.h"
#include "games/holdem/zudorovodiviz/equity_guess_result.h"
#include "games/holdem/zudorovodiviz/round_type.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "ui/minigames/game_contracts.h"

namespace ZudorovodIviz {

// What the round tracker shows for one round.
enum class ChoiceResult : int { correct = 0, incorrect = 1, nice = 2, great = 3, close = 4, none = 5 };

class GameLog : public GameLogBase {
 public:
  struct ScoringLog {
    // A timed-out round, or a rate round's Weak rating (a fold).
    bool fold = false;
    int part1Score = 0;  // points of the answer
    int part2Score = 0;  // points of the showdown
    int choice = 0;      // the seat picked (choose) or the band rated (rate: 0 Weak, 1 Good, 2 Strong)
    int actual = 0;      // the right seat or band
    int winningHand = 0;  // the showdown's winner code 0..6 (0 without a showdown)
    // The picked hand's category after a choose showdown it won or split; -1 after one it lost,
    // after a rate showdown and in a timed-out record. Lightning answers keep the last
    // showdown's value.
    int winningHandRank = 0;
    // The three equities of the last choose answer (none before the first).
    std::optional<std::vector<float>> percentages;
    RoundType roundType = RoundType::RateSingleHand;
    EquityGuessResult::BonusLevel bonusLevel = EquityGuessResult::BonusLevel::None;
    int streak = 0;  // win streak after the answer
    bool lightningRound = false;

    // The debug text: "ScoringLog\npart1Score: ..." with each equity on its own line.
    std::string ToString() const;
  };

  // The JSON record: the game's own members, then the base record's TotalScore, GameType,
  // RunType (always null) and Leaderboards (the registry entry's, see GameLogBase).
  struct ZudorovodIvizSerializedData : SerializedData {
    int NumChoices = 0;
    int NumChoiceWins = 0;
    int NumOutcomeWins = 0;
    int NumChoiceStreaks = 0;
    int NumOutcomeStreaks = 0;
    int NumGreatChoices = 0;
    int NumNiceChoices = 0;
    int NumLightningRounds = 0;
    int NumChooseZudorovodIvizRounds = 0;
    int NumRateSingleHandRounds = 0;
    int NumCorrectWeakRatings = 0;
    int NumCorrectGoodRatings = 0;
    int NumCorrectStrongRatings = 0;
    std::vector<int> HandRankHistogram = std::vector<int>(10, 0);
    bool UsedAllLightningRoundTime = false;
    static const engine::TypeInfo& StaticType();
  };

  // The tuning in force now (SHTunables::Data()).
  GameLog();
  explicit GameLog(const SHTunables::SHData& tuning);

  void AddScoringLog(ScoringLog log) { _scoringLogs.push_back(std::move(log)); }
  const std::vector<ScoringLog>& GetScoringLogs() const { return _scoringLogs; }

  bool UsedAllLightningRoundTime() const { return usedAllLightningRoundTime_; }
  void SetUsedAllLightningRoundTime(bool used) { usedAllLightningRoundTime_ = used; }

  // Every record's part-1 and part-2 points plus the starting score.
  int32_t TotalScore() const override;
  // The JSON text of the record above; also logs "SerializedData: " + text.
  std::string Serialize() const override;
  // The record as Serialize writes it. Without a live registry entry for Zudorovod Iviz the
  // leaderboards are empty (the registry logs why).
  ZudorovodIvizSerializedData BuildSerializedData() const;

  int GetNumberOfRoundsPlayed() const { return static_cast<int>(_scoringLogs.size()); }
  int GetNumberOfFolds() const;
  // Regular rounds with a right answer: bonus Exact or CloseCorrect, or no bonus and part-1
  // points.
  int GetNumberOfCorrectChoices() const;
  // Regular rounds with part-2 points.
  int GetNumberOfCorrectOutcomes() const;
  // The longest win streak of any record; 0 for none.
  int GetHighStreak() const;
  // The longest run of consecutive records with part-2 points.
  int GetOutcomeHighSteak() const;
  // Lightning answers worth the lightning prize.
  int GetNumberOfLightningRounds() const;
  int GetNumberOfGreatChoices() const;  // regular rounds with bonus Exact
  int GetNumberOfNiceChoices() const;   // regular rounds with bonus CloseCorrect
  // Regular rounds with bonus Exact or CloseCorrect.
  int NumberOfNiceWins() const;
  int GetNumChooseZudorovodIvizRounds() const;
  int GetNumRateSingleHandRounds() const;
  // Regular rate rounds rated `band`, rightly, with part-1 points.
  int GetNumberOfCorrectRatingType(int band) const;
  int GetNumOfCorrectWeakRatings() const { return GetNumberOfCorrectRatingType(0); }
  int GetNumOfCorrectGoodRatings() const { return GetNumberOfCorrectRatingType(1); }
  int GetNumOfCorrectStrongRatings() const { return GetNumberOfCorrectRatingType(2); }
  // Count per category 0..9 of the regular records' winning-hand ranks (below 0 not counted;
  // lightning answers, which have no showdown, neither).
  std::array<int, 10> GetRanksOfWinningHands() const;
  // Regular rounds, not folded, whose played hand won or split the showdown: the picked seat in
  // a choose round, player 1 in a rate round.
  int GetNumberOfWins() const;
  // The tracker state of a record: none past the end; else great (Exact), nice (CloseCorrect),
  // close (CloseFail), correct (no bonus, part-1 points) or incorrect.
  ChoiceResult GetChoiceResult(int index) const;
  static ChoiceResult GetChoiceResult(const ScoringLog* record);
  // Part-2 points; false past the end.
  bool GetOutcome(int index) const;
  // The record's streak; -1 past the end.
  int GetChoiceStreak(int index) const;

  int StartingScore() const { return startingScore_; }
  int LightningRoundPrize() const { return lightningRoundPrize_; }

 private:
  const ScoringLog* At(int index) const;

  std::vector<ScoringLog> _scoringLogs;
  bool usedAllLightningRoundTime_ = false;
  int startingScore_ = 0;
  int lightningRoundPrize_ = 50;
};

}  // namespace ZudorovodIviz
