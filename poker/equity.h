#pragma once
// Exact hold'em equities by enumeration: every deal of the unknown cards counts once, and a
// split pot is shared evenly between the tied hands. Deals that no suit can turn into a flush
// are settled by their values alone, once per multiset of values and weighted by how many deals
// share it; only the deals where a flush is possible are dealt out card by card.
//
// Cards are codes 0..51 as Card::Index() gives them (suit index * 13 + value - 2).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace TablePoker {

using HoleCards = std::array<uint8_t, 2>;

// The pot shares of one enumeration, as whole numbers: in each deal a lone winner gets 6, two
// tied hands 3 each and three tied hands 2 each, so sixths / (6 * deals) is a seat's equity.
struct EquityCounts {
  std::array<uint64_t, 3> sixths{};
  uint64_t deals = 0;

  // 100 * sixths[seat] / (6 * deals) as the double nearest to that ratio; 0 without deals.
  double Percent(int seat) const;
  bool operator==(const EquityCounts&) const = default;
};

// Two or three known hands and 0 to 5 board cards: every completion of the board from the
// remaining deck. Nothing when a card repeats, a code is outside 0..51 or a count is wrong.
std::optional<EquityCounts> EquityOfHands(std::span<const HoleCards> hands,
                                          std::span<const uint8_t> board);

// Seat 0's hand against 1 or 2 opponents whose hands are dealt from the unseen cards, over
// every completion of the board (seats 1 and 2 get no counts). Before the flop the starting-hand
// table answers (built on first use, which takes a while); otherwise the deals are enumerated.
// Nothing for repeated or invalid cards or another number of opponents.
std::optional<EquityCounts> EquityAgainstRandom(HoleCards hand, int opponents,
                                                std::span<const uint8_t> board);

// For one full board: every two-card hand of the 47 unseen cards with its pot share (sixths)
// against one random hand and against two random hands of the other 45 cards, summed over
// those opponents' hands (990 and 990 * 903 deals). Hands in order of their first, then second
// card code.
struct BoardShare {
  HoleCards hand;
  uint64_t againstOne = 0;
  uint64_t againstTwo = 0;
};
void SharesOnBoard(const std::array<uint8_t, 5>& board, std::vector<BoardShare>& out);

// For one full board: every two-card hand of the 47 unseen cards with how many of one
// opponent's 990 hands of the other 45 cards do not beat it (weaker or tied). Hands in the
// order of SharesOnBoard.
struct UnbeatenHand {
  HoleCards hand;
  uint32_t unbeaten = 0;
};
void UnbeatenOnBoard(const std::array<uint8_t, 5>& board, std::vector<UnbeatenHand>& out);

// The 169 starting-hand classes and their exact equity against random hands before the flop.
// A class is 13 * a + b for value indexes a, b (0 = two .. 12 = ace): a pair has a == b, a
// suited hand a > b (higher value first), an offsuit hand a < b.
class StartingHands {
 public:
  static constexpr int kClasses = 169;

  static int ClassOf(HoleCards hand);
  // "AA", "AKs", "72o".
  static std::string ClassName(int handClass);
  // How many two-card hands the class holds: 6, 4 or 12.
  static int ClassSize(int handClass);

  // Built once for the whole program, on `threads` threads (0: one per processor) for the
  // first caller.
  static const StartingHands& Get(int threads = 0);

  // Seat 0's counts for a hand of the class against 1 or 2 random hands, over every board.
  const EquityCounts& AgainstRandom(int handClass, int opponents) const {
    return table_[static_cast<size_t>(opponents == 1 ? 0 : 1)][static_cast<size_t>(handClass)];
  }

 private:
  explicit StartingHands(int threads);
  std::array<std::array<EquityCounts, kClasses>, 2> table_{};
};

// The five-card boards up to a renaming of suits: each board whose per-suit value masks do not
// increase from clubs to spades, with the number of boards it stands for (24 divided by the
// renamings that keep it). 134,459 boards standing for all 2,598,960.
struct WeightedBoard {
  std::array<uint8_t, 5> cards;
  uint32_t weight;
};
const std::vector<WeightedBoard>& BoardsUpToSuits();
// The same for sets of 1 to 5 cards (in the first `count` places of `cards`, in increasing
// order of codes; the others 0): 1,755 flops stand for all 22,100. Empty for another count.
std::vector<WeightedBoard> CardsUpToSuits(int count);

}  // namespace TablePoker
