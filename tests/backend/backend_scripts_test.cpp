// The connection's server scripts and leaderboards against the real service, on SQLite and on
// PostgreSQL: game logs the Vizo Revov rules play go in, and the statistics record the screens
// read comes out.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "backend/connection_fixture.h"
#include "data/vizorevov_stats_data.h"
#include "engine/scene/resources.h"
#include "engine/text/date_time.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/zj_debug.h"
#include "games/vizorevov/seeded_session.h"
#include "support/api_client.h"
#include "support/loopback_http_server.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"

using namespace backend_test;
using testing_support::LoopbackHttpServer;

namespace {

using State = DataBackendConnectionState;
using Floats = StatsDataBase::Floats;
using Texts = StatsDataBase::Texts;

// Saturday 7 March 2026, 12:00 UTC.
constexpr int64_t kNoon = 1772884800000;

class ScriptsTest : public ConnectionTest {
 protected:
  void SetUp() override {
    allowSkipDays_ = true;
    now_ = kNoon;
    ConnectionTest::SetUp();
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    auto* registry = world_.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
  }
  void TearDown() override { engine::SetResourceRoot(""); }

  // A log as the game-log queue sends it: with its key as the last member.
  static std::string Queued(const GameLogBase& log, const std::string& key) {
    std::string text = log.Serialize();
    text.pop_back();
    return text + ",\"LogKey\":\"" + key + "\"}";
  }

  Outcome Submit(const std::vector<std::string>& logs) {
    return Call([&](auto ok, auto fail) { connection_->SubmitGameResult(logs, ok, fail); });
  }
  Outcome Stats(MinigameDataBase* data) {
    return Call([&](auto ok, auto fail) { connection_->GetStatsData(data, ok, fail); });
  }

  struct Board {
    Outcome outcome;
    std::vector<PlayerLeaderboardEntry> entries;
  };
  Board Records(const std::string& statistic, bool around, int count) {
    Board b;
    auto ok = [&](const LeaderboardResultData& r) { ++b.outcome.callbacks, b.outcome.ok = true, b.entries = r.Leaderboard; };
    auto fail = [&](const std::string& text) { ++b.outcome.callbacks, b.outcome.text = text; };
    if (around)
      connection_->RetrieveProximalRecords(statistic, ok, fail, count);
    else
      connection_->RetrieveTopRecords(statistic, count, ok, fail);
    Wait(b.outcome);
    return b;
  }

  ZJDebug::Capture quiet_;
};

TEST_P(ScriptsTest, VizoRevovSessionsThroughTheServiceFillTheStatisticsRecord) {
  engine::ScopedDateClock clock(std::make_shared<engine::FakeDateClock>(
      engine::DateTime::FromUnixMicroseconds(kNoon * 1000)));
  ASSERT_TRUE(Login().ok);
  std::vector<std::shared_ptr<VizoRevov::GameLog>> games;
  std::vector<std::string> batch;
  for (uint64_t seed : {3, 4, 5}) {
    games.push_back(vr_test::PlaySession({seed, 10, static_cast<int>(seed % 3), seed != 4, 10}));
    batch.push_back(Queued(*games.back(), "game-" + std::to_string(seed)));
  }
  ASSERT_TRUE(Submit(batch).ok);
  ASSERT_TRUE(Submit(batch).ok) << "a resent batch is accepted";

  auto* component = world_.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();
  Outcome fetched = Stats(component);
  ASSERT_TRUE(fetched.ok) << fetched.text;
  auto* record = dynamic_cast<VizoRevovStatsData*>(component->Stats.get());
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->DataUpToDate);
  EXPECT_EQ(record->GetAllTimeNumberGamesPlayed(), 3) << "the resent batch counted once";
  ASSERT_EQ(record->GetNumberOfGamesOnRecord(), 3);

  // One history row per game, as the play-history tab asks them: the newest first.
  for (int i = 2; i >= 0; --i) {
    const VizoRevov::GameLog& log = *games[static_cast<size_t>(i)];
    SCOPED_TRACE(i);
    StatsHistoryRow row;
    record->SetHistoryStats(i, row);
    ASSERT_EQ(row.figures.size(), 6u);
    EXPECT_EQ(row.figures[0].label, "graph_names_score");
    EXPECT_EQ(row.figures[0].value, std::to_string(log.TotalScore()));
    EXPECT_EQ(row.figures[1].value, std::to_string(log.GetNumberOfHands()));
    EXPECT_EQ(row.figures[2].label, "results_best_streak");
    EXPECT_EQ(row.figures[2].value, std::to_string(log.GetLongestStreak()));
    EXPECT_EQ(row.figures[3].value, std::to_string(log.GetBestHandScore()));
    EXPECT_EQ(row.figures[4].value, std::to_string(log.GetNumberOfNutHands()));
    EXPECT_EQ(row.figures[5].value, std::to_string(log.GetBonusStatus() * 10) + "%");
    ASSERT_TRUE(row.bestHand);
    const auto values = log.GetBestHandValues();
    const auto suits = log.GetBestHandSuites();
    for (size_t c = 0; c < 5; ++c) {
      static const char* kValues = "--23456789TJQKA";
      EXPECT_EQ((*row.bestHand)[c], std::string(1, kValues[values[c]]) + static_cast<char>(suits[c]));
    }
    ASSERT_TRUE(row.playedAt);
    EXPECT_EQ(row.playedAt->UnixMicroseconds(), kNoon * 1000);
  }

