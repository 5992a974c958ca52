// The leaderboard views: the joins, the row looks, the leaderboards tab and the results
// leaderboard against the fake back end.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/leaderboards/leaderboard_item.h"
#include "app/leaderboards/leaderboard_join.h"
#include "app/leaderboards/leaderboard_sub_screen.h"
#include "app/leaderboards/leaderboard_views.h"
#include "app/leaderboards/results_leaderboard.h"
#include "app/leaderboards/leaderboard_fixture.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/rich_text.h"
#include "ui/richtext/no_parse.h"

using testing_support::BackendOp;
using testing_support::Board;
using testing_support::Entry;
using testing_support::FakeAnswer;
using testing_support::LeaderboardFixture;
using Entries = LeaderboardJoin::Entries;

namespace {

// Checks the leaderboard joins as plain functions, then the row looks, the statistics tab, the
// results board and the top-eight view against scripted answers. A view test scripts its answers
// with delays, opens the view, and lets Wait deliver them, so that the order of arrival, a period
// switch or a destroyed view can be placed between request and answer. The fixtures' Open methods
// start the first load, which is why scripting comes before them. Ids, Positions and Records keep
// the expected lists short, and the views share one spinner whose owner changes as loads start and
// end.
std::vector<std::string> Ids(const Entries& entries) {
  std::vector<std::string> ids;
  for (const auto& e : entries) ids.push_back(e.Id);
  return ids;
}
// Compared along with the ids because a join may drop records but has to pass on the back end's
// places as they are, gaps included.
std::vector<int> Positions(const Entries& entries) {
  std::vector<int> p;
  for (const auto& e : entries) p.push_back(e.Position);
  return p;
}
// Records a..: ids "a", "b", ... at positions from `first`, scores falling from 1000.
Entries Records(const std::string& ids, int first) {
  // Letter i gets position first + i and score 1000 - i: "abc" from 20 gives positions 20, 21, 22
  // and scores 1000, 999, 998. The names stay empty, so views show guests.
  Entries out;
  for (size_t i = 0; i < ids.size(); ++i)
    out.push_back(Entry(std::string(1, ids[i]), "", first + static_cast<int>(i),
                        1000 - static_cast<int>(i)));
  return out;
}

}  // namespace

