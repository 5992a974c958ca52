#include "tools/vuzoviziver_rounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "poker/equity.h"
#include "server/game_tuning.h"
#include "tools/parallel.h"

namespace VuzOvIzIverRounds {

namespace {

using TablePoker::StartingHands;
using TablePoker::UnbeatenHand;

constexpr uint64_t kOpponentHands = 990;        // C(45, 2)
constexpr uint64_t kRivers = 46;                // after the turn, beside two hands
constexpr uint64_t kTurnsAndRivers = 1081;      // C(47, 2)
constexpr uint64_t kBoardsFromFifty = 2118760;  // C(50, 5)
constexpr size_t kHandSlots = 52 * 52;

size_t HandSlot(int a, int b) {
  return static_cast<size_t>(a) * 52 + static_cast<size_t>(b);
}

// One thread's counts over the flops it took. Every full board is reached from each of its
// ten flops, and every turn from each of its four: those spots are counted ten and four times.
struct Tally {
  std::vector<uint64_t> river = std::vector<uint64_t>(kOpponentHands + 1);
  std::vector<uint64_t> turn = std::vector<uint64_t>(kRivers * kOpponentHands + 1);
  std::vector<uint64_t> flop = std::vector<uint64_t>(kTurnsAndRivers * kOpponentHands + 1);
  // Per starting-hand class: the flop spots' unbeaten deals summed over every flop and hand.
  std::array<uint64_t, StartingHands::kClasses> before{};

