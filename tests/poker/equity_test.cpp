// Exact equities against brute force: every deal dealt out and settled card by card.

#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/random.h"
#include "poker/equity.h"
#include "poker/hand_evaluator.h"
#include "poker/table.h"
#include "poker_test_util.h"

using TablePoker::BoardShare;
using TablePoker::EquityAgainstRandom;
using TablePoker::EquityCounts;
using TablePoker::EquityOfHands;
using TablePoker::HandEvaluator;
using TablePoker::HoleCards;
using TablePoker::StartingHands;

namespace {

// A code is a card's index: 0 for 2c, 12 for Ac, 13 for 2d, 51 for As.
std::vector<uint8_t> Codes(const std::string& texts) {
  std::vector<uint8_t> out;
  for (const auto& c : poker_test::Cards(texts)) out.push_back(static_cast<uint8_t>(c.Index()));
  return out;
}

// With fewer than two cards in the text, at() throws; cards after the second are ignored.
HoleCards Hole(const std::string& texts) {
  std::vector<uint8_t> c = Codes(texts);
  return {c.at(0), c.at(1)};
}

// The codes not set in the mask, in increasing order. The nested loops below rely on the list
// holding no repeats, so that i < j visits each pair once.
std::vector<uint8_t> Rest(uint64_t used) {
  std::vector<uint8_t> out;
  for (int c = 0; c < 52; ++c)
    if (!(used >> c & 1)) out.push_back(static_cast<uint8_t>(c));
  return out;
}

// Bit c stands for code c. A repeated card sets the same bit again, so the number of set bits is
// the number of different cards.
uint64_t Mask(std::span<const uint8_t> cards) {
  uint64_t m = 0;
  for (uint8_t c : cards) m |= uint64_t{1} << c;
  return m;
}

// The step-by-step ranking of seven cards: the best five by the reference search.
TablePoker::Hand Best(const HoleCards& hole, const std::array<uint8_t, 5>& board) {
  // The reference search takes cards rather than codes, so both hand and board are converted back.
  std::array<TablePoker::Card, 5> b = {
      TablePoker::Card::FromIndex(board[0]), TablePoker::Card::FromIndex(board[1]),
      TablePoker::Card::FromIndex(board[2]), TablePoker::Card::FromIndex(board[3]),
      TablePoker::Card::FromIndex(board[4])};
  return TablePoker::Table::FindBestHandReference(
      {TablePoker::Card::FromIndex(hole[0]), TablePoker::Card::FromIndex(hole[1])}, b);
}

// Every completion of the board, each settled with the reference ranking.
EquityCounts BruteForceHands(const std::vector<HoleCards>& hands,
                             const std::vector<uint8_t>& board) {
  // Board and hole cards leave the deck together, so no completion can deal a card that some seat
  // already holds.
  uint64_t used = Mask(board);
  for (const HoleCards& h : hands) used |= Mask(h);
  const std::vector<uint8_t> rest = Rest(used);
  EquityCounts counts;
  const int missing = 5 - static_cast<int>(board.size());
  // Positions in the rest of the deck, kept strictly increasing, so each completion appears once
  // and in one order only. On a full board this is empty and the loop below runs a single time.
  std::vector<int> pick(static_cast<size_t>(missing));
  std::iota(pick.begin(), pick.end(), 0);
  const int n = static_cast<int>(rest.size());
  while (true) {
    std::array<uint8_t, 5> full{};
    for (size_t i = 0; i < board.size(); ++i) full[i] = board[i];
    for (int i = 0; i < missing; ++i)
      full[board.size() + static_cast<size_t>(i)] =
          rest[static_cast<size_t>(pick[static_cast<size_t>(i)])];
    std::vector<TablePoker::Hand> best;
    for (const HoleCards& h : hands) best.push_back(Best(h, full));
    std::vector<size_t> winners = {0};
    // Seat 0 starts as the winner and each later seat is compared with the first of the current
    // winners. A result of 1 replaces them all, -1 is taken as a tie and joins them, and anything
    // else leaves them as they are.
    for (size_t s = 1; s < best.size(); ++s) {
      const int cmp = best[s].CompareRanks(best[winners[0]]);
      if (cmp == 1)
        winners = {s};
      else if (cmp == -1)
        winners.push_back(s);
    }
    // The pot is counted in sixths so that one, two or three winners share it in whole numbers: 6,
    // 3 or 2 each.
    for (size_t w : winners) counts.sixths[w] += 6 / winners.size();
    ++counts.deals;
    // Steps to the next combination: find the last position that can still grow, raise it, and
    // reset those after it to follow directly. With two cards to come from 45, {0, 44} becomes {1,
    // 2}, and {43, 44} ends the loop, after 990 deals.
    int i = missing - 1;
    while (i >= 0 && pick[static_cast<size_t>(i)] == n - missing + i) --i;
    if (i < 0) break;
    ++pick[static_cast<size_t>(i)];
    for (int j = i + 1; j < missing; ++j)
      pick[static_cast<size_t>(j)] = pick[static_cast<size_t>(j - 1)] + 1;
  }
  return counts;
}

// Seat 0 against random hands on a full board: every opponents' deal, seat by seat.
uint64_t BruteForceAgainstRandom(const HoleCards& hero, int opponents,
                                 const std::vector<uint8_t>& board) {
  // The board must hold five cards here, since all five are read by position. Strengths come from
  // the fast evaluator, so this checks the counting and not the ranking of hands.
  const HandEvaluator& ev = HandEvaluator::Get();
  auto strength = [&](uint8_t x, uint8_t y) {
    const uint8_t seven[7] = {board[0], board[1], board[2], board[3], board[4], x, y};
    return ev.Evaluate7(seven);
  };
  const std::vector<uint8_t> rest = Rest(Mask(board) | Mask(hero));
  const auto mine = strength(hero[0], hero[1]);
  // Each two-card hand left to an opponent, with its card mask and its strength: C(45, 2) = 990
  // entries. Ranking them once up front keeps the double loop below to integer comparisons.
  std::vector<std::pair<uint64_t, HandEvaluator::Strength>> others;
  for (size_t i = 0; i < rest.size(); ++i)
    for (size_t j = i + 1; j < rest.size(); ++j)
      others.push_back(
          {uint64_t{1} << rest[i] | uint64_t{1} << rest[j], strength(rest[i], rest[j])});
  uint64_t sixths = 0;
  for (const auto& [m2, s2] : others) {
    if (opponents == 1) {
      // A win is worth the whole pot and a tie half of it.
      sixths += s2 < mine ? 6 : s2 == mine ? 3 : 0;
      continue;
    }
    // Both loops run over the full list, so two opponents' hands are counted in either order. For
    // each first hand, C(43, 2) = 903 second hands share no card with it, which makes 990 * 903
    // deals.
    for (const auto& [m3, s3] : others) {
      if (m2 & m3) continue;
      if (s2 > mine || s3 > mine) continue;
      // Nobody beats the hero at this point, so the share depends only on how many opponents tie:
      // 6, 3 or 2.
      sixths += 6 / (1 + (s2 == mine) + (s3 == mine));
    }
  }
  return sixths;
}

}  // namespace

