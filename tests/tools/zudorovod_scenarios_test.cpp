// The scenario lines: their text both ways, their exact equities, the generator and the checker.

#include <gtest/gtest.h>

#include <cmath>

#include "tools/zudorovod_scenarios.h"

namespace zs = ZudorovodIvizScenarios;

// A percentage must survive the trip to text and back bit for bit, so the check is plain equality
// and not a tolerance. The list has a repeating fraction, a value just below 100 and two tiny
// ones, which a shortest-form printer would tend to write with an exponent.
TEST(ScenarioLines, PercentTextReadsBackTheSameDouble) {
  for (double v : {0.0, 100.0, 50.0, 100.0 / 3.0, 33.1179666666667, 1e-7, 99.99999999999999,
                   4.5e-05, 57.16484928318341}) {
    const std::string text = zs::FormatPercent(v);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(std::stod(text), v) << text;
  }
  EXPECT_EQ(zs::FormatPercent(50.0), "50");
  EXPECT_EQ(zs::FormatPercent(12.5), "12.5");
}

TEST(ScenarioLines, BuiltInLinesReadAndWriteBackUnchanged) {
  // The whole text is compared, so a built-in line must already be spelled the way FormatLine
  // spells it; a percentage ending in a spare zero would fail here.
  for (std::string_view text : zs::BuiltInLines()) {
    const auto line = zs::ParseLine(text);
    ASSERT_TRUE(line) << text;
    EXPECT_EQ(line->spot.kind, zs::Kind::Rate);
    EXPECT_EQ(line->spot.players, 3);
    EXPECT_EQ(zs::FormatLine(*line), text);
  }
}

TEST(ScenarioLines, ChooseLinesOfTwoAndThreeSeats) {
  const char* lines[] = {
      "2,2,0,Ac,Kd,Qh,Qs,0n,0n,0n,0n,0n,0n,0n,42.83515117403744,57.16484882596256,0",
      "2,3,4,9h,8h,Ac,Ad,7c,2s,Th,Jh,2d,3c,0n,20,75,5",
  };
  for (const char* text : lines) {
    const auto line = zs::ParseLine(text);
    ASSERT_TRUE(line) << text;
    EXPECT_EQ(line->spot.kind, zs::Kind::Choose);
    EXPECT_EQ(zs::FormatLine(*line), text);
  }
}