  // The flop being counted: unbeaten deals per hand, and per turn card and hand.
  std::vector<uint32_t> flopSum = std::vector<uint32_t>(kHandSlots);
  std::vector<uint32_t> turnSum = std::vector<uint32_t>(52 * kHandSlots);
  std::vector<UnbeatenHand> hands;
};

void CountFlop(const TablePoker::WeightedBoard& flop, Tally& t) {
  std::vector<uint8_t> unseen;
  for (int c = 0; c < 52; ++c)
    if (c != flop.cards[0] && c != flop.cards[1] && c != flop.cards[2])
      unseen.push_back(static_cast<uint8_t>(c));
  std::fill(t.flopSum.begin(), t.flopSum.end(), 0u);
  std::fill(t.turnSum.begin(), t.turnSum.end(), 0u);
  const uint64_t w = flop.weight;
  for (size_t i = 0; i < unseen.size(); ++i)
    for (size_t j = i + 1; j < unseen.size(); ++j) {
      const uint8_t turn = unseen[i], river = unseen[j];
      TablePoker::UnbeatenOnBoard({flop.cards[0], flop.cards[1], flop.cards[2], turn, river},
                                  t.hands);
      for (const UnbeatenHand& h : t.hands) {
        const size_t hand = HandSlot(h.hand[0], h.hand[1]);
        t.flopSum[hand] += h.unbeaten;
        t.turnSum[turn * kHandSlots + hand] += h.unbeaten;
        t.turnSum[river * kHandSlots + hand] += h.unbeaten;
        t.river[h.unbeaten] += w;
      }
    }
  for (size_t i = 0; i < unseen.size(); ++i)
    for (size_t j = i + 1; j < unseen.size(); ++j) {
      const size_t hand = HandSlot(unseen[i], unseen[j]);
      t.flop[t.flopSum[hand]] += w;
      t.before[static_cast<size_t>(StartingHands::ClassOf({unseen[i], unseen[j]}))] +=
          w * t.flopSum[hand];
      for (uint8_t turn : unseen)
        if (turn != unseen[i] && turn != unseen[j])
          t.turn[t.turnSum[turn * kHandSlots + hand]] += w;
    }
}

// The non-zero counts of a histogram by unbeaten deals, each divided by `times`.
std::vector<ChanceCount> Counts(const std::vector<uint64_t>& histogram, uint64_t times) {
  std::vector<ChanceCount> out;
  for (size_t n = 0; n < histogram.size(); ++n) {
    if (histogram[n] == 0) continue;
    if (histogram[n] % times != 0) std::abort();  // the sweep is inconsistent
    out.push_back({n, histogram[n] / times});
  }
  return out;
}

}  // namespace

std::array<ShownCards, 4> WinChances(int threads) {
  threads = tools::ThreadCount(threads);
  const std::vector<TablePoker::WeightedBoard> flops = TablePoker::CardsUpToSuits(3);
  std::vector<Tally> tallies(static_cast<size_t>(threads));
  tools::ParallelFor(flops.size(), threads, [&](int worker, size_t i) {
    CountFlop(flops[i], tallies[static_cast<size_t>(worker)]);
  });
  Tally all;
  for (const Tally& t : tallies) {
    for (size_t n = 0; n < all.river.size(); ++n) all.river[n] += t.river[n];
    for (size_t n = 0; n < all.turn.size(); ++n) all.turn[n] += t.turn[n];
    for (size_t n = 0; n < all.flop.size(); ++n) all.flop[n] += t.flop[n];
    for (size_t c = 0; c < all.before.size(); ++c) all.before[c] += t.before[c];
  }
  std::array<ShownCards, 4> out;
  // Before the flop: a hand's deals are its flops' (each full board reached from ten of them),
  // and every hand of a class has the same.
  out[0] = {0, kBoardsFromFifty * kOpponentHands, {}};
  for (int c = 0; c < StartingHands::kClasses; ++c) {
    const uint64_t size = static_cast<uint64_t>(StartingHands::ClassSize(c));
    const uint64_t sum = all.before[static_cast<size_t>(c)];
    if (sum % (10 * size) != 0) std::abort();
    out[0].counts.push_back({sum / (10 * size), size});
  }
  std::sort(out[0].counts.begin(), out[0].counts.end(),
            [](const ChanceCount& a, const ChanceCount& b) { return a.unbeaten < b.unbeaten; });
  out[1] = {3, kTurnsAndRivers * kOpponentHands, Counts(all.flop, 1)};
  out[2] = {4, kRivers * kOpponentHands, Counts(all.turn, 4)};
  out[3] = {5, kOpponentHands, Counts(all.river, 10)};
  return out;
}

SpotChances ChancesOf(const ShownCards& spots) {
  long double total = 0;
  for (const ChanceCount& c : spots.counts) total += static_cast<long double>(c.spots);
  SpotChances out;
  for (const ChanceCount& c : spots.counts) {
    out.chance.push_back(static_cast<double>(c.unbeaten) / static_cast<double>(spots.deals));
    out.probability.push_back(static_cast<double>(static_cast<long double>(c.spots) / total));
  }
  return out;
}

Deal DealOf(const std::array<ShownCards, 4>& chances, std::span<const BoardState> boardStates) {
  double total = 0;
  for (const BoardState& b : boardStates)
    for (const ShownCards& street : chances)
      if (street.shown == b.shown && b.weight > 0) total += b.weight;
  Deal deal;
  for (const BoardState& b : boardStates)
    for (const ShownCards& street : chances)
      if (street.shown == b.shown && b.weight > 0)
        deal.states.push_back({b.weight / total, b.readyCentis, ChancesOf(street)});
  return deal;
}

double MeanChance(const Deal& deal) {
  long double mean = 0;
  for (const Deal::State& s : deal.states)
    for (size_t i = 0; i < s.spots.chance.size(); ++i)
      mean += s.probability * static_cast<long double>(s.spots.probability[i]) * s.spots.chance[i];
  return static_cast<double>(mean);
}

namespace {

// One board state's spots, for E[max(chance, c)]: up to each chance the probability of those
// below it, and from it on the sum of probability x chance.
struct Sums {
  const Deal::State* state;
  std::vector<long double> below, above;

