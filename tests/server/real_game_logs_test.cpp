// The logs the games really write pass the service's checks and read as the games meant them:
// Vizo Revov sessions the rules play from seeds, a Zudorovod Iviz game scripted through its
// score keeper, and Vuz Ov Iz Iver games a bot plays on the game screen. The service links no game code; this test links both, so that a member the
// game adds, drops or changes shows here.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"
#include "games/holdem/vuzoviziver/tunables.h"
#include "games/holdem/zudorovodiviz/score_keeper.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "engine/data/json.h"
#include "games/holdem/vuzoviziver/bot_game.h"
#include "games/holdem/vuzoviziver/stats_data.h"
#include "games/vizorevov/gp_tunables.h"
#include "games/vizorevov/seeded_session.h"
#include "server/game_logs.h"
#include "server/game_tuning.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"

using server::games::CheckedLog;
using server::games::CheckGameLog;
using server::games::GameRules;
using server::games::Json;
using server::games::PlayedLog;

namespace {

// The key the game-log queue gives a log: a last member after the game's own.
std::string Keyed(std::string log, const std::string& key) {
  log.pop_back();
  return log + ",\"LogKey\":\"" + key + "\"}";
}

// Every member the game writes is one the service reads (its own or the shared ones).
void ExpectOnlyKnownMembers(const GameRules& game, const std::string& text) {
  std::set<std::string> known = {"TotalScore", "GameType", "RunType", "Leaderboards", "LogKey"};
  for (const auto& rule : game.members) known.insert(rule.name);
  const Json log = Json::parse(text);
  for (const auto& [member, value] : log.items())
    EXPECT_TRUE(known.count(member)) << member << " is written by the game but unknown to the service";
}

// The app's registry with the shipped entries, so that the logs name their leaderboards.
struct RealLogs : ::testing::Test {
  engine::World world;
  ZJDebug::Capture quiet;
  RealLogs() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    auto* registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
  }
};

}  // namespace

TEST_F(RealLogs, VizoRevovSessionsPassAndTheirScoreBeforeTheBonusIsRecovered) {
  std::set<int> bonusStatuses;
  int sessions = 0;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    for (int place : {0, 5}) {
      for (auto [find, secondsLeft] : {std::pair{true, 10}, std::pair{true, 5}, std::pair{false, 10}}) {
        vr_test::SessionPlan plan{seed, 10, place, find, secondsLeft};
        auto log = vr_test::PlaySession(plan);
        const std::string text = Keyed(log->Serialize(), "key-" + std::to_string(++sessions));
        SCOPED_TRACE(text);
        CheckedLog checked = CheckGameLog(Json(text));
        ASSERT_TRUE(checked.game) << checked.fault;
        EXPECT_STREQ(checked.game->gameType, "VizoRevov");
        EXPECT_EQ(checked.key, "key-" + std::to_string(sessions));
        EXPECT_EQ(checked.totalScore, log->TotalScore());
        ExpectOnlyKnownMembers(*checked.game, text);

        // The log holds the total only; the statistics work the bonus hand's share out of it.
        int beforeBonus = 0;
        for (const auto& hand : log->ScoringLogs())
          if (!VizoRevov::IsBonusResult(hand.topResult)) beforeBonus += hand.totalPoints;
        Json stats = checked.game->statistics({PlayedLog{0, Json::parse(text)}}, 0);
        EXPECT_EQ(stats["VizoRevovAllTime"]["AllTimeTotalPointsBeforeBonus"], beforeBonus);
        EXPECT_EQ(stats["VizoRevovAllTime"]["AllTimeNumHandsPlayed"], log->GetNumberOfHands());
        bonusStatuses.insert(log->GetBonusStatus());
      }
    }
  }
  EXPECT_EQ(bonusStatuses, (std::set<int>{0, 1, 2})) << "sessions without a bonus, at 10 % and at 20 %";

  // A session in which no hand was traced.
  VizoRevov::GameLog empty;
  CheckedLog checked = CheckGameLog(Json(empty.Serialize()));
  EXPECT_TRUE(checked.game) << checked.fault;
}

