// The home screen's tutorials in the whole app, from a fresh data folder, against the real
// back-end service in the test's process: the first start's swipe lesson and the pointer at the
// tutorial button, the later tutorials on their trigger states, skips at every step that shows
// the skip control, and the progress on this device and on the back end. Screenshot:
// screenshots/app-tutorial-intro-en.png (the swipe lesson's first popup) and
// app-tutorial-progression-en.png (the level lesson), app-tutorial-challenge-en.png (the
// challenge button lit), app-tutorial-pointer-en.png (the arrow at the tutorial button) and
// app-tutorial-prizes-en.png (the arrow at the prizes button). Every tutorial is watched: no popup
// over what it explains, no arrow over what it points at, the spotlight round every piece named.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/home/horizontal_scroll_layout.h"
#include "app/home/mini_game_home_page.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/service/embedded_service.h"
#include "app/settings/settings_panel.h"
#include "app/tutorials/front_end_tutorials.h"
#include "app_driver.h"
#include "home_pages.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "engine/scene/temp_folder.h"
#include "service_folder.h"
#include "support/tutorial_walk.h"
#include "ui/localization/localization_manager.h"
#include "ui/tutorials/tutorial_player_data.h"
#include "ui/tutorials/tutorial_state_director.h"
#include "ui/tutorials/tutorial_templates.h"
#include "ui/tutorials/tutorial_widgets.h"

