/*
 * Makes, checks and serves the lists of five-cell paths for a grid size. A lookup first tries the
 * cache, then reads the resource text, parses it group by group, and compares the result with what
 * the generator yields for that size. The generator is a depth-first search whose text goes
 * through the same parser as a resource, so both kinds of table obey the same rules. Loaded,
 * installed and generated tables share one process-wide cache, which is emptied as a whole.
 */
#include "games/vizorevov/path_table.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "engine/scene/resources.h"
#include "framework/zj_debug.h"

namespace VizoRevov {
namespace {

// Rows and columns are compared separately because the index difference alone misleads at row
// ends: with width 5, cells 4 and 5 differ by one but lie four columns apart.
bool Adjacent(int a, int b, int width) {
  int dr = a / width - b / width;
  int dc = a % width - b % width;
  return a != b && dr >= -1 && dr <= 1 && dc >= -1 && dc <= 1;
}

// Neighbours of `cell` (king moves inside the grid), ascending.
void Neighbours(int cell, int width, int height, std::vector<int>& out) {
  out.clear();
  int row = cell / width, col = cell % width;
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      int r = row + dr, c = col + dc;
      // Row and column are tested before the index is formed, so a move off one edge cannot wrap
      // into the next row. On 5 x 5, cell 0 yields 1, 5 and 6.
      if ((dr || dc) && r >= 0 && r < height && c >= 0 && c < width) out.push_back(r * width + c);
    }
}

struct Search {
  int width, height;
  std::vector<int> path;
  std::set<std::array<int, 5>> seen;
  std::string text;
  int tracings = 0;

  // Needs at least one cell on the path, and leaves the path as it found it.
  void Visit() {
    if (path.size() == 5) {
      // Counted before duplicates are dropped, so a set adds one for each order that traces it, at
      // least two since a path can be walked backwards.
      ++tracings;
      std::array<int, 5> key;
      std::copy(path.begin(), path.end(), key.begin());
      std::sort(key.begin(), key.end());
      if (seen.insert(key).second)
        for (int cell : key) text += std::to_string(cell) + ' ';
      return;
    }
    // Moves: neighbours of the newest cell minus the cells already on the path.
    std::vector<int> moves;
    // The list is local to each call because the recursion below runs while it is still being
    // walked.
    Neighbours(path.back(), width, height, moves);
    for (int cell : moves) {
      if (std::find(path.begin(), path.end(), cell) != path.end()) continue;
      path.push_back(cell);
      Visit();
      path.pop_back();
    }
  }
};

// True when some order of the five cells is a king-move path.
bool Traceable(const std::array<uint8_t, 5>& cells, int width) {
  // Starts ascending because next_permutation stops after the last order and would skip any before
  // the start. With width 5, cells 0 1 2 5 6 fail as written (2 and 5 do not touch) but pass as 2
  // 1 0 5 6.
  std::array<int, 5> order = {0, 1, 2, 3, 4};
  // Up to 120 orders; each group is checked once, when the table is read.
  do {
    bool ok = true;
    for (int i = 1; i < 5 && ok; ++i) ok = Adjacent(cells[order[i - 1]], cells[order[i]], width);
    if (ok) return true;
  } while (std::next_permutation(order.begin(), order.end()));
  return false;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Generated tables are kept apart from loaded and installed ones, so a hand-made table never
// becomes the reference a resource is compared with.
struct Cache {
  TextResourceLoader loader;
  std::map<std::pair<int, int>, PathTables::Lookup> tables;
  std::map<std::pair<int, int>, std::shared_ptr<const PathTable>> generated;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

}  // namespace

std::string PathTableResourceName(int width, int height) {
  return "TuningData/" + std::to_string(width) + "x" + std::to_string(height);
}

std::string GeneratePathTableText(int width, int height, int* tracings) {
  // One search serves all start cells, so a set found from an earlier start is not written again.
  Search search{width, height, {}, {}, {}, 0};
  if (width > 0 && height > 0) {
    for (int start = 0; start < width * height; ++start) {
      search.path.assign(1, start);
      search.Visit();
    }
  }
  if (tracings) *tracings = search.tracings;
  // The text is a member of a local, which a plain return would copy.
  return std::move(search.text);
}

std::optional<PathTable> ParsePathTable(std::string_view text, int width, int height) {
  const std::string name = PathTableResourceName(width, height);
  auto reject = [&](const std::string& why) -> std::optional<PathTable> {
    ZJDebug::LogError("Path table " + name + " rejected: " + why);
    return std::nullopt;
  };
  const int cells = width * height;
  // With at most 256 cells, the highest index is 255 and fits the uint8_t used in the groups.
  if (width <= 0 || height <= 0 || cells > 256) return reject("unsupported grid size");

  PathTable table;
  table.width = width;
  table.height = height;
  std::vector<int> numbers;
  size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    std::string_view piece = text.substr(start, i - start);
    int value = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return reject("\"" + std::string(piece) + "\" is not a cell number");
      value = value * 10 + (c - '0');
      // Checked after each digit, so a long run of digits is refused before the value can
      // overflow. On 5 x 5, "25" passes at 2 and fails at 25.
      if (value >= cells) return reject("cell " + std::string(piece) + " is outside the grid");
    }
    numbers.push_back(value);
  }
  if (numbers.empty()) return reject("no paths");
  if (numbers.size() % 5 != 0)
    return reject(std::to_string(numbers.size()) + " numbers are not groups of five");
  if (numbers.size() / 5 > kMaxPathGroups)
    return reject(std::to_string(numbers.size() / 5) + " paths are more than " +
                  std::to_string(kMaxPathGroups));

