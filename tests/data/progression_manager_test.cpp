// The progression manager: which record is taken at login, which challenges the levels reached
// unlock, the post-game update with its three events, the level shown, and saving.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/progression_fixture.h"
#include "framework/zj_debug.h"

using testing_support::Log;
using testing_support::ProgressionFixture;
using GameType = MiniGames::GameType;
using Strings = std::vector<std::string>;

namespace {

// Builds a small record. A null lastGame or challenge leaves its member out altogether, which is
// not the same as writing null. RecordText(4, "none") gives
// {"TotalGamesCompleted":4,"LastGameTypePlayed":"none"}. The names are pasted in unescaped, so
// they must not contain quotes or backslashes.
std::string RecordText(int64_t total, const char* lastGame, const char* challenge = nullptr) {
  std::string text = R"({"TotalGamesCompleted":)" + std::to_string(total);
  if (lastGame) text += std::string(R"(,"LastGameTypePlayed":")") + lastGame + "\"";
  if (challenge) text += std::string(R"(,"ChallengeStatuses":[{"Id":")") + challenge + "\"}]";
  return text + "}";
}

struct ChoiceCase {
  const char* name;
  // An empty cloud means login got no copy from the back end; an empty file means no
  // Progression.json is put in the folder.
  std::optional<std::string> cloud;
  std::optional<std::string> file;
  int64_t total;  // of the record taken; -1: the cache keeps its own
  GameType current;
  Strings statuses;
  bool fileKeptAside = false;
};

}  // namespace

// One whole copy is taken, the one that counted more games (the back end's on a tie); the
// last game counted becomes the current game.
TEST_F(ProgressionFixture, LoginTakesTheRecordThatCountedMoreGames) {
  // Each pair carries different challenge ids, "cloud" and "file", so the statuses show which copy
  // was taken. A copy that does not parse counts as absent, and the other one wins whatever its
  // total. With "none", "Bogus" or no record at all, the current game becomes VizoRevov.
  const ChoiceCase cases[] = {
      {"tie",
       RecordText(12, "ZudorovodIviz", "cloud"),
       RecordText(12, "VuzOvIzIver", "file"),
       12,
       GameType::ZudorovodIviz,
       {"cloud"}},
      {"file ahead",
       RecordText(12, "ZudorovodIviz", "cloud"),
       RecordText(13, "VuzOvIzIver", "file"),
       13,
       GameType::VuzOvIzIver,
       {"file"}},
      {"cloud ahead",
       RecordText(14, "VuzOvIzIver", "cloud"),
       RecordText(13, nullptr, "file"),
       14,
       GameType::VuzOvIzIver,
       {"cloud"}},
      {"file only", std::nullopt, RecordText(4, "none"), 4, GameType::VizoRevov, {}},
      {"cloud only", RecordText(5, "Bogus"), std::nullopt, 5, GameType::VizoRevov, {}},
      {"neither", std::nullopt, std::nullopt, -1, GameType::VizoRevov, {}},
      {"unreadable cloud",
       std::string("{not json"),
       RecordText(2, "VuzOvIzIver"),
       2,
       GameType::VuzOvIzIver,
       {}},
      {"unreadable file",
       RecordText(3, "ZudorovodIviz"),
       std::string("[1,2"),
       3,
       GameType::ZudorovodIviz,
       {},
       true},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty folder: a Progression.json or a kept-aside copy from the case
    // before would change which record is taken or the check for the corrupt-1 name.
    std::filesystem::remove_all(env.dir.path());
    std::filesystem::create_directories(env.dir.path());
    if (c.file) env.dir.Put("Progression.json", *c.file);
    // The pointer is remembered so that the "neither" case can show that the cache still holds
    // this very object, not merely another empty record.
    auto kept = std::make_shared<ProgressionState>();
    PersistentDataStorage::LocalCache().Progression = kept;
    // Starts from a game other than VizoRevov, so the cases that expect VizoRevov pass only if
    // login really sets the current game.
    PersistentDataStorage::LocalCache().SetCurrentGame(GameType::VuzOvIzIver);
    progression->InitializeProgression(c.cloud);
    EXPECT_EQ(Record().TotalGamesCompleted, c.total < 0 ? 0 : c.total);
    if (c.total < 0) EXPECT_EQ(PersistentDataStorage::LocalCache().Progression, kept);
    EXPECT_EQ(PersistentDataStorage::LocalCache().CurrentGame(), c.current);
    // The fixture gives these games no levels, so login unlocks nothing and the list is exactly
    // that of the record taken.
    EXPECT_EQ(Statuses(), c.statuses) << "nothing of the other copy is merged in";
    EXPECT_EQ(std::filesystem::exists(env.dir / "Progression.json.corrupt-1"), c.fileKeptAside);
    // Holds even when the back end's copy won: login replaces the record in memory and leaves the
    // older file as it was.
    if (c.file && !c.fileKeptAside)
      EXPECT_EQ(env.dir.Get("Progression.json"), *c.file) << "nothing is saved here";
  }
}