namespace {

using testing_support::AppDriver;
using testing_support::Home;
using GameType = MiniGames::GameType;

TutorialStateDirector& Director() { return *TutorialStateDirector::Instance(); }

template <class Step>
Step* Running() {
  return TutorialStateDirector::Exists() ? dynamic_cast<Step*>(Director().CurrentStep()) : nullptr;
}

TutorialPopup* OpenPopup(AppDriver& app) {
  engine::SceneObject* o = app.Find("TutorialPopup");
  TutorialPopup* popup = o ? o->GetComponent<TutorialPopup>() : nullptr;
  return popup && popup->IsOpen() && popup->CanInteract() ? popup : nullptr;
}

// The popup's message once it can be pressed; empty while none is open.
std::string PopupText(AppDriver& app) {
  TutorialPopup* popup = OpenPopup(app);
  engine::SceneObject* message = popup ? app.Find("Message", popup->Owner()) : nullptr;
  return message ? message->GetComponent<engine::Label>()->Text() : std::string();
}

::testing::AssertionResult TapPopupButton(AppDriver& app, const char* button) {
  if (!app.Until([&] { return OpenPopup(app) != nullptr; }, 10))
    return ::testing::AssertionFailure() << "no tutorial popup";
  return app.Tap(button, OpenPopup(app)->Owner());
}

int32_t StoredProgress() {
  return TutorialProgressJson::ValueOf(TutorialPlayerData::Provider()->TutorialProgressMap(), GameType::none);
}

// Nothing a tutorial made is left: no step, mask or overlay, the blocker off, the popup closed and
// no canvas of the tutorials' sorting bands (a lifted button, an overlay) anywhere.
void ExpectNothingLeftBehind(AppDriver& app) {
  engine::SceneObject* content = app.Find("TutorialContentRoot");
  ASSERT_TRUE(content);
  EXPECT_EQ(content->ChildCount(), 0u) << "no step, mask or overlay left";
  EXPECT_FALSE(app.Find("TutorialBlocker")->GetComponent<engine::Image>()->Enabled());
  EXPECT_FALSE(OpenPopup(app));
  for (engine::Canvas* canvas : app.world().FindAll<engine::Canvas>(false))
    if (canvas->OverrideSorting() &&
        (canvas->SortingOrder() == TutorialTemplates::kOverlaySortingOrder ||
         canvas->SortingOrder() == TutorialTemplates::kRaisedSortingOrder))
      ADD_FAILURE() << "a tutorial canvas is left on " << canvas->Owner()->Name();
}

// The header's settings button opens the panel and a tap on each row reaches it: its sub-panel
// slides in. The panel is closed again.
void ExpectSettingsTabsTakeTaps(AppDriver& app) {
  ASSERT_TRUE(app.Tap("SettingsButton"));
  ASSERT_TRUE(app.Until([&] { return app.Find("SettingsPanel") && app.Settled(); }, 5));
  auto* panel = app.Find("SettingsPanel")->GetComponent<SettingsPanel>();
  std::vector<engine::SceneObject*> rows;
  for (engine::SceneObject* row : app.Find("Options", panel->Owner())->Children())
    if (row->ActiveInHierarchy()) rows.push_back(row);
  ASSERT_GE(rows.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {  // profile, sound and language, tutorials
    SCOPED_TRACE(i);
    ASSERT_TRUE(app.Tap("Button", rows[i]));
    app.Seconds(0.6f);
    EXPECT_EQ(panel->_selectedPanel, static_cast<int>(i)) << "the tap reached the row";
  }
  ASSERT_TRUE(app.Tap("CloseButton", panel->Owner()));
  app.Seconds(0.6f);
}

// Nothing of a tutorial left on screen and nothing in the way of the player's taps: the settings
// panel's rows and the page's challenge button take them.
void ExpectUsable(AppDriver& app) {
  EXPECT_FALSE(Director().TutorialInProgress());
  ExpectNothingLeftBehind(app);
  EXPECT_FALSE(app.Find("SkipTutorial"));
  EXPECT_FALSE(app.InputBlocked());
  ExpectSettingsTabsTakeTaps(app);
  ASSERT_TRUE(app.Tap("ChallengesButton", Home(app)->Pages().front()->Owner()));
  app.Seconds(0.5f);
  ASSERT_TRUE(app.Find("AchievementsPopup")) << "the home screen takes taps";
  ASSERT_TRUE(app.Tap("CloseButton", app.Find("AchievementsPopup")));
  app.Seconds(0.3f);
}

// The hole a spotlight leaves takes in the page's piece (the first active one of that name).
::testing::AssertionResult Lit(engine::SceneObject* spotlight, engine::SceneObject* page,
                               const char* piece) {
  using testing_support::TutorialWalk;
  engine::SceneObject* found = nullptr;
  std::vector<engine::SceneObject*> todo{page};
  while (!todo.empty() && !found) {
    engine::SceneObject* o = todo.front();
    todo.erase(todo.begin());
    if (o != page && o->Name() == piece && o->ActiveInHierarchy()) found = o;
    for (engine::SceneObject* child : o->Children()) todo.push_back(child);
  }
  if (!found) return ::testing::AssertionFailure() << "no " << piece;
  const engine::Rect hole =
      engine::Rect::MinMax(TutorialWalk::RectOf(spotlight->FindChild("Left")).xMax(),
                           TutorialWalk::RectOf(spotlight->FindChild("Below")).yMax(),
                           TutorialWalk::RectOf(spotlight->FindChild("Right")).xMin(),
                           TutorialWalk::RectOf(spotlight->FindChild("Above")).yMin());
  const engine::Rect r = TutorialWalk::RectOf(found);
  if (r.xMin() < hole.xMin() - 1 || r.xMax() > hole.xMax() + 1 || r.yMin() < hole.yMin() - 1 ||
      r.yMax() > hole.yMax() + 1)
    return ::testing::AssertionFailure() << piece << " " << TutorialWalk::Span(r)
                                         << " outside the hole " << TutorialWalk::Span(hole);
  return ::testing::AssertionSuccess();
}

// Through the prizes screen and back: the home state is entered again.
::testing::AssertionResult HomeAgain(AppDriver& app) {
  if (!app.Tap("PrizesButton")) return ::testing::AssertionFailure() << "no prizes button";
  if (!app.WaitForState("PrizingState")) return ::testing::AssertionFailure() << "no prizes screen";
  if (!app.Tap("BackButton")) return ::testing::AssertionFailure() << "no back button";
  return app.WaitForState("MiniGameHomeState");
}

struct FrontEndTutorials : ::testing::Test, testing_support::ServiceFolder {
  FrontEndTutorials() {
    LocalCache::BuildType = BuildType::F2P;
  }
  ::testing::AssertionResult FirstStart(AppDriver& app) {
    if (!app.WaitForState("EntryState")) return ::testing::AssertionFailure() << "no entry screen";
    if (!app.Tap("ConfirmButton")) return ::testing::AssertionFailure() << "no language choice";
    if (!app.WaitForState("EntryState")) return ::testing::AssertionFailure() << "no play screen";
    if (!app.Tap("PlayButton")) return ::testing::AssertionFailure() << "no play button";
    if (!app.Tap("Yes", app.Find("ConfirmAgeContent"))) return ::testing::AssertionFailure() << "no age gate";
    return app.WaitForState("MiniGameHomeState");
  }
};

// The first start: the swipe lesson (a swipe back onto the first game keeps it waiting), then the
// pointer at the tutorial button of the game swiped to, whose press ends the tutorial and opens
// that game's own offer; counted on this device and on the back end, whose copy a device that
// lost its file gets back at the next login.
TEST_F(FrontEndTutorials, FirstStartSwipeLessonThenThePointerAtTheTutorialButton) {
  ASSERT_TRUE(service);
  {
    AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
    auto* walk = testing_support::TutorialWalk::Attach(app.world());
    ASSERT_TRUE(FirstStart(app));
    ASSERT_TRUE(app.Until([&] { return OpenPopup(app) != nullptr; }));
    auto* intro = Running<FrontEndTutorialIntroHome>();
    ASSERT_TRUE(intro);
    EXPECT_EQ(PopupText(app), LocalizationManager::TextOf("ftpe_tutorial_introHome"));
    EXPECT_TRUE(intro->_overlay->ActiveInHierarchy());
    EXPECT_FALSE(intro->_swipeArrows->ActiveInHierarchy());
    EXPECT_TRUE(app.Find("SkipFETutorialButton"));
    app.Seconds(0.5f);
    app.Shoot("app-tutorial-intro-en.png");

    ASSERT_TRUE(TapPopupButton(app, "Button1"));
    app.Seconds(0.5f);
    EXPECT_TRUE(intro->_popupClosed);
    EXPECT_FALSE(intro->_overlay->ActiveInHierarchy());
    EXPECT_TRUE(intro->_swipeArrows->ActiveInHierarchy());
    HorizontalScrollLayout* pager = Home(app)->_horizontalScroll.Get();
    // A short drag snaps back to the first game: still waiting.
    app.Drag(-0.05f * 1080);
    app.Seconds(3);
    EXPECT_EQ(pager->CurrentIndex(), 0);
    EXPECT_EQ(Running<FrontEndTutorialIntroHome>(), intro);
    app.Drag(-0.4f * 1080);
    app.Seconds(1);
    EXPECT_EQ(pager->CurrentIndex(), 1) << "the swipe goes through the step to the pager";
    EXPECT_FALSE(intro->_swipeArrows->ActiveInHierarchy());
    ASSERT_TRUE(app.Until([&] { return Running<FrontEndTutorialPlayGame>() != nullptr; }, 8));
    EXPECT_EQ(pager->CurrentIndex(), 1) << "still on the game swiped to";

    auto* pointer = Running<FrontEndTutorialPlayGame>();
    ASSERT_TRUE(app.Until([&] { return pointer->ButtonCopy() && pointer->ButtonCopy()->IsInteractable(); }, 5));
    EXPECT_TRUE(pointer->_arrow->ActiveInHierarchy());
    EXPECT_TRUE(pointer->_overlay->ActiveInHierarchy());
    app.Seconds(0.5f);
    app.Shoot("app-tutorial-pointer-en.png");
    engine::SceneObject* page = Home(app)->Pages()[1]->Owner();
    EXPECT_FALSE(testing_support::TutorialWalk::Meet(
        testing_support::TutorialWalk::RectOf(pointer->_arrow->FindChild("Visual")),
        testing_support::TutorialWalk::RectOf(app.Find("HighScore", page))))
        << "the arrow leaves the high score readable";
    EXPECT_EQ(StoredProgress(), 0);
    ASSERT_TRUE(app.Tap("TutorialButton", page)) << "the button the player sees on the page";
    app.Seconds(0.5f);
    EXPECT_FALSE(Director().TutorialInProgress());
    EXPECT_EQ(StoredProgress(), 1);
    EXPECT_NE(folder.Get("TutorialProgress.json").find("\"none\":1"), std::string::npos);
    ASSERT_TRUE(app.Find("GenericTwoButtonPopup")) << "the page's own tutorial offer";
    EXPECT_FALSE(app.Find("TutorialContentRoot")->ChildCount());
    ASSERT_TRUE(app.Tap("Button2", app.Find("GenericTwoButtonPopup")));  // skip the game's tutorials
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
    EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), GameType::ZudorovodIviz);
    const auto& games = TutorialPlayerData::Provider()->TutorialProgressMap();
    EXPECT_EQ(TutorialProgressJson::ValueOf(games, GameType::ZudorovodIviz), TutorialProgressJson::kAllSkipped)
        << "that game's tutorials skipped";
    EXPECT_EQ(TutorialProgressJson::ValueOf(games, GameType::VizoRevov), 0) << "not the first game's";
    EXPECT_GT(walk->ArrowsChecked(), 0);
    testing_support::ExpectNothingInTheWay(*walk);
  }
  std::filesystem::remove(std::filesystem::path(folder.path()) / "TutorialProgress.json");
  {
    AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
    ASSERT_TRUE(app.WaitForState("EntryState"));
    ASSERT_TRUE(app.Tap("PlayButton"));
    ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
    app.Seconds(0.5f);
    EXPECT_EQ(StoredProgress(), 1) << "the back end's copy";
    EXPECT_FALSE(Director().TutorialInProgress()) << "the lesson is not given twice";
    EXPECT_NE(folder.Get("TutorialProgress.json").find("\"none\":1"), std::string::npos);
  }
}

