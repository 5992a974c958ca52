// The challenge widgets and the progress widgets over a real progression manager: the grid's
// containers per build, the tooltips and looks by status, the tap's analytics, the popup's
// panels and placement, and what the level bar and the progress ring set.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/local_cache.h"
#include "data/progression_fixture.h"
#include "data/widgets/achievement_popup.h"
#include "data/widgets/challenge_widgets.h"
#include "data/widgets/progress_widgets.h"
#include "data/widgets/widget_templates.h"
#include "engine/scene/templates.h"
#include "engine/ui/shapes.h"
#include "engine/ui/ui_builder.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_graphics.h"

namespace {

using testing_support::ChallengeLine;
using testing_support::LevelLine;
using GameType = MiniGames::GameType;
using Status = AchievementManager::ChallengeStatus;

// Template path that the fixture's constructor registers and that Challenges writes into the
// challenges as IconPrefab. The two must agree, or the cells would ask for an icon that was not
// registered.
constexpr const char* kIcon = "Test/ChallengeIcon";

// Fixture for the challenge widgets. Level data goes in first through Challenges, then Start loads
// a saved record as JSON, and only then are widgets built from what the progression manager
// reports. FourStatuses does the first two steps for the tests that need one challenge of each
// kind, and Grid builds a view by hand in place of a screen layout.
struct Widgets : testing_support::ProgressionFixture {
  engine::SceneObject* canvas = nullptr;

  Widgets() {
    // The tooltips are compared with English sentences, so the language is fixed before any widget
    // reads a text.
    localization->SetLanguage(SupportedLocales::English);
    canvas = engine::CreateCanvas(world, "Canvas").object;
    engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
    RegisterChallengeWidgetTemplates(templates);
    RegisterChallengeIcon(templates, kIcon, "test", engine::Color::White());
  }
  // The tests assign LocalCache::BuildType, which is static and outlives the fixture. Applying a
  // default variant here keeps one test's build from leaking into the next.
  ~Widgets() override { LocalCache::ApplyBuildVariant(BuildVariant{}); }

