/*
 * Turns poker spots into 17-field text lines and back, and works out their exact equities for both
 * the generator and the checker. Generating deals random spots for a group, evaluates them in
 * parallel, then picks lines one after another, so the result follows from the seed and not from
 * thread timing. Checking parses each line, recomputes its equities and formats it again, and the
 * texts must match. Both directions share one formatter, so a change to the text form makes
 * previously written files differ. The starting-hand table is built up front wherever rate spots
 * without a board are evaluated in bulk.
 */
#include "tools/zudorovod_scenarios.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "engine/core/random.h"
#include "poker/cards.h"
#include "tools/parallel.h"

namespace ZudorovodIvizScenarios {

using TablePoker::StartingHands;

namespace {

constexpr std::string_view kEmptyCard = "0n";
constexpr int kFields = 17;

using tools::ParallelFor;
using tools::ThreadCount;

std::string CardText(uint8_t code) {
  return TablePoker::Card::FromIndex(code).ToString();
}

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece. The
// pieces are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    out.push_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// The whole text must be consumed, so "" and "12x" give nothing. `from_chars` also reads "inf" and
// "nan", which is why the value must be finite as well.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// The text of a card place: the card's code, kNoCard for "0n", kNotACard for anything else.
constexpr int kNoCard = -1, kNotACard = -2;
int ParseCard(std::string_view text) {
  if (text == kEmptyCard) return kNoCard;
  const auto card = TablePoker::Card::FromText(text);
  return card ? card->Index() : kNotACard;
}

// Stores the reason if the caller asked for one. The result is always false; ParseLine ignores it
// and returns its own empty value.
bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

}  // namespace

std::array<int, 2> BandLimits(int players) {
  return players == 2 ? std::array<int, 2>{50, 66} : std::array<int, 2>{33, 50};
}

// A limit belongs to the band above it: with two players 49.99 is band 0, 50 is band 1 and 66 is
// band 2.
int BandOf(int players, double equity) {
  const std::array<int, 2> t = BandLimits(players);
  return equity < t[0] ? 0 : equity < t[1] ? 1 : 2;
}

std::string FormatPercent(double percent) {
  // Fixed notation can be long: the largest double has 309 digits before the point, and the
  // tiniest ones need over 320 places after it. 400 characters hold either.
  char buffer[400];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buffer, end) : std::string("nan");
}

std::string FormatLine(const Line& line) {
  const Spot& s = line.spot;
  const bool rate = s.kind == Kind::Rate;
  std::string out = rate ? "1" : "2";
  auto field = [&](std::string_view text) {
    out += ',';
    out += text;
  };
  field(std::to_string(s.players));
  field(std::to_string(s.board.size()));
  for (int seat = 0; seat < 3; ++seat) {
    // Cards of seats that are not shown are written as empty whatever `hands` holds there, so
    // unused seats need no clearing.
    const bool shown = rate ? seat == 0 : seat < s.players;
    for (int k = 0; k < 2; ++k)
      field(shown ? CardText(s.hands[static_cast<size_t>(seat)][static_cast<size_t>(k)])
                  : std::string(kEmptyCard));
  }
  for (size_t slot = 0; slot < 5; ++slot)
    field(slot < s.board.size() ? CardText(s.board[slot]) : std::string(kEmptyCard));
  field(FormatPercent(line.equities[0]));
  for (int seat = 1; seat < 3; ++seat)
    field(rate               ? std::string(kEmptyCard)
          : seat < s.players ? FormatPercent(line.equities[static_cast<size_t>(seat)])
                             : std::string("0"));
  return out;
}