  // The graph pages: scores over the four time frames, streaks, quality, made hands, figures.
  StatsGraphData graphs;
  record->InitializeGraphData(graphs);
  const Floats& recent = graphs.HistoryGraphValues[0];
  ASSERT_EQ(recent.size(), 15u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(recent[12 + i], static_cast<float>(games[i]->TotalScore()));
  EXPECT_EQ(recent[0], 0.0f);
  const float mean = static_cast<float>(games[0]->TotalScore() + games[1]->TotalScore() + games[2]->TotalScore()) / 3;
  ASSERT_EQ(graphs.HistoryGraphValues[1].size(), 7u);
  EXPECT_FLOAT_EQ(graphs.HistoryGraphValues[1].back(), mean);
  EXPECT_EQ(graphs.HistoryGraphValues[2].size(), 30u);
  ASSERT_EQ(graphs.HistoryGraphValues[3].size(), 12u);
  EXPECT_FLOAT_EQ(graphs.HistoryGraphValues[3].back(), mean);
  EXPECT_FLOAT_EQ(record->GetLineGraphAverage(1), mean);
  EXPECT_EQ(graphs.HistoryGraphNames[0].front(), "15");
  EXPECT_EQ(graphs.HistoryGraphNames[1], (Texts{"7", "6", "5", "4", "3", "2", "graph_names_today"}));
  EXPECT_EQ(graphs.HistoryGraphNames[3].front(), "graph_names_apr");
  EXPECT_EQ(graphs.HistoryGraphNames[3].back(), "graph_names_mar");

  int longest = 0;
  for (const auto& g : games) longest = std::max(longest, g->GetLongestStreak());
  const float recentStreak = static_cast<float>(games[2]->GetLongestStreak());
  EXPECT_EQ(graphs.BarGraphOneValues[3][0], static_cast<float>(longest));
  EXPECT_EQ(graphs.BarGraphOneValues[0][0], static_cast<float>(longest)) << "all were played today";
  EXPECT_EQ(graphs.BarGraphOneValues[2][2], recentStreak);
  EXPECT_EQ(graphs.BarGraphOneNames[1], (Texts{"graph_names_high", "graph_names_avg", "graph_names_recent"}));
  for (int key = 0; key < 4; ++key) {
    ASSERT_EQ(graphs.BarGraphTwoValues[key].size(), 5u);
    float sum = 0;
    for (float p : graphs.BarGraphTwoValues[key]) sum += p;
    EXPECT_NEAR(sum, 100, 2) << "the quality shares of key " << key;
    ASSERT_EQ(graphs.BarGraphThreeValues[key].size(), 9u);
  }
  EXPECT_EQ(graphs.BarGraphTwoValues[0], graphs.BarGraphTwoValues[2]) << "one day of games: the day is the month";
  EXPECT_EQ(graphs.MiscNames.front(), "graph_names_games_played");
  EXPECT_EQ(graphs.MiscValues.front(), 3.0f);
  EXPECT_EQ(graphs.MiscNames.size(), 7u);
}

TEST_P(ScriptsTest, ARefusalKeepsTheSessionAFailedRequestDropsIt) {
  ASSERT_TRUE(Login().ok);
  Outcome refused = Submit({});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text.rfind("InvalidParams ", 0), 0u) << refused.text;
  EXPECT_EQ(connection_->GetConnectionState(), State::Connected);

  // A game without a record of its own cannot read its statistics: a failure, not a lost session.
  auto* holdem = world_.CreateObject("ZudorovodIvizData")->AddComponent<MinigameDataBase>();
  holdem->GameType = MiniGames::GameType::ZudorovodIviz;
  Outcome unread = Stats(holdem);
  EXPECT_EQ(unread.text.rfind("InvalidAnswer ", 0), 0u) << unread.text;
  EXPECT_EQ(connection_->GetConnectionState(), State::Connected);

  connection_->SetServiceUrl(LoopbackHttpServer::RefusedUrl(""));
  auto* vizo = world_.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();
  Outcome lost = Stats(vizo);
  EXPECT_EQ(lost.text.rfind("ConnectionFailed ", 0), 0u) << lost.text;
  EXPECT_EQ(connection_->GetConnectionState(), State::NotConnected);
  EXPECT_FALSE(vizo->Stats);

  connection_->SetServiceUrl(server_->BaseUrl());
  ASSERT_TRUE(Login().ok);
  connection_->SetServiceUrl(LoopbackHttpServer::RefusedUrl(""));
  Outcome unsent = Submit({"{}"});
  EXPECT_EQ(unsent.text.rfind("ConnectionFailed ", 0), 0u) << unsent.text;
  EXPECT_EQ(connection_->GetConnectionState(), State::NotConnected);
}