  // Level data whose challenges carry the test icon and real texts.
  void Challenges(GameType game, std::vector<LevelLine> lines) {
    std::shared_ptr<ProgressionData> data = testing_support::MakeLevels(game, lines);
    for (ProgressionData::Level& level : data->Levels)
      for (ProgressionData::ChallengePrizePair& pair : level.Challenges) {
        // The challenge is copied as its concrete type so that its icon and text ids can be set.
        // The cast is unchecked and holds only while MakeLevels creates ScoreAtLeastChallenge
        // objects.
        auto copy = std::make_shared<testing_support::ScoreAtLeastChallenge>(
            static_cast<const testing_support::ScoreAtLeastChallenge&>(*pair.ChallengeObj));
        copy->IconPrefab = kIcon;
        // The challenges share one set of texts whatever their own id or target, so tooltips in a
        // test differ only by status, game and level.
        copy->TitleLocalizationId = "vizorevov_challenge_score_5000_title";
        copy->DescriptionLocalizationId = "vizorevov_challenge_score_5000_description";
        copy->CompletionLocalizationId = "vizorevov_challenge_score_5000_completed";
        pair.ChallengeObj = copy;
      }
    progression->Assets().Put(MiniGames::GetMiniGameData(game)->ProgressionData(), data);
  }
  // Vizo Revov at level index 1: "done" completed, "current" and "open" unlocked, "locked" not.
  void FourStatuses() {
    // The saved CurrentLevel counts from zero, so 1 means level "2". "done" lies one level below
    // it and is recorded as completed in ChallengeStatuses, "current" and "open" share the current
    // level, and "locked" waits one level above.
    Challenges(GameType::VizoRevov, {{"1", 3, {{"done"}}}, {"2", 3, {{"current"}, {"open"}}}, {"3", 3, {{"locked"}}}});
    Start(R"({"_levelStatusForGame":{"VizoRevov":{"CurrentLevel":1}},"ChallengeStatuses":[{"Id":"done","Completed":true}]})");
  }
  // Builds a view with the given number of containers and titles, paired by index. The cell
  // template is set here because Initialize, which the test calls itself, creates the cells from
  // it.
  ChallengeGridView* Grid(int games) {
    engine::SceneObject* root = engine::CreateUIObject(world, "Grid", canvas);
    auto* grid = root->AddComponent<ChallengeGridView>();
    grid->_challengeGridElementPrefab = kChallengeGridElementTemplate;
    for (int i = 0; i < games; ++i) {
      engine::SceneObject* cells = engine::CreateUIObject(world, "Cells", root);
      grid->_gridContainers.emplace_back(cells->AddComponent<SequencedContainer>());
      grid->_gridTitles.emplace_back(engine::CreateUIObject(world, "Title", root));
    }
    return grid;
  }
  // Gathers the cells below one container. Tests index the result by position, so they rely on it
  // following the order of the level data.
  std::vector<ChallengeGridElement*> Cells(ChallengeGridView* grid, int container) {
    return grid->_gridContainers[container]->Owner()->GetComponentsInChildren<ChallengeGridElement>(true);
  }
  // Reads the text straight from the cell's tooltip instance, which works while the tooltip is
  // still hidden. The instance must already exist, since nothing here checks for null.
  static std::string TooltipText(ChallengeGridElement* cell) { return cell->TooltipInstance()->_tooltipText->Text(); }
};

TEST_F(Widgets, TheGridHasOneContainerInTheRealPrizeBuildAndOnePerGameInTheFreeBuild) {
  // The game's name goes into each id, so the nine challenges stay distinct when they share one
  // container.
  for (GameType game : {GameType::VizoRevov, GameType::ZudorovodIviz, GameType::VuzOvIzIver})
    Challenges(game, {{"1", 3, {{engine::NameOf(game) + "1"}, {engine::NameOf(game) + "2"}, {engine::NameOf(game) + "3"}}}});
  Start("{}");
  // Three games with three challenges each give nine cells. The real prize build puts all nine in
  // the first container and hides the others and the titles; the free build spreads them 3, 3, 3.
  struct Case {
    BuildType build;
    std::vector<size_t> cells;
    bool extrasShown;
  } cases[] = {{BuildType::RealPrizing, {9, 0, 0}, false}, {BuildType::F2P, {3, 3, 3}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::NameOf(c.build));
    // Set before the grid is initialized, because the build decides how the cells are shared out.
    LocalCache::BuildType = c.build;
    ChallengeGridView* grid = Grid(3);
    grid->Initialize(progression->GetAllChallenges());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Cells(grid, i).size(), c.cells[i]) << "container " << i;
      EXPECT_EQ(grid->_gridTitles[i]->ActiveSelf(), c.extrasShown);
      // The first container is left out because it holds cells in both builds, so its visibility
      // does not follow extrasShown. The titles are checked at all three indices.
      if (i > 0) EXPECT_EQ(grid->_gridContainers[i]->Owner()->ActiveSelf(), c.extrasShown);
    }
    // Initializing the same grid again must keep the count. Without a guard the first container
    // would go from 9 to 18 cells in the real prize build.
    grid->Initialize(progression->GetAllChallenges());
    EXPECT_EQ(Cells(grid, 0).size(), c.cells[0]) << "a second Initialize builds nothing";
  }
}

