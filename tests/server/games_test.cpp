// Game logs, statistics answers, leaderboards and the player's clock over the HTTP API, on
// SQLite and on PostgreSQL.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <atomic>
#include <functional>
#include <thread>

#include "server/embedded_server.h"
#include "server/game_logs.h"
#include "server/security.h"
#include "server/service.h"
#include "support/api_client.h"
#include "support/test_database.h"

using server::EmbeddedServer;
using server::ServerSettings;
using testing_support::ApiAnswer;
using testing_support::ApiClient;
using testing_support::Engine;
using testing_support::Json;
using testing_support::TestDatabase;

namespace {

// NewPlayer signs players in to this title by default. The second title that SetUp configures is
// there to show that two titles do not share boards.
constexpr const char* kTitle = "5A2B9";
// Clock values are milliseconds since the Unix epoch, so an hour is 3,600,000; the LL keeps the
// product 64 bits wide.
constexpr int64_t kHour = 60LL * 60 * 1000;
constexpr int64_t kDay = 24 * kHour;
// Saturday 7 March 2026, 23:30 UTC.
constexpr int64_t kSaturdayLate = 1772926200000;

// Builds the Leaderboards member of a log. The IDs join the game's name and the period, as in
// "VizoRevov_Daily", and these are the names the tests later read through Board.
Json Boards(const std::string& game) {
  return Json::array({{{"Name", "Daily"}, {"ID", game + "_Daily"}, {"ResetPeriod", 0}},
                      {{"Name", "Weekly"}, {"ID", game + "_Weekly"}, {"ResetPeriod", 1}},
                      {{"Name", "All Time"}, {"ID", game + "_AllTime"}, {"ResetPeriod", 2}}});
}

// A Vizo Revov log as the game writes it (members in its order), with a key as the queue adds.
struct VrLog {
  // The defaults together form a log the service accepts, so a test that changes one member breaks
  // one rule at a time. Keep them consistent with each other when changing any of them.
  int score = 1500;
  // A status from 0 to 3, and 4 is refused. Status 2 stands for a bonus of 20 % and 3 for 30 %, as
  // the scores in the tests show.
  int bonus = 0;
  // May not exceed what the graded hands can form: with the four graded hands below, a streak of 5
  // is refused.
  int streak = 2;
  // Must equal the sum of ranks, here 2 + 1 + 1 + 1 = 5. A test that sets one of the two has to
  // set the other.
  int hands = 5;
  // Graded hands may be fewer than the hands played (here 4 of 5) but not more.
  int nuts = 1, high = 1, medium = 1, low = 1;
  // Indexed by hand rank: 1 is a pair, 2 two pairs, 3 three of a kind, 4 a straight, 5 a flush, up
  // to 9 for a royal flush. The highest index that is not zero must be the rank of the best hand
  // below.
  std::array<int, 10> ranks = {0, 2, 1, 1, 0, 1, 0, 0, 0, 0};
  int best = 0;
  // The best hand is of the highest rank played: a flush.
  std::array<int, 5> values = {13, 11, 8, 5, 2};
  // Suits travel as character codes, so 'c' is sent as the number 99. A hand that was not played
  // has -1 in all ten places of values and suits.
  std::array<int, 5> suits = {'c', 'c', 'c', 'c', 'c'};
  // Left empty, the log goes out without a LogKey, and the service then recognises a resent log by
  // its text.
  std::string key;
  // Held as Json rather than as a number so that a test can also send a text, a fraction or a
  // negative value here.
  std::optional<Json> playedAt = std::nullopt;  // "PlayedAt", as the queue adds it

  // Returns the object rather than its text so that tests can erase or replace a member before it
  // is dumped.
  Json ToJson() const {
    Json log = {{"BonusStatus", bonus},   {"StreakLength", streak}, {"NumHandsPlayed", hands},
                {"NumNutsHands", nuts},   {"NumHighHands", high},   {"NumMediumHands", medium},
                {"NumLowHands", low},     {"HandRankHistogram", ranks}, {"BestHandScore", best},
                {"BestHandCardValues", values}, {"BestHandCardSuits", suits}, {"TotalScore", score},
                {"GameType", "VizoRevov"}, {"RunType", nullptr}, {"Leaderboards", Boards("VizoRevov")}};
    if (playedAt) log["PlayedAt"] = *playedAt;
    // An empty key leaves the member out altogether instead of sending an empty text, which would
    // be a different input.
    if (!key.empty()) log["LogKey"] = key;
    return log;
  }
  std::string Text() const { return ToJson().dump(); }
};

// A valid hold'em log by default, consistent in the same way as VrLog: 7 + 7 rounds are the most
// that 10 regular rounds, 3 right lightning answers and the ending round allow, namely 14.
struct ZiLog {
  int score = 700;
  // Each streak must fit in the wins it is made of: 4 within 8 and 3 within 6. The choice wins are
  // also held to the ten regular rounds.
  int choices = 12, choiceWins = 8, outcomeWins = 6, choiceStreak = 4, outcomeStreak = 3;
  // choose and rate together are the rounds played, and lightning raises how many of them may be
  // claimed. Raising choose or rate alone by one makes this default log invalid.
  int great = 2, nice = 1, lightning = 3, choose = 7, rate = 7;
  // Correct ratings, of which the ten regular rounds allow ten in all. A right Weak rating folds
  // the hand, so it is a win that is not counted in choices.
  int weak = 1, good = 2, strong = 1;
  // Ranked showdowns, indexed as in VrLog. They may be fewer than the regular rounds, here 4 of
  // 10, but not more.
  std::array<int, 10> ranks = {0, 2, 1, 0, 1, 0, 0, 0, 0, 0};
  std::string key;

  // Gives the text directly; a test that wants to change members parses it back into an object, as
  // the zi helper further down does.
  std::string Text() const {
    Json log = {{"NumChoices", choices},
                {"NumChoiceWins", choiceWins},
                {"NumOutcomeWins", outcomeWins},
                {"NumChoiceStreaks", choiceStreak},
                {"NumOutcomeStreaks", outcomeStreak},
                {"NumGreatChoices", great},
                {"NumNiceChoices", nice},
                {"NumLightningRounds", lightning},
                {"NumChooseZudorovodIvizRounds", choose},
                {"NumRateSingleHandRounds", rate},
                {"NumCorrectWeakRatings", weak},
                {"NumCorrectGoodRatings", good},
                {"NumCorrectStrongRatings", strong},
                {"HandRankHistogram", ranks},
                {"UsedAllLightningRoundTime", false},
                {"TotalScore", score},
                {"GameType", "ZudorovodIviz"},
                {"RunType", nullptr},
                {"Leaderboards", Boards("ZudorovodIviz")}};
    if (!key.empty()) log["LogKey"] = key;
    return log.dump();
  }
};

// A game in which every round but the last is won, so the default has two wins. The spots dealt
// are rounds plus folds, here 3 + 4 = 7, and averageTime is spread over those spots.
struct VoiLog {
  // forced counts the rounds whose clock ran out, each of which must account for its 20 s in the
  // time. lucky counts wins with a high card and cannot exceed rounds - 1.
  int rounds = 3, folds = 4, forced = 1, lucky = 0;
  // The median rank over the won rounds. It must be "N/A" when no round was won or when at least
  // half of the wins were lucky.
  std::string median = "Pair";
  double averageTime = 3;  // 21 s: the forced round's 20 and at least 0.25 for each other spot
  // A pair of aces, which agrees with the median of "Pair" above: the best hand may not rank below
  // the median.
  std::array<int, 5> values = {14, 14, 9, 5, 3};
  std::array<int, 5> suits = {'s', 'd', 'h', 'c', 's'};
  std::string key;

  // TotalScore is computed from rounds, 1000 × (3 - 1) = 2000 by default. Whoever changes
  // NumberOfRounds in the returned object must change TotalScore too, or the log is refused for
  // its score first.
  Json ToJson() const {
    Json log = {{"NumberOfRounds", rounds},
                {"NumberOfFolds", folds},
                {"NumberOfForcedPlays", forced},
                {"NumberOfLuckyWins", lucky},
                {"MedianRank", median},
                {"AverageTimePerHand", averageTime},
                {"BestHandCardValues", values},
                {"BestHandCardSuits", suits},
                {"LuckiestHandCardValues", std::array<int, 5>{}},
                {"LuckiestHandCardSuits", std::array<int, 5>{}},
                {"TotalScore", 1000 * (rounds - 1)},
                {"GameType", "VuzOvIzIver"},
                {"RunType", nullptr},
                {"Leaderboards", Boards("VuzOvIzIver")}};
    if (!key.empty()) log["LogKey"] = key;
    return log;
  }
  std::string Text() const { return ToJson().dump(); }
};

// A series with nothing in it, which the tests then fill from the end: in a list of 30 days index
// 29 is today, in a list of 12 months index 11 is the current month.
Json Zeros(size_t n) { return Json(std::vector<double>(n, 0.0)); }

// Runs each test once per database engine against a real server reached over HTTP. The tests steer
// three things: settings_ followed by Start, the clock now_, and the requests sent through
// client_. A few expectations read the database directly, where the API does not show what was
// stored.
class GamesTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing database is reported
    // once with its own message.
    ASSERT_TRUE(test_.Ok()) << test_.Error();
    settings_.database = test_.Url();
    // Two titles, so that one test can show that a player of the second sees none of the first's
    // scores.
    settings_.titles = {{kTitle, {}}, {"0C0C0", {}}};
    // The cheapest setting, since these tests are not about passwords and many servers are
    // started.
    settings_.passwordCost = server::PasswordCost::Minimal();
    // Most tests may move a player's clock. The production test turns this off and starts the
    // server again.
    settings_.allowSkipDays = true;
    Start();
  }

  // Also called from within tests after a change to settings_, because a running server keeps the
  // settings it was started with. The database stays the same, so what was stored before a restart
  // is still there.
  void Start() {
    // The old server must be gone before the new one opens the same database. The assignment below
    // would destroy it only after the new one had started.
    server_.reset();
    std::string error;
    // The server takes its time from now_, so a test moves to another day by an assignment instead
    // of waiting.
    server_ = EmbeddedServer::Start(settings_, &error, [this] { return now_.load(); });
    ASSERT_TRUE(server_) << error;
    // The client is rebuilt as well, since the new server may listen at another address than the
    // last.
    client_ = std::make_unique<ApiClient>(server_->BaseUrl());
  }

  struct Player {
    std::string ticket;
    std::string id;
  };
  // Signing in twice with one device name returns the same account with a new ticket, which the
  // play allowance test relies on once its session has expired. Without a name the account has
  // none, and its board rows show null.
  Player NewPlayer(const std::string& device, const std::string& name = "", const std::string& title = kTitle) {
    ApiAnswer a = client_->Post("/v1/titles/" + title + "/login/android-device",
                                {{"DeviceId", device}, {"CreateAccount", true}});
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so cannot be
    // used in a function that returns one.
    EXPECT_EQ(a.status, 200) << a.raw;
    // A member missing from the answer becomes an empty text, and the calls made with that ticket
    // then fail with their own message.
    Player p{a.body.value("SessionTicket", ""), a.body.value("AccountId", "")};
    if (!name.empty())
      EXPECT_EQ(client_->Post("/v1/account/display-name", {{"DisplayName", name}}, p.ticket).status, 200);
    return p;
  }

  // Hands back the whole answer, for tests that expect a refusal such as 429. Accept below is for
  // batches that must be answered with 200.
  ApiAnswer Submit(const Player& p, const std::vector<std::string>& logs) {
    return client_->Post("/v1/scripts/OnMinigameComplete", {{"Parameter", logs}}, p.ticket);
  }
  // The result of a batch that must be answered.
  Json Accept(const Player& p, const std::vector<std::string>& logs) {
    // A batch is answered with 200 even if some or all of its logs are refused: those are listed
    // under Skipped in the result.
    ApiAnswer a = Submit(p, logs);
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["Result"];
  }
  // Reads the statistics as the player sees them, so days and months are counted on that player's
  // own clock, including the days skipped.
  Json Stats(const Player& p, const std::string& game) {
    ApiAnswer a = client_->Post("/v1/scripts/GetStats", {{"Parameter", {{"GameType", game}}}}, p.ticket);
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["Result"];
  }
  // Returns the raw answer, since tests also use it for numbers of days that are refused and for a
  // service that does not allow skipping.
  ApiAnswer SkipDays(const Player& p, int days) {
    return client_->Post("/v1/scripts/SkipDays", {{"Parameter", {{"DaysToSkip", days}}}}, p.ticket);
  }
  // [[name or null, position, score], ...] of a board read by the player.
  Json Board(const Player& p, const std::string& statistic, bool aroundPlayer, int count = 100) {
    // Both routes take the same body and give rows of the same form. They differ in that the route
    // around a player also places the caller, with a score of 0 if nothing was played.
    ApiAnswer a = client_->Post(aroundPlayer ? "/v1/leaderboards/around-player" : "/v1/leaderboards/top",
                                {{"StatisticName", statistic}, {"MaxResultsCount", count}}, p.ticket);
    EXPECT_EQ(a.status, 200) << a.raw;
    Json rows = Json::array();
    // Each row is reduced to three values so that a whole board, its order included, can be
    // compared with one short literal.
    for (const Json& e : a.body["Leaderboard"]) rows.push_back({e["DisplayName"], e["Position"], e["StatValue"]});
    return rows;
  }
  // For queries that yield a single number. It goes around the API to the server's own connection
  // pool, and the connection is held for this one statement.
  int64_t Count(const std::string& sql) {
    return server_->Data().Db().Acquire()->Execute(sql).rows.at(0).Int(0);
  }

  // Members are destroyed in reverse order: first the client, then the server, and only then the
  // clock it reads and the database it uses. Keep server_ declared after test_, settings_ and
  // now_.
  TestDatabase test_{GetParam()};
  ServerSettings settings_;
  // Atomic because the server's own threads may call the clock while the test thread holds the
  // variable.
  std::atomic<int64_t> now_{kSaturdayLate};
  std::unique_ptr<EmbeddedServer> server_;
  std::unique_ptr<ApiClient> client_;
};

}  // namespace

