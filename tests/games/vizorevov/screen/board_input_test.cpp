#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "screen_fixture.h"
#include "ui/palette/color_palette.h"
#include "support/vizorevov_bot.h"

namespace {

using PokerHand = ::PokerHand;
using Rank = PokerHand::Rank;

// A dealt board in the main game, the mouse as the pointer.
struct BoardFixture : vr_screen::ScreenFixture {
  std::unique_ptr<testing_support::VizoRevovBot> bot;
  std::vector<std::string> events;

  void SetUp() override {
    Open(4242);
    ASSERT_TRUE(WaitForBoard());
    bot = std::make_unique<testing_support::VizoRevovBot>(world, parts);
    parts.board->OnHandPlayed.Add([this](VizoRevov::BoardState&) { events.push_back("played"); });
    parts.board->OnHandRejected.Add([this](VizoRevov::BoardState&) { events.push_back("rejected"); });
    parts.board->OnHandBurned.Add([this](VizoRevov::BoardState&) { events.push_back("burned"); });
    engine::AudioToolkit::Instance().ClearPlayLog();
  }
  int Plays(const char* sound) { return engine::AudioToolkit::Instance().CountPlays(sound); }
  engine::SceneObject* Hit(engine::Vector2 at) {
    return engine::EventSystem::Of(world)->Raycast(at).Object();
  }
  std::vector<std::string> HandTexts() {
    std::vector<std::string> out;
    for (const VizoRevov::Card& c : parts.main->CurrentBoardState()->currentHand.GetCards())
      out.push_back(c.ToString());
    return out;
  }
  std::vector<std::string> CardsOf(const std::vector<int>& cells) {
    std::vector<std::string> out;
    for (int cell : cells) out.push_back(parts.board->TileAt(cell)->Card.ToString());
    return out;
  }
  // Lets the board settle again after a played or burned hand.
  void WaitUntilActive() {
    for (int i = 0; i < 600 && !bot->BoardReady(); ++i) world.Step(kFrame);
    ASSERT_TRUE(bot->BoardReady());
  }
};

// The drag-direction table: from the middle cell (row 2, column 2), the pointer leaves it at a
// signed angle A from straight up (positive to the left) and lands on a tile's hit box, which
// need not be the neighbour chosen.
TEST_F(BoardFixture, TheDragDirectionChoosesTheNeighbour) {
  struct Case {
    float angle;
    int cell;
  };
  const Case cases[] = {
      {0, 7},     {22.5f, 7},   {-22.5f, 7},  {30, 6},     {-30, 8},    {67.5f, 6},
      {-67.5f, 8}, {80, 11},   {-80, 13},    {112.5f, 11}, {-112.5f, 13}, {120, 16},
      {-120, 18}, {157.5f, 17}, {-157.5f, 17}, {180, 17},
  };
  const engine::Vector2 centre = CellCentre(12);
  engine::SceneObject* ownBox = parts.board->TileAt(12)->HitBox.Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const double a = c.angle * 3.14159265358979323846 / 180;
    // Far enough to be over some tile's hit box in that direction, never the gap between them.
    engine::Vector2 at;
    for (float r : {190.0f, 250.0f, 215.0f}) {
      at = {centre.x - r * static_cast<float>(std::sin(a)), centre.y + r * static_cast<float>(std::cos(a))};
      engine::SceneObject* hit = Hit(at);
      if (hit && hit != ownBox && hit->CompareTag("TileHitBox")) break;
    }
    ASSERT_TRUE(Hit(at) && Hit(at)->CompareTag("TileHitBox"));
    Press(centre);
    ASSERT_EQ(Traced(), std::vector<int>{12});
    MoveTo(at);
    EXPECT_EQ(Traced(), (std::vector<int>{12, c.cell}));
    Release(at);
    EXPECT_TRUE(Traced().empty());
  }
  EXPECT_TRUE(events.empty()) << "two tiles: nothing is played";
}

