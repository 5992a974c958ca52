// The Zudorovod Iviz challenges on logs of sessions the bot plays on the real screen, and the
// shipped levels: current, upcoming and completed challenges as a player goes up.

#include <gtest/gtest.h>

#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/temp_folder.h"
#include "games/holdem/zudorovodiviz/challenges.h"
#include "screen_fixture.h"

namespace {

using zi_bot::Answer;
using zi_bot::Bot;
using zi_bot::Plan;
using GameType = MiniGames::GameType;

// Puts a progression manager beside the game screen. Playing a session and reporting it are
// separate steps, PlaySession and Play, so one log can be reported as several games.
struct Challenges : zi_screen::ScreenFixture {
  TempFolder dir;
  ProgressionManager* progression = nullptr;
  std::vector<std::string> completed;

  // The data path is redirected first, so that whatever the manager loads or saves from here on
  // uses the temporary folder. The cache is cleared because LocalCache is shared by the tests in
  // this process and may hold an earlier test's progress.
  Challenges() {
    engine::SetPersistentDataPath(dir.path());
    ZudorovodIviz::RegisterChallengeClasses();
    progression = world.CreateObject("ProgressionManager")->AddComponent<ProgressionManager>();
    progression->NQInitialize();
    progression->OnAchievementCompleted.Add(
        [this](GameType, const std::string& id) { completed.push_back(id); });
    PersistentDataStorage::LocalCache().ClearCache();
  }
  // This body runs before the member dir is destroyed, so the path has stopped naming the folder
  // by the time the folder object goes.
  ~Challenges() override { engine::SetPersistentDataPath(""); }

