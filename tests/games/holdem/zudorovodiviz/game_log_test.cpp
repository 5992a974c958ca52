#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "framework/zj_debug.h"
#include "games/holdem/rate_hand_helper.h"
#include "games/holdem/zudorovodiviz/game_log.h"
#include "games/holdem/zudorovodiviz/score_keeper.h"
#include "games/holdem/zudorovodiviz/scoring.h"
#include "games/holdem/zudorovodiviz/zudorovod_iviz_game.h"
#include "support/frame_pump.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"

namespace {

using Bonus = EquityGuessResult::BonusLevel;
using ZudorovodIviz::ChoiceResult;
using ZudorovodIviz::GameLog;
using Record = GameLog::ScoringLog;

// The app's registry with the shipped entries, and a score keeper on a game screen.
struct SessionFixture : ::testing::Test {
  engine::World world;
  SHTunables::SHData tuning;
  ZudorovodIvizScoreKeeper* keeper = nullptr;

  SessionFixture() {
    auto* registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
    keeper = world.CreateObject("ScoreKeeper")->AddComponent<ZudorovodIvizScoreKeeper>();
    keeper->Initialize(tuning);
  }
  const GameLog& Log() const { return *keeper->GameLog(); }
};

constexpr const char* kLeaderboards =
    "\"Leaderboards\":[{\"Name\":\"Daily\",\"ID\":\"ZudorovodIviz_Daily\",\"ResetPeriod\":0},"
    "{\"Name\":\"Weekly\",\"ID\":\"ZudorovodIviz_Weekly\",\"ResetPeriod\":1},"
    "{\"Name\":\"All Time\",\"ID\":\"ZudorovodIviz_AllTime\",\"ResetPeriod\":2}]";

TEST_F(SessionFixture, AnEmptyLog) {
  ZJDebug::Capture capture;
  const std::string text = Log().Serialize();
  EXPECT_EQ(text,
            "{\"NumChoices\":0,\"NumChoiceWins\":0,\"NumOutcomeWins\":0,\"NumChoiceStreaks\":0,"
            "\"NumOutcomeStreaks\":0,\"NumGreatChoices\":0,\"NumNiceChoices\":0,"
            "\"NumLightningRounds\":0,\"NumChooseZudorovodIvizRounds\":0,"
            "\"NumRateSingleHandRounds\":0,\"NumCorrectWeakRatings\":0,"
            "\"NumCorrectGoodRatings\":0,\"NumCorrectStrongRatings\":0,"
            "\"HandRankHistogram\":[0,0,0,0,0,0,0,0,0,0],\"UsedAllLightningRoundTime\":false,"
            "\"TotalScore\":0,\"GameType\":\"ZudorovodIviz\",\"RunType\":null," +
                std::string(kLeaderboards) + "}");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "SerializedData: " + text));
  EXPECT_EQ(Log().GetHighStreak(), 0);
  EXPECT_EQ(Log().GetChoiceResult(0), ChoiceResult::none);
  EXPECT_EQ(Log().GetChoiceStreak(0), -1);
  EXPECT_FALSE(Log().GetOutcome(0));
  EXPECT_EQ(keeper->CurrentScore(), 0);
}

TEST_F(SessionFixture, TheStartingScoreStartsTheRunningScoreAndTheTotal) {
  tuning.StartingScore = 500;
  keeper->Initialize(tuning);
  EXPECT_EQ(keeper->CurrentScore(), 500);
  EXPECT_FALSE(keeper->IsScoreZero());
  EXPECT_EQ(Log().TotalScore(), 500);
  keeper->AddPart1Points(200);
  keeper->AddPart2Points(25);
  keeper->RoundEnd();
  keeper->TriggerScore();
  EXPECT_EQ(keeper->CurrentScore(), 725);
  EXPECT_EQ(keeper->Part1Score(), 0);
  EXPECT_EQ(keeper->Part2Score(), 0);
  EXPECT_EQ(Log().TotalScore(), 725);
}

