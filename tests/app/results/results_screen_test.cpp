// The results screen over the data hub: what `Init` builds, the score widget, and the
// leaderboard area's spinner, offline message and join button as a leaderboard view answers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/results/results_screen.h"
#include "app/shell/app_shell.h"
#include "data/hub_fixture.h"
#include "data/widgets/post_game_celebrations.h"
#include "data/widgets/progress_widgets.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "framework/invoker/nq_invoker.h"
#include "games/holdem/zudorovodiviz/game_log.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/screen/results_panel.h"
#include "ui/header/header_templates.h"
#include "ui/header/loading_screens.h"
#include "ui/look/app_look.h"

namespace {

using GameType = MiniGames::GameType;

// The least a log can be here: it serializes to an empty object and carries a fixed total, so a
// test picks the score without playing a game.
struct ScoreOnly : GameLogBase {
  int32_t score;
  explicit ScoreOnly(int32_t s) : score(s) {}
  std::string Serialize() const override { return "{}"; }
  int32_t TotalScore() const override { return score; }
};

// A leaderboard view that answers when the test says.
struct FakeLeaderboard : ResultsLeaderboardBase {
  // Holds the callback handed to Init until a test calls it, which lets the test check the screen
  // both while the board is loading and after it has answered. It must not be called before Init
  // has run.
  LoadComplete complete;
  int inits = 0;
  void Init(GameType, float, LoadComplete loadComplete) override {
    ++inits;
    complete = std::move(loadComplete);
  }
};

constexpr const char* kScreen = "Test/ResultsScreen";

// Keeps one world, canvas and spinner for the whole test, while screens come and go on that
// canvas. A test that shows several screens destroys the old one before it builds the next.
struct ResultsScreen : testing_support::HubFixture {
  // Hangs on the canvas and not under a screen, so it outlives each screen and can still be
  // checked after one is destroyed.
  LoadingSpinnerController* spinner = nullptr;
  engine::SceneObject* canvas = nullptr;
  // A plain pointer to the latest screen. It dangles once that screen's owner is destroyed, until
  // Show or a test assigns a new one.
  MiniGameResultsScreenController* screen = nullptr;

