// Draws the leaderboards tab and the results leaderboard through the renderer, in English and in
// French (screenshots/ in the test's build folder), and reads the rows off the picture: each
// row's place, name and score where the row stands, rows outside the scroll view masked away.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/leaderboards/leaderboard_fixture.h"
#include "app/leaderboards/leaderboard_item.h"
#include "app/leaderboards/leaderboard_sub_screen.h"
#include "app/leaderboards/results_leaderboard.h"
#include "engine/render/font_system.h"
#include "engine/text/format.h"
#include "engine/ui/screen.h"
#include "engine/ui/scroll_rect.h"
#include "support/drawn_text.h"
#include "support/screenshot.h"
#include "support/text_fit.h"

using testing_support::BackendOp;
using testing_support::Board;
using testing_support::Entry;

namespace {

// Scripts fake back-end answers, lets a leaderboard view lay itself out, takes a screenshot and
// compares the rows in it with the scripted records. The answers have to be scripted before a view
// is made or initialised, since that is when it asks for them. Read combines a live row with the
// picture into a DrawnRow, ExpectShows checks that against a record, and Inside and Outside decide
// whether a row should be drawn or masked. The test of long names looks for text faults instead of
// comparing rows.
const char* kNames[] = {"Mira_K", "Theo",    "Jun.Park", "Sasha",    "<b>Not bold</b>",
                        "Ines",   "Leander", "Kwame",    "Zoe-Lynn", "Bruno",
                        "Aiko",   "Farid",   "Nell",     "Oskar",    "Priya"};

// SetUp runs after the base fixture has built its world and before a test makes a view, because
// texts take the language in force when their screen is made. If one of its two checks fails, the
// test body does not run.
struct RenderFixture : testing_support::LeaderboardFixture,
                       ::testing::WithParamInterface<SupportedLocales> {
  const char* Suffix() const { return GetParam() == SupportedLocales::French ? "fr" : "en"; }
  void SetUp() override {
    ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
    ASSERT_TRUE(localization->SetLanguage(GetParam()));
  }
};

// These two are types of their own because TEST_P takes a fixture class as its suite, and the
// languages are handed to one suite at a time at the end.
struct TabRender : RenderFixture {};
struct ResultsRender : RenderFixture {};

using testing_support::Drawn;
using testing_support::DrawnText;

// A row as the picture shows it.
struct DrawnRow {
  DrawnText place, name, score;
  float y = 0;  // the row's middle on the screen
  // Inked and Blank are not opposites: a row with its name drawn but its score missing is neither,
  // so it fails whichever of the two a test expects.
  bool Inked() const { return place.ink > 0 && name.ink > 0 && score.ink > 0; }
  bool Blank() const { return place.ink == 0 && name.ink == 0 && score.ink == 0; }
};
std::ostream& operator<<(std::ostream& out, const DrawnRow& row) {
  return out << "'" << row.place.text << "' " << row.place.ink << ", '" << row.name.text << "' "
             << row.name.ink << ", '" << row.score.text << "' " << row.score.ink << " at " << row.y;
}

// The row's middle comes from its live rectangle and not from the picture, so the world must not
// run on between the screenshot and this call.
DrawnRow Read(const engine::Snapshot& shot, LeaderboardItem& row) {
  DrawnRow drawn{Drawn(shot, *row._placementText), Drawn(shot, *row._nameText),
                 Drawn(shot, *row._scoreText)};
  drawn.y = row.Owner()->GetComponent<engine::RectTransform>()->WorldRect().center().y;
  return drawn;
}

// The row shows the record: its place (the back end's position + 1, then the ordinal's letters),
// its name (a guest's for none) and its score in the culture's digits, left to right.
void ExpectShows(const DrawnRow& row, const PlayerLeaderboardEntry& e) {
  // Positions count from 0 and places from 1, so position 11 has to read as 12 with letters after
  // it. The letters depend on the language, so the digits alone are compared and the text just has
  // to be longer.
  const std::string place = std::to_string(e.Position + 1);
  EXPECT_EQ(row.place.text.substr(0, place.size()), place) << row.place.text;
  EXPECT_GT(row.place.text.size(), place.size()) << "the ordinal's letters";
  EXPECT_EQ(row.name.text,
            e.DisplayName.empty() ? PersistentDataStorage::GuestUserName(e.Id) : e.DisplayName);
  // The expected text goes through the same culture formatting, so one check serves both
  // languages.
  EXPECT_EQ(row.score.text, engine::Format("{0:N0}", e.StatValue));
  EXPECT_LT(row.place.box.xMax(), row.name.box.xMin());
  EXPECT_LT(row.name.box.xMax(), row.score.box.xMin());
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.xMin() >= outer.xMin() && inner.xMax() <= outer.xMax() &&
         inner.yMin() >= outer.yMin() && inner.yMax() <= outer.yMax();
}
// Compares heights alone, as the rows scroll up and down. A row that just touches the edge counts
// as outside, and one that the edge cuts through is neither Inside nor Outside.
bool Outside(const engine::Rect& a, const engine::Rect& b) {
  return a.yMax() <= b.yMin() || a.yMin() >= b.yMax();
}

}  // namespace