TEST(ScenarioLines, MalformedLinesAreRefusedWithAReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // The rows break a readable line in one place. A decimal comma in "33,1" splits one field in two
  // and so fails on the field count. An unused equity is 0n on a rate line but 0 on a choose line,
  // and a carriage return left at the end spoils the last 0n.
  const Case cases[] = {
      {"1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1", "fields"},
      {"1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1,0n,0n,0n", "fields"},
      {"0,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1,0n,0n", "round kind"},
      {"1,4,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1,0n,0n", "player count"},
      {"1,3,3,8s,3x,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1,0n,0n", "no card"},
      {"1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3h,0n,0n,33.1,0n,0n", "twice"},
      {"1,3,3,8s,3h,Ac,Kd,0n,0n,9d,6h,3d,0n,0n,33.1,0n,0n", "must be empty"},
      {"2,2,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1,66.9,0", "needs its cards"},
      {"2,2,3,8s,3h,Ac,Kd,7c,7d,9d,6h,3d,0n,0n,33.1,66.9,0", "must be empty"},
      {"1,3,4,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1,0n,0n", "community card count"},
      {"1,3,2,8s,3h,0n,0n,0n,0n,9d,6h,0n,0n,0n,33.1,0n,0n", "community card count"},
      {"1,3,3,8s,3h,0n,0n,0n,0n,9d,0n,3d,6h,0n,33.1,0n,0n", "gap"},
      {"1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33,1,0n,0n", "fields"},
      {"1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1x,0n,0n", "not a number"},
      {"1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1,0,0n", "0n"},
      {"2,2,3,8s,3h,Ac,Kd,0n,0n,9d,6h,3d,0n,0n,33.1,66.9,5", "is not 0"},
      {"1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1,0n,0n\r", "0n"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(zs::ParseLine(c.text, &error)) << c.text;
    // Matching part of the reason shows that the intended check refused the line, not some other
    // one.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
}

// Independent exact figures for the built-in lines (and the band the second one really has).
TEST(ScenarioLines, BuiltInSpotsHaveTheirExactEquities) {
  const double exact[] = {33.0283, 49.9770, 49.7666, 51.6930};
  for (size_t i = 0; i < 4; ++i) {
    const auto line = zs::ParseLine(zs::BuiltInLines()[i]);
    // The figures have four decimals, so the tolerance is half a unit of the last one.
    EXPECT_NEAR(zs::ExactEquities(line->spot)[0], exact[i], 5e-5) << zs::BuiltInLines()[i];
  }
  // The limits are probed from close by: with three players 49.9770 is band 1 and 50.028 is band
  // 2, while with two players 50.0 is still band 1.
  EXPECT_EQ(zs::BandOf(3, 50.0280166666667), 2);
  EXPECT_EQ(zs::BandOf(3, 49.9770), 1);
  EXPECT_EQ(zs::BandOf(2, 50.0), 1);
  EXPECT_EQ(zs::BandOf(2, 66.0), 2);
  EXPECT_EQ(zs::BandOf(3, 32.999), 0);
}

TEST(ScenarioCheck, ReportsEveryDifferenceByLine) {
  // The zeros only fill the equity fields; ExactLine works from the spot and writes the true
  // figures.
  const std::string exactFlop =
      zs::ExactLine(zs::ParseLine("2,3,3,9h,8h,Ac,Ad,7c,2s,Th,Jh,2d,0n,0n,0,0,0")->spot);
  const std::string text = std::string(zs::BuiltInLines()[0]) + "\n\n" + exactFlop + "\n" +
                           "2,2,5,Ac,Kd,Qh,Qs,0n,0n,2c,3d,4h,9s,Ts,100,0,0\n" +
                           "1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d\n";
  const zs::CheckReport report = zs::Check(text, 2);
  EXPECT_EQ(report.lines, 4);
  ASSERT_EQ(report.builtIns.size(), 1u);
  EXPECT_EQ(report.builtIns[0].lineNumber, 1);
  EXPECT_NEAR(report.builtIns[0].exactEquity, 33.0283, 5e-5);
  ASSERT_EQ(report.differences.size(), 2u);
  EXPECT_EQ(report.differences[0].lineNumber, 4);  // queens win on that river
  EXPECT_EQ(report.differences[0].expected, "2,2,5,Ac,Kd,Qh,Qs,0n,0n,2c,3d,4h,9s,Ts,0,100,0");
  EXPECT_EQ(report.differences[1].lineNumber, 5);
  // A line that cannot be read has no corrected text, so the field carries the parser's reason
  // instead.
  EXPECT_NE(report.differences[1].expected.find("fields"), std::string::npos);
  EXPECT_FALSE(report.Clean());
}

// Small groups, generated twice: the same lines; every line exact, distinct, of its group, and
// rate lines spread over the three bands.
TEST(ScenarioGenerator, GroupsAreDeterministicExactAndSpread) {
  zs::GenerateOptions options;
  options.linesPerGroup = 15;
  options.threads = 2;
  for (const zs::Group& group :
       {zs::Group{zs::Kind::Rate, 3, 5}, zs::Group{zs::Kind::Rate, 2, 4},
        zs::Group{zs::Kind::Choose, 3, 4}, zs::Group{zs::Kind::Choose, 2, 5}}) {
    const std::vector<std::string> lines = zs::GenerateGroup(group, options);
    zs::GenerateOptions oneThread = options;
    oneThread.threads = 1;
    // The thread count may change how the work is shared out but not the lines or their order.
    EXPECT_EQ(lines, zs::GenerateGroup(group, oneThread));
    ASSERT_EQ(lines.size(), 15u);
    std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), lines.size());
    std::array<int, 3> bands{};
    for (const std::string& text : lines) {
      const auto line = zs::ParseLine(text);
      ASSERT_TRUE(line) << text;
      EXPECT_EQ(line->spot.kind, group.kind);
      EXPECT_EQ(line->spot.players, group.players);
      EXPECT_EQ(static_cast<int>(line->spot.board.size()), group.boardCards);
      EXPECT_EQ(zs::ExactLine(line->spot), text);
      if (group.kind == zs::Kind::Rate) {
        ++bands[static_cast<size_t>(zs::BandOf(group.players, line->equities[0]))];
      } else {
        // No shared best equity: the right pick never rests on seat order alone.
        const auto& e = line->equities;
        // Only the seats in play are searched, since a two-player line has a filler 0 in its third
        // place.
        const double best = *std::max_element(e.begin(), e.begin() + group.players);
        EXPECT_EQ(std::count(e.begin(), e.begin() + group.players, best), 1) << text;
      }
    }
    if (group.kind == zs::Kind::Rate) {
      EXPECT_EQ(bands, (std::array<int, 3>{5, 5, 5}));
    }
  }
  options.seed += 1;
  EXPECT_NE(zs::GenerateGroup({zs::Kind::Rate, 3, 5}, options),
            zs::GenerateGroup({zs::Kind::Rate, 3, 5}, zs::GenerateOptions{20250101, 15, 2}));
}
