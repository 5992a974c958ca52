// The app end to end, from a fresh data folder, against the real back-end service running in the
// test's process: boot, the language choice, the entry and play screens, the home pager and its
// pages, the challenges popup, the prizes screen, the start of a game, and a second start on the
// same data; a Vuz Ov Iz Iver game played from its page to its end. Screenshots of each screen in English and in French
// (screenshots/app-<screen>-<locale>.png in the test's build folder).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_page.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/service/embedded_service.h"
#include "app/states/app_states.h"
#include "app/statsscreen/mini_game_stats_screen.h"
#include "app_driver.h"
#include "home_pages.h"
#include "service_folder.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "games/holdem/vuzoviziver/results.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "games/holdem/vuzoviziver/stats_data.h"
#include "games/holdem/vuzoviziver/tutorial.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "games/holdem/zudorovodiviz/tutorials/tutorial_steps.h"
#include "backend/entry/play_screen_controller.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "engine/scene/temp_folder.h"
#include "engine/scene/templates.h"
#include "engine/ui/screen.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/game_contracts.h"
#include "ui/tutorials/tutorial_state_director.h"
#include "ui/tutorials/tutorial_widgets.h"

namespace {

using testing_support::AppDriver;
using testing_support::CurrentPage;
using testing_support::Home;

// The game on the gameplay state's screen; null when none runs.
engine::SceneObject* GameScreen(AppDriver& app) {
  MainStateDirector* director = app.Director();
  auto* state = director ? dynamic_cast<MiniGameGameplayState*>(director->CurrentState()) : nullptr;
  return state ? state->GameScreen() : nullptr;
}

struct Locale {
  const char* code;
  const char* item;  // the drop-down entry that chooses it; null: keep the default
};

struct AppFlow : ::testing::TestWithParam<Locale>, testing_support::ServiceFolder {
  std::string Name(const std::string& screen) const {
    return "app-" + screen + "-" + GetParam().code + ".png";
  }
};

TEST_P(AppFlow, FirstStartThroughTheLanguageChoiceToTheHomePagesAndASecondStartThatSkipsThem) {
  ASSERT_TRUE(service);
  {
    AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
    app.Frames(8);
    app.Shoot(Name("loading"));
    ASSERT_TRUE(app.WaitForState("EntryState"));
    ASSERT_TRUE(app.Find("SelectLanguage")) << "a first start asks for the language";
    EXPECT_FALSE(app.Find("PlayScreen"));
    if (GetParam().item) {
      ASSERT_TRUE(app.Tap("LanguageDropdown"));
      app.Shoot(Name("language-list"));
      ASSERT_TRUE(app.Tap(app.FindPrefix(GetParam().item)));
      app.Seconds(0.3f);
      EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLocaleString(), GetParam().code);
    }
    app.Shoot(Name("language"));
    ASSERT_TRUE(app.Tap("ConfirmButton"));
    ASSERT_TRUE(app.WaitForState("EntryState"));
    ASSERT_TRUE(app.Find("PlayScreen"));
    EXPECT_TRUE(app.Find("BackArrow")) << "back to the language choice";
    app.Shoot(Name("entry"));

    ASSERT_TRUE(app.Tap("PlayButton"));
    ASSERT_TRUE(app.Find("ConfirmAgeContent")) << "no account yet: the age gate";
    app.Seconds(0.3f);
    app.Shoot(Name("age-gate"));
    auto* play = app.Find("PlayScreen")->GetComponent<PlayScreenController>();
    play->OnLinkClicked("ToS");
    app.Seconds(0.5f);
    app.Shoot(Name("terms"));
    // The French market's terms exist in French only: other players are told so.
    EXPECT_EQ(app.Find("LanguageNote", app.Find("TermsPopup")) != nullptr, std::string(GetParam().code) != "fr");
    ASSERT_TRUE(app.Tap("CloseButton", app.Find("TermsPopup")));
    ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
    EXPECT_TRUE(PersistentDataStorage::Instance()->IsLoggedIn());
    EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), MiniGames::GameType::VizoRevov);
    // The home screen's first tutorial starts; this player skips it.
    ASSERT_TRUE(app.Until([] { return TutorialStateDirector::Instance()->TutorialInProgress(); }));
    ASSERT_TRUE(app.SkipHomeTutorial());
    EXPECT_FALSE(TutorialStateDirector::Instance()->TutorialInProgress());
    app.Shoot(Name("home-vizorevov"));

    // Swiping left through the three games and on to the first again (the wrap page).
    const char* shots[] = {"home-zudorovodiviz", "home-vuzoviziver"};
    const MiniGames::GameType games[] = {MiniGames::GameType::ZudorovodIviz, MiniGames::GameType::VuzOvIzIver,
                                         MiniGames::GameType::VizoRevov};
    for (int i = 0; i < 3; ++i) {
      app.Drag(-0.4f * 1080);
      app.Seconds(1.0f);
      EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), games[i]) << "swipe " << i;
      if (i < 2) app.Shoot(Name(shots[i]));
    }
    EXPECT_EQ(Home(app)->CurrentPageIndex(), 0);

    ASSERT_TRUE(app.Tap("ChallengesButton", CurrentPage(app)));
    app.Seconds(0.5f);
    ASSERT_TRUE(app.Find("AchievementsPopup"));
    app.Shoot(Name("challenges-popup"));
    ASSERT_TRUE(app.Tap("CloseButton", app.Find("AchievementsPopup")));
    app.Frames(2);
    EXPECT_FALSE(app.Find("AchievementsPopup"));

    ASSERT_TRUE(app.Tap("PrizesButton"));
    ASSERT_TRUE(app.WaitForState("PrizingState"));
    // The real-prize build (the default) lists its chests first, once the service's prizes have
    // come: a chest's info.
    const char* info =
        LocalCache::BuildType == BuildType::RealPrizing ? "InfoButton" : "ChallengeIcon";
    ASSERT_TRUE(app.WaitFor(info)) << "the prizes screen is built";
    app.Seconds(1.0f);  // the grid's entrance
    app.Shoot(Name("prizes"));
    ASSERT_TRUE(app.Tap(info));
    app.Seconds(0.4f);
    app.Shoot(Name("prizes-tooltip"));
    ASSERT_TRUE(app.Tap("BackButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));

    // Vizo Revov's tutorials are due: its page offers them, the first runs on the game screen,
    // and its skip button leads back home.
    EXPECT_FALSE(app.Find("PlayButton", CurrentPage(app)));
    ASSERT_TRUE(app.Tap("TutorialButton", CurrentPage(app)));
    app.Seconds(0.5f);
    ASSERT_TRUE(app.Tap("Button1", app.Find("GenericTwoButtonPopup")));  // the tutorial
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
    ASSERT_TRUE(TutorialStateDirector::Instance()->TutorialInProgress());
    ASSERT_TRUE(app.Until([&] { return app.Find("SkipGameTutorialButton") != nullptr; }));
    ASSERT_TRUE(app.Until([&] {
      TutorialPopup* popup = app.Find("TutorialPopup") ? app.Find("TutorialPopup")->GetComponent<TutorialPopup>() : nullptr;
      return popup && popup->IsOpen() && popup->CanInteract();
    }));
    app.Shoot(Name("tutorial"));
    ASSERT_TRUE(app.Tap("Button", app.Find("SkipGameTutorialButton")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
    EXPECT_FALSE(TutorialStateDirector::Instance()->TutorialInProgress());
    EXPECT_FALSE(app.Find("TutorialPopup"));
    EXPECT_NE(folder.Get("TutorialProgress.json").find("\"VizoRevov\":1"), std::string::npos)
        << "the skipped tutorial counts, stored on this device";

    // Skipping the rest from the page's popup: the game itself starts; its settings lead home.
    ASSERT_TRUE(app.Tap("TutorialButton", CurrentPage(app)));
    app.Seconds(0.5f);
    ASSERT_TRUE(app.Tap("Button2", app.Find("GenericTwoButtonPopup")));  // skip
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
    EXPECT_FALSE(TutorialStateDirector::Instance()->TutorialInProgress());
    EXPECT_NE(folder.Get("TutorialProgress.json").find("\"VizoRevov\":100"), std::string::npos);
    ASSERT_TRUE(GameScreen(app)) << "the game's screen is up";
    app.Seconds(1.0f);
    app.Shoot(Name("game-start"));
    const VizoRevovScreen::ScreenParts parts = VizoRevovScreen::FindParts(GameScreen(app));
    ASSERT_TRUE(app.Tap(parts.settingsButton));
    app.Seconds(0.5f);
    ASSERT_TRUE(app.Tap("Quit"));
    app.Seconds(0.3f);
    ASSERT_TRUE(app.Tap("Yes", app.Find("SettingsPopup")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
  {
    AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
    ASSERT_TRUE(app.WaitForState("EntryState"));
    EXPECT_FALSE(app.Find("SelectLanguage"));
    ASSERT_TRUE(app.Find("PlayScreen"));
    EXPECT_FALSE(app.Find("BackArrow"));
    EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLocaleString(), GetParam().code);
    app.Shoot(Name("entry-again"));
    ASSERT_TRUE(app.Tap("PlayButton"));
    EXPECT_FALSE(app.Find("ConfirmAgeContent")) << "an activated account skips the age gate";
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
}

// The back-end service down: the device login fails, the player chooses to play offline and gets
// the home screen, which works from the data on this device; the statistics say they are offline;
// a game played there ends on the results screen, is queued on this device and leads back home.
// Once the service is up again, the statistics screen signs in, sends the game and shows it.
TEST_P(AppFlow, OfflineHomeWhileTheServiceIsDownThenTheStatisticsOnceItRuns) {
  ASSERT_TRUE(service);
  const std::string url = service->Url();
  const int port = std::stoi(url.substr(url.rfind(':') + 1));
  service->Stop();
  service.reset();
  AppDriver app(folder.path(), url);
  ASSERT_TRUE(app.WaitForState("EntryState"));
  if (GetParam().item) {
    ASSERT_TRUE(app.Tap("LanguageDropdown"));
    ASSERT_TRUE(app.Tap(app.FindPrefix(GetParam().item)));
  }
  ASSERT_TRUE(app.Tap("ConfirmButton"));
  ASSERT_TRUE(app.WaitForState("EntryState"));
  ASSERT_TRUE(app.Tap("PlayButton"));
  ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
  ASSERT_TRUE(app.Until([&] { return app.Find("GenericTwoButtonPopup") != nullptr; }))
      << "the login fails: retry or play offline";
  app.Seconds(0.4f);
  app.Shoot(Name("login-failed"));
  ASSERT_TRUE(app.Tap("Button2", app.Find("GenericTwoButtonPopup")));  // play offline
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState")) << "home, as after any start";
  EXPECT_FALSE(PersistentDataStorage::Instance()->IsLoggedIn());
  EXPECT_EQ(app.Find("Level", CurrentPage(app))->GetComponent<engine::Label>()->Text(), "1");
  app.Shoot(Name("home-offline"));

  // The statistics have an outcome of their own without the service.
  ASSERT_TRUE(app.Tap("StatsButton", CurrentPage(app)));
  ASSERT_TRUE(app.WaitForState("MiniGameStatsState"));
  auto* statsScreen = app.world().FindFirst<MiniGameStatsScreenController>();
  ASSERT_TRUE(statsScreen);
  ASSERT_TRUE(app.Until([&] { return statsScreen->ShownIndex() >= 0; }));
  EXPECT_EQ(statsScreen->Availability(), MiniGameStatsScreenController::DataAvailabilty::Offline);
  EXPECT_TRUE(statsScreen->_offlineMessage->ActiveInHierarchy());
  app.Shoot(Name("stats-offline"));
  ASSERT_TRUE(app.Tap("BackButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));

  ASSERT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), MiniGames::GameType::VizoRevov);
  ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  ASSERT_TRUE(GameScreen(app));
  // The whole session without a hand traced: the clock runs out, the bonus round is started and
  // runs out too, and the game hands its log back.
  for (int frame = 0; frame < 120 * 60 && app.State() == "MiniGameGameplayState"; ++frame) {
    app.Frames(1);
    engine::SceneObject* screen = GameScreen(app);
    if (!screen) continue;
    engine::SceneObject* start = VizoRevovScreen::FindParts(screen).introStart;
    if (start && start->ActiveInHierarchy() && start->GetComponent<engine::Button>()->IsInteractable())
      app.Tap(start);
  }
  ASSERT_TRUE(app.WaitForState("MiniGameResultsState"));
  ASSERT_EQ(PersistentDataStorage::LocalCache().PendingGameLogs->size(), 1u);
  ASSERT_TRUE(app.Until([&] { return app.Find("HomeButton") != nullptr; }));
  app.Seconds(1);
  ASSERT_TRUE(app.Tap("HomeButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState")) << "back where the game started";
  EXPECT_NE(folder.Get("OfflineGameLogs.json").find("\"GameType\":\"VizoRevov\""), std::string::npos)
      << "the offline game is kept on this device";

  service = EmbeddedService::Start(BackendSettings::Load(), folder.path(), nullptr, port);
  ASSERT_TRUE(service);
  ASSERT_TRUE(app.Tap("StatsButton", CurrentPage(app)));
  ASSERT_TRUE(app.WaitForState("MiniGameStatsState"));
  statsScreen = app.world().FindFirst<MiniGameStatsScreenController>();
  ASSERT_TRUE(statsScreen);
  ASSERT_TRUE(app.Until([&] { return statsScreen->ShownIndex() >= 0; }, 30));
  EXPECT_TRUE(PersistentDataStorage::Instance()->IsLoggedIn()) << "signed in on the way";
  EXPECT_TRUE(PersistentDataStorage::LocalCache().PendingGameLogs->empty()) << "the offline game went out";
  EXPECT_EQ(statsScreen->Availability(), MiniGameStatsScreenController::DataAvailabilty::DataAvailable);
}

// Vuz Ov Iz Iver from its home page, as a first-time player: the game's tutorial started and
// skipped, then a game: all in on every spot until a round is lost, then Results:
// the results screen shows the game's panel (screenshots/app-results-vuzoviziver-en.png) and the
// log reaches the service.
TEST(AppGames, AVuzOvIzIverGameFromItsPageIsSentToTheService) {
  TempFolder folder;
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  auto service = EmbeddedService::Start(BackendSettings::Load(), folder.path());
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
  ASSERT_TRUE(app.WaitForState("EntryState"));
  ASSERT_TRUE(app.Tap("ConfirmButton"));
  ASSERT_TRUE(app.WaitForState("EntryState"));
  ASSERT_TRUE(app.Tap("PlayButton"));
  ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  ASSERT_TRUE(app.Until([] { return TutorialStateDirector::Instance()->TutorialInProgress(); }));
  ASSERT_TRUE(app.SkipHomeTutorial());
  for (int i = 0; i < 2; ++i) {
    app.Drag(-0.4f * 1080);
    app.Seconds(1.0f);
  }
  ASSERT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), MiniGames::GameType::VuzOvIzIver);
  // A first-time player is offered the game's tutorial, starts it and skips it on the game screen.
  EXPECT_FALSE(app.Find("PlayButton", CurrentPage(app)));
  ASSERT_TRUE(app.Tap("TutorialButton", CurrentPage(app)));
  app.Seconds(0.5f);
  ASSERT_TRUE(app.Tap("Button1", app.Find("GenericTwoButtonPopup")));  // the tutorial
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  ASSERT_TRUE(app.Until([&] {
    return dynamic_cast<VuzOvIzIver::VuzOvIzIverTutorialBuildingAHand*>(TutorialStateDirector::Instance()->CurrentStep()) &&
           app.Find("SkipGameTutorialButton");
  }));
  ASSERT_TRUE(app.Tap("Button", app.Find("SkipGameTutorialButton")));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  EXPECT_FALSE(TutorialStateDirector::Instance()->TutorialInProgress());
  EXPECT_NE(folder.Get("TutorialProgress.json").find("\"VuzOvIzIver\":1"), std::string::npos);
  ASSERT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), MiniGames::GameType::VuzOvIzIver);
  ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  ASSERT_TRUE(GameScreen(app));
  const VuzOvIzIverScreen::ScreenParts parts = VuzOvIzIverScreen::FindParts(GameScreen(app));
  ASSERT_TRUE(parts.manager);
  int rounds = 0;
  while (!parts.manager->AwaitingResultChoice() || parts.manager->RoundWon()) {
    ASSERT_TRUE(app.Until([&] { return parts.allIn->IsInteractable() && parts.manager->ScenarioIsReady(); }));
    ASSERT_TRUE(app.Tap(parts.allIn->Owner()));
    ASSERT_TRUE(app.Until([&] { return parts.manager->AwaitingResultChoice(); }));
    app.Seconds(0.5f);
    ++rounds;
    if (parts.manager->RoundWon()) {
      ASSERT_TRUE(app.Tap(parts.nextRound->Owner()));
    }
    ASSERT_LT(rounds, 40);
  }
  ASSERT_TRUE(app.Tap(parts.results->Owner()));
  ASSERT_TRUE(app.WaitForState("MiniGameResultsState"));
  app.Seconds(3.0f);
  auto* panel = app.world().FindFirst<VuzOvIzIver::VuzOvIzIverResults>();
  ASSERT_TRUE(panel) << "the game's results panel";
  EXPECT_EQ(panel->_numberOfFolds->Text(), "0");
  app.Shoot("app-results-vuzoviziver-en.png");
  ASSERT_TRUE(app.Until([] { return PersistentDataStorage::LocalCache().PendingGameLogs->empty(); }))
      << "the log is sent";
  // The service counts it.
  auto* stats = app.world().CreateObject("VuzOvIzIverData")->AddComponent<VuzOvIzIverData>();
  bool answered = false;
  PersistentDataStorage::Instance()->GetStatsData(
      stats, [&] { answered = true; }, [&](const std::string& fault) { ADD_FAILURE() << fault; });
  ASSERT_TRUE(app.Until([&] { return answered; }));
  auto* record = dynamic_cast<VuzOvIzIverStatsData*>(stats->Stats.get());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->GetAllTimeNumberGamesPlayed(), 1);
  EXPECT_EQ(record->VuzOvIzIverAllTime.RoundsPlayed, static_cast<float>(rounds));
  service->Stop();
}

