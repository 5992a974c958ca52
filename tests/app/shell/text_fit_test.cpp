// Every screen and popup of the app, in each of its seven languages, on a 540 × 960 phone: no
// label's text spills out of its rectangle, leaves the screen, meets another label or is drawn
// too small to read (its font under 14 px or its letters under 8 px, as shrunk to fit: every
// label counts), the texts of a row draw at one size and the plates under texts keep apart
// (support/text_fit.h). German runs in the real-prize build (the only one
// that offers it), Italian, Portuguese and Russian in the free build, the others in both ways
// through the real-prize build. The games are played through, their texts checked as they
// change (and at the moment each clock shows its start word); the last one offline. Vizo
// Revov's info popup is checked on its statistics screen, as it opens and scrolled.
// Screenshots: screenshots/fit-<screen>-<locale>.png in the test's build folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "account_steps.h"
#include "app/home/horizontal_scroll_layout.h"
#include "app/leaderboards/leaderboard_sub_screen.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/results/results_screen.h"
#include "app/states/app_states.h"
#include "app/stats/play_history.h"
#include "app/stats/player_stats.h"
#include "app/statsscreen/mini_game_stats_screen.h"
#include "app/tutorials/front_end_tutorials.h"
#include "app_driver.h"
#include "drawn_keys.h"
#include "home_pages.h"
#include "backend/entry/account_screens.h"
#include "backend/entry/play_screen_controller.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/progression_state.h"
#include "data/widgets/challenge_widgets.h"
#include "data/widgets/post_game_celebrations.h"
#include "engine/text/date_time.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/round_type.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/tutorials/sh_tutorial_state.h"
#include "games/holdem/zudorovodiviz/tutorials/tutorial_steps.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/vizorevov/tutorials/tutorial_steps.h"
#include "poker/poker_hand.h"
#include "service_folder.h"
#include "support/screen_fill.h"
#include "support/text_fit.h"
#include "support/vizorevov_bot.h"
#include "support/zudorovodiviz_bot.h"
#include "ui/localization/localization_manager.h"
#include "ui/richtext/rich_text_hyperlinks.h"
#include "ui/tutorials/tutorial_player_data.h"
#include "ui/tutorials/tutorial_state_director.h"
#include "ui/tutorials/tutorial_widgets.h"
#include "ui/widgets/tooltip.h"

namespace {

using testing_support::AppDriver;
using testing_support::CurrentPage;
using testing_support::Home;

constexpr int kWidth = 540, kHeight = 960;

struct Language {
  const char* code;
  const char* name;  // as the language list shows it
  BuildType build;
};

void PrintTo(const Language& language, std::ostream* out) {
  *out << language.code;
}

const Language kLanguages[] = {
    {"en", "English", BuildType::RealPrizing}, {"de", "Deutsch", BuildType::RealPrizing},
    {"es", "español", BuildType::RealPrizing}, {"fr", "français", BuildType::RealPrizing},
    {"it", "italiano", BuildType::F2P},        {"pt", "Português", BuildType::F2P},
    {"ru", "русский", BuildType::F2P},
};

// The buttons that stand over a screen of their own accord and must keep clear of all on it: the
// tutorials' skip buttons, the home screens' and a game's.
std::vector<std::string> FloatingButtons() {
  return {std::string(SkipTutorialButton::kFrontEndLinkName) + "/Button",
          std::string(SkipTutorialButton::kGameLinkName) + "/Button"};
}

// The popups that may cover part of the screen under them while they show (a loading spinner
// turns over the screen while it waits; a traced hand's value and modifiers pop up over the
// board's cards), and the hands' names in the current language, which stay on one line.
testing_support::TextFitLimits Limits() {
  testing_support::TextFitLimits l;
  l.popups = {"/Dropdown List", "Tooltip", "ZudorovodIvizGameScreen/Popups/", "UI_LoadSpinner/",
              "/GridPopups/"};
  l.floating = FloatingButtons();
  l.wordGap = 4;  // a space's width at the smallest size
  for (int rank = 0; rank <= 9; ++rank)
    l.terms.push_back(LocalizationManager::TextOf(
        PokerHand::GetLocalizationKeyOfHandRank(static_cast<PokerHand::Rank>(rank))));
  for (const char* key : {"graph_names_royal_flush", "graph_names_straight_flush",
                          "graph_names_4_of_a_kind", "graph_names_full_house",
                          "graph_names_3_of_a_kind", "graph_names_two_pair"})
    l.terms.push_back(LocalizationManager::TextOf(key));
  return l;
}

::testing::AssertionResult ToPage(AppDriver& app, MiniGames::GameType game);

struct TextFit : ::testing::TestWithParam<Language>, testing_support::ServiceFolder {
  TextFit() { LocalCache::ApplyBuildVariant({GetParam().build, PrizingType::France}); }

  // The faults of the screen as it shows now, each reported once per screen and label.
  // A screen that moves (watched while it plays; by default one looked at without a screenshot)
  // reports only what stayed in place since the last look (a text in mid-animation moves), and
  // gets a screenshot at its first fault.
  void Check(AppDriver& app, const std::string& screen, bool shoot = true) {
    Check(app, screen, shoot, !shoot);
  }
  void Check(AppDriver& app, const std::string& screen, bool shoot, bool moving) {
    drawnKeys.Look(app.world());
    if (shoot) app.Shoot("fit-" + screen + "-" + GetParam().code + ".png");
    bool shot = shoot;
    std::set<std::string> faults;
    for (const std::string& fault : testing_support::TextFaults(app.world(), Limits()))
      faults.insert(fault);
    std::set<std::string> before = std::move(lastLook);
    lastLook = faults;
    for (const std::string& fault : faults) {
      if (moving && !before.count(fault)) continue;
      if (std::any_of(leftOut.begin(), leftOut.end(),
                      [&](const std::string& path) { return fault.find(path) != std::string::npos; }))
        continue;
      const std::string key = screen + fault.substr(0, fault.find(" ink ["));
      if (!reported.insert({key, true}).second) continue;
      ADD_FAILURE() << screen << ": " << fault;
      if (!shot) app.Shoot("fit-" + screen + "-fault-" + GetParam().code + ".png");
      shot = true;
    }
  }
  // A home tutorial step that shows on the way home: checked, then skipped.
  void HomeTutorial(AppDriver& app, const std::string& screen) {
    app.Seconds(1.0f);
    if (!TutorialStateDirector::Instance()->TutorialInProgress()) return;
    Check(app, screen);
    EXPECT_TRUE(app.SkipHomeTutorial());
  }
  // Steps `frames` frames, checking every tenth: for texts that come and go while a game plays.
  void Watch(AppDriver& app, const std::string& screen, int frames) {
    for (int i = 0; i < frames; ++i) {
      app.Frames(1);
      if (i % 10 == 0) Check(app, screen, false);
    }
  }

  // A game's statistics screen opened from its home page, once it shows a tab; null (with a
  // failure) when it does not.
  MiniGameStatsScreenController* OpenStats(AppDriver& app, MiniGames::GameType game) {
    EXPECT_TRUE(ToPage(app, game));
    if (!app.Tap("StatsButton", CurrentPage(app)) || !app.WaitForState("MiniGameStatsState"))
      return nullptr;
    auto* screen = app.world().FindFirst<MiniGameStatsScreenController>();
    if (!screen || !app.Until([&] { return screen->ShownIndex() >= 0; }, 30)) {
      ADD_FAILURE() << "no statistics screen";
      return nullptr;
    }
    return screen;
  }
  // The results screen checked once its leaderboard area settles (the board, or the offline
  // message in its place), then left for home.
  void ResultsThenHome(AppDriver& app, const std::string& screen) {
    ASSERT_TRUE(app.Until(
        [&] {
          auto* results = app.world().FindFirst<MiniGameResultsScreenController>();
          return results && results->LoadingComplete();
        },
        60));
    // A game that levels up or completes a challenge celebrates over the screen first, and the
    // celebrations take its taps while they play.
    auto* results = app.world().FindFirst<MiniGameResultsScreenController>();
    if (PostGameCelebrationsHandler* handler = results->_celebrationsHandler.Get())
      ASSERT_TRUE(app.Until([&] { return !handler->Owner()->ActiveSelf(); }, 60))
          << "the celebrations end";
    app.Seconds(1.0f);
    Check(app, screen);
    ASSERT_TRUE(app.Until([&] { return app.Find("HomeButton") != nullptr; }, 30));
    ASSERT_TRUE(app.Tap("HomeButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));
  }
  // Each page of a game's statistics, swiped to one after another.
  void StatsPages(AppDriver& app, PlayerStatsSubScreen* pages, const std::string& screen,
                  const std::string& tag) {
    ASSERT_TRUE(pages && pages->Owner()->ActiveInHierarchy());
    for (int page = 0; page < pages->PageCount(); ++page) {
      ASSERT_EQ(pages->CurrentPageIndex(), page);
      Check(app, screen + std::to_string(page) + "-" + tag);
      app.Drag(-0.4f * kWidth);
      app.Seconds(1.5f);
    }
  }
  // The report of the table's keys that no tour drew: text-keys/undrawn-<locale>.txt.
  void TearDown() override {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    drawnKeys.Write("text-keys", test.substr(0, test.find('/')), GetParam().code);
  }

  std::map<std::string, bool> reported;
  // Faults that name one of these objects are not reported (another change moves them).
  std::vector<std::string> leftOut;
  std::set<std::string> lastLook;
  testing_support::DrawnKeys drawnKeys;
};

// Some label on the screen reads `word` (a game's start word on its clock).
bool Shows(AppDriver& app, const std::string& word) {
  return app.FindWhere([&](const engine::SceneObject& o) {
    const auto* label = o.GetComponent<engine::Label>();
    return label && o.ActiveInHierarchy() && label->Enabled() && label->Text() == word;
  }) != nullptr;
}

engine::SceneObject* GameScreen(AppDriver& app) {
  MainStateDirector* director = app.Director();
  auto* state = director ? dynamic_cast<MiniGameGameplayState*>(director->CurrentState()) : nullptr;
  return state ? state->GameScreen() : nullptr;
}

// The current home page's game started, its tutorials all skipped where they are offered.
void PlayFromPage(AppDriver& app) {
  if (app.Find("TutorialButton", CurrentPage(app))) {
    ASSERT_TRUE(app.Tap("TutorialButton", CurrentPage(app)));
    ASSERT_TRUE(app.Until(
        [&] { return app.Find("Button2", app.Find("GenericTwoButtonPopup")) != nullptr; }));
    app.Seconds(0.3f);
    ASSERT_TRUE(app.Tap("Button2", app.Find("GenericTwoButtonPopup")));
  } else {
    ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
  }
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
}

// The results screen's score, leaderboard and buttons have come in (once its celebrations end).
bool ResultsContentShown(AppDriver& app) {
  engine::SceneObject* content = app.Find("Content", app.Find("MiniGameResultsState"));
  auto* group = content ? content->GetComponent<engine::CanvasGroup>() : nullptr;
  return group && group->Alpha() >= 0.99f;
}

// Shows a tab of the statistics screen (tapping its button unless it shows already) and waits
// until the screen has it whole: the statistics answered, a board loaded and drawn, the tab
// faded in.
::testing::AssertionResult ShowStatsTab(AppDriver& app, MiniGameStatsScreenController* stats,
                                        int tab) {
  if (stats->ShownIndex() != tab)
    if (::testing::AssertionResult tap = app.Tap(stats->_statButtons[tab]->Owner()); !tap)
      return tap;
  if (app.Until([&] { return stats->ShownIndex() == tab && stats->Ready(); }, 60))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "statistics tab " << tab << " does not show whole";
}

// Swipes to the page of `game`.
::testing::AssertionResult ToPage(AppDriver& app, MiniGames::GameType game) {
  for (int i = 0; i < 3 && PersistentDataStorage::LocalCache().CurrentGame() != game; ++i) {
    app.Drag(-0.4f * kWidth);
    app.Seconds(1.0f);
  }
  if (PersistentDataStorage::LocalCache().CurrentGame() == game)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no page for the game";
}

// A game's name in screenshot names, and the key of the word its clock shows at the start.
struct GameNames {
  const char* tag;
  const char* startWordKey;
};
GameNames NamesOf(MiniGames::GameType game) {
  switch (game) {
    case MiniGames::GameType::VizoRevov:
      return {"vizorevov", "vizorevov_game_start_message"};
    case MiniGames::GameType::ZudorovodIviz:
      return {"zudorovodiviz", "strongest_hand_game_start_message"};
    default:
      return {"vuzoviziver", "all_in_or_fold_game_start_message"};
  }
}
// Taps the open language list's item of that language.
bool TapLanguage(AppDriver& app, const std::string& name) {
  return app.Tap(app.FindWhere([&](const engine::SceneObject& o) {
    return o.Name().rfind("Item ", 0) == 0 && o.Name().size() > name.size() &&
           o.Name().compare(o.Name().size() - name.size(), name.size(), name) == 0;
  }));
}
const char* Tag(MiniGames::GameType game) {
  return NamesOf(game).tag;
}

TEST_P(TextFit, EveryScreenAndPopupShowsItsTextWhole) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()), {}, kWidth, kHeight);