  std::set<std::array<uint8_t, 5>> sets;
  table.groups.reserve(numbers.size() / 5);
  for (size_t g = 0; g < numbers.size(); g += 5) {
    std::array<uint8_t, 5> group;
    for (int k = 0; k < 5; ++k)
      group[static_cast<size_t>(k)] = static_cast<uint8_t>(numbers[g + static_cast<size_t>(k)]);
    // Only the copy is sorted, for finding repeats; the table keeps the order as written, which
    // the hash depends on.
    std::array<uint8_t, 5> sorted = group;
    std::sort(sorted.begin(), sorted.end());
    const std::string where = "group " + std::to_string(g / 5);
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
      return reject(where + " repeats a cell");
    if (!Traceable(group, width)) return reject(where + " is not a king-move path");
    if (!sets.insert(sorted).second) return reject(where + " repeats an earlier cell set");
    table.groups.push_back(group);
  }
  return table;
}

uint64_t PathTableHash(const PathTable& table) {
  uint64_t h = 14695981039346656037ULL;
  for (const auto& group : table.groups)
    for (uint8_t cell : group) {
      h ^= cell;
      h *= 1099511628211ULL;
    }
  return h;
}

namespace {

// A resource table must hold every group the generator makes for its size, in its order.
bool IsWhole(const PathTable& table) {
  size_t expectedGroups = kPathGroups5x5;
  uint64_t expectedHash = kPathTableHash5x5;
  if (table.width != 5 || table.height != 5) {
    std::shared_ptr<const PathTable> generated = PathTables::Generated(table.width, table.height);
    // No generated table means zero expected groups, which a parsed table never matches as it
    // holds at least one. A 2 x 2 grid, with four cells, is such a case.
    expectedGroups = generated ? generated->groups.size() : 0;
    expectedHash = generated ? PathTableHash(*generated) : 0;
  }
  const std::string name = PathTableResourceName(table.width, table.height);
  if (table.groups.size() != expectedGroups) {
    ZJDebug::LogError("Path table " + name + " rejected: " + std::to_string(table.groups.size()) +
                      " paths, the grid has " + std::to_string(expectedGroups));
    return false;
  }
  // Catches a table with the right count but other cells or another order.
  if (PathTableHash(table) != expectedHash) {
    ZJDebug::LogError("Path table " + name + " rejected: its paths differ from the grid's");
    return false;
  }
  return true;
}

}  // namespace

PathTables::Lookup PathTables::Get(int width, int height) {
  Cache& cache = TheCache();
  auto key = std::make_pair(width, height);
  auto it = cache.tables.find(key);
  if (it != cache.tables.end()) return it->second;

  // Only a loaded table is kept: a failure is looked for again next time.
  Lookup lookup;
  const std::string name = PathTableResourceName(width, height);
  std::optional<std::string> text =
      cache.loader ? cache.loader(name) : engine::LoadTextResource(name);
  if (!text) {
    lookup.status = Status::Missing;
    return lookup;
  }
  std::optional<PathTable> table = ParsePathTable(*text, width, height);
  if (!table || !IsWhole(*table)) {
    lookup.status = Status::Invalid;
    return lookup;
  }
  lookup.table = std::make_shared<const PathTable>(std::move(*table));
  lookup.status = Status::Loaded;
  cache.tables.emplace(key, lookup);
  return lookup;
}

void PathTables::Install(std::shared_ptr<const PathTable> table) {
  if (!table) return;
  if (table->groups.size() > kMaxPathGroups) {
    ZJDebug::LogError("Path table " + PathTableResourceName(table->width, table->height) +
                      " not installed: more than " + std::to_string(kMaxPathGroups) + " paths");
    return;
  }
  Lookup lookup;
  lookup.table = std::move(table);
  lookup.status = Status::Loaded;
  // Assignment replaces a table already cached for the size, where emplace would keep the old one.
  // The key is read from the lookup because the parameter has been moved from.
  TheCache().tables[std::make_pair(lookup.table->width, lookup.table->height)] = lookup;
}

std::shared_ptr<const PathTable> PathTables::Generated(int width, int height) {
  Cache& cache = TheCache();
  auto key = std::make_pair(width, height);
  auto it = cache.generated.find(key);
  if (it != cache.generated.end()) return it->second;
  std::shared_ptr<const PathTable> table;
  if (auto parsed = ParsePathTable(GeneratePathTableText(width, height), width, height))
    table = std::make_shared<const PathTable>(std::move(*parsed));
  // A null result is stored too, so a size without a valid table is generated and logged once
  // until the cache is cleared.
  cache.generated.emplace(key, table);
  return table;
}

void PathTables::SetLoader(TextResourceLoader loader) {
  TheCache().loader = std::move(loader);
  ClearCache();
}

// Installed tables go as well, while the loader stays. Tables already handed out live on through
// their shared pointers.
void PathTables::ClearCache() {
  TheCache().tables.clear();
  TheCache().generated.clear();
}

}  // namespace VizoRevov