// Shows that a client may repeat a batch whose answer it did not get: a log is recognised by its
// key, or by its text if it has none, and adds to statistics and boards the first time only.
TEST_P(GamesTest, AResentBatchIsCountedOnce) {
  Player p = NewPlayer("resender", "Resender");
  VrLog a{.score = 1200, .key = "key-a"}, b{.score = 900, .key = "key-b"};
  VrLog unkeyed{.score = 300};  // a log without a key is known by its text
  Json first = Accept(p, {a.Text(), b.Text(), unkeyed.Text()});
  EXPECT_EQ(first["Accepted"], 3);
  EXPECT_EQ(first["AlreadyRecorded"], 0);

  // The answer was lost and the client sends the batch again, with a new game after it; a key
  // that appears twice in one batch is one game too.
  VrLog c{.score = 2000, .key = "key-c"};
  Json again = Accept(p, {a.Text(), b.Text(), unkeyed.Text(), c.Text(), c.Text()});
  // Five logs went in. Three are known from the first batch and the second copy of c is known from
  // the first copy, which makes 4 recorded already and 1 new.
  EXPECT_EQ(again["Accepted"], 1);
  EXPECT_EQ(again["AlreadyRecorded"], 4);
  // A repeated log is not a refused one, so it must not be listed as skipped; a client would
  // otherwise take a normal resend for an error.
  EXPECT_TRUE(again["Skipped"].empty());

  Json stats = Stats(p, "VizoRevov");
  // Four distinct games out of the eight logs sent in the two batches.
  EXPECT_EQ(stats["VizoRevovAllTime"]["AllTimeGamesPlayed"], 4);
  EXPECT_EQ(stats["VizoRevovAllTime"]["AllTimeTotalPoints"], 1200 + 900 + 300 + 2000);
  EXPECT_EQ(Board(p, "VizoRevov_AllTime", false), Json::parse(R"([["Resender",0,2000]])"));

  // Two clients sending the same batch at the same moment record it once.
  Player q = NewPlayer("racer");
  std::vector<std::string> batch;
  // Forty different keys, so the number of games that may be counted is known however the threads
  // interleave.
  for (int i = 0; i < 40; ++i) batch.push_back(VrLog{.score = 1000 + i, .key = "race-" + std::to_string(i)}.Text());
  std::atomic<int> accepted{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&] {
      // Each thread has a client of its own but uses the same ticket, so the requests overlap on
      // one account instead of waiting for each other in one connection.
      ApiClient own(server_->BaseUrl());
      ApiAnswer r = own.Post("/v1/scripts/OnMinigameComplete", {{"Parameter", batch}}, q.ticket);
      EXPECT_EQ(r.status, 200) << r.raw;
      // How the forty are divided between the four answers is left open. Only the sum is fixed,
      // which is why the counter is atomic and is read after all threads have joined.
      accepted += r.body["Result"].value("Accepted", 0);
    });
  for (std::thread& t : senders) t.join();
  EXPECT_EQ(accepted, 40);
  // The answers could add up to 40 while the tallies were raised more often, so the stored count
  // is compared as well.
  EXPECT_EQ(Stats(q, "VizoRevov")["VizoRevovAllTime"]["AllTimeGamesPlayed"], 40);
}

// Sends every kind of bad entry between two good ones and expects that the bad one costs nothing
// but itself. The second half shows that a parameter which is no batch at all is refused whole,
// with nothing stored.
TEST_P(GamesTest, ABatchWithBadLogsAcceptsTheRestAndKeepsTheBadOnesAside) {
  Player p = NewPlayer("mixed");
  // Starts from a valid log, applies one change and returns the text. The key "bad" can be used
  // again and again because a refused log does not claim its key.
  auto vr = [](std::function<void(Json&)> change) {
    Json log = VrLog{.key = "bad"}.ToJson();
    change(log);
    return log.dump();
  };
  auto voi = [](std::function<void(Json&)> change) {
    Json log = VoiLog{.key = "bad"}.ToJson();
    change(log);
    return log.dump();
  };
  struct Case {
    const char* label;
    // Json and not a text, since one of the cases is the number 5 in place of a log.
    Json entry;  // the batch entry (normally a text)
    const char* reason;
  };
  // Each row departs from a valid log in one respect, and the reason is a fragment of the expected
  // message. Texts with a NUL byte are built with an explicit length, because the constructor
  // without one would stop at that byte.
  const std::vector<Case> cases = {
      {"not a text", 5, "must be a text"},
      {"not JSON", "{\"TotalScore\":", "must be a JSON object"},
      {"a NUL byte and more after the object", VrLog{}.Text() + std::string("\0<b>not json", 12), "must be a JSON object"},
      {"an array", "[1,2]", "must be a JSON object"},
      {"a byte-order mark before the object", "\xEF\xBB\xBF" + vr([](Json&) {}), "must not start with a byte-order mark"},
      {"no game type", vr([](Json& l) { l.erase("GameType"); }), "GameType must be"},
      {"unknown game", vr([](Json& l) { l["GameType"] = "Chess"; }), "not a game of this service"},
      {"another game's members", vr([](Json& l) { l["GameType"] = "VuzOvIzIver"; }), "NumberOfRounds is missing"},
      {"missing member", vr([](Json& l) { l.erase("NumHandsPlayed"); }), "NumHandsPlayed is missing"},
      {"text for a number", vr([](Json& l) { l["BonusStatus"] = "2"; }), "BonusStatus must be a whole number from 0 to 3"},
      {"fraction for a number", vr([](Json& l) { l["StreakLength"] = 2.5; }), "StreakLength must be a whole number"},
      {"out of range", vr([](Json& l) { l["BonusStatus"] = 4; }), "BonusStatus must be a whole number from 0 to 3"},
      {"negative score", vr([](Json& l) { l["TotalScore"] = -1; }), "TotalScore must be a whole number from 0"},
      {"list too short", vr([](Json& l) { l["HandRankHistogram"].erase(0); }), "HandRankHistogram must be a list of 10"},
      {"card value", vr([](Json& l) { l["BestHandCardValues"][2] = 15; }), "BestHandCardValues[2] must be one of -1, 2,"},
      {"suit code", vr([](Json& l) { l["BestHandCardSuits"][0] = 'x'; }), "BestHandCardSuits[0] must be one of -1, 99"},
      {"half a best hand", vr([](Json& l) { l["BestHandCardValues"][4] = -1; l["BestHandCardSuits"][4] = -1; }),
       "five cards"},
      {"more graded hands than hands", vr([](Json& l) { l["NumNutsHands"] = 5; }), "more than NumHandsPlayed"},
      {"ranks not adding up", vr([](Json& l) { l["HandRankHistogram"][9] = 1; }), "HandRankHistogram does not add up"},
      {"bad leaderboards", vr([](Json& l) { l["Leaderboards"] = "VizoRevov_Daily"; }), "Leaderboards must be a list"},
      {"a median that is no rank", voi([](Json& l) { l["MedianRank"] = "Pairs"; }),
       "MedianRank must be one of \"N/A\", \"Pair\""},
      {"a time as text", voi([](Json& l) { l["AverageTimePerHand"] = "2.5"; }), "AverageTimePerHand must be a number"},
      {"a negative time", voi([](Json& l) { l["AverageTimePerHand"] = -0.5; }), "AverageTimePerHand must be a number"},
      {"no round", voi([](Json& l) { l["NumberOfRounds"] = 0; }), "NumberOfRounds must be a whole number from 1"},
      {"a score the rounds did not win", voi([](Json& l) { l["TotalScore"] = 3000; }), "1000 for each round"},
      {"more lucky wins than wins", voi([](Json& l) { l["NumberOfLuckyWins"] = 3; }), "more than the rounds won"},
      {"a best hand without a win", voi([](Json& l) {
         // The score goes to 0 along with the single round, since 1000 × (1 - 1) = 0. Left at
         // 2000, the log would be refused for its score and not for its best hand.
         l["NumberOfRounds"] = 1;
         l["TotalScore"] = 0;
       }), "exactly when a round was won"},
      {"bad key", vr([](Json& l) { l["LogKey"] = "a key with spaces"; }), "LogKey must be"},
      {"too long", vr([](Json& l) { l["Padding"] = std::string(9000, 'x'); }), "at most 8192 bytes"},
      {"nested too deep", vr([](Json& l) { l["Deep"] = Json::parse("[[[[[[[[[1]]]]]]]]]"); }), "nests at most 8 levels"},
  };
  // Counts the refused logs and also numbers the key of each good log, so that every case records
  // one new game.
  int64_t rejected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    VrLog good{.key = "good-" + std::to_string(rejected)};
    // Written out instead of going through Submit, which takes texts only, while an entry here may
    // be a number.
    ApiAnswer a = client_->Post("/v1/scripts/OnMinigameComplete",
                                {{"Parameter", Json::array({good.Text(), c.entry, good.Text()})}}, p.ticket);
    ASSERT_EQ(a.status, 200) << a.raw;
    const Json& r = a.body["Result"];
    // The good log stands before and after the bad one: the first copy is accepted, the second
    // found recorded already. That shows the batch went on after the refusal.
    EXPECT_EQ(r["Accepted"], 1);
    EXPECT_EQ(r["AlreadyRecorded"], 1);
    ASSERT_EQ(r["Skipped"].size(), 1u) << a.raw;
    // Indexes count from 0 over the batch as it was sent, so the entry in the middle is 1.
    EXPECT_EQ(r["Skipped"][0]["Index"], 1);
    EXPECT_NE(r["Skipped"][0]["Reason"].get<std::string>().find(c.reason), std::string::npos)
        << r["Skipped"][0]["Reason"];
    // The answer names the refused log and says what happened, for the client's log.
    bool keyed = c.entry.is_string() && c.entry.get<std::string>().find("\"LogKey\":\"bad\"") != std::string::npos;
    // The key is named even if the log was refused for its length, its nesting or the mark before
    // it, so that the client can tell which log to drop. Entries in which that key does not appear
    // are left out of this expectation.
    if (keyed) EXPECT_EQ(r["Skipped"][0]["LogKey"], "bad");
    EXPECT_NE(a.body["Logs"].dump().find("Skipped game log 1"), std::string::npos);
    ++rejected;
  }
  // One row per case, since the texts differ and stay below the 100 that are kept for an account.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM rejected_game_logs"), rejected);
  // Each case added one good log; its second copy and the bad entry added nothing.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM game_logs"), static_cast<int64_t>(cases.size()));

  // A request that is not a batch is refused whole.
  for (const Json& parameter : {Json(), Json("x"), Json::array(), Json(std::vector<std::string>(101, VrLog{}.Text()))}) {
    // The last parameter holds 101 valid logs, so it is refused for its length and not for its
    // content.
    ApiAnswer a = client_->Post("/v1/scripts/OnMinigameComplete", {{"Parameter", parameter}}, p.ticket);
    EXPECT_EQ(a.status, 400) << parameter.dump().substr(0, 40);
    EXPECT_TRUE(a.body["errorDetails"].contains("Parameter"));
  }
  // The count is what it was before the loop: none of the 101 valid logs was stored on the way to
  // the refusal.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM game_logs"), static_cast<int64_t>(cases.size()));
}