TEST_F(BoardFixture, TheTraceGrowsOneNeighbourAFrameAndStopsAtFive) {
  // Straight onto a far cell: the trace moves one neighbour towards it per frame.
  Press(CellCentre(12));
  MoveTo(CellCentre(24));
  EXPECT_EQ(Traced(), (std::vector<int>{12, 18}));
  Frames(1);
  EXPECT_EQ(Traced(), (std::vector<int>{12, 18, 24})) << "still over 24: its own box now";
  Frames(3);
  EXPECT_EQ(Traced(), (std::vector<int>{12, 18, 24}));
  MoveTo(CellCentre(23));
  MoveTo(CellCentre(22));
  MoveTo(CellCentre(21));  // a sixth cell is never added
  EXPECT_EQ(Traced(), (std::vector<int>{12, 18, 24, 23, 22}));
  EXPECT_EQ(HandTexts(), CardsOf({12, 18, 24, 23, 22}));
  EXPECT_EQ(Plays("NQ_Larkmoor_Cards_Select"), 5);

  // Over the background between the hit boxes nothing changes.
  const engine::Vector2 a = CellCentre(22), b = CellCentre(17);
  const engine::Vector2 gap{(a.x + b.x) / 2, (a.y + b.y) / 2};
  ASSERT_TRUE(Hit(gap)->CompareTag("GameBoard"));
  MoveTo(gap);
  EXPECT_EQ(Traced().size(), 5u);
  Release(gap);
}

