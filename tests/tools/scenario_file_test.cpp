// The shipped scenario file: every line recomputed exactly, and a part of it generated anew.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/zudorovod_scenarios.h"

namespace zs = ZudorovodIvizScenarios;

namespace {

std::string ShippedFile() {
  const std::string path =
      std::string(TRAINER_RESOURCE_DIR) + "/Scenarios/ZudorovodIvizScenarios.csv";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("the scenario file is missing: " + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

TEST(ShippedScenarios, EveryLineIsExact) {
  const zs::CheckReport report = zs::Check(ShippedFile());
  for (const auto& d : report.differences)
    ADD_FAILURE() << "line " << d.lineNumber << ": " << d.found << "\n  expected " << d.expected;
  // The built-in lines stay as the game carries them; their distance from exact is shown.
  ASSERT_EQ(report.builtIns.size(), 4u);
  for (const auto& b : report.builtIns)
    std::printf("built-in line %d: file %.10g, exact %.10g, off by %+.4f\n", b.lineNumber,
                b.fileEquity, b.exactEquity, b.fileEquity - b.exactEquity);
  EXPECT_GE(report.lines, 4 + 16 * 500);
}

TEST(ShippedScenarios, EveryGroupHasItsLinesAndTheFileEndsWithALineFeed) {
  const std::string text = ShippedFile();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::vector<std::string> lines = Lines(text);
  std::map<std::tuple<zs::Kind, int, int>, int> perGroup;
  for (const std::string& line : lines) {
    const auto parsed = zs::ParseLine(line);
    ASSERT_TRUE(parsed) << line;
    ++perGroup[{parsed->spot.kind, parsed->spot.players,
                static_cast<int>(parsed->spot.board.size())}];
  }
  for (const zs::Group& g : zs::Groups())
    EXPECT_GE((perGroup[{g.kind, g.players, g.boardCards}]), 500)
        << (g.kind == zs::Kind::Rate ? "rate" : "choose") << " " << g.players << " players, "
        << g.boardCards << " cards";
}

// The groups that are quick to deal again, generated with the file's settings: the same lines
// at the same places (the tool writes the whole file the same way).
TEST(ShippedScenarios, QuickGroupsGenerateTheSameLinesAgain) {
  const std::vector<std::string> lines = Lines(ShippedFile());
  size_t at = zs::BuiltInLines().size();
  for (const zs::Group& g : zs::Groups()) {
    const bool quick = g.boardCards >= 4 || (g.kind == zs::Kind::Rate && g.boardCards == 0);
    const zs::GenerateOptions options;
    if (!quick) {
      at += static_cast<size_t>(options.linesPerGroup);
      continue;
    }
    const std::vector<std::string> again = zs::GenerateGroup(g, options);
    ASSERT_LE(at + again.size(), lines.size());
    for (size_t i = 0; i < again.size(); ++i)
      ASSERT_EQ(lines[at + i], again[i]) << "line " << at + i + 1;
    at += again.size();
  }
  EXPECT_EQ(at, lines.size());
}