// The challenges of every level up to the next one's number (Name <= level index + 1) are
// unlocked; statuses that exist keep their place and flag.
TEST_F(ProgressionFixture, LoginUnlocksTheChallengesOfEveryLevelReached) {
  // Names are compared as numbers and need not follow the list order: "7" stands before "2" to
  // show that a level out of reach does not end the search. "3" has no challenges, and "four"
  // cannot be compared, so its "y" is never unlocked.
  Levels(GameType::VizoRevov, {{"1", 3, {{"a"}}},
                               {"7", 3, {{"x"}}},
                               {"2", 3, {{"b"}, {"b2"}}},
                               {"3", 3},
                               {"four", 3, {{"y"}}},
                               {"4", 3, {{"c"}}}});
  Levels(GameType::ZudorovodIviz, {{"1", 2, {{"z"}}}, {"2", 2, {{"z2"}}}});
  struct UnlockCase {
    std::string record;
    Strings statuses;
  };
  // CurrentLevel counts from 0. At 1 the limit is 2, giving a, b and b2 while "7" is passed over;
  // at 6 the limit is 7, so x appears too, in list order between a and b. In the last case c and b
  // are already there and stay in front, c with its flag, and only a, b2 and z are appended. A
  // game without an entry counts as level 0, hence z in each case.
  const UnlockCase cases[] = {
      {"{}", {"a", "z"}},
      {R"({"_levelStatusForGame":{"VizoRevov":{"CurrentLevel":1}}})", {"a", "b", "b2", "z"}},
      {R"({"_levelStatusForGame":{"VizoRevov":{"CurrentLevel":3},"ZudorovodIviz":{"CurrentLevel":1}}})",
       {"a", "b", "b2", "c", "z", "z2"}},
      {R"({"_levelStatusForGame":{"VizoRevov":{"CurrentLevel":6}}})",
       {"a", "x", "b", "b2", "c", "z"}},
      {R"({"_levelStatusForGame":{"VizoRevov":{"CurrentLevel":3}},)"
       R"("ChallengeStatuses":[{"Id":"c","Completed":true},{"Id":"b"}]})",
       {"c+", "b", "a", "b2", "z"}},
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(c.record);
    ZJDebug::Capture capture;
    Start(c.record);
    EXPECT_EQ(Statuses(), c.statuses);
    // The error is expected in every case, even at level 0, so the name is checked whatever level
    // the player has reached.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "\"four\" is not a number"));
  }
}

namespace {

// The record is the state before the game; the events and the numbers are what must hold after it.
// Level is the index from 0, not the level's name.
struct PostGameCase {
  const char* name;
  std::string record;
  std::optional<int> score;  // nothing: no log
  Strings events;
  int level, gamesAtLevel, high;
  int64_t total;
};

}  // namespace