TEST(LeaderboardJoinTest, AroundPlayerDropsTheTopAndAnUnplayedPlayerButNeverRenumbers) {
  // These three hold positions 0 to 2. In the first check b and c go because their ids are among
  // them, which leaves d and e.
  const Entries top = Records("abc", 0);
  // The player "c" is among the top three: shown once, in the top rows.
  EXPECT_EQ(Ids(LeaderboardJoin::AroundPlayer(top, Records("bcde", 1), "c", true)),
            (std::vector<std::string>{"d", "e"}));
  // A player who never played sits in the answer with 0: that row goes, the others keep their
  // places (10, 11, 13 stay 10, 11, 13).
  Entries around{Entry("x", "", 10, 50), Entry("y", "", 11, 40), Entry("me", "", 12, 0),
                 Entry("z", "", 13, 0)};
  // The record z also has a score of 0 but stays: the rule removes the unplayed player's own
  // record, not zero scores in general.
  Entries joined = LeaderboardJoin::AroundPlayer(top, around, "me", false);
  EXPECT_EQ(Ids(joined), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(Positions(joined), (std::vector<int>{10, 11, 13}));
  // Having played, a 0 of the player's own stays.
  EXPECT_EQ(LeaderboardJoin::AroundPlayer(top, around, "me", true).size(), 4u);
  // A single record keeps its own position.
  EXPECT_EQ(Positions(LeaderboardJoin::AroundPlayer(top, {Entry("me", "", 41, 9)}, "me", true)),
            (std::vector<int>{41}));
}

TEST(LeaderboardJoinTest, ResultsKeepTheFirstThreeAndTheLast) {
  const Entries top = Records("a", 0);
  // After the leader is taken out, four rows fit. Five remaining records lose their fourth, while
  // four or fewer are all kept. The leader is found by id, so b at position 0 survives in the
  // third case although a holds that position too.
  struct Case {
    Entries proximal;
    std::vector<std::string> ids;
    std::vector<int> positions;
  } cases[] = {
      {Records("bcdef", 4), {"b", "c", "d", "f"}, {4, 5, 6, 8}},  // the 5th kept as 9th, not renumbered
      {Records("abcde", 0), {"b", "c", "d", "e"}, {1, 2, 3, 4}},  // the leader dropped: four left
      {Records("bcd", 0), {"b", "c", "d"}, {0, 1, 2}},            // a first position 0 stays 1st
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    Entries joined = LeaderboardJoin::ResultsAroundPlayer(top, c.proximal);
    EXPECT_EQ(Ids(joined), c.ids);
    EXPECT_EQ(Positions(joined), c.positions);
  }
}

TEST(LeaderboardJoinTest, WindowOfFiveAndTheTopEight) {
  const Entries seven = Records("abcdefg", 20);
  // The window starts two records before the player and is held within the list. With seven
  // records, player 3 starts it at 1, while player 5 would start it at 3 and is held at 2 so that
  // five records remain. Without a player it starts at 0. Four records are padded with an empty
  // one, but three give five empty ones.
  struct Case {
    Entries list;
    int player;
    std::string window;  // ids; '-' an empty record
  } cases[] = {
      {Records("abc", 0), 1, "-----"},   {seven, -1, "abcde"}, {seven, 1, "abcde"},
      {seven, 3, "bcdef"},           {seven, 4, "cdefg"},  {seven, 5, "cdefg"},
      {Records("abcd", 0), 2, "abcd-"},
  };
  for (const Case& c : cases) {
    std::string got;
    for (const auto& e : LeaderboardJoin::WindowOfFive(c.list, c.player))
      got += e.Id.empty() ? "-" : e.Id;
    EXPECT_EQ(got, c.window) << c.player;
  }
  // The player e is not among these eight, so three leaders stay and the window of five around e
  // follows. An id found in neither list leaves the top eight as they are.
  const Entries eight = Records("ABCDEFGH", 0);
  EXPECT_EQ(Ids(LeaderboardJoin::TopEight(eight, seven, "e")),
            (std::vector<std::string>{"A", "B", "C", "c", "d", "e", "f", "g"}));
  EXPECT_EQ(Ids(LeaderboardJoin::TopEight(eight, seven, "zz")), Ids(eight));
  EXPECT_EQ(LeaderboardJoin::TopEight(Records("AB", 0), seven, "e").size(), 8u);  // padded
}

TEST(NoParseTest, NamesWithTagsShowLiterally) {
  // The last two names contain a closing tag of the wrapper, in small and in capital letters,
  // which would end the wrapping early if it were passed on unchanged. The wrapped text is parsed
  // and its visible characters must spell the name again.
  for (const std::string name : {"Ada", "<b>bold</b>", "x</noparse><color=red>y", "a</NOPARSE>b"}) {
    const std::string wrapped = RichTextNoParse::Wrap(name);
    std::string shown;
    for (const engine::TextElement& e : engine::ParseRichText(wrapped, {}).elements)
      shown += static_cast<char>(e.code);
    EXPECT_EQ(shown, name) << wrapped;
  }
}

namespace {

// One row look: the input to Initialize, with the placement counted from 1, and the colours
// expected for it. For the two fills, "base" stands for the colour the row itself stores, "gold"
// for the palette's Points and "game" for the current game's colour.
struct LookCase {
  int placement;
  bool local;
  bool results;
  ColorPaletteLookups score, name, place;
  const char* background;       // "base", "gold" or "game"
  const char* placementFill;    // "base", "gold" or "game"
  bool nameBold;
};

}  // namespace

TEST_F(LeaderboardFixture, RowLooksFollowTheVariant) {
  using R = ColorPaletteLookups;
  const LookCase cases[] = {
      {5, false, false, R::BodyPrimary, R::BodyPrimary, R::BodyPrimary, "base", "base", false},
      {2, false, false, R::Points, R::BodyPrimary, R::BodyPrimary, "base", "base", false},
      {7, true, false, R::BodyHighlight, R::BodyHighlight, R::BodyHighlight, "base", "game", true},
      {1, true, false, R::Points, R::BodyHighlight, R::BodyHighlight, "base", "game", true},
      {1, true, true, R::Points, R::BodyHighlight, R::LabelBackgroundDefault, "gold", "gold", true},
      {4, true, true, R::BodyHighlight, R::BodyHighlight, R::BodyHighlight, "game", "base", true},
      {4, false, true, R::BodyPrimary, R::BodyPrimary, R::BodyPrimary, "base", "base", false},
  };
  // The current game is chosen before its colour is read and before the row is made, so that both
  // sides of the comparison speak of the same game.
  Game(MiniGames::GameType::ZudorovodIviz);
  const engine::Color game = MiniGames::GetMiniGameData()->Color;
  auto* row = Make<LeaderboardItem>(LeaderboardTemplates::kRow, Holder({1000, 112}));
  // One row goes through the cases in turn, so Initialize also has to undo the look before it. The
  // last case expects base fills and a plain name straight after a highlighted, bold one.
  for (const LookCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.placement << (c.local ? " local" : "")
                                    << (c.results ? " results" : ""));
    row->Initialize(c.placement, 12345, "Ada", c.local, c.results);
    auto fill = [&](const char* which, engine::Color base) {
      return std::string(which) == "gold" ? palette->GetColor(R::Points)
             : std::string(which) == "game" ? game
                                            : base;
    };
    EXPECT_EQ(row->_scoreText->GetColor(), palette->GetColor(c.score));
    EXPECT_EQ(row->_nameText->GetColor(), palette->GetColor(c.name));
    EXPECT_EQ(row->_placementText->GetColor(), palette->GetColor(c.place));
    EXPECT_EQ(row->_backgroundFill->GetColor(), fill(c.background, row->_backgroundFillColor));
    EXPECT_EQ(row->_placementBackgroundFill->GetColor(),
              fill(c.placementFill, row->_placementBackgroundFillColor));
    EXPECT_EQ(row->_nameText->Style() == engine::kFontStyleBold, c.nameBold);
    EXPECT_EQ(row->_placementText->Style(), engine::kFontStyleNormal);
  }
  // The row still holds the last case, placement 4, which is why the text expected below is the
  // ordinal of 4.
  EXPECT_EQ(row->_scoreText->Text(), "12,345");
  EXPECT_EQ(row->_placementText->Text(), "4<sup>th");
  EXPECT_TRUE(row->Owner()->ActiveSelf());
}