// While the swipe lesson waits (before the swipe, or in the moment after it), the shown page's
// tutorial button works as on the page: it opens that game's own offer, the home lesson ends
// there and the pager stays on the game the player chose; the offer plays that game.
struct ButtonCase {
  const char* name;
  float drag;  // screen widths dragged after the lesson's first popup (0: none)
  GameType game;
};

struct FrontEndTutorialButtons : FrontEndTutorials, ::testing::WithParamInterface<ButtonCase> {};

TEST_P(FrontEndTutorialButtons, ThePagesTutorialButtonWorksDuringTheSwipeLesson) {
  ASSERT_TRUE(service);
  const ButtonCase& c = GetParam();
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
  ASSERT_TRUE(FirstStart(app));
  ASSERT_TRUE(app.Until([&] { return Running<FrontEndTutorialIntroHome>() != nullptr; }));
  ASSERT_TRUE(TapPopupButton(app, "Button1"));
  app.Seconds(0.5f);
  if (c.drag != 0) {
    app.Drag(c.drag * 1080);
    app.Seconds(0.5f);
  }
  HorizontalScrollLayout* pager = Home(app)->_horizontalScroll.Get();
  const int page = pager->CurrentIndex();
  ASSERT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), c.game);
  engine::Button* tutorial = Home(app)->Pages()[static_cast<size_t>(page)]->TutorialButton();
  ASSERT_TRUE(tutorial && tutorial->Owner()->ActiveInHierarchy());
  ASSERT_TRUE(app.Tap(tutorial->Owner()));
  app.Seconds(0.5f);
  ASSERT_TRUE(app.Find("GenericTwoButtonPopup")) << "the page's own tutorial offer";
  EXPECT_FALSE(Director().TutorialInProgress()) << "the home lesson ends there";
  EXPECT_EQ(StoredProgress(), 1);
  app.Seconds(5);
  EXPECT_EQ(pager->CurrentIndex(), page) << "no jump back to the first game";
  EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), c.game);
  EXPECT_FALSE(Director().TutorialInProgress()) << "no pointer at another game's button";
  ASSERT_TRUE(app.Tap("Button1", app.Find("GenericTwoButtonPopup")));  // the game's tutorial
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), c.game);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, FrontEndTutorialButtons,
    ::testing::Values(ButtonCase{"TheFirstGameBeforeTheSwipe", 0, GameType::VizoRevov},
                      ButtonCase{"AnotherGameJustAfterTheSwipe", -0.4f, GameType::ZudorovodIviz}),
    [](const auto& info) { return std::string(info.param.name); });