TEST_F(Widgets, CellsReadTheirStatusInTheTooltipAndTheIcon) {
  FourStatuses();
  // In this build all cells land in the first container, so a grid with one container is enough
  // and the four cells come in level data order.
  LocalCache::BuildType = BuildType::RealPrizing;
  ChallengeGridView* grid = Grid(1);
  grid->Initialize(progression->GetAllChallenges());
  std::vector<ChallengeGridElement*> cells = Cells(grid, 0);
  // Stops the test here on a wrong count, because the loop below indexes four cells.
  ASSERT_EQ(cells.size(), 4u);
  // "current" and "open" have the same status and look, and only the tooltip tells them apart: the
  // second must wait for the first. Grey means unlocked but not completed; a locked icon is not
  // grey and shows its lock instead.
  struct Case {
    const char* id;
    Status status;
    std::string tooltip;
    bool locked, grey;
  } cases[] = {
      {"done", Status::Completed, "Completed in Vizo Revov:\nYou scored 5,000 points in one game!", false, false},
      {"current", Status::Active, "Score at least 5,000 points in one game.", false, true},
      {"open", Status::Active, "Complete your current challenge first to unlock this one.", false, true},
      {"locked", Status::NotActive, "Reach level 3 in Vizo Revov to unlock this challenge.", true, false},
  };
  for (size_t i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.id);
    ChallengeGridElement* cell = cells[i];
    EXPECT_EQ(cell->ChallengeDefinition()->Id, c.id);
    EXPECT_EQ(cell->ChallengeDefinition()->Status, c.status);
    EXPECT_EQ(TooltipText(cell), c.tooltip);
    EXPECT_FALSE(cell->TooltipInstance()->Active()) << "hidden until tapped";
    ChallengeIcon* icon = cell->Icon();
    EXPECT_EQ(icon->_lockImage->Owner()->ActiveSelf(), c.locked);
    // The lock and the caption exclude each other: exactly one of them is shown.
    EXPECT_EQ(icon->_textRoot->ActiveSelf(), !c.locked);
    // Grey is recognised by which material the image uses, not by its colour.
    EXPECT_EQ(icon->_iconImage->GetMaterial() == icon->_grayscaleMat, c.grey);
    EXPECT_TRUE(icon->_button->Interactable()) << "every icon is clickable";
  }
}

// A medallion names its goal; none shows a check mark, which reads as a challenge already done.
TEST_F(Widgets, MedallionsNameTheirGoalWithoutACheckMark) {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  // The caption follows from the challenge id passed at registration: 5000 is shortened to 5K, a
  // repeat count gets a multiplication sign, and a streak of 10 stays a bare number.
  const std::pair<const char*, const char*> cases[] = {
      {"vizorevov_score_5000", "5K"},       {"vizorevov_find_the_nuts_3x", "3×"},
      {"strongest_hand_streak_10", "10"},   {"strongest_hand_lightning_5", "5"},
      {"strongest_hand_nice_choice", "NICE!"}, {"all_in_or_fold_four_of_a_kind", "4×"},
  };
  for (const auto& [id, caption] : cases) {
    SCOPED_TRACE(id);
    // A path of its own for each id keeps the registrations in the shared registry apart.
    const std::string path = std::string("Test/Medallion/") + id;
    RegisterChallengeIcon(templates, path, id, engine::Color::White());
    engine::SceneObject* icon = templates.Instantiate(path, canvas);
    ASSERT_NE(icon, nullptr);
    pump.Frames(1);
    // The lookup depends on the object names TextRoot and Caption inside the icon template;
    // renaming either one breaks this chain.
    const std::string text = icon->FindChild("TextRoot")->FindChild("Caption")->GetComponent<engine::Label>()->Text();
    EXPECT_EQ(text, caption);
    // Still fails if someone puts a check mark into the expected captions above, where the
    // equality alone would pass.
    EXPECT_EQ(text.find("✔"), std::string::npos);
  }
}

