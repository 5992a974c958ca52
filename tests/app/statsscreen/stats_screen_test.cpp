// The statistics screen over the data hub and the fake back end: the sign-in, submission and
// fetch before any tab, what each outcome shows on each tab, tab switches, the info popup, and
// answers that come after the screen is gone.

#include <gtest/gtest.h>

#include <string>

#include "app/home/home_templates.h"
#include "app/leaderboards/leaderboard_fixture.h"
#include "app/leaderboards/leaderboard_sub_screen.h"
#include "app/states/main_state_director.h"
#include "app/stats/graph_layouts.h"
#include "app/stats/player_stats.h"
#include "app/stats/play_history.h"
#include "app/statsscreen/mini_game_stats_screen.h"
#include "app/statsscreen/stats_screen_templates.h"
#include "data/vizorevov_stats_data.h"
#include "engine/audio/audio_toolkit.h"
#include "poker/widgets/card_sprites.h"
#include "ui/localization/localizer.h"

using Availability = MiniGameStatsScreenController::DataAvailabilty;
using testing_support::BackendOp;
using testing_support::FakeAnswer;

namespace {

// A player with two finished games. Each array under VizoRevovHistory holds one entry per game in
// the same order, so entry 0 of every array is the game of 05/03 and entry 1 that of 07/03.
// AllTimeGamesPlayed has the same count, 2; a game added here needs an entry in every array and a
// higher count.
constexpr const char* kPlayed = R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":2},
  "VizoRevovHistory":{"Scores":[1200,2300],"NumberOfHands":[8,11],"Streaks":[3,4],
    "BestHandScores":[500,610],"Nuts":[2,1],"Bonus":[3,2],
    "GamesTimes":["05/03/2026 10:00:00","07/03/2026 12:29:00"]}})";
// Zero games and no history at all. The request still succeeds, which is what separates the NoDota
// outcome from Offline.
constexpr const char* kNone = R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":0}})";

// Puts a signed-in player with two games behind the screen, so a test states only what differs
// from that: another answer, another build type, a missing login. A test opens the screen with
// Open, lets time pass with Wait, then reads the screen through the small helpers below. The build
// type is a static of LocalCache and outlives the fixture, so it is saved on construction and put
// back by the destructor, even when an ASSERT ends the test early.
struct StatsScreenFixture : testing_support::LeaderboardFixture {
  VizoRevovData* vizoRevov = nullptr;
  MiniGameStatsScreenController* screen = nullptr;
  BuildType savedBuild = LocalCache::BuildType;

  StatsScreenFixture() {
    world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
    RegisterHomeTemplates(templates);
    RegisterMiniGameArtTemplates(templates, ShippedMiniGameData());
    RegisterStatsScreenTemplates(world);
    vizoRevov = world.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();
    vizoRevov->_graphLayouts = StatsGraphLayouts::ShippedGraphLayouts(MiniGames::GameType::VizoRevov);
    vizoRevov->NQInitialize();
    Game(MiniGames::GameType::VizoRevov);
    // Stands for every statistics request until a test sets another default, so a test that needs
    // a different answer must set it before Open.
    backend.SetDefault(BackendOp::GetStatsData, Stats(kPlayed));
    // The toolkit is a singleton, so its log can still hold sounds from an earlier test.
    engine::AudioToolkit::Instance().ClearPlayLog();
  }
  ~StatsScreenFixture() override { LocalCache::BuildType = savedBuild; }

