// The leaderboard views against the real service: players who played on other days and today,
// the three periods, the player's rows around a new score; pictures of both views.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/leaderboards/leaderboard_sub_screen.h"
#include "app/leaderboards/leaderboard_templates.h"
#include "app/leaderboards/results_leaderboard.h"
#include "app/server_stage.h"
#include "app/stats/stats_templates.h"
#include "engine/render/font_system.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "support/screenshot.h"

using testing_support::ServerStage;

namespace {

// Fills a service with fifteen players on three different days, then lets the signed-in player
// submit a game and checks what the two leaderboard views make of the real answers. The fixture's
// constructor prepares templates, canvas and players; each test then logs in, submits through
// PlayAndSubmit where it needs a score, and makes its view last so that the view's requests see
// that score. Answers arrive while the stage steps, so the tests wait with StepUntil on a flag or
// callback before they read rows. One test stops the service to see both views fail.
constexpr int64_t kDay = 24LL * 3600 * 1000;
// The fourth name is empty, a player without a display name. That player belongs to the group of
// ten days ago and so appears on the all-time board but not on the weekly one.
const char* kNames[] = {"Mira_K", "Theo", "Jun.Park", "", "Ines", "Leander", "Kwame", "Zoe-Lynn",
                        "Bruno", "Aiko", "Farid", "Nell", "Oskar", "Priya", "Sasha"};

struct LeaderboardServer : ::testing::Test {
  ServerStage stage;
  engine::CanvasParts canvas;

