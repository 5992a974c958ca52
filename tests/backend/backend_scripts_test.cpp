// The connection's server scripts and leaderboards against the real service, on SQLite and on
// PostgreSQL: game logs the Vizo Revov rules play, Zudorovod Iviz sessions the bot plays on the
// game screen and Vuz Ov Iz Iver games a bot plays go in, and the statistics records the
// screens read come out.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "backend/connection_fixture.h"
#include "data/vizorevov_stats_data.h"
#include "data/zudorovodiviz_stats_data.h"
#include "engine/scene/resources.h"
#include "engine/text/culture.h"
#include "engine/text/date_time.h"
#include "engine/text/format.h"
#include "engine/ui/screen.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/zj_debug.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/standalone.h"
#include "games/holdem/vuzoviziver/bot_game.h"
#include "games/holdem/vuzoviziver/stats_data.h"
#include "games/vizorevov/seeded_session.h"
#include "poker/poker_hand.h"
#include "support/api_client.h"
#include "support/loopback_http_server.h"
#include "support/zudorovodiviz_bot.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"

using namespace backend_test;
using testing_support::LoopbackHttpServer;

namespace {

using State = DataBackendConnectionState;
using Floats = StatsDataBase::Floats;
using Texts = StatsDataBase::Texts;

// A whole figure as the history shows it: grouped as the current language groups.
std::string Shown(int64_t value) { return engine::Format("{0:N0}", value); }

// Saturday 7 March 2026, 12:00 UTC.
constexpr int64_t kNoon = 1772884800000;

// Fixture for the tests below, each run once per database engine. Submit, Stats and Records turn
// the connection's callback pairs into plain return values, so a test reads as a sequence of
// requests and their outcomes. The service and the connection come from ConnectionTest; the mini
// game registry is added here.
class ScriptsTest : public ConnectionTest {
 protected:
  // The two settings go in before the base SetUp runs, because anything the base builds from them
  // would not see a later change. The registry then gets its game list before NQInitialize, so
  // that it initialises with the list in place.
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
    // Serialize ends with the object's closing brace, which is cut off so that one more member can
    // follow: {"A":1} with the key game-3 becomes {"A":1,"LogKey":"game-3"}. This needs a log with
    // at least one member, and a key with no quotes or backslashes, as the key goes in unescaped.
    std::string text = log.Serialize();
    text.pop_back();
    return text + ",\"LogKey\":\"" + key + "\"}";
  }

  // An empty list is passed on as it is; one test relies on the service refusing it.
  Outcome Submit(const std::vector<std::string>& logs) {
    return Call([&](auto ok, auto fail) { connection_->SubmitGameResult(logs, ok, fail); });
  }
  // The Outcome tells only whether the request worked. The record itself arrives in data->Stats,
  // so the component must outlive the call.
  Outcome Stats(MinigameDataBase* data) {
    return Call([&](auto ok, auto fail) { connection_->GetStatsData(data, ok, fail); });
  }

  // The entries stay empty when the request fails, so a test that expects an empty board should
  // look at the outcome as well to tell the two apart.
  struct Board {
    Outcome outcome;
    std::vector<PlayerLeaderboardEntry> entries;
  };
  // Success carries the entries here, so this method fills the outcome itself instead of going
  // through Call. With around set it asks for the places near the signed-in player, otherwise for
  // the top of the board; note that the two requests take their arguments in a different order.
  Board Records(const std::string& statistic, bool around, int count) {
    Board b;
    auto ok = [&](const LeaderboardResultData& r) { ++b.outcome.callbacks, b.outcome.ok = true, b.entries = r.Leaderboard; };
    auto fail = [&](const std::string& text) { ++b.outcome.callbacks, b.outcome.text = text; };
    if (around)
      connection_->RetrieveProximalRecords(statistic, ok, fail, count);
    else
      connection_->RetrieveTopRecords(statistic, count, ok, fail);
    // Both callbacks write into the local b by reference, so the method must not return before one
    // of them has run.
    Wait(b.outcome);
    return b;
  }

  // A member rather than a local, so that the capture covers SetUp and the whole test body.
  ZJDebug::Capture quiet_;
};