  // The answer comes after the given number of seconds; tests use the delay to look at the screen,
  // or destroy it, while the request is still out.
  static FakeAnswer Stats(const char* json, float after = 0) {
    FakeAnswer a = FakeAnswer::Success().After(after);
    a.statsJson = json;
    return a;
  }
  // The screen, opened as its state opens it.
  MiniGameStatsScreenController* Open(StatsState tab = StatsState::PlayHistory) {
    // Overwrites the pointer to any earlier screen without destroying it, so a test that opens
    // twice must destroy the first one itself. Right after this returns the statistics may still
    // be on their way; most checks need a Wait first.
    screen = Make<MiniGameStatsScreenController>(StateTemplatePath(BaseGameStates::MiniGameStatsState),
                                                 canvas.object);
    screen->Initialize(MiniGames::GameType::VizoRevov, nullptr, tab);
    return screen;
  }
  bool Content() const { return screen->_miniGameStatsContainer->Owner()->ActiveSelf(); }
  bool Offline() const { return screen->_offlineMessage->ActiveSelf(); }
  bool Join() const { return screen->_joinButton->ActiveSelf(); }
  // The offline message's text is the key's.
  bool OfflineSays(const char* key) const {
    // Compared with the localized string instead of fixed English text, so the check holds in
    // whichever language is set.
    return screen->_offlineMessage->GetComponentInChildren<engine::Label>(true)->Text() ==
           localization->GetString(key);
  }
  engine::Color TabColor(int i) const { return screen->_statButtons[i]->GetColor(); }
  engine::Color GameColor() const {
    return MiniGames::GetMiniGameData(MiniGames::GameType::VizoRevov)->Color;
  }
  int Fetches() const { return backend.CallCount(BackendOp::GetStatsData); }
};

}  // namespace

// Covers the short path: no login and no submission to wait for. The fetch has to show up within
// 0.1 s, far less than the 2 s that follow a submission.
TEST_F(StatsScreenFixture, SignedInWithNothingPendingTheFetchStartsAtOnce) {
  Open();
  Wait(0.1f);
  EXPECT_EQ(Fetches(), 1);
  EXPECT_EQ(screen->Availability(), Availability::DataAvailable);
  EXPECT_TRUE(Content());
  EXPECT_FALSE(Offline());
  EXPECT_FALSE(Join());
  auto* history = dynamic_cast<PlayHistorySubScreen*>(screen->Tab(StatsState::PlayHistory));
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->Owner()->ActiveInHierarchy());
  EXPECT_EQ(screen->Tab(StatsState::PlayerStats), nullptr);  // made on first need
  EXPECT_EQ(TabColor(0), GameColor());
  EXPECT_EQ(TabColor(1), screen->_inactiveColor);
  EXPECT_EQ(screen->_titleText->Text(), localization->GetString(MiniGames::GetMiniGameData(MiniGames::GameType::VizoRevov)->DisplayNameTitleKey));
}

TEST_F(StatsScreenFixture, SubmittedLogsDelayTheFetchByTwoSeconds) {
  QueueLogs(2);
  Open(StatsState::PlayerStats);
  // Has to cover BatchWaitTime plus the 2 s delay, or the fetch has not been made yet when it is
  // counted. Both queued logs go out in a single call.
  Wait(3.0f);
  ASSERT_EQ(backend.CallCount(BackendOp::SubmitGameResult), 1);
  ASSERT_EQ(Fetches(), 1);
  // The hub reports the batch once its wait after the send is over; the fetch follows 2 s later.
  const float sent = backend.LastCall(BackendOp::SubmitGameResult)->time;
  const float asked = backend.LastCall(BackendOp::GetStatsData)->time;
  // Measured between the two recorded calls, not from Open, so time spent before the submission
  // does not count. The 0.05 s leaves room for frame steps.
  EXPECT_NEAR(asked - sent, PersistentDataStorage::BatchWaitTime + 2.0f, 0.05f);
  EXPECT_EQ(screen->ShownIndex(), 1);
  auto* stats = dynamic_cast<PlayerStatsSubScreen*>(screen->Tab(StatsState::PlayerStats));
  ASSERT_NE(stats, nullptr);
  EXPECT_TRUE(stats->IsInitialized());
  EXPECT_EQ(stats->PageCount(), 5);
}

