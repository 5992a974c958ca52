// From a game to its results, the whole app against the real back-end service in the test's
// process: home, Vizo Revov played by the bot on a seeded session, the results screen with the
// celebrations in their order (score, level-up, challenge), home again; the game's log ends up
// in the service's store exactly once, sent at once while the service runs or after the next
// login when it was down. Screenshots of the celebrations and of the results screen
// (screenshots/results-*.png in the test's build folder).

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_page.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/results/results_screen.h"
#include "app/service/embedded_service.h"
#include "app/states/app_states.h"
#include "app_driver.h"
#include "home_pages.h"
#include "data/persistent_data_storage.h"
#include "data/widgets/post_game_celebrations.h"
#include "engine/ui/canvas.h"
#include "engine/scene/temp_folder.h"
#include "engine/text/format.h"
#include "engine/scene/templates.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/vizorevov/screen/vizorevov_main.h"
#include "support/vizorevov_bot.h"

namespace {

using testing_support::AppDriver;
using States = PostGameCelebrationsHandler::States;

constexpr int kSeed = 20260;

// Two games counted at the first level: this one raises the level. The first challenge (5,000
// points in a game) is open.
constexpr const char* kProgression =
    R"({"_levelStatusForGame":{"VizoRevov":{"CurrentLevel":0,"GamesCompleteAtLevel":2,"HighestScore":900}},)"
    R"("ChallengeStatuses":[],"TotalGamesCompleted":2,"ShowPrizeNotification":false,)"
    R"("HasConfimedSpainRMPopup":false,"LastGameTypePlayed":"VizoRevov"})";

// The game screen from its own builder, seeded, so the session deals the same boards each run.
void SeedTheGame(engine::World& world) {
  auto original = std::make_shared<engine::TemplateRegistry>(world);
  VizoRevovScreen::RegisterTemplates(*original);
  engine::TemplateRegistry::Of(world).Register(
      VizoRevovScreen::kGameScreen, [original](engine::World&, engine::SceneObject* parent) {
        engine::SceneObject* root = original->Instantiate(VizoRevovScreen::kGameScreen, parent);
        if (root) root->GetComponent<VizoRevovMain>()->_seed = kSeed;
        return root;
      });
}

// Game logs the service stored: (count of rows, count of distinct keys).
std::pair<int, int> StoredLogs(const std::string& folder) {
  sqlite3* db = nullptr;
  std::pair<int, int> out{-1, -1};
  if (sqlite3_open_v2((folder + "/" + EmbeddedService::kDatabaseFileName).c_str(), &db, SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT count(*), count(DISTINCT log_key) FROM game_logs WHERE game_type = 'VizoRevov'",
                         -1, &query, nullptr) == SQLITE_OK &&
      sqlite3_step(query) == SQLITE_ROW)
    out = {sqlite3_column_int(query, 0), sqlite3_column_int(query, 1)};
  sqlite3_finalize(query);
  sqlite3_close(db);
  return out;
}

struct ResultsFlow : ::testing::Test {
  ResultsFlow() { engine::SetResourceRoot(TRAINER_RESOURCE_DIR); }
  ~ResultsFlow() override { engine::SetResourceRoot(""); }

  static engine::SceneObject* GameScreen(AppDriver& app) {
    MainStateDirector* director = app.Director();
    auto* state = director ? dynamic_cast<MiniGameGameplayState*>(director->CurrentState()) : nullptr;
    return state ? state->GameScreen() : nullptr;
  }
  static engine::SceneObject* CurrentPage(AppDriver& app) { return testing_support::CurrentPage(app); }
  static MiniGameResultsScreenController* Results(AppDriver& app) {
    MainStateDirector* director = app.Director();
    auto* state = director ? dynamic_cast<NQCore::StateManager::ControlState*>(director->CurrentState()) : nullptr;
    return state ? state->Owner()->GetComponent<MiniGameResultsScreenController>() : nullptr;
  }