TEST_F(Widgets, TappingACompletedChallengeTogglesItsTooltipAndSendsTheEvent) {
  FourStatuses();
  // In the free build the first container belongs to Vizo Revov, the one game with challenges
  // here, so its first cell is "done".
  LocalCache::BuildType = BuildType::F2P;
  ChallengeGridView* grid = Grid(3);
  grid->Initialize(progression->GetAllChallenges());
  std::vector<std::string> tapped;
  grid->OnChallengeTapped.Add([&](const AchievementManager::Definition& d) { tapped.push_back(d->Id); });
  // Lets a frame pass and then clears the recorded calls, so that what is counted below comes from
  // the tap and not from the setup.
  pump.Frames(1);
  backend.ClearCalls();
  ChallengeGridElement* done = Cells(grid, 0)[0];
  // Pressing the icon's button has to reach three places: the cell's tooltip, the grid's
  // OnChallengeTapped and the analytics event.
  done->Icon()->_button->Press();
  EXPECT_TRUE(done->TooltipInstance()->Active());
  EXPECT_EQ(tapped, (std::vector<std::string>{"done"}));
  std::vector<std::string> bodies;
  // For a player event the first argument is the event's name and the second its JSON body. Other
  // events are skipped.
  for (const auto& call : backend.Calls())
    if (call.op == testing_support::BackendOp::WritePlayerEvent && call.args[0] == "challenges_tapped")
      bodies.push_back(call.args[1]);
  ASSERT_EQ(bodies.size(), 1u);
  // The flags are expected as the quoted strings "True" and "False"; a plain JSON true would not
  // match.
  EXPECT_NE(bodies[0].find(R"("challenge_id":"done")"), std::string::npos) << bodies[0];
  EXPECT_NE(bodies[0].find(R"("challenge_completed":"True")"), std::string::npos) << bodies[0];
  EXPECT_NE(bodies[0].find(R"("tutorial":"False")"), std::string::npos) << bodies[0];
  pump.Frames(1);
  done->Icon()->_button->Press();
  EXPECT_FALSE(done->TooltipInstance()->Active()) << "a second tap hides it";
}

TEST_F(Widgets, ThePopupShowsTheCurrentChallengeAndAtMostThreeUpcoming) {
  std::vector<ChallengeLine> five;
  for (int i = 0; i < 5; ++i) five.push_back({"later" + std::to_string(i)});
  // Level 2 alone has five challenges, more than the popup's limit of three, so the limit decides
  // the count. The other game has a single challenge there, so one icon is expected.
  Challenges(GameType::VizoRevov, {{"1", 3, {{"now"}, {"next"}}}, {"2", 3, five}});
  Challenges(GameType::ZudorovodIviz, {{"1", 3, {{"only"}}}, {"2", 3, {{"single"}}}});
  Start("{}");
  struct Case {
    GameType game;
    int icons;
  } cases[] = {{GameType::VizoRevov, 3}, {GameType::ZudorovodIviz, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::NameOf(c.game));
    // The popup is not told its game when it opens; it takes the current one from the local cache,
    // so this must come first.
    PersistentDataStorage::LocalCache().SetCurrentGame(c.game);
    AchievementPopupController* popup =
        OpenAchievementPopup(world, kAchievementsPopupTemplate, canvas, {0, 0}, false);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->_currentChallenge->Owner()->ActiveSelf());
    EXPECT_TRUE(popup->_currentChallenge->IconObject());
    EXPECT_EQ(popup->_upcomingChallenges->IconCount(), c.icons);
    EXPECT_EQ(popup->_upcomingChallenges->LastTooltip()->_tooltipText->Text(),
              c.game == GameType::VizoRevov ? "Reach level 2 in Vizo Revov to unlock this challenge."
                                            : "Reach level 2 in Zudorovod Iviz to unlock this challenge.");
    // A handle reads as null once its object is destroyed, while the raw pointer would dangle. The
    // frame after OnClose gives the destruction time to happen.
    engine::Handle<AchievementPopupController> open(popup);
    popup->OnClose();
    pump.Frames(1);
    EXPECT_FALSE(open.Get()) << "closing destroys it";
  }
  {
    SCOPED_TRACE("a game without a current challenge");
    // This game was given no level data in this test, so it has neither a current nor an upcoming
    // challenge.
    PersistentDataStorage::LocalCache().SetCurrentGame(GameType::VuzOvIzIver);
    AchievementPopupController* popup =
        OpenAchievementPopup(world, kAchievementsPopupTemplate, canvas, {0, 0}, true);
    EXPECT_FALSE(popup->_currentChallenge->Owner()->ActiveSelf());
    EXPECT_EQ(popup->_upcomingChallenges->IconCount(), 0);
    EXPECT_FALSE(popup->_infoPoint->Owner()->ActiveSelf()) << "the pointer is off";
  }
}

