// The Vuz Ov Iz Iver challenges as the progression manager finds them: the shipped assets name
// the registered kinds, and each kind reads one game's log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "engine/core/world.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/resources.h"
#include "engine/scene/temp_folder.h"
#include "games/holdem/vuzoviziver/challenges.h"
#include "games/holdem/vuzoviziver/log_fixtures.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"

namespace {

using GameType = MiniGames::GameType;
using voi_test::LogOf;
using voi_test::Rank;
using voi_test::WinsThenLoss;

// Sets up the challenge assets against a fresh progression manager and asks each one whether a
// finished game's log meets it. The constructor readies the folders, challenge kinds and mini-game
// registry, and the tests then load a saved state through InitializeProgression before calling
// Challenge. A verdict depends both on the log and on which earlier challenges that state marks as
// completed. The destructor clears the data path while the temporary folder still exists, because
// its body runs before the members are destroyed.
struct VuzOvIzIverChallenges : ::testing::Test {
  TempFolder dir;
  engine::World world;
  ProgressionManager* progression = nullptr;

  VuzOvIzIverChallenges() {
    engine::SetPersistentDataPath(dir.path());
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    VuzOvIzIver::RegisterChallengeClasses();
    auto* registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
    progression = world.CreateObject("ProgressionManager")->AddComponent<ProgressionManager>();
    progression->NQInitialize();
    PersistentDataStorage::LocalCache().ClearCache();
  }
  ~VuzOvIzIverChallenges() override { engine::SetPersistentDataPath(""); }

  // EXPECT_TRUE records a missing id without stopping the test, so the caller still needs an
  // object to refer to. The static fallback outlives the call and spares it a null dereference.
  const ChallengeData& Challenge(const std::string& id) {
    auto c = progression->GetChallengeData(GameType::VuzOvIzIver, id);
    EXPECT_TRUE(c) << id << ": the asset names no registered kind";
    static const Play4OfAKindOrBetterChallenge none;
    return c ? *c : none;
  }
};

// n won pairs, then the lost round.
VuzOvIzIver::GameLog Survived(int wins) {
  // Zero wins gives a log with just the lost round. The count must not be negative, since the cast
  // would turn it into a huge size.
  return WinsThenLoss(std::vector<Rank>(static_cast<size_t>(wins), Rank::Pair));
}

TEST_F(VuzOvIzIverChallenges, EachKindReadsOneGamesLog) {
  // The longer survivals need the shorter ones first.
  progression->InitializeProgression(
      R"({"ChallengeStatuses":[{"Id":"all_in_or_fold_survive_5","Completed":true},)"
      R"({"Id":"all_in_or_fold_survive_10","Completed":true}]})");
  struct Case {
    const char* id;
    VuzOvIzIver::GameLog log;
    bool met;
  };
  // The pairs of cases sit on either side of each limit. Survived(4) has five rounds counting the
  // loss and still fails survive_5, so won rounds count, not rounds played.
  const Case cases[] = {
      {"all_in_or_fold_survive_5", Survived(5), true},  // six rounds with the loss
      {"all_in_or_fold_survive_5", Survived(4), false},
      {"all_in_or_fold_survive_10", Survived(10), true},
      {"all_in_or_fold_survive_10", Survived(9), false},
      {"all_in_or_fold_survive_20", Survived(20), true},
      {"all_in_or_fold_survive_20", Survived(19), false},
      {"all_in_or_fold_four_of_a_kind", WinsThenLoss({Rank::Pair, Rank::StraightFlush}), true},
      {"all_in_or_fold_four_of_a_kind", WinsThenLoss({Rank::FourOfAKind}), true},
      {"all_in_or_fold_four_of_a_kind", WinsThenLoss({Rank::RoyalFlush}), true},
      {"all_in_or_fold_four_of_a_kind", WinsThenLoss({Rank::FullHouse, Rank::Flush}), false},
      // A lost four of a kind is no best hand.
      {"all_in_or_fold_four_of_a_kind",
       LogOf({{voi_test::HandOf(Rank::Pair)}, {voi_test::HandOf(Rank::FourOfAKind), false}}), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Challenge(c.id).TestForCompletion(&c.log), c.met)
        << c.id << " over " << c.log.NumberOfRounds() << " rounds";
  // A null log answers false even for challenges that need no earlier one or have it completed.
  for (const char* id : {"all_in_or_fold_survive_5", "all_in_or_fold_four_of_a_kind"})
    EXPECT_FALSE(Challenge(id).TestForCompletion(nullptr)) << id;
}

TEST_F(VuzOvIzIverChallenges, ALongerSurvivalWaitsForTheShorterOne) {
  // With no saved state nothing is completed, unlike the test above.
  progression->InitializeProgression(std::nullopt);
  // Twelve wins are enough for both limits, so only the open shorter challenge can make survive_10
  // refuse.
  const VuzOvIzIver::GameLog long_game = Survived(12);
  // The true answer records nothing: survive_10 is still refused straight after it.
  EXPECT_TRUE(Challenge("all_in_or_fold_survive_5").TestForCompletion(&long_game));
  EXPECT_FALSE(Challenge("all_in_or_fold_survive_10").TestForCompletion(&long_game))
      << "survive 5 is still open";
}

}  // namespace