// Three deals hold 18 sixths in all, so 6, 9 and 3 are a third, a half and a sixth of the pot. The
// comparison is exact, so a percentage built by adding up rounded steps could fail. Seat 3 lies
// past the three seats and reads as 0.
TEST(EquityCounts, PercentIsTheNearestDoubleToTheRatio) {
  EquityCounts c;
  EXPECT_EQ(c.Percent(0), 0.0);  // no deals
  c.deals = 3;
  c.sixths = {6, 9, 3};
  EXPECT_EQ(c.Percent(0), 100.0 / 3.0);
  EXPECT_EQ(c.Percent(1), 50.0);
  EXPECT_EQ(c.Percent(2), 100.0 / 6.0);
  EXPECT_EQ(c.Percent(3), 0.0);
}

TEST(EquityOfHands, MatchesTheReferenceShowdownOnEveryStreet) {
  struct Case {
    const char* hands;  // two cards per seat, seats separated by '|'
    const char* board;
  };
  // The cases run from a single board card, with C(47, 4) = 178,365 completions, to a full board
  // with just one.
  const Case cases[] = {
      {"As Kd | Qh Qs", "2c 7d 9h"},                // flop, two hands
      {"Ah Kh | 9c 9d | 5s 6s", "Th Jh 2c"},        // flop, three hands with draws
      {"7c 7d | 7h 2s | 7s 3c", "Kd Kh Ks"},        // ties on a full board of kings
      {"Ac 5d | 2h 3h", "4c 5c 6d Kd"},             // turn
      {"Ts 9s | Jc Tc | 2d 2h", "Js 8s 2s 3c"},     // turn, three hands
      {"Qc Jd | Qd Jc | Qh Js", "Ad Kh Tc 3s 4d"},  // river, three-way split
      {"Ac Ad | Kc Kd", "2h 3h 4h 5h 6h"},          // the board plays
      {"Ah Kh | Qc Jc", "2h 5h 9h"},                // a flush drawn to on every completion
      {"Ah 2d | 9h 8h | Kc Qs", "Th 4h 3c"},        // one card of the suit makes a flush
      {"Tc 9c | 8d 8s", "Jc"},                      // one board card, four to deal
  };
  for (const Case& c : cases) {
    std::vector<HoleCards> hands;
    std::string all = c.hands;
    // Cuts the text at each bar. When no bar is left, the piece runs to the end and start becomes
    // size + 1, which ends the loop.
    for (size_t start = 0; start <= all.size();) {
      size_t bar = all.find('|', start);
      if (bar == std::string::npos) bar = all.size();
      hands.push_back(Hole(all.substr(start, bar - start)));
      start = bar + 1;
    }
    const std::vector<uint8_t> board = Codes(c.board);
    const auto fast = EquityOfHands(hands, board);
    ASSERT_TRUE(fast) << c.hands;
    // Compares the shares of all seats and the number of deals together, so a deal skipped or
    // counted twice shows up even if the percentages barely move.
    EXPECT_EQ(*fast, BruteForceHands(hands, board)) << c.hands << " on " << c.board;
  }
}