TEST_F(Widgets, ThePopupsPointerFollowsTheTargetUntilHalfAPanelFromTheCentre) {
  Challenges(GameType::VizoRevov, {{"1", 3, {{"now"}}}});
  Start("{}");
  // Without screen metrics the target is taken in UI units from the centre of a 1080 × 1920
  // screen; a point a whole screen away (on the pager's wrap page) counts as on this one.
  struct Case {
    float targetX;
    // The pointer stops at 450 on either side and the panel moves by the rest: a target at 520
    // gives 450 and 70, one at -500 gives -450 and -50. For 1280, one screen width of 1080 is
    // taken off first, leaving 200, which is within the limit.
    float pointerX, panelX;
  } cases[] = {{0, 0, 0},       {200, 200, 0},     {-300, -300, 0},
               {520, 450, 70},  {-500, -450, -50}, {1080 + 200, 200, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetX);
    AchievementPopupController* popup =
        OpenAchievementPopup(world, kAchievementsPopupTemplate, canvas, {c.targetX, 300}, false);
    EXPECT_FLOAT_EQ(popup->_infoPoint->AnchoredPosition().x, c.pointerX);
    EXPECT_FLOAT_EQ(popup->_infoBox->AnchoredPosition().x, c.panelX);
    // The height has no such limit: the panel takes the target's 300 unchanged.
    EXPECT_FLOAT_EQ(popup->_infoBox->AnchoredPosition().y, 300);
    // Destroyed at once, without waiting for a frame, so the next case does not open beside this
    // popup.
    world.DestroyImmediate(popup->Owner());
  }
}

TEST_F(Widgets, TheOpenersDotShowsWhileTheGameHasACurrentChallenge) {
  // Only Vizo Revov gets a challenge, so switching the same opener to the other game must turn the
  // dot off again.
  Challenges(GameType::VizoRevov, {{"1", 3, {{"now"}}}});
  Start("{}");
  auto* opener = engine::CreateUIObject(world, "Opener", canvas)->AddComponent<AchievementPopupOpener>();
  opener->_achievementNotification = engine::CreateUIObject(world, "Dot", opener->Owner());
  opener->Init(GameType::VizoRevov);
  EXPECT_TRUE(opener->_achievementNotification->ActiveSelf());
  opener->Init(GameType::ZudorovodIviz);
  EXPECT_FALSE(opener->_achievementNotification->ActiveSelf());
  // An opener may have no dot assigned. There is nothing to compare afterwards; the test passes if
  // Init gets through.
  opener->_achievementNotification.Reset();
  opener->Init(GameType::VizoRevov);  // no dot: nothing to show
}

// The dot says there is something new to read: it goes once the popup was opened, stays away
// on the next screen, and comes back with the next challenge.
TEST_F(Widgets, TheOpenersDotGoesOnceThePopupWasReadUntilTheNextChallenge) {
  // Both challenges ask for 100 points. One game of 100 completes "now" but does not finish level
  // 1, which takes three games, so "next" becomes the current challenge within the same level.
  Challenges(GameType::VizoRevov, {{"1", 3, {{"now", 100}, {"next", 100, {"now"}}}}});
  Start("{}");
  auto* opener = engine::CreateUIObject(world, "Opener", canvas)->AddComponent<AchievementPopupOpener>();
  opener->_achievementNotification = engine::CreateUIObject(world, "Dot", opener->Owner());
  // The template and the overlay canvas are needed here because this test really opens the popup;
  // the test above only calls Init.
  opener->_achievementsPopupPrefab = kAchievementsPopupTemplate;
  opener->_popupOverlayCanvas = canvas;
  opener->Init(GameType::VizoRevov);
  ASSERT_TRUE(opener->_achievementNotification->ActiveSelf());
  opener->OnOpenAchievementPopupButton();
  EXPECT_FALSE(opener->_achievementNotification->ActiveSelf()) << "read";
  // Calling Init again plays the part of the next screen: the dot is worked out afresh and must
  // find the challenge already read.
  opener->Init(GameType::VizoRevov);
  EXPECT_FALSE(opener->_achievementNotification->ActiveSelf()) << "the next screen remembers it";
  // The preference is kept per game and holds the id of the challenge that was read. After the
  // next game the current id is "next", which differs from "now", and the dot returns.
  EXPECT_EQ(env.Prefs().GetString("seen_challenge_VizoRevov"), "now") << "saved at once";
  Play(GameType::VizoRevov, testing_support::Log(100));
  opener->Init(GameType::VizoRevov);
  EXPECT_TRUE(opener->_achievementNotification->ActiveSelf()) << "a new current challenge";
}