  // First start to the home screen: language, play, age gate.
  static ::testing::AssertionResult ToHome(AppDriver& app, bool firstStart) {
    if (!app.WaitForState("EntryState")) return ::testing::AssertionFailure() << "no entry screen";
    if (firstStart && !app.Tap("ConfirmButton")) return ::testing::AssertionFailure() << "no language choice";
    if (firstStart && !app.WaitForState("EntryState")) return ::testing::AssertionFailure() << "no play screen";
    if (!app.Tap("PlayButton")) return ::testing::AssertionFailure() << "no play button";
    if (engine::SceneObject* gate = app.Find("ConfirmAgeContent")) app.Tap("Yes", gate);
    return app.WaitForState("MiniGameHomeState");
  }

  // The bot plays the whole session through the screen: the best hand on every dealt board,
  // the bonus intro started, four of a kind or better in the bonus round.
  static void PlaySession(AppDriver& app) {
    for (int frame = 0; frame < 150 * 60 && app.State() == "MiniGameGameplayState"; ++frame) {
      engine::SceneObject* screen = GameScreen(app);
      if (!screen) {
        app.Frames(1);
        continue;
      }
      const VizoRevovScreen::ScreenParts parts = VizoRevovScreen::FindParts(screen);
      testing_support::VizoRevovBot bot(app.world(), parts, AppDriver::kFrame,
                                        [&app](engine::SceneObject* o) { return app.ScreenPointOf(o); });
      if (parts.introStart && parts.introStart->ActiveInHierarchy() &&
          parts.introStart->GetComponent<engine::Button>()->IsInteractable()) {
        bot.Tap(parts.introStart);
        continue;
      }
      if (bot.BoardReady()) {
        const bool bonus = parts.main->InBonusHand();
        if (auto cells = bot.FindBest(bonus ? PokerHand::Rank::FourOfAKind : PokerHand::Rank::Pair)) {
          bot.Trace(*cells);
          continue;
        }
      }
      app.Frames(1);
    }
  }

