// The challenge bookkeeping: current and upcoming challenges per game, the post-game
// evaluation (at most one, each challenge once), prerequisites, and challenge assets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/progression_fixture.h"
#include "engine/scene/resources.h"
#include "engine/scene/temp_folder.h"

using testing_support::Log;
using testing_support::ProgressionFixture;
using testing_support::ScoreAtLeastChallenge;
using GameType = MiniGames::GameType;
using Status = AchievementManager::ChallengeStatus;
using Strings = std::vector<std::string>;

namespace {

struct ChallengesFixture : ProgressionFixture {
  // Vizo Revov: level "1" A (1000 points) and C (500 points, needs "pre"), level "2" D (any
  // score), level "3" N (a pair without an asset). Zudorovod Iviz: level "1" B (any score).
  ChallengesFixture() {
    Levels(GameType::VizoRevov, {{"1", 5, {{"A", 1000}, {"C", 500, {"pre", "", "nowhere"}}}},
                                 {"2", 5, {{"D", 0}}},
                                 {"3", 5, {{"N", -1}}}});
    Levels(GameType::ZudorovodIviz, {{"1", 5, {{"B", 0}, {"pre", 1000000}}}});
  }
  void StartWith(const std::string& statuses) {
    Start(R"({"ChallengeStatuses":)" + statuses + "}");
  }
  static std::string Ids(const ProgressionManager::Definitions& list) {
    std::string out;
    for (const auto& d : list)
      out += d->Id + "=" + std::to_string(static_cast<int>(d->Status)) + " ";
    return out;
  }
  std::string Current(GameType game) {
    auto d = progression->GetCurrentChallenge(game);
    return d ? d->Id : "none";
  }
};

}  // namespace

// Statuses A (Vizo Revov), B (Zudorovod Iviz), C (Vizo Revov), all open: each game's current
// challenge is its first open one in unlocking order; the others wait, locked ones too.
TEST_F(ChallengesFixture, EachGamesCurrentChallengeIsItsFirstOpenOneInUnlockingOrder) {
  StartWith(R"([{"Id":"A"},{"Id":"B"},{"Id":"C"}])");
  EXPECT_EQ(Statuses(), (Strings{"A", "B", "C", "pre"})) << "pre: level 1 of Zudorovod Iviz";
  EXPECT_EQ(Current(GameType::VizoRevov), "A");
  EXPECT_EQ(Current(GameType::ZudorovodIviz), "B");
  EXPECT_EQ(Current(GameType::VuzOvIzIver), "none");
  EXPECT_TRUE(progression->ShouldShowAchievementNotification(GameType::VizoRevov));
  EXPECT_FALSE(progression->ShouldShowAchievementNotification(GameType::VuzOvIzIver));
  PersistentDataStorage::LocalCache().SetCurrentGame(GameType::VizoRevov);
  EXPECT_EQ(Ids(progression->GetUpcomingChallenges()), "C=1 D=0 N=0 ");
  EXPECT_EQ(Ids(progression->GetAllChallenges()), "A=1 C=1 D=0 N=0 B=1 pre=1 ");
  EXPECT_EQ(progression->GetCurrentChallenge(),
            progression->GetCurrentChallenge(GameType::VizoRevov))
      << "the same shared definition";

  // A game that meets A and C completes A only; C is current now and completes later.
  Play(GameType::VizoRevov, Log(5000));
  EXPECT_EQ(events, (Strings{"score VizoRevov 5000 high", "completed VizoRevov A"}));
  EXPECT_EQ(Current(GameType::VizoRevov), "C");
  EXPECT_EQ(Current(GameType::ZudorovodIviz), "B") << "other games' challenges are passed over";
  PersistentDataStorage::LocalCache().SetCurrentGame(GameType::VizoRevov);
  EXPECT_EQ(Ids(progression->GetUpcomingChallenges()), "D=0 N=0 ");
}

TEST_F(ChallengesFixture, AnOpenPrerequisiteBlocksAndAnUnknownOneNever) {
  StartWith(R"([{"Id":"C"},{"Id":"A","Completed":true}])");
  ASSERT_EQ(Statuses(), (Strings{"C", "A+", "B", "pre"}));
  Play(GameType::VizoRevov, Log(999999));
  EXPECT_EQ(events, Strings{"score VizoRevov 999999 high"}) << "C waits for pre";
  Record().ChallengeStatuses[3].Completed = true;  // pre, of the other game
  Play(GameType::VizoRevov, Log(600));
  EXPECT_EQ(events.back(), "completed VizoRevov C") << "the empty and unknown ids count as met";
}

// A challenge completes once, even when its status is listed twice; an id whose first status
// is completed is neither current nor evaluated again.
TEST_F(ChallengesFixture, AChallengeCompletesAtMostOnceWhateverTheStoredList) {
  StartWith(R"([{"Id":"D"},{"Id":"D"}])");
  Play(GameType::VizoRevov, Log(1));
  Play(GameType::VizoRevov, Log(1));
  int completions = 0;
  for (const std::string& e : events) completions += e == "completed VizoRevov D";
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Statuses(), (Strings{"D+", "D+", "A", "C", "B", "pre"}));

  StartWith(R"([{"Id":"D","Completed":true},{"Id":"D"},{"Id":"A","Completed":true},)"
            R"({"Id":"C","Completed":true}])");
  events.clear();
  EXPECT_EQ(Current(GameType::VizoRevov), "none");
  Play(GameType::VizoRevov, Log(1));
  EXPECT_EQ(events, Strings{"score VizoRevov 1 high"});
}

