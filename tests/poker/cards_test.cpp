/*
 * Tests of the card, deck and board types, run through their public calls only. Cards are checked
 * as text, as value and suit, and as an index from 0 to 51, and a new deck ties these together by
 * holding its cards in index order. Random draws go through the shared generator, so the tests
 * that draw seed it first. Bad input is expected to leave the object as it was and to log an
 * error, which a ZJDebug::Capture counts or searches; the capture has to exist before the call it
 * watches.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "framework/zj_debug.h"
#include "poker/cards.h"

using TablePoker::Board;
using TablePoker::Card;
using TablePoker::Deck;

// A card's text is one character for the value and one for the suit: 10 becomes T, and 11 to 14
// become J, Q, K and A.
TEST(Card, TextForm) {
  struct Row {
    int value;
    char suit;
    const char* text;
  };
  for (Row row : {Row{10, 'h', "Th"}, Row{14, 's', "As"}, Row{9, 'd', "9d"}, Row{13, 'c', "Kc"},
                  Row{2, 'c', "2c"}, Row{11, 'd', "Jd"}, Row{12, 'h', "Qh"},
                  // Outside the 52: kept as given.
                  Row{15, 'h', "Ah"}, Row{1, 's', "1s"}, Row{0, 'x', "0x"}})
    EXPECT_EQ(Card(row.value, row.suit).ToString(), row.text);
}

TEST(Card, EqualityIsByValueAndSuit) {
  Card a(12, 'h'), b(12, 'h'), c(12, 'd'), d(11, 'h');
  EXPECT_TRUE(a.Equals(b));
  EXPECT_FALSE(a.Equals(c));
  EXPECT_FALSE(a.Equals(d));
  EXPECT_FALSE(a.Equals(std::optional<Card>()));
  EXPECT_TRUE(a.Equals(std::optional<Card>(b)));
}

// Index, deck position and text must name the same card in both directions, because other code
// passes cards around as bare indexes.
TEST(Card, TextAndIndexRoundTripOverTheDeck) {
  Deck deck;
  for (int i = 0; i < 52; ++i) {
    Card card = *deck.GetCard(i);
    EXPECT_EQ(card.Index(), i);
    EXPECT_EQ(Card::FromIndex(i), card);
    EXPECT_EQ(Card::FromText(card.ToString()), card);
  }
  // An index outside 0 to 51 still gives a card, one whose own index is -1, whereas unreadable
  // text gives an empty optional.
  EXPECT_EQ(Card::FromIndex(52).Index(), -1);
  EXPECT_EQ(Card::FromIndex(-1).Index(), -1);
  // Parsing is strict: a trailing space, a lower-case rank, a 1 for the ace and a two-digit ten
  // are all refused.
  for (const char* text : {"0n", "", "A", "As ", "as", "1s", "Ax", "10h"})
    EXPECT_FALSE(Card::FromText(text).has_value()) << text;
  EXPECT_EQ(Card(15, 's').Index(), -1);
  EXPECT_EQ(Card(9, 'x').Index(), -1);
}

TEST(Deck, NewDeckIsOrderedSuitBySuit) {
  Deck deck;
  ASSERT_EQ(deck.GetDeckSize(), 52);
  EXPECT_EQ(deck.GetCard(0)->ToString(), "2c");
  EXPECT_EQ(deck.GetCard(12)->ToString(), "Ac");
  EXPECT_EQ(deck.GetCard(13)->ToString(), "2d");
  EXPECT_EQ(deck.GetCard(51)->ToString(), "As");
}

TEST(Deck, RemovalKeepsTheOrderOfTheRest) {
  Deck deck;
  deck.RemoveCard(0);
  EXPECT_EQ(deck.GetDeckSize(), 51);
  EXPECT_EQ(deck.GetCard(0)->ToString(), "3c");
  deck.RemoveCard(12);  // 2d, now at index 12
  EXPECT_EQ(deck.GetCard(12)->ToString(), "3d");
  EXPECT_EQ(deck.GetCard(11)->ToString(), "Ac");
  // A card put back goes to the end, not to its sorted place, so from here on deck position and
  // card index no longer agree.
  deck.AddCard(Card(2, 'c'));
  EXPECT_EQ(deck.GetCard(deck.GetDeckSize() - 1)->ToString(), "2c");
}

TEST(Deck, FiftyTwoDrawsGiveEveryCardOnceThenNothing) {
  engine::Random::Shared().Seed(2024);
  Deck deck;
  std::set<std::string> drawn;
  for (int i = 0; i < 52; ++i) {
    std::optional<Card> card = deck.GetRandomCard();
    ASSERT_TRUE(card);
    drawn.insert(card->ToString());
  }
  EXPECT_EQ(drawn.size(), 52u);
  EXPECT_TRUE(drawn.count("As"));
  EXPECT_EQ(deck.GetDeckSize(), 0);
  // The capture starts after the 52 good draws, so the error it finds can only come from the draw
  // on the empty deck.
  ZJDebug::Capture capture;
  EXPECT_FALSE(deck.GetRandomCard().has_value());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "empty"));
}

TEST(Deck, DrawTakesTheCardAtTheDrawnIndex) {
  // The draw is one bounded integer from the shared generator over the remaining count.
  engine::Random::Shared().Seed(77);
  // Seeded like the shared generator, this copy yields the same numbers. The mirror deck must lose
  // the same card each round, or the range and the positions would drift apart from the real
  // deck's.
  engine::Random copy(77);
  Deck deck, mirror;
  for (int i = 0; i < 10; ++i) {
    int index = copy.Range(0, mirror.GetDeckSize());
    Card expected = *mirror.GetCard(index);
    mirror.RemoveCard(index);
    EXPECT_EQ(*deck.GetRandomCard(), expected);
  }
}

TEST(Deck, BadIndexesLogAndChangeNothing) {
  Deck deck;
  ZJDebug::Capture capture;
  EXPECT_FALSE(deck.GetCard(52).has_value());
  EXPECT_FALSE(deck.GetCard(-1).has_value());
  deck.RemoveCard(52);
  deck.RemoveCard(-1);
  EXPECT_EQ(deck.GetDeckSize(), 52);
  // Two reads and two removals, one error each; asking for the deck size adds none.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 4);
}

TEST(Board, SizeCountsOccupiedSlotsAnywhere) {
  Board board;
  EXPECT_EQ(board.GetBoardSize(), 0);
  // Taken before any slot is filled, so the later checks prove that this reference follows the
  // board's changes and is not a snapshot.
  const Board::Slots& live = board.GetBoardCards();
  board.SetBoardCard(0, Card(14, 's'));
  board.SetBoardCard(2, Card(10, 'h'));
  EXPECT_EQ(board.GetBoardSize(), 2);
  EXPECT_FALSE(board.GetBoardCard(1).has_value());
  EXPECT_EQ(board.GetBoardCard(2)->ToString(), "Th");
  // The slot array is the board's own.
  ASSERT_TRUE(live[2].has_value());
  EXPECT_EQ(live[2]->ToString(), "Th");
  board.SetBoardCard(0, std::nullopt);
  EXPECT_FALSE(live[0].has_value());
  EXPECT_EQ(board.GetBoardSize(), 1);
}

TEST(Board, SlotsOutsideZeroToFourLogAndChangeNothing) {
  Board board;
  ZJDebug::Capture capture;
  board.SetBoardCard(5, Card(2, 'c'));
  board.SetBoardCard(-1, Card(2, 'c'));
  EXPECT_FALSE(board.GetBoardCard(5).has_value());
  EXPECT_EQ(board.GetBoardSize(), 0);
  // Two writes and one read are refused with one error each.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 3);
}
