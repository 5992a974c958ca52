// The three games as the whole app starts them, from a fresh data folder with every tutorial
// done: the first spots dealt by two separate starts of the app (two processes: this test binary
// runs itself once per start), and the in-game settings menu holding each game's clock while it
// covers the board (no card can be read behind it), then a quit from it back home.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/home/mini_game_home_page.h"
#include "app/states/app_states.h"
#include "app_driver.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "engine/scene/temp_folder.h"
#include "engine/ui/input.h"
#include "engine/ui/selectable.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/zudorovod_iviz_game.h"
#include "games/vizorevov/game_timer_controller.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/vizorevov/screen/vizorevov_main.h"
#include "poker/widgets/card_controller.h"
#include "home_pages.h"
#include "service_folder.h"

namespace {

using testing_support::AppDriver;
using testing_support::CurrentPage;
using GameType = MiniGames::GameType;

constexpr const char* kSpotsFile = "TRAINER_TEST_SPOTS_FILE";
constexpr const char* kGameName = "TRAINER_TEST_GAME";

engine::SceneObject* GameScreen(AppDriver& app) {
  MainStateDirector* director = app.Director();
  auto* state = director ? dynamic_cast<MiniGameGameplayState*>(director->CurrentState()) : nullptr;
  return state ? state->GameScreen() : nullptr;
}

// One game as the app runs it: its first spot once dealt, its clock, and its settings button.
struct Game {
  const char* name;
  GameType type;
  // The first spot's cards once it is dealt and up; empty until then.
  std::function<std::string(engine::SceneObject* screen)> firstSpot;
  // The seconds left on the game's clock while it counts; negative while it does not.
  std::function<float(engine::SceneObject* screen)> clock;
  std::function<engine::SceneObject*(engine::SceneObject* screen)> settingsButton;
};

std::vector<Game> Games() {
  return {
      {"VizoRevov", GameType::VizoRevov,
       [](engine::SceneObject* screen) {
         VizoRevovMain* main = VizoRevovScreen::FindParts(screen).main;
         const VizoRevov::BoardState* state = main ? main->CurrentBoardState() : nullptr;
         std::string cards;
         for (int i = 0; state && i < 25; ++i)
           if (const VizoRevov::Card* c = state->dataModel.GetBoardCard(i)) cards += c->ToString();
         return cards;
       },
       [](engine::SceneObject* screen) {
         GameTimerController* timer = VizoRevovScreen::FindParts(screen).timer;
         return timer && timer->IsCounting() ? static_cast<float>(timer->SecondsLeft()) : -1.0f;
       },
       [](engine::SceneObject* screen) {
         return VizoRevovScreen::FindParts(screen).settingsButton;
       }},
      {"ZudorovodIviz", GameType::ZudorovodIviz,
       [](engine::SceneObject* screen) {
         ZudorovodIvizGameManager* m = ZudorovodIvizScreen::FindParts(screen).manager;
         if (!m || !m->RoundInProgress() || !m->Game()) return std::string();
         std::string cards;
         for (const auto& c : m->Game()->GetBoardCards()) cards += c ? c->ToString() : "--";
         for (const auto& c : m->Game()->GetPlayerCards(0)) cards += c.ToString();
         return cards;
       },
       [](engine::SceneObject* screen) {
         ZudorovodIvizScreen::ScreenParts parts = ZudorovodIvizScreen::FindParts(screen);
         return parts.timer && parts.timer->IsRunning() && parts.manager->RoundInProgress()
                    ? parts.timer->TimeRemaining()
                    : -1.0f;
       },
       [](engine::SceneObject* screen) {
         return ZudorovodIvizScreen::FindParts(screen).settingsButton;
       }},
      {"VuzOvIzIver", GameType::VuzOvIzIver,
       [](engine::SceneObject* screen) {
         VuzOvIzIver::VuzOvIzIverGameManager* m = VuzOvIzIverScreen::FindParts(screen).manager;
         const TablePoker::Table* table = m && m->ScenarioIsReady() ? m->CurrentTable() : nullptr;
         std::string cards;
         for (int seat = 0; table && seat < 2; ++seat)
           for (const auto& c : table->GetPlayerHands()[static_cast<size_t>(seat)].GetCards())
             cards += c.ToString();
         return cards;
       },
       [](engine::SceneObject* screen) {
         VuzOvIzIverScreen::ScreenParts parts = VuzOvIzIverScreen::FindParts(screen);
         return parts.timer && parts.timer->IsRunning() && parts.manager->ScenarioIsReady() &&
                        !parts.manager->AwaitingResultChoice()
                    ? parts.timer->TimeRemaining()
                    : -1.0f;
       },
       [](engine::SceneObject* screen) {
         engine::Button* b = VuzOvIzIverScreen::FindParts(screen).settingsButton;
         return b ? b->Owner() : nullptr;
       }},
  };
}

// A fresh player whose tutorials are done, at home with the service running.
struct FairPlay : ::testing::Test, testing_support::ServiceFolder {
  FairPlay() { folder.Put("TutorialProgress.json", testing_support::kTutorialsDone); }
};

// Where an object's rectangle is drawn on the screen (origin bottom-left).
engine::Rect ScreenRectOf(engine::SceneObject* o) {
  auto* rect = o->GetComponent<engine::RectTransform>();
  const engine::Camera* camera = engine::Camera::Main();
  bool overlay = false;
  for (const engine::SceneObject* p = o; p; p = p->Parent())
    if (const auto* c = p->GetComponent<engine::Canvas>(); c && c->IsRootCanvas())
      overlay = c->GetRenderMode() == engine::RenderMode::ScreenSpaceOverlay;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (engine::Vector3 corner : rect->WorldCorners()) {
    if (!overlay && camera) corner = camera->WorldToScreenPoint(corner);
    x0 = std::min(x0, corner.x), y0 = std::min(y0, corner.y);
    x1 = std::max(x1, corner.x), y1 = std::max(y1, corner.y);
  }
  return engine::Rect::MinMax(x0, y0, x1, y1);
}

// Every card on the game's screen (the grid's tiles, the hold'em hands and board) that shows.
std::vector<engine::SceneObject*> Cards(engine::SceneObject* screen) {
  std::vector<engine::SceneObject*> cards;
  for (engine::Component* c : screen->GetComponentsInChildren<engine::Component>())
    if ((c->TypeName() == "CardTile" || dynamic_cast<TablePoker::CardController*>(c)) &&
        c->Owner()->ActiveInHierarchy())
      cards.push_back(c->Owner());
  return cards;
}

// No card can be read behind the menu: in the picture, wherever a card lies outside the popup's
// box, one flat colour shows (the cover's, under the menu's dim).
::testing::AssertionResult NoCardReadable(AppDriver& app, const std::string& picture) {
  const std::vector<engine::SceneObject*> cards = Cards(GameScreen(app));
  if (cards.empty()) return ::testing::AssertionFailure() << "no card on the screen";
  engine::SceneObject* popup = app.Find("SettingsPopup");
  engine::SceneObject* box = popup ? popup->FindChild("Frame") : nullptr;
  if (!box) return ::testing::AssertionFailure() << "no menu";
  const engine::Rect menu = ScreenRectOf(box);
  const testing_support::Screenshot shot = app.Shoot(picture);
  std::optional<engine::Color32> flat;
  int looked = 0;
  for (engine::SceneObject* card : cards) {
    const engine::Rect r = ScreenRectOf(card);
    for (int i = 1; i < 8; ++i)
      for (int j = 1; j < 8; ++j) {
        const float x = r.xMin() + r.width * static_cast<float>(i) / 8;
        const float y = r.yMin() + r.height * static_cast<float>(j) / 8;
        if (x > menu.xMin() - 4 && x < menu.xMax() + 4 && y > menu.yMin() - 4 && y < menu.yMax() + 4)
          continue;
        if (x < 0 || y < 0 || x >= engine::Screen::Width() || y >= engine::Screen::Height()) continue;
        const engine::Color32 at = shot.shot.AtScreenPoint(x, y);
        ++looked;
        if (!flat) flat = at;
        auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
        if (!near(at.r, flat->r) || !near(at.g, flat->g) || !near(at.b, flat->b))
          return ::testing::AssertionFailure()
                 << card->Name() << " shows through at (" << x << ", " << y << ")";
      }
  }
  if (looked == 0) return ::testing::AssertionFailure() << "every card is under the popup's box";
  return ::testing::AssertionSuccess() << looked << " points of " << cards.size() << " cards";
}

// A mouse click: the button goes down in one frame and up in the next.
::testing::AssertionResult Click(AppDriver& app, engine::SceneObject* o) {
  if (!o) return ::testing::AssertionFailure() << "nothing to click";
  engine::InputState& input = engine::InputState::Of(app.world());
  input.PointerDown(engine::kMouseLeft, app.ScreenPointOf(o));
  app.Frames(1);
  input.PointerUp(engine::kMouseLeft, app.ScreenPointOf(o));
  app.Frames(2);
  return ::testing::AssertionSuccess();
}

// From home: the game's page, its play button, the game's screen.
::testing::AssertionResult StartGame(AppDriver& app, const Game& game) {
  for (int i = 0; i < 3 && PersistentDataStorage::LocalCache().CurrentGame() != game.type; ++i) {
    app.Drag(-0.4f * 1080);
    app.Seconds(1.0f);
  }
  if (PersistentDataStorage::LocalCache().CurrentGame() != game.type)
    return ::testing::AssertionFailure() << "no page of " << game.name;
  if (auto tap = app.Tap("PlayButton", CurrentPage(app)); !tap) return tap;
  if (auto state = app.WaitForState("MiniGameGameplayState"); !state) return state;
  if (!GameScreen(app)) return ::testing::AssertionFailure() << "no screen of " << game.name;
  return ::testing::AssertionSuccess();
}

// The settings menu's quit, confirmed: back home.
::testing::AssertionResult QuitFromTheMenu(AppDriver& app, const Game& game) {
  if (auto tap = Click(app, game.settingsButton(GameScreen(app))); !tap) return tap;
  app.Seconds(0.5f);
  if (auto tap = app.Tap("Quit", app.Find("SettingsPopup")); !tap) return tap;
  app.Seconds(0.3f);
  if (auto tap = app.Tap("Yes", app.Find("SettingsPopup")); !tap) return tap;
  return app.WaitForState("MiniGameHomeState");
}

// One start of the app (run by the test below in a process of its own): the first spot of the
// game the environment names, the first game played after the start, into the file it names.
TEST_F(FairPlay, DISABLED_OneStartsFirstSpot) {
  const char* out = std::getenv(kSpotsFile);
  const char* name = std::getenv(kGameName);
  ASSERT_TRUE(out && name) << kSpotsFile << " and " << kGameName;
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), service->Url());
  ASSERT_TRUE(app.PlayToHome());
  for (const Game& game : Games()) {
    if (std::string(game.name) != name) continue;
    ASSERT_TRUE(StartGame(app, game));
    std::string spot;
    ASSERT_TRUE(app.Until([&] { return !(spot = game.firstSpot(GameScreen(app))).empty(); }, 30));
    std::ofstream(out) << spot << "\n";
    ASSERT_TRUE(QuitFromTheMenu(app, game));
  }
}

