// The logs the games really write pass the service's checks and read as the games meant them:
// Vizo Revov sessions the rules play from seeds, a Zudorovod Iviz game scripted through its
// score keeper, and Vuz Ov Iz Iver games a bot plays on the game screen. The service links no game code; this test links both, so that a member the
// game adds, drops or changes shows here.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/ui/screen.h"
#include "framework/zj_debug.h"
#include "games/holdem/community_cards_view.h"
#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/vuzoviziver/tunables.h"
#include "games/holdem/zudorovodiviz/score_keeper.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/standalone.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "engine/data/json.h"
#include "games/holdem/vuzoviziver/bot_game.h"
#include "games/holdem/vuzoviziver/screen/standalone.h"
#include "games/holdem/vuzoviziver/stats_data.h"
#include "games/vizorevov/gp_tunables.h"
#include "games/vizorevov/screen/grid_board.h"
#include "games/vizorevov/seeded_session.h"
#include "server/embedded_server.h"
#include "server/game_logs.h"
#include "server/game_stats.h"
#include "server/game_time.h"
#include "server/game_tuning.h"
#include "server/request_reader.h"
#include "server/storage/migrations.h"
#include "stats_oracle.h"
#include "support/api_client.h"
#include "support/test_database.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"

using server::games::CheckedLog;
using server::games::CheckGameLog;
using server::games::GameRules;
using server::games::Json;
using server::games::PlayedLog;
using stats_oracle::RecordOf;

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
struct ShippedRegistry {
  engine::World world;
  ZJDebug::Capture quiet;
  ShippedRegistry() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    auto* registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
  }
};

struct RealLogs : ::testing::Test, ShippedRegistry {};