  // The language choice, its list, the play screen, the age gate and the terms.
  ASSERT_TRUE(app.WaitForState("EntryState"));
  ASSERT_TRUE(app.Tap("LanguageDropdown"));
  app.Seconds(0.3f);
  Check(app, "language-list");
  ASSERT_TRUE(TapLanguage(app, GetParam().name));
  app.Seconds(0.3f);
  ASSERT_EQ(LocalizationManager::Instance()->GetCurrentLocaleString(), GetParam().code);
  Check(app, "language");
  ASSERT_TRUE(app.Tap("ConfirmButton"));
  ASSERT_TRUE(app.WaitForState("EntryState"));
  Check(app, "entry");
  ASSERT_TRUE(app.Tap("PlayButton"));
  app.Seconds(0.3f);
  ASSERT_TRUE(app.Find("ConfirmAgeContent"));
  Check(app, "age-gate");
  app.Find("PlayScreen")->GetComponent<PlayScreenController>()->OnLinkClicked("ToS");
  app.Seconds(0.5f);
  Check(app, "terms");
  ASSERT_TRUE(app.Tap("CloseButton", app.Find("TermsPopup")));
  ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));

  // Home: its first tutorial, the three pages, the challenges, the prizes, settings, statistics.
  ASSERT_TRUE(app.Until([] { return TutorialStateDirector::Instance()->TutorialInProgress(); }));
  app.Seconds(1.0f);
  Check(app, "home-tutorial");
  ASSERT_TRUE(app.SkipHomeTutorial());
  for (MiniGames::GameType game :
       {MiniGames::GameType::VizoRevov, MiniGames::GameType::ZudorovodIviz,
        MiniGames::GameType::VuzOvIzIver}) {
    ASSERT_TRUE(ToPage(app, game));
    Check(app, std::string("home-") + Tag(game));
    ASSERT_TRUE(app.Tap("ChallengesButton", CurrentPage(app)));
    app.Seconds(0.5f);
    Check(app, std::string("challenges-") + Tag(game));
    ASSERT_TRUE(app.Tap("CloseButton", app.FindPrefix("AchievementsPopup")));
    app.Seconds(0.3f);
  }
  ASSERT_TRUE(app.Tap("PrizesButton"));
  ASSERT_TRUE(app.WaitForState("PrizingState"));
  const char* tip =
      LocalCache::BuildType == BuildType::RealPrizing ? "InfoButton" : "ChallengeIcon";
  ASSERT_TRUE(app.Until([&] { return app.Find(tip) != nullptr; }));
  app.Seconds(1.0f);
  Check(app, "prizes");
  ASSERT_TRUE(app.Tap(tip));
  app.Seconds(0.4f);
  Check(app, "prizes-tooltip");
  ASSERT_TRUE(app.Tap("BackButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));

  ASSERT_TRUE(OpenSettings(app));
  Check(app, "settings");
  for (const char* row :
       {"settings_option_profile", "settings_option_tutorials", "settings_option_settings"}) {
    ASSERT_TRUE(app.Tap(Row(app, row))) << row;
    app.Seconds(0.5f);
    Check(app, row);
  }
  ASSERT_TRUE(app.Tap("LanguageDropdown", app.Find("SettingsPanel", app.Find("Slider"))));
  app.Seconds(0.3f);
  Check(app, "settings-language-list");
  ASSERT_TRUE(app.Tap("LanguageDropdown", app.Find("SettingsPanel", app.Find("Slider"))));
  app.Seconds(0.3f);
  ASSERT_TRUE(app.Tap("CloseButton", app.Find("SettingsPanel")));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));

  // Statistics of the first game, whose info popup lists example hands that scroll.
  auto* stats = OpenStats(app, MiniGames::GameType::VizoRevov);
  ASSERT_TRUE(stats);
  for (int tab = 0; tab < static_cast<int>(stats->_statButtons.size()); ++tab) {
    ASSERT_TRUE(ShowStatsTab(app, stats, tab));
    Check(app, "stats-" + std::to_string(tab));
  }
  ASSERT_TRUE(app.Tap("InfoButton"));
  ASSERT_TRUE(app.Until(
      [&] { return stats->InfoPopup() && stats->InfoPopup()->Owner()->ActiveInHierarchy(); }));
  app.Seconds(0.6f);
  Check(app, "stats-info");
  {
    engine::SceneObject* popup = stats->InfoPopup()->Owner();
    auto* list = app.Find("Viewport", popup)->GetComponent<engine::ScrollRect>();
    // Part way down, the first example hands near the top; then at the end.
    for (float at : {0.45f, 0.0f}) {
      list->SetVerticalNormalizedPosition(at);
      app.Seconds(0.3f);
      Check(app, "stats-info-scrolled-" + std::to_string(static_cast<int>(at * 100)));
    }
    ASSERT_TRUE(app.Tap("CloseButton", popup));
    app.Seconds(0.5f);
  }
  ASSERT_TRUE(app.Tap("BackButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));

  // Each game's tutorial offer and first step, then the game itself played to its results.
  for (MiniGames::GameType game : {MiniGames::GameType::VuzOvIzIver, MiniGames::GameType::VizoRevov,
                                   MiniGames::GameType::ZudorovodIviz}) {
    const std::string tag = Tag(game);
    SCOPED_TRACE(tag);
    // The last game is played offline: its results show the leaderboard's offline message.
    if (game == MiniGames::GameType::ZudorovodIviz) service->Stop();
    ASSERT_TRUE(ToPage(app, game));
    ASSERT_TRUE(app.Tap("TutorialButton", CurrentPage(app)));
    app.Seconds(0.5f);
    Check(app, "tutorial-offer-" + tag);
    ASSERT_TRUE(app.Tap("Button1", app.Find("GenericTwoButtonPopup")));
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
    ASSERT_TRUE(app.Until([&] {
      engine::SceneObject* popup = app.Find("TutorialPopup");
      return popup && popup->GetComponent<TutorialPopup>()->IsOpen() &&
             app.Find("SkipGameTutorialButton");
    }));
    app.Seconds(1.0f);
    Check(app, "tutorial-" + tag);
    ASSERT_TRUE(app.Tap("Button", app.Find("SkipGameTutorialButton")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
    HomeTutorial(app, "home-tutorial-skipped-" + tag);
    ASSERT_NO_FATAL_FAILURE(PlayFromPage(app));
    ASSERT_TRUE(GameScreen(app));
    app.Seconds(0.5f);
    Check(app, "game-" + tag);

    // The start word on the clock, once the clock has come in (the countdown's last number may
    // still be swelling out).
    const std::string startWord = LocalizationManager::TextOf(NamesOf(game).startWordKey);
    int startFrames = 0;
    bool startShown = false;
    auto checkStart = [&] {
      if (startShown || !Shows(app, startWord) || ++startFrames < 20) return;
      startShown = true;
      Check(app, "game-" + tag + "-start");
    };
    if (game == MiniGames::GameType::VuzOvIzIver) {
      const VuzOvIzIverScreen::ScreenParts parts = VuzOvIzIverScreen::FindParts(GameScreen(app));
      ASSERT_TRUE(parts.manager);
      ASSERT_TRUE(app.Until([&] {
        checkStart();
        return startShown;
      }));
      for (int rounds = 0; !parts.manager->AwaitingResultChoice() || parts.manager->RoundWon();
           ++rounds) {
        ASSERT_LT(rounds, 40);
        ASSERT_TRUE(app.Until(
            [&] { return parts.allIn->IsInteractable() && parts.manager->ScenarioIsReady(); }));
        ASSERT_TRUE(app.Tap(parts.allIn->Owner()));
        for (int f = 0; f < 60 * 20 && !parts.manager->AwaitingResultChoice(); f += 10)
          Watch(app, "game-" + tag, 10);
        Watch(app, "game-" + tag, 30);
        if (rounds == 0) Check(app, "game-" + tag + "-round");
        if (parts.manager->RoundWon()) ASSERT_TRUE(app.Tap(parts.nextRound->Owner()));
      }
      Check(app, "game-" + tag + "-lost");
      ASSERT_TRUE(app.Tap(parts.results->Owner()));
    } else if (game == MiniGames::GameType::VizoRevov) {
      bool bonusShown = false;
      for (int frame = 0; frame < 150 * 60 && app.State() == "MiniGameGameplayState"; ++frame) {
        const VizoRevovScreen::ScreenParts parts = VizoRevovScreen::FindParts(GameScreen(app));
        testing_support::VizoRevovBot bot(
            app.world(), parts, AppDriver::kFrame,
            [&app](engine::SceneObject* o) { return app.ScreenPointOf(o); });
        if (frame % 10 == 0) Check(app, "game-" + tag, frame == 600, true);
        checkStart();
        if (parts.main && parts.main->InBonusHand() && !bonusShown &&
            app.Find("HandToBeat", parts.root)) {
          bonusShown = true;
          app.Seconds(1.0f);
          Check(app, "game-" + tag + "-bonus");
        }
        if (parts.introStart && parts.introStart->ActiveInHierarchy() &&
            parts.introStart->GetComponent<engine::Button>()->IsInteractable()) {
          bot.Tap(parts.introStart);
          continue;
        }
        if (bot.BoardReady())
          if (auto cells = bot.FindBest(parts.main->InBonusHand() ? PokerHand::Rank::FourOfAKind
                                                                  : PokerHand::Rank::Pair)) {
            bot.Trace(*cells);
            continue;
          }
        app.Frames(1);
      }
    } else {
      // The first answer offered, every time, and on through the round's buttons.
      const ZudorovodIvizScreen::ScreenParts parts =
          ZudorovodIvizScreen::FindParts(GameScreen(app));
      auto shown = [](engine::SceneObject* o) { return zi_bot::Bot::Shown(o); };
      for (int frame = 0; frame < 600 * 60 && app.State() == "MiniGameGameplayState"; ++frame) {
        if (frame % 10 == 0) Check(app, "game-" + tag, frame == 900, true);
        checkStart();
        ZudorovodIvizGameManager* m = parts.manager;
        if (parts.introStart && parts.introStart->ActiveInHierarchy() && !m->RoundInProgress()) {
          app.Tap(parts.introStart);
        } else if (m->RoundInProgress() && m->Game()) {
          const bool rate = m->Game()->GetRoundType() == RoundType::RateSingleHand;
          engine::SceneObject* answer =
              rate ? parts.ratingButtons[frame % 3] : parts.handButtons[0];
          if (answer && answer->ActiveInHierarchy() && frame % 90 == 89)
            app.Tap(answer);
          else
            app.Frames(1);
        } else if (engine::SceneObject* next = shown(parts.dealButton)       ? parts.dealButton
                                               : shown(parts.continueButton) ? parts.continueButton
                                               : shown(parts.nextRoundButton)
                                                   ? parts.nextRoundButton
                                               : shown(parts.scoreCardNext) ? parts.scoreCardNext
                                                                            : nullptr) {
          app.Tap(next);
        } else {
          app.Frames(1);
        }
      }
    }
    EXPECT_TRUE(startShown) << "no start word on the clock";
    ASSERT_TRUE(app.WaitForState("MiniGameResultsState", 60));
    for (int f = 0; f < 8 * 60; f += 10) Watch(app, "results-" + tag, 10);
    ASSERT_NO_FATAL_FAILURE(ResultsThenHome(app, "results-" + tag));
    HomeTutorial(app, "home-tutorial-after-" + tag);
    Check(app, "home-after-" + tag);
    // With a game on record, each page of the game's statistics, swiped to one after another
    // (the free build shows a guest the account offer instead).
    if (game == MiniGames::GameType::VizoRevov) {
      auto* screen = OpenStats(app, game);
      ASSERT_TRUE(screen);
      ASSERT_TRUE(app.Tap(screen->_statButtons[1]->Owner()));
      app.Seconds(1.5f);
      auto* pages = app.world().FindFirst<PlayerStatsSubScreen>();
      if (LocalCache::BuildType == BuildType::RealPrizing)
        ASSERT_NO_FATAL_FAILURE(StatsPages(app, pages, "stats-page-", tag));
      ASSERT_TRUE(app.Tap("BackButton"));
      ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

// --- What a guest's tour leaves out: a signed-in player with games on record (the free build's
// account made on its screen), each page of their statistics, and the game tutorials' later
// steps (Vuz Ov Iz Iver's to its closing popup, Vizo Revov's to its streak).

// The open tutorial popup once it takes taps; null while none is.
TutorialPopup* OpenTutorialPopup(AppDriver& app) {
  engine::SceneObject* o = app.Find("TutorialPopup");
  auto* popup = o ? o->GetComponent<TutorialPopup>() : nullptr;
  return popup && popup->IsOpen() && popup->CanInteract() ? popup : nullptr;
}
engine::SceneObject* TutorialPopupButton(AppDriver& app, const char* button = "Button1") {
  TutorialPopup* popup = OpenTutorialPopup(app);
  return popup ? app.Find(button, popup->Owner()) : nullptr;
}
// Until the open tutorial popup shows the text of `key`.
bool TutorialMessage(AppDriver& app, const std::string& key, double seconds = 15) {
  return app.Until(
      [&] {
        TutorialPopup* popup = OpenTutorialPopup(app);
        engine::SceneObject* text = popup ? app.Find("Message", popup->Owner()) : nullptr;
        return text &&
               text->GetComponent<engine::Label>()->Text() == LocalizationManager::TextOf(key);
      },
      seconds);
}

struct SignedInTour : TextFit {
  // The language as a player picks it on the entry screen.
  void ChooseLanguage(AppDriver& app) {
    ASSERT_TRUE(app.WaitForState("EntryState"));
    ASSERT_TRUE(app.Tap("LanguageDropdown"));
    app.Seconds(0.3f);
    ASSERT_TRUE(TapLanguage(app, GetParam().name));
    app.Seconds(0.3f);
    ASSERT_TRUE(app.Tap("ConfirmButton"));
    ASSERT_TRUE(app.WaitForState("EntryState"));
    ASSERT_EQ(LocalizationManager::Instance()->GetCurrentLocaleString(), GetParam().code);
  }
  // The free build's account, made from the entry screen; the real-prize build's player is
  // signed in on the device.
  void SignIn(AppDriver& app) {
    if (LocalCache::BuildType == BuildType::RealPrizing) {
      ASSERT_TRUE(app.Tap("PlayButton"));
    } else {
      ASSERT_TRUE(app.Tap("JoinButton"));
    }
    app.Seconds(0.3f);
    ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
    if (LocalCache::BuildType == BuildType::F2P) {
      app.Seconds(0.5f);
      engine::SceneObject* create = app.Find("CreateAccountScreen");
      ASSERT_TRUE(create);
      Check(app, "create-account");
      ASSERT_TRUE(testing_support::Type(app, "UserNameField", "AnnP", create));
      ASSERT_TRUE(testing_support::Type(app, "EmailField", "ann.player@example.com", create));
      ASSERT_TRUE(testing_support::Type(app, "PasswordField", "correct horse 42", create));
      ASSERT_TRUE(
          testing_support::Type(app, "PasswordConfirmationField", "correct horse 42", create));
      ASSERT_TRUE(app.Tap("Box", app.Find("TermsToggle", create)));
      app.Seconds(0.3f);
      Check(app, "create-account-filled");
      ASSERT_TRUE(app.Tap("CreateAccountButton", create));
    }
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));
    ASSERT_TRUE(testing_support::Hub()->IsLoggedIn());
    ASSERT_TRUE(app.Until([] { return TutorialStateDirector::Instance()->TutorialInProgress(); }));
    app.Seconds(1.0f);
    ASSERT_TRUE(app.SkipHomeTutorial());
  }
  // A game's statistics as a signed-in player sees them: the history's entries (the first one
  // opened: its other figures and its best hand), then each page.
  void Statistics(AppDriver& app, MiniGames::GameType game) {
    const std::string tag = Tag(game);
    auto* screen = OpenStats(app, game);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(app.Tap(screen->_statButtons[0]->Owner()));
    ASSERT_TRUE(app.Until([&] { return screen->ShownIndex() == 0; }, 30));
    app.Seconds(1.5f);
    Check(app, "signed-in-history-" + tag);
    auto* entry = app.world().FindFirst<HistoryLog>();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(app.Tap("Header", entry->Owner()));
    app.Seconds(1.0f);
    ASSERT_TRUE(entry->IsExpanded());
    Check(app, "signed-in-history-open-" + tag);
    ASSERT_TRUE(app.Tap(screen->_statButtons[1]->Owner()));
    app.Seconds(1.5f);
    auto* pages = app.world().FindFirst<PlayerStatsSubScreen>();
    ASSERT_TRUE(pages);
    // The time frames of the first page (a line graph's) and of the second (bars'), each in turn.
    for (int page = 0; page < 2; ++page) {
      for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(app.Tap("Button", app.Find("TimeFrame", pages->Owner())));
        app.Seconds(1.2f);
        Check(app, "signed-in-time-frame-" + std::to_string(page) + std::to_string(frame) + "-" +
                       tag);
      }
      app.Drag((page == 0 ? -0.4f : 0.4f) * kWidth);
      app.Seconds(1.5f);
    }
    ASSERT_NO_FATAL_FAILURE(StatsPages(app, pages, "signed-in-stats-page-", tag));
    ASSERT_TRUE(app.Tap("BackButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
  // Before any game: the statistics say there are none yet.
  void NoStatistics(AppDriver& app) {
    ASSERT_TRUE(OpenStats(app, MiniGames::GameType::VizoRevov));
    app.Seconds(1.0f);
    Check(app, "signed-in-no-stats");
    ASSERT_TRUE(app.Tap("BackButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
  // A game's tutorial from its home page's offer.
  void StartTutorial(AppDriver& app, MiniGames::GameType game) {
    ASSERT_TRUE(ToPage(app, game));
    ASSERT_TRUE(app.Tap("TutorialButton", CurrentPage(app)));
    app.Seconds(0.5f);
    ASSERT_TRUE(app.Tap("Button1", app.Find("GenericTwoButtonPopup")));
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  }
  // Each popup of the tutorial checked as it opens, then pressed on.
  bool PressOn(AppDriver& app, const std::string& screen, const char* which = "Button1") {
    engine::SceneObject* button = TutorialPopupButton(app, which);
    if (!button || !button->ActiveInHierarchy()) return false;
    app.Seconds(0.6f);
    ++popups;
    Check(app, screen + "-" + std::to_string(popups));
    return app.Tap(button);
  }
  // Vuz Ov Iz Iver played from its gameplay screen to the next state: each tutorial popup
  // pressed on, all in where it may, fold where it must, the next round while one is won; the
  // results once lost (a tutorial's closing popup goes home instead).
  void PlayVuzOvIzIver(AppDriver& app, const std::string& screen) {
    const VuzOvIzIverScreen::ScreenParts parts = VuzOvIzIverScreen::FindParts(GameScreen(app));
    ASSERT_TRUE(parts.manager);
    auto usable = [](engine::Button* b) {
      return b && b->Owner()->ActiveInHierarchy() && b->IsInteractable();
    };
    for (int frame = 0; frame < 240 * 60 && app.State() == "MiniGameGameplayState"; ++frame) {
      if (frame % 10 == 0) Check(app, screen + "-play", false);
      if (PressOn(app, screen)) continue;
      engine::Button* next = OpenTutorialPopup(app)            ? nullptr
                             : usable(parts.nextRound)          ? parts.nextRound
                             : usable(parts.results)            ? parts.results
                             : !parts.manager->ScenarioIsReady() ||
                                     parts.manager->AwaitingResultChoice()
                                 ? nullptr
                             : usable(parts.allIn) ? parts.allIn
                             : usable(parts.fold)  ? parts.fold
                                                   : nullptr;
      if (next)
        app.Tap(next->Owner());
      else
        app.Frames(1);
    }
  }
  // Vuz Ov Iz Iver's tutorial played to its end: the first lost round of free play brings the
  // closing popup, whose button goes home.
  void VuzOvIzIverTutorial(AppDriver& app) {
    StartTutorial(app, MiniGames::GameType::VuzOvIzIver);
    ASSERT_NO_FATAL_FAILURE(PlayVuzOvIzIver(app, "tutorial-vuzoviziver"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));
    EXPECT_GE(popups, 4) << "the tutorial's four messages";
  }
  // A game of Vuz Ov Iz Iver to its results, where a signed-in player's place on the board shows.
  void VuzOvIzIverGame(AppDriver& app) {
    ASSERT_TRUE(ToPage(app, MiniGames::GameType::VuzOvIzIver));
    ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
    ASSERT_NO_FATAL_FAILURE(PlayVuzOvIzIver(app, "signed-in-game-vuzoviziver"));
    ASSERT_TRUE(app.WaitForState("MiniGameResultsState", 60));
    ASSERT_NO_FATAL_FAILURE(ResultsThenHome(app, "signed-in-results-vuzoviziver"));
  }
  // Vizo Revov's first tutorial to its streak: the hands it asks for traced, then skipped.
  void VizoRevovTutorial(AppDriver& app) {
    StartTutorial(app, MiniGames::GameType::VizoRevov);
    ASSERT_NO_FATAL_FAILURE(VizoRevovTutorialToTheShuffle(app));
    ASSERT_TRUE(app.Until([&] { return app.Find("SkipGameTutorialButton") != nullptr; }, 30));
    ASSERT_TRUE(app.Tap("Button", app.Find("SkipGameTutorialButton")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));
  }
  // The running first tutorial of Vizo Revov from its start to the streak's end, pressed on.
  void VizoRevovTutorialToTheShuffle(AppDriver& app) {
    const VizoRevovScreen::ScreenParts parts = VizoRevovScreen::FindParts(GameScreen(app));
    testing_support::VizoRevovBot bot(
        app.world(), parts, AppDriver::kFrame,
        [&app](engine::SceneObject* o) { return app.ScreenPointOf(o); });
    auto message = [&](const char* key) { return TutorialMessage(app, key); };
    auto ready = [&] {
      return app.Until([&] { return bot.BoardReady() && !OpenTutorialPopup(app); }, 15);
    };
    ASSERT_TRUE(message("vizorevov_tutorial_gameplay_handState1"));
    ASSERT_TRUE(PressOn(app, "tutorial-vizorevov"));
    ASSERT_TRUE(message("vizorevov_tutorial_gameplay_handState2"));
    ASSERT_TRUE(PressOn(app, "tutorial-vizorevov"));
    ASSERT_TRUE(message("vizorevov_tutorial_gameplay_handState3"));
    app.Seconds(0.6f);
    Check(app, "tutorial-vizorevov-trace");
    ASSERT_TRUE(app.Until([&] { return bot.BoardReady(); }, 15));
    bot.Trace({5, 11, 17, 23, 19});
    // A trace shortened by dragging back.
    ASSERT_TRUE(message("vizorevov_tutorial_gameplay_unselectTile1"));
    app.Seconds(0.6f);
    Check(app, "tutorial-vizorevov-unselect");
    ASSERT_TRUE(app.Until([&] { return bot.BoardReady(); }, 15));
    bot.Trace({10, 11, 12}, false);
    engine::InputState& input = engine::InputState::Of(app.world());
    input.PointerMove(engine::kMouseLeft, bot.CellCentre(11));
    app.Frames(1);
    input.PointerUp(engine::kMouseLeft, bot.CellCentre(11));
    app.Frames(1);
    for (const char* key : {"vizorevov_tutorial_gameplay_unselectTile2",
                            "vizorevov_tutorial_gameplay_showRanks1",
                            "vizorevov_tutorial_gameplay_streaks1"}) {
      SCOPED_TRACE(key);
      ASSERT_TRUE(message(key));
      ASSERT_TRUE(PressOn(app, "tutorial-vizorevov"));
    }
    // The streak of three it asks for, then on to the next step, where the tutorial may be left.
    for (const std::vector<int>& hand :
         {std::vector<int>{5, 6, 7, 8, 9}, {10, 15, 16, 17, 12}, {21, 22, 18, 19, 23}}) {
      ASSERT_TRUE(ready());
      bot.Trace(hand);
      app.Seconds(0.3f);
      Check(app, "tutorial-vizorevov-streak");
    }
    ASSERT_TRUE(message("vizorevov_tutorial_gameplay_streaks2"));
    ASSERT_TRUE(PressOn(app, "tutorial-vizorevov"));
  }

  int popups = 0;
};

TEST_P(SignedInTour, ASignedInPlayersScreensAndTheTutorialsLaterStepsShowTheirTextWhole) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()), {}, kWidth, kHeight);
  ASSERT_NO_FATAL_FAILURE(ChooseLanguage(app));
  ASSERT_NO_FATAL_FAILURE(SignIn(app));
  ASSERT_NO_FATAL_FAILURE(NoStatistics(app));
  for (uint64_t seed : {3, 5, 8}) testing_support::SubmitGame(app, seed);
  ASSERT_NO_FATAL_FAILURE(Statistics(app, MiniGames::GameType::VizoRevov));
  ASSERT_NO_FATAL_FAILURE(VuzOvIzIverTutorial(app));
  popups = 0;
  ASSERT_NO_FATAL_FAILURE(VizoRevovTutorial(app));
  ASSERT_NO_FATAL_FAILURE(VuzOvIzIverGame(app));
  ASSERT_NO_FATAL_FAILURE(Statistics(app, MiniGames::GameType::VuzOvIzIver));
}

INSTANTIATE_TEST_SUITE_P(Languages, SignedInTour, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace

// --- a tall phone ----------------------------------------------------------------------------

namespace tall {

// A 19.5:9 phone beside the 9:16 one the screens are laid out for.
constexpr int kTallHeight = 1170;

// The main screens, from the language choice to a game's results, at `height` pixels high;
// `look` sees each one as it settles.
void Tour(const Language& language, const std::string& url, const std::string& folder, int height,
          const std::function<void(AppDriver&, const std::string&)>& look) {
  std::filesystem::create_directories(folder);
  AppDriver app(folder, AppDriver::ShippedOptions(url), {}, kWidth, height);
  ASSERT_TRUE(app.WaitForState("EntryState"));
  ASSERT_TRUE(app.Tap("LanguageDropdown"));
  app.Seconds(0.3f);
  ASSERT_TRUE(TapLanguage(app, language.name));
  app.Seconds(0.3f);
  ASSERT_EQ(LocalizationManager::Instance()->GetCurrentLocaleString(), language.code);
  look(app, "language");
  ASSERT_TRUE(app.Tap("ConfirmButton"));
  ASSERT_TRUE(app.WaitForState("EntryState"));
  look(app, "entry");
  ASSERT_TRUE(app.Tap("PlayButton"));
  app.Seconds(0.3f);
  ASSERT_TRUE(app.Find("ConfirmAgeContent"));
  look(app, "age-gate");
  ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  ASSERT_TRUE(app.Until([] { return TutorialStateDirector::Instance()->TutorialInProgress(); }));
  app.Seconds(1.0f);
  look(app, "home-tutorial");
  ASSERT_TRUE(app.SkipHomeTutorial());
  for (MiniGames::GameType game :
       {MiniGames::GameType::VizoRevov, MiniGames::GameType::ZudorovodIviz,
        MiniGames::GameType::VuzOvIzIver}) {
    ASSERT_TRUE(ToPage(app, game));
    look(app, std::string("home-") + Tag(game));
  }
  ASSERT_TRUE(OpenSettings(app));
  look(app, "settings");
  ASSERT_TRUE(app.Tap("CloseButton", app.Find("SettingsPanel")));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  ASSERT_TRUE(ToPage(app, MiniGames::GameType::VizoRevov));
  // Signed in, as the other run was: the screen shows what the account has.
  ASSERT_TRUE(app.Until(
      [] {
        PersistentDataStorage* hub = PersistentDataStorage::Instance();
        return hub && hub->IsLoggedIn();
      },
      30));
  ASSERT_TRUE(app.Tap("StatsButton", CurrentPage(app)));
  ASSERT_TRUE(app.WaitForState("MiniGameStatsState"));
  auto* stats = app.world().FindFirst<MiniGameStatsScreenController>();
  ASSERT_TRUE(stats);
  for (int tab = 0; tab < static_cast<int>(stats->_statButtons.size()); ++tab) {
    ASSERT_TRUE(ShowStatsTab(app, stats, tab));
    look(app, "stats-" + std::to_string(tab));
  }
  ASSERT_TRUE(app.Tap("BackButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  ASSERT_TRUE(ToPage(app, MiniGames::GameType::VuzOvIzIver));
  ASSERT_TRUE(app.Tap("TutorialButton", CurrentPage(app)));
  ASSERT_TRUE(app.Until(
      [&] { return app.Find("Button2", app.Find("GenericTwoButtonPopup")) != nullptr; }));
  app.Seconds(0.3f);
  ASSERT_TRUE(app.Tap("Button2", app.Find("GenericTwoButtonPopup")));  // skip them all
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  const VuzOvIzIverScreen::ScreenParts parts = VuzOvIzIverScreen::FindParts(GameScreen(app));
  ASSERT_TRUE(parts.manager);
  for (int rounds = 0; !parts.manager->AwaitingResultChoice() || parts.manager->RoundWon();
       ++rounds) {
    ASSERT_LT(rounds, 40);
    ASSERT_TRUE(app.Until(
        [&] { return parts.allIn->IsInteractable() && parts.manager->ScenarioIsReady(); }));
    if (rounds == 0) look(app, "game-vuzoviziver");
    ASSERT_TRUE(app.Tap(parts.allIn->Owner()));
    ASSERT_TRUE(app.Until([&] { return parts.manager->AwaitingResultChoice(); }, 30));
    app.Seconds(0.5f);
    if (parts.manager->RoundWon()) ASSERT_TRUE(app.Tap(parts.nextRound->Owner()));
  }
  ASSERT_TRUE(app.Tap(parts.results->Owner()));
  ASSERT_TRUE(app.WaitForState("MiniGameResultsState", 60));
  ASSERT_TRUE(app.Until(
      [&] {
        auto* results = app.world().FindFirst<MiniGameResultsScreenController>();
        return results && results->LoadingComplete();
      },
      60));
  ASSERT_TRUE(app.Until([&] { return ResultsContentShown(app); }, 60));
  app.Seconds(1.0f);
  look(app, "results-vuzoviziver");

  // The other two games' boards, each left through its settings menu.
  ASSERT_TRUE(app.Tap("HomeButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));
  for (MiniGames::GameType game :
       {MiniGames::GameType::VizoRevov, MiniGames::GameType::ZudorovodIviz}) {
    app.Seconds(1.0f);
    if (TutorialStateDirector::Instance()->TutorialInProgress()) ASSERT_TRUE(app.SkipHomeTutorial());
    ASSERT_TRUE(ToPage(app, game));
    ASSERT_NO_FATAL_FAILURE(PlayFromPage(app));
    app.Seconds(5.0f);  // the cards dealt, the clock running
    std::string screen = std::string("game-") + Tag(game);
    // Zudorovod Iviz deals either kind of round first: each run is compared with its kind.
    if (game == MiniGames::GameType::ZudorovodIviz) {
      ZudorovodIvizGameManager* manager = ZudorovodIvizScreen::FindParts(GameScreen(app)).manager;
      ASSERT_TRUE(manager && manager->Game());
      screen += manager->Game()->GetRoundType() == RoundType::RateSingleHand ? "-rate" : "-choose";
    }
    look(app, screen);
    engine::SceneObject* settings =
        game == MiniGames::GameType::VizoRevov
            ? VizoRevovScreen::FindParts(GameScreen(app)).settingsButton
            : ZudorovodIvizScreen::FindParts(GameScreen(app)).settingsButton;
    ASSERT_TRUE(app.Tap(settings));
    app.Seconds(0.5f);
    ASSERT_TRUE(app.Tap("Quit", app.Find("SettingsPopup")));
    app.Seconds(0.3f);
    ASSERT_TRUE(app.Tap("Yes", app.Find("SettingsPopup")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
}

}  // namespace tall

// The main screens on a 540 × 1170 phone show their text whole, as on 540 × 960, and fill the
// height they gain: none leaves its lower half emptier than the same screen at 540 × 960 does
// (support/screen_fill.h). Screenshots: screenshots/fit-tall-<screen>-<locale>.png.
TEST_P(TextFit, TallScreensFillTheirHeight) {
  ASSERT_TRUE(service);
  std::map<std::string, testing_support::ScreenFill> reference;
  tall::Tour(GetParam(), service->Url(), folder.path() + "/reference", kHeight,
             [&](AppDriver& app, const std::string& screen) {
               reference[screen] = testing_support::MeasureFill(app.world());
             });
  if (HasFatalFailure()) return;
  // A service of its own: the player starts anew, as in the first run, in the same build.
  std::filesystem::create_directories(folder.path() + "/tall-service");
  std::unique_ptr<EmbeddedService> tallService =
      EmbeddedService::Start(BackendSettings::Load(), folder.path() + "/tall-service");
  ASSERT_TRUE(tallService);
  // The first run's app put the build back to its default as it closed.
  LocalCache::ApplyBuildVariant({GetParam().build, PrizingType::France});
  tall::Tour(GetParam(), tallService->Url(), folder.path() + "/tall", tall::kTallHeight,
             [&](AppDriver& app, const std::string& screen) {
               Check(app, "tall-" + screen);
               const testing_support::ScreenFill fill = testing_support::MeasureFill(app.world());
               if (!reference.count(screen)) return;  // the other kind of round
               if (std::optional<std::string> fault =
                       testing_support::LeftEmpty(reference[screen], fill))
                 ADD_FAILURE() << screen << ": " << *fault;
             });
  tallService->Stop();
}

// --- The games' own words: each game's tutorials played through to their last step, its
// challenges each in turn the current one, its info popup, a game's lines as they come and go;
// and the home screen's later lessons in the build the language runs in (and the free build's
// variants where its words differ). One case per game and language.
// Screenshots: screenshots/fit-words-<game>-<screen>-<locale>.png.

namespace {

struct GameWords : SignedInTour {
  std::set<std::string> messages;  // of the tutorial popups met
  // From the entry screen to home as a guest (the real-prize build's player is signed in on the
  // device), the first home lesson skipped.
  void ToHome(AppDriver& app) {
    ASSERT_NO_FATAL_FAILURE(ChooseLanguage(app));
    ASSERT_TRUE(app.Tap("PlayButton"));
    app.Seconds(0.3f);
    ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));
    ASSERT_TRUE(app.Until([] { return TutorialStateDirector::Instance()->TutorialInProgress(); }));
    app.Seconds(1.0f);
    ASSERT_TRUE(app.SkipHomeTutorial());
  }

  // Each tutorial popup of the running tutorials checked once per message as it opens, and
  // pressed on (to the next tutorial where it offers one); `play` does the rest of a frame and
  // says whether it did something. Until the game is left.
  void PlayTutorials(AppDriver& app, const std::string& screen,
                     const std::function<bool(int frame)>& play, double seconds = 600) {
    std::set<std::string> seen;
    const int frames = static_cast<int>(seconds * 60);
    // On to the next tutorial, the game is left and entered again.
    auto over = [&] {
      return app.State() == "MiniGameHomeState" &&
             !TutorialStateDirector::Instance()->TutorialInProgress();
    };
    for (int frame = 0; frame < frames && !over(); ++frame) {
      if (frame % 10 == 0) Check(app, screen, false);
      if (TutorialPopup* popup = OpenTutorialPopup(app)) {
        engine::SceneObject* text = app.Find("Message", popup->Owner());
        const std::string message = text ? text->GetComponent<engine::Label>()->Text() : "";
        app.Seconds(0.6f);
        if (seen.insert(message).second) Check(app, screen + "-" + std::to_string(seen.size()));
        messages.insert(message);
        engine::SceneObject* next = TutorialPopupButton(app, "Button2");
        app.Tap(next ? next : TutorialPopupButton(app));
        continue;
      }
      if (!play(frame)) app.Frames(1);
    }
    EXPECT_TRUE(over()) << screen << ": the tutorials did not end";
  }

  void ResultsShown(AppDriver& app) {
    ASSERT_TRUE(app.Until([&] { return ResultsContentShown(app); }, 60));
  }

  // A message met in the tutorials begins with the text of `key` up to its first placeholder.
  bool Met(const std::string& key) const {
    const std::string text = LocalizationManager::TextOf(key);
    const std::string start = text.substr(0, text.find('{'));
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.rfind(start, 0) == 0; });
  }

  // Zudorovod Iviz's tutorials played through: the examples' OK button, the deal and continue
  // buttons, each pick and rating in turn (the wrong ones bring their "try again"); the last
  // tutorial's first rating round left to run out of time.
  void ZudorovodIvizTutorials(AppDriver& app) {
    StartTutorial(app, MiniGames::GameType::ZudorovodIviz);
    int turn = 0, picks = 0;
    TutorialState* pickStep = nullptr;
    auto usable = [](engine::SceneObject* o) {
      auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
      return button && o->ActiveInHierarchy() && button->IsInteractable();
    };
    auto tap = [&](engine::SceneObject* o) { return static_cast<bool>(app.Tap(o)); };
    PlayTutorials(app, "words-zudorovodiviz-tutorial", [&](int frame) {
      engine::SceneObject* root = GameScreen(app);
      if (frame % 20 != 0 || !root) return false;
      const ZudorovodIvizScreen::ScreenParts p = ZudorovodIvizScreen::FindParts(root);
      TutorialState* step = TutorialStateDirector::Instance()->CurrentStep();
      if (auto* sh = dynamic_cast<SHBaseTutorialState*>(step))
        if (engine::Button* ok = sh->Overlay() ? sh->Overlay()->OkButton() : nullptr;
            ok && usable(ok->Owner())) {
          app.Seconds(1.2f);
          Check(app, "words-zudorovodiviz-tutorial-example", false);
          return tap(ok->Owner());
        }
      for (engine::SceneObject* next : {p.dealButton, p.continueButton, p.nextRoundButton})
        if (zi_bot::Bot::Shown(next)) return tap(next);
      // A wrong pick first where a step answers one with its "try again".
      if (step != pickStep) pickStep = step, picks = 0;
      int pick = turn % 3;
      if (dynamic_cast<SHTutorialHandBuilding2*>(step)) pick = picks == 0 ? 0 : 2;
      if (auto* random = dynamic_cast<SHTutorialHandBuilding4*>(step))
        pick = picks == 0 ? (random->Winner() + 1) % 3 : random->Winner();
      if (dynamic_cast<SHTutorialEquity3*>(step)) pick = picks < 4 ? ((0x9 >> picks) & 1) : turn % 3;  // 1, 0, then 0, 1
      if (engine::SceneObject* seat = p.handButtons[pick]; usable(seat)) {
        ++turn, ++picks;
        return tap(seat);
      }
      const bool waitForTheClock =
          dynamic_cast<SHTutorialGameplay3*>(step) && !Met("vizorevov_tutorial_outOfTime");
      for (int i = 0; i < 3 && !waitForTheClock; ++i)
        if (engine::SceneObject* rating = p.ratingButtons[(turn + i) % 3]; usable(rating)) {
          ++turn;
          return tap(rating);
        }
      return false;
    });
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));
    EXPECT_TRUE(Met("vizorevov_tutorial_outOfTime")) << "the clock never ran out";
  }

  // Each challenge of `game` the current one in turn (those before it done): its title and
  // description in the page's challenges popup.
  void Challenges(AppDriver& app, MiniGames::GameType game) {
    ProgressionState& record = *PersistentDataStorage::LocalCache().Progression;
    std::vector<std::string> ids;
    for (const auto& challenge : ProgressionManager::Instance()->GetAllChallenges())
      if (challenge->Challenge && challenge->Challenge->GameType == game)
        ids.push_back(challenge->Id);
    ASSERT_FALSE(ids.empty());
    const std::vector<ProgressionState::ChallengeStatus> before = record.ChallengeStatuses;
    ASSERT_TRUE(ToPage(app, game));
    for (size_t i = 0; i < ids.size(); ++i) {
      record.ChallengeStatuses.clear();
      for (size_t done = 0; done <= i; ++done) record.ChallengeStatuses.push_back({ids[done], done < i});
      ASSERT_TRUE(app.Tap("ChallengesButton", CurrentPage(app)));
      app.Seconds(0.5f);
      Check(app, std::string("words-challenge-") + Tag(game) + "-" + std::to_string(i));
      ASSERT_TRUE(app.Tap("CloseButton", app.FindPrefix("AchievementsPopup")));
      app.Seconds(0.3f);
    }
    record.ChallengeStatuses = before;
  }

  // The game's info popup on its statistics screen, as it opens, part way down and at its end.
  void InfoPopup(AppDriver& app, MiniGames::GameType game) {
    const std::string tag = Tag(game);
    auto* stats = OpenStats(app, game);
    ASSERT_TRUE(stats);
    ASSERT_TRUE(app.Tap("InfoButton"));
    ASSERT_TRUE(app.Until(
        [&] { return stats->InfoPopup() && stats->InfoPopup()->Owner()->ActiveInHierarchy(); }));
    app.Seconds(0.6f);
    engine::SceneObject* popup = stats->InfoPopup()->Owner();
    Check(app, "words-info-" + tag);
    if (engine::SceneObject* viewport = app.Find("Viewport", popup))
      for (float at : {0.5f, 0.0f}) {
        viewport->GetComponent<engine::ScrollRect>()->SetVerticalNormalizedPosition(at);
        app.Seconds(0.3f);
        Check(app, "words-info-" + tag + "-" + std::to_string(static_cast<int>(at * 100)));
      }
    ASSERT_TRUE(app.Tap("CloseButton", popup));
    app.Seconds(0.5f);
    ASSERT_TRUE(app.Tap("BackButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
};

// Vizo Revov's first tutorial from the shuffle to the bonus hand (a trace the bonus rejects, the
// clock run out, the hand found), on to the second; its challenges.
TEST_P(GameWords, VizoRevov) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()), {}, kWidth, kHeight);
  ASSERT_NO_FATAL_FAILURE(ToHome(app));
  ASSERT_NO_FATAL_FAILURE(Challenges(app, MiniGames::GameType::VizoRevov));
  StartTutorial(app, MiniGames::GameType::VizoRevov);
  ASSERT_NO_FATAL_FAILURE(VizoRevovTutorialToTheShuffle(app));
  const std::string screen = "words-vizorevov";
  const VizoRevovScreen::ScreenParts parts = VizoRevovScreen::FindParts(GameScreen(app));
  testing_support::VizoRevovBot bot(
      app.world(), parts, AppDriver::kFrame,
      [&app](engine::SceneObject* o) { return app.ScreenPointOf(o); });
  auto ready = [&] {
    return app.Until([&] { return bot.BoardReady() && !OpenTutorialPopup(app); }, 15);
  };
  ASSERT_TRUE(TutorialMessage(app, "vizorevov_tutorial_gameplay_shuffle1"));
  app.Seconds(0.6f);
  Check(app, screen + "-shuffle");
  ASSERT_TRUE(app.Tap(parts.shuffle->_mainButton.Get()->Owner()));
  ASSERT_TRUE(TutorialMessage(app, "vizorevov_tutorial_gameplay_shuffle2"));
  ASSERT_TRUE(PressOn(app, screen));
  ASSERT_TRUE(TutorialMessage(app, "vizorevov_tutorial_gameplay_burn1"));
  app.Seconds(0.6f);
  Check(app, screen + "-burn");
  ASSERT_TRUE(app.Tap(parts.burn->_mainButton.Get()->Owner()));
  ASSERT_TRUE(ready());
  app.Seconds(0.5f);
  Check(app, screen + "-burning");
  bot.Trace({11, 12, 17, 18, 19});
  ASSERT_TRUE(TutorialMessage(app, "vizorevov_tutorial_gameplay_findTheNuts1"));
  app.Seconds(0.6f);
  Check(app, screen + "-nuts");
  ASSERT_TRUE(app.Until([&] { return bot.BoardReady(); }, 15));
  bot.Trace({15, 11, 7, 3, 4});
  ASSERT_TRUE(TutorialMessage(app, "vizorevov_tutorial_gameplay_bonusHand1"));
  ASSERT_TRUE(PressOn(app, screen));
  // The intro is up behind the popup already: it is judged once the popup has gone.
  ASSERT_TRUE(app.Until(
      [&] {
        return parts.introStart->GetComponent<engine::Button>()->IsInteractable() &&
               !app.Find("TutorialPopup");
      },
      10));
  Check(app, screen + "-bonus-intro");
  bot.Tap(parts.introStart);
  // A trace that does not beat the bonus's hand: the strip says why; then the clock runs out.
  ASSERT_TRUE(app.Until([&] { return bot.BoardReady() && !parts.main->PlacedBonusHand().empty(); }));
  app.Seconds(0.5f);
  Check(app, screen + "-bonus-search");
  if (auto weak = bot.FindHand(PokerHand::Rank::Pair, true)) bot.Trace(*weak);
  app.Seconds(0.3f);
  Check(app, screen + "-bonus-rejected");
  // The popup that shows where the hand was keeps clear of it wherever it lies; where no room
  // is left above or below it, the popup may come near the top bar or the legend (its placement
  // then is the tutorial layer's).
  const std::vector<std::string> kept = leftOut;
  leftOut.push_back("of the edge of MainScene/SceneObjectsRoot/Canvas/TutorialLayer/TutorialPopup/Frame [");
  leftOut.push_back("partly under MainScene/SceneObjectsRoot/Canvas/TutorialLayer/TutorialPopup/Frame");
  leftOut.push_back("px of MainScene/SceneObjectsRoot/Canvas/TutorialLayer/TutorialPopup/Frame/");
  for (int f = 0; f < 30 * 60 && !OpenTutorialPopup(app); f += 10) Watch(app, screen, 10);
  ASSERT_TRUE(TutorialMessage(app, "vizorevov_tutorial_gameplay_bonusHand2"));
  ASSERT_TRUE(PressOn(app, screen));
  leftOut = kept;
  ASSERT_TRUE(app.Until([&] { return bot.BoardReady() && parts.timer->IsCounting(); }));
  std::array<uint8_t, 5> planted{};
  for (size_t i = 0; i < 5; ++i) planted[i] = static_cast<uint8_t>(parts.main->PlacedBonusHand()[i].GetPosition());
  bot.Trace(testing_support::VizoRevovBot::TraceOrder(planted));
  ASSERT_TRUE(TutorialMessage(app, "vizorevov_tutorial_gameplay_bonusHand3"));
  ASSERT_TRUE(PressOn(app, screen, "Button2"));  // on to the second tutorial
  ASSERT_TRUE(TutorialMessage(app, GPTutorialHandRanksState::HandIntroText(0), 30));
}

// Vizo Revov's second tutorial from its page's offer, through the ten hand ranks; then a game
// without a hand traced.
TEST_P(GameWords, VizoRevovHandRanks) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()), {}, kWidth, kHeight);
  ASSERT_NO_FATAL_FAILURE(ToHome(app));
  TutorialPlayerData::Provider()->TutorialProgressMap().Set(MiniGames::GameType::VizoRevov, 1);
  StartTutorial(app, MiniGames::GameType::VizoRevov);
  const std::string screen = "words-vizorevov";
  ASSERT_TRUE(TutorialMessage(app, GPTutorialHandRanksState::HandIntroText(0), 30));
  testing_support::VizoRevovBot ranks(
      app.world(), VizoRevovScreen::FindParts(GameScreen(app)), AppDriver::kFrame,
      [&app](engine::SceneObject* o) { return app.ScreenPointOf(o); });
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(TutorialMessage(app, GPTutorialHandRanksState::HandIntroText(k), 30));
    app.Seconds(0.6f);
    Check(app, screen + "-rank-" + std::to_string(k));
    ASSERT_TRUE(app.Until([&] { return ranks.BoardReady(); }, 15));
    std::array<uint8_t, 5> cells{};
    for (size_t i = 0; i < 5; ++i)
      cells[i] = static_cast<uint8_t>(GPTutorialHandRanksState::Boards()[k].cards[i].cell);
    ranks.Trace(testing_support::VizoRevovBot::TraceOrder(cells));
    ASSERT_TRUE(TutorialMessage(app, GPTutorialHandRanksState::HandSuccessText(k)));
    ASSERT_TRUE(PressOn(app, screen + "-ranks"));
  }
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));

  // A game without a hand traced: its results have no best hand.
  ASSERT_TRUE(ToPage(app, MiniGames::GameType::VizoRevov));
  ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  for (int frame = 0; frame < 150 * 60 && app.State() == "MiniGameGameplayState"; ++frame) {
    if (frame % 10 == 0) Check(app, screen + "-idle", false);
    const VizoRevovScreen::ScreenParts game = VizoRevovScreen::FindParts(GameScreen(app));
    if (game.introStart && game.introStart->ActiveInHierarchy() &&
        game.introStart->GetComponent<engine::Button>()->IsInteractable())
      app.Tap(game.introStart);
    else
      app.Frames(1);
  }
  ASSERT_TRUE(app.WaitForState("MiniGameResultsState", 60));
  ASSERT_NO_FATAL_FAILURE(ResultsShown(app));
  ASSERT_NO_FATAL_FAILURE(ResultsThenHome(app, screen + "-results"));
}

// Zudorovod Iviz's three tutorials played through, its info popup, its challenges, then a game
// answered in turn each way (one round left to run out of time) to its results.
TEST_P(GameWords, ZudorovodIviz) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()), {}, kWidth, kHeight);
  ASSERT_NO_FATAL_FAILURE(ToHome(app));
  ASSERT_NO_FATAL_FAILURE(Challenges(app, MiniGames::GameType::ZudorovodIviz));
  ASSERT_NO_FATAL_FAILURE(InfoPopup(app, MiniGames::GameType::ZudorovodIviz));
  ASSERT_NO_FATAL_FAILURE(ZudorovodIvizTutorials(app));

  ASSERT_TRUE(ToPage(app, MiniGames::GameType::ZudorovodIviz));
  ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  const std::string screen = "words-zudorovodiviz-game";
  const ZudorovodIvizScreen::ScreenParts parts = ZudorovodIvizScreen::FindParts(GameScreen(app));
  ZudorovodIvizGameManager* m = parts.manager;
  ASSERT_TRUE(m);
  int answers = 0;
  for (int frame = 0; frame < 900 * 60 && app.State() == "MiniGameGameplayState"; ++frame) {
    if (frame % 10 == 0) Check(app, screen, false);
    if (parts.introStart && parts.introStart->ActiveInHierarchy() && !m->RoundInProgress()) {
      app.Tap(parts.introStart);
    } else if (m->RoundInProgress() && m->Game()) {
      const bool rate = m->Game()->GetRoundType() == RoundType::RateSingleHand;
      engine::SceneObject* answer =
          rate ? parts.ratingButtons[answers % 3] : parts.handButtons[answers % 3];
      // The third round is left to run out of time.
      if (m->CurrentRoundNumber != 3 && answer && answer->ActiveInHierarchy() &&
          frame % 90 == 89) {
        ++answers;
        app.Tap(answer);
      } else {
        app.Frames(1);
      }
    } else if (engine::SceneObject* next = zi_bot::Bot::Shown(parts.dealButton) ? parts.dealButton
                                           : zi_bot::Bot::Shown(parts.continueButton)
                                               ? parts.continueButton
                                           : zi_bot::Bot::Shown(parts.nextRoundButton)
                                               ? parts.nextRoundButton
                                           : zi_bot::Bot::Shown(parts.scoreCardNext)
                                               ? parts.scoreCardNext
                                               : nullptr) {
      app.Tap(next);
    } else {
      app.Frames(1);
    }
  }
  ASSERT_TRUE(app.WaitForState("MiniGameResultsState", 60));
  ASSERT_NO_FATAL_FAILURE(ResultsShown(app));
  for (int f = 0; f < 8 * 60; f += 10) Watch(app, "words-zudorovodiviz-results", 10);
  ASSERT_NO_FATAL_FAILURE(ResultsThenHome(app, "words-zudorovodiviz-results"));
}

