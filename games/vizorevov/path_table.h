#pragma once
// The grid-path table: every set of five cells that a king-move path can cover on a grid, as
// the text resource "TuningData/{width}x{height}".
//
// Text format: decimal cell indices separated by blanks; each five consecutive numbers are one
// cell set, written in ascending order, each number followed by one blank. The order of the
// sets is the generator's search order (start cells ascending, neighbours ascending, a set
// stored when first reached). The bonus round's random path and seeded replays depend on that
// order, so the shipped table is pinned by a test.
//
// A table is validated when read: numbers must be plain decimal digits naming cells of the
// grid, their count a non-zero multiple of five, each group five distinct cells that one
// king-move path can trace, and no cell set may repeat. A table failing any check is rejected
// with a logged error and treated as missing.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VizoRevov {

struct PathTable {
  int width = 0;
  int height = 0;
  std::vector<std::array<uint8_t, 5>> groups;  // cells as written, in table order
};

// Resource path of the table for a grid size: "TuningData/5x5".
std::string PathTableResourceName(int width, int height);

// The table text, as the generator writes it. `tracings` receives the number of ordered
// five-cell paths the search visited (17,280 for 5 × 5).
std::string GeneratePathTableText(int width, int height, int* tracings = nullptr);

// Parses and validates a table text; nothing (with an error log naming the fault) when invalid.
std::optional<PathTable> ParsePathTable(std::string_view text, int width, int height);

// Reads text resources by path; nothing when the resource is missing.
using TextResourceLoader = std::function<std::optional<std::string>(std::string_view path)>;

// The parsed tables, each read and validated once and then shared.
class PathTables {
 public:
  enum class Status { Loaded, Missing, Invalid };
  struct Lookup {
    std::shared_ptr<const PathTable> table;  // null unless Loaded
    Status status = Status::Missing;
  };

  static Lookup Get(int width, int height);
  // The generated table for a grid size (no resource involved), built once.
  static std::shared_ptr<const PathTable> Generated(int width, int height);

  // Replaces the resource loader (an empty one restores the default) and forgets every table.
  static void SetLoader(TextResourceLoader loader);
  static void ClearCache();
};

}  // namespace VizoRevov