// Before the flop the enumeration runs over every board; summed over every flop, the flop
// enumerations count each board once for each of the ten flops it holds. Two hands, and three
// with a suited one (completions with three cards of its suit may give it a flush).
TEST(EquityOfHands, PreflopCountsAreTheSumOverEveryFlop) {
  struct Case {
    std::vector<HoleCards> hands;
    uint64_t boards;
    double percent1;
  };
  // The board counts are C(48, 5) for two hands and C(46, 5) for three. The percentage belongs to
  // seat 1, the queens, and 0 means that it is not checked.
  const Case cases[] = {{{Hole("Ac Kd"), Hole("Qh Qs")}, 1712304, 57.16},
                        {{Hole("Ac Kd"), Hole("Qh Qs"), Hole("7s 6s")}, 1370754, 0}};
  for (const Case& c : cases) {
    // Before the flop the board is empty, and that is valid input.
    const auto preflop = EquityOfHands(c.hands, {});
    ASSERT_TRUE(preflop);
    EXPECT_EQ(preflop->deals, c.boards);
    EquityCounts sum;
    uint64_t used = 0;
    for (const HoleCards& h : c.hands) used |= Mask(h);
    const std::vector<uint8_t> rest = Rest(used);
    for (size_t i = 0; i < rest.size(); ++i)
      for (size_t j = i + 1; j < rest.size(); ++j)
        for (size_t k = j + 1; k < rest.size(); ++k) {
          const uint8_t flop[3] = {rest[i], rest[j], rest[k]};
          const auto e = EquityOfHands(c.hands, flop);
          // All three seats are added even with two hands; the unused seat has to stay 0 on both
          // sides.
          for (int s = 0; s < 3; ++s)
            sum.sixths[static_cast<size_t>(s)] += e->sixths[static_cast<size_t>(s)];
          sum.deals += e->deals;
        }
    // The preflop counts are multiplied by ten instead of dividing the sum, so no remainder can be
    // lost. For two hands, 17,296 flops with 990 completions each make 17,123,040 deals, ten times
    // 1,712,304.
    EquityCounts tenTimes = *preflop;
    for (uint64_t& x : tenTimes.sixths) x *= 10;
    tenTimes.deals *= 10;
    EXPECT_EQ(tenTimes, sum) << c.hands.size() << " hands";
    if (c.percent1 > 0) {
      EXPECT_NEAR(preflop->Percent(1), c.percent1, 0.01);
    }
  }
}

