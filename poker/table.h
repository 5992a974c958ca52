#pragma once
// One deal of hold'em for two or three players: the deck, the board, the hands, each
// player's best five of seven and the showdown.
//
// Failures (too many board cards, missing forced cards, malformed scenario rows) are logged
// through ZJDebug as errors; the call then changes nothing or leaves the place open.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "poker/cards.h"
#include "poker/hand.h"

namespace TablePoker {

// The showdown: the winner code and each player's best five cards.
//   0 player 1 wins, 1 player 2, 2 player 3, 3 players 1 and 2 split, 4 players 1 and 3 split,
//   5 players 2 and 3 split, 6 all three split.
class PokerGameResults {
 public:
  PokerGameResults() = default;
  PokerGameResults(int winner, std::optional<Hand> p1Hand, std::optional<Hand> p2Hand,
                   std::optional<Hand> p3Hand);

  int Winner = 0;
  // Player 1, 2, 3; the third is none at a two-player table.
  std::array<std::optional<Hand>, 3> BestHands;

  // Codes 0, 1, 2: that player's best hand; 3, 4, 6: player 1's; 5: player 2's. Null for any
  // other code or a missing hand.
  const Hand* WinningHand() const;
};

class Table {
 public:
  // Hole cards per player (player 1 first).
  using ForcedHands = std::vector<std::array<Card, 2>>;

  // A new ordered deck, an empty board and one empty hand per player. Counts outside 2..3 are
  // logged and brought to the nearest of them.
  explicit Table(int numPlayers);
  // A table built from a scenario row: column 1 the player count, columns 3..8 the hole cards
  // of players 1..3 (two each), columns 9..13 the board slots 0..4. A column that holds no
  // card text leaves that card open. The cards are taken out of the deck in deck order, so
  // they enter a hand in deck order; a card named twice goes only to its first column.
  explicit Table(const std::vector<std::string>& parameters);

  // Two cards appended to each player's hand, player after player: the forced ones when
  // given, else random draws from the deck (player 1's first and second, then player 2's...).
  // Forced cards still in the deck are taken out of it.
  void DealHands();
  void DealHands(const ForcedHands& forcedCards);
  // Fills cardCount empty board slots from the lowest up, each from forcedCards[slot] when
  // given, else a random draw. "Too many board cards!" (nothing dealt) when the occupied slots
  // plus cardCount exceed 5.
  void DealBoard(int cardCount);
  void DealBoard(int cardCount, const std::vector<Card>& forcedCards);
  // Fills every empty slot with random draws.
  void DealFullBoard();

  // Plays the street sound for 3 (flop), 4 (turn) and 5 (river) board cards; nothing else.
  static void PlayCommunityCardDealSounds(int cardNumber);

  // The strongest five of the seven cards laid out as board slots 0..4 then the two hole
  // cards: of equally strong five-card sets, the first of the 21 index sets in lexicographic
  // order; the cards come in index-set order.
  static Hand FindBestHand(const std::array<Card, 2>& playerCards,
                           const std::array<Card, 5>& boardCards);
  // The same over that player's first two cards and the board; an empty hand (and an error
  // log) when a board slot is empty or the player has fewer than two cards.
  Hand FindBestHand(int playerIndex) const;
  // The step-by-step search: each index set's hand ranked and kept only when strictly
  // stronger. FindBestHand gives the same cards in the same order, faster.
  static Hand FindBestHandReference(const std::array<Card, 2>& playerCards,
                                    const std::array<Card, 5>& boardCards);

  PokerGameResults GetPokerGameResults() const;

  int GetPlayerCount() const { return _playerCount; }
  Board& GetBoard() { return _board; }
  const Board& GetBoard() const { return _board; }
  Deck& GetDeck() { return _deck; }
  const Deck& GetDeck() const { return _deck; }
  std::vector<Hand>& GetPlayerHands() { return _playerHands; }
  const std::vector<Hand>& GetPlayerHands() const { return _playerHands; }
  // Null (and an error log) for an index outside the players.
  Hand* GetPlayerHand(int index);
  const Hand* GetPlayerHand(int index) const;

  // The debugging picture of the table (board, then each player's cards; with gameType 1 and
  // not showAll only player 1's cards are shown). PrintTable composes it and discards it.
  std::string DescribeTable(int playerCount, int gameType, bool showAll) const;
  void PrintTable(int playerCount, int gameType, bool showAll) const;

  // The 21 five-element index sets of positions 0..6 in lexicographic order.
  static const std::array<std::array<int, 5>, 21>& IndexSets();

 private:
  void DealBoardSlots(int cardCount, const std::vector<Card>* forcedCards);
  void DealHandCards(const ForcedHands* forcedCards);

  std::vector<Hand> _playerHands;
  int _playerCount = 2;
  Board _board;
  Deck _deck;
};

}  // namespace TablePoker
