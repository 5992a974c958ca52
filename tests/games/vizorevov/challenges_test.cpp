// The Vizo Revov challenges: each kind's test on a session's log, and the shipped levels and
// challenges driven by sessions that the rules play from seeds.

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
#include "games/vizorevov/challenges.h"
#include "seeded_session.h"
#include "test_boards.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/minigames/mini_games.h"

using GameType = MiniGames::GameType;
using Tier = VizoRevov::TopResultModifier;
using Strings = std::vector<std::string>;
using vr_test::PlaySession;
using vr_test::SessionPlan;

namespace {

// A log of hands with these tiers and points.
std::shared_ptr<VizoRevov::GameLog> LogOf(std::vector<std::pair<Tier, int>> hands) {
  auto log = std::make_shared<VizoRevov::GameLog>();
  for (auto [tier, points] : hands) {
    VizoRevov::GameLog::ScoringLog s;
    s.hand = vr_test::H("14c 14d 9c 5d 3h");
    s.topResult = tier;
    s.totalPoints = points;
    log->AddScoringLog(s);
  }
  return log;
}

class OtherLog : public GameLogBase {
 public:
  std::string Serialize() const override { return "{}"; }
  int32_t TotalScore() const override { return 1000000; }
};

// The app's pieces that progression needs: the registry with the shipped entries and level
// data, the progression manager, a data folder of its own and a cleared local cache.
struct VizoRevovProgression : ::testing::Test {
  TempFolder dir;
  engine::World world;
  ProgressionManager* progression = nullptr;
  Strings completed;

  VizoRevovProgression() {
    engine::SetPersistentDataPath(dir.path());
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    VizoRevov::RegisterChallengeClasses();
    auto* registry = world.CreateObject("MiniGames")->AddComponent<MiniGames>();
    registry->_miniGameDataList = ShippedMiniGameData();
    registry->NQInitialize();
    progression = world.CreateObject("ProgressionManager")->AddComponent<ProgressionManager>();
    progression->NQInitialize();
    progression->OnAchievementCompleted.Add(
        [this](GameType, const std::string& id) { completed.push_back(id); });
    PersistentDataStorage::LocalCache().ClearCache();
  }
  ~VizoRevovProgression() override { engine::SetPersistentDataPath(""); }

  std::string Current() {
    auto d = progression->GetCurrentChallenge(GameType::VizoRevov);
    return d ? d->Id : "none";
  }
  std::string Upcoming() {
    PersistentDataStorage::LocalCache().SetCurrentGame(GameType::VizoRevov);
    std::string out;
    for (const auto& d : progression->GetUpcomingChallenges())
      out += d->Id + "=" + std::to_string(static_cast<int>(d->Status)) + " ";
    return out;
  }
  // Plays the session as the current game and returns the challenge it completed, if any.
  std::string Play(const std::shared_ptr<GameLogBase>& log) {
    completed.clear();
    PersistentDataStorage::LocalCache().SetCurrentGame(GameType::VizoRevov);
    progression->GameCompleted(log);
    return completed.empty() ? "" : completed.front();
  }
  const ChallengeData& Challenge(const std::string& id) {
    auto c = progression->GetChallengeData(GameType::VizoRevov, id);
    EXPECT_TRUE(c) << id;
    return *c;
  }
};

}  // namespace

TEST_F(VizoRevovProgression, EachKindReadsItsOneSessionsLog) {
  // The prerequisites of the larger scores are completed.
  progression->InitializeProgression(
      R"({"ChallengeStatuses":[{"Id":"vizorevov_score_5000","Completed":true},)"
      R"({"Id":"vizorevov_score_10000","Completed":true}]})");
  struct KindCase {
    const char* id;
    std::vector<std::pair<Tier, int>> hands;
    bool met;
  };
  const KindCase cases[] = {
      {"vizorevov_score_5000", {{Tier::High, 4000}, {Tier::BonusHand20, 1000}}, true},
      {"vizorevov_score_5000", {{Tier::High, 4999}}, false},
      {"vizorevov_score_10000", {{Tier::Nut, 10000}}, true},
      {"vizorevov_score_10000", {{Tier::Nut, 9999}}, false},
      {"vizorevov_score_25000", {{Tier::Nut, 25000}}, true},
      {"vizorevov_score_25000", {{Tier::Nut, 24999}}, false},
      {"vizorevov_find_the_nuts_3x",
       {{Tier::Nut, 1}, {Tier::High, 1}, {Tier::Nut, 1}, {Tier::Nut, 1}},
       true},
      {"vizorevov_find_the_nuts_3x",
       {{Tier::Nut, 1}, {Tier::Nut, 1}, {Tier::BonusHand30, 1}},
       false},
      {"vizorevov_win_bonus_hand", {{Tier::None, 0}, {Tier::BonusHand10, 0}}, true},
      {"vizorevov_win_bonus_hand", {{Tier::Nut, 90000}}, false},
  };
  for (const KindCase& c : cases) {
    auto log = LogOf(c.hands);
    EXPECT_EQ(Challenge(c.id).TestForCompletion(log.get()), c.met)
        << c.id << " " << log->TotalScore();
  }
  OtherLog other;
  for (const char* id :
       {"vizorevov_score_5000", "vizorevov_find_the_nuts_3x", "vizorevov_win_bonus_hand"}) {
    EXPECT_FALSE(Challenge(id).TestForCompletion(nullptr)) << id;
    EXPECT_EQ(Challenge(id).TestForCompletion(&other), std::string(id) == "vizorevov_score_5000")
        << "the score is the contract's; nuts and bonus hands are Vizo Revov's own";
  }
}

