/*
 * Checks the session log by adding hand entries and comparing the serialized JSON, the best hand
 * and the counters with worked results. Entries are built by one helper that ranks the cards
 * itself but takes tier, streak and points as given. The JSON also carries the leaderboards of the
 * game registry, so the JSON tests run once with a registry in a world and once without.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/game_log.h"
#include "test_boards.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"

using Rank = PokerHand::Rank;
using Tier = VizoRevov::TopResultModifier;
using VizoRevov::GameLog;

namespace {

// The rank is computed from the cards, so a case cannot claim a rank its hand lacks. Points and
// modifier are stored unchecked, which lets a test pair a weak hand with a high score.
GameLog::ScoringLog Log(const char* hand, Tier tier, int streak, float modifier, int base,
                        int total) {
  GameLog::ScoringLog log;
  log.hand = vr_test::H(hand);
  log.rank = static_cast<int>(log.hand.HandRank());
  log.topResult = tier;
  log.streakCount = streak;
  log.modifier = modifier;
  log.basePoints = base;
  log.totalPoints = total;
  return log;
}

// The app's registry with the shipped entries, as the main scene sets it up.
struct ShippedRegistry : ::testing::Test {
  // Owns the registry object, so the registry lasts as long as the test body and goes away with
  // the fixture.
  engine::World world;
  ShippedRegistry() {
    auto* registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
  }
};

// The leaderboards member is the registry entry's list: the shipped Vizo Revov ids
// "<GameType name>_Daily|_Weekly|_AllTime" (ShippedLeaderboards, docs/minigames.md).
constexpr const char* kShippedLeaderboards =
    "\"Leaderboards\":[{\"Name\":\"Daily\",\"ID\":\"VizoRevov_Daily\",\"ResetPeriod\":0},"
    "{\"Name\":\"Weekly\",\"ID\":\"VizoRevov_Weekly\",\"ResetPeriod\":1},"
    "{\"Name\":\"All Time\",\"ID\":\"VizoRevov_AllTime\",\"ResetPeriod\":2}]";

// With no hands the best hand is written as five -1 entries, which no real card value or suit code
// can equal, while the counters and the ten-slot histogram are zero.
TEST_F(ShippedRegistry, EmptySessionJson) {
  GameLog log;
  ZJDebug::Capture capture;
  const std::string text = log.Serialize();
  EXPECT_EQ(text,
            "{\"BonusStatus\":0,\"StreakLength\":0,\"NumHandsPlayed\":0,\"NumNutsHands\":0,"
            "\"NumHighHands\":0,\"NumMediumHands\":0,\"NumLowHands\":0,"
            "\"HandRankHistogram\":[0,0,0,0,0,0,0,0,0,0],\"BestHandScore\":0,"
            "\"BestHandCardValues\":[-1,-1,-1,-1,-1],\"BestHandCardSuits\":[-1,-1,-1,-1,-1],"
            "\"TotalScore\":0,\"GameType\":\"VizoRevov\",\"RunType\":null," +
                std::string(kShippedLeaderboards) + "}");
  // The whole JSON text is also logged as information, so the capture has to exist before
  // Serialize runs.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "SerializedData: " + text));
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

// Six entries give NumHandsPlayed 5, because the bonus entry is left out. The histogram has two
// pairs at index 1, two full houses at 6 and one four of a kind at 7, but no royal flush.
// StreakLength is the longest streak, 3, not the last one.
TEST_F(ShippedRegistry, ScriptedSessionJson) {
  GameLog log;
  log.AddScoringLog(Log("14c 14d 9c 5d 3h", Tier::Nut, 1, 4, 25, 100));
  log.AddScoringLog(Log("9c 9d 9h 13s 13c", Tier::High, 2, 2, 600, 1200));
  log.AddScoringLog(Log("9s 13d 13h 9c 9d", Tier::Low, 3, 3.25f, 660, 2145));
  log.AddScoringLog(Log("2c 7d 3h 8s 8c", Tier::None, 0, 0, 15, 15));
  log.AddScoringLog(Log("13c 13d 13h 13s 2c", Tier::Medium, 1, 1.5f, 770, 1155));
  log.AddScoringLog(Log("10s 11s 12s 13s 14s", Tier::BonusHand20, 1, 0, 923, 923));
  // The bonus entry's 923 points do count here: 4615 from the five normal hands plus 923 is 5538.
  EXPECT_EQ(log.TotalScore(), 100 + 1200 + 2145 + 15 + 1155 + 923);
  // Best score and best hand come from different entries: 2145 belongs to a full house, while the
  // cards shown are the four kings worth 1155. Suits are written as character codes, so 99, 100,
  // 104 and 115 are c, d, h and s.
  EXPECT_EQ(log.Serialize(),
            "{\"BonusStatus\":2,\"StreakLength\":3,\"NumHandsPlayed\":5,\"NumNutsHands\":1,"
            "\"NumHighHands\":1,\"NumMediumHands\":1,\"NumLowHands\":1,"
            "\"HandRankHistogram\":[0,2,0,0,0,0,2,1,0,0],\"BestHandScore\":2145,"
            "\"BestHandCardValues\":[13,13,13,13,2],\"BestHandCardSuits\":[99,100,104,115,99],"
            "\"TotalScore\":5538,\"GameType\":\"VizoRevov\",\"RunType\":null," +
                std::string(kShippedLeaderboards) + "}");
  // Through the contract the app holds it by.
  std::shared_ptr<GameLogBase> base = std::make_shared<GameLog>(log);
  // Calls through the base pointer must reach the same overrides and give the same text.
  EXPECT_EQ(base->TotalScore(), 5538);
  EXPECT_EQ(base->Serialize(), log.Serialize());
}

// A plain TEST without the fixture, so no registry exists. Serialization still completes with an
// empty list and logs exactly one error.
TEST(GameLogJson, WithoutARegistryTheLeaderboardsAreEmptyAndTheGapIsLogged) {
  GameLog log;
  log.AddScoringLog(Log("14c 14d 9c 5d 3h", Tier::Nut, 1, 4, 25, 100));
  ZJDebug::Capture capture;
  const std::string text = log.Serialize();
  EXPECT_NE(text.find("\"TotalScore\":100,\"GameType\":\"VizoRevov\",\"RunType\":null,"
                      "\"Leaderboards\":[]}"),
            std::string::npos)
      << text;
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

// Each case adds its entries in order and compares the printed hand, which shows both which entry
// won and that its cards kept their tracing order. Points play no part: four twos worth 700 beat a
// full house worth 2400.
TEST(GameLog, BestHandIsTheHighestRankThenTheStrongestEarliest) {
  struct Case {
    const char* name;
    std::vector<GameLog::ScoringLog> logs;
    const char* best;  // nullptr: none
  };
  const Case cases[] = {
      {"none", {}, nullptr},
      {"only the bonus hand",
       {Log("10s 11s 12s 13s 14s", Tier::BonusHand10, 0, 0, 10, 10)},
       nullptr},
      {"higher rank wins over points",
       {Log("9c 9d 9h 13s 13c", Tier::Nut, 1, 4, 600, 2400),
        Log("2c 2d 2h 2s 3c", Tier::None, 0, 0, 700, 700)},
       "2c 2d 2h 2s 3c "},
      {"stronger of one rank",
       {Log("8c 8d 14h 10s 3c", Tier::Nut, 1, 4, 25, 100),
        Log("12c 12d 4h 6s 3d", Tier::None, 0, 0, 15, 15)},
       "12c 12d 4h 6s 3d "},
      {"equal strength keeps the earlier, in tracing order",
       {Log("3c 14h 8d 10s 8c", Tier::Nut, 1, 4, 25, 100),
        Log("8h 8s 14c 10d 3d", Tier::Nut, 2, 4, 15, 60)},
       "3c 14h 8d 10s 8c "},
      {"bonus hand is never the best hand",
       {Log("8c 8d 14h 10s 3c", Tier::Nut, 1, 4, 25, 100),
        Log("10h 11h 12h 13h 14h", Tier::BonusHand30, 1, 0, 30, 30)},
       "8c 8d 14h 10s 3c "},
  };
  for (const Case& c : cases) {
    GameLog log;
    for (const auto& l : c.logs) log.AddScoringLog(l);
    auto best = log.FindBestHand();
    // A log with no entries, or with just a bonus hand, has no best hand, and the card values then
    // fall back to -1.
    if (!c.best) {
      EXPECT_FALSE(best) << c.name;
      EXPECT_EQ(log.GetBestHandValues(), (std::array<int, 5>{-1, -1, -1, -1, -1})) << c.name;
      continue;
    }
    // Fatal, since the next line dereferences the result.
    ASSERT_TRUE(best) << c.name;
    EXPECT_EQ(best->PrintHand(), c.best) << c.name;
  }
}

// Every case adds a normal pair worth 100 and then four nines worth 500 under the tier being
// tested, so differences between cases come from that tier alone.
TEST(GameLog, BonusHandCountsInTheTotalAndBestScoreOnly) {
  struct Case {
    Tier bonus;
    int status;
  };
  // The three bonus tiers map to 1, 2 and 3. A failed bonus round and an entry with no tier both
  // give 0, so the status alone cannot tell them apart.
  for (Case c : {Case{Tier::BonusHand10, 1}, Case{Tier::BonusHand20, 2}, Case{Tier::BonusHand30, 3},
                 Case{Tier::BonusHandFail, 0}, Case{Tier::None, 0}}) {
    GameLog log;
    log.AddScoringLog(Log("8c 8d 14h 10s 3c", Tier::Nut, 1, 4, 25, 100));
    log.AddScoringLog(Log("9c 9d 9h 9s 3c", c.bonus, 1, 0, 500, 500));
    EXPECT_EQ(log.GetBonusStatus(), c.status) << VizoRevov::TopResultModifierName(c.bonus);
    EXPECT_EQ(log.TotalScore(), 600);
    // The 500 points win over 100 whatever the tier, so a bonus hand can set the best score
    // although it cannot be the best hand.
    EXPECT_EQ(log.GetBestHandScore(), 500);
    const bool isBonus = VizoRevov::IsBonusResult(c.bonus);
    // IsBonusResult decides whether the second entry counts as a hand played, and the histogram
    // check below must follow the same split.
    EXPECT_EQ(log.GetNumberOfHands(), isBonus ? 1 : 2);
    EXPECT_EQ(log.GetQuantityOfEachRank()[static_cast<size_t>(Rank::FourOfAKind)], isBonus ? 0 : 1);
  }
}

}  // namespace