// Fields count from 0: 0 kind, 1 players, 2 board count, 3 to 8 hole cards, 9 to 13 board, 14 to
// 16 equities. Kind and player count are read first because they decide which later fields must be
// filled. An equity only has to be a number here; whether it is the right one is for Check to
// find.
std::optional<Line> ParseLine(std::string_view text, std::string* error) {
  const std::vector<std::string_view> f = Split(text, ',');
  if (f.size() != kFields) {
    Fail(error,
         "a line has " + std::to_string(kFields) + " fields, this one " + std::to_string(f.size()));
    return std::nullopt;
  }
  Line line;
  Spot& s = line.spot;
  if (f[0] == "1") {
    s.kind = Kind::Rate;
  } else if (f[0] == "2") {
    s.kind = Kind::Choose;
  } else {
    Fail(error, "round kind \"" + std::string(f[0]) + "\" is neither 1 (rate) nor 2 (choose)");
    return std::nullopt;
  }
  if (f[1] != "2" && f[1] != "3") {
    Fail(error, "player count \"" + std::string(f[1]) + "\" is neither 2 nor 3");
    return std::nullopt;
  }
  s.players = f[1][0] - '0';
  const bool rate = s.kind == Kind::Rate;
  // One bit per card index; 52 cards need the 64-bit type.
  uint64_t used = 0;
  for (int field = 3; field <= 13; ++field) {
    const int card = ParseCard(f[static_cast<size_t>(field)]);
    if (card == kNotACard) {
      Fail(error, "field " + std::to_string(field) + " \"" +
                      std::string(f[static_cast<size_t>(field)]) + "\" is no card");
      return std::nullopt;
    }
    // Field 6, for example, gives seat (6 - 3) / 2 = 1 and card (6 - 3) % 2 = 1, the second card
    // of the second seat. For board fields the seat is meaningless and not used.
    const int seat = (field - 3) / 2;
    const bool wanted = field >= 9 ? false : rate ? seat == 0 : seat < s.players;
    if (field <= 8 && wanted != (card != kNoCard)) {
      Fail(error, "seat " + std::to_string(seat + 1) +
                      (wanted ? " needs its cards" : " must be empty (0n)"));
      return std::nullopt;
    }
    // Must come before the shift below, since kNoCard is negative.
    if (card == kNoCard) continue;
    if (used >> card & 1) {
      Fail(error, "card " + std::string(f[static_cast<size_t>(field)]) + " appears twice");
      return std::nullopt;
    }
    used |= uint64_t{1} << card;
    if (field <= 8) {
      s.hands[static_cast<size_t>(seat)][static_cast<size_t>((field - 3) % 2)] =
          static_cast<uint8_t>(card);
    } else {
      // Board cards must fill the slots from the left. A card in field 11 after an empty field 10
      // finds one card on the board instead of two and is refused.
      if (s.board.size() != static_cast<size_t>(field - 9)) {
        Fail(error, "the board has a gap before field " + std::to_string(field));
        return std::nullopt;
      }
      s.board.push_back(static_cast<uint8_t>(card));
    }
  }
  const size_t shown = s.board.size();
  // Compared as text, so "03" is refused too. One or two board cards never form a street.
  if (f[2] != std::to_string(shown) || shown == 1 || shown == 2) {
    Fail(error, "community card count \"" + std::string(f[2]) + "\" does not fit " +
                    std::to_string(shown) + " board cards");
    return std::nullopt;
  }
  for (int seat = 0; seat < 3; ++seat) {
    const std::string_view t = f[static_cast<size_t>(14 + seat)];
    if (rate && seat > 0) {
      if (t != kEmptyCard) {
        Fail(error, "a rate line leaves equity field " + std::to_string(14 + seat) + " as 0n");
        return std::nullopt;
      }
      continue;
    }
    const std::optional<double> v = ParseNumber(t);
    // The absent third seat may hold any spelling of zero here, such as "0.0"; Check still reports
    // it, because the formatter writes "0".
    if (!v || (seat >= s.players && *v != 0)) {
      Fail(error, "equity field " + std::to_string(14 + seat) + " \"" + std::string(t) +
                      "\" is not " + (seat >= s.players ? "0" : "a number"));
      return std::nullopt;
    }
    line.equities[static_cast<size_t>(seat)] = *v;
  }
  return line;
}

// Seats without a result stay 0, and so do all of them when the equity call returns nothing.
std::array<double, 3> ExactEquities(const Spot& spot, int threads) {
  std::array<double, 3> out{};
  if (spot.kind == Kind::Rate) {
    // Builds the table with the requested thread count before the equity call reads it.
    if (spot.board.empty()) StartingHands::Get(ThreadCount(threads));
    const auto e = TablePoker::EquityAgainstRandom(spot.hands[0], spot.players - 1, spot.board);
    if (e) out[0] = e->Percent(0);
    return out;
  }
  const auto e = TablePoker::EquityOfHands(
      std::span<const HoleCards>(spot.hands.data(), static_cast<size_t>(spot.players)), spot.board);
  if (e)
    for (int seat = 0; seat < spot.players; ++seat)
      out[static_cast<size_t>(seat)] = e->Percent(seat);
  return out;
}

