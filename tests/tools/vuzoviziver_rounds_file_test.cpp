// Every Vuz Ov Iz Iver spot's exact chance, and the service's table drawn from them
// (server/game_vuzoviziver_rounds.inc) computed again for the service's tuning.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "poker/equity.h"
#include "tools/vuzoviziver_rounds.h"

namespace {

namespace vr = VuzOvIzIverRounds;
using TablePoker::StartingHands;

}  // namespace

// One sweep over every spot takes minutes under the sanitizers: the checks share it.
TEST(VuzOvIzIverSpots, EverySpotsChanceAndTheServicesTableDrawnFromThem) {
  const std::array<vr::ShownCards, 4> chances = vr::WinChances();

  // Each spot once, and every street's spots together not beaten as often as any other's: a hand
  // is as likely to hold up whatever the board has shown of itself.
  // Two cards and C(50, k) boards of k cards.
  const uint64_t spotsShown[] = {1326, 1326ull * 19600, 1326ull * 230300, 1326ull * 2118760};
  const uint64_t deals[] = {2118760ull * 990, 1081 * 990, 46 * 990, 990};
  // Each street's unbeaten deals over all its spots and deals, as a fraction n / d.
  std::vector<std::pair<unsigned __int128, unsigned __int128>> shares;
  for (size_t k = 0; k < 4; ++k) {
    const vr::ShownCards& street = chances[k];
    SCOPED_TRACE(street.shown);
    EXPECT_EQ(street.deals, deals[k]);
    unsigned __int128 count = 0, unbeaten = 0;
    for (const vr::ChanceCount& c : street.counts) {
      count += c.spots;
      unbeaten += static_cast<unsigned __int128>(c.unbeaten) * c.spots;
      ASSERT_LE(c.unbeaten, street.deals);
    }
    EXPECT_TRUE(count == spotsShown[k]);
    shares.push_back({unbeaten, count * street.deals});
  }
  for (size_t k = 1; k < 4; ++k)
    EXPECT_TRUE(shares[k].first * shares[0].second == shares[0].first * shares[k].second)
        << chances[k].shown;

  // The spots with the whole board shown, and those before the flop, from the 134,459 boards up
  // to suits: every hand on each board once, rather than every board reached from its flops.
  std::map<uint64_t, uint64_t> river;
  std::array<uint64_t, StartingHands::kClasses> before{};
  std::vector<TablePoker::UnbeatenHand> hands;
  for (const TablePoker::WeightedBoard& b : TablePoker::BoardsUpToSuits()) {
    TablePoker::UnbeatenOnBoard(b.cards, hands);
    for (const TablePoker::UnbeatenHand& h : hands) {
      river[h.unbeaten] += b.weight;
      before[static_cast<size_t>(StartingHands::ClassOf(h.hand))] += b.weight * h.unbeaten;
    }
  }
  std::map<uint64_t, uint64_t> swept;
  for (const vr::ChanceCount& c : chances[3].counts) swept[c.unbeaten] = c.spots;
  EXPECT_EQ(swept, river);
  std::map<uint64_t, uint64_t> classes, expected;
  for (const vr::ChanceCount& c : chances[0].counts) classes[c.unbeaten] += c.spots;
  for (int c = 0; c < StartingHands::kClasses; ++c) {
    const uint64_t size = static_cast<uint64_t>(StartingHands::ClassSize(c));
    ASSERT_EQ(before[static_cast<size_t>(c)] % size, 0u);
    expected[before[static_cast<size_t>(c)] / size] += size;
  }
  EXPECT_EQ(classes, expected);

  // A change of the tuning, the evaluator or the rule fails here until vuzoviziver_rounds writes
  // the table again.
  std::ifstream in(std::string(TRAINER_RESOURCE_DIR) + "/../server/game_vuzoviziver_rounds.inc",
                   std::ios::binary);
  ASSERT_TRUE(in) << "no server/game_vuzoviziver_rounds.inc";
  std::stringstream committed;
  committed << in.rdbuf();
  const vr::Round round = vr::ServiceRound();
  const vr::Deal deal = vr::DealOf(chances, round.boardStates);
  EXPECT_EQ(committed.str(), vr::RoundValuesSource(deal, round.clock, round.boardStates))
      << "run build/tools/vuzoviziver_rounds";
  // The figures the service's documentation gives.
  EXPECT_NEAR(vr::MeanChance(deal), 0.520337, 5e-7);
  EXPECT_NEAR(vr::RoundValue(deal, round.clock, 0), 0.865611, 5e-7);
}
