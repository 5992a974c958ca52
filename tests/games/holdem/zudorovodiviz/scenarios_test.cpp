/*
 * Checks how ZudorovodIvizGame turns comma-separated scenario text into playable rounds. The
 * constructor sorts the lines into a rate list and a choose list and logs those it rejects; a test
 * can then load a round by index or at random and read its cards, verdict or showdown. Draws and
 * deals take their numbers from the one shared engine generator, so tests that depend on an
 * outcome seed it just before the call. In the variant arguments 0 stands for the rate list and 1
 * for the choose list.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/zj_debug.h"
#include "games/holdem/zudorovodiviz/zudorovod_iviz_game.h"
#include "zi_lines.h"

namespace {

using zi_test::ChooseLine;
using zi_test::RateLine;
using Variant = SHTunables::SHVariant;

std::string Texts(const std::vector<TablePoker::Card>& cards) {
  std::string s;
  for (const auto& c : cards) s += (s.empty() ? "" : " ") + c.ToString();
  return s;
}

// An undealt slot prints as "--" instead of being skipped, so a card's place in the text still
// tells its place on the board.
std::string Board(const ZudorovodIvizGame& game) {
  std::string s;
  for (const auto& slot : game.GetBoardCards())
    s += (s.empty() ? "" : " ") + (slot ? slot->ToString() : std::string("--"));
  return s;
}

// The two stock lines give player 1 the same cards and differ in player count, 2 against 3. That
// count is what tells them apart in the draw tests below.
const std::string kRate = RateLine(2, "55.5");
const std::string kChoose = ChooseLine(3, "40", "39", "21");

TEST(ScenarioFile, LinesGoToTheirListsAndBadOnesAreLeftOut) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> rate, choose;
    // One error is expected per rejected line, so a row with two bad lines expects 2.
    int errors;
  };
  // Three players instead of two makes this line differ from kRate, so the rows with two rate
  // lines can show that file order survives.
  const std::string rate2 = RateLine(3, "20");
  const Row rows[] = {
      {"nothing", "", {}, {}, 0},
      {"a line feed at the end adds nothing", kRate + "\n" + kChoose + "\n", {kRate}, {kChoose}, 0},
      {"blank lines between scenarios add nothing", "\n" + kChoose + "\n\n\n" + kRate + "\n\n",
       {kRate}, {kChoose}, 0},
      {"carriage returns are dropped", kRate + "\r\n" + rate2 + "\r\n\r\n", {kRate, rate2}, {}, 0},
      {"file order is kept", rate2 + "\n" + kChoose + "\n" + kRate, {rate2, kRate}, {kChoose}, 0},
      {"a choose line with fifteen fields", kRate + "\n2,3,0,As,Kd,Qh,Qs,7c,2d,0n,0n,0n,0n,0n,40",
       {kRate}, {}, 1},
      {"a rate line with fourteen fields", "1,2,0,As,Kd,0n,0n,0n,0n,0n,0n,0n,0n,0n\n" + kChoose,
       {}, {kChoose}, 1},
      {"four players", "1,4,0,As,Kd,0n,0n,0n,0n,0n,0n,0n,0n,0n,50,0n,0n\n" + kRate, {kRate}, {}, 1},
      {"an equity that is no number", ChooseLine(3, "40", "0n", "21") + "\n" + RateLine(2, "x"),
       {}, {}, 2},
      {"a comma decimal adds a field", RateLine(2, "55,5") + "\n" + kRate, {kRate}, {}, 1},
      {"equities outside 0 to 100; the limits themselves are kept",
       RateLine(2, "1e10") + "\n" + ChooseLine(3, "40", "-0.5", "21") + "\n" + RateLine(3, "nan") +
           "\n" + RateLine(2, "100") + "\n" + ChooseLine(2, "0", "100", "0"),
       {RateLine(2, "100")}, {ChooseLine(2, "0", "100", "0")}, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The capture has to exist before the game, because the lines are parsed, and the bad ones
    // logged, in the constructor.
    ZJDebug::Capture log;
    ZudorovodIvizGame game(r.text);
    EXPECT_EQ(game.RateSingleHandScenarios(), r.rate);
    EXPECT_EQ(game.ChooseZudorovodIvizScenarios(), r.choose);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), r.errors);
  }
}

TEST(ScenarioFile, BadLinesAreReportedWithTheirLineNumbers) {
  ZJDebug::Capture log;
  ZudorovodIvizGame game(kRate + "\n\n" + "1,2,0,As\n" + kChoose + "\n" + RateLine(2, "1e10"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "line 3"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "line 5 left out: the equity '1e10' of player 1 is outside 0 to 100"));
  EXPECT_EQ(game.RateSingleHandScenarios(), std::vector<std::string>{kRate})
      << "nothing of it reaches a round";
}

// Two different tests decide the kind. The list is picked by the first character, here the '1' of
// "10", while the round type comes from the whole field, and 10 is not 1. The line therefore loads
// from the rate list and still plays as a choose round.
TEST(ScenarioFile, AFirstCharacterOneFilesTheLineAsRateButItsTypeFollowsFieldZero) {
  const std::string line = "10,3,0,As,Kd,Qh,Qs,7c,2d,0n,0n,0n,0n,0n,40,39,21";
  ZudorovodIvizGame game(line);
  ASSERT_EQ(game.RateSingleHandScenarios().size(), 1u);
  ASSERT_TRUE(game.LoadSelectedScenario(0, 0));
  EXPECT_EQ(game.GetRoundType(), RoundType::ChooseZudorovodIviz);
}

TEST(ShippedScenarios, EveryLineBuildsARoundAndBothKindsExist) {
  // Stays open for the whole test, so it catches errors from parsing as well as warnings from the
  // loads in the loop.
  ZJDebug::Capture log;
  ZudorovodIvizGame game;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  EXPECT_FALSE(game.RateSingleHandScenarios().empty());
  EXPECT_FALSE(game.ChooseZudorovodIvizScenarios().empty());
  SHTunables::SHData tuning;
  game.SetTuning(&tuning);
  for (int variant = 0; variant < 2; ++variant) {
    const auto& list = variant ? game.ChooseZudorovodIvizScenarios() : game.RateSingleHandScenarios();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      ASSERT_TRUE(game.LoadSelectedScenario(i, variant)) << list[static_cast<size_t>(i)];
      EXPECT_EQ(game.GetRoundType(), variant ? RoundType::ChooseZudorovodIviz
                                             : RoundType::RateSingleHand);
      // Every hand given by the line holds two cards; a rate line gives player 1's.
      for (int seat = 0; seat < (variant ? game.GetPlayerCount() : 1); ++seat)
        EXPECT_EQ(game.GetPlayerCards(seat).size(), 2u) << list[static_cast<size_t>(i)];
    }
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

// Draws with the tuning's variant; the engine's generator is seeded per round by the game.
struct DrawFixture : ::testing::Test {
  SHTunables::SHData tuning;
  // Draws one scenario for each seed from 1 to rounds and returns the distinct results, so the
  // outcome is repeatable. Pass variants to collect the list numbers reported by the draws as
  // well.
  std::set<std::string> Drawn(ZudorovodIvizGame& game, int rounds, std::set<int>* variants = nullptr) {
    game.SetTuning(&tuning);
    std::set<std::string> seen;
    for (int seed = 1; seed <= rounds; ++seed) {
      engine::Random::Shared().Seed(static_cast<uint64_t>(seed));
      int variant = -1;
      int index = game.LoadRandomScenario(variant);
      EXPECT_GE(index, 0);
      if (variants) variants->insert(variant);
      // Player 1's cards followed by the player count, such as "Kd As 2" for kRate and "Kd As 3"
      // for kChoose.
      seen.insert(Texts(game.GetPlayerCards(0)) + " " + std::to_string(game.GetPlayerCount()));
    }
    return seen;
  }
};

TEST_F(DrawFixture, AListOfOneLineAlwaysYieldsIt) {
  tuning.ActiveVariant = Variant::RateSingleHand;
  ZudorovodIvizGame game(kRate + "\n" + kChoose);
  std::set<int> variants;
  EXPECT_EQ(Drawn(game, 20, &variants), std::set<std::string>{"Kd As 2"});
  EXPECT_EQ(variants, std::set<int>{0});
}

TEST_F(DrawFixture, EveryLineOfTheListCanComeUp) {
  tuning.ActiveVariant = Variant::ChooseZudorovodIviz;
  ZudorovodIvizGame game(ChooseLine(2, "60", "40", "0") + "\n" + kChoose);
  std::set<int> variants;
  EXPECT_EQ(Drawn(game, 40, &variants), (std::set<std::string>{"Kd As 2", "Kd As 3"}));
  EXPECT_EQ(variants, std::set<int>{1});
}

// If the built-in lines were used here, hands such as "3h 8s 3" would turn up in the set.
TEST_F(DrawFixture, BothKindsAlternateAndIgnoreTheBuiltInLines) {
  tuning.ActiveVariant = Variant::Both;
  tuning.UseForcedZudorovodIvizScenarios = true;
  ZudorovodIvizGame game(kRate + "\n" + kChoose);
  std::set<int> variants;
  EXPECT_EQ(Drawn(game, 40, &variants), (std::set<std::string>{"Kd As 2", "Kd As 3"}));
  EXPECT_EQ(variants, (std::set<int>{0, 1}));
}

// The absence of "Kd As 2" shows that the built-in lines replace the loaded rate list instead of
// being added to it.
TEST_F(DrawFixture, TheBuiltInLinesReplaceTheRateList) {
  tuning.ActiveVariant = Variant::RateSingleHand;
  tuning.UseForcedZudorovodIvizScenarios = true;
  ZudorovodIvizGame game(kRate + "\n" + kChoose);
  EXPECT_EQ(Drawn(game, 60),
            (std::set<std::string>{"3h 8s 3", "9s Ts 3", "9c 5d 3", "Qc 2d 3"}))
      << "the table holds a line's cards in deck order";
}

TEST_F(DrawFixture, AnEmptyListFallsBackToTheOtherThenToTheBuiltInLines) {
  tuning.ActiveVariant = Variant::ChooseZudorovodIviz;
  {
    ZudorovodIvizGame game(kRate);
    ZJDebug::Capture log;
    std::set<int> variants;
    EXPECT_EQ(Drawn(game, 5, &variants), std::set<std::string>{"Kd As 2"});
    // The draw reports the list it really used, 0, not the choose list that the tuning asked for.
    EXPECT_EQ(variants, std::set<int>{0});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No choose scenarios"));
  }
  {
    ZudorovodIvizGame game("");
    // Four distinct results match the four built-in hands listed in the test above.
    EXPECT_EQ(Drawn(game, 30).size(), 4u);
  }
}

TEST_F(DrawFixture, WithNothingToDrawTheRoundStaysAsItWas) {
  // Removes the last fallback, so that neither list nor the built-in lines can supply a round.
  tuning.ForcedZudorovodIvizScenarios.clear();
  ZudorovodIvizGame game("");
  game.SetTuning(&tuning);
  // 7 is neither list number, so any write to variant by the failed draw would show.
  int variant = 7;
  ZJDebug::Capture log;
  EXPECT_EQ(game.LoadRandomScenario(variant), -1);
  EXPECT_EQ(variant, 7);
  EXPECT_FALSE(game.HasRound());
  // Without a round the store answers, empty.
  EXPECT_EQ(game.GetPlayerCount(), 0);
  EXPECT_TRUE(game.GetPlayerCards(0).empty());
  EXPECT_EQ(game.GetHand(1), nullptr);
  EXPECT_FALSE(game.CheckEquityGuess(0));
  game.DealRestOfCards();
  // 0 is also the code for a win by player 1, so Winner alone does not tell whether a round was
  // played; HasRound does.
  EXPECT_EQ(game.GetPokerGameResults().Winner, 0);
}

TEST(ScenarioStore, ASelectedScenarioOutsideItsListFailsAndKeepsTheRound) {
  SHTunables::SHData tuning;
  ZudorovodIvizGame game(kRate + "\n" + kChoose);
  game.SetTuning(&tuning);
  // Loads the choose round that must survive the two failed loads: index 1 is one past the end of
  // a one-line list, and -1 lies before the start.
  ASSERT_TRUE(game.LoadSelectedScenario(0, 1));
  ZJDebug::Capture log;
  EXPECT_FALSE(game.LoadSelectedScenario(1, 1));
  EXPECT_FALSE(game.LoadSelectedScenario(-1, 0));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_EQ(game.GetRoundType(), RoundType::ChooseZudorovodIviz);
  EXPECT_EQ(game.GetPlayerCount(), 3);
}

TEST(ScenarioStore, TheRestOfTheCardsFollowFromTheScenarioAndTheSeed) {
  SHTunables::SHData tuning;
  // Three board cards are given and the last two slots are 0n, which leaves the turn, the river
  // and the hands of players 2 and 3 to the deal.
  const std::string flop = "1,3,3,8s,3h,0n,0n,0n,0n,9d,6h,3d,0n,0n,33.1179666666667,0n,0n";
  // Builds a fresh game per call and seeds after loading, so nothing but the scenario and the seed
  // can influence the deal.
  auto deal = [&](uint64_t seed) {
    ZudorovodIvizGame game(flop);
    game.SetTuning(&tuning);
    game.LoadSelectedScenario(0, 0);
    engine::Random::Shared().Seed(seed);
    game.DealRestOfCards();
    return Board(game) + " | " + Texts(game.GetPlayerCards(0)) + " | " +
           Texts(game.GetPlayerCards(1)) + " | " + Texts(game.GetPlayerCards(2));
  };
  const std::string first = deal(4242);
  EXPECT_EQ(deal(4242), first);
  EXPECT_NE(deal(4243), first);
  // The flop stays, turn and river come; player 1 keeps 3h 8s in front; the others get two.
  EXPECT_EQ(first.substr(0, 9), "9d 6h 3d ") << first;
  ZudorovodIvizGame game(flop);
  game.SetTuning(&tuning);
  game.LoadSelectedScenario(0, 0);
  engine::Random::Shared().Seed(4242);
  game.DealRestOfCards();
  // The two cards from the line plus two dealt on top. The given pair has to stay in front,
  // because the hand's strength is read from the first two cards.
  EXPECT_EQ(game.GetPlayerCards(0).size(), 4u);
  EXPECT_EQ(Texts(game.GetPlayerCards(0)).substr(0, 5), "3h 8s");
  EXPECT_EQ(game.GetPlayerCards(1).size(), 2u);
  EXPECT_EQ(game.GetPlayerCards(2).size(), 2u);
  EXPECT_EQ(game.GetHand(0)->GetHandSize(), 4);
  for (const auto& slot : game.GetBoardCards()) EXPECT_TRUE(slot);
  const auto results = game.GetPokerGameResults();
  EXPECT_GE(results.Winner, 0);
  // The range is wider than the three seats because split pots have codes of their own, such as 3
  // for players 1 and 2.
  EXPECT_LE(results.Winner, 6);
}

// All five board cards are given, so the deal must leave the board alone. Player 1's Ts 9s with Jd
// 4c Th 2s 2d makes tens and twos, hence the two pair expected at the end whatever the seed.
TEST(ScenarioStore, AFullBoardNeedsOnlyTheHiddenHandsDealt) {
  SHTunables::SHData tuning;
  ZudorovodIvizGame game("1,3,5,Ts,9s,0n,0n,0n,0n,Jd,4c,Th,2s,2d,50.0280166666667,0n,0n");
  game.SetTuning(&tuning);
  ASSERT_TRUE(game.LoadSelectedScenario(0, 0));
  EXPECT_EQ(Board(game), "Jd 4c Th 2s 2d");
  EXPECT_TRUE(game.GetPlayerCards(1).empty());
  engine::Random::Shared().Seed(9);
  game.DealRestOfCards();
  EXPECT_EQ(Board(game), "Jd 4c Th 2s 2d");
  EXPECT_EQ(game.GetPlayerCards(1).size(), 2u);
  EXPECT_EQ(game.GetPlayerCards(2).size(), 2u);
  // The hand's strength is read from its first two cards with the board.
  EXPECT_EQ(game.GetPokerGameResults().BestHands[0]->Rank().NamedRank, PokerHand::Rank::TwoPair);
}

// Seat 0 is the right pick with 40 against 39, and the lead of a single point turns the verdict
// into CloseCorrect. The equities come back in seat order.
TEST(ScenarioStore, TheVerdictIsTheCurrentRounds) {
  SHTunables::SHData tuning;
  ZudorovodIvizGame game(kChoose);
  game.SetTuning(&tuning);
  game.LoadSelectedScenario(0, 1);
  auto result = game.CheckEquityGuess(0);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->GuessWasCorrect());
  EXPECT_EQ(result->Bonus(), EquityGuessResult::BonusLevel::CloseCorrect);
  EXPECT_EQ(result->EquityRatings(), (std::array<float, 3>{40, 39, 21}));
}

}  // namespace