  LeaderboardServer() {
    StatsTemplates::RegisterGraphTemplates(stage.world);
    LeaderboardTemplates::RegisterLeaderboardTemplates(stage.world);
    canvas = engine::CreateCanvas(stage.world, "Canvas");
    engine::CreateImage(canvas.object, "Felt",
                        stage.palette->GetColor(ColorPaletteLookups::Background))
        ->GetRectTransform()
        ->Stretch();
    // Ten days ago, three days ago (this week) and today: five players each, with one Vizo
    // Revov game of 6 to 14 hands.
    const int64_t days[] = {10, 3, 0};
    // The counter runs on across the days, so the fifteen players differ in name, seed and key.
    // The hand count 6 + (n * 7) % 9 stays within 6 to 14: n = 1 gives 13, n = 4 gives 7 and n = 5
    // gives 14.
    int n = 0;
    for (int64_t ago : days) {
      // The stage's clock goes back before a group plays, so that its games count for that day.
      stage.now = testing_support::kServerNoon - ago * kDay;
      for (int i = 0; i < 5; ++i, ++n)
        stage.OtherPlayer(kNames[n], {ServerStage::VizoRevovLog(100 + n, 6 + (n * 7) % 9, n % 3,
                                                                "k" + std::to_string(n))});
    }
    stage.now = testing_support::kServerNoon;
  }
  engine::SceneObject* Holder(engine::Vector2 size) {
    engine::SceneObject* o = engine::CreateUIObject(stage.world, "Holder", canvas.object);
    engine::PlaceRect(engine::UiRect(o), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    return o;
  }
  // The player's own new game, through the hub's queue.
  int PlayAndSubmit(uint64_t seed, int hands) {
    stage.hub->AddPendingGameLog(vr_test::PlaySession({seed, hands, 0, true, 10})->Serialize());
    // Stands for "no answer yet"; a failure sets -2, and success sets the number the hub reports.
    // If stepping ends without an answer, -1 is returned, so a caller that expects 1 fails in that
    // case too.
    int sent = -1;
    stage.hub->SubmitPendingData([&](int n) { sent = n; }, [&] { sent = -2; });
    stage.StepUntil([&] { return sent != -1; });
    return sent;
  }
  // Gives an empty id while the hub has no account, so it is of use after LogIn.
  std::string Me() { return stage.hub->AccountId().value_or(""); }
};

}  // namespace

TEST_F(LeaderboardServer, TheTabShowsEachPeriodAndCentresThePlayer) {
  ASSERT_TRUE(engine::InstallDefaultFonts());
  ASSERT_TRUE(stage.LogIn());
  ASSERT_EQ(PlayAndSubmit(7, 12), 1);
  auto* tab = engine::TemplateRegistry::Of(stage.world)
                  .Instantiate<LeaderboardSubScreen>(LeaderboardTemplates::kTab, Holder({1000, 1700}));
  int failures = 0;
  tab->OnLeaderboardLoadFailure = [&] { ++failures; };
  // Daily: the five players of today and the player; Weekly: ten and the player; All time: all.
  const size_t expected[] = {6, 11, 16};
  // The first pass waits for the load that began when the tab was made. The later two switch the
  // period, from Daily to Weekly and then to All time.
  for (int period = 0; period < 3; ++period) {
    SCOPED_TRACE(period);
    if (period > 0) tab->OnPeriodChanged();
    ASSERT_TRUE(stage.StepUntil([&] { return !tab->Loading(); }));
    EXPECT_EQ(failures, 0);
    // The join drops the leaders from the rows around the player, so the two lists do not overlap
    // and their sizes add up to the number of players on the board.
    const size_t shown = tab->TopEntries().size() + tab->ProximalEntries().size();
    EXPECT_EQ(shown, expected[period]);
    // The back end's places, in order and without gaps, the player among them.
    std::vector<PlayerLeaderboardEntry> all = tab->TopEntries();
    all.insert(all.end(), tab->ProximalEntries().begin(), tab->ProximalEntries().end());
    // With three leaders at positions 0 to 2, the first row around the player has to be at 3. A
    // repeated or missing record breaks this run.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].Position, static_cast<int>(i));
    EXPECT_GE(LeaderboardJoin::IndexOf(all, Me()), 0);
    if (period == 2) {
      tab->ShowScreen();
      stage.Wait(1.0f);
      testing_support::TakeScreenshot(stage.world, "stats-leaderboard-server-alltime-en.png");
    }
  }
}

TEST_F(LeaderboardServer, ResultsShowTheLeaderAndThePlayersAroundTheNewScore) {
  ASSERT_TRUE(engine::InstallDefaultFonts());
  ASSERT_TRUE(stage.LogIn());
  ASSERT_EQ(PlayAndSubmit(9, 9), 1);
  auto* board = engine::TemplateRegistry::Of(stage.world)
                    .Instantiate<ResultsScreenLeaderBoardController>(LeaderboardTemplates::kResults,
                                                                     Holder({940, 760}));
  std::vector<bool> loaded;
  // Coming before Init, this moves the board on from Daily without a completion of its own, so the
  // list must end up with the single true of Init's load.
  board->OnPeriodChanged();  // weekly: ten others and the player
  board->Init(MiniGames::GameType::VizoRevov, 0, [&](bool ok) { loaded.push_back(ok); });
  ASSERT_TRUE(stage.StepUntil([&] { return !loaded.empty(); }));
  stage.Wait(1.0f);
  ASSERT_EQ(loaded, (std::vector<bool>{true}));
  EXPECT_EQ(board->CurrentPeriod(), LeaderboardPeriod::Weekly);
  ASSERT_TRUE(board->TopItem()->Owner()->ActiveSelf());
  EXPECT_EQ(board->TopItem()->_placementText->Text(), "1<sup>st");
  const auto& around = board->ProximalEntries();
  ASSERT_FALSE(around.empty());
  EXPECT_LE(around.size(), ResultsScreenLeaderBoardController::ProximalEntriesToDisplay);
  const int mine = LeaderboardJoin::IndexOf(around, Me());
  // A player who leads the board stands in the top row and is dropped from this list, which makes
  // the index -1. The checks of the player's own row apply only when there is one.
  if (mine >= 0) {
    EXPECT_TRUE(board->PlayerItem()->Owner()->ActiveSelf());
    EXPECT_EQ(board->PlayerItem()->_placementText->Text(),
              stage.localization->GetOrdinalString(around[mine].Position + 1));
  }
  testing_support::TakeScreenshot(stage.world, "results-leaderboard-server-en.png");
}

// The results screen's own board (its leaderboard area): the same rows, five of them beside
// the switch.
TEST_F(LeaderboardServer, TheResultsScreensBoardFitsItsAreaAroundTheNewScore) {
  ASSERT_TRUE(engine::InstallDefaultFonts());
  ASSERT_TRUE(stage.LogIn());
  ASSERT_EQ(PlayAndSubmit(9, 9), 1);
  engine::SceneObject* area = Holder({1000, 380});
  auto* board = engine::TemplateRegistry::Of(stage.world)
                    .Instantiate<ResultsLeaderboardBase>(kResultsLeaderboardTemplate, area);
  ASSERT_NE(board, nullptr);
  // The template is made and initialised through the base type. The period switch and the rows are
  // read through the concrete view, so a template that built another kind of board would stop the
  // test here.
  auto* view = dynamic_cast<ResultsScreenLeaderBoardController*>(board);
  ASSERT_NE(view, nullptr);
  std::vector<bool> loaded;
  view->OnPeriodChanged();  // weekly
  board->Init(MiniGames::GameType::VizoRevov, 0, [&](bool ok) { loaded.push_back(ok); });
  ASSERT_TRUE(stage.StepUntil([&] { return !loaded.empty(); }));
  stage.Wait(1.0f);
  ASSERT_EQ(loaded, (std::vector<bool>{true}));
  const int mine = LeaderboardJoin::IndexOf(view->ProximalEntries(), Me());
  ASSERT_GE(mine, 0);
  // Every row shown lies inside the area.
  const engine::Rect bounds = engine::UiRect(area)->WorldRect();
  int shown = 0;
  for (LeaderboardItem* row : {view->TopItem(), view->PlayerItem()})
    if (row && row->Owner()->ActiveInHierarchy()) {
      const engine::Rect r = engine::UiRect(row->Owner())->WorldRect();
      EXPECT_GE(r.yMin(), bounds.yMin() - 0.5f);
      EXPECT_LE(r.yMax(), bounds.yMax() + 0.5f);
      ++shown;
    }
  // Null and hidden rows are skipped above, so without this count the loop could pass having
  // measured nothing. The half unit in its bounds allows for rounding.
  EXPECT_EQ(shown, 2);
  // The rows in rank order, top to bottom: the player's among the others.
  std::vector<std::string> places;
  // The content's children stand in display order, so reading the active ones in turn gives the
  // places from top to bottom. The player's row is an object of its own and has to be moved among
  // the others for this order to hold.
  for (engine::SceneObject* row : view->_leaderboardContent->Owner()->Children())
    if (row->ActiveSelf()) places.push_back(row->GetComponent<LeaderboardItem>()->_placementText->Text());
  std::vector<std::string> expected{stage.localization->GetOrdinalString(1)};
  for (const auto& e : view->ProximalEntries()) expected.push_back(stage.localization->GetOrdinalString(e.Position + 1));
  EXPECT_EQ(places, expected);
  testing_support::TakeScreenshot(stage.world, "results-screen-leaderboard-server-en.png");
}

TEST_F(LeaderboardServer, WithTheServiceDownTheTabFailsAndTheResultsSayNoBoard) {
  ASSERT_TRUE(stage.LogIn());
  // The service stops after the login, so the views have a signed-in hub and get as far as asking.
  // Without a sign-in the results board would report false before sending a request.
  stage.ServiceDown();
  auto* tab = engine::TemplateRegistry::Of(stage.world)
                  .Instantiate<LeaderboardSubScreen>(LeaderboardTemplates::kTab, Holder({1000, 1700}));
  int failures = 0;
  tab->OnLeaderboardLoadFailure = [&] { ++failures; };
  ASSERT_TRUE(stage.StepUntil([&] { return failures > 0; }));
  // The extra time lets the tab's other request fail as well; the two failures must still be
  // reported as one.
  stage.Wait(0.5f);
  EXPECT_EQ(failures, 1);
  auto* board = engine::TemplateRegistry::Of(stage.world)
                    .Instantiate<ResultsScreenLeaderBoardController>(LeaderboardTemplates::kResults,
                                                                     Holder({940, 760}));
  std::vector<bool> loaded;
  board->Init(MiniGames::GameType::VizoRevov, 0, [&](bool ok) { loaded.push_back(ok); });
  ASSERT_TRUE(stage.StepUntil([&] { return !loaded.empty(); }));
  stage.Wait(0.5f);
  EXPECT_EQ(loaded, (std::vector<bool>{false}));
  EXPECT_FALSE(board->_leaderboardContent->Owner()->ActiveSelf());
}