TEST_P(TabRender, TopThreeAndThePlayersAround) {
  Game(MiniGames::GameType::ZudorovodIviz);
  backend.Script(BackendOp::RetrieveTopRecords,
                 Board({Entry("t1", "Mira_K", 0, 48250), Entry("t2", "Theo", 1, 45100),
                        Entry("t3", "", 2, 44980)}));
  std::vector<PlayerLeaderboardEntry> around;
  for (int i = 0; i < 15; ++i) {
    // The player is in the middle of the fifteen, so kNames[7] goes unused. Position 38 + 7 = 45
    // shows as place 46, with a score of 21400 - 260 * 7 = 19580.
    const bool me = i == 7;
    around.push_back(Entry(me ? kPlayer : "p" + std::to_string(i), me ? "Ada" : kNames[i], 38 + i,
                           21400 - 260 * i));
  }
  backend.Script(BackendOp::RetrieveProximalRecords, Board(around));
  auto* tab = Make<LeaderboardSubScreen>(LeaderboardTemplates::kTab, Holder({1000, 1700}));
  Wait(0.3f);
  tab->ShowScreen();
  Wait(1.2f);
  const auto picture =
      testing_support::TakeScreenshot(world, std::string("stats-leaderboard-") + Suffix() + ".png");
  ASSERT_FALSE(picture.shot.Empty());

  // The three leaders from the top down.
  const LeaderboardJoin::Entries top = tab->TopEntries();
  ASSERT_EQ(top.size(), 3u);
  // Heights grow upwards. The limit starts far above the canvas and drops to each leader's middle
  // in turn, so after the loop it holds the third leader's height, which the scroll view must stay
  // under.
  float above = 1e9f;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "leader " << i + 1);
    const DrawnRow row = Read(picture.shot, *tab->_topLeaderboardItems[i]);
    ASSERT_TRUE(row.Inked()) << row;
    ExpectShows(row, top[i]);
    EXPECT_LT(row.y, above);
    above = row.y;
  }
  // Below them the rows around the player, in order: those in the scroll view drawn, the player's
  // in its middle; those outside it masked away.
  const engine::Rect view = tab->_scrollRect->Viewport()->WorldRect();
  EXPECT_LT(view.yMax(), above) << "under the leaders";
  ASSERT_EQ(tab->_proximalLeaderboardItems.size(), around.size());
  // Rows cut by the view's edge enter neither count, as they may be partly drawn. The minimums
  // after the loop make sure that both kinds of row were really met.
  int shown = 0, hidden = 0;
  for (size_t i = 0; i < around.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i << " around the player");
    const DrawnRow row = Read(picture.shot, *tab->_proximalLeaderboardItems[i]);
    if (i > 0) EXPECT_LT(row.y, Read(picture.shot, *tab->_proximalLeaderboardItems[i - 1]).y);
    const engine::Rect rowRect = tab->_proximalLeaderboardItems[i]
                                     ->Owner()
                                     ->GetComponent<engine::RectTransform>()
                                     ->WorldRect();
    if (Inside(rowRect, view)) {
      ++shown;
      EXPECT_TRUE(row.Inked()) << row;
      ExpectShows(row, around[i]);
    } else if (Outside(rowRect, view)) {
      ++hidden;
      EXPECT_TRUE(row.Blank()) << "masked: " << row;
    }
  }
  EXPECT_GE(shown, 5);
  EXPECT_GE(hidden, 4);
  const DrawnRow mine = Read(picture.shot, *tab->_proximalLeaderboardItems[7]);
  EXPECT_EQ(mine.name.text, "Ada");
  EXPECT_NEAR(mine.y, view.center().y, 60) << "the player's row in the middle of the view";
}