// All the cases run in one fixture, one after the other. Each arranges its outcome, opens on the
// history, checks it, switches to the leaderboards and checks again. A player without games shows
// why both tabs are needed: the history gives way to the message, while the boards still show.
TEST_F(StatsScreenFixture, WhatEachOutcomeShowsOnEachTab) {
  // {content, offline message, join button} on the history and on the leaderboards tab.
  struct Case {
    const char* name;
    // Gets the fixture as a parameter because the lambdas capture nothing; the loop calls it
    // before the screen opens.
    std::function<void(StatsScreenFixture&)> arrange;
    Availability availability;
    MiniGameStatsScreenController::Shown history, leaderboards;
    const char* key;  // the offline message's text
  } cases[] = {
      {"games played", [](auto&) {}, Availability::DataAvailable, {true, false, false}, {true, false, false}, ""},
      {"no games", [](auto& f) { f.backend.SetDefault(BackendOp::GetStatsData, Stats(kNone)); },
       Availability::NoDota, {false, true, false}, {true, false, false}, "stats_noDataAvailable"},
      {"request failed",
       [](auto& f) { f.backend.SetDefault(BackendOp::GetStatsData, FakeAnswer::Failure("Network Not Reachable")); },
       Availability::Offline, {false, true, false}, {false, true, false}, "stats_offline"},
      {"statistics off", [](auto& f) { f.vizoRevov->StatsEnabled = false; }, Availability::Offline,
       {false, true, false}, {false, true, false}, "stats_offline"},
      {"free build guest",
       [](auto& f) {
         // The account prompt needs both the free build and an empty user name. The two rows after
         // this one change only one of them each, and both get DataAvailable.
         LocalCache::BuildType = BuildType::F2P;
         f.backend.userName.clear();
       },
       Availability::F2PPendingAccount, {false, false, true}, {false, false, true}, ""},
      {"free build named", [](auto&) { LocalCache::BuildType = BuildType::F2P; },
       Availability::DataAvailable, {true, false, false}, {true, false, false}, ""},
      {"real prizes guest", [](auto& f) { f.backend.userName.clear(); }, Availability::DataAvailable,
       {true, false, false}, {true, false, false}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(*this);
    Open();
    Wait(0.1f);
    EXPECT_EQ(screen->Availability(), c.availability);
    // Compares all three flags at once, so a message left standing beside the content fails as
    // well.
    EXPECT_EQ((MiniGameStatsScreenController::Shown{Content(), Offline(), Join()}), c.history);
    // An empty key means the case shows no offline message, so there is no text to check.
    if (*c.key) EXPECT_TRUE(OfflineSays(c.key));
    screen->OnStatButton(2);
    // Long enough for the old tab to hide and the next to take its place; the switch is not
    // immediate.
    Wait(1.0f);
    EXPECT_EQ(screen->ShownIndex(), 2);
    EXPECT_EQ((MiniGameStatsScreenController::Shown{Content(), Offline(), Join()}), c.leaderboards);
    world.Destroy(screen->Owner());
    Wait(0.1f);
    // Puts back everything a case may have changed. A new case that touches anything else must be
    // undone here too, or it leaks into the cases after it.
    LocalCache::BuildType = savedBuild;
    vizoRevov->StatsEnabled = true;
    backend.userName = "Ada";
    backend.SetDefault(BackendOp::GetStatsData, Stats(kPlayed));
  }
}

TEST_F(StatsScreenFixture, AFailedLoginMakesNoTabAndTheHighlightStillMoves) {
  // With no connection and no account id, opening has to go through the login, which is set to
  // fail. The sequence stops there: no statistics request goes out, and no tab is made on any
  // press.
  backend.state = DataBackendConnectionState::NotConnected;
  backend.accountId.reset();
  backend.Script(BackendOp::CreateAccountOrLogin, FakeAnswer::Failure("service down"));
  Open();
  Wait(0.2f);
  EXPECT_EQ(screen->Availability(), Availability::Offline);
  EXPECT_TRUE(Offline());
  EXPECT_EQ(Fetches(), 0);
  screen->OnStatButton(1);
  Wait(0.1f);
  EXPECT_EQ(TabColor(1), GameColor());
  EXPECT_EQ(TabColor(0), screen->_inactiveColor);
  EXPECT_TRUE(Offline());
  for (StatsState tab : {StatsState::PlayHistory, StatsState::PlayerStats, StatsState::Leaderboards})
    EXPECT_EQ(screen->Tab(tab), nullptr);
}

// The first press starts hiding tab 0. The second comes during that hide and replaces the target,
// so 0.1 s later index 0 is still shown, and after 0.6 s in all it is 2.
TEST_F(StatsScreenFixture, TheLastTabPressedShowsWhenTheHideEnds) {
  Open();
  Wait(0.1f);
  // Kept from before the switch. It can still be read afterwards because a hidden tab is
  // deactivated, not destroyed.
  StatsScreenSubScreen* history = screen->Tab(StatsState::PlayHistory);
  screen->OnStatButton(1);
  EXPECT_TRUE(screen->PageChangeInProgress());
  screen->OnStatButton(2);  // during the hide: remembered
  Wait(0.1f);
  EXPECT_EQ(screen->ShownIndex(), 0);
  Wait(0.5f);
  EXPECT_FALSE(screen->PageChangeInProgress());
  EXPECT_EQ(screen->ShownIndex(), 2);
  EXPECT_FALSE(history->Owner()->ActiveSelf());
  ASSERT_NE(screen->Tab(StatsState::Leaderboards), nullptr);
  EXPECT_TRUE(screen->Tab(StatsState::Leaderboards)->Owner()->ActiveSelf());
  // Tabs are made when they are shown, so the tab that was passed over was never built.
  EXPECT_EQ(screen->Tab(StatsState::PlayerStats), nullptr);

  // The tab shown again: nothing, not even a sound.
  engine::AudioToolkit::Instance().ClearPlayLog();
  screen->OnStatButton(2);
  EXPECT_FALSE(screen->PageChangeInProgress());
  EXPECT_TRUE(engine::AudioToolkit::Instance().PlayLog().empty());
}

// The statistics answer is good here and only the request for the rows around the player fails,
// yet that one failure turns the whole screen to Offline.
TEST_F(StatsScreenFixture, ALeaderboardFailureTakesTheScreenOffline) {
  backend.SetDefault(BackendOp::RetrieveProximalRecords, FakeAnswer::Failure("boom"));
  Open(StatsState::Leaderboards);
  Wait(0.3f);
  EXPECT_EQ(screen->Availability(), Availability::Offline);
  EXPECT_TRUE(Offline());
  EXPECT_FALSE(Content());
}

// Destroys the screen at two points of its opening: while the login is out, and while the
// statistics request is out. Neither late answer may reach the destroyed screen.
TEST_F(StatsScreenFixture, LateAnswersDoNothingOnceTheScreenIsGone) {
  backend.state = DataBackendConnectionState::NotConnected;
  backend.accountId.reset();
  backend.Script(BackendOp::CreateAccountOrLogin, FakeAnswer::Success().After(0.5f));
  backend.SetDefault(BackendOp::GetStatsData, Stats(kPlayed, 0.5f));
  Open();
  world.Destroy(screen->Owner());
  Wait(1.0f);  // the login comes back to nobody: no submission, no fetch
  // Counts cannot be negative, so a sum of 0 means neither call was made.
  EXPECT_EQ(backend.CallCount(BackendOp::SubmitGameResult) + Fetches(), 0);

  QueueLogs(1);
  Open();
  // The moment matters: after the request, which goes out BatchWaitTime plus 2 s after the send,
  // but before its answer 0.5 s later. If BatchWaitTime changes, this wait has to move with it.
  Wait(2.8f);  // submitted, waited, asked
  ASSERT_EQ(Fetches(), 1);
  world.Destroy(screen->Owner());
  Wait(1.0f);  // the statistics arrive after the screen went
  // The answer is kept by the game's data component, which lives in the world and not on the
  // screen, so the figures arrive even though nobody shows them.
  EXPECT_GT(vizoRevov->Stats->GetAllTimeNumberGamesPlayed(), 0);
}

TEST_F(StatsScreenFixture, TheInfoButtonOpensThenTogglesOnePopup) {
  // Without the game's info popup in the build the button does not show.
  Open();
  EXPECT_FALSE(screen->_titleInfoButton->Owner()->ActiveSelf());
  world.Destroy(screen->Owner());
  Wait(0.1f);

  // The button depends on whether a template is registered under this name, so registering one and
  // opening a new screen is enough to make it show.
  const std::string info = MiniGames::GetMiniGameData(MiniGames::GameType::VizoRevov)->InfoPrefab;
  engine::TemplateRegistry::Of(world).Register(info, [](engine::World& w, engine::SceneObject* parent) {
    engine::SceneObject* root = engine::CreateUIObject(w, "InfoPopup", parent);
    root->AddComponent<InfoPopupController>();
    return root;
  });
  Open();
  screen->_popupCanvas = engine::UiRect(canvas.object);
  EXPECT_TRUE(screen->_titleInfoButton->Owner()->ActiveSelf());
  screen->OnInfoButton();
  InfoPopupController* popup = screen->InfoPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->Owner()->ActiveSelf());
  screen->OnInfoButton();
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
  screen->OnInfoButton();
  EXPECT_TRUE(popup->Owner()->ActiveSelf());
  // The same pointer after three presses: the popup is made on the first, and later presses only
  // switch it off and on.
  EXPECT_EQ(screen->InfoPopup(), popup);
}