namespace {

// Making the tab already sends its requests, and Open attaches the failure counter right after.
// Open does not remove an earlier tab, so tests that open several destroy the old one first.
struct TabFixture : LeaderboardFixture {
  LeaderboardSubScreen* tab = nullptr;
  int failures = 0;

  void Open(engine::Vector2 at = {0, 0}) {
    tab = Make<LeaderboardSubScreen>(LeaderboardTemplates::kTab, Holder({1000, 1300}, at));
    tab->OnLeaderboardLoadFailure = [this] { ++failures; };
  }
};

}  // namespace

TEST_F(TabFixture, JoinsBothAnswersInEitherOrderAndCentresThePlayer) {
  Entries around;
  // The player is at index 20 and position 10 + 20 = 30, which shows as the 31st place.
  for (int i = 0; i < 30; ++i)
    around.push_back(Entry(i == 20 ? kPlayer : "p" + std::to_string(i), "", 10 + i, 900 - i));
  backend.Script(BackendOp::RetrieveTopRecords, Board(Records("abc", 0), 0.5f));
  backend.Script(BackendOp::RetrieveProximalRecords, Board(around));
  Open();
  const testing_support::FakeCall* top = backend.LastCall(BackendOp::RetrieveTopRecords);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->args, (std::vector<std::string>{"VizoRevov_Daily", "3"}));
  // The second argument is the number of records asked for: 3 leaders, but up to 100 around the
  // player.
  EXPECT_EQ(backend.LastCall(BackendOp::RetrieveProximalRecords)->args[1], "100");
  // The leaders take 0.5 seconds while the other answer comes at once. A single answer must not
  // finish the load, so the tab is still loading now and done after 0.7 seconds.
  Wait(0.2f);
  EXPECT_TRUE(tab->Loading());  // the around-the-player answer came first
  EXPECT_FALSE(tab->IsInitialized());
  Wait(0.5f);
  ASSERT_FALSE(tab->Loading());
  EXPECT_TRUE(tab->IsInitialized());
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(tab->_topLeaderboardItems[0]->_placementText->Text(), "1<sup>st");
  ASSERT_EQ(tab->_proximalLeaderboardItems.size(), 30u);
  LeaderboardItem* mine = tab->_proximalLeaderboardItems[20].Get();
  EXPECT_EQ(mine->_placementText->Text(), "31<sup>st");
  EXPECT_EQ(mine->_nameText->GetColor(), palette->GetColor(ColorPaletteLookups::BodyHighlight));
  // The player's row sits in the middle of the scroll view.
  Wait(0.1f);
  engine::RectTransform* view = tab->_scrollRect->Viewport();
  const engine::Rect viewWorld = view->WorldRect();
  const engine::Rect rowWorld = mine->Owner()->GetComponent<engine::RectTransform>()->WorldRect();
  EXPECT_NEAR(rowWorld.center().y, viewWorld.center().y, 1.0f);
}

