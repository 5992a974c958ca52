// Each game played on its real screen by its headless bot, as fast as the bot's input goes, and
// the log it writes posted to the service over HTTP: a game played that way is a real game, so
// the service must count it (its board and statistics show it). The bounds the service puts on
// the logs are thereby tied to the games' own timings.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/text/culture.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "games/holdem/vuzoviziver/bot_game.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/standalone.h"
#include "games/vizorevov/screen/standalone.h"
#include "games/vizorevov/screen/vizorevov_main.h"
#include "server/embedded_server.h"
#include "server/game_tuning.h"
#include "support/api_client.h"
#include "support/test_database.h"
#include "support/vizorevov_bot.h"
#include "support/zudorovodiviz_bot.h"

namespace {

using testing_support::ApiAnswer;
using testing_support::ApiClient;
using testing_support::Engine;
using testing_support::Json;
using testing_support::TestDatabase;

constexpr const char* kTitle = "5A2B9";
constexpr float kFrame = 1.0f / 60.0f;

class FastestPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.Ok()) << db_.Error();
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::SetSize(1080, 1920);
    server::ServerSettings settings;
    settings.database = db_.Url();
    settings.titles = {{kTitle, {}}};
    std::string error;
    server_ = server::EmbeddedServer::Start(settings, &error);
    ASSERT_TRUE(server_) << error;
    client_ = std::make_unique<ApiClient>(server_->BaseUrl());
    ApiAnswer a = client_->Post(std::string("/v1/titles/") + kTitle + "/login/android-device",
                                {{"DeviceId", "fast"}, {"CreateAccount", true}});
    ASSERT_EQ(a.status, 200) << a.raw;
    ticket_ = a.body.value("SessionTicket", "");
  }
  void TearDown() override { engine::Screen::ResetToDefaults(); }

  // Posts the log as the game-log queue sends it (with its key): it must be recorded, and be
  // the best of the game's board.
  void ExpectCounted(const std::string& gameType, std::string log, int64_t score, const std::string& key = "fastest") {
    SCOPED_TRACE(log);
    log.pop_back();
    log += ",\"LogKey\":\"" + key + "\"}";
    ApiAnswer a = client_->Post("/v1/scripts/OnMinigameComplete", {{"Parameter", {log}}}, ticket_);
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["Result"]["Accepted"], 1) << a.raw;
    EXPECT_EQ(a.body["Result"]["Skipped"], Json::array()) << a.raw;
    ApiAnswer board = client_->Post("/v1/leaderboards/top",
                                    {{"StatisticName", gameType + "_AllTime"}, {"MaxResultsCount", 1}}, ticket_);
    ASSERT_EQ(board.status, 200) << board.raw;
    ASSERT_EQ(board.body["Leaderboard"].size(), 1u) << board.raw;
    EXPECT_EQ(board.body["Leaderboard"][0]["StatValue"], score);
  }
  Json Stats(const std::string& gameType) {
    ApiAnswer a = client_->Post("/v1/scripts/GetStats", {{"Parameter", {{"GameType", gameType}}}}, ticket_);
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["Result"];
  }

  engine::ScopedCulture culture_{engine::Culture::Invariant()};
  TestDatabase db_{Engine::Sqlite};
  std::unique_ptr<server::EmbeddedServer> server_;
  std::unique_ptr<ApiClient> client_;
  std::string ticket_;
};

}  // namespace

// Every right answer tapped the frame its question is up (a press, then the release that
// answers). The lightning clock runs through the second of waits after each answer and holds
// only while a question's cards are dealt, so however fast the taps come its 30 s hold about 30
// answers: the service's bound (31) admits them, and a log of more is none the game writes.
TEST_F(FastestPlay, ZudorovodIvizAnsweredAsFastAsTheBotTaps) {
  auto play = [](int seed, const zi_bot::Plan& plan) {
    engine::World world;
    ZudorovodIvizScreen::StandaloneGame game(world);
    world.Step(0);
    std::shared_ptr<ZudorovodIviz::GameLog> log;
    ZudorovodIvizScreen::ScreenParts parts = game.Open([&](auto handed) { log = handed; });
    parts.manager->SetSeed(seed);
    world.Step(kFrame);
    zi_bot::Bot bot(world, parts, plan);
    EXPECT_TRUE(bot.PlayUntil([&] { return log != nullptr; }, 2 * 60 * 60));
    return log ? log->Serialize() : std::string();
  };
  // 20 right lightning answers, then a wrong one.
  const Json quick = Json::parse(play(5, zi_bot::Plan{{}, 20, true}));
  EXPECT_EQ(quick["NumLightningRounds"], 20);
  EXPECT_EQ(quick["UsedAllLightningRoundTime"], false);
  ExpectCounted("ZudorovodIviz", quick.dump(), quick["TotalScore"].get<int64_t>(), "quick");

  // Right answers until the clock has run out: each costs it the two frames of its tap and the
  // 0.5 s of its result and 0.5 s before the next question (30 frames each at 60 a second), 62
  // frames in all; the first comes two frames into the clock, so the 30th comes in its
  // 1,800th frame, as it runs out.
  const Json fastest = Json::parse(play(6, zi_bot::Plan{{}, INT_MAX, false}));
  EXPECT_EQ(fastest["UsedAllLightningRoundTime"], true);
  EXPECT_EQ(fastest["NumLightningRounds"], 30);
  EXPECT_EQ(fastest["NumChoiceWins"], 10);
  const int64_t best = std::max(quick["TotalScore"].get<int64_t>(), fastest["TotalScore"].get<int64_t>());
  ExpectCounted("ZudorovodIviz", fastest.dump(), best, "fastest");
  EXPECT_EQ(Stats("ZudorovodIviz")["ZudorovodIvizAllTime"]["LightningRound"],
            fastest["NumLightningRounds"].get<double>());
}