// Three levels: "1" after 3 games, "2" after 2, "3" (the last) shown full after 4.
TEST_F(ProgressionFixture, AGameUpdatesScoreCountAndLevelWithItsEventsInOrder) {
  Levels(GameType::VizoRevov, {{"1", 3}, {"2", 2, {{"next level", 1000000}}}, {"3", 4}});
  // The total is fixed at 10, so a counted game must end at 11 and one that is not counted at 10.
  auto at = [](int level, int games, int high = 0) {
    return R"({"TotalGamesCompleted":10,"_levelStatusForGame":{"VizoRevov":{"CurrentLevel":)" +
           std::to_string(level) + R"(,"GamesCompleteAtLevel":)" + std::to_string(games) +
           R"(,"HighestScore":)" + std::to_string(high) + "}}}";
  };
  // In the first case 2 + 1 games meet the 3 that level "1" asks for, so the index becomes 1 and
  // the count restarts at 0; 500 does not beat 800. "(record 0)" is read inside the level event,
  // which is therefore raised before the record's level changes. With score 0 the count stays at
  // 3, but the level check still runs and 3 is enough. At indexes 2, 7 and -1 games are counted
  // without any level-up, even past the 4 of the last level.
  const PostGameCase cases[] = {
      {"the third game levels up",
       at(0, 2, 800),
       500,
       {"score VizoRevov 500", "level VizoRevov 1 (record 0)"},
       1,
       0,
       800,
       11},
      {"a new high score", at(0, 0, 800), 900, {"score VizoRevov 900 high"}, 0, 1, 900, 11},
      {"a game of 0 is not counted but the level still rises",
       at(0, 3),
       0,
       {"score VizoRevov 0", "level VizoRevov 1 (record 0)"},
       1,
       0,
       0,
       10},
      {"no log: nothing is raised or counted", at(0, 1), std::nullopt, {}, 0, 1, 0, 10},
      {"the last level counts on", at(2, 9), 100, {"score VizoRevov 100 high"}, 2, 10, 100, 11},
      {"a level beyond the list", at(7, 1), 100, {"score VizoRevov 100 high"}, 7, 2, 100, 11},
      {"a level below the list", at(-1, 5), 100, {"score VizoRevov 100 high"}, -1, 6, 100, 11},
  };
  for (const PostGameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.record);
    // Cleared after Start, so only what Play raises is compared.
    events.clear();
    // The test is whether a score is present, not whether it is nonzero: 0 makes a real log, and
    // only an empty score passes null.
    Play(GameType::VizoRevov, c.score ? Log(*c.score) : nullptr);
    EXPECT_EQ(events, c.events);
    const auto* status = Record().FindLevelStatus(GameType::VizoRevov);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->CurrentLevel, c.level);
    EXPECT_EQ(status->GamesCompleteAtLevel, c.gamesAtLevel);
    EXPECT_EQ(status->HighestScore, c.high);
    EXPECT_EQ(Record().TotalGamesCompleted, c.total);
  }
  // The level-up unlocked the next level's challenge.
  Start(at(0, 2));
  // Game 3 of 3 moves the index to 1, which brings level "2" within reach. Its challenge asks for
  // 1000000, so the status is listed without the "+" of a completed one.
  Play(GameType::VizoRevov, Log(10));
  EXPECT_EQ(Statuses(), Strings{"next level"});
  EXPECT_FALSE(std::filesystem::exists(env.dir / "Progression.json")) << "no save here";
}

TEST_F(ProgressionFixture, AChallengeCompletedByAGameIsAnnouncedBetweenScoreAndLevel) {
  // Login at index 0 unlocks only "score 1000". The one game both meets that challenge and fills
  // level "1", so all three events come from a single Play.
  Levels(GameType::VizoRevov, {{"1", 1, {{"score 1000", 1000}}}, {"2", 1, {{"score 2000", 2000}}}});
  Start("{}");
  // Drops the calls made during set-up and login, so the upload counted below can only come from
  // the game.
  backend.ClearCalls();
  Play(GameType::VizoRevov, Log(1500));
  EXPECT_EQ(events, (Strings{"score VizoRevov 1500 high", "completed VizoRevov score 1000",
                             "level VizoRevov 1 (record 0)"}));
  // "score 2000" is added by the level-up, and 1500 would not meet it in any case, so it stays
  // open.
  EXPECT_EQ(Statuses(), (Strings{"score 1000+", "score 2000"}));
  EXPECT_TRUE(progression->ShouldShowPrizeNotification());
  // Turning the prize dot on saved the record and sent it.
  EXPECT_EQ(backend.CallCount(testing_support::BackendOp::SaveProgression), 1);
  EXPECT_TRUE(std::filesystem::exists(env.dir / "Progression.json"));
}