// Zudorovod Iviz's gameplay tutorial in the app: the app hosts the game's tuning, which the
// tutorial asks for a choose round and then for a rate round (without it the tuning's code
// defaults answered, and each round was of either kind at random: a rate round for "pick the
// strongest hand", a choose round whose hands took no tap under the rating popups).
TEST(AppGames, TheZudorovodIvizGameplayTutorialDealsTheChooseRoundItAsksFor) {
  TempFolder folder;
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  auto service = EmbeddedService::Start(BackendSettings::Load(), folder.path());
  ASSERT_TRUE(service);
  folder.Put("TutorialProgress.json", R"({"none":100,"VizoRevov":100,"ZudorovodIviz":2,"VuzOvIzIver":100})");
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
  ASSERT_TRUE(app.PlayToHome());
  ASSERT_NE(SHTunables::Instance(), nullptr) << "the game's tuning is not loaded";
  app.Drag(-0.4f * 1080);
  app.Seconds(1.0f);
  ASSERT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), MiniGames::GameType::ZudorovodIviz);
  ASSERT_TRUE(app.Tap("TutorialButton", CurrentPage(app)));
  app.Seconds(0.5f);
  ASSERT_TRUE(app.Tap("Button1", app.Find("GenericTwoButtonPopup")));  // the tutorial
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  auto popupButton = [&]() -> engine::SceneObject* {
    engine::SceneObject* o = app.Find("TutorialPopup");
    auto* popup = o ? o->GetComponent<TutorialPopup>() : nullptr;
    return popup && popup->IsOpen() && popup->CanInteract() ? app.Find("Button1", o) : nullptr;
  };
  // The first step's popups, then the second's, until its round is dealt.
  ASSERT_TRUE(app.Until([&] {
    if (engine::SceneObject* button = popupButton()) app.Tap(button);
    auto* manager = app.world().FindFirst<ZudorovodIvizGameManager>();
    return dynamic_cast<SHTutorialGameplay2*>(TutorialStateDirector::Instance()->CurrentStep()) && manager &&
           manager->RoundInProgress();
  }, 40));
  EXPECT_EQ(app.world().FindFirst<ZudorovodIvizGameManager>()->Game()->GetRoundType(),
            RoundType::ChooseZudorovodIviz);
  service->Stop();
}