// Zudorovod Iviz sessions the bot plays on the game screen, in a world of their own, and their
// logs as the game-log queue sends them.
struct HoldemGame {
  // Figures and score are read from the log object itself and serve as the expected values; queued
  // is the text that goes to the service.
  ZudorovodIviz::GameLog::ZudorovodIvizSerializedData figures;
  int32_t score = 0;
  std::string queued;
};
// Plays one session per plan on a single StandaloneGame, opened anew for each plan. It stops at
// the first session that does not finish, so the result can be shorter than the plans and the
// caller has to check its size.
std::vector<HoldemGame> PlayZudorovodIvizSessions(const std::vector<zi_bot::Plan>& plans) {
  engine::ScopedCulture culture{engine::Culture::Invariant()};
  // The screen size is global state, set before the game is built and put back at the end of the
  // function.
  engine::Screen::SetSize(1080, 1920);
  std::vector<HoldemGame> out;
  {
    // The inner block destroys the game and then its world before the screen size is reset, so
    // neither is alive while the size changes.
    engine::World world;
    ZudorovodIvizScreen::StandaloneGame game(world);
    world.Step(0);
    for (const zi_bot::Plan& plan : plans) {
      // Stays null until the game hands over its log, which is how the loop below knows that the
      // session has ended. The callback writes to this variable by reference, so it belongs to
      // this one round of the loop.
      std::shared_ptr<ZudorovodIviz::GameLog> log;
      ZudorovodIvizScreen::ScreenParts parts = game.Open([&](auto handed) { log = handed; });
      // One frame passes between opening the game and creating the bot that works on its parts.
      world.Step(zi_bot::Bot::kFrame);
      zi_bot::Bot bot(world, parts, plan);
      // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
      // function that returns one. The message shows where the session got stuck.
      EXPECT_TRUE(bot.PlayUntil([&] { return log != nullptr; }))
          << "round " << parts.manager->CurrentRoundNumber << ", lightning " << parts.manager->LightningRound()
          << ", in progress " << parts.manager->RoundInProgress() << ", answers " << bot.Answers();
      if (!log) break;
      // The same edit as ScriptsTest::Queued, which is a protected member and out of reach here.
      // The key takes the number of games stored so far, giving zi-0, then zi-1, so the keys
      // within one call differ.
      std::string text = log->Serialize();
      text.pop_back();
      out.push_back({log->BuildSerializedData(), log->TotalScore(),
                     text + ",\"LogKey\":\"zi-" + std::to_string(out.size()) + "\"}"});
    }
  }
  engine::Screen::ResetToDefaults();
  return out;
}