// The first spot of `game` after a start of the app in a process of its own.
std::string FirstSpotOfAStart(const Game& game, const std::string& file) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "env " + std::string(kSpotsFile) + "='" + file + "' " + kGameName +
                              "=" + game.name + " '" + self +
                              "' --gtest_also_run_disabled_tests "
                              "--gtest_filter=FairPlay.DISABLED_OneStartsFirstSpot 2>&1";
  std::string output;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  }
  std::string spot;
  std::getline(std::ifstream(file), spot);
  EXPECT_FALSE(spot.empty()) << output;
  return spot;
}

// Two starts of the app deal different first spots in every game.
TEST_F(FairPlay, TwoStartsOfTheAppDealDifferentFirstSpots) {
  for (const Game& game : Games()) {
    SCOPED_TRACE(game.name);
    const std::string first = FirstSpotOfAStart(game, folder / (std::string(game.name) + "-1.txt"));
    const std::string second =
        FirstSpotOfAStart(game, folder / (std::string(game.name) + "-2.txt"));
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
  }
}

// While the settings menu covers the board (no card can be read behind it) the game's clock
// holds (its time does not run out behind it, nothing is played by itself); it runs on once the
// menu closes; a quit from the menu still ends the game.
TEST_F(FairPlay, TheSettingsMenuHoldsEachGamesClock) {
  ASSERT_TRUE(service);
  // A tall phone: the hands and the board reach past the menu's box there.
  AppDriver app(folder.path(), service->Url(), {}, 540, 1170);
  ASSERT_TRUE(app.PlayToHome());
  for (const Game& game : Games()) {
    SCOPED_TRACE(game.name);
    ASSERT_TRUE(StartGame(app, game));
    ASSERT_TRUE(app.Until([&] { return game.clock(GameScreen(app)) > 0; }, 30));
    app.Seconds(1.0f);
    ASSERT_TRUE(Click(app, game.settingsButton(GameScreen(app))));
    ASSERT_TRUE(app.WaitFor("SettingsPopup", nullptr, 2)) << "the menu opens";
    const float atOpen = game.clock(GameScreen(app));
    ASSERT_GT(atOpen, 0);
    app.Seconds(0.5f);  // the menu's opening
    EXPECT_TRUE(NoCardReadable(app, std::string("fair-play-menu-") + game.name + ".png"));
    app.Seconds(25.0f);  // longer than any game's round clock
    const float underTheMenu = game.clock(GameScreen(app));
    EXPECT_EQ(underTheMenu, atOpen) << "the clock ran behind the menu";
    ASSERT_TRUE(app.Tap("KeepPlaying", app.Find("SettingsPopup")));
    app.Seconds(2.5f);
    const float afterwards = game.clock(GameScreen(app));
    EXPECT_GT(afterwards, 0) << "the game goes on";
    EXPECT_LT(afterwards, underTheMenu) << "the clock runs again";
    ASSERT_TRUE(QuitFromTheMenu(app, game));
  }
}

}  // namespace