// The lesson follows the page the player is on: after the swipes, the pointer comes on the game
// swiped to (no jump back to the first game), and a swipe while it waits for the dimming takes
// it along. The tutorial button the player sees on that page stands over the page's own and
// shows its text; a tap, also one before the dimming, opens that game's offer, whose tutorial
// plays that game.
struct FollowCase {
  const char* name;
  std::vector<float> drags;  // screen widths, after the lesson's first popup
  float dragWhilePointing;   // screen widths, before the dimming (0: none)
  GameType game;
  bool tapBeforeTheDimming = false;
};

void PrintTo(const FollowCase& c, std::ostream* out) { *out << c.name; }

struct FrontEndTutorialFollows : FrontEndTutorials, ::testing::WithParamInterface<FollowCase> {};

TEST_P(FrontEndTutorialFollows, ThePointerComesOnTheShownPageAndOpensItsGame) {
  ASSERT_TRUE(service);
  const FollowCase& c = GetParam();
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
  ASSERT_TRUE(FirstStart(app));
  ASSERT_TRUE(app.Until([&] { return Running<FrontEndTutorialIntroHome>() != nullptr; }));
  ASSERT_TRUE(TapPopupButton(app, "Button1"));
  app.Seconds(0.5f);
  for (float drag : c.drags) {
    app.Drag(drag * 1080);
    app.Seconds(0.5f);
  }
  FrontEndTutorialPlayGame* pointer = nullptr;
  ASSERT_TRUE(app.Until([&] { return (pointer = Running<FrontEndTutorialPlayGame>()) && pointer->ButtonCopy(); }, 8));
  if (c.dragWhilePointing != 0) {
    ASSERT_FALSE(pointer->ButtonCopy()->IsInteractable()) << "before the dimming";
    app.Drag(c.dragWhilePointing * 1080);
  }
  if (c.tapBeforeTheDimming) {
    ASSERT_FALSE(pointer->ButtonCopy()->IsInteractable()) << "before the dimming";
    ASSERT_TRUE(app.Tap("TutorialButton", testing_support::CurrentPage(app)));
    app.Seconds(0.5f);
    EXPECT_FALSE(Director().TutorialInProgress());
    EXPECT_FALSE(app.Find("TutorialContentRoot")->ChildCount()) << "no dimming after the tap";
    ASSERT_TRUE(app.Find("GenericTwoButtonPopup")) << "the page's own tutorial offer";
    ASSERT_TRUE(app.Tap("Button1", app.Find("GenericTwoButtonPopup")));
    ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
    EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), c.game);
    return;
  }
  ASSERT_TRUE(app.Until([&] { return pointer->ButtonCopy()->IsInteractable(); }, 5));
  app.Seconds(5);  // the player waits
  ASSERT_EQ(Running<FrontEndTutorialPlayGame>(), pointer);
  EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), c.game) << "no jump to another game";
  engine::SceneObject* page = testing_support::CurrentPage(app);
  ASSERT_TRUE(page);
  engine::SceneObject* button = app.Find("TutorialButton", page);
  ASSERT_TRUE(button);
  engine::SceneObject* copy = pointer->ButtonCopy()->Owner();
  const engine::Vector2 at = app.ScreenPointOf(button), shown = app.ScreenPointOf(copy);
  EXPECT_NEAR(shown.x, at.x, 1);
  EXPECT_NEAR(shown.y, at.y, 1);
  EXPECT_EQ(copy->GetComponentInChildren<engine::Label>()->Text(),
            button->GetComponentInChildren<engine::Label>()->Text());
  ASSERT_TRUE(app.Tap(button));
  app.Seconds(0.5f);
  EXPECT_FALSE(Director().TutorialInProgress());
  ASSERT_TRUE(app.Find("GenericTwoButtonPopup")) << "the page's own tutorial offer";
  ASSERT_TRUE(app.Tap("Button1", app.Find("GenericTwoButtonPopup")));  // the game's tutorial
  ASSERT_TRUE(app.WaitForState("MiniGameGameplayState"));
  EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), c.game);
}