TEST_P(ResultsRender, TheLeaderAndTheNewScore) {
  backend.Script(BackendOp::RetrieveTopRecords, Board({Entry("t1", "Mira_K", 0, 9120)}));
  // The view keeps the first three of these five and the last, so Sasha in place 15 is left out
  // while Priya still shows place 16.
  backend.Script(BackendOp::RetrieveProximalRecords,
                 Board({Entry("a", "Jun.Park", 11, 2710), Entry("b", "", 12, 2590),
                        Entry(kPlayer, "Ada", 13, 2480), Entry("c", "Sasha", 14, 2400),
                        Entry("d", "Priya", 15, 2310)}));
  auto* board =
      Make<ResultsScreenLeaderBoardController>(LeaderboardTemplates::kResults, Holder({940, 760}));
  board->Init(MiniGames::GameType::VizoRevov, 2480, {});
  Wait(1.2f);
  const auto picture = testing_support::TakeScreenshot(
      world, std::string("results-leaderboard-") + Suffix() + ".png");
  ASSERT_FALSE(picture.shot.Empty());

  // From the top: the leader, the two above the player, the player's own row, the last record.
  const std::vector<PlayerLeaderboardEntry> expected = {
      Entry("t1", "Mira_K", 0, 9120), Entry("a", "Jun.Park", 11, 2710), Entry("b", "", 12, 2590),
      Entry(kPlayer, "Ada", 13, 2480), Entry("d", "Priya", 15, 2310)};
  std::vector<DrawnRow> rows;
  // The rows come in the order of the object tree, so they are sorted by height before the
  // comparison. Rows without ink are dropped first, while a partly drawn one stays in and fails
  // the Inked check.
  for (LeaderboardItem* item : board->Owner()->GetComponentsInChildren<LeaderboardItem>(false)) {
    DrawnRow row = Read(picture.shot, *item);
    if (!row.Blank()) rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end(),
            [](const DrawnRow& a, const DrawnRow& b) { return a.y > b.y; });
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i + 1);
    EXPECT_TRUE(rows[i].Inked()) << rows[i];
    ExpectShows(rows[i], expected[i]);
  }
  EXPECT_EQ(Read(picture.shot, *board->PlayerItem()).name.text, "Ada") << "the player's own row";
}

// In the smallest window a player may have, long names still read: a name too wide for its row
// at a readable size is cut short rather than shrunk under it.
TEST_P(ResultsRender, LongNamesReadInTheSmallestWindow) {
  engine::Screen::SetSize(540, 960);
  // The screen size is shared by the whole process. A destructor puts it back on every way out of
  // the test, so later tests do not inherit the small window.
  struct Restore {
    ~Restore() { engine::Screen::ResetToDefaults(); }
  } restore;
  backend.Script(BackendOp::RetrieveTopRecords,
                 Board({Entry("t1", "WWWWWWWWWWWWWWWWWWWW", 0, 9120)}));
  backend.Script(BackendOp::RetrieveProximalRecords,
                 Board({Entry("a", "Invitado 5DAAA14D", 11, 2710), Entry("b", "", 12, 2590),
                        Entry(kPlayer, "Ada", 13, 2480), Entry("c", "Mmmmmmmmmmmmmmmmmmmm", 14, 2400),
                        Entry("d", "Priya", 15, 2310)}));
  auto* board =
      Make<ResultsScreenLeaderBoardController>(LeaderboardTemplates::kResults, Holder({940, 760}));
  board->Init(MiniGames::GameType::VizoRevov, 2480, {});
  Wait(1.2f);
  testing_support::TakeScreenshot(world, std::string("results-leaderboard-long-names-") +
                                             Suffix() + ".png");
  // The filter keeps the faults that mention "/Name ", so trouble with other labels does not fail
  // this test.
  for (const std::string& fault : testing_support::TextFaults(world, {}))
    if (fault.find("/Name ") != std::string::npos) ADD_FAILURE() << fault;
}

// Suffix puts the language into the picture's file name, so the second run does not overwrite the
// pictures of the first.
INSTANTIATE_TEST_SUITE_P(Languages, TabRender,
                         ::testing::Values(SupportedLocales::English, SupportedLocales::French));
INSTANTIATE_TEST_SUITE_P(Languages, ResultsRender,
                         ::testing::Values(SupportedLocales::English, SupportedLocales::French));