// Three played sessions are sent twice under the same keys, then read back through the record. The
// expected values come from the game logs kept in memory, so the test checks the whole way from
// serialising to the screen's figures.
TEST_P(ScriptsTest, VizoRevovSessionsThroughTheServiceFillTheStatisticsRecord) {
  // The client's clock is held at the same moment as now_. The graphs name their days and months
  // relative to today, so the labels checked below depend on it. kNoon is in milliseconds, hence
  // the factor of 1000.
  engine::ScopedDateClock clock(std::make_shared<engine::FakeDateClock>(
      engine::DateTime::FromUnixMicroseconds(kNoon * 1000)));
  ASSERT_TRUE(Login().ok);
  std::vector<std::shared_ptr<VizoRevov::GameLog>> games;
  std::vector<std::string> batch;
  // The seed also varies the plan: 3, 4 and 5 give 0, 1 and 2 for the third value, and only seed 4
  // gets false for the fourth.
  for (uint64_t seed : {3, 4, 5}) {
    games.push_back(vr_test::PlaySession({seed, 10, static_cast<int>(seed % 3), seed != 4, 10}));
    batch.push_back(Queued(*games.back(), "game-" + std::to_string(seed)));
  }
  ASSERT_TRUE(Submit(batch).ok);
  // The same keys go in again. The service answers with success, and the count of 3 further down
  // shows that it did not store the games a second time.
  ASSERT_TRUE(Submit(batch).ok) << "a resent batch is accepted";

  auto* component = world_.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();
  Outcome fetched = Stats(component);
  ASSERT_TRUE(fetched.ok) << fetched.text;
  // The component holds its record through a base pointer, so the cast also checks that the answer
  // was read into this game's own type.
  auto* record = dynamic_cast<VizoRevovStatsData*>(component->Stats.get());
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->DataUpToDate);
  EXPECT_EQ(record->GetAllTimeNumberGamesPlayed(), 3) << "the resent batch counted once";
  ASSERT_EQ(record->GetNumberOfGamesOnRecord(), 3);

  // One history row per game, as the play-history tab asks them: the newest first.
  for (int i = 2; i >= 0; --i) {
    // Row i belongs to games[i]: index 0 is the first game of the batch and 2 the last. All three
    // carry the same time of play, so it is the order in the batch that tells them apart.
    const VizoRevov::GameLog& log = *games[static_cast<size_t>(i)];
    SCOPED_TRACE(i);
    StatsHistoryRow row;
    record->SetHistoryStats(i, row);
    // An ASSERT, because the lines below index all six figures.
    ASSERT_EQ(row.figures.size(), 6u);
    EXPECT_EQ(row.figures[0].label, "graph_names_score");
    EXPECT_EQ(row.figures[0].value, Shown(log.TotalScore()));
    EXPECT_EQ(row.figures[1].value, Shown(log.GetNumberOfHands()));
    EXPECT_EQ(row.figures[2].label, "results_best_streak");
    EXPECT_EQ(row.figures[2].value, Shown(log.GetLongestStreak()));
    EXPECT_EQ(row.figures[3].value, Shown(log.GetBestHandScore()));
    EXPECT_EQ(row.figures[4].value, Shown(log.GetNumberOfNutHands()));
    // The bonus status counts tenths, so a status of 7 is shown as 70 followed by the current
    // culture's percent suffix.
    EXPECT_EQ(row.figures[5].value,
              Shown(log.GetBonusStatus() * 10) + std::string(engine::CurrentCulture().percentSuffix));
    ASSERT_TRUE(row.bestHand);
    const auto values = log.GetBestHandValues();
    const auto suits = log.GetBestHandSuites();
    for (size_t c = 0; c < 5; ++c) {
      // Indexed by card value: 2 gives '2', 10 gives 'T' and 14 gives 'A'. The two dashes only
      // fill the unused places 0 and 1. A suit's own value is already its letter, so a cast is
      // enough.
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
  // The 15 places are filled from the right, so three games take 12, 13 and 14 with the latest
  // last, and the places before them hold kNotPlayed.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(recent[12 + i], static_cast<float>(games[i]->TotalScore()));
  EXPECT_EQ(recent[0], StatsDataBase::kNotPlayed) << "no game there";
  // All games fall on one day, so today's entry, this month's entry and the line graph average
  // must all equal this one mean.
  const float mean = static_cast<float>(games[0]->TotalScore() + games[1]->TotalScore() + games[2]->TotalScore()) / 3;
  ASSERT_EQ(graphs.HistoryGraphValues[1].size(), 7u);
  EXPECT_FLOAT_EQ(graphs.HistoryGraphValues[1].back(), mean);
  EXPECT_EQ(graphs.HistoryGraphValues[2].size(), 30u);
  ASSERT_EQ(graphs.HistoryGraphValues[3].size(), 12u);
  EXPECT_FLOAT_EQ(graphs.HistoryGraphValues[3].back(), mean);
  EXPECT_FLOAT_EQ(record->GetLineGraphAverage(1), mean);
  EXPECT_EQ(graphs.HistoryGraphNames[0].front(), "15");
  EXPECT_EQ(graphs.HistoryGraphNames[1], (Texts{"7", "6", "5", "4", "3", "2", "graph_names_today"}));
  // The twelve months end with the current one: from a day in March the window reaches back to
  // April of the year before.
  EXPECT_EQ(graphs.HistoryGraphNames[3].front(), "graph_names_apr");
  EXPECT_EQ(graphs.HistoryGraphNames[3].back(), "graph_names_mar");

  int longest = 0;
  for (const auto& g : games) longest = std::max(longest, g->GetLongestStreak());
  // The most recent game is the last of the batch, not the one with the longest streak.
  const float recentStreak = static_cast<float>(games[2]->GetLongestStreak());
  EXPECT_EQ(graphs.BarGraphOneValues[3][0], static_cast<float>(longest));
  EXPECT_EQ(graphs.BarGraphOneValues[0][0], static_cast<float>(longest)) << "all were played today";
  // The bars stand in the order high, average, recent, so index 2 is the latest game and index 0
  // the longest streak.
  EXPECT_EQ(graphs.BarGraphOneValues[2][2], recentStreak);
  EXPECT_EQ(graphs.BarGraphOneNames[1], (Texts{"graph_names_high", "graph_names_avg", "graph_names_recent"}));
  for (int key = 0; key < 4; ++key) {
    ASSERT_EQ(graphs.BarGraphTwoValues[key].size(), 5u);
    float sum = 0;
    for (float p : graphs.BarGraphTwoValues[key]) sum += p;
    // The shares need not add up to exactly 100, hence the slack of two points.
    EXPECT_NEAR(sum, 100, 2) << "the quality shares of key " << key;
    ASSERT_EQ(graphs.BarGraphThreeValues[key].size(), 9u);
  }
  EXPECT_EQ(graphs.BarGraphTwoValues[0], graphs.BarGraphTwoValues[2]) << "one day of games: the day is the month";
  EXPECT_EQ(graphs.MiscNames.front(), "graph_names_games_played");
  EXPECT_EQ(graphs.MiscValues.front(), 3.0f);
  EXPECT_EQ(graphs.MiscNames.size(), 7u);
}

// Two sessions the bot plays (one with every answer right) and a fixture log go through the
// connection to the service; the record the statistics screens read adds them up.
TEST_P(ScriptsTest, ZudorovodIvizSessionsThroughTheServiceFillTheStatisticsRecord) {
  using zi_bot::Answer;
  // An empty answer list leaves every answer right. The second list holds two wrong answers and
  // one time-out, and ten less these three gives the 7 asserted below; rounds after the end of the
  // list are answered right.
  const std::vector<HoldemGame> played = PlayZudorovodIvizSessions({
      {{}, 3, true},
      {{Answer::Wrong, Answer::Right, Answer::TimeOut, Answer::Right, Answer::Wrong, Answer::Right}, 1, true},
  });
  ASSERT_EQ(played.size(), 2u);
  ASSERT_EQ(played[0].figures.NumChoiceWins, 10) << "every regular answer right";
  ASSERT_EQ(played[1].figures.NumChoiceWins, 7);

  engine::ScopedDateClock clock(std::make_shared<engine::FakeDateClock>(
      engine::DateTime::FromUnixMicroseconds(kNoon * 1000)));
  ASSERT_TRUE(Login().ok);
  // A game of known figures: 8 choose and 9 rate rounds (lightning answers included), 2 weak,
  // 3 good and 1 strong rating right.
  const std::string fixture =
      R"({"NumChoices":15,"NumChoiceWins":9,"NumOutcomeWins":6,"NumChoiceStreaks":5,"NumOutcomeStreaks":4,)"
      R"("NumGreatChoices":3,"NumNiceChoices":2,"NumLightningRounds":7,"NumChooseZudorovodIvizRounds":8,)"
      R"("NumRateSingleHandRounds":9,"NumCorrectWeakRatings":2,"NumCorrectGoodRatings":3,)"
      R"("NumCorrectStrongRatings":1,"HandRankHistogram":[0,2,1,1,0,0,0,0,0,0],)"
      R"("UsedAllLightningRoundTime":true,"TotalScore":2150,"GameType":"ZudorovodIviz","RunType":null,)"
      R"("Leaderboards":[],"LogKey":"zi-fixture"})";
  // The order matters: the history rows and the last places of the score graph are checked in this
  // sequence.
  const std::vector<std::string> batch = {played[0].queued, played[1].queued, fixture};
  Outcome sent = Submit(batch);
  ASSERT_TRUE(sent.ok) << sent.text << "\n" << played[0].queued;
  ASSERT_TRUE(Submit(batch).ok) << "a resent batch is accepted";

  auto* component = world_.CreateObject("ZudorovodIvizData")->AddComponent<ZudorovodIvizData>();
  Outcome fetched = Stats(component);
  ASSERT_TRUE(fetched.ok) << fetched.text;
  auto* record = dynamic_cast<ZudorovodIvizStatsData*>(component->Stats.get());
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->DataUpToDate);
  EXPECT_EQ(record->GetAllTimeNumberGamesPlayed(), 3) << "the resent batch counted once";
  ASSERT_EQ(record->GetNumberOfGamesOnRecord(), 3);

  // The history rows, oldest first: the bot's two games, then the fixture.
  struct Row {
    // The fields follow the order of the six figures in a history row.
    int score, choiceWins, outcomeWins, lightning, choiceStreak, outcomeStreak;
  };
  std::vector<Row> rows;
  for (const HoldemGame& g : played)
    rows.push_back({g.score, g.figures.NumChoiceWins, g.figures.NumOutcomeWins, g.figures.NumLightningRounds,
                    g.figures.NumChoiceStreaks, g.figures.NumOutcomeStreaks});
  // Copied by hand from the fixture text, so a change to one needs the same change to the other,
  // and to the starting values of the sums further down.
  rows.push_back({2150, 9, 6, 7, 5, 4});
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Row& want = rows[static_cast<size_t>(i)];
    StatsHistoryRow row;
    record->SetHistoryStats(i, row);
    ASSERT_EQ(row.figures.size(), 6u);
    const int values[] = {want.score, want.choiceWins, want.outcomeWins, want.lightning, want.choiceStreak,
                          want.outcomeStreak};
    for (size_t f = 0; f < 6; ++f) EXPECT_EQ(row.figures[f].value, Shown(values[f])) << f;
    EXPECT_EQ(row.figures[3].label, "graph_names_lightning_rd");
    EXPECT_FALSE(row.bestHand);
    ASSERT_TRUE(row.playedAt);
    EXPECT_EQ(row.playedAt->UnixMicroseconds(), kNoon * 1000);
  }

  // The graph pages: the scores, the correct ratings by strength, the single figures.
  StatsGraphData graphs;
  record->InitializeGraphData(graphs);
  const Floats& recent = graphs.HistoryGraphValues[0];
  ASSERT_EQ(recent.size(), 15u);
  EXPECT_EQ(recent[12], static_cast<float>(played[0].score));
  EXPECT_EQ(recent[13], static_cast<float>(played[1].score));
  EXPECT_EQ(recent[14], 2150.0f);
  const float mean = static_cast<float>(played[0].score + played[1].score + 2150) / 3;
  EXPECT_FLOAT_EQ(graphs.HistoryGraphValues[1].back(), mean);
  EXPECT_FLOAT_EQ(record->GetLineGraphAverage(3), mean);

  // The totals start with the fixture's figures and the loop adds the bot's games. Counts are
  // summed, while lightning rounds and streaks keep the highest value of a single game.
  int weak = 2, good = 3, strong = 1, choices = 15, choiceWins = 9, outcomeWins = 6;
  int perfect = 0, lightning = 7, choiceStreak = 5, outcomeStreak = 4;
  for (const HoldemGame& g : played) {
    weak += g.figures.NumCorrectWeakRatings, good += g.figures.NumCorrectGoodRatings;
    strong += g.figures.NumCorrectStrongRatings;
    choices += g.figures.NumChoices, choiceWins += g.figures.NumChoiceWins;
    outcomeWins += g.figures.NumOutcomeWins;
    // A game is perfect from ten choice wins on. The fixture has 9 and the second session 7, so
    // only the first session counts.
    perfect += g.figures.NumChoiceWins >= 10 ? 1 : 0;
    lightning = std::max(lightning, g.figures.NumLightningRounds);
    choiceStreak = std::max(choiceStreak, g.figures.NumChoiceStreaks);
    outcomeStreak = std::max(outcomeStreak, g.figures.NumOutcomeStreaks);
  }
  // The shares are taken of the correct ratings alone, not of all ratings given. GetPercentOf
  // takes the total first and the part second.
  const float total = static_cast<float>(weak + good + strong);
  const Floats shares = {static_cast<float>(StatsDataBase::GetPercentOf(total, static_cast<float>(weak))),
                         static_cast<float>(StatsDataBase::GetPercentOf(total, static_cast<float>(good))),
                         static_cast<float>(StatsDataBase::GetPercentOf(total, static_cast<float>(strong)))};
  for (int key = 0; key < 4; ++key) EXPECT_EQ(graphs.BarGraphOneValues[key], shares) << "all played today: " << key;
  EXPECT_EQ(graphs.BarGraphOneNames[2], (Texts{"graph_names_weak", "graph_names_good", "graph_names_strong"}));
  // Rounds to a whole percent: 9 wins out of 15 choices would give 60. Both the choice wins and
  // the outcome wins are measured against the number of choices.
  const auto percent = [](int total, int part) {
    return static_cast<float>(std::nearbyint(100.0 * part / total));
  };
  EXPECT_EQ(perfect, 1);
  // The order is games played, perfect games, choice win percentage, best choice streak, outcome
  // win percentage, best outcome streak and most lightning rounds.
  EXPECT_EQ(graphs.MiscValues,
            (Floats{3, static_cast<float>(perfect), percent(choices, choiceWins), static_cast<float>(choiceStreak),
                    percent(choices, outcomeWins), static_cast<float>(outcomeStreak),
                    static_cast<float>(lightning)}));
  EXPECT_EQ(graphs.MiscNames.front(), "graph_names_games_played");
  EXPECT_EQ(graphs.MiscNames.back(), "graph_names_lightning_rd_high");
}