// Logs whose scores no game can produce, next to the most each game can really score.
TEST_P(GamesTest, ImpossibleScoresAreRefusedAndTheBestRealOnesKept) {
  // One account sends all the cases, so at the end its three boards must hold the highest accepted
  // score of each game and nothing from a refused log.
  Player p = NewPlayer("cheater");
  // One nut royal flush, the only hand of the game: 4 × 1000.
  const VrLog royal{.score = 4000, .streak = 1, .hands = 1, .nuts = 1, .high = 0, .medium = 0, .low = 0,
                    .ranks = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, .best = 4000, .values = {14, 13, 12, 11, 10},
                    .suits = {'s', 's', 's', 's', 's'}};
  // Ten exact answers (400, 400, then 8 × 520 with the streak), ten showdowns won against two
  // players (50 each) and 32 lightning answers (50 each).
  // Ten exact answers in a row, ten won three-player showdowns and the most right lightning
  // answers the clock holds (31), then the record that ended the game.
  const ZiLog perfect{.score = 7010, .choices = 42, .choiceWins = 10, .outcomeWins = 10, .choiceStreak = 10,
                      .outcomeStreak = 10, .great = 10, .nice = 0, .lightning = 31, .choose = 20, .rate = 22};
  // Returns the object, unlike the helper of the same name in the test before, because the loop at
  // the end still adds a LogKey. The change is optional, as many cases are described by the fields
  // alone.
  auto vr = [](VrLog log, std::function<void(Json&)> change = {}) {
    Json json = log.ToJson();
    if (change) change(json);
    return json;
  };
  // ZiLog offers its text only, so it is parsed back into an object here.
  auto zi = [](ZiLog log) { return Json::parse(log.Text()); };
  auto voi = [](std::function<void(Json&)> change) {
    Json json = VoiLog{}.ToJson();
    change(json);
    return json;
  };
  // A game of n rounds, all won but the last.
  auto rounds = [](Json& l, int n) {
    // Sets both members together: ten rounds are nine wins and 9000 points. Changing the count
    // alone would have the log refused for its score.
    l["NumberOfRounds"] = n;
    l["TotalScore"] = 1000 * (n - 1);
  };
  // A Vuz Ov Iz Iver game's best hand.
  struct Cards {
    // Values and suits belong together by index: the card at index i is values[i] of suits[i].
    std::array<int, 5> values, suits;
  };
  const Cards royalFlush{{14, 13, 12, 11, 10}, {'h', 'h', 'h', 'h', 'h'}};
  // Five different values that form no straight, in mixed suits. This matches a win counted as
  // lucky.
  const Cards highCard{{13, 11, 8, 6, 3}, {'c', 'd', 'h', 's', 'c'}};
  // Replaces both lists at once. Changing values alone over the old suits could make the same card
  // appear twice.
  auto hand = [](Json& l, const Cards& c) {
    l["BestHandCardValues"] = c.values;
    l["BestHandCardSuits"] = c.suits;
  };
  // n nut hands in a streak, spread over the ranks, for a score well within their bound (and
  // below the best real one kept on the board).
  auto hands = [](int n) {
    // Every hand is a nut hand and part of the streak, so the grades, the streak and the hands
    // played agree for any n. The best hand given is a royal flush, which needs rank 9 among the
    // ranks, and so n must be at least 9.
    VrLog log{.score = 5000, .streak = n, .hands = n, .nuts = n, .high = 0, .medium = 0, .low = 0, .ranks = {},
              .values = {14, 13, 12, 11, 10}, .suits = {'h', 'h', 'h', 'h', 'h'}};
    // Goes round the ranks 1 to 9, leaving 0 empty. With n = 122 ranks 1 to 5 get 14 hands each
    // and ranks 6 to 9 get 13 each: 70 + 52 = 122, the sum the log must show.
    for (int i = 0; i < n; ++i) ++log.ranks[static_cast<size_t>(1 + i % 9)];
    return log;
  };
  // 122 nut hands in a streak, 24, 24, 24, 25 and 25 of flush to royal flush, and the bonus hand
  // at 30 %. Played from the flushes up, each hand raises those after it: 589,900 of values,
  // 3,537,400 with the modifiers (4 for the first two, then 6), and 30 % of that on top; the
  // bound allows a millionth more.
  const VrLog nuts{.score = 4'598'625, .bonus = 3, .streak = 122, .hands = 122, .nuts = 122, .high = 0,
                   .medium = 0, .low = 0, .ranks = {0, 0, 0, 0, 0, 24, 24, 24, 25, 25}, .best = 64'200,
                   .values = {14, 13, 12, 11, 10}, .suits = {'d', 'd', 'd', 'd', 'd'}};
  // Nut pairs in a streak: 100, 100, then 150 each (no other rank raises a pair).
  const VrLog pairs{.score = 650, .streak = 5, .hands = 5, .nuts = 5, .high = 0, .medium = 0, .low = 0,
                    .ranks = {0, 5, 0, 0, 0, 0, 0, 0, 0, 0}, .best = 150, .values = {9, 9, 13, 5, 2},
                    .suits = {'c', 'd', 'h', 's', 'c'}};
  // Ten right answers, 25 right lightning answers and the wrong one that ended the game.
  const ZiLog quick{.score = 3690, .choices = 36, .choiceWins = 10, .outcomeWins = 6, .choiceStreak = 10,
                    .outcomeStreak = 3, .great = 2, .nice = 1, .lightning = 25, .choose = 18, .rate = 18};
  // An empty reason marks a log that must be accepted. Otherwise the reason is a fragment that
  // must occur in the message, which proves that the intended rule refused the log and not another
  // one.
  struct Case {
    const char* label;
    Json log;
    const char* reason;  // empty: accepted
  };
  // Many rows stand at a limit and are followed by a row just past it, so a bound that moves by
  // one step in either direction fails a case. When a game rule changes, both rows have to move.
  const std::vector<Case> cases = {
      {"no hand and ten million", vr(VrLog{.score = 10'000'000, .streak = 0, .hands = 0, .nuts = 0, .high = 0,
                                           .medium = 0, .low = 0, .ranks = {}, .values = {-1, -1, -1, -1, -1},
                                           .suits = {-1, -1, -1, -1, -1}}),
       "TotalScore is more than its hands can score"},
      {"a lone nut royal flush", vr(royal), ""},
      {"a point more than a lone nut royal flush", vr(royal, [](Json& l) { l["TotalScore"] = 4001; }),
       "TotalScore is more than its hands can score"},
      {"a lone nut royal flush and the bonus hand at 30 %",
       vr(royal, [](Json& l) { l["TotalScore"] = 5200, l["BonusStatus"] = 3; }), ""},
      {"more than 30 % for the bonus hand", vr(royal, [](Json& l) { l["TotalScore"] = 5201, l["BonusStatus"] = 3; }),
       "TotalScore is more than its hands can score"},
      {"a streak of ungraded hands", vr(VrLog{.streak = 5}), "StreakLength is longer than the nut"},
      {"no round and ten million", zi(ZiLog{.score = 10'000'000, .choices = 0, .choiceWins = 0, .outcomeWins = 0,
                                            .choiceStreak = 0, .outcomeStreak = 0, .great = 0, .nice = 0,
                                            .lightning = 0, .choose = 0, .rate = 0, .weak = 0, .good = 0,
                                            .strong = 0, .ranks = {}}),
       "TotalScore is more than its rounds can score"},
      {"a perfect game", zi(perfect), ""},
      {"more than a perfect game", zi([&] { ZiLog l = perfect; l.score = 7011; return l; }()),
       "TotalScore is more than its rounds can score"},
      {"eleven right answers in ten rounds", zi([&] { ZiLog l = perfect; l.choiceWins = 11; return l; }()),
       "at most the 10 regular rounds"},
      // The lightning clock runs through the second of waits after each right answer: 30 s hold
      // one answer at its start, one a second after, and the last as it runs out.
      {"a quick player's 25 lightning answers", zi(quick), ""},
      {"a lightning answer more than the clock holds", zi([&] {
         ZiLog l = perfect;
         // One more lightning answer is given its 50 points, its choice and its round, so
         // everything else still fits: the rounds are 43 = 10 + 32 + 1. The clock is then the one
         // rule broken.
         l.lightning = 32, l.score += 50, ++l.choices, ++l.rate;
         return l;
       }()),
       "NumLightningRounds is more than the lightning clock allows (at most 31 right answers)"},
      {"a day's play of lightning answers", zi([&] {
         ZiLog l = perfect;
         l.lightning = 86'387;  // 12.5 s and a second each fill a day
         // The perfect game without its 31 lightning answers is 7010 - 31 × 50 = 5460 points.
         // Adding 86,387 × 50 = 4,319,350 gives this score, so it is not refused as too high for
         // its rounds.
         l.score = 4'324'810;
         // The rounds must come to 10 + 86,387 + 1 = 86,398; what rate does not cover goes to
         // choose. That leaves the clock as the reason for the refusal.
         l.choices = l.choose = 86'398 - l.rate;
         return l;
       }()),
       "NumLightningRounds is more than the lightning clock allows"},
      {"more rounds than the regular ones, the lightning answers and the end",
       zi([&] { ZiLog l = quick; l.choose = 19; return l; }()), "the rounds played are more than"},
      {"a thousand rounds of a game without lightning answers", zi(ZiLog{.lightning = 0, .choose = 1000}),
       "the rounds played are more than the 10 regular rounds, the right lightning answers and the round "
       "that ended the game (11)"},
      {"ten right answers of one given", zi(ZiLog{.choices = 1, .choiceWins = 10, .weak = 1}),
       "NumChoiceWins is more than the answers given"},
      // A right Weak rating folds the hand: it is a win, not among NumChoices.
      {"right Weak ratings besides the choices", zi(ZiLog{.choices = 5, .choiceWins = 8, .weak = 3, .good = 0,
                                                          .strong = 0}), ""},
      {"a thousand royal flushes in one game",
       zi([] { ZiLog l; l.ranks[9] = 1000; return l; }()), "HandRankHistogram adds up to more than the rounds"},
      // The showdowns, the ratings and the streaks are those of the ten regular rounds, whatever
      // the lightning answers add to the rounds played.
      {"eleven ranked showdowns in ten regular rounds",
       zi([&] { ZiLog l = perfect; l.ranks = {0, 3, 3, 3, 0, 0, 0, 0, 0, 2}; return l; }()),
       "HandRankHistogram adds up to more than the 10 regular rounds"},
      {"1,011 royal flushes beside 1,000 lightning answers", zi([&] {
         ZiLog l = perfect;
         // Rounds of 10 + 1000 + 1 = 1011 would fit 1000 lightning answers, but the clock holds
         // 31. The expected reason shows that the clock's limit is reported even though the ranks
         // break a rule as well.
         l.lightning = 1000, l.choices = l.choose = 1011 - l.rate, l.ranks = {}, l.ranks[9] = 1011;
         return l;
       }()),
       "NumLightningRounds is more than the lightning clock allows"},
      {"ranked showdowns in every regular round", zi([&] { ZiLog l = perfect; l.ranks = {0, 4, 3, 2, 0, 0, 0, 0, 0, 1}; return l; }()), ""},
      {"eleven correct ratings in ten regular rounds",
       zi([&] { ZiLog l = perfect; l.weak = 4, l.good = 4, l.strong = 3; return l; }()),
       "the correct ratings are more than the 10 regular rounds"},
      {"a correct rating in every regular round",
       zi([&] { ZiLog l = perfect; l.weak = 4, l.good = 3, l.strong = 3; return l; }()), ""},
      {"a streak of ten from three right answers",
       zi(ZiLog{.score = 600, .choiceWins = 3, .choiceStreak = 10, .great = 0, .nice = 0}),
       "NumChoiceStreaks is longer than the NumChoiceWins it is made of"},
      {"a streak of all the right answers", zi(ZiLog{.score = 600, .choiceWins = 3, .choiceStreak = 3, .great = 0, .nice = 0}), ""},
      {"a run of seven won showdowns from six", zi(ZiLog{.outcomeStreak = 7}),
       "NumOutcomeStreaks is longer than the NumOutcomeWins it is made of"},
      {"every spot at the end of its clock", voi([](Json& l) { l["AverageTimePerHand"] = 60.0 / 7; }), ""},
      {"more time than the round clocks", voi([](Json& l) { l["AverageTimePerHand"] = 9.0; }),
       "AverageTimePerHand is more than the round clocks allow"},
      // The clocks bound the counts too: Vizo Revov's hands by the drops that lock the board
      // (61 s of clock, 0.5 s each), Vuz Ov Iz Iver's spots by the wait before each.
      {"a thousand hands and ten million", vr(hands(1000), [](Json& l) { l["TotalScore"] = 10'000'000; }),
       "NumHandsPlayed is more than the game's clock allows (at most 122 hands"},
      {"the most hands the clock allows", vr(hands(122)), ""},
      // A hand raises only the hands played after it.
      {"the most 122 nut hands of the best ranks can score", vr(nuts), ""},
      {"a point more", vr(nuts, [](Json& l) { l["TotalScore"] = 4'598'626; }),
       "TotalScore is more than its hands can score"},
      {"122 nut hands of the best ranks and seven million", vr(nuts, [](Json& l) { l["TotalScore"] = 7'000'000; }),
       "TotalScore is more than its hands can score"},
      {"nut pairs in a streak", vr(pairs), ""},
      {"a best hand that scored more than one of its pairs can", vr(pairs, [](Json& l) { l["BestHandScore"] = 650; }),
       "BestHandScore is more than one hand of the log can score"},
      {"a best hand of two nut pairs' points",
       vr(VrLog{.score = 200, .streak = 2, .hands = 2, .nuts = 2, .high = 0, .medium = 0, .low = 0,
                .ranks = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, .best = 200, .values = {9, 9, 13, 5, 2},
                .suits = {'c', 'd', 'h', 's', 'c'}}),
       "BestHandScore is more than one hand of the log can score"},
      {"the bonus hand as the best hand", vr(royal, [](Json& l) {
         // Status 2 adds 20 %: the bonus hand brings 4000 × 0.2 = 800 and the total becomes 4800.
         // The test expects those 800 to be allowed as the best hand's score.
         l["TotalScore"] = 4800, l["BonusStatus"] = 2, l["BestHandScore"] = 800;
       }), ""},
      {"a best hand of five aces of spades", vr(VrLog{.values = {14, 14, 14, 14, 14}, .suits = {'s', 's', 's', 's', 's'}}),
       "the best hand must be five different cards"},
      {"a best hand above the ranks played", vr(VrLog{.values = {13, 13, 13, 13, 2}, .suits = {'c', 'd', 'h', 's', 'c'}}),
       "the best hand's rank is not the highest rank of HandRankHistogram"},
      {"hands without a best hand", vr(VrLog{.values = {-1, -1, -1, -1, -1}, .suits = {-1, -1, -1, -1, -1}}),
       "a best hand is written exactly when a hand was played"},
      {"a hand more than the clock allows", vr(hands(123)), "NumHandsPlayed is more than the game's clock allows"},
      {"ten thousand rounds at no time a spot", voi([&](Json& l) {
         // Claims 9,999,000 points in no time at all, with forced plays and folds at 0, so the
         // average time is what gives it away.
         rounds(l, 10'000);
         l["NumberOfForcedPlays"] = 0;
         l["NumberOfFolds"] = 0;
         l["AverageTimePerHand"] = 0.0;
       }), "AverageTimePerHand is less than the spots take"},
      // A round is won only at its showdown: the rounds a log may claim are bounded by what the
      // game's deals give with the folds it claims (less than one in 10^12 beyond).
      {"ten thousand rounds at the wait before each spot", voi([&](Json& l) {
         rounds(l, 10'000);
         l["NumberOfForcedPlays"] = 0;
         l["NumberOfFolds"] = 0;
         // Exactly the wait before a spot, which satisfies the rule on time when nothing was
         // folded. The log is then refused by the next rule, on how many rounds can be won.
         l["AverageTimePerHand"] = 0.25;
       }), "NumberOfRounds is more than its folds can win: a round is won only at its showdown, and no play "
           "wins 9999 rounds with 0 folds once in 10^12 games"},
      {"ten thousand rounds, each forced after every fold its clock allows", voi([&](Json& l) {
         rounds(l, 10'000);
         l["NumberOfForcedPlays"] = 10'000;
         // 36 folds in each of 10,000 rounds. With the rounds themselves that makes 370,000 spots.
         l["NumberOfFolds"] = 360'000;
         // Each forced round lasts 20 s, shared by its 37 spots: about 0.54 s a spot. The time is
         // thus as claimed, and the number of wins has to be what refuses the log.
         l["AverageTimePerHand"] = 20.0 * 10'000 / 370'000;
       }), "no play wins 9999 rounds with 360000 folds"},
      // Without a fold a round is won at the chance of one spot, 52.03 %: 42 wins in a row, not 43.
      {"the most rounds won without a fold", voi([&](Json& l) {
         // 43 rounds are 42 wins. 0.5203 to the power of 42 is about 1.2 × 10^-12, still above the
         // limit of one in 10^12.
         rounds(l, 43);
         l["NumberOfForcedPlays"] = 0, l["NumberOfFolds"] = 0, l["AverageTimePerHand"] = 1.0;
       }), ""},
      {"a round more", voi([&](Json& l) {
         // One win more, 43 in all, has a chance of about 0.6 × 10^-12, which falls below the
         // limit.
         rounds(l, 44);
         l["NumberOfForcedPlays"] = 0, l["NumberOfFolds"] = 0, l["AverageTimePerHand"] = 1.0;
       }), "no play wins 43 rounds with 0 folds"},
      // Folding to better spots while the clock allows wins 86.56 % of rounds.
      {"the most rounds won with every fold the clocks allow", voi([&](Json& l) {
         // 192 rounds are 191 wins, and 0.8656 to the power of 191 is about 1.07 × 10^-12. This is
         // the highest score of the game that is accepted here, 191,000, and the board at the end
         // must show it.
         rounds(l, 192);
         // Each round is forced after 36 folds, so 192 × 36 = 6912 folds and 37 spots a round,
         // which share the 20 s below.
         l["NumberOfForcedPlays"] = 192, l["NumberOfFolds"] = 36 * 192;
         l["AverageTimePerHand"] = 20.0 / 37;
       }), ""},
      {"a round more than that", voi([&](Json& l) {
         // 192 wins have a chance of about 0.92 × 10^-12, just below the limit, with the folds and
         // the time raised in step.
         rounds(l, 193);
         l["NumberOfForcedPlays"] = 193, l["NumberOfFolds"] = 36 * 193;
         l["AverageTimePerHand"] = 20.0 / 37;
       }), "no play wins 192 rounds with 6948 folds"},
      // A fold or two a round: in between.
      {"a hundred rounds at two folds a round", voi([&](Json& l) {
         rounds(l, 100);
         // 300 spots of 2 s leave the clocks well satisfied, so the refusal rests on 99 wins being
         // too many for 200 folds.
         l["NumberOfForcedPlays"] = 0, l["NumberOfFolds"] = 200, l["AverageTimePerHand"] = 2.0;
       }), "no play wins 99 rounds with 200 folds"},
      {"ninety rounds at two folds a round", voi([&](Json& l) {
         // 89 wins with the same two folds a round are accepted. The limit for this way of playing
         // therefore lies between 89 and 98 wins or at one of them, and the pair of cases does not
         // fix it more closely.
         rounds(l, 90);
         l["NumberOfForcedPlays"] = 0, l["NumberOfFolds"] = 180, l["AverageTimePerHand"] = 2.0;
       }), ""},
      {"a forced round logged short of its clock", voi([](Json& l) { l["AverageTimePerHand"] = 2.5; }),
       "AverageTimePerHand is less than the spots take"},
      {"a median rank without a win", voi([](Json& l) {
         // The rest of the log is made to fit a game lost in its first round: no points, no folds,
         // no best hand. The median is then the one member that contradicts it.
         l["NumberOfRounds"] = 1, l["TotalScore"] = 0, l["MedianRank"] = "Royal Flush";
         l["NumberOfFolds"] = 0, l["NumberOfForcedPlays"] = 0, l["AverageTimePerHand"] = 1.0;
         l["BestHandCardValues"] = {-1, -1, -1, -1, -1}, l["BestHandCardSuits"] = {-1, -1, -1, -1, -1};
       }), "MedianRank must be \"N/A\" when no round was won"},
      {"a median above the best hand", voi([](Json& l) { l["MedianRank"] = "Flush"; }),
       "MedianRank is higher than the best hand's rank"},
      {"a best hand holding a card twice", voi([](Json& l) { l["BestHandCardSuits"][1] = 's'; }),
       "the best hand must be five different cards"},
      // Lucky wins are the won rounds of a high card: they, the median of the won rounds' ranks
      // (the first that half of them reach) and the best hand must tell one story.
      {"every win lucky, yet a royal flush best and median", voi([&](Json& l) {
         // Four rounds are three wins, all lucky. Both the median and the best hand contradict
         // that, and the expected reason is the one about the median.
         rounds(l, 4), hand(l, royalFlush), l["NumberOfLuckyWins"] = 3, l["MedianRank"] = "Royal Flush";
       }), "MedianRank must be \"N/A\" when at least half the won rounds were lucky"},
      {"every win lucky, yet a royal flush best", voi([&](Json& l) {
         // The same log with its median put right, so that the rule on the best hand is reached.
         rounds(l, 4), hand(l, royalFlush), l["NumberOfLuckyWins"] = 3, l["MedianRank"] = "N/A";
       }), "the best hand must be a high card when every won round was lucky"},
      {"every win lucky with a high card", voi([&](Json& l) {
         rounds(l, 4), hand(l, highCard), l["NumberOfLuckyWins"] = 3, l["MedianRank"] = "N/A";
       }), ""},
      {"two of three wins lucky and the median a pair", voi([&](Json& l) {
         // Ordered by rank the three wins are high card, high card, pair. Half of three is reached
         // at the second, a high card, so the default median "Pair" is wrong.
         rounds(l, 4), l["NumberOfLuckyWins"] = 2;
       }), "MedianRank must be \"N/A\" when at least half the won rounds were lucky"},
      {"two of three wins lucky, the median a high card", voi([&](Json& l) {
         rounds(l, 4), l["NumberOfLuckyWins"] = 2, l["MedianRank"] = "N/A";
       }), ""},
      {"one of three wins lucky and the median a high card", voi([&](Json& l) {
         // With one lucky win the order is high card, then two ranked hands. The second win
         // decides and is ranked, so "N/A" is wrong.
         rounds(l, 4), l["NumberOfLuckyWins"] = 1, l["MedianRank"] = "N/A";
       }), "MedianRank must name a rank when fewer than half the won rounds were lucky"},
      {"one of two wins lucky, the median a high card", voi([&](Json& l) {
         // The default log has two wins. One lucky win already is half of them, so the median
         // falls on the high card.
         l["NumberOfLuckyWins"] = 1, l["MedianRank"] = "N/A";
       }), ""},
      {"two of three wins lucky, and a high card best", voi([&](Json& l) {
         // One of the three wins was not lucky, so some won hand ranked above a high card, and the
         // best hand must be at least that one.
         rounds(l, 4), hand(l, highCard), l["NumberOfLuckyWins"] = 2, l["MedianRank"] = "N/A";
       }), "the best hand must beat a high card when fewer rounds were lucky"},
      {"no win lucky, and a high card best", voi([&](Json& l) {
         hand(l, highCard), l["MedianRank"] = "N/A";
       }), "MedianRank must name a rank when fewer than half the won rounds were lucky"},
      {"one win, a median below its hand", voi([&](Json& l) {
         // Two rounds are one win, so the median and the best hand are the same hand and cannot be
         // a pair and a royal flush.
         rounds(l, 2), hand(l, royalFlush);
       }), "MedianRank is below the best hand's rank, which takes two won rounds that were not lucky"},
      {"two wins, a median below the best hand", voi([&](Json& l) { hand(l, royalFlush); }), ""},
      {"one of two wins lucky, the other a royal flush", voi([&](Json& l) {
         // Half of the two wins were lucky, which makes the median "N/A", while the other win may
         // hold any rank. Median and best hand may therefore lie far apart.
         hand(l, royalFlush), l["NumberOfLuckyWins"] = 1, l["MedianRank"] = "N/A";
       }), ""},
      // A won round forced with the 37 spots its clock can deal (a fold takes the spot's exit,
      // 0.3 s, and the next one's wait, 0.25 s), then one spot lost.
      {"a forced round holding every spot its clock deals", voi([&](Json& l) {
         // Two rounds and 36 folds are 38 spots: 37 in the round that was won when its clock ran
         // out, and one in the round lost.
         rounds(l, 2);
         l["NumberOfFolds"] = 36;
         // 20 s for the forced round and a wait of 0.25 s for the lost spot, divided over all 38
         // spots.
         l["AverageTimePerHand"] = 20.25 / 38;
       }), ""},
      {"a spot more than that", voi([&](Json& l) {
         rounds(l, 2);
         // One fold more makes 39 spots in the same 20.25 s, more than the forced round's clock
         // can deal.
         l["NumberOfFolds"] = 37;
         l["AverageTimePerHand"] = 20.25 / 39;
       }), "AverageTimePerHand is less than the spots take"},
      {"a fold at no more than the wait before the next spot", voi([&](Json& l) {
         rounds(l, 2);
         l["NumberOfForcedPlays"] = 0, l["NumberOfFolds"] = 10;
         // Two rounds and ten folds are 12 spots. At 0.25 s each they come to 3 s, while the case
         // below shows that they need 6 s.
         l["AverageTimePerHand"] = (0.25 * 12) / 12;
       }), "AverageTimePerHand is less than the spots take"},
      {"a fold at its exit and the next spot's wait", voi([&](Json& l) {
         rounds(l, 2);
         l["NumberOfForcedPlays"] = 0, l["NumberOfFolds"] = 10;
         // Two spots at 0.25 s and ten folds at 0.55 s make 0.5 + 5.5 = 6 s, an average of 0.5 s.
         l["AverageTimePerHand"] = (0.25 * 2 + 0.55 * 10) / 12;
       }), ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.label);
    Json log = c.log;
    // The key is set last and differs for each case, so an accepted log is not mistaken for an
    // earlier one and a refused one can be found by name.
    log["LogKey"] = "case-" + std::to_string(i);
    // Dumped once and kept, because the stored body and its hash are compared with exactly the
    // text that was sent.
    const std::string text = log.dump();
    const Json r = Accept(p, {text});
    if (!*c.reason) {
      // Accepted must be 1, not merely Skipped empty: a log already recorded would also leave
      // Skipped empty.
      EXPECT_EQ(r["Accepted"], 1) << r;
      continue;
    }
    ASSERT_EQ(r["Skipped"].size(), 1u) << r;
    EXPECT_EQ(r["Skipped"][0]["LogKey"], log["LogKey"]);
    EXPECT_NE(r["Skipped"][0]["Reason"].get<std::string>().find(c.reason), std::string::npos) << r;
    // Kept aside: the whole text (it is short), its length and its hash.
    auto kept = server_->Data().Db().Acquire()->Execute(
        "SELECT body, body_length, reason FROM rejected_game_logs WHERE body_sha256 = $1", {server::Sha256Hex(text)});
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(kept.rows[0].Text(0), text);
    EXPECT_EQ(kept.rows[0].Int(1), static_cast<int64_t>(text.size()));
  }
  // Only the real ones count on the boards.
  EXPECT_EQ(Board(p, "VizoRevov_AllTime", false), Json::parse(R"([[null,0,4598625]])"));
  // The perfect game; the refused 7011 and the millions claimed in other cases leave no trace.
  EXPECT_EQ(Board(p, "ZudorovodIviz_AllTime", false), Json::parse(R"([[null,0,7010]])"));
  // 192 rounds, the last one lost, give 191 × 1000.
  EXPECT_EQ(Board(p, "VuzOvIzIver_AllTime", false), Json::parse(R"([[null,0,191000]])"));
}

// Covers what is kept of refused logs: the body is cut to a fixed size on a character boundary,
// stored together with the length and hash of the full text, kept once per text and account, and
// limited to the newest 100 of each account.
TEST_P(GamesTest, RefusedLogsAreKeptShortOncePerTextAndOnlyTheNewestOfAnAccount) {
  Player p = NewPlayer("sender"), q = NewPlayer("other");
  // A million characters in one entry: its first 4 KiB are kept, cut between characters.
  std::string huge = "{\"x\":\"" + std::string(4089, 'a') + "é" + std::string(1'000'000 - 4099, 'b') + "\"}";
  // Six bytes before the letters, 4089 letters, two bytes for the é, the filler and two closing
  // bytes make a million exactly. A change to one part has to be made up in another, or the é no
  // longer lies across the cut.
  ASSERT_EQ(huge.size(), 1'000'000u);
  EXPECT_EQ(Accept(p, {huge})["Skipped"].size(), 1u);
  auto kept = server_->Data().Db().Acquire()->Execute(
      "SELECT body, body_length, body_sha256 FROM rejected_game_logs WHERE account_id = $1", {p.id});
  ASSERT_EQ(kept.rows.size(), 1u);
  EXPECT_EQ(kept.rows[0].Text(0), huge.substr(0, 4095));  // "é" takes bytes 4095 and 4096
  EXPECT_EQ(kept.rows[0].Int(1), 1'000'000);
  // The hash is taken over the whole text and not over the kept part, so two long texts with the
  // same beginning remain apart.
  EXPECT_EQ(kept.rows[0].Text(2), server::Sha256Hex(huge));

  // A NUL byte ends what is kept (a PostgreSQL text cannot hold one), the same on both engines.
  const std::string nul = VrLog{}.Text() + std::string("\0<b>not json", 12);
  EXPECT_EQ(Accept(NewPlayer("nul"), {nul})["Skipped"].size(), 1u);
  auto cut = server_->Data().Db().Acquire()->Execute(
      "SELECT body, body_length FROM rejected_game_logs WHERE body_sha256 = $1", {server::Sha256Hex(nul)});
  ASSERT_EQ(cut.rows.size(), 1u);
  EXPECT_EQ(cut.rows[0].Text(0), VrLog{}.Text());
  // The length still counts the NUL and the eleven bytes after it, so the row shows that something
  // was cut off.
  EXPECT_EQ(cut.rows[0].Int(1), static_cast<int64_t>(nul.size()));

  // The same refused text sent again is kept once; past 100 the oldest of the account go.
  std::vector<std::string> bad;
  for (int i = 0; i < 120; ++i) bad.push_back("{\"GameType\":\"Chess\",\"n\":" + std::to_string(i) + "}");
  // Three batches of 40, as a batch has a maximum length and 120 logs at once would be refused
  // whole.
  for (size_t from = 0; from < bad.size(); from += 40)
    Accept(p, std::vector<std::string>(bad.begin() + static_cast<long>(from), bad.begin() + static_cast<long>(from + 40)));
  // Twice in one batch and already kept from before: neither copy may add a row or push out an
  // older one.
  Accept(p, {bad.back(), bad.back()});
  // The same text from another account gets a row of its own, so texts are told apart per account.
  Accept(q, {bad[0]});
  const std::string countOf = "SELECT COUNT(*) FROM rejected_game_logs WHERE account_id = '";
  // The sender had 121 different refused texts, the huge one and these 120, of which 100 remain.
  EXPECT_EQ(Count(countOf + p.id + "'"), 100);
  EXPECT_EQ(Count(countOf + q.id + "'"), 1);
  auto oldest = server_->Data().Db().Acquire()->Execute(
      "SELECT body FROM rejected_game_logs WHERE account_id = $1 ORDER BY id LIMIT 1", {p.id});
  // The huge text and bad[0] to bad[19] are the 21 oldest and have gone, which leaves bad[20] as
  // the first.
  EXPECT_EQ(oldest.rows.at(0).Text(0), bad[20]);
}

// Each Vizo Revov session takes at least 69.5 s; ten minutes a day hold eight of them.
TEST_P(GamesTest, AnAccountAddsAtMostADaysPlayAndTheRestWaits) {
  // 600 s a day. Eight sessions of 69.5 s take 556 s, and a ninth would need 625.5 s.
  settings_.limits.playMsPerDay = 10 * 60 * 1000;
  // The limit applies only to a server started with it, so the server from SetUp is replaced.
  Start();
  Player p = NewPlayer("busy");
  std::vector<std::string> logs;
  for (int i = 0; i < 12; ++i) logs.push_back(VrLog{.score = 1000 + i, .key = "day-" + std::to_string(i)}.Text());
  // Holds p by reference, which matters further down: after p has signed in again the same helper
  // uses the new ticket.
  auto games = [&] { return Stats(p, "VizoRevov")["VizoRevovAllTime"]["AllTimeGamesPlayed"].get<int>(); };

  ApiAnswer full = Submit(p, logs);
  EXPECT_EQ(full.status, 429) << full.raw;
  EXPECT_EQ(full.ErrorCode(), 1101);
  // The answer was 429, yet the logs that fitted were stored. A client can send the same batch
  // again later without sorting out what went through.
  EXPECT_EQ(games(), 8);
  // What is stored already costs nothing again.
  Json again = Accept(p, std::vector<std::string>(logs.begin(), logs.begin() + 8));
  EXPECT_EQ(again["AlreadyRecorded"], 8);
  EXPECT_EQ(Submit(p, logs).status, 429);
  // A quarter of a day gives back a quarter of the allowance: two more sessions.
  now_ += 6 * kHour;
  // 44 s were left and a quarter of a day brings 150 s, together 194 s. Two sessions need 139 s, a
  // third does not fit, so the answer is again 429.
  EXPECT_EQ(Submit(p, logs).status, 429);
  EXPECT_EQ(games(), 10);
  now_ += kDay;
  p = NewPlayer("busy");  // the session has expired meanwhile
  Json rest = Accept(p, logs);
  // The full batch is sent once more: the ten stored games cost nothing and the last two fit in
  // the day's allowance.
  EXPECT_EQ(rest["Accepted"], 2);
  EXPECT_EQ(rest["AlreadyRecorded"], 10);
  EXPECT_EQ(games(), 12);
  // The allowance is the account's own.
  EXPECT_EQ(Accept(NewPlayer("fresh"), {VrLog{.key = "day-0"}.Text()})["Accepted"], 1);
}

// Works out by hand what four games over three days must give in each part of the statistics, then
// adds sixteen more to show how far back the two lists of recent games reach.
TEST_P(GamesTest, VizoRevovStatisticsFromAFewLogs) {
  Player p = NewPlayer("vr-stats");
  const int64_t today = kSaturdayLate;
  // January (outside the thirty days), yesterday, and twice today.
  now_ = today - 46 * kDay;
  // 46 days before 7 March is 20 January, so this game counts in the totals and the months but not
  // in the thirty days.
  Accept(p, {VrLog{.score = 800, .streak = 1, .key = "jan"}.Text()});
  now_ = today - kDay;
  Accept(p, {VrLog{.score = 1000, .streak = 2, .hands = 4, .nuts = 1, .high = 1, .medium = 1, .low = 0,
                   .ranks = {0, 2, 1, 0, 1, 0, 0, 0, 0, 0}, .best = 400, .values = {9, 8, 7, 6, 5},
                   .suits = {'h', 'c', 'd', 'h', 's'}, .key = "yesterday"}
                 .Text()});
  now_ = today;
  // 1650 with a bonus hand found at 20 %: 1375 before it.
  Accept(p, {VrLog{.score = 1650, .bonus = 2, .streak = 3, .best = 600, .key = "today-1"}.Text(),
             VrLog{.score = 500, .streak = 1, .hands = 3, .nuts = 0, .high = 0, .medium = 1, .low = 1,
                   .ranks = {0, 1, 0, 1, 1, 0, 0, 0, 0, 0}, .best = 0, .values = {14, 2, 3, 4, 5},
                   .suits = {'d', 'c', 'd', 'h', 's'}, .key = "today-2"}
                 .Text()});

  Json s = Stats(p, "VizoRevov");
  // Sums over the four logs, for example hands 5 + 4 + 5 + 3 = 17, streaks (1 + 2 + 3 + 1) / 4 =
  // 1.75 and points before the bonus 800 + 1000 + 1375 + 500 = 3675. The average bonus is that of
  // the status, 2 / 4 = 0.5, not of the percentage.
  const Json expectedAllTime = {
      {"AllTimeGamesPlayed", 4},      {"AllTimeHighestScore", 1650},     {"AllTimeTotalPoints", 3950},
      {"AllTimeTotalPointsBeforeBonus", 3675}, {"AllTimeLongestStreak", 3}, {"AllTimeAverageStreak", 1.75},
      {"RecentStreak", 1},            {"AllTimeHighestHand", 600},       {"AllTimeNumHandsPlayed", 17},
      {"AllTimePair", 7},             {"AllTimeNumTwoPairs", 3},         {"AllTimeNumThreeOfKind", 3},
      {"AllTimeNumStraights", 2},     {"AllTimeNumFlushes", 2},          {"AllTimeNumFullHouse", 0},
      {"AllTimeFourOfKind", 0},       {"AllTimeStraightFlush", 0},       {"AllTimeRoyalFlush", 0},
      {"AllTimeNumBonus", 1},         {"AllTimeAverageBonus", 0.5},      {"AllTimeNumNutHandsPlayed", 3},
      {"AllTimeNumHighHandsPlayed", 3}, {"AllTimeNumMediumHandsPlayed", 4}, {"AllTimeNumLowHandsPlayed", 3},
  };
  // Compares the whole object, so a member added to the answer or missing from it fails here, not
  // just a wrong number.
  EXPECT_EQ(s["VizoRevovAllTime"], expectedAllTime);

  const Json& h = s["VizoRevovHistory"];
  EXPECT_EQ(h["Scores"], Json::parse("[800.0,1000.0,1650.0,500.0]"));
  EXPECT_EQ(h["GamesTimes"], Json::parse(R"(["20/01/2026 23:30:00","06/03/2026 23:30:00","07/03/2026 23:30:00","07/03/2026 23:30:00"])"));
  EXPECT_EQ(h["NumberOfHands"], Json::parse("[5.0,4.0,5.0,3.0]"));
  EXPECT_EQ(h["Streaks"], Json::parse("[1.0,2.0,3.0,1.0]"));
  EXPECT_EQ(h["Bonus"], Json::parse("[0.0,0.0,2.0,0.0]"));
  // The cards of all games lie in one flat list, five per game in the order of the games: four
  // games are 20 entries, and game i starts at 5 × i.
  EXPECT_EQ(h["BestHandValues"].size(), 20u);
  // Index 10 is the first card of the third game, today's first, whose default flush is in clubs.
  EXPECT_EQ(h["BestHandSuits"][10], 'c');
  EXPECT_EQ(h["BestHandValues"][15], 14);
  EXPECT_EQ(h["BestHandSuits"][19], 's');

  const Json& d = s["VizoRevovLastThirtyDays"];
  // Days without a game must be present as zeros too, or the series would no longer line up by
  // index.
  for (const auto& [member, list] : d.items()) EXPECT_EQ(list.size(), 30u) << member;
  Json games = Zeros(30), averages = Zeros(30), highs = Zeros(30), hands = Zeros(30), streaks = Zeros(30);
  games[28] = 1.0, games[29] = 2.0;
  // Today's average is (1650 + 500) / 2 = 1075. It is taken over the scores with the bonus
  // included.
  averages[28] = 1000.0, averages[29] = 1075.0;
  highs[28] = 1000.0, highs[29] = 1650.0;
  hands[28] = 4.0, hands[29] = 8.0;
  // An average and not the longest streak: today's games had 3 and 1, which gives 2.
  streaks[28] = 2.0, streaks[29] = 2.0;
  EXPECT_EQ(d["GamesPlayed"], games);
  EXPECT_EQ(d["AverageScores"], averages);
  EXPECT_EQ(d["HighScores"], highs);
  EXPECT_EQ(d["HandsPlayed"], hands);
  EXPECT_EQ(d["AverageStreak"], streaks);
  // Two pairs from the first game of the day and one from the second.
  EXPECT_EQ(d["Pair"][29], 3.0);

  Json months = Zeros(12), monthAverages = Zeros(12);
  months[9] = 1.0, months[11] = 3.0;
  // March holds three games, (1000 + 1650 + 500) / 3 = 1050, and January, two places earlier, the
  // one with 800.
  monthAverages[9] = 800.0, monthAverages[11] = 1050.0;
  EXPECT_EQ(s["VizoRevovLastTwelveMonths"], (Json{{"NumberOfGames", months}, {"Averages", monthAverages}}));
  EXPECT_EQ(s["VizoRevovRecentGames"], Json::parse("[800.0,1000.0,1650.0,500.0]"));

  // The history holds the last ten games, the recent list the last fifteen, oldest first.
  std::vector<std::string> many;
  // Scores rise by ten with each game, so a score tells which game stands at a given place in the
  // list.
  for (int i = 0; i < 16; ++i) many.push_back(VrLog{.score = 1000 + 10 * i, .key = "many-" + std::to_string(i)}.Text());
  EXPECT_EQ(Accept(p, many)["Accepted"], 16);
  s = Stats(p, "VizoRevov");
  EXPECT_EQ(s["VizoRevovHistory"]["Scores"].size(), 10u);
  // The last ten of the sixteen are those with i from 6 to 15, so the oldest shown scored 1000 +
  // 60.
  EXPECT_EQ(s["VizoRevovHistory"]["Scores"][0], 1060.0);
  EXPECT_EQ(s["VizoRevovRecentGames"].size(), 15u);
  EXPECT_EQ(s["VizoRevovRecentGames"][14], 1150.0);
}

// Does the same for the other two games, and also reads the statistics of a game that was not
// played yet, which must have the full shape with empty or zero content.
TEST_P(GamesTest, ZudorovodIvizAndVuzOvIzIverStatistics) {
  Player p = NewPlayer("holdem-stats");
  Accept(p, {ZiLog{.score = 700, .key = "z1"}.Text(),
             ZiLog{.score = 1300, .choiceWins = 10, .outcomeWins = 7, .choiceStreak = 10, .great = 5, .nice = 2,
                   .lightning = 4, .key = "z2"}
                 .Text()});
  Json s = Stats(p, "ZudorovodIviz");
  const Json& a = s["ZudorovodIvizAllTime"];
  EXPECT_EQ(a["GamesPlayed"], 2);
  // The type is tested apart because Json compares 2 and 2.0 as equal, so the line above would not
  // notice a change from a whole number to a fraction.
  EXPECT_TRUE(a["GamesPlayed"].is_number_integer());
  EXPECT_EQ(a["HighScore"], 1300.0);
  EXPECT_EQ(a["AverageScore"], 1000.0);
  EXPECT_EQ(a["PerfectGames"], 1.0);          // ten right answers: the ten regular rounds
  EXPECT_EQ(a["ChoiceWinPercent"], 75);       // 18 of 24 answers
  EXPECT_TRUE(a["ChoiceWinPercent"].is_number_integer());
  EXPECT_EQ(a["OutcomeWinPercent"], 54.0);    // 13 of 24
  EXPECT_EQ(a["ChoiceHighStreak"], 10.0);
  // The most in one game, the larger of 3 and 4, whereas the counts below it are sums over both
  // games.
  EXPECT_EQ(a["LightningRound"], 4.0);
  EXPECT_EQ(a["CorrectGoodChoices"], 4.0);
  EXPECT_EQ(a["Pairs"], 4.0);
  const Json& h = s["ZudorovodIvizHistory"];
  EXPECT_EQ(h["Scores"], Json::parse("[700,1300]"));
  EXPECT_EQ(h["ChoiceWins"], Json::parse("[8,10]"));
  EXPECT_EQ(h["Times"], Json::parse(R"(["07/03/2026 23:30:00","07/03/2026 23:30:00"])"));
  const Json& d = s["ZudorovodIvizLastThirtyDays"];
  EXPECT_EQ(d.size(), 17u);
  EXPECT_EQ(d["NumberOfGamesPlayed"][29], 2.0);
  EXPECT_EQ(d["CorrectRateStrong"][29], 2.0);
  EXPECT_EQ(s["ZudorovodIvizRecentGames"], Json::parse("[700.0,1300.0]"));

  // Vuz Ov Iz Iver before any game: the shape with no game in it.
  Json v = Stats(p, "VuzOvIzIver");
  EXPECT_EQ(v["VuzOvIzIverAllTime"]["GamesPlayed"], 0);
  // The history is an empty list, not zeros, since it has one entry per game. The day and month
  // series keep their fixed lengths.
  EXPECT_EQ(v["VuzOvIzIverHistory"]["Scores"], Json::array());
  EXPECT_EQ(v["VuzOvIzIverLastThirtyDays"]["HandsWon"], Zeros(30));
  EXPECT_EQ(v["VuzOvIzIverLastTwelveMonths"]["Averages"], Zeros(12));
  EXPECT_EQ(v["VuzOvIzIverHighestScore"], 0);
  // Two games: 3 rounds (2 won) with 4 folds in 7 spots, and 1 round lost at once.
  Accept(p, {VoiLog{.key = "v1"}.Text(),
             VoiLog{.rounds = 1, .folds = 1, .forced = 1, .median = "N/A", .averageTime = 10,
                    .values = {-1, -1, -1, -1, -1}, .suits = {-1, -1, -1, -1, -1}, .key = "v2"}
                 .Text()});
  v = Stats(p, "VuzOvIzIver");
  const Json& va = v["VuzOvIzIverAllTime"];
  EXPECT_EQ(va["GamesPlayed"], 2);
  EXPECT_EQ(va["RoundsPlayed"], 4.0);
  // Spots and not rounds: 3 + 4 in the first game and 1 + 1 in the second.
  EXPECT_EQ(va["HandsPlayed"], 9.0);
  EXPECT_EQ(va["TotalFolds"], 5.0);
  EXPECT_EQ(va["ForcedPlays"], 2.0);
  EXPECT_EQ(va["HighestRound"], 3.0);
  EXPECT_EQ(va["TimePlayed"], 41.0);  // 7 spots of 3 s and 2 of 10 s
  // Weighted by the spots of each game. The plain mean of the two averages, 3 and 10, would be 6.5
  // and wrong.
  EXPECT_DOUBLE_EQ(va["AvgTimePerHand"].get<double>(), 41.0 / 9);
  const Json& vh = v["VuzOvIzIverHistory"];
  EXPECT_EQ(vh["Scores"], Json::parse("[2000.0,0.0]"));
  EXPECT_EQ(vh["RoundReached"], Json::parse("[3.0,1.0]"));
  // Forced plays per round, as whole numbers: 1 of 3 is 33 and 1 of 1 is 100.
  EXPECT_EQ(vh["ForcedPlayPercent"], Json::parse("[33.0,100.0]"));
  EXPECT_EQ(vh["MedianRank"], Json::parse(R"(["Pair","N/A"])"));
  // Folds per round, 4 folds over 3 rounds.
  EXPECT_DOUBLE_EQ(vh["AvgFoldsRd"][0].get<double>(), 4.0 / 3);
  EXPECT_EQ(vh["AvgTimeHand"], Json::parse("[3.0,10.0]"));
  EXPECT_EQ(vh["Times"].size(), 2u);
  EXPECT_EQ(v["VuzOvIzIverLastThirtyDays"]["HandsWon"][29], 2.0);
  EXPECT_EQ(v["VuzOvIzIverLastThirtyDays"]["AverageScore"][29], 1000.0);
  EXPECT_EQ(v["VuzOvIzIverHighestScore"], 2000);

  // An unknown name, a value that is not a text and a missing member all have to be reported
  // against the same field.
  for (const Json& parameter : {Json{{"GameType", "none"}}, Json{{"GameType", 1}}, Json::object()}) {
    ApiAnswer bad = client_->Post("/v1/scripts/GetStats", {{"Parameter", parameter}}, p.ticket);
    EXPECT_EQ(bad.status, 400) << parameter;
    EXPECT_TRUE(bad.body["errorDetails"].contains("Parameter.GameType")) << bad.raw;
  }
}

// Mixes two games in one batch and follows both the tallies and the boards. A batch must not let
// the scores of one game reach the other's boards, nor replace a better score by a later, lower
// one.
TEST_P(GamesTest, ABatchOfTwoGamesCountsEachGameAndKeepsEachBoardsBest) {
  Player p = NewPlayer("two-games");
  Player q = NewPlayer("rival");
  Accept(q, {VrLog{.score = 1300, .key = "q"}.Text()});
  Accept(p, {VrLog{.score = 1500, .key = "v1"}.Text(), ZiLog{.score = 700, .key = "z1"}.Text()});
  // A lower Vizo Revov score and a higher hold'em one: only the hold'em boards change.
  Json second = Accept(p, {VrLog{.score = 1200, .key = "v2"}.Text(), ZiLog{.score = 1300, .key = "z2"}.Text(),
                           VrLog{.score = 900, .key = "v3"}.Text()});
  EXPECT_EQ(second["Accepted"], 3);
  EXPECT_EQ(Stats(p, "VizoRevov")["VizoRevovAllTime"]["AllTimeGamesPlayed"], 3);
  EXPECT_EQ(Stats(p, "VizoRevov")["VizoRevovHistory"]["Scores"], Json::parse("[1500,1200,900]"));
  EXPECT_EQ(Stats(p, "ZudorovodIviz")["ZudorovodIvizAllTime"]["GamesPlayed"], 2);
  EXPECT_EQ(Stats(p, "ZudorovodIviz")["ZudorovodIvizHistory"]["Scores"], Json::parse("[700,1300]"));
  // All games were played at the same moment on the clock, so the three periods must show the same
  // rows.
  for (const char* period : {"_Daily", "_Weekly", "_AllTime"}) {
    SCOPED_TRACE(period);
    EXPECT_EQ(Board(p, std::string("VizoRevov") + period, false),
              Json::parse(R"([[null,0,1500],[null,1,1300]])"));
    EXPECT_EQ(Board(q, std::string("VizoRevov") + period, true),
              Json::parse(R"([[null,0,1500],[null,1,1300]])"));
    EXPECT_EQ(Board(p, std::string("ZudorovodIviz") + period, true), Json::parse(R"([[null,0,1300]])"));
  }
  // Each board counts each player once in its bands.
  EXPECT_EQ(Count("SELECT COALESCE(SUM(players), 0) FROM leaderboard_bands"), 3 * 3);
  // Three entries, two players on one game and one on the other, over three periods make the 9
  // above. When a better score moves a player from one band to another, the old band has to lose
  // exactly one player, which a negative count would contradict.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM leaderboard_bands WHERE players < 0"), 0);
}

// Plays out ties, repeated scores and lower scores among four players, then reads the boards from
// the top and around each player. A fifth player who has not played reads them as well.
TEST_P(GamesTest, LeaderboardsKeepTheBestScorePerPeriodWithTheServicesPositions) {
  Player ann = NewPlayer("ann", "Ann"), bob = NewPlayer("bob", "Bob"), cat = NewPlayer("cat"),
         dan = NewPlayer("dan", "Dan"), eve = NewPlayer("eve", "Eve");
  auto play = [&](const Player& p, std::vector<std::string> logs) {
    // Each batch comes a second later than the one before, because equal scores are ordered by who
    // reached them first and that needs different times.
    now_ += 1000;
    Accept(p, logs);
  };
  play(ann, {VrLog{.score = 900, .key = "a1"}.Text(), VrLog{.score = 1400, .key = "a2"}.Text()});
  play(bob, {VrLog{.score = 1400, .key = "b1"}.Text()});  // ties with Ann, who reached it first
  play(cat, {VrLog{.score = 2000, .key = "c1"}.Text()});
  play(dan, {VrLog{.score = 100, .key = "d1"}.Text()});
  play(ann, {VrLog{.score = 1000, .key = "a3"}.Text()});  // below her best: changes nothing
  play(ann, {VrLog{.score = 1400, .key = "a4"}.Text()});  // her best again: keeps her place
  // Another game's logs count on that game's boards only, whatever boards a log names.
  play(dan, {ZiLog{.score = 3000, .key = "z"}.Text()});

  // Ann keeps place 1 ahead of Bob with the same 1400, even after she scored it again later. Ties
  // still get places of their own, 1 and 2.
  const Json top = Json::parse(R"([[null,0,2000],["Ann",1,1400],["Bob",2,1400]])");
  for (const char* board : {"VizoRevov_Daily", "VizoRevov_Weekly", "VizoRevov_AllTime"})
    EXPECT_EQ(Board(eve, board, false, 3), top) << board;
  EXPECT_EQ(Board(eve, "ZudorovodIviz_AllTime", false), Json::parse(R"([["Dan",0,3000]])"));

  // Around a player: the neighbours with their places; one who has not played is placed last.
  EXPECT_EQ(Board(bob, "VizoRevov_Daily", true, 3), Json::parse(R"([["Ann",1,1400],["Bob",2,1400],["Dan",3,100]])"));
  // Cat is first and has nobody above, so the window moves down and still shows three rows.
  EXPECT_EQ(Board(cat, "VizoRevov_Daily", true, 3), Json::parse(R"([[null,0,2000],["Ann",1,1400],["Bob",2,1400]])"));
  EXPECT_EQ(Board(dan, "VizoRevov_Daily", true, 3), Json::parse(R"([["Ann",1,1400],["Bob",2,1400],["Dan",3,100]])"));
  // Eve has no score, yet appears with 0 at position 4, after the four who played. Asking for a
  // single row in the next line shows that this row is her own.
  EXPECT_EQ(Board(eve, "VizoRevov_Daily", true, 3), Json::parse(R"([["Bob",2,1400],["Dan",3,100],["Eve",4,0]])"));
  EXPECT_EQ(Board(eve, "VizoRevov_Daily", true, 1), Json::parse(R"([["Eve",4,0]])"));
  EXPECT_EQ(Board(eve, "VuzOvIzIver_Weekly", true), Json::parse(R"([["Eve",0,0]])"));
  // The list from the top does not invent a row for the reader, unlike the one around a player
  // just above.
  EXPECT_EQ(Board(eve, "VuzOvIzIver_Weekly", false), Json::array());

  // Another title's players are on boards of their own.
  Player other = NewPlayer("other-title", "Olga", "0C0C0");
  // Position 0 shows that the four players of the first title are not counted in front of her.
  EXPECT_EQ(Board(other, "VizoRevov_AllTime", true), Json::parse(R"([["Olga",0,0]])"));

  // An unknown board, too few rows, too many rows and no board named at all.
  for (const Json& body : {Json{{"StatisticName", "VizoRevov_Monthly"}, {"MaxResultsCount", 3}},
                           Json{{"StatisticName", "VizoRevov_Daily"}, {"MaxResultsCount", 0}},
                           Json{{"StatisticName", "VizoRevov_Daily"}, {"MaxResultsCount", 101}},
                           Json{{"MaxResultsCount", 3}}}) {
    ApiAnswer a = client_->Post("/v1/leaderboards/top", body, eve.ticket);
    EXPECT_EQ(a.status, 400) << body;
  }
}

// Once a board is served from memory, each change stored after that must show in the very next
// answer: a new score, a new name, and a tie that has to keep its order.
TEST_P(GamesTest, ABoardAnsweredFromMemoryShowsEachScoreAndNameOnceStored) {
  Player ann = NewPlayer("ann", "Ann"), bob = NewPlayer("bob"), cat = NewPlayer("cat");
  Accept(ann, {VrLog{.score = 900, .key = "a1"}.Text()});
  // A board in memory belongs to one period, so asking for it takes the period's key at the
  // service's present time.
  const int64_t allTime = server::games::PeriodKey(server::games::Period::AllTime, now_);
  // Real time from the steady clock, as now_ stands still here and would never reach a deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Board(ann, "VizoRevov_AllTime", false),
         !server_->Api().Boards().InMemory(kTitle, "VizoRevov_AllTime", allTime)) {
    // Ends the wait with a message instead of hanging if the board stays out of memory for 20 s.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the board never came into memory";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  now_ += 1000;
  Accept(bob, {VrLog{.score = 1200, .key = "b1"}.Text()});
  EXPECT_EQ(Board(ann, "VizoRevov_AllTime", false), Json::parse(R"([[null,0,1200],["Ann",1,900]])"));
  // Only the name changes here and no score is sent, so the rows in memory must follow the account
  // as well.
  ASSERT_EQ(client_->Post("/v1/account/display-name", {{"DisplayName", "Bob"}}, bob.ticket).status, 200);
  // Cat has not played and is placed after both, with 0 and no name.
  EXPECT_EQ(Board(cat, "VizoRevov_AllTime", true),
            Json::parse(R"([["Bob",0,1200],["Ann",1,900],[null,2,0]])"));
  now_ += 1000;
  Accept(cat, {VrLog{.score = 900, .key = "c1"}.Text()});  // ties with Ann, who was first
  EXPECT_EQ(Board(cat, "VizoRevov_AllTime", true),
            Json::parse(R"([["Bob",0,1200],["Ann",1,900],[null,2,900]])"));
}

// Follows one score across midnight and across the start of a week, once by moving the service's
// clock for everyone and once by skipping a day for one player, so that two players see different
// periods at the same moment.
TEST_P(GamesTest, PeriodsEndAtMidnightAndOnMondayOnThePlayersClock) {
  Player ann = NewPlayer("ann", "Ann"), bob = NewPlayer("bob", "Bob");
  now_ = kSaturdayLate;  // Saturday 23:30
  Accept(ann, {VrLog{.score = 100, .key = "saturday"}.Text()});
  EXPECT_EQ(Board(bob, "VizoRevov_Daily", false), Json::parse(R"([["Ann",0,100]])"));

  now_ = kSaturdayLate + kHour;  // Sunday 00:30: a new day, the same week
  // The daily board starts empty on the new day, while the weekly one below still shows Saturday's
  // score.
  EXPECT_EQ(Board(bob, "VizoRevov_Daily", false), Json::array());
  EXPECT_EQ(Board(bob, "VizoRevov_Weekly", false), Json::parse(R"([["Ann",0,100]])"));
  // Around herself Ann is shown with 0 and not with yesterday's 100.
  EXPECT_EQ(Board(ann, "VizoRevov_Daily", true), Json::parse(R"([["Ann",0,0]])"));

  // Ann skips a day: her clock says Monday 00:30, a new week for her alone.
  ApiAnswer skip = SkipDays(ann, 1);
  ASSERT_EQ(skip.status, 200) << skip.raw;
  EXPECT_EQ(skip.body["Result"]["TotalDaysSkipped"], 1);
  EXPECT_EQ(Board(ann, "VizoRevov_Weekly", false), Json::array());
  EXPECT_EQ(Board(bob, "VizoRevov_Weekly", false), Json::parse(R"([["Ann",0,100]])"));
  Accept(ann, {VrLog{.score = 70, .key = "monday"}.Text()});
  EXPECT_EQ(Board(ann, "VizoRevov_Daily", false), Json::parse(R"([["Ann",0,70]])"));
  EXPECT_EQ(Board(ann, "VizoRevov_Weekly", false), Json::parse(R"([["Ann",0,70]])"));
  // The all-time board keeps her better score of 100, although 70 is the later one.
  EXPECT_EQ(Board(ann, "VizoRevov_AllTime", false), Json::parse(R"([["Ann",0,100]])"));
  // Bob is still on Sunday, so his week is the one that has her 100. Her 70 belongs to a week that
  // has not begun for him.
  EXPECT_EQ(Board(bob, "VizoRevov_Weekly", false), Json::parse(R"([["Ann",0,100]])"));
  EXPECT_EQ(Board(bob, "VizoRevov_Daily", false), Json::array());

  // Her day series follow her clock too: Saturday's game is two days back.
  Json days = Stats(ann, "VizoRevov")["VizoRevovLastThirtyDays"]["GamesPlayed"];
  // Today on her clock is Monday, with the game of 70 points. Index 28, Sunday, has no game.
  EXPECT_EQ(days[29], 1.0);
  EXPECT_EQ(days[27], 1.0);
  EXPECT_EQ(Stats(ann, "VizoRevov")["VizoRevovHistory"]["GamesTimes"][1], "09/03/2026 00:30:00");

  // Zero and negative days would stop or turn back the clock, and 367 lies above the limit.
  for (int bad : {0, -1, 367}) EXPECT_EQ(SkipDays(ann, bad).status, 400) << bad;
}

// A log sent late (played offline) keeps the time it was played as its history's time, on the
// player's clock; the time it was sent stays what the boards and day tallies go by.
TEST_P(GamesTest, AHistoryEntryIsTimedWhenItsGameWasPlayed) {
  Player ann = NewPlayer("ann", "Ann");
  now_ = kSaturdayLate;  // Saturday 23:30
  struct Case {
    const char* what;
    // No value means that the log is sent without PlayedAt, which is a different case from a value
    // that is refused.
    std::optional<Json> playedAt;
    const char* shown;
  } cases[] = {
      {"no time: when it was sent", std::nullopt, "07/03/2026 23:30:00"},
      {"played 40 minutes before", Json(kSaturdayLate - 40 * 60 * 1000), "07/03/2026 22:50:00"},
      {"played 25 hours before", Json(kSaturdayLate - 25 * kHour), "06/03/2026 22:30:00"},
      {"a time ahead of the service's", Json(kSaturdayLate + kHour), "07/03/2026 23:30:00"},
  };
  // Gives every log a new key. With the same key the second log would count as recorded already
  // and add no history entry.
  int n = 0;
  for (const Case& c : cases) {
    Accept(ann, {VrLog{.score = 100, .key = "log" + std::to_string(++n), .playedAt = c.playedAt}.Text()});
    // The newest entry is last, in the order in which the logs were sent, even when the game was
    // played earlier than the one before it.
    EXPECT_EQ(Stats(ann, "VizoRevov")["VizoRevovHistory"]["GamesTimes"].back(), c.shown) << c.what;
  }
  // Played before a day skipped, sent after: as long before the player's clock.
  ASSERT_EQ(SkipDays(ann, 1).status, 200);
  Accept(ann, {VrLog{.score = 100, .key = "after-the-skip", .playedAt = Json(kSaturdayLate - 10 * 60 * 1000)}.Text()});
  // Her clock says Sunday 23:30 and the game was played ten minutes before it was sent, so the
  // entry reads 23:20 on Sunday, not 23:20 on Saturday.
  EXPECT_EQ(Stats(ann, "VizoRevov")["VizoRevovHistory"]["GamesTimes"].back(), "08/03/2026 23:20:00");
  // The day the boards count it on is the day it was sent.
  EXPECT_EQ(Stats(ann, "VizoRevov")["VizoRevovLastThirtyDays"]["GamesPlayed"][29], 1.0);

  for (const Json& bad : {Json(-1), Json("yesterday"), Json(1.5)}) {
    // A PlayedAt that is no valid time has the whole log refused, while the one ahead of the
    // service's clock above was accepted and shown at the time it was sent.
    Json result = Accept(ann, {VrLog{.key = "bad", .playedAt = bad}.Text()});
    EXPECT_EQ(result["Skipped"].size(), 1u) << bad;
  }
}

TEST_P(GamesTest, AProductionServiceRefusesToSkipDays) {
  // The setting is read when the server starts, so it has to change before Start is called again.
  settings_.allowSkipDays = false;
  Start();
  Player p = NewPlayer("production");
  ApiAnswer a = SkipDays(p, 1);
  EXPECT_EQ(a.status, 403) << a.raw;
  EXPECT_EQ(a.body["errorName"], "NotAllowed");
  // The refusal must also leave the clock alone, which the answer by itself does not show.
  EXPECT_EQ(server_->Data().ClockOffset(p.id), 0);
}

// The operator scripts answer from the stand-in operator (tests/server/operator_test.cpp): here,
// a session the operator does not know is no session.
TEST_P(GamesTest, TheOperatorScriptsAnswerThatAnUnknownSessionIsNotSignedIn) {
  Player p = NewPlayer("operator");
  // A complete set of members with a session the operator does not know, so the requests pass the
  // service's own validation and reach the operator.
  const Json cookies = {{"IpAddress", "203.0.113.7"}, {"Token", "t"}, {"Signature", "s"}, {"WebId", ""}};
  Json claim = cookies;
  claim["PrizeIndex"] = 2;
  claim["PrizeId"] = "prize_2";
  ApiAnswer info = client_->Post("/v1/scripts/GetVardelUserInfo", {{"Parameter", cookies}}, p.ticket);
  ASSERT_EQ(info.status, 200) << info.raw;
  // Not being signed in is a normal answer with status 200 and errorCode 0. The client tells it
  // from a failure by signedIn.
  EXPECT_EQ(info.body["Result"], (Json{{"signedIn", false}, {"rmOkay", false}, {"errorCode", 0}}));
  ApiAnswer refused = client_->Post("/v1/scripts/ClaimPrizeRequest", {{"Parameter", claim}}, p.ticket);
  ASSERT_EQ(refused.status, 200) << refused.raw;
  EXPECT_EQ(refused.body["Result"], (Json{{"signedIn", false}, {"prizeOkay", false}, {"errorCode", 0}}));
  // The same session without a prize named: this is refused by the service as a faulty request,
  // with the missing member named.
  ApiAnswer bad = client_->Post("/v1/scripts/ClaimPrizeRequest", {{"Parameter", cookies}}, p.ticket);
  EXPECT_EQ(bad.status, 400);
  EXPECT_TRUE(bad.body["errorDetails"].contains("Parameter.PrizeIndex")) << bad.raw;
}

// Without this instantiation gtest would run none of the tests above. The name function makes the
// engine readable in the name of each test.
INSTANTIATE_TEST_SUITE_P(Engines, GamesTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         testing_support::EngineParamName());