// A Zudorovod Iviz game scripted through its score keeper: ten rounds, choose and rate in turn,
// right answers (two with a bonus), wrong ones, won and lost showdowns and one time-out; then
// the right lightning answers and the record that ends the game. Other variants shift which
// rounds go which way.
const ZudorovodIviz::GameLog& PlayScriptedGame(engine::World& world, int variant = 0) {
  using Bonus = EquityGuessResult::BonusLevel;
  auto* keeper = world.CreateObject("ScoreKeeper")->AddComponent<ZudorovodIvizScoreKeeper>();
  keeper->Initialize(SHTunables::SHData{});
  int streak = 0;
  for (int round = 0; round < 10; ++round) {
    const bool choose = round % 2 == 0;
    if (round == (7 + variant) % 10) {
      keeper->FoldRound();
      streak = 0;
      continue;
    }
    keeper->SetRoundType(choose ? RoundType::ChooseZudorovodIviz : RoundType::RateSingleHand);
    const bool right = (round + variant) % 3 != 2;
    const int choice = choose ? round % 3 : 1 + round % 2;
    keeper->AddChoice(choice, right ? choice : (choice + 1) % 3);
    keeper->SetBonusLevel(round == 0 ? Bonus::Exact : round == 4 ? Bonus::CloseCorrect : Bonus::None);
    streak = right ? streak + 1 : 0;
    keeper->SetStreakCount(streak);
    keeper->AddPart1Points(right ? 100 : 0);
    const bool won = (round + variant) % 4 != 3;
    keeper->AddResults(won ? 1 : 2);
    keeper->SetWinningHandRank(choose && won ? 1 + (round + variant) % 4 : -1);
    keeper->AddPart2Points(won ? 25 : 0);
    keeper->RoundEnd();
    keeper->TriggerScore();
  }
  keeper->SetLightningRound();
  keeper->SetStreakCount(0);
  for (int answer = 0; answer < 2 + (variant % 3 + 1) / 2; ++answer) {
    keeper->SetBonusLevel(Bonus::None);
    keeper->AddPart2Points(0);
    keeper->AddPart1Points(keeper->GameLog()->LightningRoundPrize());
    keeper->RoundEnd();
    keeper->TriggerScore();
  }
  // A wrong answer or the clock's end: the game's last record, with no points.
  keeper->RoundEnd();
  keeper->GameLog()->SetUsedAllLightningRoundTime(variant % 2 == 0);
  return *keeper->GameLog();
}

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
        Json stats = checked.game->statistics(RecordOf(*checked.game, {PlayedLog{0, Json::parse(text)}}), 0);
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
  const ZudorovodIviz::GameLog& log = PlayScriptedGame(world);
  const std::string text = Keyed(log.Serialize(), "zi-1");
  SCOPED_TRACE(text);
  CheckedLog checked = CheckGameLog(Json(text));
  ASSERT_TRUE(checked.game) << checked.fault;
  EXPECT_STREQ(checked.game->gameType, "ZudorovodIviz");
  EXPECT_EQ(checked.totalScore, log.TotalScore());
  ExpectOnlyKnownMembers(*checked.game, text);

  Json stats = checked.game->statistics(RecordOf(*checked.game, {PlayedLog{0, Json::parse(text)}}), 0);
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
  const GameRules& game = *server::games::FindGame("VuzOvIzIver");
  Json stats = game.statistics(RecordOf(game, played), 0);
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
  // The drop that locks the board after each hand bounds the hands of a game.
  EXPECT_EQ(world.CreateObject("GridBoard")->AddComponent<GridBoard>()->_dropDuration, svr.handDropSeconds);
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
  EXPECT_EQ(zi.StreakMultipliers, std::vector<float>(szi.streakMultipliers.begin(), szi.streakMultipliers.end()));
  EXPECT_EQ(zi.LightningRoundLengthSeconds, szi.lightningRoundLengthSeconds);
  // The two waits after each lightning answer, which the lightning clock runs through, as the
  // game's screen sets them: with the clock's length they bound the right lightning answers.
  {
    engine::World screenWorld;
    engine::Screen::SetSize(1080, 1920);
    ZudorovodIvizScreen::StandaloneGame game(screenWorld);
    screenWorld.Step(0);
    if (const ZudorovodIvizGameManager* manager = game.Open({}).manager)
      EXPECT_EQ(manager->_lightningRoundResultDisplayTime + manager->_lightningRoundContinueDelay,
                szi.lightningAnswerSeconds);
    else
      ADD_FAILURE() << "no game manager on the screen";
    game.Close();
    engine::Screen::ResetToDefaults();
  }

  auto* voi = world.CreateObject("VuzOvIzIverTunables")->AddComponent<VuzOvIzIver::VuzOvIzIverTunables>();
  ASSERT_TRUE(voi->LoadScreenValues());
  const tuning::VuzOvIzIver& svoi = tuning::kVuzOvIzIver;
  EXPECT_EQ(voi->MaxTimePerRound, svoi.maxTimePerRound);
  EXPECT_EQ(voi->MinimumFoldDelay, svoi.minimumFoldDelay);
  ASSERT_EQ(voi->PossibleBoardStates.size(), svoi.boardStates.size());
  for (size_t i = 0; i < svoi.boardStates.size(); ++i) {
    EXPECT_EQ(voi->PossibleBoardStates[i].NumberOfCards, svoi.boardStates[i][0]) << "board state " << i;
    EXPECT_EQ(voi->PossibleBoardStates[i].Weight, svoi.boardStates[i][1]) << "board state " << i;
  }
  // A folded spot's community cards leave before the next spot is dealt, and a spot that shows
  // cards is played once they are revealed street by street, at the pace of the game's screen.
  const auto controller = CommunityDealerController();
  EXPECT_FLOAT_EQ(controller->ClipLength(CommunityHandDealer::kExitClipName),
                  static_cast<float>(svoi.foldExitSeconds));
  EXPECT_FLOAT_EQ(controller->ClipLength("GSH_CommunityCards_Flop"),
                  static_cast<float>(svoi.flopRevealSeconds));
  EXPECT_FLOAT_EQ(controller->ClipLength("GSH_CommunityCards_Turn"),
                  static_cast<float>(svoi.turnRevealSeconds));
  EXPECT_FLOAT_EQ(controller->ClipLength("GSH_CommunityCards_River"),
                  static_cast<float>(svoi.riverRevealSeconds));
  MiniGames* registry = MiniGames::Registry();
  {
    engine::World screenWorld;
    screenWorld.Step(0);
    VuzOvIzIverScreen::StandaloneGame game(screenWorld);
    const VuzOvIzIverScreen::ScreenParts parts = game.Open(1, [](auto) {});
    screenWorld.Step(1.0f / 60);
    ASSERT_TRUE(parts.dealer);
    EXPECT_FALSE(parts.dealer->_fastAnimationMode);
    EXPECT_FLOAT_EQ(parts.dealer->ExitAnimationLength, static_cast<float>(svoi.foldExitSeconds));
  }
  if (registry) registry->NQInitialize();
}