// Vuz Ov Iz Iver's tutorial played through with every round checked, its info popup, its
// challenges, then games to their results (the first lost round's results have no winning hand).
TEST_P(GameWords, VuzOvIzIver) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()), {}, kWidth, kHeight);
  ASSERT_NO_FATAL_FAILURE(ToHome(app));
  ASSERT_NO_FATAL_FAILURE(Challenges(app, MiniGames::GameType::VuzOvIzIver));
  ASSERT_NO_FATAL_FAILURE(InfoPopup(app, MiniGames::GameType::VuzOvIzIver));
  StartTutorial(app, MiniGames::GameType::VuzOvIzIver);
  ASSERT_NO_FATAL_FAILURE(PlayVuzOvIzIver(app, "words-vuzoviziver-tutorial"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));
  for (int game = 0; game < 3; ++game) {
    ASSERT_TRUE(ToPage(app, MiniGames::GameType::VuzOvIzIver));
    ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
    ASSERT_NO_FATAL_FAILURE(PlayVuzOvIzIver(app, "words-vuzoviziver-game"));
    ASSERT_TRUE(app.WaitForState("MiniGameResultsState", 60));
    ASSERT_NO_FATAL_FAILURE(ResultsShown(app));
    ASSERT_NO_FATAL_FAILURE(ResultsThenHome(app, "words-vuzoviziver-results-" + std::to_string(game)));
  }
}