// Vuz Ov Iz Iver games a bot plays on the game screen: the service takes each log once and the
// statistics record reads the answer.
TEST_P(ScriptsTest, VuzOvIzIverGamesThroughTheServiceFillTheStatisticsRecord) {
  engine::ScopedDateClock clock(std::make_shared<engine::FakeDateClock>(
      engine::DateTime::FromUnixMicroseconds(kNoon * 1000)));
  ASSERT_TRUE(Login().ok);
  std::vector<std::shared_ptr<VuzOvIzIver::GameLog>> games;
  std::vector<std::string> batch;
  // The seeds 5 and 6 also make the log keys, voi-5 and voi-6, so two plans with the same seed
  // would count as one game.
  for (const voi_test::BotPlan& plan : {voi_test::BotPlan{5, 0, 1, 0}, voi_test::BotPlan{6, 3, 1, 2}}) {
    games.push_back(voi_test::PlayBotGame(plan));
    // Checked before the next line dereferences the log.
    ASSERT_TRUE(games.back());
    batch.push_back(Queued(*games.back(), "voi-" + std::to_string(plan.seed)));
  }
  ASSERT_TRUE(Submit(batch).ok);
  ASSERT_TRUE(Submit(batch).ok) << "a resent batch is accepted";

  auto* component = world_.CreateObject("VuzOvIzIverData")->AddComponent<VuzOvIzIverData>();
  Outcome fetched = Stats(component);
  ASSERT_TRUE(fetched.ok) << fetched.text;
  auto* record = dynamic_cast<VuzOvIzIverStatsData*>(component->Stats.get());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->GetAllTimeNumberGamesPlayed(), 2) << "each log counted once";
  ASSERT_EQ(record->GetNumberOfGamesOnRecord(), 2);
  for (int i = 0; i < 2; ++i) {
    const VuzOvIzIver::GameLog& log = *games[static_cast<size_t>(i)];
    SCOPED_TRACE(i);
    StatsHistoryRow row;
    record->SetHistoryStats(i, row);
    ASSERT_EQ(row.figures.size(), 6u);
    EXPECT_EQ(row.figures[0].value, Shown(log.TotalScore()));
    EXPECT_EQ(row.figures[1].value, Shown(log.NumberOfRounds()));
    // A median below 1 means that there is no rank to name, and the row shows the key for "not
    // available". Otherwise the row holds the localization key of the rank, not a number.
    const int median = log.GetMedianRank();
    EXPECT_EQ(row.figures[3].value,
              median < 1 ? "all_in_or_fold_na"
                         : PokerHand::GetLocalizationKeyOfHandRank(static_cast<PokerHand::Rank>(median)));
    ASSERT_TRUE(row.playedAt);
  }
  EXPECT_EQ(record->GetHandWinsFromAllTime()[0], 3.0f);
  EXPECT_EQ(record->GetHandWinsFromThisPeriod(1)[0], 3.0f) << "both played today";
  // The high score is plain digits, without the grouping that Shown gives the history figures.
  EXPECT_EQ(record->GetHighScore(), "3000");
}