// --- the statistics answers of a long run of real logs, against every stored log added up

namespace {

using testing_support::ApiAnswer;
using testing_support::ApiClient;
using testing_support::Engine;
using testing_support::TestDatabase;

constexpr const char* kTitle = "5A2B9";
constexpr int64_t kHour = 60LL * 60 * 1000;
constexpr int64_t kDay = 24 * kHour;
// Saturday 7 March 2026, 23:30 UTC, less 400 days.
constexpr int64_t kFirstGame = 1772926200000 - 400 * kDay;

// The logs of seeded Vizo Revov sessions, scripted Zudorovod Iviz games and Vuz Ov Iz Iver bot
// games, dealt out in that order one of each game at a time, each with its key.
std::vector<std::string> SeededLogs(engine::World& world) {
  std::vector<std::string> vr, zi, voi;
  for (uint64_t seed = 1; seed <= 8; ++seed)
    for (int place : {0, 5})
      for (auto [find, secondsLeft] : {std::pair{true, 10}, std::pair{true, 5}, std::pair{false, 10}})
        vr.push_back(vr_test::PlaySession({seed, 10, place, find, secondsLeft})->Serialize());
  for (int variant = 0; variant < 6; ++variant) zi.push_back(PlayScriptedGame(world, variant).Serialize());
  const voi_test::BotPlan plans[] = {{1, 0, 0, 0}, {2, 1, 2, 0}, {3, 4, 1, 2}, {4, 6, 0, 3}, {5, 2, 3, 1}, {6, 3, 1, 0}};
  for (const voi_test::BotPlan& plan : plans) voi.push_back(voi_test::PlayBotGame(plan)->Serialize());
  std::vector<std::string> out;
  for (size_t i = 0; i < vr.size(); ++i) {
    out.push_back(Keyed(vr[i], "vr-" + std::to_string(i)));
    if (i < zi.size()) out.push_back(Keyed(zi[i], "zi-" + std::to_string(i)));
    if (i < voi.size()) out.push_back(Keyed(voi[i], "voi-" + std::to_string(i)));
  }
  return out;
}

// The windows' edges a player's stored logs reach: a log on the oldest day of the thirty (in the
// oldest month of the twelve), or on the day (in the month) before it.
enum Edge : int { kOldestDay = 1, kOldestMonth = 2, kDayBefore = 4, kMonthBefore = 8 };

class SeededStatistics : public ::testing::TestWithParam<Engine>, public ShippedRegistry {
 protected:
  void SetUp() override { ASSERT_TRUE(db_.Ok()) << db_.Error(); }

  void Start() {
    server::ServerSettings settings;
    settings.database = db_.Url();
    settings.titles = {{kTitle, {}}};
    settings.allowSkipDays = true;
    settings.ticketLifetimeMs = 1000 * kDay;  // one login for the whole run
    std::string error;
    server_ = server::EmbeddedServer::Start(settings, &error, [this] { return now_.load(); });
    ASSERT_TRUE(server_) << error;
    client_ = std::make_unique<ApiClient>(server_->BaseUrl());
  }

  struct Player {
    std::string ticket, id;
  };
  Player LogIn(const std::string& device) {
    ApiAnswer a = client_->Post(std::string("/v1/titles/") + kTitle + "/login/android-device",
                                {{"DeviceId", device}, {"CreateAccount", true}});
    EXPECT_EQ(a.status, 200) << a.raw;
    return {a.body.value("SessionTicket", ""), a.body.value("AccountId", "")};
  }

  void Submit(const Player& p, const std::vector<std::string>& logs) {
    ApiAnswer a = client_->Post("/v1/scripts/OnMinigameComplete", {{"Parameter", logs}}, p.ticket);
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_TRUE(a.body["Result"]["Skipped"].empty()) << a.raw;
  }

