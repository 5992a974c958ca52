#pragma once
// The Zudorovod Iviz scenario file: its lines, their exact equities, the generator that writes
// the shipped file and the checker that recomputes it.
//
// A line has 17 comma-separated fields: the round kind ("1" a rate line, "2" a choose line),
// the player count (2 or 3), the number of community cards given (0, 3, 4 or 5), two hole
// cards for each of three seats, five board slots, and three equities in percent. An empty
// card place is "0n". A rate line gives only seat 1's cards and one equity (seat 1 against
// random hands of the other players and every remaining board; the other equity fields are
// "0n"); a choose line gives every seat's cards and each seat's equity over every remaining
// board ("0" for the third seat of two players). Equities are written with a '.' decimal
// point and as many digits as it takes to read back the same double.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "poker/equity.h"

namespace ZudorovodIvizScenarios {

using TablePoker::HoleCards;

enum class Kind { Rate, Choose };

// One spot: who holds what, and which community cards are out.
struct Spot {
  Kind kind = Kind::Rate;
  int players = 2;
  std::array<HoleCards, 3> hands{};  // a rate spot uses seat 1's only
  std::vector<uint8_t> board;        // 0, 3, 4 or 5 cards, flop first

  bool operator==(const Spot&) const = default;
};

struct Line {
  Spot spot;
  std::array<double, 3> equities{};  // percent; a rate line's seats 2 and 3 are 0
};

// The band limits of the game's default tuning, per player count: a rate line is Weak below
// the first, Good from the first to below the second, Strong from the second.
std::array<int, 2> BandLimits(int players);
// 0 Weak, 1 Good, 2 Strong.
int BandOf(int players, double equity);

// The shortest decimal text ('.' point, no exponent) that reads back as the same double.
std::string FormatPercent(double percent);

std::string FormatLine(const Line& line);
// Reads a line in the format above; nothing (and a reason in `error`) when a field is
// missing or malformed, a card repeats, the counts disagree or an equity is not a number.
std::optional<Line> ParseLine(std::string_view text, std::string* error = nullptr);

// The exact equities of a spot (percent, seats 1 to 3). Before the flop a rate spot reads the
// starting-hand table, built on first use on `threads` threads (0: one per processor).
std::array<double, 3> ExactEquities(const Spot& spot, int threads = 0);
// The spot's line with its exact equities.
std::string ExactLine(const Spot& spot, int threads = 0);

// The four rate lines of the game's built-in tuning, as the game has always carried them.
const std::array<std::string_view, 4>& BuiltInLines();

// One group of generated lines: a kind, a player count and a number of community cards.
struct Group {
  Kind kind;
  int players;
  int boardCards;
};
// Every group in file order: rate lines then choose lines; two then three players; 0, 3, 4,
// then 5 community cards.
const std::vector<Group>& Groups();

struct GenerateOptions {
  uint64_t seed = 20250101;
  int linesPerGroup = 500;
  int threads = 0;  // 0: one per processor
};

// The generated lines of one group, deterministic for the seed: distinct spots dealt from the
// group's own generator. Rate lines fill the three bands equally, two in five of each band
// within four points of a band limit where the spots allow (before the flop only 1,326 hands
// exist; a band that runs short leaves its places to the others).
std::vector<std::string> GenerateGroup(const Group& group, const GenerateOptions& options);
// The whole file: the built-in lines, then every group; each line ends with a line feed.
std::string GenerateFile(const GenerateOptions& options);

// The checker's findings over a file's text.
struct CheckReport {
  struct Difference {
    int lineNumber;  // 1-based
    std::string found;
    std::string expected;  // the exact line, or the reason it cannot be read
  };
  struct BuiltIn {
    int lineNumber;
    std::string text;
    double fileEquity;
    double exactEquity;
  };
  int lines = 0;  // non-empty lines
  std::vector<Difference> differences;
  std::vector<BuiltIn> builtIns;  // built-in lines found: compared, never counted as different
  bool Clean() const { return differences.empty(); }
};
// Recomputes every non-empty line (lines are split on line feeds): the line must equal its
// exact line character for character; built-in lines are reported with their distance from
// the exact equity instead.
CheckReport Check(std::string_view fileText, int threads = 0);

}  // namespace ZudorovodIvizScenarios