// The best hand on the board traced as soon as the board takes input, one cell a frame, for the
// whole main clock; then the bonus hand at once.
TEST_F(FastestPlay, VizoRevovTracedAsFastAsTheBotDrags) {
  engine::World world;
  StandaloneGame game(world);
  world.Step(0);
  std::shared_ptr<VizoRevov::GameLog> log;
  VizoRevovScreen::ScreenParts parts = game.Open(7, [&](auto handed) { log = handed; });
  world.Step(kFrame);
  testing_support::VizoRevovBot bot(world, parts);
  auto introReady = [&] {
    return parts.intro->IsShown() && parts.introStart->GetComponent<engine::Button>()->Interactable();
  };
  for (int frame = 0; frame < 120 * 60 && !introReady(); ++frame) {
    std::optional<std::vector<int>> hand;
    if (bot.BoardReady()) hand = bot.FindBest();
    if (hand)
      bot.Trace(*hand);
    else
      world.Step(kFrame);
  }
  ASSERT_TRUE(introReady());
  const int hands = parts.main->ScoringTracker()->GameLog()->GetNumberOfHands();
  // Each hand locks the board while its cards leave and the refill drops in.
  EXPECT_GT(hands, 30);
  bot.Tap(parts.introStart);
  for (int frame = 0; frame < 20 * 60 && !bot.BoardReady(); ++frame) world.Step(kFrame);
  ASSERT_TRUE(bot.BoardReady());
  const auto bonus = bot.FindBest(PokerHand::Rank::FourOfAKind);
  ASSERT_TRUE(bonus) << "the planted hand";
  bot.Trace(*bonus);
  for (int frame = 0; frame < 20 * 60 && !log; ++frame) world.Step(kFrame);
  ASSERT_TRUE(log);
  EXPECT_EQ(log->GetNumberOfHands(), hands);
  EXPECT_EQ(log->GetBonusStatus(), 2) << "found at 20 %";

  ExpectCounted("VizoRevov", log->Serialize(), log->TotalScore());
  EXPECT_EQ(Stats("VizoRevov")["VizoRevovAllTime"]["AllTimeNumHandsPlayed"], hands);
}

// Spots folded as soon as each one's wait is over: in rounds left to the clock, as many spots as
// its 20 s hold (each is dealt after the folded one's exit, then waits); in a game won round
// after round, a few folds and an all in.
TEST_F(FastestPlay, VuzOvIzIverFoldedAsFastAsTheBotPresses) {
  const voi_test::BotPlan plans[] = {{3, 4, 1000, 0}, {8, 6, 3, 0}};
  int64_t best = 0;
  for (const voi_test::BotPlan& plan : plans) {
    auto log = voi_test::PlayBotGame(plan);
    ASSERT_TRUE(log) << "seed " << plan.seed;
    SCOPED_TRACE(plan.seed);
    if (plan.foldsPerRound > 100) {
      EXPECT_EQ(log->NumberOfForcedPlays(), log->NumberOfRounds()) << "every round forced";
      // At most the folds the service lets a forced round hold (36: each takes the spot's exit
      // and the next spot's wait on the round's clock); the bot folds fewer, as a spot that shows
      // cards waits for their reveal.
      const int64_t most = server::games::tuning::kVuzOvIzIver.MostSpotsOfARound() - 1;
      EXPECT_LE(log->NumberOfFolds(), most * log->NumberOfRounds());
      EXPECT_GT(log->NumberOfFolds(), 15 * log->NumberOfRounds());
    }
    best = std::max<int64_t>(best, log->TotalScore());
    ExpectCounted("VuzOvIzIver", log->Serialize(), best, "fastest-" + std::to_string(plan.seed));
  }
  EXPECT_EQ(Stats("VuzOvIzIver")["VuzOvIzIverAllTime"]["GamesPlayed"], 2);
}