INSTANTIATE_TEST_SUITE_P(
    Swipes, FrontEndTutorialFollows,
    ::testing::Values(FollowCase{"OneToTheLeft", {-0.4f}, 0, GameType::ZudorovodIviz},
                      FollowCase{"TwoToTheRightPastTheFirstGame", {0.4f, 0.4f}, 0, GameType::VuzOvIzIver},
                      FollowCase{"AnotherWhileThePointerWaits", {-0.4f}, -0.4f, GameType::VuzOvIzIver},
                      FollowCase{"ATapBeforeTheDimming", {-0.4f}, 0, GameType::ZudorovodIviz, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A skipped home set stays done, and its swipe lesson can be played again from the settings'
// tutorials panel: on the home screen shown, from the first game, and its end (here a skip again)
// leaves the stored progress as it was.
TEST_F(FrontEndTutorials, TheSkippedHomeLessonReplaysFromTheSettings) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
  ASSERT_TRUE(FirstStart(app));
  ASSERT_TRUE(app.Until([&] { return Running<FrontEndTutorialIntroHome>() != nullptr; }));
  ASSERT_TRUE(app.SkipHomeTutorial());
  ASSERT_EQ(StoredProgress(), TutorialProgressJson::kAllSkipped);
  app.Drag(-0.4f * 1080);
  app.Seconds(1);
  ASSERT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), GameType::ZudorovodIviz);

  ASSERT_TRUE(app.Tap("SettingsButton"));
  ASSERT_TRUE(app.Until([&] { return app.Find("SettingsPanel") && app.Settled(); }, 5));
  std::vector<engine::SceneObject*> rows;
  for (engine::SceneObject* row : app.Find("Options", app.Find("SettingsPanel"))->Children())
    if (row->ActiveInHierarchy()) rows.push_back(row);
  ASSERT_GE(rows.size(), 3u);
  ASSERT_TRUE(app.Tap("Button", rows[2]));  // the tutorials
  app.Seconds(0.6f);
  engine::SceneObject* tutorials = app.Find("TutorialsPanel");
  ASSERT_TRUE(tutorials);
  engine::SceneObject* heading = app.Find("HomeScreen", tutorials);
  ASSERT_TRUE(heading) << "the home screens' row";
  EXPECT_EQ(heading->GetComponent<engine::Label>()->Text(), LocalizationManager::TextOf("settings_tutorials_home"));
  ASSERT_TRUE(app.Tap("ReplayHome_0", tutorials));
  ASSERT_TRUE(app.Until([&] { return Running<FrontEndTutorialIntroHome>() != nullptr && OpenPopup(app); }, 10))
      << "the swipe lesson again";
  EXPECT_EQ(app.State(), "MiniGameHomeState");
  EXPECT_TRUE(Director().ReplayInProgress());
  EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), GameType::VizoRevov) << "the lesson's first game";
  EXPECT_EQ(PopupText(app), LocalizationManager::TextOf("ftpe_tutorial_introHome"));
  ASSERT_TRUE(app.SkipHomeTutorial());
  EXPECT_FALSE(Director().TutorialInProgress());
  EXPECT_EQ(StoredProgress(), TutorialProgressJson::kAllSkipped);
  ASSERT_TRUE(HomeAgain(app));
  app.Seconds(1);
  EXPECT_FALSE(Director().TutorialInProgress()) << "and not again unasked";
}

