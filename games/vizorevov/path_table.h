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
// king-move path can trace, no cell set may repeat, and there may be at most 65,535 groups (the
// solver numbers groups in 16 bits). A table failing any check is rejected with a logged error
// and treated as missing.
//
// A table read as a resource must also be whole: a text cut off at a group boundary is still
// well formed, and the solver would silently miss every hand of the lost groups. Its group
// count and hash (`PathTableHash`) must be those of the generator's table for the size; for
// 5 × 5 they are pinned (3,113 groups), so the shipped table is checked without generating.
//
// Lookups cache only a table that loaded: a missing or rejected one is looked for again at the
// next lookup (the resource folder may have been set meanwhile).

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

inline constexpr size_t kMaxPathGroups = 65535;
// The 5 × 5 table's group count and hash, as the generator makes it.
inline constexpr size_t kPathGroups5x5 = 3113;
inline constexpr uint64_t kPathTableHash5x5 = 16627421134334659425ULL;

// FNV-1a over the cells of every group, in table order.
uint64_t PathTableHash(const PathTable& table);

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

  // The table of a grid size: from the resource (validated, and checked whole), or the one
  // installed for the size.
  static Lookup Get(int width, int height);
  // Tests and tools: a hand-made table used as is for its size (no completeness check) until
  // the cache is cleared. One with more than kMaxPathGroups groups is refused (logged).
  static void Install(std::shared_ptr<const PathTable> table);
  // The generated table for a grid size (no resource involved), built once.
  static std::shared_ptr<const PathTable> Generated(int width, int height);

  // Replaces the resource loader (an empty one restores the default) and forgets every table.
  static void SetLoader(TextResourceLoader loader);
  static void ClearCache();
};

}  // namespace VizoRevov
