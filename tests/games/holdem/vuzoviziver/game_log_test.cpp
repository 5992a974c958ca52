// The Vuz Ov Iz Iver log: the queries of the results panel, the challenges and the statistics, and
// its JSON; the score keeper that fills it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "framework/zj_debug.h"
#include "games/holdem/vuzoviziver/game_log.h"
#include "games/holdem/vuzoviziver/score_keeper.h"
#include "games/holdem/vuzoviziver/log_fixtures.h"
#include "poker/poker_test_util.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"
#include "ui/widgets/total_points_updater.h"

namespace {

using poker_test::MakeHand;
using poker_test::Texts;
using VuzOvIzIver::GameLog;
using Rank = PokerHand::Rank;

using voi_test::LogOf;
using voi_test::WinsThenLoss;
// Checks the figures a log derives from its rounds, then the exact JSON text, then the score
// keeper that appends rounds to a log. Most logs are built by hand, so the expected numbers can be
// worked out from the listed rounds. Lost rounds count towards rounds, folds, forced plays and
// time, but not towards the median, the best and luckiest hands, lucky wins or the score. The
// score keeper test goes the other way, setting the keeper's fields and reading the log they end
// up in.
constexpr auto Of = voi_test::HandOf;

TEST(VuzOvIzIverLog, MedianWinningRankIsTheMedianOfTheWonHands) {
  struct Case {
    std::vector<Rank> wins;
    int median;
    const char* json;
  };
  // With an even number of wins the lower middle one is taken: Pair and Flush give Pair. The last
  // case sorts to TwoPair, Straight, Straight, FullHouse, FourOfAKind, whose middle is Straight,
  // 4. No wins gives -1, which differs from High Card's 0 although both are written as N/A.
  const Case cases[] = {
      {{}, -1, "N/A"},
      {{Rank::HighCard}, 0, "N/A"},  // a High Card median is written as no rank
      {{Rank::Pair}, 1, "Pair"},
      {{Rank::Pair, Rank::Flush}, 1, "Pair"},
      {{Rank::Pair, Rank::Flush, Rank::Flush}, 5, "Flush"},
      {{Rank::Flush, Rank::Pair, Rank::Flush}, 5, "Flush"},
      {{Rank::HighCard, Rank::Pair, Rank::Flush}, 1, "Pair"},
      {{Rank::Pair, Rank::Pair, Rank::Straight, Rank::Flush}, 1, "Pair"},
      {{Rank::TwoPair, Rank::Straight, Rank::FourOfAKind, Rank::FullHouse, Rank::Straight}, 4,
       "Straight"},
  };
  for (const Case& c : cases) {
    // The added lost royal flush would show up if it were counted: Pair and Flush would then have
    // Flush as their median instead of Pair.
    const GameLog log = WinsThenLoss(c.wins);
    EXPECT_EQ(log.GetMedianRank(), c.median) << c.json;
    EXPECT_EQ(log.GetMedianRankAsEnglishString(), c.json);
    EXPECT_EQ(log.BuildSerializedData().MedianRank, c.json);
  }
}

TEST(VuzOvIzIverLog, BestAndLuckiestWonHands) {
  // Two flushes of one strength: the earlier one stands.
  const GameLog log = LogOf({{"2h 5h 9h Jh Kh"},
                             {"As Ad 9h 5c 3s"},
                             {"2c 5c 9c Jc Kc"},
                             {"As Ad Ah Ac 3s", false}});
  // The lost four aces would outrank both flushes, so this also shows that lost rounds are
  // skipped. The luckiest hand is the weakest one that won, here the pair of aces. The asserts
  // stop the test before an absent hand is dereferenced.
  ASSERT_TRUE(log.FindBestHand());
  EXPECT_EQ(Texts(*log.FindBestHand()), "2h 5h 9h Jh Kh");
  ASSERT_TRUE(log.FindLuckiestHand());
  EXPECT_EQ(Texts(*log.FindLuckiestHand()), "As Ad 9h 5c 3s");
  // Values run from 2 up to 14 for an ace, so J is 11 and K is 13. Suits are the character codes
  // of their letters, 104 being h.
  EXPECT_EQ(log.GetBestHandValues(), (std::array<int, 5>{2, 5, 9, 11, 13}));
  EXPECT_EQ(log.GetBestHandSuites(), (std::array<int, 5>{104, 104, 104, 104, 104}));
  EXPECT_EQ(log.TotalScore(), 3000);

  // A single won round is both; a game lost at once has neither.
  const GameLog one = LogOf({{"9s Td Jh Qc Ks"}, {"2c 3d 8h 9s Jc", false}});
  EXPECT_EQ(Texts(*one.FindBestHand()), "9s Td Jh Qc Ks");
  EXPECT_EQ(Texts(*one.FindLuckiestHand()), "9s Td Jh Qc Ks");
  const GameLog none = LogOf({{"Ts Js Qs Ks As", false}});
  EXPECT_FALSE(none.FindBestHand());
  EXPECT_FALSE(none.FindLuckiestHand());
  // With no won hand all five places hold -1, which is neither a card value nor a suit code.
  EXPECT_EQ(none.GetBestHandValues(), (std::array<int, 5>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(none.GetBestHandSuites(), (std::array<int, 5>{-1, -1, -1, -1, -1}));
}

TEST(VuzOvIzIverLog, CountsAndAverages) {
  // Folds add up to 0 + 2 + 1 + 1 = 4, and the lost round's fold and forced play are included.
  // Lucky wins are won High Cards: two of the three here.
  const GameLog log = LogOf({{Of(Rank::HighCard), true, 0, 4},
                             {Of(Rank::HighCard), true, 2, 12, true},
                             {Of(Rank::Pair), true, 1, 6},
                             {Of(Rank::HighCard), false, 1, 20, true}});
  EXPECT_EQ(log.NumberOfRounds(), 4);
  EXPECT_EQ(log.NumberOfWins(), 3);
  EXPECT_EQ(log.NumberOfFolds(), 4);
  EXPECT_EQ(log.NumberOfForcedPlays(), 2);
  EXPECT_EQ(log.GetNumberOfLuckyWins(), 2);  // the lost High Card is no win
  // 42 s over 8 spots (each fold shows another spot).
  EXPECT_FLOAT_EQ(log.GetAverageTimePerHand(), 42.0f / 8);
  // The capture must exist before the average is asked for, because that call itself writes the
  // two totals to the log.
  ZJDebug::Capture capture;
  EXPECT_FLOAT_EQ(log.GetAverageNumFoldsPerRound(), 1.0f);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "Total Folds: 4"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "Number of Rounds: 4"));
  // Without folds the time per hand is the mean round time.
  EXPECT_FLOAT_EQ(LogOf({{Of(Rank::Pair), true, 0, 3}, {Of(Rank::Pair), false, 0, 6}})
                      .GetAverageTimePerHand(),
                  4.5f);
  // An empty log answers without dividing by zero.
  EXPECT_EQ(GameLog().GetAverageTimePerHand(), 0);
  EXPECT_EQ(GameLog().GetAverageNumFoldsPerRound(), 0);
}

// The serialized text ends with the game's leaderboards, so these tests register the shipped
// mini-game list first. The tests above do without it, even where they build the serialized data.
struct LogJson : ::testing::Test {
  engine::World world;
  LogJson() {
    auto* registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
  }
};

// Both expected texts end with this, and they are compared whole: a changed name, id, reset period
// or order in the shipped data fails both tests.
constexpr const char* kLeaderboards =
    "\"Leaderboards\":[{\"Name\":\"Daily\",\"ID\":\"VuzOvIzIver_Daily\",\"ResetPeriod\":0},"
    "{\"Name\":\"Weekly\",\"ID\":\"VuzOvIzIver_Weekly\",\"ResetPeriod\":1},"
    "{\"Name\":\"All Time\",\"ID\":\"VuzOvIzIver_AllTime\",\"ResetPeriod\":2}]";

TEST_F(LogJson, AGameLostInItsFirstRound) {
  ZJDebug::Capture capture;
  // 20 s over one round and two folds is 20 / 3, written with the digits of a float. The only
  // round is lost, so the median is N/A, the best hand is filled with -1 and the score is 0.
  const std::string text = LogOf({{Of(Rank::Flush), false, 2, 20, true}}).Serialize();
  EXPECT_EQ(text,
            "{\"NumberOfRounds\":1,\"NumberOfFolds\":2,\"NumberOfForcedPlays\":1,"
            "\"NumberOfLuckyWins\":0,\"MedianRank\":\"N/A\",\"AverageTimePerHand\":6.6666665,"
            "\"BestHandCardValues\":[-1,-1,-1,-1,-1],\"BestHandCardSuits\":[-1,-1,-1,-1,-1],"
            "\"LuckiestHandCardValues\":[0,0,0,0,0],\"LuckiestHandCardSuits\":[0,0,0,0,0],"
            "\"TotalScore\":0,\"GameType\":\"VuzOvIzIver\",\"RunType\":null," +
                std::string(kLeaderboards) + "}");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "SerializedData: " + text));
}