TEST_F(ProgressionFixture, TheShownLevelIsTheLevelsNameAndTheShareOfItsGames) {
  Levels(GameType::VizoRevov, {{"1", 3}, {"2", 0}, {"3", 4}});
  struct ShownCase {
    int level, games;
    const char* name;
    float progress;
  };
  // Progress is games divided by the level's games, capped at 1: 2 of 3 gives 2/3, and 5 of 3
  // gives 1. A level that asks for 0 games shows 0 instead of dividing by zero. An index outside
  // the list is drawn to the nearest end: 7 shows "3" with 1/4, -1 shows "1" with 1/3.
  const ShownCase cases[] = {{0, 0, "1", 0},     {0, 2, "1", 2.0f / 3}, {0, 5, "1", 1},
                             {1, 3, "2", 0},     {2, 2, "3", 0.5f},     {2, 9, "3", 1},
                             {7, 1, "3", 0.25f}, {-1, 1, "1", 1.0f / 3}};
  for (const ShownCase& c : cases) {
    Start(R"({"_levelStatusForGame":{"VizoRevov":{"CurrentLevel":)" + std::to_string(c.level) +
          R"(,"GamesCompleteAtLevel":)" + std::to_string(c.games) + "}}}");
    std::string name;
    // No case expects -1, so a call that left the output unwritten would fail.
    float progress = -1;
    progression->GetCurrentProgression(GameType::VizoRevov, name, progress);
    EXPECT_EQ(name, c.name) << c.level << " " << c.games;
    EXPECT_FLOAT_EQ(progress, c.progress) << c.level << " " << c.games;
  }
  ASSERT_TRUE(progression->GetLevelDefinition(GameType::VizoRevov, 2));
  EXPECT_EQ(progression->GetLevelDefinition(GameType::VizoRevov, 2)->Name, "3");
  // Unlike the shown level, the lookup does not draw an index to the nearest end: 3 and -1 give
  // null, so callers must check the result.
  EXPECT_FALSE(progression->GetLevelDefinition(GameType::VizoRevov, 3));
  EXPECT_FALSE(progression->GetLevelDefinition(GameType::VizoRevov, -1));
}

// A game without level data in this build keeps its high score and challenges; it is not
// counted and shows no level.
TEST_F(ProgressionFixture, AGameWithoutLevelDataIsScoredButNotCounted) {
  Start("{}");
  ZJDebug::Capture capture;
  Play(GameType::ZudorovodIviz, Log(300));
  EXPECT_EQ(events, Strings{"score ZudorovodIviz 300 high"});
  // The score is kept in the record even though the game count and the total below stay at 0.
  EXPECT_EQ(Record().GetHighestScore(GameType::ZudorovodIviz), 300);
  EXPECT_EQ(Record().CurrentGameCount(GameType::ZudorovodIviz), 0);
  EXPECT_EQ(Record().TotalGamesCompleted, 0);
  std::string name;
  float progress = -1;
  progression->GetCurrentProgression(GameType::ZudorovodIviz, name, progress);
  // Both outputs are still written without level data: "?" as the name and 0 as the progress.
  EXPECT_EQ(name, "?");
  EXPECT_EQ(progress, 0);
  EXPECT_TRUE(capture.Contains("No Progression Data set for ZudorovodIviz"));
  EXPECT_FALSE(progression->GetLevelDefinition(GameType::ZudorovodIviz, 0));
}

TEST_F(ProgressionFixture, SavingWritesTheFileAndUploadsOnlyWhenAskedAndLoggedIn) {
  Start(RecordText(6, "VizoRevov"));
  backend.ClearCalls();
  progression->SetShouldShowPrizeNotification(false);  // already off: nothing changes
  EXPECT_FALSE(std::filesystem::exists(env.dir / "Progression.json"));
  // False asks for no upload, so the file is written although the player is logged in.
  progression->SaveProgression(false);
  EXPECT_EQ(env.dir.Get("Progression.json"), Record().Serialize());
  EXPECT_EQ(backend.CallCount(testing_support::BackendOp::SaveProgression), 0);
  progression->SetShouldShowPrizeNotification(true);
  // Setting the value it already has neither saves nor sends again, so the count below is 1 and
  // not 2.
  progression->SetShouldShowPrizeNotification(true);
  ASSERT_EQ(backend.CallCount(testing_support::BackendOp::SaveProgression), 1);
  EXPECT_EQ(backend.LastCall(testing_support::BackendOp::SaveProgression)->args[0],
            env.dir.Get("Progression.json"));
  env.online = false;  // not logged in: the file only
  progression->SaveProgression(true);
  // Still the one upload from before: asking for it is not enough without a login.
  EXPECT_EQ(backend.CallCount(testing_support::BackendOp::SaveProgression), 1);

  ProgressionManager::DeleteLocalProgression();
  EXPECT_FALSE(std::filesystem::exists(env.dir / "Progression.json"));
  ProgressionManager::DeleteLocalProgression();  // none: nothing happens
}