  // Each game's answer, as sent, is the one every stored log of the game adds up to; the logs
  // reach the edges (Edge) of `edges`.
  void ExpectAnswersOfEveryLog(const Player& p, const std::string& when, int edges = 0) {
    const int64_t playerNow = now_ + server_->Data().ClockOffset(p.id);
    namespace stats = server::games::stats;
    const int64_t today = server::game_time::DayNumber(playerNow), month = server::game_time::MonthNumber(playerNow);
    const int64_t oldestDay = today - static_cast<int64_t>(stats::kDays) + 1;
    const int64_t oldestMonth = month - static_cast<int64_t>(stats::kMonths) + 1;
    int reached = 0;
    for (const server::SqlRow& row :
         server_->Data().Db().Query("SELECT played_at FROM game_logs WHERE account_id = $1", {p.id}).rows) {
      const int64_t day = server::game_time::DayNumber(row.Int(0)), in = server::game_time::MonthNumber(row.Int(0));
      if (day == oldestDay) reached |= kOldestDay;
      if (day == oldestDay - 1) reached |= kDayBefore;
      if (in == oldestMonth) reached |= kOldestMonth;
      if (in == oldestMonth - 1) reached |= kMonthBefore;
    }
    EXPECT_EQ(reached & edges, edges) << "the schedule misses a window's edge " << when;
    for (const char* game : {"VizoRevov", "ZudorovodIviz", "VuzOvIzIver"}) {
      SCOPED_TRACE(std::string(game) + " " + when);
      std::vector<PlayedLog> logs;
      for (const server::SqlRow& row :
           server_->Data().Db().Query("SELECT played_at, body FROM game_logs WHERE account_id = $1"
                                      " AND game_type = $2 ORDER BY id",
                                      {p.id, std::string(game)}).rows)
        logs.push_back({row.Int(0), Json::parse(row.Text(1))});
      ApiAnswer a = client_->Post("/v1/scripts/GetStats", {{"Parameter", {{"GameType", game}}}}, p.ticket);
      ASSERT_EQ(a.status, 200) << a.raw;
      const Json expected = {{"Result", stats_oracle::Statistics(game, logs, playerNow)},
                             {"Logs", Json::array()}};
      EXPECT_EQ(a.raw, server::DumpJson(expected));
    }
  }

  TestDatabase db_{GetParam()};
  std::atomic<int64_t> now_{kFirstGame};
  std::unique_ptr<server::EmbeddedServer> server_;
  std::unique_ptr<ApiClient> client_;
};

}  // namespace

// Batches of mixed games over 400 days, some a day apart, some a month; a resent batch; days
// skipped; a second player in between. The answers are compared as sent, byte for byte, on
// the last day, a few days later, past the thirty days and past the twelve months. Games lie on
// each window's oldest day and in its oldest month (and just before them) when it is checked,
// so a window one day or one month short, or one too long, shows.
TEST_P(SeededStatistics, AnswersAreThoseOfEveryStoredLogAddedUp) {
  Start();
  const std::vector<std::string> logs = SeededLogs(world);
  Player ann = LogIn("ann"), bob = LogIn("bob");
  // When each batch is sent, from the first game; the last batch 400 days after the first. Ann
  // skips 3 days after batch 9: her later days are 3 ahead, so batch 12 (day 371) is on the
  // oldest of her thirty days on the last day (400 + 3 - 29 = 374 of her clock), batch 13 (day
  // 375) on that of four days later, batch 11 the day before the thirty; batch 3 (2 March 2025)
  // is a month too old for the twelve months of March 2026, batches 4 and 5 (April 2025) lie in
  // their oldest month, batch 6 (May 2025) in that of April 2026.
  const int64_t at[] = {0,          3 * kHour,  23 * kHour, 30 * kDay,  60 * kDay,  60 * kDay + 50 * 60 * 1000,
                        100 * kDay, 102 * kDay, 200 * kDay, 300 * kDay, 340 * kDay, 370 * kDay,
                        371 * kDay, 375 * kDay, 385 * kDay, 385 * kDay + 3 * kHour, 400 * kDay};
  size_t next = 0, batch = 0;
  for (; next < logs.size(); ++batch) {
    ASSERT_LT(batch, std::size(at)) << "more batches than times";
    now_ = kFirstGame + at[batch];
    const size_t size = 1 + batch % 7;
    std::vector<std::string> part(logs.begin() + next, logs.begin() + std::min(logs.size(), next + size));
    Submit(ann, part);
    if (batch % 4 == 1) Submit(ann, part);  // the answer was lost: sent again
    if (batch % 5 == 2) Submit(bob, {part.front()});
    if (batch == 9) {
      ApiAnswer skipped = client_->Post("/v1/scripts/SkipDays", {{"Parameter", {{"DaysToSkip", 3}}}}, ann.ticket);
      ASSERT_EQ(skipped.status, 200) << skipped.raw;
    }
    next += part.size();
  }
  ASSERT_EQ(batch, std::size(at)) << "every time has its batch";
  ExpectAnswersOfEveryLog(ann, "on the last day", kOldestDay | kOldestMonth | kDayBefore | kMonthBefore);
  ExpectAnswersOfEveryLog(bob, "of the other player", kOldestDay);
  now_ += 4 * kDay;
  ExpectAnswersOfEveryLog(ann, "after 4 more days", kOldestDay | kOldestMonth);
  now_ += 31 * kDay;
  ExpectAnswersOfEveryLog(ann, "after 35 more days", kOldestMonth | kMonthBefore);
  now_ += 370 * kDay;
  ExpectAnswersOfEveryLog(ann, "after 405 more days");
}