// The later tutorials wait for their conditions, then run on the home screen: the level, high
// score and statistics (a guest is offered an account; "later" keeps them home), the challenge
// button, the prizes screen (which ends the lesson when left), and a completed challenge, which
// takes over from any tutorial before it.
TEST_F(FrontEndTutorials, TheLaterTutorialsOnTheirConditions) {
  ASSERT_TRUE(service);
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
  auto* walk = testing_support::TutorialWalk::Attach(app.world());
  ASSERT_TRUE(FirstStart(app));
  ASSERT_TRUE(app.Until([&] { return Running<FrontEndTutorialIntroHome>() != nullptr; }));
  ASSERT_TRUE(app.SkipHomeTutorial());
  // As after the first lesson played through (a skip ends the whole set).
  TutorialPlayerData::Provider()->TutorialProgressMap().Set(GameType::none, 1);

  ProgressionState& record = *PersistentDataStorage::LocalCache().Progression;
  ASSERT_TRUE(HomeAgain(app));
  EXPECT_FALSE(Director().TutorialInProgress()) << "no game counted yet";
  record.TotalGamesCompleted = 1;
  ASSERT_TRUE(HomeAgain(app));
  ASSERT_TRUE(app.Until([&] { return OpenPopup(app) != nullptr; }));
  auto* progression = Running<FrontEndTutorialProgression>();
  ASSERT_TRUE(progression);
  const char* stages[] = {"ftpe_tutorial_progression_1", "ftpe_tutorial_progression_2", "ftpe_tutorial_progression_3"};
  engine::SceneObject* masks[] = {progression->_levelMask.Get(), progression->_highScoreMask.Get(),
                                  progression->_statsMask.Get()};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(stages[i]);
    ASSERT_TRUE(app.Until([&] { return PopupText(app) == LocalizationManager::TextOf(stages[i]); }, 5));
    for (int m = 0; m < 3; ++m) EXPECT_EQ(masks[m]->ActiveInHierarchy(), m == i);
    engine::SceneObject* page = Home(app)->Pages().front()->Owner();
    if (i == 0) {
      app.Seconds(0.5f);
      app.Shoot("app-tutorial-progression-en.png");
      EXPECT_TRUE(Lit(masks[0], page, "ShapeModel")) << "the level bar the message names";
      EXPECT_TRUE(Lit(masks[0], page, "LevelPill"));
    }
    if (i == 1) EXPECT_TRUE(Lit(masks[1], page, "HighScore"));
    ASSERT_TRUE(TapPopupButton(app, "Button1"));
  }
  ASSERT_TRUE(app.Until([&] { return PopupText(app) == LocalizationManager::TextOf("ftpe_tutorial_progression_4_f2p"); }, 5));
  EXPECT_TRUE(progression->_fullMask->ActiveInHierarchy());
  ASSERT_TRUE(TapPopupButton(app, "Button2"));  // later
  app.Seconds(1.5f);
  EXPECT_EQ(app.State(), "MiniGameHomeState") << "no account screen";
  EXPECT_EQ(StoredProgress(), 2);
  ExpectUsable(app);

  // The challenge button, once the current game has a current challenge.
  record.ChallengeStatuses.clear();
  ASSERT_TRUE(HomeAgain(app));
  EXPECT_FALSE(Director().TutorialInProgress());
  const auto challenges = ProgressionManager::Instance()->GetAllChallenges();
  ASSERT_FALSE(challenges.empty());
  std::string first;
  for (const auto& c : challenges)
    if (first.empty() && c->Challenge && c->Challenge->GameType == GameType::VizoRevov) first = c->Id;
  ASSERT_FALSE(first.empty());
  record.ChallengeStatuses = {{first, false}};
  ASSERT_TRUE(HomeAgain(app));
  ASSERT_TRUE(app.Until([&] { return OpenPopup(app) != nullptr; }));
  auto* unlocked = Running<FrontEndTutorialChallengeUnlocked>();
  ASSERT_TRUE(unlocked);
  EXPECT_TRUE(unlocked->_levelMask->ActiveInHierarchy());
  ASSERT_TRUE(TapPopupButton(app, "Button1"));  // the message covers the button: it only closes
  app.Seconds(0.5f);
  EXPECT_TRUE(Director().TutorialInProgress());
  app.Shoot("app-tutorial-challenge-en.png");
  ASSERT_TRUE(app.Tap("ChallengeButton", unlocked->Owner()));
  app.Seconds(0.5f);
  EXPECT_TRUE(app.Find("AchievementsPopup")) << "the page's challenge popup";
  EXPECT_FALSE(Director().TutorialInProgress());
  EXPECT_EQ(StoredProgress(), 3);
  ASSERT_TRUE(app.Tap("CloseButton", app.Find("AchievementsPopup")));
  app.Seconds(0.3f);

  // The prizes screen: the header's button is the one thing to press; leaving ends the lesson.
  ASSERT_TRUE(HomeAgain(app));
  ASSERT_TRUE(app.Until([&] { return Running<FrontEndTutorialPrizing>() != nullptr && OpenPopup(app); }));
  auto* prizing = Running<FrontEndTutorialPrizing>();
  EXPECT_TRUE(app.Find("SkipFETutorialButton")) << "this step can be skipped too";
  app.Seconds(0.5f);
  app.Shoot("app-tutorial-prizes-en.png");
  EXPECT_TRUE(prizing->_overlay->ActiveInHierarchy());
  // The home pages still swipe under the overlay; the lesson goes on.
  HorizontalScrollLayout* pager = Home(app)->_horizontalScroll.Get();
  const int page = pager->CurrentIndex();
  app.Drag(-0.4f * 1080);
  app.Seconds(1);
  EXPECT_NE(pager->CurrentIndex(), page) << "the swipe reaches the pager";
  EXPECT_EQ(Running<FrontEndTutorialPrizing>(), prizing);
  ASSERT_TRUE(app.Tap("PrizesButton"));
  ASSERT_TRUE(app.WaitForState("PrizingState"));
  ASSERT_TRUE(TapPopupButton(app, "Button1"));
  EXPECT_TRUE(prizing->_popupClosed);
  app.Seconds(1);
  ASSERT_TRUE(app.Tap("ChallengeIcon"));
  app.Seconds(0.3f);
  EXPECT_EQ(prizing->_numChallengesTapped, 1);
  ASSERT_TRUE(app.Tap("BackButton"));
  ASSERT_TRUE(app.WaitForState("MiniGameHomeState"));
  EXPECT_EQ(StoredProgress(), 4);
  EXPECT_FALSE(app.Find("PrizesButton")->GetComponent<engine::Canvas>()) << "the button is lowered again";
  ExpectUsable(app);

  // A completed challenge.
  record.ChallengeStatuses = {{first, true}};
  ASSERT_TRUE(HomeAgain(app));
  ASSERT_TRUE(app.Until([&] { return Running<FrontEndTutorialChallengeCompleted>() != nullptr && OpenPopup(app); }));
  EXPECT_EQ(PopupText(app), LocalizationManager::TextOf("ftpe_tutorial_challenge_completed_f2p"));
  ASSERT_TRUE(app.Tap("PrizesButton"));
  ASSERT_TRUE(app.WaitForState("PrizingState")) << "the button's own action";
  EXPECT_FALSE(Director().TutorialInProgress());
  EXPECT_EQ(StoredProgress(), 5);
  // Right after the last one, on the prizes screen: nothing of it left, the settings take taps.
  app.Seconds(1);
  ExpectNothingLeftBehind(app);
  ExpectSettingsTabsTakeTaps(app);
  EXPECT_GT(walk->SpotlightsChecked(), 0);
  EXPECT_GT(walk->ArrowsChecked(), 0);
  testing_support::ExpectNothingInTheWay(*walk);
}