// A page's challenge button and its dot speak of the page's own game, whatever the shared
// current game says: here a data set-up (as at a login) moves the current game back to the game
// played last while the Vizo Revov page shows, whose challenge is open; Vuz Ov Iz Iver has none.
TEST(AppHome, TheChallengePopupShowsThePagesChallengeWhenItsDotIsOn) {
  TempFolder folder;
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  auto service = EmbeddedService::Start(BackendSettings::Load(), folder.path());
  ASSERT_TRUE(service);
  folder.Put("TutorialProgress.json", testing_support::kTutorialsDone);
  folder.Put("Progression.json",
             R"({"_levelStatusForGame":{},"ChallengeStatuses":[{"Id":"vizorevov_score_5000","Completed":false},)"
             R"({"Id":"all_in_or_fold_survive_5","Completed":true}],"TotalGamesCompleted":3,)"
             R"("ShowPrizeNotification":false,"HasConfimedSpainRMPopup":false,"LastGameTypePlayed":"VuzOvIzIver"})");
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(app.PlayToHome());
  ASSERT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), MiniGames::GameType::VuzOvIzIver);
  EXPECT_FALSE(app.Find("Notification", app.Find("ChallengesButton", CurrentPage(app)))) << "nothing open in this game";
  app.Drag(-0.4f * 1080);  // on to Vizo Revov
  app.Seconds(1.0f);
  ASSERT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), MiniGames::GameType::VizoRevov);
  engine::SceneObject* page = CurrentPage(app);
  ASSERT_TRUE(app.Find("Notification", app.Find("ChallengesButton", page))) << "Vizo Revov's challenge is open";

  ProgressionManager::Instance()->InitializeProgression(std::nullopt);
  ASSERT_TRUE(app.Tap("ChallengesButton", page));
  app.Seconds(0.5f);
  engine::SceneObject* popup = app.FindPrefix("AchievementsPopup");
  ASSERT_TRUE(popup);
  EXPECT_TRUE(app.Find("CurrentChallenge", popup)) << "the dot's challenge, not the game played last";
  EXPECT_EQ(app.Find("Title", app.Find("CurrentChallenge", popup))->GetComponent<engine::Label>()->Text(),
            LocalizationManager::TextOf("vizorevov_challenge_score_5000_title"));
  ASSERT_TRUE(app.Tap("CloseButton", popup));
  app.Seconds(0.5f);

  // The challenge completed while the page shows (as the developer menu does): the button's
  // popup and its dot agree that nothing is open.
  for (auto& status : PersistentDataStorage::LocalCache().Progression->ChallengeStatuses) status.Completed = true;
  ASSERT_TRUE(app.Tap("ChallengesButton", page));
  app.Seconds(0.5f);
  popup = app.FindPrefix("AchievementsPopup");
  ASSERT_TRUE(popup);
  EXPECT_FALSE(app.Find("CurrentChallenge", popup));
  EXPECT_FALSE(app.Find("Notification", app.Find("ChallengesButton", page))) << "no dot over no challenge";
  service->Stop();
}