// Tells two kinds of failure apart. When the service answers with a refusal, or the answer cannot
// be read, the connection stays Connected; when the service cannot be reached, it falls back to
// NotConnected and a new login is needed.
TEST_P(ScriptsTest, ARefusalKeepsTheSessionAFailedRequestDropsIt) {
  ASSERT_TRUE(Login().ok);
  Outcome refused = Submit({});
  EXPECT_FALSE(refused.ok);
  // rfind with position 0 tests for a prefix: only the error name at the start is fixed, and the
  // text after it may change.
  EXPECT_EQ(refused.text.rfind("InvalidParams ", 0), 0u) << refused.text;
  EXPECT_EQ(connection_->GetConnectionState(), State::Connected);

  // A game without a record of its own cannot read its statistics: a failure, not a lost session.
  auto* holdem = world_.CreateObject("ZudorovodIvizData")->AddComponent<MinigameDataBase>();
  // The plain base component has no game type of its own in this test, so it is set by hand before
  // the request.
  holdem->GameType = MiniGames::GameType::ZudorovodIviz;
  Outcome unread = Stats(holdem);
  EXPECT_EQ(unread.text.rfind("InvalidAnswer ", 0), 0u) << unread.text;
  EXPECT_EQ(connection_->GetConnectionState(), State::Connected);

  connection_->SetServiceUrl(LoopbackHttpServer::RefusedUrl(""));
  auto* vizo = world_.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();
  Outcome lost = Stats(vizo);
  EXPECT_EQ(lost.text.rfind("ConnectionFailed ", 0), 0u) << lost.text;
  EXPECT_EQ(connection_->GetConnectionState(), State::NotConnected);
  // The failed request leaves the component without a record.
  EXPECT_FALSE(vizo->Stats);

  // The session is gone, so the real address has to be back before the login, and only then is the
  // address broken again for the second kind of request.
  connection_->SetServiceUrl(server_->BaseUrl());
  ASSERT_TRUE(Login().ok);
  connection_->SetServiceUrl(LoopbackHttpServer::RefusedUrl(""));
  // The batch is not empty, unlike the refused one above, and the expected error is that of the
  // connection.
  Outcome unsent = Submit({"{}"});
  EXPECT_EQ(unsent.text.rfind("ConnectionFailed ", 0), 0u) << unsent.text;
  EXPECT_EQ(connection_->GetConnectionState(), State::NotConnected);
}