TEST_F(BoardFixture, DraggingBackShortensTheTraceOnlyOverTheTracedNeighbour) {
  Trace({0, 1, 2, 3, 4}, false);
  ASSERT_EQ(Traced(), (std::vector<int>{0, 1, 2, 3, 4}));
  const int selects = Plays("NQ_Larkmoor_Cards_Select");
  MoveTo(CellCentre(2));  // straight onto the third: its box is not the neighbour's
  EXPECT_EQ(Traced().size(), 5u);
  MoveTo(CellCentre(3));
  MoveTo(CellCentre(2));
  EXPECT_EQ(Traced(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(HandTexts(), CardsOf({0, 1, 2})) << "the last two cards left the hand";
  EXPECT_EQ(Plays("NQ_Larkmoor_Cards_Select"), selects) << "no sound";
  EXPECT_FALSE(parts.board->TileAt(3)->Selected());
  EXPECT_TRUE(parts.board->TileAt(2)->Selected());
  Release(CellCentre(2));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(parts.main->CurrentBoardState()->currentHand.GetHandSize(), 0);
}

TEST_F(BoardFixture, ACellOutsideTheGridIsIgnored) {
  Trace({20, 21, 22}, false);
  // Below the bottom row lies the shuffle button: the drag points down, off the grid.
  MoveTo(testing_support::VizoRevovBot::Centre(parts.shuffle->Owner()));
  EXPECT_EQ(Traced(), (std::vector<int>{20, 21, 22}));
  Release(CellCentre(22));
}

TEST_F(BoardFixture, ReleasePlaysRejectsOrClears) {
  // High card: rejected, with the invalid sound.
  auto high = bot->FindHand(Rank::HighCard);
  ASSERT_TRUE(high);
  Trace(*high);
  EXPECT_EQ(events, std::vector<std::string>{"rejected"});
  EXPECT_EQ(Plays("NQ_Larkmoor_Match_Invalid"), 1);
  EXPECT_TRUE(Traced().empty());
  EXPECT_EQ(parts.main->CurrentBoardState()->currentHand.GetHandSize(), 0);

  // Four tiles: nothing, no sound.
  events.clear();
  engine::AudioToolkit::Instance().ClearPlayLog();
  Trace({high->begin(), high->begin() + 4});
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Plays("NQ_Larkmoor_Match_Invalid"), 0);

  // Hand selection switched off: a full trace is cleared without events.
  parts.board->DisableHandSelection = true;
  auto pair = bot->FindBest();
  ASSERT_TRUE(pair);
  Trace(*pair);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(Traced().empty());
  parts.board->DisableHandSelection = false;

  // A pair or better: played while the model still holds the hand, then removed from it.
  const std::vector<std::string> cards = CardsOf(*pair);
  std::vector<std::string> seen;
  parts.board->OnHandPlayed.Add([&](VizoRevov::BoardState& s) {
    for (int cell : *pair) seen.push_back(s.dataModel.GetBoardCard(cell)->ToString());
  });
  Trace(*pair);
  EXPECT_EQ(events, std::vector<std::string>{"played"});
  EXPECT_EQ(seen, cards) << "listeners see the board before the hand leaves it";
  for (const std::string& text : cards) {
    VizoRevov::Card c(std::stoi(text.substr(0, text.size() - 1)), static_cast<char16_t>(text.back()));
    EXPECT_EQ(parts.main->CurrentBoardState()->dataModel.GetCardPosition(c), -1) << text;
  }
  EXPECT_TRUE(parts.board->gridBoardInactive()) << "until the refill has landed";
  WaitUntilActive();
  EXPECT_EQ(parts.board->CardTiles().size(), 25u);
  for (int cell = 0; cell < 25; ++cell)
    EXPECT_EQ(parts.board->TileAt(cell)->Card.ToString(),
              parts.main->CurrentBoardState()->dataModel.GetBoardCard(cell)->ToString())
        << "the view shows the model again";
}

TEST_F(BoardFixture, TheMinimumHandDecidesWhatIsPlayed) {
  parts.board->MinimumHand = Rank::FourOfAKind;  // as in the bonus round
  std::optional<std::vector<int>> hand;
  for (int r = static_cast<int>(Rank::FullHouse); r >= 1 && !hand; --r)
    hand = bot->FindHand(static_cast<Rank>(r));
  ASSERT_TRUE(hand);
  Trace(*hand);
  EXPECT_EQ(events, std::vector<std::string>{"rejected"});
}

TEST_F(BoardFixture, BurnModeBurnsAnyFiveOnceAGame) {
  bot->Tap(parts.burn->_mainButton.Get()->Owner());
  ASSERT_TRUE(parts.board->BurnActive());
  EXPECT_NE(parts.message->Text().find("to burn them"), std::string::npos);

  // Nothing traced: the burn button's sound, burn mode stays.
  engine::AudioToolkit::Instance().ClearPlayLog();
  const engine::Vector2 a = CellCentre(12), b = CellCentre(13);
  const engine::Vector2 between{(a.x + b.x) / 2, a.y};  // the background between two tiles
  Press(between);
  Release(between);
  EXPECT_EQ(Plays("NQ_Larkmoor_Button_Burn"), 1);
  EXPECT_TRUE(parts.board->BurnActive());
  EXPECT_TRUE(parts.board->SelectedTiles().empty());
  Press(CellCentre(12));  // the line takes the burn colour
  EXPECT_EQ(parts.board->ActiveLineEnds(), 1);
  for (engine::SceneObject* piece : parts.root->FindChild("Board")->FindChild("Line")->Children())
    if (piece->ActiveSelf())
      EXPECT_EQ(piece->GetComponent<engine::Image>()->GetColor(),
                ColorPaletteManager::ThemeColor(ColorPaletteLookups::CardBurnOutline));
  Release(CellCentre(12));

  auto high = bot->FindHand(Rank::HighCard);
  ASSERT_TRUE(high);
  Trace(*high);
  EXPECT_EQ(events, std::vector<std::string>{"burned"}) << "any rank, and never scored";
  EXPECT_TRUE(parts.main->ScoringTracker()->GameLog()->ScoringLogs().empty());
  EXPECT_FALSE(parts.board->BurnActive());
  EXPECT_TRUE(parts.burn->Locked());
  EXPECT_EQ(Plays("NQ_Larkmoor_Cards_Burn"), 1);

  WaitUntilActive();
  bot->Tap(parts.burn->_mainButton.Get()->Owner());  // locked: a second burn is impossible
  EXPECT_FALSE(parts.board->BurnActive());
}

TEST_F(BoardFixture, CancellingBurnModeGoesBackToPlaying) {
  engine::SceneObject* burn = parts.burn->_mainButton.Get()->Owner();
  bot->Tap(burn);
  ASSERT_TRUE(parts.board->BurnActive());
  bot->Tap(burn);  // a second press cancels
  EXPECT_FALSE(parts.board->BurnActive());
  EXPECT_FALSE(parts.burn->Locked());
  auto pair = bot->FindBest();
  Trace(*pair);
  EXPECT_EQ(events, std::vector<std::string>{"played"});
}

TEST_F(BoardFixture, AConfirmedShuffleDealsANewBoardOnce) {
  std::vector<std::string> before = CardsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                             16, 17, 18, 19, 20, 21, 22, 23, 24});
  bot->Tap(parts.shuffle->_mainButton.Get()->Owner());
  ASSERT_TRUE(parts.shuffleConfirm->ActiveSelf()) << "the first press asks for a confirmation";
  EXPECT_EQ(CardsOf({0}), std::vector<std::string>{before[0]});
  bot->Tap(parts.shuffleConfirm);
  EXPECT_TRUE(parts.shuffle->Locked());
  EXPECT_EQ(Plays("NQ_Larkmoor_Button_Shuffle"), 1);
  WaitUntilActive();
  std::vector<std::string> after = CardsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                            16, 17, 18, 19, 20, 21, 22, 23, 24});
  EXPECT_NE(after, before);
  bot->Tap(parts.shuffle->_mainButton.Get()->Owner());
  EXPECT_FALSE(parts.shuffleConfirm->ActiveSelf()) << "locked for the rest of the game";
}