// Refusal is an empty result, not a zero count. Each input below breaks one rule, so a failure
// points to the check that is missing.
TEST(EquityOfHands, RefusesBadInput) {
  const std::vector<uint8_t> none;
  const std::vector<HoleCards> one = {Hole("Ac Kd")};
  const std::vector<HoleCards> repeated = {Hole("Ac Kd"), Hole("Kd Qs")};
  // Code 52 is one past the last card.
  const std::vector<HoleCards> outside = {Hole("Ac Kd"), HoleCards{52, 3}};
  const std::vector<HoleCards> good = {Hole("Ac Kd"), Hole("Qh Qs")};
  EXPECT_FALSE(EquityOfHands(one, none));
  EXPECT_FALSE(EquityOfHands(repeated, none));
  EXPECT_FALSE(EquityOfHands(outside, none));
  EXPECT_FALSE(EquityOfHands(good, Codes("Ac 2d 3h")));  // board repeats a hole card
  // Six board cards, none of them in a hand, so only the length is at fault.
  EXPECT_FALSE(EquityOfHands(good, Codes("2c 3c 4c 5c 6c 7c")));
  EXPECT_FALSE(EquityAgainstRandom(Hole("Ac Kd"), 3, none));
  EXPECT_FALSE(EquityAgainstRandom(Hole("Ac Kd"), 0, none));
  EXPECT_FALSE(EquityAgainstRandom(Hole("Ac Kd"), 1, Codes("Kd 2c 3c")));
  // Code 7 is 9c, which is not on the board, so the repeat inside the hand itself is what must be
  // noticed.
  EXPECT_FALSE(EquityAgainstRandom(HoleCards{7, 7}, 1, Codes("Kd 2c 3c")));
}

TEST(EquityAgainstRandom, MatchesEveryOpponentsDealOnTheRiver) {
  // On the second board the royal flush plays for everyone, so each deal is a tie: 3 sixths
  // against one opponent and 2 against two.
  for (const char* text : {"Jd 4c Th 2s 2d", "Ah Kh Qh Jh Th"}) {
    const std::vector<uint8_t> board = Codes(text);
    for (const char* hero : {"Ts 9s", "2c 3c", "Ad Kd"}) {
      for (int opponents = 1; opponents <= 2; ++opponents) {
        const auto e = EquityAgainstRandom(Hole(hero), opponents, board);
        ASSERT_TRUE(e);
        // 990 is C(45, 2), the hands left to the first opponent, and 903 is C(43, 2), those left
        // to the second. Opponents are ordered, so the product is not halved.
        EXPECT_EQ(e->deals, opponents == 1 ? 990u : 990u * 903u);
        EXPECT_EQ(e->sixths[0], BruteForceAgainstRandom(Hole(hero), opponents, board))
            << hero << " against " << opponents;
      }
    }
  }
}

// Summed over the completions: each completion is a river.
TEST(EquityAgainstRandom, TurnAndFlopAreSumsOfRivers) {
  struct Case {
    const char* hero;
    const char* board;
    int opponents;
  };
  // One flop and two turns. The flop has C(47, 2) = 1,081 rivers to add up and a turn has 46.
  const Case cases[] = {
      {"9c 5d", "9d 6s 8h", 1}, {"Qc 2d", "8h 7d Qh 6c", 2}, {"8s 3h", "9d 6h 3d 4h", 1}};
  for (const Case& c : cases) {
    const HoleCards hero = Hole(c.hero);
    const std::vector<uint8_t> board = Codes(c.board);
    const auto e = EquityAgainstRandom(hero, c.opponents, board);
    ASSERT_TRUE(e);
    EquityCounts sum;
    for (uint8_t card : Rest(Mask(board) | Mask(hero))) {
      std::vector<uint8_t> more = board;
      more.push_back(card);
      // From a turn, one more card already makes a river, so the inner loop is left out.
      if (more.size() == 5) {
        sum.sixths[0] += EquityAgainstRandom(hero, c.opponents, more)->sixths[0];
        sum.deals += EquityAgainstRandom(hero, c.opponents, more)->deals;
        continue;
      }
      for (uint8_t last : Rest(Mask(more) | Mask(hero))) {
        // Turn and river card in either order make the same board; keeping only the increasing
        // order counts it once.
        if (last <= card) continue;
        std::vector<uint8_t> full = more;
        full.push_back(last);
        const auto r = EquityAgainstRandom(hero, c.opponents, full);
        sum.sixths[0] += r->sixths[0];
        sum.deals += r->deals;
      }
    }
    EXPECT_EQ(*e, sum) << c.hero << " on " << c.board;
  }
}

