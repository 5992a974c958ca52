// What the Vuz Ov Iz Iver tutorial stands on: its seeds give the same spots on every run with the
// shipped board states (the first wins all in; the second scenario's first two lose and its third
// wins), also when the game deals them on its screen; a button it switches off stays off.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "engine/ui/graphic.h"
#include "games/holdem/vuzoviziver/screen_fixture.h"
#include "games/holdem/vuzoviziver/tutorial.h"

namespace {

using VuzOvIzIver::DealSpot;
using VuzOvIzIver::DealtSpot;

std::string Board(const TablePoker::Table& table) {
  std::string out;
  for (const auto& card : table.GetBoard().GetBoardCards()) out += card ? card->ToString() : "--";
  return out;
}

struct Spot {
  const char* player;
  const char* opponent;
  const char* board;
  int shown;
  int winner;
};

void ExpectSpot(const TablePoker::Table& table, int shown, const Spot& want) {
  EXPECT_EQ(table.GetPlayerHand(0)->ToString(), want.player);
  EXPECT_EQ(table.GetPlayerHand(1)->ToString(), want.opponent);
  EXPECT_EQ(Board(table), want.board);
  EXPECT_EQ(shown, want.shown);
  EXPECT_EQ(table.GetPokerGameResults().Winner, want.winner);
}

struct VuzOvIzIverTutorialSpots : testing_support::VuzOvIzIverScreenFixture {};

const Spot kFirst = {"[3h][3s]", "[5d][4h]", "4s3dKhQd2s", 3, 0};
const Spot kSecond[] = {{"[7h][5d]", "[Js][Ks]", "4dKhQs6sAh", 3, 1},
                        {"[8h][Ts]", "[2h][6c]", "KsQh2dKdJd", 3, 1},
                        {"[8c][Qs]", "[Kd][6h]", "Ts6s8hJs7h", 3, 0}};

TEST(VuzOvIzIverTutorialSeeds, TheSpotsTheSeedsDealWithTheShippedBoardStates) {
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  engine::World world;
  auto* tuning = world.CreateObject("Tuning")->AddComponent<VuzOvIzIver::VuzOvIzIverTunables>();
  ASSERT_TRUE(tuning->LoadScreenValues());
  for (int run = 0; run < 2; ++run) {
    engine::Random::Shared().Seed(VuzOvIzIver::kFirstScenarioSeed);
    const DealtSpot first = DealSpot(*tuning);
    ExpectSpot(first.table, first.boardState->NumberOfCards, kFirst);
    engine::Random::Shared().Seed(VuzOvIzIver::kSecondScenarioSeed);
    for (const Spot& want : kSecond) {
      const DealtSpot spot = DealSpot(*tuning);
      ExpectSpot(spot.table, spot.boardState->NumberOfCards, want);
    }
  }
}

// The game on its screen, seeded as the tutorial seeds it when a round starts: round 1 all in
// on the first spot, round 2 two folds and all in on the third; both won.
TEST_F(VuzOvIzIverTutorialSpots, TheTutorialsSpotsOnTheGameScreen) {
  Open(99);
  Manager().OnStartNewRound.Add([this] {
    engine::Random::Shared().Seed(Manager().RoundInfo.empty() ? VuzOvIzIver::kFirstScenarioSeed
                                                              : VuzOvIzIver::kSecondScenarioSeed);
  });
  ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable() && Manager().ScenarioIsReady(); }));
  ExpectSpot(*Manager().CurrentTable(), 3, kFirst);
  Tap(parts.allIn);
  ASSERT_TRUE(UntilResult());
  EXPECT_TRUE(Manager().RoundWon());
  Tap(parts.nextRound);
  for (int spot = 0; spot < 3; ++spot) {
    ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable() && Manager().ScenarioIsReady(); }));
    ExpectSpot(*Manager().CurrentTable(), parts.dealer->TurnDealt() ? 4 : 3, kSecond[spot]);
    Tap(spot < 2 ? parts.fold : parts.allIn);
  }
  ASSERT_TRUE(UntilResult());
  EXPECT_TRUE(Manager().RoundWon());
  EXPECT_EQ(Log().ScoringLogs().back().NumFolds, 2);
}

// A button switched off stays off when the game makes its buttons interactable after a spot's
// fold delay; a tap on it does nothing; it shows at half opacity.
TEST_F(VuzOvIzIverTutorialSpots, AButtonTheTutorialSwitchesOffStaysOff) {
  Open(5, Shown(0));
  VuzOvIzIver::SetButtonActive(parts.fold, false);
  ASSERT_TRUE(Until([&] { return parts.allIn->IsInteractable(); }, 8));
  EXPECT_TRUE(parts.fold->Interactable()) << "the game's own flag";
  EXPECT_FALSE(parts.fold->IsInteractable());
  EXPECT_FLOAT_EQ(parts.fold->TargetGraphic()->GetColor().a, 0.5f);
  Tap(parts.fold);
  Seconds(1);
  EXPECT_EQ(Manager().CurrentRoundInfo()->TimesFolded, 0);
  VuzOvIzIver::SetButtonActive(parts.fold, true);
  EXPECT_TRUE(parts.fold->IsInteractable());
  EXPECT_FLOAT_EQ(parts.fold->TargetGraphic()->GetColor().a, 1);
  Tap(parts.fold);
  EXPECT_EQ(Manager().CurrentRoundInfo()->TimesFolded, 1);
}

}  // namespace
