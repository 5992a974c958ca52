/*
 * Exercises the poker table from the deal to the showdown: random, forced and scripted deals, the
 * search for the best five cards, the winner codes, the street sounds and the debug text. Random
 * deals draw from one shared generator, so a test that depends on particular cards seeds it before
 * dealing. Scenario rows place known cards instead, which lets the later tests fix the outcome.
 * Most deals are also checked through the deck size, since a card placed in a hand or on the board
 * must leave the 52-card deck.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/random.h"
#include "framework/zj_debug.h"
#include "poker/poker_services.h"
#include "poker/table.h"
#include "poker_test_util.h"
#include "ui/audio/audio_names.h"

using poker_test::Cards;
using poker_test::Texts;
using TablePoker::Card;
using TablePoker::Hand;
using TablePoker::Table;

namespace {

// A scenario row: id, player count, a game column, then 11 card columns (hole cards of players
// 1..3, board slots 0..4) and a trailing game column.
std::vector<std::string> ScenarioRow(const std::string& players, const std::string& cardColumns) {
  // The fixed fields put the first card column at index 3, and eleven cards make a row of 15
  // fields. The text 0n in a card column leaves that place open.
  std::vector<std::string> row = {"7", players, "x"};
  std::istringstream in(cardColumns);
  std::string text;
  while (in >> text) row.push_back(text);
  row.push_back("0.5");
  return row;
}

// Open slots are printed as two dashes, so a gap in the middle of the board stays visible and each
// slot takes two characters.
std::string BoardTexts(const Table& table) {
  std::string out;
  for (const auto& slot : table.GetBoard().GetBoardCards()) {
    if (!out.empty()) out += ' ';
    out += slot ? slot->ToString() : std::string("--");
  }
  return out;
}

std::string DealText(int seed, int players) {
  // Seeding comes before the deal so that the result depends on the arguments alone and not on
  // draws made by earlier tests.
  engine::Random::Shared().Seed(seed);
  Table table(players);
  table.DealHands();
  table.DealBoard(5);
  // The board is printed first although the hands are dealt first, so the text does not show the
  // draw order.
  std::string out = BoardTexts(table);
  for (const Hand& hand : table.GetPlayerHands()) out += " | " + Texts(hand);
  return out;
}

}  // namespace

TEST(TableDeal, RandomDealFillsHandsAndBoard) {
  engine::Random::Shared().Seed(3);
  Table table(2);
  table.DealHands();
  table.DealBoard(5);
  EXPECT_EQ(table.GetPlayerHand(0)->GetHandSize(), 2);
  EXPECT_EQ(table.GetPlayerHand(1)->GetHandSize(), 2);
  EXPECT_EQ(table.GetBoard().GetBoardSize(), 5);
  // 52 cards less two hands of two and a board of five leaves 43.
  EXPECT_EQ(table.GetDeck().GetDeckSize(), 43);
  // A set drops repeats, so a size of 9 proves that no card was dealt twice.
  std::set<std::string> dealt;
  for (const auto& slot : table.GetBoard().GetBoardCards()) dealt.insert(slot->ToString());
  for (const Hand& hand : table.GetPlayerHands())
    for (const Card& card : hand.GetCards()) dealt.insert(card.ToString());
  EXPECT_EQ(dealt.size(), 9u);
}

TEST(TableDeal, ASeedFixesTheDeal) {
  EXPECT_EQ(DealText(11, 3), DealText(11, 3));
  EXPECT_NE(DealText(11, 3), DealText(12, 3));
  // Pinned: seeded tutorial spots depend on the deck order, the draw order and the generator.
  EXPECT_EQ(DealText(1, 2), "Kc 5c Ks 9h Tc | 9s Jc | 8h 2c");
}

TEST(TableDeal, DrawOrderIsPlayerByPlayerThenTheBoardUpward) {
  engine::Random::Shared().Seed(99);
  // A second generator with the same seed repeats the draws on a separate deck. It stays in step
  // only if the table makes one Range call per card with the same bounds and removes each card
  // before the next draw.
  engine::Random mirror(99);
  TablePoker::Deck deck;
  auto draw = [&] {
    // The upper bound follows the shrinking deck: 52 for the first draw, 42 for the eleventh.
    int index = mirror.Range(0, deck.GetDeckSize());
    std::string text = deck.GetCard(index)->ToString();
    deck.RemoveCard(index);
    return text;
  };
  std::vector<std::string> expected;
  // Three players with two cards each and five board cards make 11 draws.
  for (int i = 0; i < 11; ++i) expected.push_back(draw());
  Table table(3);
  table.DealHands();
  table.DealBoard(5);
  std::vector<std::string> got;
  for (const Hand& hand : table.GetPlayerHands())
    for (const Card& card : hand.GetCards()) got.push_back(card.ToString());
  for (const auto& slot : table.GetBoard().GetBoardCards()) got.push_back(slot->ToString());
  EXPECT_EQ(got, expected);
}

TEST(TableDeal, BoardBeyondFiveCardsIsRefused) {
  engine::Random::Shared().Seed(5);
  Table table(2);
  table.DealHands();
  table.DealBoard(3);
  std::string flop = BoardTexts(table);
  ZJDebug::Capture capture;
  // Three more would make six, so the whole request is refused: no slot is filled, and the deck
  // stays at 52 - 4 - 3 = 45.
  table.DealBoard(3);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Too many board cards!"));
  EXPECT_EQ(BoardTexts(table), flop);
  EXPECT_EQ(table.GetDeck().GetDeckSize(), 45);
  table.DealFullBoard();
  EXPECT_EQ(table.GetBoard().GetBoardSize(), 5);
  // Three two-character cards and the two spaces between them are 8 characters, so this compares
  // the flop alone.
  EXPECT_EQ(BoardTexts(table).substr(0, 8), flop.substr(0, 8));
  EXPECT_EQ(table.GetDeck().GetDeckSize(), 43);
  table.DealFullBoard();  // full: nothing
  EXPECT_EQ(table.GetDeck().GetDeckSize(), 43);
  // The one error is from the refused deal above; filling a board that is already full logs none.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

TEST(TableDeal, ForcedCardsArePlacedAndLeaveTheDeck) {
  Table table(2);
  table.DealHands({{Card(14, 's'), Card(14, 'h')}, {Card(2, 'c'), Card(7, 'd')}});
  EXPECT_EQ(Texts(*table.GetPlayerHand(0)), "As Ah");
  EXPECT_EQ(Texts(*table.GetPlayerHand(1)), "2c 7d");
  EXPECT_EQ(table.GetDeck().GetDeckSize(), 48);
  table.DealBoard(3, Cards("Kd Qd Jd"));
  EXPECT_EQ(BoardTexts(table), "Kd Qd Jd -- --");
  // The list covers the whole board and not just the new cards. Slots 3 and 4 read entries 3 and
  // 4, so the three leading 2s entries are never used and the deck loses only 9c and 8c.
  table.DealBoard(2, Cards("2s 2s 2s 9c 8c"));  // indexed by slot
  EXPECT_EQ(BoardTexts(table), "Kd Qd Jd 9c 8c");
  EXPECT_EQ(table.GetDeck().GetDeckSize(), 43);
}

TEST(TableDeal, MissingForcedCardsLogAndDealNothing) {
  Table table(3);
  ZJDebug::Capture capture;
  // One forced hand for three players is too few. Even player 1, whose cards were given, gets
  // nothing, so a bad list never leaves a half-dealt table.
  table.DealHands({{Card(14, 's'), Card(14, 'h')}});
  table.DealBoard(3, Cards("Kd Qd"));
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
  EXPECT_EQ(table.GetPlayerHand(0)->GetHandSize(), 0);
  EXPECT_EQ(table.GetBoard().GetBoardSize(), 0);
  EXPECT_EQ(table.GetDeck().GetDeckSize(), 52);
}

TEST(TableScenario, CardsEnterInDeckOrderAndOpenColumnsStayOpen) {
  Table table(ScenarioRow("3", "Kh 2c 0n 0n 0n 0n 9s 0n Ad 0n 0n"));
  EXPECT_EQ(table.GetPlayerCount(), 3);
  // The row names Kh before 2c, but cards are taken by walking the deck, where clubs come before
  // hearts.
  EXPECT_EQ(Texts(*table.GetPlayerHand(0)), "2c Kh");
  EXPECT_EQ(table.GetPlayerHand(1)->GetHandSize(), 0);
  EXPECT_EQ(table.GetPlayerHand(2)->GetHandSize(), 0);
  EXPECT_EQ(BoardTexts(table), "9s -- Ad -- --");
  // The deck keeps the other 48 in their order.
  const auto& deck = table.GetDeck().Cards();
  ASSERT_EQ(deck.size(), 48u);
  EXPECT_EQ(deck[0].ToString(), "3c");
  // With 2c gone, twelve clubs are left at indexes 0 to 11, so the ace of clubs is at 11 and the
  // diamonds start at 12.
  EXPECT_EQ(deck[11].ToString(), "Ac");
  EXPECT_EQ(deck[12].ToString(), "2d");
  for (size_t i = 1; i < deck.size(); ++i) EXPECT_LT(deck[i - 1].Index(), deck[i].Index());

  engine::Random::Shared().Seed(8);
  // DealHands adds two cards to each hand whatever it already holds: player 1 goes to four, the
  // others to two, and the deck from 48 to 42.
  table.DealHands();
  EXPECT_EQ(table.GetPlayerHand(0)->GetHandSize(), 4);
  EXPECT_EQ(Texts(*table.GetPlayerHand(0)).substr(0, 5), "2c Kh");
  EXPECT_EQ(table.GetPlayerHand(1)->GetHandSize(), 2);
  EXPECT_EQ(table.GetPlayerHand(2)->GetHandSize(), 2);
  EXPECT_EQ(table.GetDeck().GetDeckSize(), 42);
}

TEST(TableScenario, ACardNamedTwiceGoesToItsFirstColumnOnly) {
  // As is named for player 1 and again for board slot 0. The hand column comes first and takes it,
  // slot 0 stays open, and three distinct cards leave 49 in the deck.
  Table table(ScenarioRow("2", "As Ks 0n 0n 0n 0n As Qd 0n 0n 0n"));
  EXPECT_EQ(Texts(*table.GetPlayerHand(0)), "Ks As");
  EXPECT_EQ(BoardTexts(table), "-- Qd -- -- --");
  EXPECT_EQ(table.GetDeck().GetDeckSize(), 49);
}

TEST(TableScenario, AGapInTheBoardIsFilledWithoutLosingCards) {
  engine::Random::Shared().Seed(21);
  Table table(ScenarioRow("2", "Ac Ad Kc Kd 0n 0n 0n Qh 0n Jh 0n"));
  // Slots 1 and 3 are already taken, so the cards must go to slots 0, 2 and 4. Filling by card
  // count instead would overwrite Qh or Jh. The deck goes from 46 to 43.
  table.DealFullBoard();
  const auto& slots = table.GetBoard().GetBoardCards();
  for (const auto& slot : slots) ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(slots[1]->ToString(), "Qh");
  EXPECT_EQ(slots[3]->ToString(), "Jh");
  EXPECT_EQ(table.GetDeck().GetDeckSize(), 43);
}

TEST(TableScenario, MalformedRowsLogAndStillMakeATable) {
  ZJDebug::Capture capture;
  // A player count that is not a number falls back to two players, and the error quotes the text
  // that was found.
  Table badCount(ScenarioRow("two", "Ac Ad 0n 0n 0n 0n 0n 0n 0n 0n 0n"));
  EXPECT_EQ(badCount.GetPlayerCount(), 2);
  EXPECT_EQ(Texts(*badCount.GetPlayerHand(0)), "Ac Ad");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "'two'"));

  // A two-player row naming a third player's card: the card stays in the deck.
  Table noThird(ScenarioRow("2", "Ac Ad Kc Kd 7s 0n 0n 0n 0n 0n 0n"));
  EXPECT_EQ(noThird.GetPlayerHands().size(), 2u);
  // Four cards were placed, so 48 remain; 47 would mean that 7s had left the deck without reaching
  // a hand.
  EXPECT_EQ(noThird.GetDeck().GetDeckSize(), 48);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "'7s'"));

  // A short row leaves the missing columns open.
  Table shortRow(std::vector<std::string>{"1", " 3 ", "x", "Ac"});
  EXPECT_EQ(shortRow.GetPlayerCount(), 3);
  EXPECT_EQ(Texts(*shortRow.GetPlayerHand(0)), "Ac");

  // Counts outside the range are clamped to two or three players.
  Table tooMany(9);
  EXPECT_EQ(tooMany.GetPlayerCount(), 3);
  Table tooFew(1);
  EXPECT_EQ(tooFew.GetPlayerCount(), 2);
}

TEST(TableBestHand, FirstOfTheStrongestIndexSetsInIndexSetOrder) {
  struct Row {
    const char* board;
    const char* hole;
    const char* best;
  };
  // The cards are indexed with the board at 0 to 4 and the hole cards at 5 and 6. Among five-card
  // sets of equal strength the one earliest in index order wins, so the expected text fixes the
  // exact cards and not just the rank. With four nines and three kings to choose from, the board's
  // own Kd is the kicker.
  const Row rows[] = {
      {"As Ks Qs Js Ts", "2c 3d", "As Ks Qs Js Ts"},  // the board plays
      {"2c 3d 4h 9s Kd", "5c 6h", "2c 3d 4h 5c 6h"}, {"Ac Kd Qh Js 9c", "2c 3d", "Ac Kd Qh Js 9c"},
      {"Ac Kd Qh Js 9c", "Tc 2d", "Ac Kd Qh Js Tc"}, {"Ac Ad Kc Kd 7h", "7c 7d", "Ac Ad 7h 7c 7d"},
      {"9c 9d 9h 9s Kd", "Kc Kh", "9c 9d 9h 9s Kd"},  // equal kickers: the earliest
      {"Kc Kd Kh 7s 7c", "7d 2s", "Kc Kd Kh 7s 7c"}, {"Ac Ad 5h 5s 2c", "2d Kh", "Ac Ad 5h 5s Kh"},
      {"Ac Ad 5h 5s Kc", "Kd 2h", "Ac Ad 5h Kc Kd"}, {"Ac Ad 5h 5s 3c", "3d 3h", "Ac Ad 3c 3d 3h"},
      {"2h 5h 9h Jh Kh", "Ah 3c", "5h 9h Jh Kh Ah"}, {"Ac 2d 3h 4s 9c", "5d 6h", "2d 3h 4s 5d 6h"},
      {"Ah 2h 3h 4h 5h", "6c 7d", "Ah 2h 3h 4h 5h"}, {"Ah 2h 3h 4h 5h", "6h 7d", "2h 3h 4h 5h 6h"},
      {"Ac 2d 3h 4s 5c", "Ad 5d", "Ac 2d 3h 4s 5c"},
  };
  for (const Row& row : rows) {
    auto b = Cards(row.board), h = Cards(row.hole);
    std::array<Card, 5> board = {b[0], b[1], b[2], b[3], b[4]};
    std::array<Card, 2> hole = {h[0], h[1]};
    // The quick search and the plain reference must agree card by card, so a change to one that
    // alters a tie-break shows up here.
    Hand fast = Table::FindBestHand(hole, board);
    Hand reference = Table::FindBestHandReference(hole, board);
    EXPECT_EQ(Texts(fast), row.best) << row.board << " + " << row.hole;
    EXPECT_EQ(Texts(reference), row.best) << row.board << " + " << row.hole;
    // The rank carried by the result must match one computed afresh from its cards.
    EXPECT_EQ(fast.Rank(), Hand::CalculateHandRank(fast.GetCards()));
  }
}

TEST(TableBestHand, CardsOutsideTheDeckOrTwiceTakeTheStepByStepSearch) {
  // The same card twice makes four aces out of three.
  std::array<Card, 5> board = {Card(14, 'c'), Card(14, 'd'), Card(14, 'h'), Card(2, 'c'),
                               Card(7, 'd')};
  // Ah is on the board as well, which a real deck cannot produce. Only agreement with the
  // reference is asked for, both here and for the rank 15 card below.
  std::array<Card, 2> hole = {Card(14, 'h'), Card(9, 's')};
  EXPECT_EQ(Texts(Table::FindBestHand(hole, board)),
            Texts(Table::FindBestHandReference(hole, board)));
  std::array<Card, 2> odd = {Card(15, 'x'), Card(9, 's')};
  EXPECT_EQ(Texts(Table::FindBestHand(odd, board)),
            Texts(Table::FindBestHandReference(odd, board)));
}

TEST(TableBestHand, MissingCardsLogAndGiveAnEmptyHand) {
  Table table(ScenarioRow("2", "Ac Ad Kc 0n 2c 3c 4c 0n 0n 0n 0n"));
  // The capture starts after the table is built, so the messages about the row itself are left out
  // of the count.
  ZJDebug::Capture capture;
  // Player 1 has two hole cards but the board holds only 4c; seat 5 does not exist at all. Each
  // call logs one error.
  EXPECT_EQ(table.FindBestHand(0).GetHandSize(), 0);
  EXPECT_EQ(table.FindBestHand(5).GetHandSize(), 0);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

TEST(TableShowdown, WinnerCodes) {
  struct Row {
    const char* players;
    const char* cards;  // hole cards of players 1..3 then the board
    int winner;
    int winningSeat;
  };
  // Codes 0 to 2 name a sole winner by seat. Code 3 is a tie of the first two players, 4 of the
  // first and third, 5 of the second and third, and 6 of all three. In a tie the winning hand is
  // that of the lowest tied seat, so code 5 goes with seat 1. Two-player tables use 0, 1 and 3.
  const Row rows[] = {
      {"2", "Ac Ad Qc Qd 0n 0n 2c 7d 9h Js Kd", 0, 0},
      {"2", "3c 4d Ah Ad 0n 0n 2c 7d 9h Js Kd", 1, 1},
      {"2", "Ac 3d Ah 3h 0n 0n 2c 7d 9h Js Kd", 3, 0},
      {"2", "2c 3d 4c 5d 0n 0n As Ks Qs Js Ts", 3, 0},
      {"3", "Ac Ad Qc Qd 3c 3s 2c 7d 9h Js Kd", 0, 0},
      {"3", "3c 3s Ac Ad Qc Qd 2c 7d 9h Js Kd", 1, 1},
      {"3", "3c 3s Qc Qd Ac Ad 2c 7d 9h Js Kd", 2, 2},  // 2 above 1, 3 above both
      {"3", "Qc Qd 3c 3s Ac Ad 2c 7d 9h Js Kd", 2, 2},  // 1 above 2, 3 above both
      {"3", "Ac 3d Ah 3h Qc Qh 2c 7d 9h Js Kd", 2, 2},  // 1 and 2 tie below 3
      {"3", "Ac 3d Ah 3h 4c 5c 2c 7d 9h Js Kd", 3, 0},
      {"3", "Ac 3d 4c 5h Ah 3h 2c 7d 9h Js Kd", 4, 0},
      {"3", "4c 5h Ac 3d Ah 3h 2c 7d 9h Js Kd", 5, 1},
      {"3", "2c 3d 4c 5d 6c 8d As Ks Qs Js Ts", 6, 0},
  };
  for (const Row& row : rows) {
    Table table(ScenarioRow(row.players, row.cards));
    TablePoker::PokerGameResults results = table.GetPokerGameResults();
    EXPECT_EQ(results.Winner, row.winner) << row.cards;
    const Hand* winning = results.WinningHand();
    ASSERT_NE(winning, nullptr);
    ASSERT_TRUE(results.BestHands[row.winningSeat].has_value());
    EXPECT_EQ(Texts(*winning), Texts(*results.BestHands[row.winningSeat])) << row.cards;
    // The third best hand is present only at a three-player table, so callers must check it before
    // use.
    EXPECT_EQ(results.BestHands[2].has_value(), table.GetPlayerCount() == 3);
    for (int seat = 0; seat < table.GetPlayerCount(); ++seat)
      EXPECT_EQ(results.BestHands[seat]->GetHandSize(), 5);
  }
}

TEST(TableShowdown, OnlyTheFirstTwoCardsOfAHandPlay) {
  Table table(ScenarioRow("2", "3c 4d Kh Kd 0n 0n 2c 7d 9h Js Qd"));
  // The aces go in as the third and fourth cards. If they counted, player 1 would beat the kings;
  // as only 3c and 4d play, player 2 wins.
  table.GetPlayerHand(0)->AddToHand(Card(14, 's'));
  table.GetPlayerHand(0)->AddToHand(Card(14, 'h'));
  EXPECT_EQ(table.GetPokerGameResults().Winner, 1);
}

TEST(TableShowdown, WinningHandForOtherCodesIsNull) {
  // Code 7 is outside the known codes. Code 2 is valid but points to a third hand that is empty
  // here, and that gives null as well.
  TablePoker::PokerGameResults results(7, Hand(), Hand(), std::nullopt);
  EXPECT_EQ(results.WinningHand(), nullptr);
  results.Winner = 2;  // no third hand
  EXPECT_EQ(results.WinningHand(), nullptr);
  results.Winner = 5;
  // The result is a pointer into the results object itself, so it must not outlive it.
  EXPECT_EQ(results.WinningHand(), &*results.BestHands[1]);
}

TEST(Table, StreetSoundsByBoardCardCount) {
  std::vector<std::string> played;
  // The player holds a reference to the local list, so it has to be removed before the test ends.
  TablePoker::PokerServices::SetSoundPlayer(
      [&](const std::string& name) { played.push_back(name); });
  // Only 3, 4 and 5 cards are streets; 2 and 6 play nothing.
  for (int n : {2, 3, 4, 5, 6}) Table::PlayCommunityCardDealSounds(n);
  Table table(2);
  table.DealHands();
  table.DealFullBoard();  // dealing plays nothing; the games play the streets when shown
  TablePoker::PokerServices::SetSoundPlayer(nullptr);
  EXPECT_EQ(played, (std::vector<std::string>{"NQ_Larkmoor_AIOF_Flop", "NQ_Larkmoor_AIOF_Turn",
                                              "NQ_Larkmoor_AIOF_River"}));
}

TEST(Table, StreetSoundsGoToTheAudioToolkitByDefault) {
  engine::AudioToolkit toolkit;  // records only
  // The local toolkit replaces the shared instance for this test and must be taken out again
  // before it is destroyed.
  engine::AudioToolkit::SetInstance(&toolkit);
  for (int n : {2, 3, 4, 5, 6}) Table::PlayCommunityCardDealSounds(n);
  engine::AudioToolkit::SetInstance(nullptr);
  // The log runs from newest to oldest, so inserting each id at the front restores the order of
  // play.
  std::vector<std::string> played;
  for (const engine::PlayRecord& r : toolkit.PlayLog())  // newest first
    if (r.request == engine::AudioRequest::Effect) played.insert(played.begin(), r.id);
  EXPECT_EQ(played,
            (std::vector<std::string>{engine::NameOf(AudioSFXNames::NQ_Larkmoor_AIOF_Flop),
                                      engine::NameOf(AudioSFXNames::NQ_Larkmoor_AIOF_Turn),
                                      engine::NameOf(AudioSFXNames::NQ_Larkmoor_AIOF_River)}));
}

TEST(Table, DebugPicture) {
  Table table(ScenarioRow("3", "Ac Kd 2c 3c 0n 0n Th 9h 8h 0n 0n"));
  // With 1 as the second argument and false as the third, player 1 is shown as YOU and the other
  // hands are hidden behind dashes. With 0, or with true as in the last case, the hands are open,
  // and a hand without cards prints nothing after its label.
  EXPECT_EQ(table.DescribeTable(3, 1, false),
            "        [Th][9h][8h][--][--]\n\nYOU: [Ac][Kd]\tP2: [--]\tP3: [--]\n");
  EXPECT_EQ(table.DescribeTable(3, 0, false),
            "        [Th][9h][8h][--][--]\n\nP1: [Ac][Kd]\tP2: [2c][3c]\tP3: \n");
  EXPECT_EQ(table.DescribeTable(2, 1, true),
            "        [Th][9h][8h][--][--]\n\nP1: [Ac][Kd]\tP2: [2c][3c]\t\n");
}