// Two players post one score each; the boards are then read from the top, around this player, and
// again after a skipped day. The last part repeats the skip against a service that does not allow
// it.
TEST_P(ScriptsTest, LeaderboardsAndSkippingDays) {
  ASSERT_TRUE(Login().ok);
  // Copied now, as it is compared with board entries after later requests.
  const std::string me = *connection_->GetAccountId();
  // Another player, straight through the API.
  testing_support::ApiClient api(server_->BaseUrl());
  // Signing in through the plain API leaves the connection under test with its own player and
  // session.
  auto other = api.Post(std::string("/v1/titles/") + kProd + "/login/android-device",
                        {{"DeviceId", "other-device"}, {"CreateAccount", true}});
  ASSERT_EQ(other.status, 200) << other.raw;
  const std::string ticket = other.body["SessionTicket"], otherId = other.body["AccountId"];
  ASSERT_EQ(api.Post("/v1/account/display-name", {{"DisplayName", "Bea"}}, ticket).status, 200);
  // Both sessions use seed 7 and differ only in the rest of the plan. The ASSERT below makes sure
  // that the scores differ, as the expected ranks depend on it.
  VizoRevov::GameLog high = *vr_test::PlaySession({7, 12, 0, true, 10});
  VizoRevov::GameLog low = *vr_test::PlaySession({7, 3, 8, false, 10});
  ASSERT_GT(high.TotalScore(), low.TotalScore());
  // The script's parameter is a list of log texts, here with a single one, the same form that
  // Submit sends through the connection.
  ASSERT_EQ(api.Post("/v1/scripts/OnMinigameComplete", {{"Parameter", {Queued(high, "bea-1")}}}, ticket).status, 200);
  ASSERT_TRUE(Submit({Queued(low, "mine-1")}).ok);

  Board top = Records("VizoRevov_Daily", false, 3);
  ASSERT_TRUE(top.outcome.ok) << top.outcome.text;
  // Each entry is name, rank, score and account id. Ranks count from 0, and this player has set no
  // display name.
  const std::vector<PlayerLeaderboardEntry> expected = {{"Bea", 0, high.TotalScore(), otherId},
                                                        {"", 1, low.TotalScore(), me}};
  EXPECT_EQ(top.entries, expected);
  // With room for 100 entries, the places around the player cover the whole board, so the result
  // equals the top list.
  Board around = Records("VizoRevov_Daily", true, 100);
  EXPECT_EQ(around.entries, expected);
  Board unknown = Records("VizoRevov_Hourly", false, 3);
  EXPECT_EQ(unknown.outcome.text.rfind("InvalidParams", 0), 0u) << unknown.outcome.text;

  // A day later on this player's clock: a new daily board, where this player is last with 0.
  Outcome skipped = Call([&](auto ok, auto fail) { connection_->SkipDays(1, ok, fail); });
  ASSERT_TRUE(skipped.ok) << skipped.text;
  // The top list holds only players with a score on the new day, whereas the list around the
  // player includes the player even without one. The all-time board keeps both scores.
  EXPECT_TRUE(Records("VizoRevov_Daily", false, 3).entries.empty());
  EXPECT_EQ(Records("VizoRevov_Daily", true, 100).entries,
            (std::vector<PlayerLeaderboardEntry>{{"", 0, 0, me}}));
  EXPECT_EQ(Records("VizoRevov_AllTime", false, 3).entries, expected);

  // A production service refuses: the failure names the refusal.
  server_.reset();
  // The flag is changed before the new service starts, since the service takes it up at its start.
  // It runs on the same database, and the connection needs the new address and a fresh login.
  allowSkipDays_ = false;
  StartServer(db_.Url());
  connection_->SetServiceUrl(server_->BaseUrl());
  ASSERT_TRUE(Login().ok);
  Outcome refused = Call([&](auto ok, auto fail) { connection_->SkipDays(1, ok, fail); });
  // The refusal comes through as this exact text and does not end the session.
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
  // In the first case no request finds the operator, so the check gives up after three. In the
  // second the second request succeeds, and no third one follows.
  for (const Case& c : {Case{0, 3, false}, Case{2, 2, true}}) {
    // Atomic because the fake service answers on a thread of its own. Declared before the service,
    // so it is destroyed after it.
    std::atomic<int> asked{0};
    LoopbackHttpServer fake([&](const httplib::Request& req, httplib::Response& res) {
      EXPECT_EQ(req.path, "/v1/scripts/GetVardelUserInfo");
      // The count goes up here only when reachableFrom is not 0, as the && stops early otherwise;
      // the next line counts the remaining case, so each request is counted once. With
      // reachableFrom 2, the first request gives 1 >= 2, false, and the second 2 >= 2, true.
      const bool reachable = c.reachableFrom != 0 && ++asked >= c.reachableFrom;
      if (c.reachableFrom == 0) ++asked;
      // An unreachable operator is still a proper answer with errorCode 1, not a failed request.
      // That is why even the case that gives up ends in the success callback.
      res.set_content(reachable ? R"({"Result":{"signedIn":true,"rmOkay":true,"errorCode":0},"Logs":[]})"
                                : R"({"Result":{"signedIn":false,"rmOkay":false,"errorCode":1},"Logs":[]})",
                      "application/json");
    });
    connection_->SetServiceUrl(fake.Url(""));
    Outcome o;
    UserInfoResponse answer;
    // Measured in world time, which moves only as the world is stepped.
    const float started = world_.time().TimeSinceStart();
    connection_->GetVardelUserInfo("203.0.113.7", "token", "signature", "web", [&](const UserInfoResponse& r) {
      ++o.callbacks, o.ok = true, answer = r;
    }, [&](PrizingErrorCodes code) { ++o.callbacks, o.code = static_cast<int>(code); });
    // The longest case waits 10 s between its requests, so the limit of 30 leaves ample room.
    ASSERT_TRUE(StepUntil(world_, [&] { return o.callbacks > 0; }, 30.0));
    // The answers that led to another request must not reach the caller, so one callback is
    // expected however many requests were made.
    EXPECT_EQ(o.callbacks, 1);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(asked, c.requests);
    EXPECT_EQ(answer.signedIn, c.signedIn);
    EXPECT_EQ(answer.errorCode, c.signedIn ? 0 : 1);
    // The waits lie between the requests, one fewer than their number: three requests take at
    // least 10 s and two at least 5 s.
    EXPECT_GE(world_.time().TimeSinceStart() - started, 5.0f * static_cast<float>(c.requests - 1));
  }
}

// Runs every test of the fixture on both engines, with the engine's name as part of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, ScriptsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());

}  // namespace