// The home screen's later lessons in a build: the level, high score and statistics, the
// challenge button, the prizes screen, a completed challenge (with every challenge done, the
// prize grid's tip on each), and a game's tutorial offer once one of its tutorials is done.
// Their conditions are set on the player's record as playing would set them.
void HomeLessons(GameWords& t, const std::string& url, const std::string& folder, BuildType build) {
  std::filesystem::create_directories(folder);
  LocalCache::ApplyBuildVariant({build, PrizingType::France});
  AppDriver app(folder, AppDriver::ShippedOptions(url), {}, kWidth, kHeight);
  const std::string tag = build == BuildType::F2P ? "free" : "prizes";
  const std::string screen = "words-home-" + tag;
  ASSERT_NO_FATAL_FAILURE(t.ToHome(app));
  TutorialPlayerData::Provider()->TutorialProgressMap().Set(MiniGames::GameType::none, 1);
  auto homeAgain = [&] {
    ASSERT_TRUE(app.Tap("PrizesButton"));
    ASSERT_TRUE(app.WaitForState("PrizingState"));
    ASSERT_TRUE(app.Tap("BackButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  };
  auto lesson = [&](const std::string& key, const std::string& name) {
    ASSERT_TRUE(TutorialMessage(app, key)) << key;
    app.Seconds(0.6f);
    t.Check(app, screen + "-" + name);
  };
  // The level, the high score and the statistics; then the account offer, left for later.
  ProgressionState& record = *PersistentDataStorage::LocalCache().Progression;
  record.TotalGamesCompleted = 1;
  ASSERT_NO_FATAL_FAILURE(homeAgain());
  for (int i = 1; i <= 3; ++i) {
    ASSERT_NO_FATAL_FAILURE(lesson("ftpe_tutorial_progression_" + std::to_string(i),
                                   "progression-" + std::to_string(i)));
    ASSERT_TRUE(app.Tap(TutorialPopupButton(app)));
  }
  const char* offer = build == BuildType::F2P ? "ftpe_tutorial_progression_4_f2p"
                                              : "ftpe_tutorial_progression_4_realMoney";
  if (TutorialMessage(app, offer, 5)) {
    ASSERT_NO_FATAL_FAILURE(lesson(offer, "progression-4"));
    ASSERT_TRUE(app.Tap(TutorialPopupButton(app, "Button2")));  // later
  }
  app.Seconds(1.5f);
  ASSERT_EQ(app.State(), "MiniGameHomeState");
  // The challenge button, once the page's game has a current challenge.
  std::vector<std::string> all, first;
  for (const auto& c : ProgressionManager::Instance()->GetAllChallenges())
    if (c->Challenge) {
      all.push_back(c->Id);
      if (first.empty() && c->Challenge->GameType == MiniGames::GameType::VizoRevov)
        first.push_back(c->Id);
    }
  ASSERT_FALSE(first.empty());
  record.ChallengeStatuses = {{first[0], false}};
  ASSERT_NO_FATAL_FAILURE(homeAgain());
  ASSERT_NO_FATAL_FAILURE(lesson("ftpe_tutorial_challenge_unlocked", "challenge"));
  ASSERT_TRUE(app.Tap(TutorialPopupButton(app)));
  app.Seconds(0.5f);
  auto* unlocked =
      dynamic_cast<FrontEndTutorialChallengeUnlocked*>(TutorialStateDirector::Instance()->CurrentStep());
  ASSERT_TRUE(unlocked);
  ASSERT_TRUE(app.Tap("ChallengeButton", unlocked->Owner()));
  app.Seconds(0.5f);
  ASSERT_TRUE(app.Tap("CloseButton", app.FindPrefix("AchievementsPopup")));
  app.Seconds(0.3f);
  // The prizes screen, before and after its button is pressed.
  const std::string suffix = build == BuildType::F2P ? "_f2p" : "";
  ASSERT_NO_FATAL_FAILURE(homeAgain());
  ASSERT_NO_FATAL_FAILURE(lesson("ftpe_tutorial_prizing_1" + suffix, "prizing-1"));
  ASSERT_TRUE(app.Tap("PrizesButton"));
  ASSERT_TRUE(app.WaitForState("PrizingState"));
  ASSERT_NO_FATAL_FAILURE(lesson("ftpe_tutorial_prizing_2" + suffix, "prizing-2"));
  ASSERT_TRUE(app.Tap(TutorialPopupButton(app)));
  app.Seconds(0.5f);
  ASSERT_TRUE(app.Tap("BackButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  // Every challenge done: the lesson on the home screen, then each one's tip in the prize grid.
  record.ChallengeStatuses.clear();
  for (const std::string& id : all) record.ChallengeStatuses.push_back({id, true});
  ASSERT_NO_FATAL_FAILURE(homeAgain());
  ASSERT_NO_FATAL_FAILURE(lesson("ftpe_tutorial_challenge_completed" + suffix, "completed"));
  ASSERT_TRUE(app.Tap("PrizesButton"));
  ASSERT_TRUE(app.WaitForState("PrizingState"));
  app.Seconds(1.0f);
  int tips = 0;
  for (ChallengeIcon* icon : app.world().FindAll<ChallengeIcon>(false)) {
    engine::SceneObject* button = icon->_button.Get() ? icon->_button->Owner() : nullptr;
    if (!button || !button->ActiveInHierarchy()) continue;
    ASSERT_TRUE(app.Tap(button));
    app.Seconds(0.4f);
    t.Check(app, screen + "-tip-" + std::to_string(tips++));
    ASSERT_TRUE(app.Tap(button));
    app.Seconds(0.3f);
  }
  EXPECT_EQ(tips, static_cast<int>(all.size())) << "a tip for each challenge";
  ASSERT_TRUE(app.Tap("BackButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  // A game with one of its tutorials done offers the next one.
  TutorialPlayerData::Provider()->TutorialProgressMap().Set(MiniGames::GameType::ZudorovodIviz, 1);
  ASSERT_TRUE(ToPage(app, MiniGames::GameType::ZudorovodIviz));
  ASSERT_TRUE(app.Tap("TutorialButton", CurrentPage(app)));
  app.Seconds(0.5f);
  t.Check(app, screen + "-next-tutorial");
}

// The home lessons in the language's build, and in the free build's words where they differ
// (German is offered in the real-prize build only).
TEST_P(GameWords, HomeLessons) {
  ASSERT_TRUE(service);
  ASSERT_NO_FATAL_FAILURE(HomeLessons(*this, service->Url(), folder.path() + "/own", GetParam().build));
  if (GetParam().build == BuildType::F2P || std::string(GetParam().code) == "de") return;
  std::filesystem::create_directories(folder.path() + "/free-service");
  std::unique_ptr<EmbeddedService> free =
      EmbeddedService::Start(BackendSettings::Load(), folder.path() + "/free-service");
  ASSERT_TRUE(free);
  ASSERT_NO_FATAL_FAILURE(HomeLessons(*this, free->Url(), folder.path() + "/free", BuildType::F2P));
  free->Stop();
}

INSTANTIATE_TEST_SUITE_P(Languages, GameWords, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace

// --- The app's own screens beside the games: Zudorovod Iviz's statistics with a game on record
// (every page, the history's ages on a fixed clock, the year's months, the weekly board), the
// real-prize guest's sign-out warning, the settings menu over a game, the account screens and their errors, the profile and sign-out
// confirmations, the prizes and the offline messages.

namespace {

using Clock = engine::FakeDateClock;

struct AppScreensTour : SignedInTour {
  // A game from its home page (its tutorials skipped when offered).
  void StartGame(AppDriver& app, MiniGames::GameType game) {
    ASSERT_TRUE(ToPage(app, game));
    ASSERT_NO_FATAL_FAILURE(PlayFromPage(app));
    ASSERT_TRUE(GameScreen(app));
    app.Seconds(5.0f);  // the cards dealt, the clock running
  }
  // The settings menu over the game: its buttons, then each confirmation, cancelled (which
  // closes the menu).
  void GameSettings(AppDriver& app) {
    engine::SceneObject* button = ZudorovodIvizScreen::FindParts(GameScreen(app)).settingsButton;
    for (const char* choice : {"Restart", "Quit"}) {
      ASSERT_TRUE(app.Tap(button));
      engine::SceneObject* popup = nullptr;
      ASSERT_TRUE(app.Until([&] {
        popup = app.Find("SettingsPopup");
        return popup && popup->ActiveInHierarchy();
      }));
      app.Seconds(0.5f);
      Check(app, "game-settings");
      ASSERT_TRUE(app.Tap(choice, popup)) << choice;
      app.Seconds(0.4f);
      Check(app, std::string("game-settings-confirm-") + choice);
      ASSERT_TRUE(app.Tap("Cancel", popup));
      app.Seconds(0.5f);
    }
  }
  // The bot's game to its results and home.
  void PlayZudorovodIviz(AppDriver& app) {
    zi_bot::Plan plan;
    plan.rounds = {zi_bot::Answer::Right, zi_bot::Answer::Wrong};
    plan.lightningRight = 1;
    zi_bot::Bot bot(app.world(), ZudorovodIvizScreen::FindParts(GameScreen(app)), plan,
                    [&app](engine::SceneObject* o) { return app.ScreenPointOf(o); });
    ASSERT_TRUE(bot.PlayUntil([&] { return app.State() != "MiniGameGameplayState"; }));
    ASSERT_TRUE(app.WaitForState("MiniGameResultsState", 60));
    // The celebrations (the first game's level among them), watched as they come and go.
    for (int f = 0; f < 8 * 60; f += 10) Watch(app, "signed-in-results-zudorovodiviz", 10);
    ASSERT_NO_FATAL_FAILURE(ResultsThenHome(app, "signed-in-results-zudorovodiviz"));
  }
  // The history's entry at each age, one to five of every unit (each language's plural forms).
  void HistoryAges(AppDriver& app, Clock& clock, engine::DateTime playedBy) {
    auto* screen = OpenStats(app, MiniGames::GameType::ZudorovodIviz);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(app.Tap(screen->_statButtons[0]->Owner()));
    ASSERT_TRUE(app.Until([&] { return screen->ShownIndex() == 0; }, 30));
    app.Seconds(1.5f);
    auto* entry = app.world().FindFirst<HistoryLog>();
    ASSERT_TRUE(entry);
    ASSERT_TRUE(app.Tap("Header", entry->Owner()));
    app.Seconds(1.0f);
    ASSERT_TRUE(entry->IsExpanded());
    Check(app, "history-age-now");
    const struct {
      const char* name;
      int64_t minutes;
    } units[] = {{"minute", 1}, {"hour", 60}, {"day", 24 * 60}, {"week", 7 * 24 * 60},
                 {"month", 30 * 24 * 60}, {"year", 365 * 24 * 60}};
    for (const auto& unit : units)
      for (int64_t count : {1, 2, 5}) {
        if (unit.minutes == 7 * 24 * 60 && count == 5) continue;  // 35 days read as a month
        clock.Set(playedBy.AddMinutes(static_cast<double>(unit.minutes * count) + 1));
        app.Frames(2);
        Check(app, "history-age-" + std::to_string(count) + "-" + unit.name);
      }
    ASSERT_TRUE(app.Tap("BackButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
  // Each page of the statistics, the line graph's and the bars' time frames, the leaderboard's
  // periods; the clock in the month `month` (the year's line names every other month).
  void StatsPagesIn(AppDriver& app, const std::string& tag) {
    auto* screen = OpenStats(app, MiniGames::GameType::ZudorovodIviz);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(app.Tap(screen->_statButtons[1]->Owner()));
    app.Seconds(1.5f);
    auto* pages = app.world().FindFirst<PlayerStatsSubScreen>();
    ASSERT_TRUE(pages);
    for (int page = 0; page < 2; ++page) {
      for (int frame = 0; frame < 4; ++frame) {
        ASSERT_TRUE(app.Tap("Button", app.Find("TimeFrame", pages->Owner())));
        app.Seconds(1.2f);
        Check(app, "time-frame-" + std::to_string(page) + std::to_string(frame) + "-" + tag);
      }
      app.Drag((page == 0 ? -0.4f : 0.4f) * kWidth);
      app.Seconds(1.5f);
    }
    ASSERT_NO_FATAL_FAILURE(StatsPages(app, pages, "stats-page-", tag));
    if (screen->_statButtons.size() > 2) {
      ASSERT_TRUE(ShowStatsTab(app, screen, 2));
      for (int period = 0; period < 3; ++period) {
        Check(app, "leaderboard-" + std::to_string(period) + "-" + tag);
        auto* board = app.world().FindFirst<LeaderboardSubScreen>();
        ASSERT_TRUE(board);
        const std::string shown = board->_currentPeriodText->Text();
        ASSERT_TRUE(app.Tap("Button", app.Find("PeriodSwitch", board->Owner())));
        // The period's name follows once its board has come.
        ASSERT_TRUE(app.Until([&] { return board->_currentPeriodText->Text() != shown; }, 30));
        ASSERT_TRUE(ShowStatsTab(app, screen, 2));
      }
    }
    ASSERT_TRUE(app.Tap("BackButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
  // The open create-account screen, its four fields filled and its terms accepted.
  void FillAccount(AppDriver& app, const std::string& name, const std::string& email,
                   const std::string& password, const std::string& confirmation) {
    engine::SceneObject* create = app.Find("CreateAccountScreen");
    ASSERT_TRUE(create);
    ASSERT_TRUE(testing_support::Type(app, "UserNameField", name, create));
    ASSERT_TRUE(testing_support::Type(app, "EmailField", email, create));
    ASSERT_TRUE(testing_support::Type(app, "PasswordField", password, create));
    ASSERT_TRUE(testing_support::Type(app, "PasswordConfirmationField", confirmation, create));
    auto* controller = create->GetComponent<CreateAccountScreenController>();
    if (!controller->_agreeToTermsToggle->IsOn())
      ASSERT_TRUE(app.Tap("Box", app.Find("TermsToggle", create)));
    app.Frames(2);
  }
  // Taps `button` of `root` and checks the entry screen once its message reads `key`'s text.
  void Answer(AppDriver& app, const char* button, engine::SceneObject* root, const char* key) {
    testing_support::Message(app);
    ASSERT_TRUE(app.Tap(button, root)) << button;
    const std::string text = LocalizationManager::TextOf(key);
    EXPECT_TRUE(app.Until([&] { return testing_support::Message(app) == text; }, 30))
        << key << ": " << testing_support::Message(app);
    app.Seconds(0.6f);
    Check(app, key);
  }
  // The free build's prizes screen from home, then the tooltip of its first game's second
  // challenge, still locked; back home.
  void LockedChallenge(AppDriver& app, const std::string& screen) {
    ASSERT_TRUE(app.Tap("PrizesButton"));
    ASSERT_TRUE(app.WaitForState("PrizingState"));
    auto shownIcons = [&] {
      std::vector<engine::SceneObject*> shown;
      for (ChallengeIcon* icon : app.world().FindAll<ChallengeIcon>(false))
        if (icon->Owner()->ActiveInHierarchy()) shown.push_back(icon->Owner());
      return shown;
    };
    ASSERT_TRUE(app.Until([&] { return shownIcons().size() > 1; }, 30));
    app.Seconds(1.0f);
    Check(app, screen);
    ASSERT_TRUE(app.Tap(shownIcons()[1]));
    app.Seconds(0.4f);
    EXPECT_TRUE(app.FindWhere([](const engine::SceneObject& o) {
      const auto* tip = o.GetComponent<Tooltip>();
      return tip && tip->Active();
    })) << "a locked challenge says how to unlock it";
    Check(app, screen + "-tooltip-locked");
    ASSERT_TRUE(app.Tap("BackButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
  // The open two-button popup checked, then left with its first button (cancel).
  void PopupThenCancel(AppDriver& app, const std::string& screen) {
    engine::SceneObject* popup = nullptr;
    ASSERT_TRUE(app.Until([&] { return (popup = app.Find("GenericTwoButtonPopup")) != nullptr; }));
    app.Seconds(0.5f);
    Check(app, screen);
    ASSERT_TRUE(app.Tap("Button1", popup));
    app.Seconds(0.5f);
  }
  // The entry screen's language screen, when it shows, answered with the tour's language.
  void LanguageAgain(AppDriver& app) {
    ASSERT_TRUE(app.WaitForState("EntryState"));
    app.Seconds(0.3f);
    if (!app.Find("SelectLanguage") || !app.Find("SelectLanguage")->ActiveInHierarchy()) return;
    if (LocalizationManager::Instance()->GetCurrentLocaleString() != GetParam().code) {
      ASSERT_TRUE(app.Tap("LanguageDropdown"));
      app.Seconds(0.3f);
      ASSERT_TRUE(TapLanguage(app, GetParam().name));
      app.Seconds(0.3f);
    }
    ASSERT_TRUE(app.Tap("ConfirmButton"));
    ASSERT_TRUE(app.WaitForState("EntryState"));
  }
};

TEST_P(AppScreensTour, AGamesSettingsItsStatisticsAndTheirAgesShowTheirTextWhole) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()), {}, kWidth, kHeight);
  ASSERT_NO_FATAL_FAILURE(ChooseLanguage(app));
  ASSERT_NO_FATAL_FAILURE(SignIn(app));
  // The real-prize build's player is a guest: what signing out would cost (the free build's
  // warning is in the account tour).
  if (LocalCache::BuildType == BuildType::RealPrizing) {
    ASSERT_TRUE(OpenSettings(app));
    ASSERT_TRUE(app.Tap(Row(app, "settings_main_signOut")));
    app.Seconds(0.5f);
    ASSERT_TRUE(app.Find("SignOutPanel") && app.Find("SignOutPanel")->ActiveInHierarchy());
    Check(app, "guest-sign-out-rm");
    ASSERT_TRUE(app.Tap("CloseButton", app.Find("SettingsPanel")));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  }
  ASSERT_NO_FATAL_FAILURE(StartGame(app, MiniGames::GameType::ZudorovodIviz));
  ASSERT_NO_FATAL_FAILURE(GameSettings(app));
  ASSERT_NO_FATAL_FAILURE(PlayZudorovodIviz(app));
  // From here the app's clock stands where the test puts it: the game was played by now.
  const engine::DateTime playedBy = engine::DateTime::UtcNow().AddMinutes(1);
  auto clock = std::make_shared<Clock>(playedBy);
  engine::ScopedDateClock scoped(clock);
  ASSERT_NO_FATAL_FAILURE(HistoryAges(app, *clock, playedBy));
  // Two months in a row: between them the year's line names every month.
  for (int month = 0; month < 2; ++month) {
    clock->Set(playedBy.AddMonths(month));
    ASSERT_NO_FATAL_FAILURE(StatsPagesIn(app, "zudorovodiviz-" + std::to_string(month)));
  }
}


// The free build's guest: the age gate, the tutorials to replay, the profile's offer, the
// sign-out warning, a game's results, the prizes screen's challenges;
// the account made from it (a short password and a mismatch first), its profile and sign-out; then a new player's refusals
// (a taken address), the e-mail sign-in's answers, and both screens with the
// service gone. German is offered only in the real-prize build, where its guest's profile and
// sign-out warning are checked.
TEST_P(AppScreensTour, TheAccountScreensAndTheirAnswersShowTheirTextWhole) {
  ASSERT_TRUE(service);
  const bool f2p = std::string(GetParam().code) != "de";
  const BuildVariant variant = f2p ? BuildVariant{BuildType::F2P, PrizingType::Generic}
                                   : BuildVariant{BuildType::RealPrizing, PrizingType::France};
  LocalCache::ApplyBuildVariant(variant);
  const std::string tag = f2p ? "" : "-rm";
  auto app = std::make_unique<AppDriver>(folder.path(), AppDriver::ShippedOptions(service->Url()),
                                         AppDriver::Prepare{}, kWidth, kHeight);
  ASSERT_NO_FATAL_FAILURE(ChooseLanguage(*app));
  ASSERT_TRUE(app->Tap("PlayButton"));
  app->Seconds(0.3f);
  ASSERT_TRUE(app->Find("ConfirmAgeContent"));
  Check(*app, "age-gate" + tag);
  ASSERT_TRUE(app->Tap("Yes", app->Find("ConfirmAgeContent")));
  ASSERT_TRUE(app->WaitForState("MiniGameHomeState", 30));
  ASSERT_TRUE(app->Until([] { return TutorialStateDirector::Instance()->TutorialInProgress(); }));
  app->Seconds(1.0f);
  ASSERT_TRUE(app->SkipHomeTutorial());

  ASSERT_TRUE(OpenSettings(*app));
  for (const char* row : {"settings_option_tutorials", "settings_option_profile",
                          "settings_main_signOut"}) {
    ASSERT_TRUE(app->Tap(Row(*app, row))) << row;
    app->Seconds(0.5f);
    Check(*app, std::string("guest-") + row + tag);
  }
  if (!f2p) return;
  // A guest's game: the results say why the guest is not on the board.
  ASSERT_TRUE(app->Tap("CloseButton", app->Find("SettingsPanel")));
  ASSERT_TRUE(app->WaitForState("MiniGameHomeState"));
  ASSERT_NO_FATAL_FAILURE(StartGame(*app, MiniGames::GameType::VuzOvIzIver));
  ASSERT_NO_FATAL_FAILURE(PlayVuzOvIzIver(*app, "guest-game-vuzoviziver"));
  ASSERT_TRUE(app->WaitForState("MiniGameResultsState", 60));
  for (int f = 0; f < 8 * 60; f += 10) Watch(*app, "guest-results-vuzoviziver", 10);
  ASSERT_NO_FATAL_FAILURE(ResultsThenHome(*app, "guest-results-vuzoviziver"));
  app->Seconds(1.0f);
  if (TutorialStateDirector::Instance()->TutorialInProgress()) ASSERT_TRUE(app->SkipHomeTutorial());
  // The free build's prizes: its challenges, a locked one's tooltip.
  ASSERT_NO_FATAL_FAILURE(LockedChallenge(*app, "prizes-guest"));
  ASSERT_TRUE(OpenSettings(*app));
  ASSERT_TRUE(app->Tap(Row(*app, "settings_main_signOut")));
  app->Seconds(0.5f);
  ASSERT_TRUE(app->Tap("CreateAccountFirst", app->Find("SignOutPanel")));
  ASSERT_TRUE(app->WaitForState("AccountManagerState"));
  app->Seconds(0.5f);
  engine::SceneObject* create = app->Find("CreateAccountScreen");
  ASSERT_TRUE(create);
  Check(*app, "create-account-empty");
  // Its documents, from the terms text's links.
  auto* links = create->GetComponent<CreateAccountScreenController>()
                    ->_agreeToTermsHyperlinks->Owner()
                    ->GetComponent<RichTextHyperlinks>();
  ASSERT_TRUE(links);
  for (const char* link : {"ToS", "PP"}) {
    links->OnLinkClicked.Invoke(link);
    app->Seconds(0.5f);
    engine::SceneObject* popup = app->Find(link == std::string("ToS") ? "TermsPopup" : "PrivacyPopup", create);
    ASSERT_TRUE(popup && popup->ActiveInHierarchy()) << link;
    Check(*app, std::string("create-account-document-") + link);
    // The free build's own terms, not a prize market's.
    EXPECT_FALSE(Shows(*app, LocalizationManager::TextOf("document_terms_only_in_fr")));
    ASSERT_TRUE(app->Tap("CloseButton", popup));
    app->Seconds(0.5f);
  }
  ASSERT_NO_FATAL_FAILURE(FillAccount(*app, "AnnP", "ann.player@example.com", "short", "short"));
  ASSERT_NO_FATAL_FAILURE(Answer(*app, "CreateAccountButton", create, "account_error_password_length"));
  ASSERT_NO_FATAL_FAILURE(
      FillAccount(*app, "AnnP", "ann.player@example.com", "correct horse 42", "Correct horse 42"));
  ASSERT_NO_FATAL_FAILURE(Answer(*app, "CreateAccountButton", create, "account_passwords_dont_match"));
  ASSERT_NO_FATAL_FAILURE(
      FillAccount(*app, "AnnP", "ann.player@example.com", "correct horse 42", "correct horse 42"));
  ASSERT_TRUE(app->Tap("CreateAccountButton", create));
  ASSERT_TRUE(app->WaitForState("MiniGameHomeState", 30));
  ASSERT_TRUE(testing_support::Hub()->PersonalizedAccount());

  app->Seconds(1.0f);
  if (TutorialStateDirector::Instance()->TutorialInProgress()) ASSERT_TRUE(app->SkipHomeTutorial());
  ASSERT_TRUE(OpenSettings(*app));
  for (const char* row : {"settings_option_profile", "settings_main_signOut"}) {
    ASSERT_TRUE(app->Tap(Row(*app, row))) << row;
    app->Seconds(0.5f);
    Check(*app, std::string("signed-in-") + row);
  }
  ASSERT_TRUE(app->Tap("SignOutButton", app->Find("SignOutPanel")));
  ASSERT_NO_FATAL_FAILURE(LanguageAgain(*app));

  // A new player with Ann's address (names need not differ: the account's id is its user name).
  ASSERT_TRUE(app->Tap("JoinButton"));
  app->Seconds(0.3f);
  if (engine::SceneObject* age = app->Find("ConfirmAgeContent")) ASSERT_TRUE(app->Tap("Yes", age));
  app->Seconds(0.5f);
  create = app->Find("CreateAccountScreen");
  ASSERT_TRUE(create);
  ASSERT_NO_FATAL_FAILURE(
      FillAccount(*app, "BobP", "ann.player@example.com", "correct horse 42", "correct horse 42"));
  ASSERT_NO_FATAL_FAILURE(Answer(*app, "CreateAccountButton", create, "account_error_email_taken"));

  // The e-mail sign-in: each answer of the recovery and of the sign-in.
  ASSERT_TRUE(app->Tap("ExistingAccountButton", create));
  app->Seconds(0.5f);
  engine::SceneObject* signIn = app->Find("EmailSignInScreen");
  ASSERT_TRUE(signIn && signIn->ActiveInHierarchy());
  Check(*app, "email-sign-in");
  const struct {
    const char* email;
    const char* password;
    const char* button;
    const char* key;
  } answers[] = {
      {"", "", "ForgotPasswordButton", "kestrune_sign_in_enter_email"},
      {"ann.player@", "", "ForgotPasswordButton", "kestrune_sign_in_invalid_email"},
      {"nobody@example.com", "", "ForgotPasswordButton", "kestrune_sign_in_email_does_not_exist"},
      {"ann.player@example.com", "", "ForgotPasswordButton", "kestrune_sign_in_recovery_email_sent"},
      {"ann.player@example.com", "not my password", "SignInButton",
       "kestrune_sign_in_invalid_email_or_password"},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.key);
    if (*a.email) ASSERT_TRUE(testing_support::Type(*app, "EmailField", a.email, signIn));
    else app->Find("EmailField", signIn)->GetComponent<engine::InputField>()->SetText("");
    if (*a.password) ASSERT_TRUE(testing_support::Type(*app, "PasswordField", a.password, signIn));
    ASSERT_NO_FATAL_FAILURE(Answer(*app, a.button, signIn, a.key));
  }

  // The service gone: the recovery fails, and so does a new account.
  service->Stop();
  ASSERT_NO_FATAL_FAILURE(Answer(*app, "ForgotPasswordButton", signIn, "kestrune_sign_in_recovery_email_error"));
  ASSERT_TRUE(app->Tap("BackArrow"));
  app->Seconds(0.5f);
  ASSERT_TRUE(app->Tap("JoinButton"));
  app->Seconds(0.5f);
  if (engine::SceneObject* age = app->Find("ConfirmAgeContent")) ASSERT_TRUE(app->Tap("Yes", age));
  app->Seconds(0.5f);
  create = app->Find("CreateAccountScreen");
  ASSERT_TRUE(create && create->ActiveInHierarchy());
  ASSERT_NO_FATAL_FAILURE(FillAccount(*app, "CarlP", "carl@example.com", "correct horse 42", "correct horse 42"));
  ASSERT_NO_FATAL_FAILURE(Answer(*app, "CreateAccountButton", create, "account_error_no_connection"));
}

// The service out of reach from the start: the offer to play offline (tried again, then taken),
// and the prizes screen without its data. The real-prize build runs in the Spanish market: its
// terms (in Spanish only, but for Spanish players) and its legal notice before the prizes.
TEST_P(AppScreensTour, AnOfflineStartAndItsPrizesShowTheirTextWhole) {
  ASSERT_TRUE(service);
  const bool realPrizing = GetParam().build == BuildType::RealPrizing;
  if (realPrizing) LocalCache::ApplyBuildVariant({BuildType::RealPrizing, PrizingType::Spain});
  service->Stop();
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()), {}, kWidth, kHeight);
  ASSERT_NO_FATAL_FAILURE(ChooseLanguage(app));
  ASSERT_TRUE(app.Tap("PlayButton"));
  app.Seconds(0.3f);
  ASSERT_TRUE(app.Find("ConfirmAgeContent"));
  if (realPrizing) {
    app.Find("PlayScreen")->GetComponent<PlayScreenController>()->OnLinkClicked("ToS");
    app.Seconds(0.5f);
    Check(app, "terms-spain");
    // The Spanish market's terms, with a note where they are not in the player's language.
    EXPECT_EQ(Shows(app, LocalizationManager::TextOf("document_terms_only_in_es")),
              std::string(GetParam().code) != "es");
    ASSERT_TRUE(app.Tap("CloseButton", app.Find("TermsPopup")));
  }
  ASSERT_TRUE(app.Tap("Yes", app.Find("ConfirmAgeContent")));
  for (const char* button : {"Button1", "Button2"}) {  // try again, then play offline
    engine::SceneObject* popup = nullptr;
    ASSERT_TRUE(app.Until([&] { return (popup = app.Find("GenericTwoButtonPopup")) != nullptr; }, 30));
    app.Seconds(0.5f);
    Check(app, "offline-start");
    ASSERT_TRUE(app.Tap(button, popup)) << button;
    app.Seconds(0.5f);
  }
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));
  app.Seconds(1.0f);
  if (TutorialStateDirector::Instance()->TutorialInProgress()) ASSERT_TRUE(app.SkipHomeTutorial());
  ASSERT_TRUE(app.Tap("PrizesButton"));
  ASSERT_TRUE(app.WaitForState("PrizingState"));
  if (realPrizing) {
    engine::SceneObject* notice = nullptr;
    ASSERT_TRUE(app.Until([&] { return (notice = app.Find("SpainPrizingPopup")) != nullptr; }));
    app.Seconds(1.0f);
    Check(app, "prizes-spain-notice");
    ASSERT_TRUE(app.Tap("ConfirmButton", notice));
    app.Seconds(0.5f);
  }
  // The real-prize build's chests give way to the offline message once their load fails.
  if (realPrizing)
    ASSERT_TRUE(app.Until(
        [&] {
          engine::SceneObject* message = app.Find("OfflineMessage");
          return message && message->ActiveInHierarchy();
        },
        60));
  app.Seconds(2.0f);
  Check(app, "prizes-offline");
  ASSERT_TRUE(app.Tap("BackButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
}

INSTANTIATE_TEST_SUITE_P(Languages, AppScreensTour, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
