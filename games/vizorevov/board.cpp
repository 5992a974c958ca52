/*
 * Runs the card grid: deals it, lets cards fall and refills it after a hand is taken, reshuffles
 * it, and sets up prepared boards for tutorials and the bonus round. Cards travel between the grid
 * and the hopper, mainly through Place, which puts a card in a cell, Deal, which draws a random
 * hopper card, and TakeFromHopper, which finds a given one. The random choices share the generator
 * in random_, so adding, dropping or reordering a draw changes the boards a seed produces.
 */
#include "games/vizorevov/board.h"

#include <algorithm>

#include "framework/zj_debug.h"
#include "games/vizorevov/grid_solver.h"

namespace VizoRevov {

Board::Board(int decks, int width, int height, std::shared_ptr<engine::Random> random)
    : gridWidth_(std::max(width, 0)), gridHeight_(std::max(height, 0)), random_(std::move(random)) {
  if (!random_) random_ = std::make_shared<engine::Random>(engine::Random::EntropySeed());
  decks = std::max(decks, 1);
  std::vector<Deck> theDecks(static_cast<size_t>(decks));
  // With several decks, one that still has cards is picked first, which costs a draw only when
  // more than one qualifies. When all are used up, deck 0 is asked anyway and returns the empty
  // card.
  auto nextCard = [&]() -> Card {
    if (decks == 1) return theDecks[0].GetRandomCard(*random_);
    std::vector<int> holding;
    for (int i = 0; i < decks; ++i)
      if (theDecks[i].GetDeckSize() > 0) holding.push_back(i);
    int chosen = 0;
    if (holding.empty()) {
      ZJDebug::Log("No more cards left to deal!");
    } else {
      chosen = holding.size() > 1 ? holding[Next(static_cast<int>(holding.size()))] : holding[0];
    }
    if (theDecks[chosen].GetDeckSize() == 0) ZJDebug::Log("Deck size must be > 0 at this point!");
    return theDecks[chosen].GetRandomCard(*random_);
  };

  const int cells = GetBoardSize();
  boardCards_.assign(static_cast<size_t>(cells), Card());
  for (int i = 0; i < cells; ++i) Place(i, nextCard());
  // One deck and a 5 × 5 grid leave 52 - 25 = 27. A grid larger than the decks makes this
  // negative, hence the clamp in reserve; the loop then does nothing and the surplus cells stay
  // empty.
  const int rest = decks * 52 - cells;
  hopper_.reserve(static_cast<size_t>(std::max(rest, 0)) + 5);
  for (int i = 0; i < rest; ++i) {
    Card c = nextCard();
    if (!c.IsEmpty()) hopper_.push_back(c);
  }
}

const Card* Board::GetBoardCard(int index) const {
  if (index < 0 || index >= static_cast<int>(boardCards_.size())) {
    ZJDebug::LogError("Index is out of bounds");
    return nullptr;
  }
  const Card& c = boardCards_[static_cast<size_t>(index)];
  return c.IsEmpty() ? nullptr : &c;
}

int Board::GetCardPosition(const Card& card) const {
  if (card.IsEmpty()) return -1;
  for (size_t i = 0; i < boardCards_.size(); ++i)
    if (boardCards_[i].SameCard(card)) return static_cast<int>(i);
  return -1;
}

Hand Board::GetHandChoice(std::span<const int> cells) const {
  Hand hand;
  for (int cell : cells)
    if (const Card* c = GetBoardCard(cell)) hand.AddToHand(*c);
  return hand;
}

Card Board::Deal() {
  if (hopper_.empty()) {
    ZJDebug::LogError("Index is out of bounds");
    return Card();
  }
  size_t index = static_cast<size_t>(Next(static_cast<int>(hopper_.size())));
  Card c = hopper_[index];
  hopper_.erase(hopper_.begin() + static_cast<std::ptrdiff_t>(index));
  return c;
}

Card Board::TakeFromHopper(int value, char16_t suit) {
  for (size_t i = 0; i < hopper_.size(); ++i) {
    if (hopper_[i].GetValue() == value && hopper_[i].GetSuit() == suit) {
      Card c = hopper_[i];
      hopper_.erase(hopper_.begin() + static_cast<std::ptrdiff_t>(i));
      return c;
    }
  }
  return Card();
}

// An empty card is ignored and the cell keeps what it had, so a Deal or TakeFromHopper that found
// nothing does not blank a cell. Only the copy stored in the grid gets the new position; the
// caller's card keeps its old one.
void Board::Place(int cell, Card card) {
  if (card.IsEmpty()) return;
  card.SetPosition(cell);
  boardCards_[static_cast<size_t>(cell)] = card;
}

void Board::ReturnGridToHopper() {
  for (Card& c : boardCards_) {
    if (c.IsEmpty()) continue;
    c.SetPosition(-1);
    hopper_.push_back(c);
    c = Card();
  }
}

// Moves one card down its column, a row at a time, until the cell below is taken or the grid ends.
// On a 5 × 5 grid, a card in cell 7 with 12 and 17 empty and 22 taken stops in 17.
void Board::ApplyGravity(int cell) {
  if (boardCards_[static_cast<size_t>(cell)].IsEmpty()) return;
  const int cells = GetBoardSize();
  while (cell + gridWidth_ < cells &&
         boardCards_[static_cast<size_t>(cell + gridWidth_)].IsEmpty()) {
    Card c = boardCards_[static_cast<size_t>(cell)];
    boardCards_[static_cast<size_t>(cell)] = Card();
    cell += gridWidth_;
    Place(cell, c);
  }
}

void Board::RemoveHand(const Hand& hand) {
  Card removed[Hand::kMaxCards];
  int count = 0;
  for (const Card& c : hand.GetCards()) {
    int cell = GetCardPosition(c);
    if (cell < 0) continue;
    removed[count++] = boardCards_[static_cast<size_t>(cell)];
    boardCards_[static_cast<size_t>(cell)] = Card();
  }
  const int cells = GetBoardSize();
  // Starts at the last cell of the second row from the bottom and works upwards (19 to 0 on a 5 ×
  // 5 grid), so whatever lies below a card has already settled. Going from the top down, a card
  // could come to rest on one that has yet to fall, leaving a gap.
  for (int cell = cells - gridWidth_ - 1; cell >= 0; --cell) ApplyGravity(cell);
  // Refill pass by pass over the top row; a column that lost k cards takes k passes.
  bool filled = true;
  while (filled && !hopper_.empty()) {
    filled = false;
    for (int cell = 0; cell < gridWidth_; ++cell) {
      if (!boardCards_[static_cast<size_t>(cell)].IsEmpty()) continue;
      Place(cell, Deal());
      ApplyGravity(cell);
      filled = true;
    }
  }
  // Only now, so a removed card is never dealt back in the same refill.
  for (int i = 0; i < count; ++i) {
    removed[i].SetPosition(-1);
    hopper_.push_back(removed[i]);
  }
}

void Board::Reset() {
  ReturnGridToHopper();
  for (int cell = 0; cell < GetBoardSize(); ++cell) Place(cell, Deal());
}

void Board::Shuffle() {
  std::vector<Card> unplaced;
  for (Card& c : boardCards_) {
    if (!c.IsEmpty()) unplaced.push_back(c);
    c = Card();
  }
  // Cards are drawn without replacement from those that were on the grid, so the hopper is
  // untouched. If the grid had gaps, they end up in the last cells.
  for (int cell = 0; cell < GetBoardSize() && !unplaced.empty(); ++cell) {
    size_t j = static_cast<size_t>(Next(static_cast<int>(unplaced.size())));
    Place(cell, unplaced[j]);
    unplaced.erase(unplaced.begin() + static_cast<std::ptrdiff_t>(j));
  }
}

void Board::PlaceExplicitCards(std::span<const Card> cards) {
  ReturnGridToHopper();
  constexpr int kCells = 25;
  const int limit = std::min(kCells, GetBoardSize());
  for (const Card& given : cards) {
    int cell = given.GetPosition();
    if (cell < 0 || cell >= limit || !boardCards_[static_cast<size_t>(cell)].IsEmpty()) {
      ZJDebug::LogError("Explicit card " + given.ToString() +
                        " names no free cell: " + std::to_string(cell));
      continue;
    }
    // A card that is not in the hopper, for instance because an earlier entry took it, comes back
    // empty. Place then ignores it and the loop below deals the cell at random.
    Place(cell, TakeFromHopper(given.GetValue(), given.GetSuit()));
  }
  for (int cell = 0; cell < limit; ++cell)
    if (boardCards_[static_cast<size_t>(cell)].IsEmpty()) Place(cell, Deal());
}

PokerHand::Rank Board::GenerateBonusHandBoard(std::array<Card, 5>& plantedHand) {
  // The path is drawn for the 5 × 5 grid the bonus round plays on (nothing else draws before
  // it, so the draw order is the same as taking it before resizing).
  Resize(5, 5);
  // Puts the grid's cards within reach of TakeFromHopper, which searches only the hopper for the
  // cards to plant.
  ReturnGridToHopper();
  std::vector<int> path = GridSolver::GetRandomPath(*this, *random_);
  const PokerHand::Rank rankToBeat = PokerHand::Rank::FullHouse;

  // Next(100) gives 0 to 99, so the shares are 33 for four of a kind (0 to 32), 33 for a straight
  // flush (33 to 65) and 34 for a royal flush (66 to 99).
  int roll = Next(100);
  static constexpr char16_t kPlantSuits[3] = {Card::kClubs, Card::kDiamonds, Card::kHearts};
  if (roll <= 32) {
    int value = 2 + Next(13);
    plantedHand[0] = TakeFromHopper(value, Card::kClubs);
    plantedHand[1] = TakeFromHopper(value, Card::kDiamonds);
    plantedHand[2] = TakeFromHopper(value, Card::kHearts);
    plantedHand[3] = TakeFromHopper(value, Card::kSpades);
    plantedHand[4] = Deal();
    ZJDebug::Log("Generate Bonus Hand 4OAK");
  } else if (roll <= 65) {
    // `a` is 0 to 8 and the run goes from a + 1 to a + 5. With 0 the values are 1 to 5 and the 1
    // becomes 14, the ace-low straight; with 8 they are 9 to 13, so this branch never plants a
    // royal flush.
    int a = Next(9);
    char16_t suit = kPlantSuits[Next(3)];
    for (int i = 0; i < 5; ++i) {
      int value = a + 1 + i;
      plantedHand[static_cast<size_t>(i)] = TakeFromHopper(value == 1 ? 14 : value, suit);
    }
    ZJDebug::Log("Generate Bonus Hand Straight Flush");
  } else {
    char16_t suit = kPlantSuits[Next(3)];
    for (int i = 0; i < 5; ++i) plantedHand[static_cast<size_t>(i)] = TakeFromHopper(10 + i, suit);
    ZJDebug::Log("Generate Bonus Hand Royal Flush");
  }

  for (Card& card : plantedHand) {
    if (path.empty()) break;
    size_t j = static_cast<size_t>(Next(static_cast<int>(path.size())));
    Place(path[j], card);
    // Place set the position on its own copy, so the card handed back to the caller needs it as
    // well.
    card.SetPosition(path[j]);
    path.erase(path.begin() + static_cast<std::ptrdiff_t>(j));
  }
  for (int cell = 0; cell < 25; ++cell)
    if (boardCards_[static_cast<size_t>(cell)].IsEmpty()) Place(cell, Deal());
  return rankToBeat;
}

void Board::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == gridWidth_ && height == gridHeight_) return;
  std::vector<Card> cells(static_cast<size_t>(width * height), Card());
  for (int r = 0; r < gridHeight_; ++r) {
    for (int c = 0; c < gridWidth_; ++c) {
      Card card = boardCards_[static_cast<size_t>(r * gridWidth_ + c)];
      if (card.IsEmpty()) continue;
      if (r < height && c < width) {
        // Row and column stay the same while the index changes: from width 5 to 6, row 1, column 2
        // moves from cell 7 to cell 8. The members keep the old size until the copy is done
        // because the reads depend on it.
        card.SetPosition(r * width + c);
        cells[static_cast<size_t>(r * width + c)] = card;
      } else {
        card.SetPosition(-1);
        hopper_.push_back(card);
      }
    }
  }
  boardCards_ = std::move(cells);
  gridWidth_ = width;
  gridHeight_ = height;
}

void Board::SetGridWidth(int width) {
  Resize(width, gridHeight_);
}
void Board::SetGridHeight(int height) {
  Resize(gridWidth_, height);
}

}  // namespace VizoRevov