TEST_F(SessionFixture, TheScoreLabelCountsTheBankedPoints) {
  testing_support::FramePump pump(world, 1.0f / 60);
  auto* label = keeper->Owner()->AddComponent<TotalPointsUpdater>();
  label->_countSpeed = 10;
  tuning.StartingScore = 40;
  keeper->Initialize(tuning);
  EXPECT_EQ(label->CurrentScore(), 40);
  keeper->AddPart1Points(200);
  keeper->AddPart2Points(50);
  keeper->TriggerScore();
  EXPECT_EQ(label->PotentialScore(), 250);
  pump.Frames(25);
  EXPECT_EQ(label->CurrentScore(), 290);
  EXPECT_FALSE(label->InProgress());
  keeper->ResetScore();
  EXPECT_EQ(label->CurrentScore(), 40);
}

TEST_F(SessionFixture, TheLogAnswersTheSameOnceTheTuningIsGone) {
  SHTunables::SHData tuned;
  tuned.StartingScore = 1000;
  tuned.LightningRoundPrize = 75;
  std::shared_ptr<GameLog> log;
  {
    engine::World screen;
    auto* tunables = screen.CreateObject("Tuning")->AddComponent<SHTunables>();
    tunables->TuningData = tuned;
    log = std::make_shared<GameLog>();
  }
  Record lightning;
  lightning.lightningRound = true;
  lightning.part1Score = 75;
  log->AddScoringLog(lightning);
  ZJDebug::Capture capture;
  EXPECT_EQ(log->TotalScore(), 1075);
  EXPECT_EQ(log->GetNumberOfLightningRounds(), 1);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

// The fold flag marks a time-out or a Weak rating; picking the first seat is a choice.
TEST_F(SessionFixture, FoldIsATimeOutOrAWeakRating) {
  struct Row {
    RoundType type;
    int choice;
    bool fold;
  };
  const Row rows[] = {
      {RoundType::RateSingleHand, 0, true},       {RoundType::RateSingleHand, 1, false},
      {RoundType::RateSingleHand, 2, false},      {RoundType::ChooseZudorovodIviz, 0, false},
      {RoundType::ChooseZudorovodIviz, 1, false}, {RoundType::ChooseZudorovodIviz, 2, false},
  };
  for (const Row& r : rows) {
    keeper->SetRoundType(r.type);
    keeper->AddChoice(r.choice, 1);
    EXPECT_EQ(keeper->RoundEnd().fold, r.fold)
        << "round type " << static_cast<int>(r.type) << ", choice " << r.choice;
  }
  keeper->FoldRound();
  EXPECT_EQ(Log().GetNumberOfFolds(), 2);
  EXPECT_EQ(Log().BuildSerializedData().NumChoices, 5);
}

TEST_F(SessionFixture, ATimedOutRecordHasNoPointsNoShowdownAndReadsAsARateRound) {
  keeper->SetRoundType(RoundType::ChooseZudorovodIviz);
  keeper->AddChoice(2, 1);
  keeper->AddPart1Points(260);
  keeper->AddPart2Points(50);
  keeper->AddResults(2);
  keeper->SetWinningHandRank(5);
  keeper->SetPercentages({40, 39, 21});
  keeper->SetBonusLevel(Bonus::Exact);
  keeper->SetStreakCount(3);
  keeper->FoldRound();
  ASSERT_EQ(Log().GetScoringLogs().size(), 1u);
  const Record& r = Log().GetScoringLogs()[0];
  EXPECT_TRUE(r.fold);
  EXPECT_EQ(r.part1Score, 0);
  EXPECT_EQ(r.part2Score, 0);
  EXPECT_EQ(r.choice, 0);
  EXPECT_EQ(r.winningHand, 0);
  EXPECT_EQ(r.winningHandRank, -1);
  EXPECT_FALSE(r.percentages);
  EXPECT_EQ(r.roundType, RoundType::RateSingleHand);
  EXPECT_EQ(r.bonusLevel, Bonus::None);
  EXPECT_EQ(r.streak, 0);
  EXPECT_FALSE(r.lightningRound);
  EXPECT_EQ(keeper->Part1Score(), 0);
  EXPECT_EQ(keeper->Part2Score(), 0);
  EXPECT_EQ(keeper->WinningHand(), 0);
  EXPECT_EQ(keeper->CurrentScore(), 0) << "nothing reaches the running score";
}

TEST_F(SessionFixture, TwoTimeOutsAreNotCountedAsWonHighCardHands) {
  keeper->FoldRound();
  keeper->SetRoundType(RoundType::ChooseZudorovodIviz);
  keeper->AddChoice(1, 1);
  keeper->SetWinningHandRank(2);
  keeper->RoundEnd();
  keeper->FoldRound();
  const auto data = Log().BuildSerializedData();
  EXPECT_EQ(data.NumChoices, 1);
  EXPECT_EQ(data.HandRankHistogram, (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(data.NumRateSingleHandRounds, 2);
}

TEST_F(SessionFixture, RecordsTakeTheFieldsAsTheyStand) {
  keeper->SetRoundType(RoundType::ChooseZudorovodIviz);
  keeper->SetPercentages({55, 30, 15});
  keeper->AddResults(4);
  Record choose = keeper->RoundEnd();
  EXPECT_EQ(choose.winningHand, 4);
  EXPECT_EQ(keeper->WinningHand(), 0) << "the winner code goes back to 0";
  keeper->SetRoundType(RoundType::RateSingleHand);
  keeper->AddChoice(1, 1);
  Record rate = keeper->RoundEnd();
  ASSERT_TRUE(rate.percentages);
  EXPECT_EQ(*rate.percentages, (std::vector<float>{55, 30, 15}))
      << "a rate answer carries the last choose answer's equities";
  EXPECT_EQ(rate.winningHand, 0);
  keeper->SetLightningRound();
  EXPECT_TRUE(keeper->RoundEnd().lightningRound);
  EXPECT_TRUE(keeper->RoundEnd().lightningRound) << "it stays set";
}

Record Make(RoundType type, int choice, int actual, int part1, int part2, Bonus bonus,
            int streak, bool lightning = false, int winner = 0, int rank = -1) {
  Record r;
  r.roundType = type;
  r.choice = choice;
  r.actual = actual;
  r.part1Score = part1;
  r.part2Score = part2;
  r.bonusLevel = bonus;
  r.streak = streak;
  r.lightningRound = lightning;
  r.winningHand = winner;
  r.winningHandRank = rank;
  r.fold = type == RoundType::RateSingleHand && choice == 0;
  return r;
}

TEST(GameLogQueries, TenRightAnswersInARow) {
  GameLog log{SHTunables::SHData{}};
  for (int i = 1; i <= 10; ++i)
    log.AddScoringLog(Make(RoundType::ChooseZudorovodIviz, 1, 1, 200, 0, Bonus::None, i));
  const auto data = log.BuildSerializedData();
  EXPECT_EQ(data.NumChoiceWins, 10);
  EXPECT_EQ(data.NumChoiceStreaks, 10);
  EXPECT_EQ(data.NumChoices, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(log.GetChoiceResult(i), ChoiceResult::correct);
}

TEST(GameLogQueries, ACloseWrongAnswerIsNeitherRightNorGreatNorNice) {
  GameLog log{SHTunables::SHData{}};
  log.AddScoringLog(Make(RoundType::ChooseZudorovodIviz, 1, 0, 100, 0, Bonus::CloseFail, 0));
  EXPECT_EQ(log.GetNumberOfCorrectChoices(), 0);
  EXPECT_EQ(log.GetNumberOfGreatChoices(), 0);
  EXPECT_EQ(log.GetNumberOfNiceChoices(), 0);
  EXPECT_EQ(log.NumberOfNiceWins(), 0);
  EXPECT_EQ(log.GetChoiceResult(0), ChoiceResult::close);
  EXPECT_EQ(log.TotalScore(), 100);
}

// A hand-built session: every query over the same records.
TEST(GameLogQueries, CountsOverOneSession) {
  using T = RoundType;
  const T C = T::ChooseZudorovodIviz, R = T::RateSingleHand;
  GameLog log{SHTunables::SHData{}};
  const std::vector<Record> records = {
      Make(C, 0, 0, 200, 50, Bonus::None, 1, false, 0, 4),     // right pick of seat 1, won
      Make(R, 0, 0, 400, 25, Bonus::Exact, 2, false, 1),       // right fold, player 1 lost
      Make(C, 2, 2, 390, 0, Bonus::CloseCorrect, 3, false, 0),  // right pick, lost
      Make(R, 1, 2, 0, 25, Bonus::None, 0, false, 0),          // wrong rating, won anyway
      Make(R, 2, 2, 300, 25, Bonus::CloseCorrect, 1, false, 3),  // right, split with seat 2
      Make(C, 1, 0, 100, 0, Bonus::CloseFail, 0, false, 0),    // close miss
      Make(R, 1, 1, 200, 0, Bonus::None, 1, false, 1),         // right rating, lost
      Make(C, 0, 0, 50, 0, Bonus::None, 0, true, 0, 4),        // lightning, right
      Make(R, 2, 2, 50, 0, Bonus::Exact, 0, true, 0, 4),       // lightning, right
      Make(C, 1, 0, 0, 0, Bonus::CloseFail, 0, true, 0, 4),    // lightning, wrong
  };
  for (const Record& r : records) log.AddScoringLog(r);
  EXPECT_EQ(log.GetNumberOfRoundsPlayed(), 10);
  EXPECT_EQ(log.GetNumberOfFolds(), 1);
  EXPECT_EQ(log.GetNumberOfCorrectChoices(), 5);
  EXPECT_EQ(log.GetNumberOfCorrectOutcomes(), 4);
  EXPECT_EQ(log.GetHighStreak(), 3);
  EXPECT_EQ(log.GetOutcomeHighSteak(), 2);
  EXPECT_EQ(log.GetNumberOfLightningRounds(), 2);
  EXPECT_EQ(log.GetNumberOfGreatChoices(), 1);
  EXPECT_EQ(log.GetNumberOfNiceChoices(), 2);
  EXPECT_EQ(log.NumberOfNiceWins(), 3);
  EXPECT_EQ(log.GetNumChooseZudorovodIvizRounds(), 5);
  EXPECT_EQ(log.GetNumRateSingleHandRounds(), 5);
  EXPECT_EQ(log.GetNumOfCorrectWeakRatings(), 1);
  EXPECT_EQ(log.GetNumOfCorrectGoodRatings(), 1);
  EXPECT_EQ(log.GetNumOfCorrectStrongRatings(), 1);
  // The one won showdown; the lightning answers carry its rank but had no showdown of their own.
  EXPECT_EQ(log.GetRanksOfWinningHands(), (std::array<int, 10>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
  // Won or split by the backed hand, regular rounds, not folded: the first pick (seat 1 won),
  // the wrong rating (player 1 won) and the split; a rating band is never read as a seat.
  EXPECT_EQ(log.GetNumberOfWins(), 3);
  EXPECT_EQ(log.TotalScore(), 200 + 50 + 400 + 25 + 390 + 25 + 300 + 25 + 100 + 200 + 100);
  const ChoiceResult expected[] = {ChoiceResult::correct, ChoiceResult::great,
                                   ChoiceResult::nice,    ChoiceResult::incorrect,
                                   ChoiceResult::nice,    ChoiceResult::close,
                                   ChoiceResult::correct, ChoiceResult::correct,
                                   ChoiceResult::great,   ChoiceResult::close,
                                   ChoiceResult::none};
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(log.GetChoiceResult(i), expected[i]) << "record " << i;
  EXPECT_TRUE(log.GetOutcome(3));
  EXPECT_FALSE(log.GetOutcome(2));
  EXPECT_EQ(log.GetChoiceStreak(2), 3);
  EXPECT_EQ(log.GetChoiceStreak(10), -1);
}

TEST(GameLogQueries, TheDebugTextListsTheNumbersAndEachEquity) {
  Record r = Make(RoundType::ChooseZudorovodIviz, 1, 0, 100, 25, Bonus::CloseFail, 0, false, 3);
  r.percentages = std::vector<float>{40, 38.5f};
  EXPECT_EQ(r.ToString(),
            "ScoringLog\npart1Score: 100\npart2Score: 25\nchoice: 1\nactual: 0\nwinningHand 3"
            "\npercentages[0]: 40\npercentages[1]: 38.5");
}

// A scripted session through the scenario store, the verdicts, the points and the score keeper,
// as the round managers drive them. The equities are fixture numbers picked for their
// verdicts; the turn, river and hidden hands follow from each round's seed.
struct ScriptedSession : SessionFixture {
  ZudorovodIvizGame game{
      "0,3,3,Ah,Kh,Qs,Qd,7c,8c,Qh,Jh,2s,0n,0n,50.2,30.1,19.7\n"  // choose 0
      "1,2,3,9c,8d,0n,0n,0n,0n,Ts,6h,2c,0n,0n,49.6,0n,0n\n"      // rate 0
      "0,3,3,As,Qs,Kd,Qc,9h,9d,Jc,Tc,4h,0n,0n,40,39,21\n"        // choose 1
      "1,3,3,Kc,Jd,0n,0n,0n,0n,Kh,7s,3d,0n,0n,33.9,0n,0n\n"      // rate 1
      "0,2,4,Ac,5c,Kh,Kd,0n,0n,Tc,8c,2h,3d,0n,48.5,51.5,0\n"     // choose 2
      "1,2,4,Ad,Ah,0n,0n,0n,0n,Js,9c,4d,6s,0n,70.2,0n,0n\n"      // rate 2
      "0,3,3,Ts,9s,Td,9d,Ac,2c,8h,7h,6c,0n,0n,45,45,10\n"        // choose 3
      "1,2,3,7h,7c,0n,0n,0n,0n,Ks,Qd,2d,0n,0n,58,0n,0n\n"};     // rate 3
  int streak = 0;
  int seed = 100;
  std::vector<std::string> trace;

  ScriptedSession() { game.SetTuning(&tuning); }

  // The answer: verdict, part-1 points and the keeper's answer fields.
  void Answer(int variant, int index, int pick, bool lightning) {
    ASSERT_TRUE(game.LoadSelectedScenario(index, variant));
    keeper->SetRoundType(game.GetRoundType());
    auto result = game.CheckEquityGuess(pick);
    ASSERT_TRUE(result);
    auto score = ZudorovodIviz::ScoreAnswer(*result, lightning, streak, tuning);
    streak = score.streak;
    keeper->AddPart1Points(score.points);
    keeper->AddChoice(pick, result->CorrectIndex());
    if (game.GetRoundType() == RoundType::ChooseZudorovodIviz)
      keeper->SetPercentages({result->EquityRatings().begin(), result->EquityRatings().end()});
    keeper->SetBonusLevel(result->Bonus());
    keeper->SetStreakCount(score.streak);
    trace.push_back("part 1 " + std::to_string(score.points) + " streak " +
                    std::to_string(score.streak));
  }
  // The deal from the round's seed and the showdown's part-2 points.
  void Showdown(int pick) {
    engine::Random::Shared().Seed(static_cast<uint64_t>(++seed));
    game.DealRestOfCards();
    const auto results = game.GetPokerGameResults();
    keeper->AddResults(results.Winner);
    const bool choose = game.GetRoundType() == RoundType::ChooseZudorovodIviz;
    const auto outcome = RateHandHelper::GetHandOutcome(results.Winner, choose ? pick : 0);
    if (choose)
      keeper->SetWinningHandRank(
          RateHandHelper::WonOrSplit(outcome)
              ? static_cast<int>(results.BestHands[static_cast<size_t>(pick)]->Rank().NamedRank)
              : -1);
    else
      keeper->SetWinningHandRank(-1);
    const int part2 = ZudorovodIviz::ScoreShowdown(game.GetRoundType(), pick, results.Winner,
                                                   game.GetPlayerCount(), tuning);
    keeper->AddPart2Points(part2);
    trace.back() += ", winner " + std::to_string(results.Winner) + " part 2 " +
                    std::to_string(part2);
  }
  void Round(int variant, int index, int pick) {
    Answer(variant, index, pick, false);
    Showdown(pick);
    keeper->RoundEnd();
    keeper->TriggerScore();  // the score card banks the round
  }
  void TimeOut() {
    streak = 0;
    keeper->FoldRound();
    trace.push_back("time out");
  }
  void LightningAnswer(int variant, int index, int pick) {
    keeper->SetLightningRound();
    Answer(variant, index, pick, true);
    keeper->RoundEnd();
    keeper->TriggerScore();
  }
  // A wrong lightning answer ends the game from inside its scoring: the end appends a record of
  // the fields as they stand, before the wrong answer's own are stored.
  void WrongLightningAnswer(int variant, int index, int pick) {
    keeper->SetLightningRound();
    keeper->RoundEnd();
    Answer(variant, index, pick, true);
  }
};

TEST_F(ScriptedSession, GoldenLog) {
  Round(1, 0, 0);  // choose: right, no bonus
  Round(0, 0, 0);  // rate, two players, 49.6 rated Weak: right and Exact; a fold
  Round(1, 1, 0);  // choose: right within 1 point: Nice, third in a row
  TimeOut();
  Round(0, 1, 1);  // rate, three players, 33.9 rated Good: Exact
  Round(1, 2, 0);  // choose: wrong by 3 points: Close
  Round(0, 2, 2);  // rate, two players, 70.2 rated Strong: Nice
  Round(1, 3, 0);  // choose: a tie, the first seat: Great
  TimeOut();
  Round(0, 3, 1);  // rate, two players, 58 rated Good: right
  game.LockRoundNumber(true);
  LightningAnswer(1, 0, 0);
  LightningAnswer(0, 3, 1);
  WrongLightningAnswer(1, 1, 2);
  keeper->GameLog()->SetUsedAllLightningRoundTime(true);

  // Part 2: 25 per beaten opponent for a backed hand that wins or splits; a fold earns 25 only
  // when player 1 would have lost.
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "part 1 200 streak 1, winner 0 part 2 50",
                       "part 1 400 streak 2, winner 0 part 2 0",   // folded a winner
                       "part 1 390 streak 3, winner 0 part 2 50",  // 300 x 1.3
                       "time out",
                       "part 1 400 streak 1, winner 0 part 2 50",
                       "part 1 100 streak 0, winner 0 part 2 25",  // a lucky win
                       "part 1 300 streak 1, winner 0 part 2 25",
                       "part 1 400 streak 2, winner 3 part 2 50",  // a split pot
                       "time out",
                       "part 1 200 streak 1, winner 1 part 2 0",
                       "part 1 50 streak 0",
                       "part 1 50 streak 0",
                       "part 1 0 streak 0",  // the wrong answer, after the game's last record
                   }));
  EXPECT_EQ(keeper->CurrentScore(), Log().TotalScore());
  // 13 records: 10 rounds, 2 lightning answers and the game's last one (a rate record, as the
  // last answer was a rate answer); folds: 2 time-outs and the Weak rating. The histogram counts
  // the picked hands that won or split: a pair, a straight (the split) and two flushes.
  EXPECT_EQ(Log().GetNumberOfRoundsPlayed(), 13);
  EXPECT_EQ(Log().Serialize(),
            "{\"NumChoices\":10,\"NumChoiceWins\":7,\"NumOutcomeWins\":6,"
            "\"NumChoiceStreaks\":3,\"NumOutcomeStreaks\":4,\"NumGreatChoices\":3,"
            "\"NumNiceChoices\":2,\"NumLightningRounds\":2,\"NumChooseZudorovodIvizRounds\":5,"
            "\"NumRateSingleHandRounds\":8,\"NumCorrectWeakRatings\":1,"
            "\"NumCorrectGoodRatings\":2,\"NumCorrectStrongRatings\":1,"
            "\"HandRankHistogram\":[0,1,0,0,1,2,0,0,0,0],\"UsedAllLightningRoundTime\":true,"
            "\"TotalScore\":2740,\"GameType\":\"ZudorovodIviz\",\"RunType\":null," +
                std::string(kLeaderboards) + "}");
}

}  // namespace