  // Order matters: the content is registered before the spinner is instantiated from its template,
  // and the canvas exists before anything is parented to it.
  ResultsScreen() {
    localization->SetLanguage(SupportedLocales::English);
    world.CreateObject("Invoker")->AddComponent<NQInvoker>()->NQInitialize();
    RegisterAppContent(world);
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
    canvas = engine::CreateCanvas(world, "Canvas").object;
    spinner = templates.Instantiate<LoadingSpinnerController>(kLoadSpinnerTemplate, canvas);
    // Registers the link tags that exist by now, those that came with the canvas and spinner.
    // Screens are instantiated later, so this loop doesn't reach theirs.
    for (NQLinks::NQLinkTag* tag : world.FindAll<NQLinks::NQLinkTag>(true)) NQLinkCollection::Instance()->Register(tag);
    templates.Register(kScreen, [](engine::World& w, engine::SceneObject* parent) {
      engine::SceneObject* root = engine::CreateUIObject(w, "Results", parent);
      engine::UiRect(root)->Stretch();
      BuildResultsScreen(w, root);
      return root;
    });
    MakeHub();
    backend.SignIn("ABCDEF0123456789");
    hub->Init({});
    Wait(0.5f);
    PersistentDataStorage::LocalCache().SetCurrentGame(GameType::VizoRevov);
  }
  // The build type is static and the audio toolkit a singleton, so both outlive the fixture.
  // Without this reset, the build chosen by the leaderboard test and any playing music would carry
  // over into the next test.
  ~ResultsScreen() override {
    LocalCache::ApplyBuildVariant(BuildVariant{});
    engine::AudioToolkit::Instance().StopAll();
  }
  // Call this before Show, so that the template is in place when the screen is made. View relies
  // on it, because its cast is unchecked.
  void WithLeaderboardView() {
    engine::TemplateRegistry::Of(world).Register(kResultsLeaderboardTemplate, [](engine::World& w, engine::SceneObject* parent) {
      engine::SceneObject* root = engine::CreateUIObject(w, "Leaderboard", parent);
      root->AddComponent<FakeLeaderboard>();
      return root;
    });
  }
  // The screen after a game of `score` (a progression update of its own makes the celebrations).
  MiniGameResultsScreenController* Show(int32_t score) {
    screen = engine::TemplateRegistry::Of(world).Instantiate(kScreen, canvas)->GetComponent<MiniGameResultsScreenController>();
    auto log = std::make_shared<ScoreOnly>(score);
    // The log goes into LastSession and through the progression before Init, which is given
    // nullptr and so has to find the results already in place. Both places share the same log
    // object.
    PersistentDataStorage::LocalCache().LastSession = log;
    progression->GameCompleted(log);
    screen->Init(nullptr);
    return screen;
  }
  // Goes through the current screen, so it must not be used once that screen is destroyed. A
  // missing controller gives null, which the leaderboard test asserts against before using it.
  FakeLeaderboard* View() { return static_cast<FakeLeaderboard*>(screen->_leaderboardController.Get()); }
  bool Shown(const engine::Handle<engine::SceneObject>& o) { return o->ActiveSelf(); }
};

TEST_F(ResultsScreen, InitBuildsTheTitleTheLevelRingAndTheGamesPanelAndPlaysTheCelebrations) {
  Show(4200);
  EXPECT_EQ(screen->_titleText->text->Text(), "Vizo Revov");
  auto* ring = screen->_progressionBarHolder->Owner()->GetComponentInChildren<ProgressFillController>();
  ASSERT_TRUE(ring);
  EXPECT_NE(screen->GamePanel(), nullptr) << "Vizo Revov's panel";
  PostGameCelebrationsHandler* celebrations = screen->_celebrationsHandler.Get();
  EXPECT_TRUE(celebrations->IsPlaying());
  EXPECT_FALSE(Shown(screen->_leaderboardMessageContent));
  // Long enough to outlast the celebrations. Before it the leaderboard message content is hidden,
  // and after it that content and the spinner take their place.
  Wait(2.6f);
  EXPECT_FALSE(celebrations->Owner()->ActiveSelf()) << "hidden when they end";
  EXPECT_TRUE(Shown(screen->_leaderboardMessageContent));
  EXPECT_TRUE(spinner->IsShowing()) << "the score is not there yet";
  EXPECT_EQ(engine::AudioToolkit::Instance().CurrentMusic(), "jazz_relaxed_kit_demo_2");

  // Another game's panel plugs in the same way: Zudorovod Iviz's, given its log.
  world.DestroyImmediate(screen->Owner());
  // This part builds the screen by hand because Show would put a ScoreOnly into LastSession, while
  // this panel is filled from its own game's log type. The log and the current game are both set
  // before Init.
  ZudorovodIvizScreen::RegisterTemplates(engine::TemplateRegistry::Of(world));
  PersistentDataStorage::LocalCache().SetCurrentGame(GameType::ZudorovodIviz);
  screen = engine::TemplateRegistry::Of(world).Instantiate(kScreen, canvas)->GetComponent<MiniGameResultsScreenController>();
  PersistentDataStorage::LocalCache().LastSession = std::make_shared<ZudorovodIviz::GameLog>();
  screen->Init(nullptr);
  // A checked cast, so a panel of another type stops the test at the assertion below instead of
  // being read as the wrong class.
  auto* holdem = dynamic_cast<ZudorovodIvizResults*>(screen->GamePanel());
  ASSERT_TRUE(holdem);
  // The log is default-constructed, so the panel counts 0 choices out of 10.
  EXPECT_EQ(holdem->_choicesText->Text(), "<color=#FFD700>0</color>/10") << "filled from the log";
  EXPECT_EQ(screen->_titleText->text->Text(), "Zudorovod Iviz");
  PersistentDataStorage::LocalCache().SetCurrentGame(GameType::VizoRevov);

  // A game without a panel of its own: the rest of the screen is built.
  world.DestroyImmediate(screen->Owner());
  // Relies on entry 0 being the current game's, Vizo Revov's: with its panel name cleared,
  // GamePanel is expected to be null while the title still appears.
  registry->_miniGameDataList[0].ResultsScreen.clear();
  Show(10);
  EXPECT_EQ(screen->GamePanel(), nullptr);
  EXPECT_EQ(screen->_titleText->text->Text(), "Vizo Revov");
}

TEST_F(ResultsScreen, TheScoreWidgetShowsTheScoreAndMarksAHighScore) {
  struct Case {
    bool high;
    const char* title;
    int sounds;
  } cases[] = {{false, "Score", 0}, {true, "New high score!", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Show(12345);
    // Cleared after Show, so that sounds played while the screen was being built are not counted
    // against DisplayContent.
    engine::AudioToolkit::Instance().ClearPlayLog();
    ResultsScreenScoreWidgetController* widget = screen->_scoreController.Get();
    // Taken before DisplayContent, as an ordinary score must leave the title's color as it was.
    const engine::Color before = widget->_scoreTitleText->color();
    screen->DisplayContent(12345, c.high);
    EXPECT_EQ(widget->_scoreText->Text(), "12,345");
    EXPECT_EQ(widget->_scoreTitleText->text->Text(), c.title);
    const engine::Color points = AppLook::Theme(ColorPaletteLookups::Points);
    EXPECT_EQ(widget->_scoreTitleText->color(), c.high ? points : before);
    // Checks both directions: the outline has the points color for a high score and must not have
    // it otherwise.
    EXPECT_EQ(widget->_outline->GetColor() == points, c.high);
    int plays = 0;
    // Each match adds 1, so a high score that played its sound twice would fail as surely as one
    // that stayed silent.
    for (const auto& r : engine::AudioToolkit::Instance().PlayLog())
      plays += r.id == "NQ_Larkmoor_AfterMatch_NewHighScore";
    EXPECT_EQ(plays, c.sounds);
    world.DestroyImmediate(screen->Owner());
  }
}

// Each row sets build and player, then answers the board's callback with `loaded`. For example, a
// guest with a loaded board gets the join button and a hidden board in the free build, but sees
// the board in the real-prize build.
TEST_F(ResultsScreen, TheLeaderboardAreaFollowsTheViewsAnswerAndTheBuild) {
  WithLeaderboardView();
  struct Case {
    const char* what;
    BuildType build;
    const char* userName;  // null: a guest
    bool loaded;
    bool offlineMessage, join;  // a guest's join button comes with the message that says why
    bool board;                 // the view (its period switch) shows where no message stands
  } cases[] = {
      {"free build, a guest, a board", BuildType::F2P, nullptr, true, false, true, false},
      {"free build, a named player", BuildType::F2P, "Ada", true, false, false, true},
      {"free build, no board", BuildType::F2P, nullptr, false, true, false, false},
      {"real-prize build, a guest", BuildType::RealPrizing, nullptr, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Build and sign-in are set before Show, so the new screen is built under this row's
    // conditions.
    LocalCache::BuildType = c.build;
    backend.SignIn("ABCDEF0123456789", c.userName ? c.userName : "");
    Show(300);
    ASSERT_TRUE(View());
    screen->DisplayContent(300, false);
    EXPECT_EQ(View()->inits, 1);
    EXPECT_FALSE(screen->LoadingComplete());
    // The checks follow with no Wait between, so the screen has to update within this call.
    View()->complete(c.loaded);
    EXPECT_TRUE(screen->LoadingComplete());
    EXPECT_FALSE(spinner->IsShowing());
    EXPECT_EQ(Shown(screen->_offlineLeaderboardMessage), c.offlineMessage);
    EXPECT_EQ(Shown(screen->_joinButton), c.join);
    EXPECT_EQ(Shown(screen->_guestLeaderboardMessage), c.join);
    EXPECT_EQ(View()->Owner()->ActiveSelf(), c.board);
    world.DestroyImmediate(screen->Owner());
  }
}

// The road can end before the celebrations do: when they end the spinner stays off, and a
// late answer to a screen that is gone does nothing.
TEST_F(ResultsScreen, ALeaderboardThatAnsweredBeforeTheCelebrationsEndShowsNoSpinner) {
  WithLeaderboardView();
  Show(4200);
  screen->DisplayContent(4200, true);
  View()->complete(true);
  // Guards the premise: had the celebrations already ended, the early answer would not be tested
  // at all.
  ASSERT_TRUE(screen->_celebrationsHandler->IsPlaying());
  Wait(2.6f);
  EXPECT_FALSE(screen->_celebrationsHandler->Owner()->ActiveSelf());
  EXPECT_FALSE(spinner->IsShowing());

  Show(4200);
  screen->DisplayContent(4200, false);
  // Copied out first, since the view that holds the callback is reached through the screen about
  // to be destroyed.
  ResultsLeaderboardBase::LoadComplete late = View()->complete;
  world.DestroyImmediate(screen->Owner());
  late(true);  // nothing to show it on
}

// Leaving the screen while its board still loads takes the shared spinner along.
TEST_F(ResultsScreen, LeavingWhileTheBoardLoadsTakesTheSpinnerAlong) {
  WithLeaderboardView();
  Show(4200);
  Wait(2.6f);
  ASSERT_FALSE(screen->_celebrationsHandler->Owner()->ActiveSelf());
  // Without this the last check would prove nothing, as a spinner that never showed would pass it
  // too.
  ASSERT_TRUE(spinner->IsShowing()) << "the board has not answered";
  world.Destroy(screen->Owner());
  // Gives the removal time to take effect. The spinner isn't part of the destroyed screen, so it
  // has to be switched off, not merely destroyed along with it.
  Wait(1.0f);
  EXPECT_FALSE(spinner->IsShowing());
}

}  // namespace
