// Draws the leaderboards tab and the results leaderboard through the renderer, in English and in
// French (screenshots/ in the test's build folder).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/leaderboards/leaderboard_fixture.h"
#include "app/leaderboards/leaderboard_sub_screen.h"
#include "app/leaderboards/results_leaderboard.h"
#include "engine/render/font_system.h"
#include "support/screenshot.h"

using testing_support::BackendOp;
using testing_support::Board;
using testing_support::Entry;

namespace {

const char* kNames[] = {"Mira_K",      "Theo",   "Jun.Park", "Sasha",  "<b>Not bold</b>",
                        "Ines",        "Leander", "Kwame",   "Zoe-Lynn", "Bruno",
                        "Aiko",        "Farid",  "Nell",     "Oskar",  "Priya"};

struct RenderFixture : testing_support::LeaderboardFixture, ::testing::WithParamInterface<SupportedLocales> {
  const char* Suffix() const { return GetParam() == SupportedLocales::French ? "fr" : "en"; }
  void SetUp() override {
    ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
    ASSERT_TRUE(localization->SetLanguage(GetParam()));
  }
};

struct TabRender : RenderFixture {};
struct ResultsRender : RenderFixture {};

}  // namespace

TEST_P(TabRender, TopThreeAndThePlayersAround) {
  Game(MiniGames::GameType::ZudorovodIviz);
  backend.Script(BackendOp::RetrieveTopRecords,
                 Board({Entry("t1", "Mira_K", 0, 48250), Entry("t2", "Theo", 1, 45100),
                        Entry("t3", "", 2, 44980)}));
  std::vector<PlayerLeaderboardEntry> around;
  for (int i = 0; i < 15; ++i) {
    const bool me = i == 7;
    around.push_back(Entry(me ? kPlayer : "p" + std::to_string(i), me ? "Ada" : kNames[i],
                           38 + i, 21400 - 260 * i));
  }
  backend.Script(BackendOp::RetrieveProximalRecords, Board(around));
  auto* tab = Make<LeaderboardSubScreen>(LeaderboardTemplates::kTab, Holder({1000, 1700}));
  Wait(0.3f);
  tab->ShowScreen();
  Wait(1.2f);
  testing_support::TakeScreenshot(world, std::string("stats-leaderboard-") + Suffix() + ".png");
}

TEST_P(ResultsRender, TheLeaderAndTheNewScore) {
  backend.Script(BackendOp::RetrieveTopRecords, Board({Entry("t1", "Mira_K", 0, 9120)}));
  backend.Script(BackendOp::RetrieveProximalRecords,
                 Board({Entry("a", "Jun.Park", 11, 2710), Entry("b", "", 12, 2590),
                        Entry(kPlayer, "Ada", 13, 2480), Entry("c", "Sasha", 14, 2400),
                        Entry("d", "Priya", 15, 2310)}));
  auto* board = Make<ResultsScreenLeaderBoardController>(LeaderboardTemplates::kResults,
                                                         Holder({940, 760}));
  board->Init(MiniGames::GameType::VizoRevov, 2480, {});
  Wait(1.2f);
  testing_support::TakeScreenshot(world, std::string("results-leaderboard-") + Suffix() + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, TabRender,
                         ::testing::Values(SupportedLocales::English, SupportedLocales::French));
INSTANTIATE_TEST_SUITE_P(Languages, ResultsRender,
                         ::testing::Values(SupportedLocales::English, SupportedLocales::French));
