/*
 * Checks how a played hand turns into points. GridSolver ranks the hands on the board's paths,
 * ScoringTracker places the played hand among them to find its tier, and tier, streak and the
 * current value of the rank make up the points that go to the log and the feedback. Many tests
 * install a path table of just the five rows, so places can be counted by hand; others use the
 * full 5 × 5 table. Bonus hands go another way: the countdown sets a percent that is paid on the
 * score so far.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/zj_debug.h"
#include "games/vizorevov/board_state.h"
#include "games/vizorevov/grid_solver.h"
#include "games/vizorevov/scoring_tracker.h"
#include "test_boards.h"

using Rank = PokerHand::Rank;
using Tier = VizoRevov::TopResultModifier;
using VizoRevov::BoardState;
using VizoRevov::GameLog;
using VizoRevov::ScoringTracker;
using vr_test::MakeBoard;
using vr_test::RowHand;

namespace {

// Hand-made boards whose rows are the only paths (see kRowsTable).
const std::vector<std::string> kPairsBoard = {
    "14c 14d 9c 5d 3h",  // pair of aces
    "13c 13d 9d 5h 3s",  // pair of kings
    "2c 2d 9h 6c 4d",    // pair of twos
    "12c 10d 8h 7s 4c",  // high card
    "12d 10h 8s 7c 4h",  // high card
};
const std::vector<std::string> kEqualPairsBoard = {
    "14c 14d 9c 5d 3h",  // aces, kickers 9 5 3
    "14h 14s 9d 5h 3s",  // aces, the same values: the same strength
    "13c 13d 9h 5c 3d",  // kings
    "12c 10d 8h 7s 4c", "12d 10h 8s 7c 4h",
};
const std::vector<std::string> kRanksBoard = {
    "2h 5h 8h 11h 13h",  // flush
    "3c 4d 5c 6s 7d",    // straight
    "9c 9d 9s 14c 12d",  // three nines
    "12c 12s 2c 3d 8c",  // pair of queens
    "4c 4s 10c 6d 7s",   // pair of fours
};
// Two royal flushes of equal strength, then a pair of twos and two high-card rows. The last row
// has four hearts and a spade, one card short of a flush.
const std::vector<std::string> kRoyalsBoard = {
    "10s 11s 12s 13s 14s", "10h 11h 12h 13h 14h", "2c 2d 3c 4d 6c",
    "7c 8d 9c 3d 5d",      "7h 8h 9h 3h 2s",
};

// Keeps a copy of each log it is handed, so tests can count how often the tracker reported a hand.
struct RecordingFeedback : VizoRevov::ScoringFeedback {
  std::vector<GameLog::ScoringLog> logs;
  void AddScoringLog(const GameLog::ScoringLog& log) override { logs.push_back(log); }
};

// Thresholds 1, 2, 3, 4 so that five rows reach every tier.
GPTunables::GPData SmallThresholds() {
  GPTunables::GPData t;
  t.ResultThresholdHigh = 2;
  t.ResultThresholdMedium = 3;
  t.ResultThresholdLow = 4;
  return t;
}

// The board is held by pointer; the boards are file-scope constants, so they are still there when
// the cases run.
struct TierCase {
  const char* name;
  const std::vector<std::string>* board;
  int playedRow;
  Tier tier;
};

class SkillTiers : public testing::TestWithParam<TierCase> {};

TEST_P(SkillTiers, PlaceAmongTheBoardsHands) {
  const TierCase& c = GetParam();
  // Has to be in place before CalculateSkillModifier, which solves the board with whatever table
  // is current.
  vr_test::ScopedPathTable table{std::string(vr_test::kRowsTable)};
  auto board = MakeBoard(*c.board);
  ScoringTracker tracker;
  tracker.Initialize(nullptr, SmallThresholds());
  ScoringTracker::SkillResult r =
      tracker.CalculateSkillModifier(*board, RowHand(*board, c.playedRow));
  EXPECT_EQ(r.tier, c.tier) << c.name;
  // Indexed by the tier's number, in the order None, Nut, High, Medium, Low. These values are
  // exact in binary, so comparing floats with EXPECT_EQ is sound.
  const float multipliers[] = {0, 4, 2, 1.5f, 1.25f};
  EXPECT_EQ(r.multiplier, multipliers[static_cast<int>(c.tier)]) << c.name;
}

// A place is one more than the hands that beat the played one, and the tier is the first threshold
// that reaches it. On kRanksBoard the queens come after flush, straight and three nines: place 4,
// within the threshold of 4, so Low. The fours are fifth, past the last threshold, so None. On
// kEqualPairsBoard both pairs of aces take place 1 together, which leaves place 2, High, to the
// kings.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkillTiers,
    testing::Values(
        TierCase{"strongest_pair_no_better_rank_is_Nut", &kPairsBoard, 0, Tier::Nut},
        TierCase{"second_pair_is_High", &kPairsBoard, 1, Tier::High},
        TierCase{"third_pair_is_Medium", &kPairsBoard, 2, Tier::Medium},
        TierCase{"equal_strengths_share_first_place_a", &kEqualPairsBoard, 0, Tier::Nut},
        TierCase{"equal_strengths_share_first_place_b", &kEqualPairsBoard, 1, Tier::Nut},
        TierCase{"after_a_shared_place_comes_the_second", &kEqualPairsBoard, 2, Tier::High},
        TierCase{"only_hand_of_its_rank_or_better_is_Nut", &kRanksBoard, 0, Tier::Nut},
        TierCase{"two_hands_in_the_High_threshold", &kRanksBoard, 1, Tier::High},
        TierCase{"three_nines_below_two_ranks", &kRanksBoard, 2, Tier::Medium},
        TierCase{"higher_ranks_count_one_by_one_Low", &kRanksBoard, 3, Tier::Low},
        TierCase{"fifth_place_has_no_tier", &kRanksBoard, 4, Tier::None},
        TierCase{"royal_flush_a_is_Nut", &kRoyalsBoard, 0, Tier::Nut},
        TierCase{"royal_flush_b_is_Nut", &kRoyalsBoard, 1, Tier::Nut}),
    [](const testing::TestParamInfo<TierCase>& info) { return std::string(info.param.name); });

// The parameterized cases are registered under Cases/SkillTiers, so this plain test can share the
// name without sharing their fixture.
TEST(SkillTiers, DefaultThresholdsOnTheFullTable) {
  // With every path of the 5 × 5 table ranked, a royal flush is Nut.
  auto board = MakeBoard({"10s 11s 12s 13s 14s", "2c 7d 3h 8s 4c", "9c 2d 6h 3s 5c",
                          "8d 4h 9s 6c 2h", "3d 7h 5s 9d 6d"});
  ScoringTracker tracker;
  tracker.Initialize(nullptr, GPTunables::GPData{});
  EXPECT_EQ(tracker.CalculateSkillModifier(*board, RowHand(*board, 0)).tier, Tier::Nut);
  GridSolver solver;
  solver.AnalyzeBoard(*board);
  // Confirms that the full table was in use and not a rows table left over from another test.
  EXPECT_EQ(solver.PathCount(), 3113);
}

// Without a table there are no solved hands, so nothing counts as better than the played one. Even
// the pair of fours, which gets no tier with the rows table, becomes Nut.
TEST(SkillTiers, MissingTableMakesEveryHandNut) {
  vr_test::ScopedPathResource none{std::nullopt};
  auto board = MakeBoard(kRanksBoard);
  ScoringTracker tracker;
  tracker.Initialize(nullptr, GPTunables::GPData{});
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(tracker.CalculateSkillModifier(*board, RowHand(*board, row)).tier, Tier::Nut);
}

// A session on a board that never changes (the hand stays in place between plays).
struct Session {
  vr_test::ScopedPathTable table{std::string(vr_test::kRowsTable)};
  BoardState state{std::make_shared<engine::Random>(1), 5};
  RecordingFeedback feedback;
  ScoringTracker tracker;

  Session(const std::vector<std::string>& rows, GPTunables::GPData tuning = SmallThresholds()) {
    auto board = MakeBoard(rows);
    state.dataModel = *board;
    tracker.Initialize(&feedback, tuning);
  }
  // Plays one row and returns the newest log. The reference points into the tracker's list, so
  // read it before the next play, which may move the list. The play has to score: otherwise this
  // returns an older log, or reads the end of an empty list.
  const GameLog::ScoringLog& Play(int row) {
    state.currentHand = RowHand(state.dataModel, row);
    tracker.OnHandPlayed(state);
    return tracker.GameLog()->ScoringLogs().back();
  }
};

// The steps run in order on one tracker, since each streak count builds on the play before. From
// the third tiered hand on, 2 is added to the tier's multiplier; a hand without a tier sets the
// count back to 0 and is paid its plain value although its modifier is 0. The flush earns 2000
// again at the end, so playing a hand does not by itself lower its value: UpdateDynamicScoring
// does that.
TEST(Scoring, StreaksAddTheBonusFromTheThirdTieredHand) {
  Session s(kRanksBoard);
  struct Step {
    int row;
    Tier tier;
    int streak;
    float modifier;
    int points;
  };
  const Step steps[] = {
      {0, Tier::Nut, 1, 4, 2000},       // flush 500 × 4
      {1, Tier::High, 2, 2, 800},       // straight 400 × 2
      {3, Tier::Low, 3, 3.25f, 81},     // pair 25 × (1.25 + 2) = 81.25
      {2, Tier::Medium, 4, 3.5f, 700},  // three of a kind 200 × (1.5 + 2)
      {4, Tier::None, 0, 0, 25},        // untiered: exactly the value, streak reset
      {0, Tier::Nut, 1, 4, 2000},
  };
  for (const Step& step : steps) {
    const GameLog::ScoringLog& log = s.Play(step.row);
    EXPECT_EQ(log.topResult, step.tier) << "row " << step.row;
    EXPECT_EQ(log.streakCount, step.streak) << "row " << step.row;
    EXPECT_EQ(log.modifier, step.modifier) << "row " << step.row;
    EXPECT_EQ(log.totalPoints, step.points) << "row " << step.row;
  }
  EXPECT_EQ(s.feedback.logs.size(), 6u);
  EXPECT_EQ(s.tracker.GameLog()->TotalScore(), 2000 + 800 + 81 + 700 + 25 + 2000);
}

// With a pair worth 25, the first two plays give 25 × 4 = 100 and the third 25 × (4 + 2) = 150.
TEST(Scoring, NutPairsScoreFourTimesThenSixTimesFromTheThird) {
  Session s(kPairsBoard, GPTunables::GPData{});
  EXPECT_EQ(s.Play(0).totalPoints, 100);
  EXPECT_EQ(s.Play(0).totalPoints, 100);
  EXPECT_EQ(s.Play(0).totalPoints, 150);
}

TEST(Scoring, StreaksSwitchedOffNeitherCountNorAdd) {
  Session s(kPairsBoard, GPTunables::GPData{});
  s.tracker.SetStreaksEnabled(false);
  // Four plays go past the third, where the streak bonus would otherwise lift the points to 150.
  for (int i = 0; i < 4; ++i) {
    const GameLog::ScoringLog& log = s.Play(0);
    EXPECT_EQ(log.streakCount, 0);
    EXPECT_EQ(log.totalPoints, 100);
  }
}

TEST(Scoring, PointsRoundHalfToEvenInSinglePrecision) {
  Session s(kPairsBoard);
  // The 0 is Tier::None: 25 × 0.6 = 15, and no other rank is raised. The odd value is needed to
  // get a product that ends in exactly one half.
  s.tracker.UpdateDynamicScoring(Rank::Pair, 0);  // the pair is now worth 15
  ASSERT_EQ(s.tracker.GetCurrentScoringValueForRank(Rank::Pair), 15);
  s.tracker.SetStreaksEnabled(false);
  // 22.5 lies midway between 22 and 23 and goes to the even one; rounding half up would give 23.
  EXPECT_EQ(s.Play(2).totalPoints, 22) << "Medium: 1.5 × 15 = 22.5";

  Session low(kRanksBoard);
  low.tracker.SetStreaksEnabled(false);
  EXPECT_EQ(low.Play(3).totalPoints, 31) << "Low: 1.25 × 25 = 31.25";
}

// A tuning given straight to the tracker is not range-checked: the arithmetic itself never
// overflows, it saturates at the int range.
TEST(Scoring, ExtremeTuningSaturatesInsteadOfOverflowing) {
  GPTunables::GPData huge = SmallThresholds();
  huge.BaseScorePair = INT_MAX;
  huge.ResultModifierNut = 1e38f;
  huge.HandPlayedScoreIncrement = 1e30f;
  Session s(kPairsBoard, huge);
  s.tracker.SetStreaksEnabled(false);
  EXPECT_EQ(s.Play(0).totalPoints, INT_MAX) << "1e38 × a base beyond the int range";
  // The second play adds INT_MAX to a total that is already INT_MAX, which sets up the check of
  // the sum below.
  EXPECT_EQ(s.Play(0).totalPoints, INT_MAX);
  EXPECT_EQ(s.tracker.GameLog()->TotalScore(), INT_MAX) << "the total saturates too";

  // The 1 is Tier::Nut. The flush would become about 500 + 1e30 × 500, far above INT_MAX, while
  // the high card gains 1e30 × 0 and stays at 0.
  s.tracker.UpdateDynamicScoring(Rank::TwoPair, 1);  // every other rank gains 1e30 × its default
  EXPECT_EQ(s.tracker.GetCurrentScoringValueForRank(Rank::Flush), INT_MAX);
  EXPECT_EQ(s.tracker.GetCurrentScoringValueForRank(Rank::HighCard), 0) << "its default is 0";

  GPTunables::GPData swing = SmallThresholds();
  swing.HandPlayedScoreDecrement = 20;  // each play multiplies the value by -19
  Session t(kPairsBoard, swing);
  // The value flips its sign at each step: 500, -9500, 180500 and so on. The sixth step would
  // reach about 23.5 billion and saturates. Which end it stops at depends on whether the number of
  // steps is odd or even, so the check accepts both.
  for (int i = 0; i < 12; ++i) t.tracker.UpdateDynamicScoring(Rank::Flush, 1);
  const int flush = t.tracker.GetCurrentScoringValueForRank(Rank::Flush);
  EXPECT_TRUE(flush == INT_MAX || flush == INT_MIN) << flush;
}

TEST(Scoring, ClosedGateScoresNothing) {
  Session s(kPairsBoard);
  bool open = true;
  // The gate reads open by reference, so the assignment further down closes it without setting a
  // new gate.
  s.tracker.SetHandGate([&] { return open; });
  s.Play(0);
  open = false;
  // Play is not used here: with the gate closed no log is added, and it would return the one from
  // the first hand.
  s.state.currentHand = RowHand(s.state.dataModel, 0);
  s.tracker.OnHandPlayed(s.state);
  s.tracker.OnBonusHandPlayed(s.state);
  EXPECT_EQ(s.tracker.GameLog()->ScoringLogs().size(), 1u);
  EXPECT_EQ(s.feedback.logs.size(), 1u);
}

// Dynamic hand values: (1 - 0.4) × value for the played rank, + 0.1 × default for the others
// unless the hand was an untiered pair or high card, truncated, in single precision.
TEST(DynamicHandValues, MoveAfterEachHand) {
  ScoringTracker t;
  t.Initialize(nullptr, GPTunables::GPData{});
  // The truncated value is the start of the next step: 9 × 0.6 = 5.4 becomes 5, then 5 gives 3, 3
  // gives 1.8 and so 1, and 1 gives 0.6 and so 0. Carrying the fractions along would still leave 1
  // at the end.
  std::vector<int> pairValues;
  for (int i = 0; i < 7; ++i) {
    pairValues.push_back(t.GetCurrentScoringValueForRank(Rank::Pair));
    t.UpdateDynamicScoring(Rank::Pair, static_cast<int>(Tier::None));
  }
  EXPECT_EQ(pairValues, (std::vector<int>{25, 15, 9, 5, 3, 1, 0}));
  EXPECT_EQ(t.GetCurrentScoringValueForRank(Rank::TwoPair), 100) << "untiered pairs raise nothing";

  struct Case {
    Rank played;
    Tier tier;
    std::vector<int> after;  // HighCard .. RoyalFlush
  };
  // After a tiered hand the pair rises from 25 by 2.5 to 27.5, kept as 27, and two pair from 100
  // to 110. An untiered two pair still raises the others, since only pairs and high cards are
  // exempt. The high card stays at 0 because a tenth of its default is 0.
  const Case cases[] = {
      {Rank::Pair, Tier::Nut, {0, 15, 110, 220, 440, 550, 660, 770, 880, 1100}},
      {Rank::HighCard, Tier::Low, {0, 27, 110, 220, 440, 550, 660, 770, 880, 1100}},
      {Rank::TwoPair, Tier::None, {0, 27, 60, 220, 440, 550, 660, 770, 880, 1100}},
      {Rank::HighCard, Tier::None, {0, 25, 100, 200, 400, 500, 600, 700, 800, 1000}},
      {Rank::RoyalFlush, Tier::High, {0, 27, 110, 220, 440, 550, 660, 770, 880, 600}},
  };
  for (const Case& c : cases) {
    ScoringTracker fresh;
    fresh.Initialize(nullptr, GPTunables::GPData{});
    fresh.UpdateDynamicScoring(c.played, static_cast<int>(c.tier));
    std::vector<int> after;
    for (int r = 0; r < 10; ++r)
      after.push_back(fresh.GetCurrentScoringValueForRank(static_cast<Rank>(r)));
    EXPECT_EQ(after, c.after) << PokerHand::RankName(c.played) << " "
                              << VizoRevov::TopResultModifierName(c.tier);
    // The defaults must not move with the current values, as each raise is a tenth of the default
    // and not of the current value.
    EXPECT_EQ(fresh.GetBaseScoringValueForRank(Rank::RoyalFlush), 1000);
  }
}

// The bonus percent: 20 % with 10 s left (the medium time shadows the 30 % step), 10 % at 5 s.
TEST(BonusPercent, FollowsTheSecondsLeft) {
  struct Case {
    int bonusMediumTime;
    int secondsLeft;
    int percent;  // -1: unchanged from the value before
  };
  // A step takes effect at its exact second: 9 and 0 match none and change nothing. With the
  // medium time moved to 8, second 10 is free for the 30 % step and second 8 gives 20 %.
  const Case cases[] = {
      {10, 10, 20}, {10, 5, 10}, {10, 9, -1}, {10, 0, -1}, {8, 10, 30}, {8, 8, 20},
  };
  for (const Case& c : cases) {
    GPTunables::GPData tuning;
    tuning.BonusHandMediumTime = c.bonusMediumTime;
    ScoringTracker t;
    t.Initialize(nullptr, tuning);
    t.BonusHandCountdownAdjustValues(c.secondsLeft);
    for (Rank r : {Rank::FullHouse, Rank::FourOfAKind, Rank::StraightFlush, Rank::RoyalFlush}) {
      // The tracker is new, so for a second that changes nothing the value before is still the
      // default.
      int expected = c.percent >= 0 ? c.percent : t.GetBaseScoringValueForRank(r);
      EXPECT_EQ(t.GetCurrentScoringValueForRank(r), expected)
          << "medium time " << c.bonusMediumTime << ", " << c.secondsLeft << " s left";
    }
    // For the four ranks above, the percent replaces the point value; the flush is not among them
    // and keeps its 500.
    EXPECT_EQ(t.GetCurrentScoringValueForRank(Rank::Flush), 500);
  }
}

// A bonus hand played with some seconds left, on top of a given score.
struct BonusCase {
  int secondsLeft;
  int scoreSoFar;
  const char* hand;
  int points;  // -1: no log
  Tier tier;
};

class BonusHand : public testing::TestWithParam<BonusCase> {};

// The score so far is planted as one earlier log, then the countdown and the bonus hand follow.
// The bonus is logged with its points as base and total and a modifier of 0, as neither tier
// multiplier nor streak applies to it.
TEST_P(BonusHand, PaysAPercentOfTheScoreSoFar) {
  const BonusCase& c = GetParam();
  ScoringTracker t;
  RecordingFeedback feedback;
  t.Initialize(&feedback, GPTunables::GPData{});
  GameLog::ScoringLog earlier;
  earlier.totalPoints = c.scoreSoFar;
  earlier.streakCount = 2;
  t.GameLog()->AddScoringLog(earlier);
  // Set on the class and not on a tracker, so the value carries over between tests and each bonus
  // test sets its own.
  ScoringTracker::SetHandToBeat(Rank::FullHouse);
  t.BonusHandCountdownAdjustValues(10);
  // Steps fire at their exact second, so the countdown is replayed: 10 always, 5 only if play came
  // that late. With 6 seconds left the 20 % still holds.
  if (c.secondsLeft <= 5) t.BonusHandCountdownAdjustValues(5);

  BoardState state(std::make_shared<engine::Random>(1), 5);
  state.currentHand = vr_test::H(c.hand);
  t.OnBonusHandPlayed(state);
  const auto& logs = t.GameLog()->ScoringLogs();
  // A hand that does not beat the one to beat leaves just the planted log and reports nothing.
  if (c.points < 0) {
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_TRUE(feedback.logs.empty());
    return;
  }
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[1].totalPoints, c.points);
  EXPECT_EQ(logs[1].basePoints, c.points);
  EXPECT_EQ(logs[1].topResult, c.tier);
  EXPECT_EQ(logs[1].modifier, 0);
  EXPECT_EQ(logs[1].streakCount, t.StreakCount()) << "the tracker's own streak, unchanged";
  EXPECT_EQ(t.GameLog()->TotalScore(), c.scoreSoFar + c.points);
  EXPECT_EQ(feedback.logs.size(), 1u);
}

// 4000 × 20 % = 800 and 4000 × 10 % = 400. 4015 × 10 % = 401.5 is paid as 401: the fraction is cut
// off, while rounding half to even would give 402. The last hand is itself a full house, and equal
// rank is not enough to beat a full house.
INSTANTIATE_TEST_SUITE_P(
    Cases, BonusHand,
    testing::Values(BonusCase{6, 4000, "9c 9d 9h 9s 2c", 800, Tier::BonusHand20},
                    BonusCase{5, 4000, "9c 9d 9h 9s 2c", 400, Tier::BonusHand10},
                    BonusCase{3, 4015, "10s 11s 12s 13s 14s", 401, Tier::BonusHand10},
                    BonusCase{10, 4015, "2h 3h 4h 5h 6h", 803, Tier::BonusHand20},
                    BonusCase{10, 4000, "9c 9d 9h 13s 13c", -1, Tier::None}));

TEST(BonusHand, UnexpectedPercentIsLoggedAndNotScored) {
  GPTunables::GPData tuning;
  // With 10 seconds left this becomes the current percent. The log names its tier after the
  // percent and there is none for 25, so the hand is refused with an error instead of being logged
  // under a wrong tier.
  tuning.BonusHandMediumTimeScore = 25;
  ScoringTracker t;
  t.Initialize(nullptr, tuning);
  t.BonusHandCountdownAdjustValues(10);
  ScoringTracker::SetHandToBeat(Rank::FullHouse);
  BoardState state(std::make_shared<engine::Random>(1), 5);
  state.currentHand = vr_test::H("9c 9d 9h 9s 2c");
  ZJDebug::Capture capture;
  t.OnBonusHandPlayed(state);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "25 is not an expected value"));
  EXPECT_TRUE(t.GameLog()->ScoringLogs().empty());
}

TEST(Scoring, PlayedHandOnARealBoardIsFoundAmongTheSolvedHands) {
  // On seeded boards, the played hand (any table path) is one of the solver's hands, and its
  // place is consistent: a Nut hand has no hand of a higher rank and none stronger of its own.
  auto table = VizoRevov::PathTables::Get(5, 5).table;
  ASSERT_TRUE(table);
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    auto board =
        std::make_unique<VizoRevov::Board>(1, 5, 5, std::make_shared<engine::Random>(seed));
    GridSolver solver;
    solver.AnalyzeBoard(*board);
    ASSERT_EQ(solver.PathCount(), 3113);
    // The best hand of the board.
    Rank top = Rank::HighCard;
    // Goes down from the royal flush and stops at the first rank that has a hand.
    for (int r = 9; r >= 0; --r)
      if (solver.CountOfRank(static_cast<Rank>(r))) {
        top = static_cast<Rank>(r);
        break;
      }
    // Points into the list returned by PathsOfRank, so the solver must stay alive and unchanged
    // until HandOf has used it. Among equal strengths the first path is kept, which is enough,
    // since equal strengths share a place.
    const GridSolver::SolvedPath* best = nullptr;
    for (const auto& p : solver.PathsOfRank(top))
      if (!best || p.strength > best->strength) best = &p;
    ScoringTracker tracker;
    tracker.Initialize(nullptr, GPTunables::GPData{});
    EXPECT_EQ(tracker.CalculateSkillModifier(*board, solver.HandOf(*best)).tier, Tier::Nut) << seed;
  }
}

}  // namespace

namespace {

// The place counts from 1. Where two hands share a place, as the aces and the royal flushes do,
// the one on the earlier row is expected. The pair of twos is second on kRoyalsBoard although two
// hands beat it, because the royal flushes take one place together. A sixth place among five hands
// gives no hand and an error.
TEST(NthBestHand, CountsHigherRanksThenDistinctStrengths) {
  vr_test::ScopedPathTable table{std::string(vr_test::kRowsTable)};
  struct Case {
    const std::vector<std::string>* board;
    int n;
    const char* hand;  // nullptr: none
  };
  const Case cases[] = {
      {&kRanksBoard, 1, "2h 5h 8h 11h 13h "},  // the flush
      {&kRanksBoard, 4, "12c 12s 2c 3d 8c "},  // the queens, after three higher ranks
      {&kRanksBoard, 5, "4c 4s 10c 6d 7s "},
      {&kRanksBoard, 6, nullptr},
      {&kEqualPairsBoard, 1, "14c 14d 9c 5d 3h "},  // two aces pairs share the first place
      {&kEqualPairsBoard, 2, "13c 13d 9h 5c 3d "},
      {&kRoyalsBoard, 1, "10s 11s 12s 13s 14s "},  // royal flushes hold the first place
      {&kRoyalsBoard, 2, "2c 2d 3c 4d 6c "},
  };
  for (const Case& c : cases) {
    auto board = MakeBoard(*c.board);
    ZJDebug::Capture capture;
    std::optional<VizoRevov::Hand> hand = GridSolver::NthBestHand(*board, c.n);
    if (!c.hand) {
      EXPECT_FALSE(hand) << c.n;
      EXPECT_TRUE(capture.Contains(engine::LogLevel::Error,
                                   "The requested value exceeds the number of hands"));
      continue;
    }
    ASSERT_TRUE(hand) << c.n;
    // The expected texts end in a blank because PrintHand writes one after each card.
    EXPECT_EQ(hand->PrintHand(), c.hand) << c.n;
  }
}

}  // namespace

namespace {

// The solver's counts agree with the rules applied path by path, on the shipped grid, on a
// grid whose table is larger than one counting chunk, and with two decks (cards may repeat).
TEST(GridSolverCounts, AgreeWithTheRulesPathByPath) {
  struct Case {
    int decks, width, height;
  };
  // One deck fills up to 52 cells, enough for 7 × 7 = 49; the 64 cells of 8 × 8 need two decks.
  for (Case c : {Case{1, 5, 5}, Case{1, 7, 7}, Case{2, 5, 5}, Case{2, 8, 8}}) {
    const std::string text = VizoRevov::GeneratePathTableText(c.width, c.height);
    // Serves the complete text for this size, as a partial one would be refused and the solver
    // would count nothing.
    vr_test::ScopedPathResource table{text};
    auto parsed = VizoRevov::ParsePathTable(text, c.width, c.height);
    ASSERT_TRUE(parsed);
    for (uint64_t seed : {1u, 2u}) {
      VizoRevov::Board board(c.decks, c.width, c.height, std::make_shared<engine::Random>(seed));
      GridSolver solver;
      solver.AnalyzeBoard(board);
      int expected[10] = {};
      // Builds each hand card by card and lets Hand::HandRank judge it, independently of the way
      // the solver counts.
      for (const auto& g : parsed->groups) {
        VizoRevov::Hand h;
        for (uint8_t cell : g) h.AddToHand(*board.GetBoardCard(cell));
        ++expected[static_cast<int>(h.HandRank())];
      }
      for (int r = 0; r < 10; ++r)
        EXPECT_EQ(solver.CountOfRank(static_cast<Rank>(r)), expected[r])
            << c.decks << " decks " << c.width << "x" << c.height << " rank " << r;
      // The solver must account for each group once: none dropped, none counted twice.
      EXPECT_EQ(solver.PathCount(), static_cast<int>(parsed->groups.size()));
    }
  }
}

}  // namespace