  explicit Sums(const Deal::State& s) : state(&s) {
    const size_t n = s.spots.chance.size();
    below.assign(n + 1, 0);
    above.assign(n + 1, 0);
    for (size_t i = 0; i < n; ++i) below[i + 1] = below[i] + s.spots.probability[i];
    for (size_t i = n; i-- > 0;)
      above[i] =
          above[i + 1] + static_cast<long double>(s.spots.probability[i]) * s.spots.chance[i];
  }
  // The mean of max(chance, c): a spot whose chance is below c is folded.
  long double MeanOfBetter(long double c) const {
    const std::vector<double>& chance = state->spots.chance;
    const size_t i = static_cast<size_t>(
        std::upper_bound(chance.begin(), chance.end(), static_cast<double>(c)) - chance.begin());
    return c * below[i] + above[i];
  }
};

}  // namespace

double RoundValue(const Deal& deal, const RoundClock& clock, double lambda) {
  std::vector<Sums> sums;
  for (const Deal::State& s : deal.states) sums.emplace_back(s);
  const long double keep = std::exp(static_cast<long double>(-lambda));
  const long double mean = MeanChance(deal);
  // value[t]: a deal at the clock's time t (hundredths). A spot dealt later than the wait before
  // the end is played as it comes; so is every spot at a time past the clock's end.
  const int last = clock.lengthCentis - clock.waitCentis;
  std::vector<long double> value(static_cast<size_t>(std::max(last, 0) + 1));
  auto at = [&](int t) { return t > last ? mean : value[static_cast<size_t>(t)]; };
  for (int t = last; t >= 0; --t) {
    long double v = 0;
    for (const Sums& s : sums)
      v += s.state->probability *
           s.MeanOfBetter(keep * at(t + s.state->readyCentis + clock.exitCentis));
    value[static_cast<size_t>(t)] = v;
  }
  return static_cast<double>(at(0));
}

Round ServiceRound() {
  const server::games::tuning::VuzOvIzIver& t = server::games::tuning::kVuzOvIzIver;
  auto down = [](double seconds) { return static_cast<int>(std::floor(seconds * 100 + 1e-6)); };
  auto up = [](double seconds) { return static_cast<int>(std::ceil(seconds * 100 - 1e-6)); };
  Round round{{up(t.maxTimePerRound), down(t.minimumFoldDelay), down(t.foldExitSeconds)}, {}};
  for (const auto& [shown, weight] : t.boardStates)
    round.boardStates.push_back({shown, weight, down(t.ReadySeconds(shown))});
  return round;
}

std::vector<double> FoldCosts() {
  std::vector<double> costs = {0};
  constexpr int kSteps = 63;
  for (int i = 0; i < kSteps; ++i) {
    // Each as the table writes it (four digits), so that the value is the written cost's.
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", 0.001 * std::pow(50 / 0.001, i / double(kSteps - 1)));
    costs.push_back(std::strtod(text, nullptr));
  }
  return costs;
}

std::string RoundValuesSource(const Deal& deal, const RoundClock& clock,
                              std::span<const BoardState> boardStates) {
  auto seconds = [](int centis) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", centis / 100.0);
    return std::string(text);
  };
  std::string states;
  for (const BoardState& b : boardStates)
    states += (states.empty() ? "" : "; ") + std::to_string(b.shown) + ", " +
              std::to_string(b.weight) + ", " + seconds(b.readyCentis) + " s";
  std::string out =
      "// {cost per fold, ln of the most a Vuz Ov Iz Iver round can give}: the best of\n"
      "// E[won x exp(-cost x folds)] over every way to play a round, the logarithm rounded up in\n"
      "// the ninth decimal. Written by vuzoviziver_rounds (tools/); tests/tools computes it "
      "again.\n"
      "// Clock " +
      seconds(clock.lengthCentis) + " s, wait " + seconds(clock.waitCentis) + " s, exit " +
      seconds(clock.exitCentis) + " s. Board states (cards shown, weight, played after):\n// " +
      states + ".\n";
  for (double cost : FoldCosts()) {
    const double value = std::ceil(std::log(RoundValue(deal, clock, cost)) * 1e9) / 1e9;
    char line[64];
    std::snprintf(line, sizeof line, "{%.4g, %.9f},\n", cost, value);
    out += line;
  }
  return out;
}

}  // namespace VuzOvIzIverRounds