// Batches of one player sent at once from several clients: each is counted whole, in the order
// the logs were stored.
TEST_P(SeededStatistics, BatchesOfOnePlayerSentAtOnceAreEachCountedWhole) {
  Start();
  const std::vector<std::string> logs = SeededLogs(world);
  Player ann = LogIn("ann");
  constexpr int kSenders = 6;
  std::vector<std::thread> senders;
  for (int t = 0; t < kSenders; ++t)
    senders.emplace_back([&, t] {
      ApiClient own(server_->BaseUrl());
      for (size_t first = t * 3; first < logs.size(); first += kSenders * 3) {
        std::vector<std::string> batch(logs.begin() + first, logs.begin() + std::min(logs.size(), first + 3));
        ApiAnswer a = own.Post("/v1/scripts/OnMinigameComplete", {{"Parameter", batch}}, ann.ticket);
        EXPECT_EQ(a.status, 200) << a.raw;
      }
    });
  for (auto& t : senders) t.join();
  ExpectAnswersOfEveryLog(ann, "after the batches sent at once");
}

// A database of the schema before the tallies, holding logs of two players (more than one page
// of the count for one of them): starting the service counts them, and the answers are those
// of every log. Without the games' rules the step refuses to run and leaves the schema as it was.
TEST_P(SeededStatistics, LogsStoredBeforeTheTalliesAreCountedWhenTheServiceStarts) {
  Start();
  const std::vector<std::string> seeded = SeededLogs(world);
  Player ann = LogIn("ann"), bob = LogIn("bob");
  server_.reset();
  {
    std::string error;
    auto db = server::Database::Open(db_.Url(), {}, &error);
    ASSERT_TRUE(db) << error;
    db->Transact(server::TransactionKind::Write, [&](server::SqlConnection& sql) {
      sql.ExecuteScript("DROP TABLE game_log_tallies; DROP TABLE leaderboard_bands; DROP TABLE player_event_days");
      sql.Execute("DELETE FROM schema_migrations WHERE version >= 5");
      // As the service stored them before: 2,500 logs of Ann's over a year, a few of Bob's.
      int64_t playedAt = kFirstGame;
      for (int i = 0; i < 2500 + 30; ++i) {
        const Json log = Json::parse(seeded[i % seeded.size()]);
        sql.Execute(
            "INSERT INTO game_logs (account_id, log_key, game_type, played_at, total_score, body)"
            " VALUES ($1, $2, $3, $4, $5, $6)",
            {i < 2500 ? ann.id : bob.id, "k" + std::to_string(i), log["GameType"].get<std::string>(),
             playedAt, log["TotalScore"].get<int64_t>(), log.dump()});
        playedAt += (i % 9 == 0 ? 20 : 3) * kHour;
      }
      now_ = playedAt;
    });
    EXPECT_THROW(server::ApplyMigrations(*db), server::SqlError);
    EXPECT_EQ(db->Query("SELECT MAX(version) FROM schema_migrations").rows.at(0).Int(0), 4);
  }
  Start();
  EXPECT_EQ(server_->SchemaVersion(), server::Migrations().back().version);
  ExpectAnswersOfEveryLog(ann, "counted at the start");
  ExpectAnswersOfEveryLog(bob, "counted at the start");
  Submit(ann, {Keyed(seeded[0], "after-the-count")});
  ExpectAnswersOfEveryLog(ann, "one log later");
}

INSTANTIATE_TEST_SUITE_P(Engines, SeededStatistics, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());