// Every hand's share on a board, from the level sweep, against the per-hand count (itself
// checked against every deal above), and its unbeaten count against the opponent's hands one
// by one — on boards with few and with many ties.
TEST(SharesOnBoard, EveryHandAgreesWithItsOwnCount) {
  // The fixed boards cover the extremes: a royal flush that all hands share, four of a kind on the
  // board, and a ragged board with few ties.
  std::vector<std::string> boards = {"Ah Kh Qh Jh Th", "7c 7d 7h 7s 2c", "Kd 9c 7h 4s 2d",
                                     "5c 6c 7c 8d 8h", "Ac 2c 3d 4d Jd"};
  // The fixed seed gives the same three extra boards on each run, so a failure can be repeated.
  engine::Random random(20240701);
  for (int i = 0; i < 3; ++i) {
    std::string b;
    uint64_t used = 0;
    // Draws until five different cards are marked, skipping those already taken. The mask serves
    // both as the memory of used cards and as the count.
    while (std::popcount(used) < 5) {
      const uint8_t c = static_cast<uint8_t>(random.NextBelow(52));
      if (used >> c & 1) continue;
      used |= uint64_t{1} << c;
      b += TablePoker::Card::FromIndex(c).ToString() + " ";
    }
    boards.push_back(b);
  }
  std::vector<BoardShare> shares;
  std::vector<TablePoker::UnbeatenHand> unbeaten;
  const HandEvaluator& ev = HandEvaluator::Get();
  for (const std::string& text : boards) {
    const std::vector<uint8_t> codes = Codes(text);
    const std::array<uint8_t, 5> board = {codes[0], codes[1], codes[2], codes[3], codes[4]};
    auto strength = [&](uint8_t x, uint8_t y) {
      const uint8_t seven[7] = {board[0], board[1], board[2], board[3], board[4], x, y};
      return ev.Evaluate7(seven);
    };
    TablePoker::SharesOnBoard(board, shares);
    // C(47, 2): one entry for each hand the five board cards leave possible.
    ASSERT_EQ(shares.size(), 1081u);
    for (const BoardShare& s : shares) {
      // The sweep handles all hands of a board together, while EquityAgainstRandom counts one hand
      // at a time. Comparing inside the loop names the board on which they part.
      ASSERT_EQ(s.againstOne, EquityAgainstRandom(s.hand, 1, board)->sixths[0]) << text;
      ASSERT_EQ(s.againstTwo, EquityAgainstRandom(s.hand, 2, board)->sixths[0]) << text;
    }
    // The opponent's hands that do not beat each hand, counted one by one.
    TablePoker::UnbeatenOnBoard(board, unbeaten);
    ASSERT_EQ(unbeaten.size(), shares.size());
    for (size_t k = 0; k < unbeaten.size(); ++k) {
      const TablePoker::UnbeatenHand& u = unbeaten[k];
      // Both sweeps must list the hands in the same order, so that entry k of one can be used with
      // entry k of the other.
      ASSERT_EQ(u.hand, shares[k].hand);
      const std::vector<uint8_t> rest = Rest(Mask(board) | Mask(u.hand));
      uint32_t count = 0;
      for (size_t i = 0; i < rest.size(); ++i)
        for (size_t j = i + 1; j < rest.size(); ++j)
          count += strength(rest[i], rest[j]) <= strength(u.hand[0], u.hand[1]);
      // Ties count as unbeaten, so on the royal flush board the count is all 990 of the opponent's
      // hands.
      ASSERT_EQ(u.unbeaten, count) << text;
    }
  }
}