// The dots under the pager page when tapped, each to its own game, from wherever the pager is.
TEST(AppHome, TappingAPageDotShowsItsGame) {
  TempFolder folder;
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  auto service = EmbeddedService::Start(BackendSettings::Load(), folder.path());
  ASSERT_TRUE(service);
  folder.Put("TutorialProgress.json", testing_support::kTutorialsDone);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(app.PlayToHome());
  const auto& dots = Home(app)->Indicators();
  ASSERT_EQ(dots.size(), 3u);
  const MiniGames::GameType games[] = {MiniGames::GameType::VizoRevov, MiniGames::GameType::ZudorovodIviz,
                                       MiniGames::GameType::VuzOvIzIver};
  for (int dot : {2, 0, 1, 1, 0}) {
    SCOPED_TRACE(dot);
    ASSERT_TRUE(app.Tap(dots[static_cast<size_t>(dot)]->Owner()));
    app.Seconds(0.6f);
    EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), games[dot]);
    EXPECT_EQ(Home(app)->CurrentPageIndex(), dot);
    EXPECT_FLOAT_EQ(Home(app)->_horizontalScroll->Position(),
                    Home(app)->_horizontalScroll->EndOffset() - Home(app)->_horizontalScroll->ScreenWidth() * dot)
        << "the page is centred";
  }
  service->Stop();
}