TEST_F(LogJson, AGameOfTwoWinsAndASplitPot) {
  // The split pot (a won round) holds the best hand: a straight.
  const std::string text = LogOf({{Of(Rank::Pair), true, 0, 3.5f},
                                  {"Ts Jd Qh Kc Ad", true, 1, 2.5f},
                                  {Of(Rank::HighCard), true, 0, 1},
                                  {Of(Rank::TwoPair), false, 0, 1}})
                               .Serialize();
  // The times add up to 8 s over four rounds and one fold, giving 1.6. The won hands sort to High
  // Card, Pair, Straight, so the median is Pair, and three won rounds score 3000. The suits 115,
  // 100, 104, 99, 100 are the letters s, d, h, c, d of the straight.
  EXPECT_EQ(text,
            "{\"NumberOfRounds\":4,\"NumberOfFolds\":1,\"NumberOfForcedPlays\":0,"
            "\"NumberOfLuckyWins\":1,\"MedianRank\":\"Pair\",\"AverageTimePerHand\":1.6,"
            "\"BestHandCardValues\":[10,11,12,13,14],\"BestHandCardSuits\":[115,100,104,99,100],"
            "\"LuckiestHandCardValues\":[0,0,0,0,0],\"LuckiestHandCardSuits\":[0,0,0,0,0],"
            "\"TotalScore\":3000,\"GameType\":\"VuzOvIzIver\",\"RunType\":null," +
                std::string(kLeaderboards) + "}");
}