// The real-prize build's prizes screen, right after the home tutorial: its prize cards' hidden
// tooltips (on canvases of their own, above the settings panel) take none of the taps meant for
// the settings rows over them.
TEST_F(FrontEndTutorials, ThePrizesScreenLeavesTheSettingsRowsTheirTaps) {
  ASSERT_TRUE(service);
  LocalCache::BuildType = BuildType::RealPrizing;
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
  ASSERT_TRUE(FirstStart(app));
  ASSERT_TRUE(app.Until([&] { return Running<FrontEndTutorialIntroHome>() != nullptr; }));
  ASSERT_TRUE(app.SkipHomeTutorial());
  ASSERT_TRUE(app.Tap("PrizesButton"));
  ASSERT_TRUE(app.WaitForState("PrizingState"));
  ASSERT_TRUE(app.Until([&] { return app.Find("PrizingGridElement") != nullptr; }, 10));
  app.Seconds(1);
  ExpectNothingLeftBehind(app);
  ExpectSettingsTabsTakeTaps(app);
}

// Each step that shows the skip control, skipped: the tutorial counts as done and nothing of it
// stays in the player's way.
struct SkipCase {
  const char* name;
  int32_t progress;              // the front end's stored progress before the home state
  int64_t gamesCompleted;
  bool challengeOpen, challengeDone;
  int okPresses;                 // popup buttons pressed before the skip
};