  // Steps through the celebrations, noting each state once, with a screenshot of each panel a
  // moment after it entered; then waits for the score.
  static std::vector<States> WatchCelebrations(AppDriver& app, const std::string& tag) {
    std::vector<States> seen;
    MiniGameResultsScreenController* results = Results(app);
    PostGameCelebrationsHandler* handler = results ? results->_celebrationsHandler.Get() : nullptr;
    if (!handler) return seen;
    for (int frame = 0; frame < 20 * 60 && handler->Owner()->ActiveSelf(); ++frame) {
      const States state = handler->CurrentState();
      if (seen.empty() || seen.back() != state) {
        seen.push_back(state);
        if (state == States::EXP || state == States::Challenge) {
          app.Seconds(0.7f);
          app.Shoot("results-" + tag + (state == States::EXP ? "-level-up" : "-challenge") + ".png");
          continue;
        }
      }
      app.Frames(1);
    }
    return seen;
  }
};

TEST_F(ResultsFlow, AGameEndsOnTheResultsScreenAndItsLogReachesTheServiceOnce) {
  struct Case {
    const char* tag;
    bool serviceDown;  // while the game is played
  } cases[] = {{"online", false}, {"offline", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    TempFolder data;
    std::unique_ptr<EmbeddedService> own = EmbeddedService::Start(BackendSettings::Load(), data.path());
    ASSERT_TRUE(own);
    const std::string url = own->Url();
    const int ownPort = std::stoi(url.substr(url.rfind(':') + 1));
    data.Put("Progression.json", kProgression);
    data.Put("TutorialProgress.json", testing_support::kTutorialsDone);
    {
      AppDriver app(data.path(), url, SeedTheGame);
      ASSERT_TRUE(ToHome(app, true));
      ASSERT_TRUE(PersistentDataStorage::Instance()->IsLoggedIn());
      if (c.serviceDown) {
        own->Stop();
        own.reset();
      }
      ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
      ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
      PlaySession(app);
      ASSERT_TRUE(app.Until([&] { return app.State() == "MiniGameResultsState"; }, 30)) << app.State();
      auto log = PersistentDataStorage::LocalCache().LastSession;
      ASSERT_TRUE(log);
      EXPECT_GE(log->TotalScore(), 5000) << "the seeded session meets the first challenge";

      const std::vector<States> seen = WatchCelebrations(app, c.tag);
      EXPECT_EQ(seen, (std::vector<States>{States::Begin, States::Score, States::EXP, States::Challenge, States::End}));
      MiniGameResultsScreenController* results = Results(app);
      ASSERT_TRUE(results);
      ASSERT_TRUE(app.Until([&] { return results->LoadingComplete(); }, 30)) << "the score is shown";
      app.Seconds(1);
      const std::string shown = app.Find("Score", app.Find("ScoreWidget"))->GetComponent<engine::Label>()->Text();
      EXPECT_EQ(shown, engine::Format("{0:N0}", log->TotalScore()));
      EXPECT_EQ(app.Find("OfflineLeaderboardMessage") != nullptr, c.serviceDown)
          << "the results leaderboard shows the service's board, or the offline message";
      if (!c.serviceDown) {
        // The board loads during the celebrations, while it is switched off: its rows still fade in.
        engine::SceneObject* row = app.Find("ResultsRow", app.Find("LeaderboardHolder"));
        ASSERT_TRUE(row);
        EXPECT_FLOAT_EQ(row->GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
      }
      app.Shoot(std::string("results-") + c.tag + ".png");
      const LocalCache& cache = PersistentDataStorage::LocalCache();
      EXPECT_EQ(cache.Progression->CurrentLevelCount(MiniGames::GameType::VizoRevov), 1);
      if (c.serviceDown) {
        ASSERT_EQ(cache.PendingGameLogs->size(), 1u) << "kept for later";
        EXPECT_NE(data.Get("OfflineGameLogs.json").find("\"GameType\":\"VizoRevov\""), std::string::npos);
      } else {
        EXPECT_TRUE(app.Until([&] { return cache.PendingGameLogs->empty(); })) << "sent";
      }
      ASSERT_TRUE(app.Tap("HomeButton"));
      ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
      // The game's page shows the best score at once, with or without the service.
      app.Seconds(1);
      engine::SceneObject* high = app.Find("HighScore", CurrentPage(app));
      ASSERT_TRUE(high);
      EXPECT_EQ(high->GetComponent<engine::Label>()->Text(), engine::Format("{0:N0}", log->TotalScore()));
      app.Shoot(std::string("results-home-") + c.tag + ".png");
    }
    if (c.serviceDown) {
      own = EmbeddedService::Start(BackendSettings::Load(), data.path(), nullptr, ownPort);
      ASSERT_TRUE(own);
      AppDriver app(data.path(), url);
      ASSERT_TRUE(ToHome(app, false));
      ASSERT_TRUE(app.Until([&] { return PersistentDataStorage::LocalCache().PendingGameLogs->empty(); }, 30))
          << "sent after the next login";
      EXPECT_EQ(data.Get("OfflineGameLogs.json").find("VizoRevov"), std::string::npos);
    }
    own->Stop();
    EXPECT_EQ(StoredLogs(data.path()), (std::pair<int, int>{1, 1})) << "stored exactly once";
  }
}

}  // namespace

namespace {

// Game logs of `game` the service stored.
int StoredLogsOf(const std::string& folder, const char* game) {
  sqlite3* db = nullptr;
  int out = -1;
  if (sqlite3_open_v2((folder + "/" + EmbeddedService::kDatabaseFileName).c_str(), &db, SQLITE_OPEN_READONLY,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM game_logs WHERE game_type = ?", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(query, 1, game, -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
      out = sqlite3_column_int(query, 0);
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return out;
}

// Two Vuz Ov Iz Iver games counted at the first level: the next one raises the level.
constexpr const char* kVuzOvIzIverProgression =
    R"({"_levelStatusForGame":{"VuzOvIzIver":{"CurrentLevel":0,"GamesCompleteAtLevel":2,"HighestScore":0}},)"
    R"("ChallengeStatuses":[],"TotalGamesCompleted":2,"ShowPrizeNotification":false,)"
    R"("HasConfimedSpainRMPopup":false,"LastGameTypePlayed":"VuzOvIzIver"})";

// Plays the Vuz Ov Iz Iver screen: `wins` won rounds, then a lost one, which stays on screen.
::testing::AssertionResult LoseAfter(AppDriver& app, engine::SceneObject* screen, int wins) {
  const VuzOvIzIverScreen::ScreenParts parts = VuzOvIzIverScreen::FindParts(screen);
  if (!parts.manager) return ::testing::AssertionFailure() << "no Vuz Ov Iz Iver screen";
  VuzOvIzIver::VuzOvIzIverGameManager& m = *parts.manager;
  auto playable = [&] { return (m.GameButtonsInteractable() && m.ScenarioIsReady()) || m.AwaitingResultChoice(); };
  auto spotWins = [&] {
    const int winner = m.CurrentTable()->GetPokerGameResults().Winner;
    return winner == 0 || winner == 3;  // the player's seat, or a split
  };
  for (int round = 0; round <= wins; ++round) {
    const bool last = round == wins;
    if (!app.Until(playable, 30)) return ::testing::AssertionFailure() << "round " << round << " never playable";
    for (int f = 0; f < 40 && m.GameButtonsInteractable() && spotWins() == last; ++f) {
      parts.fold->Press();
      app.Frames(1);
      if (!app.Until(playable, 30)) return ::testing::AssertionFailure() << "no spot after a fold";
    }
    if (m.GameButtonsInteractable()) parts.allIn->Press();
    if (!app.Until([&] { return m.AwaitingResultChoice(); }, 30)) return ::testing::AssertionFailure() << "no showdown";
    app.Frames(20);
    if (m.RoundWon() == last) return ::testing::AssertionFailure() << "round " << round << " went the other way";
    if (!last) parts.nextRound->Press();
  }
  return ::testing::AssertionSuccess();
}

// A lost Vuz Ov Iz Iver run is a finished game whichever way the player leaves it: its high
// score, level and log are recorded at once, and its celebrations show on the next results
// screen (after playing again) or over the home screen (after a quit).
TEST_F(ResultsFlow, ALostRunIsRecordedWhicheverWayThePlayerLeavesIt) {
  enum class Way { PlayAgain, Quit, Restart };
  const struct Case {
    const char* tag;
    Way way;
  } cases[] = {{"play again", Way::PlayAgain}, {"settings quit", Way::Quit}, {"settings restart", Way::Restart}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    TempFolder data;
    std::unique_ptr<EmbeddedService> own = EmbeddedService::Start(BackendSettings::Load(), data.path());
    ASSERT_TRUE(own);
    data.Put("Progression.json", kVuzOvIzIverProgression);
    data.Put("TutorialProgress.json", testing_support::kTutorialsDone);
    AppDriver app(data.path(), own->Url());
    ASSERT_TRUE(ToHome(app, true));
    ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
    ASSERT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), MiniGames::GameType::VuzOvIzIver);
    ASSERT_TRUE(LoseAfter(app, GameScreen(app), 1));
    const VuzOvIzIverScreen::ScreenParts parts = VuzOvIzIverScreen::FindParts(GameScreen(app));
    const engine::Handle<engine::SceneObject> firstScreen(GameScreen(app));
    switch (c.way) {
      case Way::PlayAgain:
        ASSERT_TRUE(app.Tap(parts.retry->Owner()));
        break;
      case Way::Quit:
      case Way::Restart:
        ASSERT_TRUE(app.Tap(parts.settingsButton->Owner()));
        ASSERT_TRUE(app.Tap(c.way == Way::Quit ? "Quit" : "Restart", app.WaitFor("SettingsPopup")));
        ASSERT_TRUE(app.Tap("Yes", app.Find("Confirm", app.Find("SettingsPopup"))));
        break;
    }
    const ProgressionState& record = *PersistentDataStorage::LocalCache().Progression;
    EXPECT_EQ(record.GetHighestScore(MiniGames::GameType::VuzOvIzIver), 1000) << "the high score";
    EXPECT_EQ(record.CurrentLevelCount(MiniGames::GameType::VuzOvIzIver), 1) << "the level";
    EXPECT_TRUE(app.Until([&] { return StoredLogsOf(data.path(), "VuzOvIzIver") == 1; }, 30)) << "the log";

    if (c.way == Way::Quit) {
      ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
      engine::SceneObject* overlay = app.WaitFor("PostGameCelebrations");
      ASSERT_TRUE(overlay) << "the run's celebrations over the home screen";
      auto* handler = overlay->GetComponent<PostGameCelebrationsHandler>();
      EXPECT_TRUE(handler->ShowsScore()) << "a new high score";
      EXPECT_TRUE(handler->ShowsExp());
      app.Seconds(2.2f);
      app.Shoot("results-kept-home.png");
      EXPECT_TRUE(app.Until([&] { return !app.Find("PostGameCelebrations"); }, 10)) << "gone when played";
    } else {
      // The next game starts (the retry at once, the restart with its countdown); losing it at
      // once ends on the results screen, which plays the kept celebrations.
      // A restart makes the screen anew; the retry keeps it.
      ASSERT_TRUE(app.Until([&] {
        return app.State() == "MiniGameGameplayState" && GameScreen(app) &&
               (c.way == Way::PlayAgain || !firstScreen.Get());
      }, 10));
      ASSERT_TRUE(LoseAfter(app, GameScreen(app), 0));
      ASSERT_TRUE(app.Tap(VuzOvIzIverScreen::FindParts(GameScreen(app)).results->Owner()));
      ASSERT_TRUE(app.Until([&] { return app.State() == "MiniGameResultsState"; }, 30));
      const std::vector<States> seen = WatchCelebrations(app, "kept");
      EXPECT_EQ(seen, (std::vector<States>{States::Begin, States::Score, States::EXP, States::End}));
      EXPECT_TRUE(app.Until([&] { return StoredLogs(data.path()).first == 0 && StoredLogsOf(data.path(), "VuzOvIzIver") == 2; }, 30))
          << "both runs stored once";
    }
    own->Stop();
  }
}

}  // namespace

namespace {

// A player who taps through the score's count (a double tap) still sees the level-up: its
// panel enters fully over the results screen before a tap may hurry it on.
TEST_F(ResultsFlow, TapsThroughTheScoreStillShowTheLevelUp) {
  TempFolder data;
  std::unique_ptr<EmbeddedService> own = EmbeddedService::Start(BackendSettings::Load(), data.path());
  ASSERT_TRUE(own);
  data.Put("Progression.json", kProgression);
  data.Put("TutorialProgress.json", testing_support::kTutorialsDone);
  AppDriver app(data.path(), own->Url(), SeedTheGame);
  ASSERT_TRUE(ToHome(app, true));
  ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  PlaySession(app);
  ASSERT_TRUE(app.Until([&] { return app.State() == "MiniGameResultsState"; }, 30)) << app.State();
  MiniGameResultsScreenController* results = Results(app);
  ASSERT_TRUE(results);
  PostGameCelebrationsHandler* handler = results->_celebrationsHandler.Get();
  ASSERT_TRUE(handler);
  ASSERT_TRUE(handler->ShowsExp()) << "the seeded game raises the level";
  ASSERT_TRUE(app.Until([&] { return handler->CurrentState() == States::Score; }, 10));
  app.Seconds(0.6f);
  ASSERT_TRUE(app.Tap("Dim")) << "a tap on the celebrations";
  app.Frames(3);
  ASSERT_TRUE(app.Tap("Dim")) << "and another";
  auto* panel = handler->_expCelebration.Get()->Owner()->GetComponent<engine::CanvasGroup>();
  float shown = 0;
  for (int frame = 0; frame < 3 * 60 && handler->CurrentState() == States::EXP; ++frame) {
    if (shown <= 0.99f && panel->Alpha() > 0.99f) app.Shoot("results-level-up-after-taps.png");
    shown = std::max(shown, panel->Alpha());
    app.Frames(1);
  }
  EXPECT_GT(shown, 0.99f) << "the level-up panel was fully shown";
}

}  // namespace