TEST(VuzOvIzIverScoreKeeper, RoundsGoIntoANewLogPerGame) {
  engine::World world;
  engine::SceneObject* label = world.CreateObject("Score");
  auto* points = label->AddComponent<TotalPointsUpdater>();
  points->_countSpeed = 1000;
  auto* keeper = label->AddComponent<VuzOvIzIver::VuzOvIzIverScoreKeeper>();
  keeper->Initialize();
  // Holding a shared pointer keeps this log alive after the keeper moves on to the next one.
  const std::shared_ptr<GameLog> first = keeper->GameLog();
  ASSERT_TRUE(first);
  // After Initialize the hand is an empty object, not null.
  EXPECT_EQ(keeper->Hand->GetHandSize(), 0);

  keeper->Hand = MakeHand(Of(Rank::Straight));
  keeper->NumFolds = 2;
  keeper->Win = true;
  keeper->TimeSpent = 7.5f;
  // RoundEnd gathers the fields set above into one entry, appends it to the current log and
  // returns it, so they must be set before the call.
  const GameLog::ScoringLog logged = keeper->RoundEnd();
  // Points are a separate step: the total is exactly the 1000 added here, so RoundEnd has added
  // none itself.
  keeper->AddPointsToScore(1000);
  EXPECT_EQ(keeper->CurrentScore(), 1000);
  EXPECT_EQ(points->PotentialScore(), 1000);  // the label counts up to it
  EXPECT_EQ(Texts(logged.Hand), Of(Rank::Straight));
  ASSERT_EQ(first->NumberOfRounds(), 1);
  EXPECT_EQ(first->ScoringLogs()[0].NumFolds, 2);
  EXPECT_FLOAT_EQ(first->ScoringLogs()[0].TimeSpent, 7.5f);

  // A lost round leaves no hand behind, though its log keeps one.
  keeper->Win = false;
  keeper->ForcedPlay = true;
  keeper->RoundEnd();
  // The hand is dropped only after RoundEnd has logged it, and the logged entry still has its five
  // cards.
  keeper->Hand.reset();
  EXPECT_EQ(first->ScoringLogs()[1].Hand.GetHandSize(), 5);
  EXPECT_TRUE(first->ScoringLogs()[1].ForcedPlay);

  // The next game starts from nothing; the first log is untouched.
  keeper->Initialize();
  // Initialize makes a new log instead of emptying the old one, so whoever still holds the
  // finished game's log keeps its two rounds.
  EXPECT_NE(keeper->GameLog(), first);
  EXPECT_EQ(keeper->GameLog()->NumberOfRounds(), 0);
  EXPECT_EQ(keeper->CurrentScore(), 0);
  EXPECT_EQ(points->CurrentScore(), 0);
  EXPECT_EQ(first->NumberOfRounds(), 2);
}

}  // namespace