TEST(BoardsUpToSuits, StandForEveryBoardOnce) {
  // Boards that differ only by a renaming of the suits are kept as one, and its weight says how
  // many real boards it stands for. Sums over boards must multiply by the weight; together the
  // weights give C(52, 5).
  const auto& boards = TablePoker::BoardsUpToSuits();
  EXPECT_EQ(boards.size(), 134459u);
  uint64_t total = 0;
  for (const auto& b : boards) total += b.weight;
  EXPECT_EQ(total, 2598960u);
  // Every count: as many sets as C(52, count) in all, each in increasing order of codes.
  const uint64_t all[] = {52, 1326, 22100, 270725, 2598960};
  // A group left out would make the weights fall short of the total, and one listed twice would
  // overshoot it. Strictly increasing codes also rule out a repeated card within a set.
  for (int count = 1; count <= 5; ++count) {
    const std::vector<TablePoker::WeightedBoard> sets = TablePoker::CardsUpToSuits(count);
    uint64_t standFor = 0;
    for (const auto& s : sets) {
      standFor += s.weight;
      for (int i = 1; i < count; ++i) ASSERT_LT(s.cards[static_cast<size_t>(i - 1)], s.cards[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(standFor, all[count - 1]) << count;
  }
  // 1,755 is the known number of flops that differ by more than their suits. Sizes outside 1 to 5
  // give an empty list.
  EXPECT_EQ(TablePoker::CardsUpToSuits(3).size(), 1755u);
  EXPECT_TRUE(TablePoker::CardsUpToSuits(0).empty());
  EXPECT_TRUE(TablePoker::CardsUpToSuits(6).empty());
}

// Sorts all 1,326 hands into their classes and checks that the order of the two cards does not
// matter. The sizes follow from the suits: 6 hands for a pair, 4 for a suited hand and 12 for an
// offsuit one.
TEST(StartingHands, ClassesNameAndCountEveryHand) {
  std::array<int, StartingHands::kClasses> hands{};
  for (uint8_t a = 0; a < 52; ++a)
    for (uint8_t b = a + 1; b < 52; ++b) {
      const int c = StartingHands::ClassOf({a, b});
      ASSERT_EQ(c, StartingHands::ClassOf({b, a}));
      ++hands[static_cast<size_t>(c)];
    }
  for (int c = 0; c < StartingHands::kClasses; ++c)
    EXPECT_EQ(hands[static_cast<size_t>(c)], StartingHands::ClassSize(c)) << c;
  EXPECT_EQ(StartingHands::ClassName(StartingHands::ClassOf(Hole("As Ah"))), "AA");
  // The higher rank comes first in the name whatever the order of the cards, and a class number
  // out of range gives an empty name.
  EXPECT_EQ(StartingHands::ClassName(StartingHands::ClassOf(Hole("Kd Ad"))), "AKs");
  EXPECT_EQ(StartingHands::ClassName(StartingHands::ClassOf(Hole("7c 2d"))), "72o");
  EXPECT_EQ(StartingHands::ClassName(-1), "");
}

// Every deal's pot is shared out in full: over all 1,326 hands the shares add up to the pots.
TEST(StartingHands, SharesOfAllHandsAddUpToEveryPot) {
  const StartingHands& table = StartingHands::Get();
  for (int opponents = 1; opponents <= 2; ++opponents) {
    uint64_t sixths = 0;
    // The table holds one count per class, so each is weighted by the number of hands in the class
    // to cover all 1,326.
    for (int c = 0; c < StartingHands::kClasses; ++c)
      sixths += static_cast<uint64_t>(StartingHands::ClassSize(c)) *
                table.AgainstRandom(c, opponents).sixths[0];
    // The number of deals depends on how many cards are out and not on which ones, so class 0 can
    // speak for the others. It is C(50, 5) = 2,118,760 boards times the opponents' hands on each.
    const uint64_t deals = table.AgainstRandom(0, opponents).deals;
    EXPECT_EQ(deals, uint64_t{2118760} * (opponents == 1 ? 990 : 990 * 903));
    // Each deal of hero and opponents is counted once from every seat's point of view.
    EXPECT_EQ(sixths * static_cast<uint64_t>(opponents + 1), uint64_t{1326} * deals * 6);
  }
  // Well-known figures against one and two random hands.
  auto percent = [&](const char* hand, int opponents) {
    // Percent(0) is the hero's seat, the only one that AgainstRandom is asked about here.
    return table.AgainstRandom(StartingHands::ClassOf(Hole(hand)), opponents).Percent(0);
  };
  EXPECT_NEAR(percent("As Ah", 1), 85.20, 0.01);
  EXPECT_NEAR(percent("7c 2d", 1), 34.58, 0.01);
  EXPECT_NEAR(percent("As Ah", 2), 73.4, 0.1);
  // The hand is 72 offsuit in other suits than the table is asked for. Renaming suits changes no
  // result, so a direct preflop count must equal the stored one exactly, deals included.
  EXPECT_EQ(*EquityAgainstRandom(Hole("7s 2h"), 2, {}),
            table.AgainstRandom(StartingHands::ClassOf(Hole("7c 2d")), 2));
}