struct FrontEndTutorialSkips : FrontEndTutorials, ::testing::WithParamInterface<SkipCase> {};

TEST_P(FrontEndTutorialSkips, LeaveTheHomeScreenUsable) {
  ASSERT_TRUE(service);
  const SkipCase& c = GetParam();
  AppDriver app(folder.path(), AppDriver::ShippedOptions(service->Url()));
  ASSERT_TRUE(FirstStart(app));
  if (c.progress > 0) {
    ASSERT_TRUE(app.Until([&] { return Director().TutorialInProgress(); }));
    ASSERT_TRUE(app.SkipHomeTutorial());
    TutorialPlayerData::Provider()->TutorialProgressMap().Set(GameType::none, c.progress);
    ProgressionState& record = *PersistentDataStorage::LocalCache().Progression;
    record.TotalGamesCompleted = c.gamesCompleted;
    for (const auto& challenge : ProgressionManager::Instance()->GetAllChallenges())
      if (challenge->Challenge && challenge->Challenge->GameType == GameType::VizoRevov && (c.challengeOpen || c.challengeDone)) {
        record.ChallengeStatuses = {{challenge->Id, c.challengeDone}};
        break;
      }
    ASSERT_TRUE(HomeAgain(app));
  }
  ASSERT_TRUE(app.Until([&] { return Director().TutorialInProgress() && OpenPopup(app); }));
  for (int i = 0; i < c.okPresses; ++i) {
    ASSERT_TRUE(TapPopupButton(app, "Button1"));
    app.Seconds(0.5f);
  }
  if (std::string(c.name) == "PointerAtTheTutorialButton") {
    app.Drag(-0.4f * 1080);
    ASSERT_TRUE(app.Until([&] { return Running<FrontEndTutorialPlayGame>() && Running<FrontEndTutorialPlayGame>()->ButtonCopy(); }, 10));
    app.Seconds(1);
  }
  const int32_t before = StoredProgress();
  const std::string state = app.State();
  ASSERT_TRUE(app.SkipHomeTutorial()) << "the skip control shows";
  app.Seconds(0.5f);
  EXPECT_EQ(app.State(), state) << "a skip on the home screen stays there";
  EXPECT_LT(before, TutorialProgressJson::kAllSkipped);
  EXPECT_EQ(StoredProgress(), TutorialProgressJson::kAllSkipped) << "the home set ends for good";
  EXPECT_NE(folder.Get("TutorialProgress.json").find("\"none\":100"), std::string::npos);
  ExpectUsable(app);
  // The next visit, with every condition met, brings none of the home tutorials back.
  ProgressionState& record = *PersistentDataStorage::LocalCache().Progression;
  record.TotalGamesCompleted = 1;
  for (const auto& challenge : ProgressionManager::Instance()->GetAllChallenges())
    if (challenge->Challenge && challenge->Challenge->GameType == GameType::VizoRevov) {
      record.ChallengeStatuses = {{challenge->Id, true}};
      break;
    }
  ASSERT_TRUE(HomeAgain(app));
  app.Seconds(1);
  EXPECT_FALSE(Director().TutorialInProgress());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FrontEndTutorialSkips,
    ::testing::Values(SkipCase{"SwipeLessonPopup", 0, 0, false, false, 0},
                      SkipCase{"SwipeLessonWhileSwiping", 0, 0, false, false, 1},
                      SkipCase{"PointerAtTheTutorialButton", 0, 0, false, false, 1},
                      SkipCase{"ProgressionLevel", 1, 1, false, false, 0},
                      SkipCase{"ProgressionAccountOffer", 1, 1, false, false, 3},
                      SkipCase{"ChallengeUnlocked", 2, 1, true, false, 0},
                      SkipCase{"PrizesButton", 3, 1, false, false, 0},
                      SkipCase{"ChallengeCompleted", 1, 1, false, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