TEST_F(RealLogs, AScriptedZudorovodIvizGamePasses) {
  using Bonus = EquityGuessResult::BonusLevel;
  auto* keeper = world.CreateObject("ScoreKeeper")->AddComponent<ZudorovodIvizScoreKeeper>();
  keeper->Initialize(SHTunables::SHData{});
  // Ten rounds, choose and rate in turn: right answers (two with a bonus), wrong ones, won and
  // lost showdowns and one time-out; then the lightning answers.
  int streak = 0;
  for (int round = 0; round < 10; ++round) {
    const bool choose = round % 2 == 0;
    if (round == 7) {
      keeper->FoldRound();
      streak = 0;
      continue;
    }
    keeper->SetRoundType(choose ? RoundType::ChooseZudorovodIviz : RoundType::RateSingleHand);
    const bool right = round % 3 != 2;
    const int choice = choose ? round % 3 : 1 + round % 2;
    keeper->AddChoice(choice, right ? choice : (choice + 1) % 3);
    keeper->SetBonusLevel(round == 0 ? Bonus::Exact : round == 4 ? Bonus::CloseCorrect : Bonus::None);
    streak = right ? streak + 1 : 0;
    keeper->SetStreakCount(streak);
    keeper->AddPart1Points(right ? 100 : 0);
    const bool won = round % 4 != 3;
    keeper->AddResults(won ? 1 : 2);
    keeper->SetWinningHandRank(choose && won ? 1 + round % 4 : -1);
    keeper->AddPart2Points(won ? 25 : 0);
    keeper->RoundEnd();
    keeper->TriggerScore();
  }
  keeper->SetLightningRound();
  keeper->SetStreakCount(0);
  for (int answer = 0; answer < 4; ++answer) {
    keeper->SetBonusLevel(Bonus::None);
    keeper->AddPart2Points(0);
    keeper->AddPart1Points(answer % 2 == 0 ? keeper->GameLog()->LightningRoundPrize() : 0);
    keeper->RoundEnd();
    keeper->TriggerScore();
  }
  keeper->GameLog()->SetUsedAllLightningRoundTime(true);
  const ZudorovodIviz::GameLog& log = *keeper->GameLog();
  const std::string text = Keyed(log.Serialize(), "zi-1");
  SCOPED_TRACE(text);
  CheckedLog checked = CheckGameLog(Json(text));
  ASSERT_TRUE(checked.game) << checked.fault;
  EXPECT_STREQ(checked.game->gameType, "ZudorovodIviz");
  EXPECT_EQ(checked.totalScore, log.TotalScore());
  ExpectOnlyKnownMembers(*checked.game, text);

  Json stats = checked.game->statistics({PlayedLog{0, Json::parse(text)}}, 0);
  const Json& history = stats["ZudorovodIvizHistory"];
  EXPECT_EQ(history["ChoiceWins"][0], log.GetNumberOfCorrectChoices());
  EXPECT_EQ(history["OutcomeWins"][0], log.GetNumberOfCorrectOutcomes());
  EXPECT_EQ(history["LightningRounds"][0], log.GetNumberOfLightningRounds());
  EXPECT_EQ(history["ChoiceStreaks"][0], log.GetHighStreak());
  EXPECT_EQ(stats["ZudorovodIvizAllTime"]["PerfectGames"], 0.0);
}

TEST_F(RealLogs, VuzOvIzIverGamesAPlayerCouldPlayPass) {
  std::set<std::string> medians;
  const voi_test::BotPlan plans[] = {{1, 0, 0, 0}, {2, 1, 2, 0}, {3, 4, 1, 2}, {4, 6, 0, 3}};
  std::vector<PlayedLog> played;
  int64_t rounds = 0, wins = 0;
  for (const voi_test::BotPlan& plan : plans) {
    auto log = voi_test::PlayBotGame(plan);
    ASSERT_TRUE(log) << "seed " << plan.seed;
    const std::string text = Keyed(log->Serialize(), "voi-" + std::to_string(plan.seed));
    SCOPED_TRACE(text);
    CheckedLog checked = CheckGameLog(Json(text));
    ASSERT_TRUE(checked.game) << checked.fault;
    EXPECT_STREQ(checked.game->gameType, "VuzOvIzIver");
    EXPECT_EQ(checked.totalScore, log->TotalScore());
    ExpectOnlyKnownMembers(*checked.game, text);
    EXPECT_EQ(Json::parse(text)["Leaderboards"].size(), 3u);
    medians.insert(log->GetMedianRankAsEnglishString());
    played.push_back(PlayedLog{0, Json::parse(text)});
    rounds += log->NumberOfRounds();

    wins += log->NumberOfWins();
  }
  EXPECT_TRUE(medians.count("N/A")) << "the game lost at once";
  EXPECT_EQ(wins, 0 + 1 + 4 + 6);
  Json stats = server::games::FindGame("VuzOvIzIver")->statistics(played, 0);
  EXPECT_EQ(stats["VuzOvIzIverAllTime"]["GamesPlayed"], 4);
  EXPECT_EQ(stats["VuzOvIzIverAllTime"]["RoundsPlayed"], static_cast<double>(rounds));
  EXPECT_EQ(stats["VuzOvIzIverLastThirtyDays"]["HandsWon"][29], static_cast<double>(wins));
  EXPECT_EQ(stats["VuzOvIzIverHighestScore"], 6000);

  // The client's record reads the answer.
  VuzOvIzIverStatsData record;
  ASSERT_TRUE(engine::json::Deserialize(stats.dump(), record)) << stats.dump();
  EXPECT_EQ(record.GetAllTimeNumberGamesPlayed(), 4);
  EXPECT_EQ(record.GetNumberOfGamesOnRecord(), 4);
  EXPECT_EQ(record.GetHandWinsFromAllTime()[0], static_cast<float>(wins));
  EXPECT_EQ(record.VuzOvIzIverHistory.MedianRank[0], "N/A");
}

