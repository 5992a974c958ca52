/*
 * Checks how five-cell king-move paths are generated as text, parsed, served as a resource and
 * drawn at random. Parsing judges a text by its form alone, while PathTables::Get also compares
 * what it read with the whole table for that grid size. PathTables keeps its cache and loader
 * beyond a single test, so tests that need a certain source put one in place for their own scope
 * or reset it. GridSolver takes its paths from there, so several tests also check what a solver
 * does when the table is refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "framework/zj_debug.h"
#include "games/vizorevov/grid_solver.h"
#include "games/vizorevov/path_table.h"
#include "test_boards.h"

using VizoRevov::PathTables;

namespace {

// 64-bit FNV-1a: each byte is XORed in before the multiplication, which wraps modulo 2^64. The
// result depends on byte order, so moved groups show up as well as edited ones. The unsigned char
// keeps bytes above 127 from being sign-extended.
uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

std::string ReadShippedTable() {
  // Binary mode keeps line ends as stored, so the comparison is byte for byte. If the file cannot
  // be opened the result is an empty string, which then fails to match the generated text.
  std::ifstream in(std::string(TRAINER_RESOURCE_DIR) + "/TuningData/5x5.txt", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bonus round's random path and seeded replays depend on the table's order: its count and
// a hash of its text are pinned, and the shipped resource must be exactly the generator's text.
TEST(PathTable, GeneratorFindsEveryKingMovePathInAFixedOrder) {
  int tracings = 0;
  const std::string text = VizoRevov::GeneratePathTableText(5, 5, &tracings);
  // Tracings count walks, groups count cell sets: the same five cells can be walked in several
  // orders, so 17280 tracings shrink to 3113 groups.
  EXPECT_EQ(tracings, 17280);
  // One blank follows each number: 3113 groups × 5 cells = 15565.
  EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 15565);
  EXPECT_EQ(text.size(), 41135u);
  // After 0 1 2 the walk reaches cell 3, whose free neighbours are 4, 7, 8 and 9, so the first
  // four groups differ in their last cell alone.
  EXPECT_EQ(text.substr(0, 40), "0 1 2 3 4 0 1 2 3 7 0 1 2 3 8 0 1 2 3 9 ");
  EXPECT_EQ(Fnv1a(text), 7980186525393800439ULL);

  auto table = VizoRevov::ParsePathTable(text, 5, 5);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->groups.size(), 3113u);
}

TEST(PathTable, ShippedResourceIsTheGeneratedTable) {
  EXPECT_EQ(ReadShippedTable(), VizoRevov::GeneratePathTableText(5, 5));
  // Without this, Get could answer with a table cached by an earlier test and the shipped file
  // would go unread.
  PathTables::ClearCache();
  PathTables::Lookup lookup = PathTables::Get(5, 5);
  ASSERT_EQ(lookup.status, PathTables::Status::Loaded);
  EXPECT_EQ(lookup.table->groups.size(), 3113u);
  EXPECT_EQ(PathTables::Get(5, 5).table, lookup.table) << "read once, then shared";
}

// A row of five can be walked from either end: two tracings, one cell set, one group. A 2 × 2 grid
// has four cells, too few for a path, so its table is empty text.
TEST(PathTable, SmallGridsHaveTheirOwnTables) {
  int tracings = 0;
  EXPECT_EQ(VizoRevov::GeneratePathTableText(5, 1, &tracings), "0 1 2 3 4 ");
  EXPECT_EQ(tracings, 2);
  EXPECT_EQ(VizoRevov::GeneratePathTableText(2, 2, &tracings), "");
  EXPECT_EQ(tracings, 0);
}

TEST(PathTable, ReaderAcceptsRunsOfBlanksAndLineBreaks) {
  auto table = VizoRevov::ParsePathTable("  0 1 2 3 4\n5  6 7 8 9\r\n", 5, 5);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->groups.size(), 2u);
  // The second group starts right after a line feed and has a double blank inside, so a reader
  // that split on single blanks would get it wrong.
  EXPECT_EQ(table->groups[1], (std::array<uint8_t, 5>{5, 6, 7, 8, 9}));
}

// One malformed text for a 5 × 5 grid; why is a piece of the message the parser must log, so a
// text refused for the wrong reason still fails the test.
struct CorruptCase {
  const char* name;
  const char* text;
  const char* why;
};

class CorruptPathTable : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptPathTable, IsRejectedWithALoggedError) {
  const CorruptCase& c = GetParam();
  ZJDebug::Capture capture;
  EXPECT_FALSE(VizoRevov::ParsePathTable(c.text, 5, 5)) << c.name;
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Path table TuningData/5x5 rejected"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.why)) << c.name;
}

// Cells run from 0 to 24, so 25 is the first one outside. The 20-digit number does not fit in 64
// bits and must count as outside, not wrap into range. In the row wrap case 4 ends row 0 and 5
// starts row 1: consecutive numbers, but not neighbours. The repeated set holds the same five
// cells walked backwards, which makes it a duplicate.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptPathTable,
    testing::Values(CorruptCase{"empty", "", "no paths"},
                    CorruptCase{"blanks only", "   \n", "no paths"},
                    CorruptCase{"not groups of five", "0 1 2 3 4 5 6 7", "not groups of five"},
                    CorruptCase{"letters", "0 1 2 3 x4", "not a cell number"},
                    CorruptCase{"sign", "0 1 2 3 -4", "not a cell number"},
                    CorruptCase{"outside the grid", "20 21 22 23 25", "outside the grid"},
                    CorruptCase{"huge number", "0 1 2 3 99999999999999999999", "outside the grid"},
                    CorruptCase{"repeated cell", "0 1 2 1 3", "repeats a cell"},
                    CorruptCase{"not a path", "0 1 2 3 24", "not a king-move path"},
                    CorruptCase{"row wrap", "4 5 10 15 20", "not a king-move path"},
                    CorruptCase{"repeated set", "0 1 2 3 4 4 3 2 1 0",
                                "repeats an earlier cell set"}),
    [](const testing::TestParamInfo<CorruptCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so the blanks have
      // to go.
      std::string n = info.param.name;
      std::replace(n.begin(), n.end(), ' ', '_');
      return n;
    });

TEST(PathTable, ACorruptOrMissingResourceLeavesTheSolverWithoutHands) {
  auto board = std::make_unique<VizoRevov::Board>(1, 5, 5, std::make_shared<engine::Random>(4));
  struct Case {
    std::optional<std::string> text;
    PathTables::Status status;
    const char* message;
  };
  const Case cases[] = {
      {std::string("0 1 2 3"), PathTables::Status::Invalid, "rejected"},
      {std::nullopt, PathTables::Status::Missing, "No File For Board Analyze Exists: 5x5"},
  };
  for (const Case& c : cases) {
    vr_test::ScopedPathResource scoped(c.text);
    // A new capture for each case: an error logged by the first case cannot satisfy the checks of
    // the second.
    ZJDebug::Capture capture;
    EXPECT_EQ(PathTables::Get(5, 5).status, c.status);
    GridSolver solver;
    solver.AnalyzeBoard(*board);
    EXPECT_EQ(solver.PathCount(), 0);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.message));
    // Expected in both cases: a solver left without a table reports it this way even if the file
    // was found but refused.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "No File For Board Analyze Exists: 5x5"));

    // The bonus path still comes from a real path (the generated table), never a crash.
    engine::Random random(9);
    std::vector<int> path = GridSolver::GetRandomPath(*board, random);
    EXPECT_EQ(path.size(), 5u);
  }
}

// A table cut off at a group boundary is well formed; read as the resource it must still be
// refused, or the solver would miss every hand of the lost paths.
TEST(PathTable, AResourceThatIsNotTheWholeTableIsRejected) {
  const std::string whole = VizoRevov::GeneratePathTableText(5, 5);
  // Returns the text of the first n groups. Each cell number ends in one blank, so after n × 5
  // searches the position is just past the last cell's blank. n must not exceed the groups in the
  // text: find would return npos, and adding 1 wraps the position back to 0.
  const auto firstGroups = [](const std::string& text, size_t n) {
    size_t at = 0;
    for (size_t i = 0; i < n * 5; ++i) at = text.find(' ', at) + 1;
    return text.substr(0, at);
  };
  const auto groups = [&](size_t n) { return firstGroups(whole, n); };
  std::string swapped = whole;  // the first two groups trade places
  const std::string first = groups(1), two = groups(2);
  // "0 1 2 3 4 0 1 2 3 7 " becomes "0 1 2 3 7 0 1 2 3 4 ". The count and the cell sets stay right,
  // so only a check that sees the order can refuse this text.
  swapped.replace(0, two.size(), two.substr(first.size()) + first);
  struct Case {
    const char* name;
    std::string text;
    int width, height;
    const char* why;
  };
  const std::string cut7 = VizoRevov::GeneratePathTableText(7, 7);
  const Case cases[] = {
      {"one group", groups(1), 5, 5, "1 paths, the grid has 3113"},
      {"all but the last group", groups(3112), 5, 5, "3112 paths, the grid has 3113"},
      {"the groups reordered", swapped, 5, 5, "its paths differ from the grid's"},
      {"another size cut short", firstGroups(cut7, 1000), 7, 7, "1000 paths, the grid has"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shows that the parser alone accepts the text, so the Invalid below comes from the comparison
    // with the grid's full table.
    ASSERT_TRUE(VizoRevov::ParsePathTable(c.text, c.width, c.height)) << "well formed";
    vr_test::ScopedPathResource scoped(c.text);
    ZJDebug::Capture capture;
    EXPECT_EQ(PathTables::Get(c.width, c.height).status, PathTables::Status::Invalid);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, c.why));
    // The board has the size of the case, so the solver asks for the very table that was just
    // refused.
    VizoRevov::Board board(1, c.width, c.height, std::make_shared<engine::Random>(3));
    GridSolver solver;
    solver.AnalyzeBoard(board);
    EXPECT_EQ(solver.PathCount(), 0);
    // Asked for paths all the same (a tool, a tier check): none, with an error, never a crash.
    for (int r = 0; r < 10; ++r) EXPECT_TRUE(solver.PathsOfRank(static_cast<PokerHand::Rank>(r)).empty());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "paths asked for without a path table"));
  }
  // The same route with the uncut text must load, or the refusals above would prove nothing.
  vr_test::ScopedPathResource scoped(whole);
  EXPECT_EQ(PathTables::Get(5, 5).status, PathTables::Status::Loaded);
  EXPECT_EQ(VizoRevov::PathTableHash(*PathTables::Get(5, 5).table), VizoRevov::kPathTableHash5x5);
}

// A lookup made before the resource was reachable must not stay a failure for the process.
TEST(PathTable, AFailedLookupIsTriedAgain) {
  std::optional<std::string> served;  // nothing yet: as before the resource folder is set
  int reads = 0;
  // The loader refers to the locals served and reads, so changing served changes what the next
  // read finds.
  PathTables::SetLoader([&](std::string_view) {
    ++reads;
    return served;
  });
  auto board = std::make_unique<VizoRevov::Board>(1, 5, 5, std::make_shared<engine::Random>(4));
  GridSolver solver;
  {
    ZJDebug::Capture quiet;
    EXPECT_EQ(PathTables::Get(5, 5).status, PathTables::Status::Missing);
    // One group is well formed but not the whole table. The status moves from Missing to Invalid,
    // which shows that the first failure was not cached; the load further down shows the same for
    // Invalid.
    served = "0 1 2 3 4 ";
    EXPECT_EQ(PathTables::Get(5, 5).status, PathTables::Status::Invalid);
  }
  served = VizoRevov::GeneratePathTableText(5, 5);
  EXPECT_EQ(PathTables::Get(5, 5).status, PathTables::Status::Loaded);
  solver.AnalyzeBoard(*board);
  EXPECT_EQ(solver.PathCount(), 3113);
  // Taken after AnalyzeBoard, which may look the table up too; only the next Get is measured.
  const int before = reads;
  EXPECT_EQ(PathTables::Get(5, 5).status, PathTables::Status::Loaded);
  EXPECT_EQ(reads, before) << "a loaded table is kept";
  // The loader must go before the locals it refers to do. The checks above are EXPECTs, which do
  // not return early, so this line is reached even when one fails.
  PathTables::SetLoader(nullptr);
}

// The solver numbers table groups in 16 bits: a table with more groups is refused.
TEST(PathTable, TablesOfMoreThan65535PathsAreRefused) {
  const std::string text = VizoRevov::GeneratePathTableText(14, 14);  // 71,144 paths
  ZJDebug::Capture capture;
  EXPECT_FALSE(VizoRevov::ParsePathTable(text, 14, 14));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "71144 paths are more than 65535"));
  EXPECT_TRUE(VizoRevov::ParsePathTable(VizoRevov::GeneratePathTableText(13, 14), 13, 14))
      << "64,930 paths fit";

  // Install takes a finished table and skips the parser, so it needs its own limit. The groups are
  // all zeros here: their number, one above the limit, is what counts.
  auto big = std::make_shared<VizoRevov::PathTable>();
  big->width = big->height = 14;
  big->groups.resize(VizoRevov::kMaxPathGroups + 1);
  PathTables::Install(big);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "not installed"));
  EXPECT_NE(PathTables::Get(14, 14).table, big);
  PathTables::ClearCache();
}

TEST(PathTable, RandomPathNeverDrawsTheLastGroup) {
  // Installed directly as a table, since as a resource these two groups would be refused as
  // incomplete. With the last group left out of the draw, the first is the sole result for each
  // seed.
  vr_test::ScopedPathTable scoped(std::string("0 1 2 3 4 20 21 22 23 24 "));
  auto board = std::make_unique<VizoRevov::Board>(1, 5, 5, std::make_shared<engine::Random>(4));
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    engine::Random random(seed);
    EXPECT_EQ(GridSolver::GetRandomPath(*board, random), (std::vector<int>{0, 1, 2, 3, 4}));
  }
}

TEST(PathTable, RandomPathDrawsOverTheShippedTableButItsLastGroup) {
  auto table = PathTables::Get(5, 5).table;
  ASSERT_TRUE(table);
  // Refers into table, which therefore has to stay in scope for the whole loop.
  const auto& last = table->groups.back();
  auto board = std::make_unique<VizoRevov::Board>(1, 5, 5, std::make_shared<engine::Random>(4));
  std::set<std::vector<int>> seen;
  for (uint64_t seed = 1; seed <= 20000; ++seed) {
    engine::Random random(seed);
    std::vector<int> path = GridSolver::GetRandomPath(*board, random);
    ASSERT_FALSE(std::equal(path.begin(), path.end(), last.begin()));
    seen.insert(path);
  }
  // An even draw over 3112 groups would show about 3107 of them in 20000 tries, so 2500 leaves a
  // wide margin. The seeds are fixed, so the outcome does not vary between runs.
  EXPECT_GT(seen.size(), 2500u);
}

TEST(GridSolverMoves, NeighboursStayOnTheGridAndSkipTracedCells) {
  // Cells are numbered row by row: cell = row × 5 + column. Cell 12 is the centre with eight
  // neighbours, cell 4 ends row 0 and must not reach 5, and 25 is off the grid and has no moves.
  EXPECT_EQ(GridSolver::GetValidMoves(0, 5, 5), (std::vector<int>{1, 5, 6}));
  EXPECT_EQ(GridSolver::GetValidMoves(12, 5, 5), (std::vector<int>{6, 7, 8, 11, 13, 16, 17, 18}));
  EXPECT_EQ(GridSolver::GetValidMoves(24, 5, 5), (std::vector<int>{18, 19, 23}));
  EXPECT_EQ(GridSolver::GetValidMoves(4, 5, 5), (std::vector<int>{3, 8, 9}));
  EXPECT_TRUE(GridSolver::GetValidMoves(25, 5, 5).empty());

  VizoRevov::Hand hand;
  for (int cell : {0, 6, 7}) {
    VizoRevov::Card c(2 + cell, u'c');
    // UpdateValidMoves gets no board, so the card's position is what tells it where the path
    // stands.
    c.SetPosition(cell);
    hand.AddToHand(c);
  }
  // Moves start from the last card added, at cell 7. Its neighbours are 1, 2, 3, 6, 8, 11, 12 and
  // 13, and 6 drops out because the hand already holds it.
  EXPECT_EQ(GridSolver::UpdateValidMoves(hand, 5, 5), (std::vector<int>{1, 2, 3, 8, 11, 12, 13}));
}

}  // namespace