TEST_F(StatsScreenFixture, ATabShownWhileItsContentLoadsFadesInOnceBuilt) {
  // The board takes 1 s. At 0.5 s the tab exists but is unbuilt and fully transparent; at 1.5 s it
  // is built and the fade has finished.
  backend.SetDefault(BackendOp::RetrieveTopRecords, testing_support::Board({}, 1.0f));
  Open(StatsState::Leaderboards);
  Wait(0.5f);
  StatsScreenSubScreen* tab = screen->Tab(StatsState::Leaderboards);
  ASSERT_NE(tab, nullptr);
  ASSERT_FALSE(tab->IsInitialized());
  auto* group = tab->Owner()->GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
  Wait(1.0f);
  ASSERT_TRUE(tab->IsInitialized());
  EXPECT_FLOAT_EQ(group->Alpha(), 1);
}

// Ready means the outcome is on screen whole: never before the statistics answer, nor while a
// tab switch hides the last tab, while the board loads or while the tab still fades in; and it
// comes once all of that is done.
TEST_F(StatsScreenFixture, ReadyOnlyOnceTheTabShowsWhole) {
  // The delays keep each unready stage going for a while. With immediate answers the checks for a
  // false Ready could miss the stage they are meant for.
  backend.SetDefault(BackendOp::GetStatsData, Stats(kPlayed, 0.4f));
  backend.SetDefault(BackendOp::RetrieveTopRecords, testing_support::Board({}, 0.8f));
  Open();
  // Steps frame by frame until the screen says it is ready, checking that it never says so early.
  auto untilReady = [&](StatsState tab, const char* what) {
    SCOPED_TRACE(what);
    // Stops on the first frame that reports ready, so the checks below see the screen at that very
    // moment and catch a Ready that comes too soon. The limit of 300 frames turns a screen that
    // never gets ready into a failure instead of an endless loop.
    for (int frame = 0; frame < 300 && !screen->Ready(); ++frame) Wait(kDelta);
    // A failed ASSERT leaves only this lambda; the test itself carries on with its next step.
    ASSERT_TRUE(screen->Ready());
    ASSERT_EQ(screen->ShownIndex(), static_cast<int>(tab));
    StatsScreenSubScreen* shown = screen->Tab(tab);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->Owner()->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(shown->Owner()->GetComponent<engine::CanvasGroup>()->Alpha(), 1) << "faded in";
    // The cast gives null for the history tab, which has no board to wait for.
    if (auto* board = dynamic_cast<LeaderboardSubScreen*>(shown)) EXPECT_FALSE(board->Loading());
  };
  EXPECT_FALSE(screen->Ready()) << "the statistics not answered yet";
  untilReady(StatsState::PlayHistory, "history");
  screen->OnStatButton(2);
  EXPECT_FALSE(screen->Ready()) << "the history tab hides";
  untilReady(StatsState::Leaderboards, "leaderboards");
  // A period loads again: not ready until its board is in.
  backend.SetDefault(BackendOp::RetrieveTopRecords, testing_support::Board({}, 0.5f));
  // The tab stays the same and is already faded in, so here only the board's loading can hold
  // Ready back.
  static_cast<LeaderboardSubScreen*>(screen->Tab(StatsState::Leaderboards))->OnPeriodChanged();
  EXPECT_FALSE(screen->Ready());
  untilReady(StatsState::Leaderboards, "weekly");
  // The offline outcome shows its message: ready at once.
  screen->OnLeaderboardFailure();
  // Checked with no Wait in between: the offline message has no load or fade that Ready would wait
  // for.
  EXPECT_TRUE(screen->Ready());
}