// The service bounds scores with its own copy of the games' tuning: the copy must be what the
// games load from the shipped resources, or real logs would look impossible.
TEST_F(RealLogs, TheServicesTuningIsTheShippedOne) {
  namespace tuning = server::games::tuning;
  world.CreateObject("GPTunables")->AddComponent<GPTunables>();
  const GPTunables::GPData& vr = GPTunables::Data();
  const tuning::VizoRevov& svr = tuning::kVizoRevov;
  EXPECT_EQ(vr.GameTimer, svr.gameTimer);
  EXPECT_EQ(vr.BonusHandTimer, svr.bonusHandTimer);
  const int bases[] = {0, vr.BaseScorePair, vr.BaseScoreTwoPair, vr.BaseScoreThreeOfAKind, vr.BaseScoreStraight,
                       vr.BaseScoreFlush, vr.BaseScoreFullHouse, vr.BaseScoreFourOfAKind,
                       vr.BaseScoreStraightFlush, vr.BaseScoreRoyalFlush};
  for (size_t r = 0; r < 10; ++r) EXPECT_EQ(bases[r], svr.baseScores[r]) << "rank " << r;
  EXPECT_EQ(vr.ResultModifierNut, svr.resultModifierNut);
  EXPECT_EQ(vr.ResultModifierHigh, svr.resultModifierHigh);
  EXPECT_EQ(vr.ResultModifierMedium, svr.resultModifierMedium);
  EXPECT_EQ(vr.ResultModifierLow, svr.resultModifierLow);
  EXPECT_EQ(vr.Streak3Plus, svr.streak3Plus);
  EXPECT_EQ(vr.HandPlayedScoreIncrement, svr.handPlayedScoreIncrement);
  // The bonus hand's share is 10 % per BonusStatus step: the game's percentages are those.
  EXPECT_EQ(vr.BonusHandLowestTimeScore, 10);
  EXPECT_EQ(vr.BonusHandMediumTimeScore, 20);
  EXPECT_EQ(vr.BonusHandHughestTimeScore, 30);

  world.CreateObject("SHTunables")->AddComponent<SHTunables>();
  const SHTunables::SHData& zi = SHTunables::Data();
  const tuning::ZudorovodIviz& szi = tuning::kZudorovodIviz;
  EXPECT_EQ(zi.StartingScore, szi.startingScore);
  EXPECT_EQ(zi.RegularPrize, szi.regularPrize);
  EXPECT_EQ(zi.ExactPrize, szi.exactPrize);
  EXPECT_EQ(zi.CloseAndCorrectPrize, szi.closeAndCorrectPrize);
  EXPECT_EQ(zi.CloseButFailPrize, szi.closeButFailPrize);
  EXPECT_EQ(zi.LightningRoundPrize, szi.lightningRoundPrize);
  EXPECT_EQ(zi.PerPlayerWinPrize, szi.perPlayerWinPrize);
  EXPECT_EQ(zi.NumberOfRounds, szi.numberOfRounds);
  EXPECT_EQ(zi.LightningRoundLengthSeconds, szi.lightningRoundLengthSeconds);
  EXPECT_EQ(zi.StreakMultipliers, std::vector<float>(szi.streakMultipliers.begin(), szi.streakMultipliers.end()));

  auto* voi = world.CreateObject("VuzOvIzIverTunables")->AddComponent<VuzOvIzIver::VuzOvIzIverTunables>();
  ASSERT_TRUE(voi->LoadScreenValues());
  const tuning::VuzOvIzIver& svoi = tuning::kVuzOvIzIver;
  EXPECT_EQ(voi->MaxTimePerRound, svoi.maxTimePerRound);
  EXPECT_EQ(voi->MinimumFoldDelay, svoi.minimumFoldDelay);
}