TEST_F(ChallengesFixture, LockedAndAssetlessChallengesAreNeverCompleted) {
  // D is locked (no status); N has no asset but can be current.
  StartWith(R"([{"Id":"N"}])");
  Play(GameType::VizoRevov, Log(1));
  EXPECT_EQ(Statuses(), (Strings{"N", "A", "C", "B", "pre"}));
  for (const std::string& e : events) EXPECT_EQ(e.find("completed"), std::string::npos) << e;
  EXPECT_EQ(Current(GameType::VizoRevov), "N");
  EXPECT_FALSE(progression->GetChallengeData(GameType::VizoRevov, "N"));
  EXPECT_TRUE(progression->GetChallengeData(GameType::VizoRevov, "D"));
  EXPECT_FALSE(progression->GetChallengeData(GameType::ZudorovodIviz, "D")) << "another game's";

  // Without an open challenge, every challenge of the game that is not completed is upcoming.
  StartWith(
      R"([{"Id":"N","Completed":true},{"Id":"A","Completed":true},{"Id":"C","Completed":true}])");
  PersistentDataStorage::LocalCache().SetCurrentGame(GameType::VizoRevov);
  EXPECT_EQ(Current(GameType::VizoRevov), "none");
  EXPECT_EQ(Ids(progression->GetUpcomingChallenges()), "D=0 ");
}

TEST_F(ChallengesFixture, NewChallengesAreAppendedEvenWhenListedAlready) {
  StartWith("[]");
  const ProgressionData& data = *progression->GetProgressionData(GameType::VizoRevov);
  progression->Achievements().AddNewChallenges(data.Levels[1].Challenges);
  progression->Achievements().AddNewChallenges(data.Levels[1].Challenges);
  EXPECT_EQ(Statuses(), (Strings{"A", "C", "B", "pre", "D", "D"}));
  Record().ChallengeStatuses[4].Completed = true;
  EXPECT_EQ(Ids(progression->GetAllChallenges()), "A=1 C=1 D=2 N=0 B=1 pre=1 ")
      << "the first status decides";
}

// The analytics name a challenge by its asset: the resource's file name, whatever its id.
TEST(ChallengeAssets, AnAssetReadFromItsResourceIsNamedByItsFile) {
  ChallengeData::RegisterClass<ScoreAtLeastChallenge>();
  TempFolder resources;
  resources.Put("Challenges/Game/score_big.json",
                R"({"Class":"ScoreAtLeastChallenge","Id":"game_score_big","GameType":1,"MinScore":70})");
  engine::SetResourceRoot(resources.path());
  ProgressionAssets assets;
  std::shared_ptr<const ChallengeData> read = assets.Challenge("Challenges/Game/score_big");
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Id, "game_score_big");
  EXPECT_EQ(read->AssetName, "score_big");
  EXPECT_EQ(ChallengeData::FromAssetText(R"({"Class":"ScoreAtLeastChallenge"})")->AssetName, "")
      << "a text alone names no asset";
}

TEST(ChallengeAssets, AnAssetNamesItsClassAndReadsItsFields) {
  ChallengeData::RegisterClass<ScoreAtLeastChallenge>();
  auto read = ChallengeData::FromAssetText(
      R"({"Class":"ScoreAtLeastChallenge","Id":"s","GameType":2,"MinScore":70,)"
      R"("TitleLocalizationId":"t","IdsOfPrerequisites":["p"],"IconPrefab":"Icons/s"})");
  ASSERT_TRUE(read);
  const auto* challenge = dynamic_cast<const ScoreAtLeastChallenge*>(read.get());
  ASSERT_TRUE(challenge);
  EXPECT_EQ(challenge->MinScore, 70);
  EXPECT_EQ(challenge->GameType, GameType::ZudorovodIviz);
  EXPECT_EQ(challenge->IdsOfPrerequisites, Strings{"p"});
  EXPECT_EQ(challenge->IconPrefab, "Icons/s");
  EXPECT_EQ(ScoreAtLeastChallenge().IdsOfPrerequisites, (Strings{"", "", ""}));

  struct Bad {
    const char* text;
    const char* error;
  };
  for (const Bad& b : {Bad{"[1]", "JSON object"}, Bad{"{\"Id\":\"s\"}", "no \"Class\""},
                       Bad{R"({"Class":"Nobody"})", "no challenge class Nobody"},
                       Bad{R"({"Class":"ScoreAtLeastChallenge","MinScore":"high"})", "MinScore"},
                       Bad{"{\"Class\":", ""}}) {
    std::string error;
    EXPECT_FALSE(ChallengeData::FromAssetText(b.text, &error)) << b.text;
    EXPECT_NE(error.find(b.error), std::string::npos) << b.text << ": " << error;
  }
}
