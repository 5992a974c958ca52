// Every screen and popup of the app, in each of its seven languages, on a 540 × 960 phone: no
// label's text spills out of its rectangle, leaves the screen, meets another label or is drawn
// too small to read (under 14 px: every label counts), and the buttons of a row draw their text
// at one size (support/text_fit.h). German runs in the real-prize build (the only one
// that offers it), Italian, Portuguese and Russian in the free build, the others in both ways
// through the real-prize build. The games are played through, their texts checked as they
// change (and at the moment each clock shows its start word); the last one offline. Vizo
// Revov's info popup is checked on its statistics screen, as it opens and scrolled.
// Screenshots: screenshots/fit-<screen>-<locale>.png in the test's build folder.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "account_steps.h"
#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/results/results_screen.h"
#include "app/states/app_states.h"
#include "app/stats/player_stats.h"
#include "app/statsscreen/mini_game_stats_screen.h"
#include "app_driver.h"
#include "home_pages.h"
#include "backend/entry/play_screen_controller.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/round_type.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "games/vizorevov/screen/game_screen.h"
#include "poker/poker_hand.h"
#include "service_folder.h"
#include "support/text_fit.h"
#include "support/vizorevov_bot.h"
#include "support/zudorovodiviz_bot.h"
#include "ui/localization/localization_manager.h"
#include "ui/tutorials/tutorial_state_director.h"
#include "ui/tutorials/tutorial_widgets.h"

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

// The buttons that stand over a screen of their own accord and must keep clear of all on it: a
// game tutorial's skip button.
std::vector<std::string> FloatingButtons() {
  return {std::string(SkipTutorialButton::kGameLinkName) + "/Button"};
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

struct TextFit : ::testing::TestWithParam<Language>, testing_support::ServiceFolder {
  TextFit() { LocalCache::ApplyBuildVariant({GetParam().build, PrizingType::France}); }

  // The faults of the screen as it shows now, each reported once per screen and label.
  // A screen watched without a screenshot (`shoot` false) reports only what stayed in place since
  // the last look (a text in mid-animation moves), and gets a screenshot at its first fault.
  void Check(AppDriver& app, const std::string& screen, bool shoot = true) {
    if (shoot) app.Shoot("fit-" + screen + "-" + GetParam().code + ".png");
    bool shot = shoot;
    std::set<std::string> faults;
    for (const std::string& fault : testing_support::TextFaults(app.world(), Limits()))
      faults.insert(fault);
    std::set<std::string> before = std::move(lastLook);
    lastLook = faults;
    for (const std::string& fault : faults) {
      if (!shoot && !before.count(fault)) continue;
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

  std::map<std::string, bool> reported;
  std::set<std::string> lastLook;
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
  const std::string name = GetParam().name;
  ASSERT_TRUE(app.Tap(app.FindWhere([&](const engine::SceneObject& o) {
    return o.Name().rfind("Item ", 0) == 0 && o.Name().size() > name.size() &&
           o.Name().compare(o.Name().size() - name.size(), name.size(), name) == 0;
  })));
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
  ASSERT_TRUE(ToPage(app, MiniGames::GameType::VizoRevov));
  ASSERT_TRUE(app.Tap("StatsButton", CurrentPage(app)));
  ASSERT_TRUE(app.WaitForState("MiniGameStatsState"));
  auto* stats = app.world().FindFirst<MiniGameStatsScreenController>();
  ASSERT_TRUE(stats);
  ASSERT_TRUE(app.Until([&] { return stats->ShownIndex() >= 0; }, 30));
  app.Seconds(1.0f);
  Check(app, "stats-0");
  for (int tab = 1; tab < static_cast<int>(stats->_statButtons.size()); ++tab) {
    ASSERT_TRUE(app.Tap(stats->_statButtons[tab]->Owner()));
    app.Seconds(1.5f);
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
    if (app.Find("TutorialButton", CurrentPage(app))) {
      ASSERT_TRUE(app.Tap("TutorialButton", CurrentPage(app)));
      ASSERT_TRUE(app.Until(
          [&] { return app.Find("Button2", app.Find("GenericTwoButtonPopup")) != nullptr; }));
      app.Seconds(0.3f);
      ASSERT_TRUE(app.Tap("Button2", app.Find("GenericTwoButtonPopup")));  // skip them all
    } else {
      ASSERT_TRUE(app.Tap("PlayButton", CurrentPage(app)));
    }
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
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
        if (frame % 10 == 0) Check(app, "game-" + tag, frame == 600);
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
        if (frame % 10 == 0) Check(app, "game-" + tag, frame == 900);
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
    // The leaderboard area as it settles: the board, or the offline message in its place.
    ASSERT_TRUE(app.Until(
        [&] {
          auto* results = app.world().FindFirst<MiniGameResultsScreenController>();
          return results && results->LoadingComplete();
        },
        60));
    app.Seconds(1.0f);
    Check(app, "results-" + tag);
    ASSERT_TRUE(app.Until([&] { return app.Find("HomeButton") != nullptr; }, 30));
    ASSERT_TRUE(app.Tap("HomeButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState", 30));
    HomeTutorial(app, "home-tutorial-after-" + tag);
    Check(app, "home-after-" + tag);
    // With a game on record, each page of the game's statistics, swiped to one after another
    // (the free build shows a guest the account offer instead).
    if (game == MiniGames::GameType::VizoRevov) {
      ASSERT_TRUE(app.Tap("StatsButton", CurrentPage(app)));
      ASSERT_TRUE(app.WaitForState("MiniGameStatsState"));
      auto* screen = app.world().FindFirst<MiniGameStatsScreenController>();
      ASSERT_TRUE(screen);
      ASSERT_TRUE(app.Until([&] { return screen->ShownIndex() >= 0; }, 30));
      ASSERT_TRUE(app.Tap(screen->_statButtons[1]->Owner()));
      app.Seconds(1.5f);
      auto* pages = app.world().FindFirst<PlayerStatsSubScreen>();
      if (LocalCache::BuildType == BuildType::RealPrizing) {
        ASSERT_TRUE(pages && pages->Owner()->ActiveInHierarchy());
        for (int page = 0; page < pages->PageCount(); ++page) {
          ASSERT_EQ(pages->CurrentPageIndex(), page);
          Check(app, "stats-page-" + std::to_string(page) + "-" + tag);
          app.Drag(-0.4f * kWidth);
          app.Seconds(1.5f);
        }
      }
      ASSERT_TRUE(app.Tap("BackButton"));
      ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