// Other screens than the reference: a tall phone with a notch and a home bar, and a tablet;
// the free build's challenges screen on the phone, the real-prize build's prizes on the tablet.
TEST(AppFitting, TheScreensFitATallPhoneAndATablet) {
  struct Size {
    int width, height;
    engine::SafeAreaInsets insets;
    BuildType build;
  } sizes[] = {{1170, 2532, {141, 102, 0, 0}, BuildType::F2P}, {1536, 2048, {}, BuildType::RealPrizing}};
  for (const Size& size : sizes) {
    const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(tag);
    TempFolder folder;
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    auto service = EmbeddedService::Start(BackendSettings::Load(), folder.path());
    ASSERT_TRUE(service);
    LocalCache::BuildType = size.build;
    folder.Put("TutorialProgress.json", testing_support::kTutorialsDone);
    AppDriver app(folder.path(), service->Url(), {}, size.width, size.height);
    engine::Screen::SetSafeAreaInsets(size.insets);
    ASSERT_TRUE(app.WaitForState("EntryState"));
    ASSERT_TRUE(app.Tap("ConfirmButton"));
    ASSERT_TRUE(app.WaitForState("EntryState"));
    app.Shoot("app-entry-" + tag + ".png");
    ASSERT_TRUE(app.Tap("PlayButton"));
    ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
    app.Shoot("app-home-" + tag + ".png");
    ASSERT_TRUE(app.Tap("PrizesButton"));
    ASSERT_TRUE(app.WaitForState("PrizingState"));
    ASSERT_TRUE(app.WaitFor(size.build == BuildType::RealPrizing ? "InfoButton" : "ChallengeIcon"))
        << "the prizes screen is built";
    app.Seconds(1);
    // The free build's prizes button opens the challenges; the picture is named for what it shows.
    app.Shoot(std::string(size.build == BuildType::F2P ? "app-challenges-" : "app-prizes-") + tag +
              ".png");
    service->Stop();
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, AppFlow,
                         ::testing::Values(Locale{"en", nullptr}, Locale{"fr", "Item 3:"}),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