// A shuffle confirmed while a played hand's tiles are still leaving or falling replaces the
// board, and the board it deals comes back to life.
TEST_F(BoardFixture, AShuffleDuringARefillNeverLeavesTheBoardLocked) {
  for (int wait : {0, 20, 40}) {  // frames after the release: consuming, falling, refilling
    SCOPED_TRACE(wait);
    Open(77 + wait);
    ASSERT_TRUE(WaitForBoard());
    bot = std::make_unique<testing_support::VizoRevovBot>(world, parts);
    auto pair = bot->FindBest();
    ASSERT_TRUE(pair);
    Trace(*pair);
    ASSERT_TRUE(parts.board->gridBoardInactive());
    Frames(wait);
    bot->Tap(parts.shuffle->_mainButton.Get()->Owner());
    bot->Tap(parts.shuffleConfirm);
    engine::AudioToolkit::Instance().ClearPlayLog();
    for (int i = 0; i < 180; ++i) {
      world.Step(kFrame);
      ASSERT_GE(parts.board->NumFallingCards(), 0) << "no drop of the old board counts down";
    }
    EXPECT_EQ(Plays("NQ_Larkmoor_Cards_Drop_Short"), 0) << "the old board's refill never comes";
    EXPECT_FALSE(parts.board->gridBoardInactive());
    EXPECT_EQ(parts.board->NumFallingCards(), 0);
    for (int cell = 0; cell < 25; ++cell)
      EXPECT_EQ(parts.board->TileAt(cell)->Card.ToString(),
                parts.main->CurrentBoardState()->dataModel.GetBoardCard(cell)->ToString());
    auto next = bot->FindBest();
    ASSERT_TRUE(next);
    const size_t before = parts.main->ScoringTracker()->GameLog()->ScoringLogs().size();
    Trace(*next);
    EXPECT_EQ(parts.main->ScoringTracker()->GameLog()->ScoringLogs().size(), before + 1)
        << "the new board plays";
  }
}

TEST_F(BoardFixture, ALockedBoardTakesNoDragsNorReleases) {
  parts.board->SetDisableCardSelection(true);
  auto pair = bot->FindBest();
  Trace(*pair);
  EXPECT_TRUE(Traced().empty());
  EXPECT_TRUE(events.empty());
  parts.board->SetGridBoardInactive(false);  // the lock holds
  Trace(*pair);
  EXPECT_TRUE(events.empty());
  parts.board->SetDisableCardSelection(false);
  Trace(*pair);
  EXPECT_EQ(events, std::vector<std::string>{"played"});
}

// After time is up no hand can be traced, released or scored.
TEST_F(BoardFixture, WhenTheClockRunsOutATraceIsDroppedAndNothingMoreIsScored) {
  auto pair = bot->FindBest();
  ASSERT_TRUE(pair);
  parts.timer->OverrideDuration(1);
  Trace(*pair, false);  // held while the clock runs out
  ASSERT_EQ(Traced().size(), 5u);
  Seconds(2.5f);
  ASSERT_TRUE(parts.timer->TimeIsUp());
  EXPECT_TRUE(Traced().empty()) << "the trace is dropped";
  Release(CellCentre(pair->back()));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(parts.main->ScoringTracker()->GameLog()->ScoringLogs().empty());

  // A hand played by code after the end is not scored either.
  parts.main->CurrentBoardState()->currentHand =
      parts.main->CurrentBoardState()->dataModel.GetHandChoice(*pair);
  parts.main->ScoringTracker()->OnHandPlayed(*parts.main->CurrentBoardState());
  EXPECT_TRUE(parts.main->ScoringTracker()->GameLog()->ScoringLogs().empty());
}

}  // namespace