TEST_P(ScriptsTest, LeaderboardsAndSkippingDays) {
  ASSERT_TRUE(Login().ok);
  const std::string me = *connection_->GetAccountId();
  // Another player, straight through the API.
  testing_support::ApiClient api(server_->BaseUrl());
  auto other = api.Post(std::string("/v1/titles/") + kProd + "/login/android-device",
                        {{"DeviceId", "other-device"}, {"CreateAccount", true}});
  ASSERT_EQ(other.status, 200) << other.raw;
  const std::string ticket = other.body["SessionTicket"], otherId = other.body["AccountId"];
  ASSERT_EQ(api.Post("/v1/account/display-name", {{"DisplayName", "Bea"}}, ticket).status, 200);
  VizoRevov::GameLog high = *vr_test::PlaySession({7, 12, 0, true, 10});
  VizoRevov::GameLog low = *vr_test::PlaySession({7, 3, 8, false, 10});
  ASSERT_GT(high.TotalScore(), low.TotalScore());
  ASSERT_EQ(api.Post("/v1/scripts/OnMinigameComplete", {{"Parameter", {Queued(high, "bea-1")}}}, ticket).status, 200);
  ASSERT_TRUE(Submit({Queued(low, "mine-1")}).ok);

  Board top = Records("VizoRevov_Daily", false, 3);
  ASSERT_TRUE(top.outcome.ok) << top.outcome.text;
  const std::vector<PlayerLeaderboardEntry> expected = {{"Bea", 0, high.TotalScore(), otherId},
                                                        {"", 1, low.TotalScore(), me}};
  EXPECT_EQ(top.entries, expected);
  Board around = Records("VizoRevov_Daily", true, 100);
  EXPECT_EQ(around.entries, expected);
  Board unknown = Records("VizoRevov_Hourly", false, 3);
  EXPECT_EQ(unknown.outcome.text.rfind("InvalidParams", 0), 0u) << unknown.outcome.text;

  // A day later on this player's clock: a new daily board, where this player is last with 0.
  Outcome skipped = Call([&](auto ok, auto fail) { connection_->SkipDays(1, ok, fail); });
  ASSERT_TRUE(skipped.ok) << skipped.text;
  EXPECT_TRUE(Records("VizoRevov_Daily", false, 3).entries.empty());
  EXPECT_EQ(Records("VizoRevov_Daily", true, 100).entries,
            (std::vector<PlayerLeaderboardEntry>{{"", 0, 0, me}}));
  EXPECT_EQ(Records("VizoRevov_AllTime", false, 3).entries, expected);

  // A production service refuses: the failure names the refusal.
  server_.reset();
  allowSkipDays_ = false;
  StartServer(db_.Url());
  connection_->SetServiceUrl(server_->BaseUrl());
  ASSERT_TRUE(Login().ok);
  Outcome refused = Call([&](auto ok, auto fail) { connection_->SkipDays(1, ok, fail); });
  EXPECT_EQ(refused.text, "NotAllowed");
  EXPECT_EQ(connection_->GetConnectionState(), State::Connected);
}

// The operator account check asks again, 5 s apart on the fixed-step clock, while the answer
// says the operator could not be reached; at most three requests, the last answer delivered.
TEST_P(ScriptsTest, TheOperatorAccountCheckAsksAgainWhileTheOperatorIsUnreachable) {
  world_.CreateObject("Invoker")->AddComponent<NQInvoker>()->NQInitialize();
  struct Case {
    int reachableFrom;  // the request that finds the operator (0: none does)
    int requests;
    bool signedIn;
  };
  for (const Case& c : {Case{0, 3, false}, Case{2, 2, true}}) {
    std::atomic<int> asked{0};
    LoopbackHttpServer fake([&](const httplib::Request& req, httplib::Response& res) {
      EXPECT_EQ(req.path, "/v1/scripts/GetVardelUserInfo");
      const bool reachable = c.reachableFrom != 0 && ++asked >= c.reachableFrom;
      if (c.reachableFrom == 0) ++asked;
      res.set_content(reachable ? R"({"Result":{"signedIn":true,"rmOkay":true,"errorCode":0},"Logs":[]})"
                                : R"({"Result":{"signedIn":false,"rmOkay":false,"errorCode":1},"Logs":[]})",
                      "application/json");
    });
    connection_->SetServiceUrl(fake.Url(""));
    Outcome o;
    UserInfoResponse answer;
    const float started = world_.time().TimeSinceStart();
    connection_->GetVardelUserInfo("203.0.113.7", "token", "signature", "web", [&](const UserInfoResponse& r) {
      ++o.callbacks, o.ok = true, answer = r;
    }, [&](PrizingErrorCodes code) { ++o.callbacks, o.code = static_cast<int>(code); });
    ASSERT_TRUE(StepUntil(world_, [&] { return o.callbacks > 0; }, 30.0));
    EXPECT_EQ(o.callbacks, 1);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(asked, c.requests);
    EXPECT_EQ(answer.signedIn, c.signedIn);
    EXPECT_EQ(answer.errorCode, c.signedIn ? 0 : 1);
    EXPECT_GE(world_.time().TimeSinceStart() - started, 5.0f * static_cast<float>(c.requests - 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ScriptsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());

}  // namespace