  // Plays until the session's log arrives, then closes the game so that the next call can open it
  // afresh. Returns null if no log came.
  std::shared_ptr<ZudorovodIviz::GameLog> PlaySession(const Plan& plan) {
    logs.clear();
    Open();
    Bot bot(world, parts, plan);
    EXPECT_TRUE(bot.PlayUntil([&] { return !logs.empty(); }));
    game->Close();
    Frames(2);
    // The shared pointer handed out keeps this log alive when the next session clears the list.
    return logs.empty() ? nullptr : logs[0];
  }
  // Reports one finished game and returns the first challenge it completed, or an empty string.
  // Clearing the list first keeps completions of earlier games out of the answer.
  std::string Play(const std::shared_ptr<GameLogBase>& log) {
    completed.clear();
    PersistentDataStorage::LocalCache().SetCurrentGame(GameType::ZudorovodIviz);
    progression->GameCompleted(log);
    return completed.empty() ? "" : completed.front();
  }
  std::string Current() {
    auto d = progression->GetCurrentChallenge(GameType::ZudorovodIviz);
    return d ? d->Id : "none";
  }
  // Joins the challenges as id=status, each followed by a space, so expected texts end in a space
  // too.
  std::string Upcoming() {
    PersistentDataStorage::LocalCache().SetCurrentGame(GameType::ZudorovodIviz);
    std::string out;
    for (const auto& d : progression->GetUpcomingChallenges())
      out += d->Id + "=" + std::to_string(static_cast<int>(d->Status)) + " ";
    return out;
  }
  const ChallengeData& Challenge(const std::string& id) {
    auto c = progression->GetChallengeData(GameType::ZudorovodIviz, id);
    EXPECT_TRUE(c) << id;
    return *c;
  }
};

Plan AllRight(int lightning) {
  return Plan{std::vector<Answer>(10, Answer::Right), lightning, true};
}

// Each kind reads one real session's log.
TEST_F(Challenges, EachKindOnRealSessions) {
  progression->InitializeProgression(std::nullopt);
  std::vector<Answer> nine(9, Answer::Right);
  // The wrong answer comes last, so the streak stops at 9, one short of the ten needed. With 4
  // lightning rounds this session is also one short of five.
  nine.push_back(Answer::Wrong);
  const auto nineRight = PlaySession(Plan{nine, 4, true});
  const auto perfect = PlaySession(AllRight(5));
  const auto weak = PlaySession(Plan{std::vector<Answer>(10, Answer::Wrong), 0, true});
  // Fatal, because the lines below dereference the logs. The checks after it make sure the bot
  // really played the near miss and the full success before any challenge is judged.
  ASSERT_TRUE(nineRight && perfect && weak);
  ASSERT_EQ(nineRight->GetHighStreak(), 9);
  ASSERT_EQ(perfect->GetHighStreak(), 10);
  ASSERT_EQ(nineRight->GetNumberOfLightningRounds(), 4);
  ASSERT_EQ(perfect->GetNumberOfLightningRounds(), 5);
  const ChallengeData& streak = Challenge("strongest_hand_streak_10");
  const ChallengeData& lightning = Challenge("strongest_hand_lightning_5");
  const ChallengeData& nice = Challenge("strongest_hand_nice_choice");
  EXPECT_FALSE(streak.TestForCompletion(nineRight.get()));
  EXPECT_TRUE(streak.TestForCompletion(perfect.get()));
  EXPECT_FALSE(lightning.TestForCompletion(nineRight.get())) << "four right lightning answers";
  EXPECT_TRUE(lightning.TestForCompletion(perfect.get()));
  EXPECT_FALSE(nice.TestForCompletion(weak.get())) << "a wrong answer is never Nice or Great";
  // Compared with the log's own count and not with a fixed true, since a right answer can be
  // neither Nice nor Great.
  for (const auto& log : {nineRight, perfect})
    EXPECT_EQ(nice.TestForCompletion(log.get()), log->NumberOfNiceWins() > 0);
  // A missing log completes nothing and must not crash the test for completion.
  for (const char* id : {"strongest_hand_streak_10", "strongest_hand_lightning_5",
                         "strongest_hand_nice_choice"})
    EXPECT_FALSE(Challenge(id).TestForCompletion(nullptr)) << id;
}

// The shipped levels from a new player on: level 1 opens the Nice choice, level 2 (after three
// games) the streak of ten, level 4 (after nine more) the five lightning answers.
TEST_F(Challenges, CurrentUpcomingAndCompletedThroughTheLevels) {
  progression->InitializeProgression(std::nullopt);
  EXPECT_EQ(Current(), "strongest_hand_nice_choice");
  // The current challenge is left out of this list; only the later ones appear, both with status
  // 0.
  EXPECT_EQ(Upcoming(), "strongest_hand_streak_10=0 strongest_hand_lightning_5=0 ");
  // One right answer among wrong ones: points, but no Nice or Great answer.
  std::vector<Answer> oneRight(10, Answer::Wrong);
  oneRight[0] = Answer::Right;
  const auto weak = PlaySession(Plan{oneRight, 0, true});
  const auto perfect = PlaySession(AllRight(5));
  ASSERT_TRUE(weak && perfect);
  ASSERT_EQ(weak->NumberOfNiceWins(), 0) << "the weak session has no Nice or Great answer";
  ASSERT_GT(perfect->NumberOfNiceWins(), 0) << "the all-right session has a Nice or Great answer";
  ASSERT_GT(weak->TotalScore(), 0) << "a game with points counts for the level";
  // What one reported game should do: the id it completes (empty for none), the challenge current
  // afterwards and the level count afterwards.
  struct Step {
    std::shared_ptr<ZudorovodIviz::GameLog> log;
    const char* completes;
    const char* currentAfter;
    int levelAfter;
  };
  // The same two logs are reported repeatedly. The perfect one already holds a streak of ten in
  // step 2, but completes only the Nice choice there, as the streak is locked. Step 3 is the third
  // game: the level count goes from 0 to 1 and the streak opens, so the same log completes it in
  // step 5.
  const Step steps[] = {
      {weak, "", "strongest_hand_nice_choice", 0},
      {perfect, "strongest_hand_nice_choice", "none", 0},  // the streak is still locked
      {weak, "", "strongest_hand_streak_10", 1},
      {weak, "", "strongest_hand_streak_10", 1},
      {perfect, "strongest_hand_streak_10", "none", 1},  // five lightning answers: still locked
  };
  int n = 0;
  // Progress carries over from step to step, so adding, removing or reordering one changes what
  // the later ones must expect.
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    EXPECT_EQ(Play(s.log), s.completes);
    EXPECT_EQ(Current(), s.currentAfter);
    EXPECT_EQ(PersistentDataStorage::LocalCache().Progression->CurrentLevelCount(GameType::ZudorovodIviz),
              s.levelAfter);
  }
  // Steps 4 and 5 are just two of the nine games the next level needs, so the lightning challenge
  // is upcoming and not current.
  EXPECT_EQ(Upcoming(), "strongest_hand_lightning_5=0 ");
  // A challenge completes once, however often its session is played again.
  EXPECT_EQ(Play(perfect), "");
}

}  // namespace
