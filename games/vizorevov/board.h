#pragma once
// The grid of cards, row-major (cell = row × width + column, row 0 at the top), and the hopper
// of undealt cards.
//
// Between operations every card of the decks is either in exactly one cell (its position equal
// to that cell) or in the hopper, and the grid is full. Every draw comes from the session's
// generator, in the order the rules fix, so a seed replays the same boards.

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/random.h"
#include "games/vizorevov/card.h"
#include "games/vizorevov/hand.h"
#include "poker/poker_hand.h"

namespace VizoRevov {

class Board {
 public:
  // Deals the grid from `decks` fresh decks, then moves every other card into the hopper; without
  // a generator the board gets one of its own from an entropy seed.
  Board(int decks, int width, int height, std::shared_ptr<engine::Random> random);

  // The cell's card, null when the cell is empty; an index outside the grid logs
  // "Index is out of bounds" and gives null.
  const Card* GetBoardCard(int index) const;
  // The cell holding this card (same value and suit), -1 when it is not on the grid.
  int GetCardPosition(const Card& card) const;
  // A hand of the cards in those cells, in the given order (empty cells are skipped).
  Hand GetHandChoice(std::span<const int> cells) const;

  // Takes a played or burned hand off the grid: the cards above fall, the top row is refilled
  // pass by pass from the hopper, and only then do the removed cards go back to the hopper.
  void RemoveHand(const Hand& hand);
  // The shuffle button: every grid card back to the hopper, then a fresh deal of every cell.
  void Reset();
  // Permutes the cards now on the grid.
  void Shuffle();
  // Tutorial boards: each given card (matched by value and suit in the hopper) goes to the cell
  // its position names; every other cell of the 5 × 5 grid is dealt at random. Cards naming a
  // cell outside the grid, or a cell already filled, are skipped with an error log.
  void PlaceExplicitCards(std::span<const Card> cards);
  // The bonus-round board: a 5 × 5 grid with a four of a kind, straight flush or royal flush
  // planted along one random path of the path table. Returns the rank to beat (FullHouse) and
  // fills `plantedHand` in generation order.
  PokerHand::Rank GenerateBonusHandBoard(std::array<Card, 5>& plantedHand);

  int GetGridWidth() const { return gridWidth_; }
  int GetGridHeight() const { return gridHeight_; }
  // Resizing keeps the cells that still exist; cards of dropped cells go to the hopper.
  void SetGridWidth(int width);
  void SetGridHeight(int height);
  int GetBoardSize() const { return gridWidth_ * gridHeight_; }

  const std::vector<Card>& Hopper() const { return hopper_; }
  engine::Random& RandomNumberGenerator() const { return *random_; }

 private:
  int Next(int n) { return static_cast<int>(random_->NextBelow(static_cast<uint32_t>(n))); }
  Card Deal();
  Card TakeFromHopper(int value, char16_t suit);
  void Place(int cell, Card card);
  void ReturnGridToHopper();
  void ApplyGravity(int cell);
  void Resize(int width, int height);

  std::vector<Card> hopper_;
  std::vector<Card> boardCards_;  // an empty cell holds a card of value 0
  int gridWidth_ = 0;
  int gridHeight_ = 0;
  std::shared_ptr<engine::Random> random_;
};

}  // namespace VizoRevov