TEST_F(TabFixture, EitherFailingFailsTheLoadOnceWithoutAJoin) {
  for (bool topFails : {true, false}) {
    SCOPED_TRACE(topFails ? "top fails" : "around fails");
    failures = 0;
    // The failing answer is the later one in both passes, so the good answer is already there when
    // the load fails. It must be discarded and not shown as half a board.
    backend.Script(BackendOp::RetrieveTopRecords,
                   topFails ? FakeAnswer::Failure("down").After(0.3f) : Board(Records("abc", 0)));
    backend.Script(BackendOp::RetrieveProximalRecords,
                   topFails ? Board(Records("def", 3)) : FakeAnswer::Failure("down").After(0.3f));
    Open();
    Wait(0.6f);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(tab->IsInitialized());
    EXPECT_TRUE(tab->_proximalLeaderboardItems.empty());
    // Removed at once, so that the next pass counts the failures of its own tab alone.
    world.DestroyImmediate(tab->Owner());
  }
}

TEST_F(TabFixture, PeriodCycleLoadsEachPeriodAndIgnoresEarlierAnswers) {
  // The defaults answer calls that have no scripted answer waiting. The answers scripted later are
  // used up by the weekly load, and the loads after it fall back to these.
  backend.SetDefault(BackendOp::RetrieveTopRecords, Board(Records("abc", 0)));
  backend.SetDefault(BackendOp::RetrieveProximalRecords, Board(Records("de", 3)));
  Open();
  Wait(0.1f);
  // Weekly answers late; All time answers at once: the weekly rows never show.
  backend.Script(BackendOp::RetrieveTopRecords, Board(Records("xyz", 0), 1.0f));
  backend.Script(BackendOp::RetrieveProximalRecords, Board(Records("w", 3), 1.0f));
  tab->OnPeriodChanged();
  EXPECT_EQ(tab->_currentPeriod, LeaderboardPeriod::Weekly);
  tab->OnPeriodChanged();
  EXPECT_EQ(tab->_currentPeriod, LeaderboardPeriod::AllTime);
  Wait(1.5f);
  // By now 1.5 seconds have passed and the weekly answers, due after 1 second, have arrived too.
  // Had they been accepted, x, y and z would stand here.
  EXPECT_EQ(Ids(tab->TopEntries()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(tab->_currentPeriodText->Text(), "All time");
  tab->OnPeriodChanged();
  EXPECT_EQ(tab->_currentPeriod, LeaderboardPeriod::Daily);
  std::vector<std::string> boards;
  // Counting the leaders' requests alone gives one entry per load, which shows both the order of
  // the cycle and that a press starts one load.
  for (const auto& call : backend.Calls())
    if (call.op == BackendOp::RetrieveTopRecords) boards.push_back(call.args[0]);
  EXPECT_EQ(boards, (std::vector<std::string>{"VizoRevov_Daily", "VizoRevov_Weekly",
                                              "VizoRevov_AllTime", "VizoRevov_Daily"}));
  EXPECT_TRUE(tab->_timeFrameButton->_timeFrameOneDots[0]->ActiveSelf());
  EXPECT_FALSE(tab->_timeFrameButton->_timeFrameOneDots[2]->ActiveSelf());
}

// A board without a row says so with the other tabs' "no statistics yet" in the player's language;
// one with a row does not, and a load hides the message until its answer decides again.
TEST_F(TabFixture, AnEmptyBoardSaysSoInItsPlace) {
  // A board is empty when no row is left after the join, not when the answers hold no record. The
  // player's own record with 0 is removed and leaves nothing, while the single leader is dropped
  // from the second list but still has the top row.
  struct Case {
    const char* name;
    Entries top, around;
    bool empty;
  } cases[] = {
      {"nobody played", {}, {}, true},
      {"only the player's own unplayed record", {}, {Entry(kPlayer, "Ada", 0, 0)}, true},
      {"one leader", Records("a", 0), Records("a", 0), false},
      {"the player among others", {}, {Entry(kPlayer, "Ada", 4, 120)}, false},
  };
  // The tab made in each language (texts take the language of their screen's making).
  for (SupportedLocales language : {SupportedLocales::English, SupportedLocales::Spanish}) {
    ASSERT_TRUE(localization->SetLanguage(language));
    // A tab keeps the language it was made in, so it is made anew for the second one. Within a
    // language the cases share the tab: the first opens it and the others switch the period to
    // start a load.
    if (tab) world.DestroyImmediate(tab->Owner());
    tab = nullptr;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      backend.Script(BackendOp::RetrieveTopRecords, Board(c.top, 0.2f));
      backend.Script(BackendOp::RetrieveProximalRecords, Board(c.around, 0.2f));
      if (!tab)
        Open();
      else
        tab->OnPeriodChanged();
      engine::SceneObject* message = tab->_emptyMessage.Get();
      ASSERT_TRUE(message);
      // The case before may have left the message showing, so this also checks that starting a
      // load hides it.
      EXPECT_FALSE(message->ActiveSelf()) << "not while the board loads";
      Wait(0.4f);
      ASSERT_FALSE(tab->Loading());
      ASSERT_TRUE(tab->IsInitialized());
      EXPECT_EQ(failures, 0);
      EXPECT_EQ(message->ActiveInHierarchy(), c.empty);
      const std::string text = message->FindChild("Text")->GetComponent<engine::Label>()->Text();
      EXPECT_EQ(text, LocalizationManager::TextOf("stats_noDataAvailable"));
      // Rules out the bare key in place of a translation, which the comparison above would accept
      // if both sides gave it.
      EXPECT_NE(text, "stats_noDataAvailable");
    }
  }
}

// The shared spinner shows at the tab's holder while each load runs, a period switch or a
// failed load included, and goes once the load ends.
TEST_F(TabFixture, TheSpinnerShowsWhileEachLoadRuns) {
  backend.Script(BackendOp::RetrieveTopRecords, Board(Records("abc", 0), 0.4f));
  backend.Script(BackendOp::RetrieveProximalRecords, Board(Records("de", 3), 0.4f));
  // The offset keeps the holder away from the centre, so a spinner that merely appeared in the
  // middle of the screen would fail the position check.
  Open({30, -250});  // off the screen's middle
  EXPECT_TRUE(SpinnerShownAt(tab->_spinnerHolder.Get()));
  Wait(0.6f);
  EXPECT_FALSE(spinner->IsShowing());
  ASSERT_TRUE(tab->IsInitialized());
  // One answer succeeds and one fails, both after 0.4 seconds, so the spinner has to go on the way
  // through failure as well.
  backend.Script(BackendOp::RetrieveTopRecords, Board(Records("xyz", 0), 0.4f));
  backend.Script(BackendOp::RetrieveProximalRecords, FakeAnswer::Failure("down").After(0.4f));
  tab->OnPeriodChanged();
  EXPECT_TRUE(SpinnerShownAt(tab->_spinnerHolder.Get())) << "the weekly board loads";
  Wait(0.6f);
  EXPECT_FALSE(spinner->IsShowing()) << "a failed load ends too";
  EXPECT_EQ(failures, 1);
}

// A view that goes while its load runs takes the shared spinner along, but never the spinner
// another view has shown since.
TEST_F(LeaderboardFixture, AViewThatGoesWhileLoadingTakesItsSpinnerAlong) {
  // Five seconds is longer than the waits in a pass add up to, so no load ends by itself and the
  // spinner can disappear only through the destroyed views.
  backend.SetDefault(BackendOp::RetrieveTopRecords, Board({Entry("lead", "Top", 0, 9000)}, 5));
  backend.SetDefault(BackendOp::RetrieveProximalRecords, Board({Entry(kPlayer, "Ada", 1, 2400)}, 5));
  const std::pair<const char*, std::function<engine::SceneObject*()>> views[] = {
      {"statistics tab", [this] { return Make<LeaderboardSubScreen>(LeaderboardTemplates::kTab, Holder({1000, 1300}))->Owner(); }},
      {"results board", [this] {
         auto* board = Make<ResultsScreenLeaderBoardController>(LeaderboardTemplates::kResults, Holder({940, 760}));
         board->Init(MiniGames::GameType::VizoRevov, 2400, {});
         return board->Owner();
       }},
  };
  for (const auto& [name, open] : views) {
    SCOPED_TRACE(name);
    engine::SceneObject* view = open();
    ASSERT_TRUE(SpinnerShown());
    world.Destroy(view);
    Wait(1.0f);
    EXPECT_FALSE(spinner->IsShowing()) << "gone with its view";
    // The second view starts loading after the first and so takes over the shared spinner.
    // Destroying the first must leave it alone, and destroying the second must hide it.
    engine::SceneObject* first = open();
    engine::SceneObject* second = open();
    world.Destroy(first);
    Wait(1.0f);
    EXPECT_TRUE(spinner->IsShowing()) << "the later view still loads";
    world.Destroy(second);
    Wait(1.0f);
    EXPECT_FALSE(spinner->IsShowing());
  }
}

TEST_F(TabFixture, AnswersAfterTheTabIsGoneDoNothing) {
  backend.Script(BackendOp::RetrieveTopRecords, Board(Records("abc", 0), 0.5f));
  backend.Script(BackendOp::RetrieveProximalRecords, FakeAnswer::Failure("late").After(0.5f));
  Open();
  world.Destroy(tab->Owner());
  Wait(1.0f);
  EXPECT_EQ(failures, 0);
  // No answer is left waiting, so the late ones were handled while the tab was gone, and the
  // failure among them did not reach the callback.
  EXPECT_EQ(backend.PendingAnswers(), 0u);
}

namespace {

// The list records both how often the board completed and with what result. It keeps growing when
// a test opens several boards, unless the test clears it in between.
struct ResultsFixture : LeaderboardFixture {
  ResultsScreenLeaderBoardController* board = nullptr;
  std::vector<bool> completions;

  void Open(MiniGames::GameType game = MiniGames::GameType::VizoRevov, engine::Vector2 at = {0, 0}) {
    board = Make<ResultsScreenLeaderBoardController>(LeaderboardTemplates::kResults, Holder({940, 760}, at));
    board->Init(game, 2400, [this](bool loaded) { completions.push_back(loaded); });
  }
  bool ContentShown() const { return board->_leaderboardContent->Owner()->ActiveSelf(); }
};

}  // namespace

TEST_F(ResultsFixture, ShowsTheLeaderAndThePlayerAmongTheirNeighbours) {
  backend.Script(BackendOp::RetrieveTopRecords, Board({Entry("lead", "Top", 0, 9000)}));
  backend.Script(BackendOp::RetrieveProximalRecords,
                 Board({Entry("p", "", 6, 2600), Entry(kPlayer, "Ada", 7, 2400),
                        Entry("q", "Quinn", 8, 2300)}));
  Open();
  // The results board asks for a single leader and five records around the player, fewer than the
  // statistics tab.
  EXPECT_EQ(backend.LastCall(BackendOp::RetrieveTopRecords)->args[1], "1");
  EXPECT_EQ(backend.LastCall(BackendOp::RetrieveProximalRecords)->args[1], "5");
  Wait(0.2f);
  ASSERT_EQ(completions, (std::vector<bool>{true}));
  EXPECT_TRUE(ContentShown());
  EXPECT_TRUE(board->_headers->ActiveSelf());
  LeaderboardItem* mine = board->PlayerItem();
  ASSERT_TRUE(mine->Owner()->ActiveSelf());
  EXPECT_EQ(mine->Owner()->SiblingIndex(), 2);  // after the leader and the row above
  EXPECT_EQ(mine->_placementText->Text(), "8<sup>th");
  // The leader's row has the gold background although the leader is not the player.
  EXPECT_EQ(board->TopItem()->_backgroundFill->GetColor(), palette->GetColor(ColorPaletteLookups::Points));
  // A player without a name shows as a guest.
  EXPECT_EQ(board->PooledItems()[0]->_nameText->Text(),
            RichTextNoParse::Wrap(PersistentDataStorage::GuestUserName("p")));
  EXPECT_EQ(board->_currentPeriodText->text->Text(), "Daily");
}

TEST_F(ResultsFixture, ThePlayerAsLeaderHasTheFirstPlaceLookAndNoOwnRow) {
  backend.Script(BackendOp::RetrieveTopRecords, Board({Entry(kPlayer, "Ada", 0, 9000)}));
  backend.Script(BackendOp::RetrieveProximalRecords,
                 Board({Entry(kPlayer, "Ada", 0, 9000), Entry("q", "Quinn", 1, 2300)}));
  Open();
  Wait(0.2f);
  // The player already stands in the top row, so a row of their own would show them twice. The
  // join removes them from the neighbours, which leaves one.
  EXPECT_FALSE(board->PlayerItem()->Owner()->ActiveSelf());
  EXPECT_EQ(board->TopItem()->_placementText->GetColor(),
            palette->GetColor(ColorPaletteLookups::LabelBackgroundDefault));
  EXPECT_EQ(board->ProximalEntries().size(), 1u);
}

TEST_F(ResultsFixture, CompletesOnceFalseWhenItCannotShowABoard) {
  // Both requests failing: one completion.
  backend.Script(BackendOp::RetrieveTopRecords, FakeAnswer::Failure("a"));
  backend.Script(BackendOp::RetrieveProximalRecords, FakeAnswer::Failure("b"));
  Open();
  Wait(0.2f);
  EXPECT_EQ(completions, (std::vector<bool>{false}));
  EXPECT_FALSE(ContentShown());

  // Not signed in: false at once, nothing asked.
  completions.clear();
  // Forgets the requests of the first part, so that the count of 0 below speaks for the second
  // board alone.
  backend.ClearCalls();
  env.online = false;
  Open();
  // Checked without a Wait: with nothing to ask, the completion comes from within Init.
  EXPECT_EQ(completions, (std::vector<bool>{false}));
  EXPECT_EQ(backend.CallCount(BackendOp::RetrieveTopRecords), 0);
}

TEST_F(ResultsFixture, FreeBuildShowsTheBoardOnlyToANamedAccount) {
  // The build type is static and outlives the test, so it is put back at the end. The checks in
  // between are EXPECTs, since a failing ASSERT would return before that line.
  const BuildType saved = LocalCache::BuildType;
  for (bool named : {false, true}) {
    LocalCache::BuildType = BuildType::F2P;
    backend.userName = named ? "Ada" : "";
    completions.clear();
    Open();
    Wait(0.2f);
    // The completion is true for the unnamed account as well, although its content stays hidden.
    // So true does not mean that rows are on the screen.
    EXPECT_EQ(completions, (std::vector<bool>{true}));
    EXPECT_EQ(ContentShown(), named);
  }
  LocalCache::BuildType = saved;
}

// On the results screen the spinner shows at the board's place while a load runs there, a
// period switch included; while the board is off screen (the celebrations) it shows none.
TEST_F(ResultsFixture, TheSpinnerShowsWhileALoadRunsOnScreen) {
  backend.SetDefault(BackendOp::RetrieveTopRecords, Board({Entry("lead", "Top", 0, 9000)}, 0.4f));
  backend.SetDefault(BackendOp::RetrieveProximalRecords, Board({Entry(kPlayer, "Ada", 1, 2400)}, 0.4f));
  Open(MiniGames::GameType::VizoRevov, {-60, 400});  // off the screen's middle
  EXPECT_TRUE(SpinnerShownAt(board->_spinnerPositionObj.Get()));
  Wait(0.6f);
  ASSERT_EQ(completions, (std::vector<bool>{true}));
  EXPECT_FALSE(spinner->IsShowing());
  board->OnPeriodChanged();
  EXPECT_TRUE(SpinnerShownAt(board->_spinnerPositionObj.Get())) << "the weekly board loads";
  Wait(0.6f);
  EXPECT_FALSE(spinner->IsShowing());

  engine::SceneObject* hidden = Holder({940, 760});
  // The holder is inactive before the board is made in it, so the board is off screen for its
  // whole load.
  hidden->SetActive(false);
  board = Make<ResultsScreenLeaderBoardController>(LeaderboardTemplates::kResults, hidden);
  board->Init(MiniGames::GameType::VizoRevov, 2400, [this](bool loaded) { completions.push_back(loaded); });
  EXPECT_FALSE(spinner->IsShowing()) << "nothing shows where the board is not";
  Wait(0.6f);
  // One completion each for the first load, the period switch and the hidden board: the load off
  // screen still ran and reported its end.
  EXPECT_EQ(completions.size(), 3u);
}

TEST_F(ResultsFixture, APeriodPressedDuringALoadShowsOnlyTheNewPeriod) {
  // Scripted answers are handed out in order. The slow first pair goes to the daily load that Open
  // starts, the quick second pair to the weekly one.
  backend.Script(BackendOp::RetrieveTopRecords, Board({Entry("old", "Old", 0, 1)}, 1.0f));
  backend.Script(BackendOp::RetrieveProximalRecords, Board({}, 1.0f));
  backend.Script(BackendOp::RetrieveTopRecords, Board({Entry("new", "New", 0, 2)}));
  backend.Script(BackendOp::RetrieveProximalRecords, Board({}));
  Open();
  board->OnPeriodChanged();
  Wait(1.5f);
  // The overtaken daily load reports nothing when its answers arrive after 1 second, so one
  // completion remains for two loads. An empty list around the player does not make it false.
  EXPECT_EQ(completions, (std::vector<bool>{true}));
  EXPECT_EQ(board->TopItem()->_nameText->Text(), RichTextNoParse::Wrap("New"));
  EXPECT_EQ(board->_currentPeriodText->text->Text(), "Weekly");
}

namespace {

// The top-eight view with two record lists whose rows carry a name, a rank and a score.
struct TopEightFixture : LeaderboardFixture {
  LeaderboardPopulator* view = nullptr;

  static engine::SceneObject* Row(engine::World& w, engine::SceneObject* parent, const char* name) {
    engine::SceneObject* root = engine::CreateUIObject(w, name, parent);
    auto* row = root->AddComponent<RecordPopulator>();
    row->_nameText = engine::CreateLabel(root, "Name", "");
    // A record has two rank labels; Shown reads the second.
    row->_rankText = {engine::CreateLabel(root, "Rank", ""), engine::CreateLabel(root, "Rank2", "")};
    row->_scoreText = engine::CreateLabel(root, "Score", "");
    return root;
  }
  TopEightFixture() {
    // The templates have to be registered before a list fills itself, since the lists know them by
    // name. Their objects are called Record and Mine, which lets Shown tell which of the two a row
    // came from.
    auto& t = engine::TemplateRegistry::Of(world);
    t.Register("Test/Record", [](engine::World& w, engine::SceneObject* p) { return Row(w, p, "Record"); });
    t.Register("Test/MyRecord", [](engine::World& w, engine::SceneObject* p) { return Row(w, p, "Mine"); });
  }
  RecordListPopulator* List(engine::SceneObject* parent, const char* name) {
    auto* list = engine::CreateUIObject(world, name, parent)->AddComponent<RecordListPopulator>();
    list->_recordPrefab = "Test/Record";
    list->_recordPrefabLocalPlayer = "Test/MyRecord";
    return list;
  }
  void Open() {
    engine::SceneObject* root = engine::CreateUIObject(world, "TopEight", canvas.object);
    // The root is off while the parts are put together. Were it on, adding the view would start
    // its load before the two lists are set.
    root->SetActive(false);
    view = root->AddComponent<LeaderboardPopulator>();
    view->_majorListPopulator = List(root, "Major");
    view->_minorListPopulator = List(root, "Minor");
    root->SetActive(true);  // loads Daily when first enabled
  }
  // Writes a row as object name, rank and score, so "Mine 5 997" is the player's template at rank
  // 5 with 997 points.
  std::vector<std::string> Shown(RecordListPopulator* list) {
    std::vector<std::string> shown;
    for (auto& row : list->objects)
      shown.push_back(row->Owner()->Name() + " " + row->_rankText[1]->Text() + " " +
                      row->_scoreText->Text());
    return shown;
  }
};

}  // namespace

TEST_F(TopEightFixture, ThreeLeadersThenTheFiveAroundThePlayer) {
  // Eight records with the player at index 6. The window of five would start at 4 but is held at
  // 3, so it covers d, e, f, the player and z. The player's 0 makes no row, which leaves four rows
  // with the ranks 24, 25, 26 and 28.
  Entries around = Records("abcdef", 20);
  around.push_back(Entry(kPlayer, "Ada", 26, 0));   // a zero score makes no row
  around.push_back(Entry("z", "Zed", 27, 100));
  backend.Script(BackendOp::RetrieveTopRecords, Board(Records("ABCDEFGH", 0)));
  backend.Script(BackendOp::RetrieveProximalRecords, Board(around));
  Open();
  EXPECT_EQ(backend.LastCall(BackendOp::RetrieveTopRecords)->args[1], "8");
  Wait(0.2f);
  EXPECT_EQ(Shown(view->_majorListPopulator.Get()),
            (std::vector<std::string>{"Record 1 1,000", "Record 2 999", "Record 3 998"}));
  // The player sits at c - 2 of c records: the last five, the player's own row left out.
  EXPECT_EQ(Shown(view->_minorListPopulator.Get()),
            (std::vector<std::string>{"Record 24 997", "Record 25 996", "Record 26 995",
                                      "Record 28 100"}));

  // Among the top eight: the first eight, the player's row from its own template.
  Entries top = Records("ABCDEFG", 0);
  // The player becomes the fifth of eight, at index 4. The first three go to the major list, so
  // the minor list starts at index 3 and has the player second.
  top.insert(top.begin() + 4, Entry(kPlayer, "Ada", 4, 997));
  backend.Script(BackendOp::RetrieveTopRecords, Board(top));
  backend.Script(BackendOp::RetrieveProximalRecords, Board(around));
  // Starts a new load, which takes the pair of answers just scripted; the rows of the first load
  // have to give way to it.
  view->PrizeButtonPressed();
  Wait(0.2f);
  EXPECT_EQ(view->PlayerIndex(), 4);
  EXPECT_EQ(Shown(view->_minorListPopulator.Get())[1], "Mine 5 997");
}