std::string ExactLine(const Spot& spot, int threads) {
  return FormatLine({spot, ExactEquities(spot, threads)});
}

// These keep their own stored equities, so Check matches them by their full text and reports the
// distance instead of a difference.
const std::array<std::string_view, 4>& BuiltInLines() {
  static constexpr std::array<std::string_view, 4> kLines = {
      "1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1179666666667,0n,0n",
      "1,3,5,Ts,9s,0n,0n,0n,0n,Jd,4c,Th,2s,2d,50.0280166666667,0n,0n",
      "1,3,3,9c,5d,0n,0n,0n,0n,9d,6s,8h,0n,0n,49.7583,0n,0n",
      "1,3,4,Qc,2d,0n,0n,0n,0n,8h,7d,Qh,6c,0n,51.6469,0n,0n",
  };
  return kLines;
}

// The order matters beyond the file layout: GenerateGroup derives each group's random seed from
// its position here, so inserting or moving a group changes the lines of others.
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = [] {
    std::vector<Group> out;
    for (Kind kind : {Kind::Rate, Kind::Choose})
      for (int players : {2, 3})
        for (int boardCards : {0, 3, 4, 5}) out.push_back({kind, players, boardCards});
    return out;
  }();
  return groups;
}

namespace {

// Hole cards the higher value first (equal values: the later suit first), as players read them.
HoleCards Ordered(uint8_t a, uint8_t b) {
  // Codes 12 and 25 both have value 12, so 25, the later suit, goes first. With one fixed order, a
  // hand has the same text whichever card was drawn first, which the duplicate test relies on.
  const bool aFirst = a % 13 != b % 13 ? a % 13 > b % 13 : a > b;
  return aFirst ? HoleCards{a, b} : HoleCards{b, a};
}

// Deals a spot of the group: cards drawn one by one from the 52.
Spot Deal(const Group& group, engine::Random& random) {
  std::vector<uint8_t> deck(52);
  for (int c = 0; c < 52; ++c) deck[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
  auto draw = [&] {
    const size_t i = random.NextBelow(static_cast<uint32_t>(deck.size()));
    const uint8_t c = deck[i];
    // Removing the drawn card rules out repeats, and keeping the rest in order makes the deal
    // depend on the random numbers alone.
    deck.erase(deck.begin() + static_cast<std::ptrdiff_t>(i));
    return c;
  };
  Spot s;
  s.kind = group.kind;
  s.players = group.players;
  const int seats = group.kind == Kind::Rate ? 1 : group.players;
  for (int seat = 0; seat < seats; ++seat) {
    // Declarators are initialised left to right, so `a` is drawn before `b`.
    const uint8_t a = draw(), b = draw();
    s.hands[static_cast<size_t>(seat)] = Ordered(a, b);
  }
  for (int k = 0; k < group.boardCards; ++k) s.board.push_back(draw());
  return s;
}

// The line without its equities: what makes two spots the same.
std::string CardsOf(const Spot& spot) {
  // Three searches from the end step back over the equity commas, leaving fields 0 to 13. Board
  // order counts: the same flop dealt in another order is another spot.
  const std::string text = FormatLine({spot, {}});
  return text.substr(0, text.rfind(',', text.rfind(',', text.rfind(',') - 1) - 1));
}

// Equities in parallel, results in the order of the spots.
std::vector<Line> Evaluate(const std::vector<Spot>& spots, int threads) {
  // Sized up front so that each worker writes only its own element and no lock is needed.
  std::vector<Line> lines(spots.size());
  ParallelFor(spots.size(), threads, [&](int, size_t i) {
    lines[i] = {spots[i], ExactEquities(spots[i])};
  });
  return lines;
}

// Rate lines by band, and within a band near a limit (within four points inside it) or not.
class BandQuotas {
 public:
  BandQuotas(int players, int lines) : players_(players) {
    for (int band = 0; band < 3; ++band) {
      // For 500 lines the bands get 167, 167 and 166 places. A quota of 167 splits into (334 + 2)
      // / 5 = 67 near places and 100 far ones.
      const int quota = lines / 3 + (band < lines % 3 ? 1 : 0);
      near_[static_cast<size_t>(band)] = (2 * quota + 2) / 5;
      far_[static_cast<size_t>(band)] = quota - near_[static_cast<size_t>(band)];
    }
  }
  // Phase 0 takes a line only into its own share (band, and near a limit or not), phase 1
  // into either share of its band, phase 2 into any place still open.
  bool Take(double equity, int phase) {
    const size_t band = static_cast<size_t>(BandOf(players_, equity));
    const bool near = Near(equity);
    int& own = near ? near_[band] : far_[band];
    int& other = near ? far_[band] : near_[band];
    // Picks the counter to pay from. In phase 2 a line whose band is full may use up a place of
    // another band, so the final band sizes can drift from the quotas.
    int* place = own > 0 ? &own : phase >= 1 && other > 0 ? &other : phase >= 2 ? Open() : nullptr;
    if (!place) return false;
    --*place;
    return true;
  }
  bool Full() const {
    for (size_t b = 0; b < 3; ++b)
      if (near_[b] > 0 || far_[b] > 0) return false;
    return true;
  }

 private:
  // Both sides of a limit count: with three players (33 and 50) that is 29 to below 37 and 46 to
  // below 54.
  bool Near(double equity) const {
    const std::array<int, 2> t = BandLimits(players_);
    for (int limit : t)
      if ((equity >= limit - 4 && equity < limit) || (equity >= limit && equity < limit + 4))
        return true;
    return false;
  }
  int* Open() {
    for (size_t b = 0; b < 3; ++b) {
      if (near_[b] > 0) return &near_[b];
      if (far_[b] > 0) return &far_[b];
    }
    return nullptr;
  }
  int players_;
  // Places still open, not lines taken; they only count down.
  std::array<int, 3> near_{}, far_{};
};

}  // namespace

std::vector<std::string> GenerateGroup(const Group& group, const GenerateOptions& options) {
  const int threads = ThreadCount(options.threads);
  const int wanted = options.linesPerGroup;
  size_t index = 0;
  while (index < Groups().size() &&
         !(Groups()[index].kind == group.kind && Groups()[index].players == group.players &&
           Groups()[index].boardCards == group.boardCards))
    ++index;
  // A generator per group, so its lines do not depend on which groups were generated before.
  engine::Random random(options.seed + 0x9E3779B9u * (index + 1));
  // Holds accepted spots only; a rejected one may be dealt and evaluated again in a later batch.
  std::set<std::string> seen;
  std::vector<std::string> out;
  if (group.kind == Kind::Rate && group.boardCards == 0) StartingHands::Get(threads);

  // Before the flop every hand is a candidate, in an order drawn from the group's generator;
  // later streets draw fresh spots batch by batch.
  const bool preflop = group.kind == Kind::Rate && group.boardCards == 0;
  std::vector<Line> pool;
  if (preflop) {
    std::vector<Spot> spots;
    // Each pair once, 52 * 51 / 2 = 1,326 in all; at `a` = 51 the inner loop has nothing to do.
    for (uint8_t a = 0; a < 52; ++a)
      for (uint8_t b = a + 1; b < 52; ++b)
        spots.push_back({Kind::Rate, group.players, {Ordered(a, b)}, {}});
    // Shuffles from the end, swapping each place with one at or before it. Without this the quotas
    // would fill with the lowest card codes.
    for (size_t i = spots.size(); i > 1; --i)
      std::swap(spots[i - 1], spots[random.NextBelow(static_cast<uint32_t>(i))]);
    pool = Evaluate(spots, threads);
  }
  // A fixed batch: the candidates, and so the lines, do not depend on the thread count.
  constexpr size_t batch = 64;
  auto nextBatch = [&] {
    std::vector<Spot> spots;
    std::set<std::string> inBatch;
    while (spots.size() < batch) {
      Spot s = Deal(group, random);
      const std::string key = CardsOf(s);
      // `seen` covers accepted lines and `inBatch` this batch, whose spots are not accepted yet. A
      // skipped duplicate has still used up random numbers.
      if (seen.count(key) || !inBatch.insert(key).second) continue;
      spots.push_back(std::move(s));
    }
    return Evaluate(spots, threads);
  };
  auto accept = [&](const Line& line) {
    seen.insert(CardsOf(line.spot));
    out.push_back(FormatLine(line));
  };

  if (group.kind == Kind::Choose) {
    // A shared best equity would make the earlier seat right by rule alone: such spots are left
    // out.
    while (static_cast<int>(out.size()) < wanted)
      for (const Line& line : nextBatch()) {
        const auto& e = line.equities;
        // Looks only at the seats in play. Equities of 40, 40 and 20 are left out, while 40, 30
        // and 30 stay.
        const double best = *std::max_element(e.begin(), e.begin() + group.players);
        if (std::count(e.begin(), e.begin() + group.players, best) > 1) continue;
        if (static_cast<int>(out.size()) < wanted) accept(line);
      }
    return out;
  }

  BandQuotas quotas(group.players, wanted);
  // For 500 lines, phases 0 and 1 each stop after 157 batches (10,048 spots) if places remain.
  // Phase 2 has no cap, as any equity then fits an open place.
  const size_t cap = static_cast<size_t>(20 * wanted);
  for (int phase = 0; phase < 3 && !quotas.Full(); ++phase) {
    if (preflop) {
      // Each phase walks the same pool again. The `seen` test must come before Take, which uses up
      // a place when it succeeds. Asking for more than 1,326 lines yields just the 1,326.
      for (const Line& line : pool)
        if (!seen.count(CardsOf(line.spot)) && quotas.Take(line.equities[0], phase)) accept(line);
      continue;
    }
    for (size_t tried = 0; (tried < cap || phase == 2) && !quotas.Full(); tried += batch)
      for (const Line& line : nextBatch())
        if (!quotas.Full() && quotas.Take(line.equities[0], phase)) accept(line);
  }
  return out;
}

std::string GenerateFile(const GenerateOptions& options) {
  std::string text;
  for (std::string_view line : BuiltInLines()) {
    text += line;
    text += '\n';
  }
  // Spots cannot repeat across groups, because kind, player count and board count are part of the
  // line.
  for (const Group& group : Groups())
    for (const std::string& line : GenerateGroup(group, options)) {
      text += line;
      text += '\n';
    }
  return text;
}

CheckReport Check(std::string_view fileText, int threads) {
  CheckReport report;
  threads = ThreadCount(threads);
  struct Item {
    int lineNumber;
    std::string_view text;
    std::optional<Line> line;
    std::string error;
    bool builtIn;
    std::array<double, 3> exact{};
  };
  std::vector<Item> items;
  int number = 0;
  // Empty lines are skipped but numbered. A carriage return stays on the last field, so such a
  // line fails to parse and is reported.
  for (std::string_view text : Split(fileText, '\n')) {
    ++number;
    if (text.empty()) continue;
    Item item{number, text, std::nullopt, {}, false, {}};
    // Only an exact copy counts as built in; with one digit changed it is checked like any other
    // line.
    item.builtIn =
        std::find(BuiltInLines().begin(), BuiltInLines().end(), text) != BuiltInLines().end();
    item.line = ParseLine(text, &item.error);
    items.push_back(std::move(item));
  }
  report.lines = static_cast<int>(items.size());
  // The starting-hand table, when a line needs it, is built on every thread first.
  for (const Item& item : items)
    if (item.line && item.line->spot.kind == Kind::Rate && item.line->spot.board.empty()) {
      StartingHands::Get(threads);
      break;
    }
  ParallelFor(items.size(), threads, [&](int, size_t i) {
    if (items[i].line) items[i].exact = ExactEquities(items[i].line->spot);
  });
  for (const Item& item : items) {
    // Tested first because the branches below read the parsed line.
    if (!item.line) {
      report.differences.push_back({item.lineNumber, std::string(item.text), item.error});
      continue;
    }
    if (item.builtIn) {
      report.builtIns.push_back(
          {item.lineNumber, std::string(item.text), item.line->equities[0], item.exact[0]});
      continue;
    }
    // Hole cards keep the order found in the file, so that order is never a difference, but "50.0"
    // in place of "50" is.
    const std::string expected = FormatLine({item.line->spot, item.exact});
    if (expected != item.text)
      report.differences.push_back({item.lineNumber, std::string(item.text), expected});
  }
  return report;
}

}  // namespace ZudorovodIvizScenarios