// These widgets need no progression manager, so a bare world replaces the fixture. The two differ
// in timing: the level bar only prepares its sequence, while the ring writes its values at once.
TEST(ProgressWidgets, TheLevelBarAndTheRingSetOnlyWhatTheyHave) {
  engine::World world;
  engine::SceneObject* canvas = engine::CreateCanvas(world, "Canvas").object;
  {
    SCOPED_TRACE("level bar");
    auto* bar = engine::CreateUIObject(world, "Bar", canvas)->AddComponent<LevelBarDisplay>();
    auto* line = engine::CreateUIObject(world, "Line", bar->Owner())->AddComponent<engine::UIPolyline>();
    auto* fill = bar->Owner()->AddComponent<SequencedMaterialProperty>();
    fill->_property = "_FillU";
    // The sequence sits on the bar but drives the line's material, which is why the fill is read
    // from the line below.
    fill->_renderer = line;
    bar->_fillMaterialHandler = fill;
    bar->_fillEnd = engine::CreateUIObject(world, "End", bar->Owner());
    bar->Initialize();
    EXPECT_EQ(line->MaterialInstance().GetFloat("_FillU"), 0);
    EXPECT_FALSE(bar->_fillEnd->ActiveSelf());
    // Sets the sequence's range, 0 to 0.4, and shows the end cap, but leaves the material at 0
    // until someone plays the sequence.
    bar->SetProgressValue(0.4f);
    EXPECT_TRUE(bar->_fillEnd->ActiveSelf());
    EXPECT_EQ(fill->TargetValue(), 0.4f);
    EXPECT_EQ(fill->StartValue(), 0);
    EXPECT_EQ(line->MaterialInstance().GetFloat("_FillU"), 0) << "not played: the owner's sequence plays it";
    bar->SetProgressValue(0);
    EXPECT_FALSE(bar->_fillEnd->ActiveSelf());
  }
  {
    SCOPED_TRACE("progress ring");
    auto* ring = engine::CreateUIObject(world, "Ring", canvas)->AddComponent<ProgressFillController>();
    ring->_text = engine::CreateLabel(ring->Owner(), "Level", "");
    ring->_line = engine::CreateUIObject(world, "Line", ring->Owner())->AddComponent<engine::UIPolyline>();
    ring->_startShape = engine::CreateImage(ring->Owner(), "Start");
    ring->_fillImage = engine::CreateImage(ring->Owner(), "Fill");
    const engine::Color orange(1, 0.5f, 0, 1);
    // At zero progress the start shape is hidden too, so no dot remains on an empty ring.
    ring->Init(0, "1", orange);
    EXPECT_EQ(ring->_text->Text(), "1");
    EXPECT_EQ(ring->_line->MaterialInstance().GetFloat("_FillU"), 0);
    EXPECT_FALSE(ring->_startShape->Owner()->ActiveSelf());
    EXPECT_EQ(ring->_fillImage->FillAmount(), 0);
    ring->Init(1, "7", orange);
    EXPECT_EQ(ring->_line->MaterialInstance().GetFloat("_FillU"), 1);
    EXPECT_TRUE(ring->_startShape->Owner()->ActiveSelf());
    EXPECT_EQ(ring->_fillImage->FillAmount(), 1);
    EXPECT_EQ(ring->_fillImage->GetColor(), orange);
    EXPECT_EQ(ring->_line->GetColor(), orange);
    // None of this ring's parts are assigned, so Init has to skip each missing one. Reaching the
    // end is the check.
    auto* bare = engine::CreateUIObject(world, "Bare", canvas)->AddComponent<ProgressFillController>();
    bare->Init(0.5f, "2", orange);  // nothing to set, nothing fails
  }
}

}  // namespace