// Sessions the rules play: three Nut hands in one game meet the challenge, two in each of two
// games do not; a failed bonus round does not meet the bonus challenge, whatever its score.
TEST_F(VizoRevovProgression, RealSessionsMeetTheirChallengesOnlyWithinOneGame) {
  progression->InitializeProgression(std::nullopt);
  const auto twoNuts = PlaySession({1, 2, 0, false});
  const auto threeNuts = PlaySession({1, 3, 0, false});
  const auto bonus = PlaySession({1, 3, 30, true});
  ASSERT_EQ(twoNuts->GetNumberOfNutHands(), 2);
  ASSERT_EQ(threeNuts->GetNumberOfNutHands(), 3);
  ASSERT_EQ(threeNuts->GetBonusStatus(), 0) << "the traced row did not beat the hand to beat";
  ASSERT_EQ(bonus->GetBonusStatus(), 2);
  const ChallengeData& nuts = Challenge("vizorevov_find_the_nuts_3x");
  const ChallengeData& bonusHand = Challenge("vizorevov_win_bonus_hand");
  EXPECT_FALSE(nuts.TestForCompletion(twoNuts.get()));
  EXPECT_TRUE(nuts.TestForCompletion(threeNuts.get()));
  EXPECT_FALSE(bonusHand.TestForCompletion(threeNuts.get())) << threeNuts->TotalScore();
  EXPECT_TRUE(bonusHand.TestForCompletion(bonus.get()));
}

// The shipped Vizo Revov levels from a new player on: "1" unlocks 5000 points, "2" (after 3
// games) the three Nut hands, "3" (after 4 more) the bonus hand, "4" (after 5 more) 10000
// points, which needs 5000 first.
TEST_F(VizoRevovProgression, CurrentUpcomingAndCompletedChallengesThroughTheLevels) {
  progression->InitializeProgression(std::nullopt);
  EXPECT_EQ(Current(), "vizorevov_score_5000");
  EXPECT_EQ(Upcoming(),
            "vizorevov_find_the_nuts_3x=0 vizorevov_win_bonus_hand=0 vizorevov_score_10000=0 "
            "vizorevov_score_25000=0 ");
  const SessionPlan weak{1, 3, 30, false};  // 1392 points, no Nut hand, no bonus
  const SessionPlan nuts{1, 3, 0, false};   // 9320 points, three Nut hands, no bonus
  const SessionPlan plain{1, 6, 3, false};  // 7940 points, no Nut hand
  const SessionPlan bonus{1, 3, 30, true};  // 1670 points with the bonus hand
  const SessionPlan big{1, 6, 0, false};    // 14396 points, six Nut hands
  struct Step {
    SessionPlan plan;
    const char* completes;
    const char* currentAfter;
    int levelAfter;
  };
  const Step steps[] = {
      {weak, "", "vizorevov_score_5000", 0},
      {nuts, "vizorevov_score_5000", "none", 0},  // the Nut challenge is still locked
      {weak, "", "vizorevov_find_the_nuts_3x", 1},
      {plain, "", "vizorevov_find_the_nuts_3x", 1},
      {nuts, "vizorevov_find_the_nuts_3x", "none", 1},
      {weak, "", "none", 1},
      {bonus, "", "vizorevov_win_bonus_hand", 2},  // found while still locked: no completion
      {nuts, "", "vizorevov_win_bonus_hand", 2},   // a failed bonus round
      {bonus, "vizorevov_win_bonus_hand", "none", 2},
      {weak, "", "none", 2},
      {weak, "", "none", 2},
      {weak, "", "vizorevov_score_10000", 3},
      {big, "vizorevov_score_10000", "none", 3},
  };
  int step = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(++step));
    EXPECT_EQ(Play(PlaySession(s.plan)), s.completes);
    EXPECT_EQ(Current(), s.currentAfter);
    EXPECT_EQ(
        PersistentDataStorage::LocalCache().Progression->CurrentLevelCount(GameType::VizoRevov),
        s.levelAfter);
  }
  EXPECT_EQ(Upcoming(), "vizorevov_score_25000=0 ");
  std::string all;
  for (const auto& d : progression->GetAllChallenges())
    if (d->Challenge && d->Challenge->GameType == GameType::VizoRevov)
      all += d->Id + "=" + std::to_string(static_cast<int>(d->Status)) + " ";
  EXPECT_EQ(all,
            "vizorevov_score_5000=2 vizorevov_find_the_nuts_3x=2 vizorevov_win_bonus_hand=2 "
            "vizorevov_score_10000=2 vizorevov_score_25000=0 ");
}

// 10000 points needs 5000 points first: a big game completes the open prerequisite, the next
// one the challenge, even when the stored list puts 10000 first.
TEST_F(VizoRevovProgression, APrerequisiteOpenStopsAChallengeWhateverTheLog) {
  progression->InitializeProgression(
      R"({"ChallengeStatuses":[{"Id":"vizorevov_score_10000"},{"Id":"vizorevov_score_5000"}]})");
  const auto big = PlaySession({1, 6, 0, false});
  ASSERT_GT(big->TotalScore(), 9999);
  EXPECT_FALSE(Challenge("vizorevov_score_10000").TestForCompletion(big.get()));
  EXPECT_EQ(Current(), "vizorevov_score_10000");
  EXPECT_EQ(Play(big), "vizorevov_score_5000");
  EXPECT_EQ(Play(big), "vizorevov_score_10000");
  EXPECT_EQ(Play(big), "");
}
