/*
 * Checks the player's progress record: its stored JSON text, what reading accepts, the counters
 * and scores, and the file it lives in. Two fixed texts, one of a fresh record and one of a filled
 * one, are the reference that writing must match byte for byte and that reading must restore. The
 * filled record is built through the record's own update calls, so a change in how those count
 * shows up as a difference in the text. The last test writes to a temporary folder, damages the
 * file in several ways and reads it back. Each test makes its own records and shares only the
 * constants.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/player_files.h"
#include "data/progression_state.h"
#include "engine/core/log.h"
#include "engine/scene/temp_folder.h"

using GameType = MiniGames::GameType;

namespace {

// Compared byte for byte, so member order and spelling are part of the stored format,
// "HasConfimedSpainRMPopup" included. A game never played is written as null, not left out.
constexpr const char* kFresh =
    R"({"_levelStatusForGame":{},"ChallengeStatuses":[],"TotalGamesCompleted":0,)"
    R"("ShowPrizeNotification":false,"HasConfimedSpainRMPopup":false,"LastGameTypePlayed":null})";

// Two games in the order they were first written, two challenges, flags set.
constexpr const char* kPopulated =
    R"({"_levelStatusForGame":{"ZudorovodIviz":{"CurrentLevel":0,"GamesCompleteAtLevel":0,)"
    R"("HighestScore":450},"VizoRevov":{"CurrentLevel":1,"GamesCompleteAtLevel":2,)"
    R"("HighestScore":1234}},"ChallengeStatuses":[{"Id":"vizorevov_flush","Completed":true},)"
    R"({"Id":"vizorevov_streak","Completed":false}],"TotalGamesCompleted":3,)"
    R"("ShowPrizeNotification":true,"HasConfimedSpainRMPopup":true,)"
    R"("LastGameTypePlayed":"VizoRevov"})";

// The order of calls matters. The ZudorovodIviz score comes first, so that entry is written first.
// The level-up restarts VizoRevov's count after one game, and the two games after it give
// GamesCompleteAtLevel 2, while the total keeps all three. Submitting a score counts no game, so
// ZudorovodIviz stays at 0.
ProgressionState Populated() {
  ProgressionState p;
  p.SubmitPotentialHighScore(GameType::ZudorovodIviz, 450);
  p.IncrementGameCount(GameType::VizoRevov);
  p.IncrementLevelCount(GameType::VizoRevov);
  p.IncrementGameCount(GameType::VizoRevov);
  p.IncrementGameCount(GameType::VizoRevov);
  p.SubmitPotentialHighScore(GameType::VizoRevov, 1234);
  p.ChallengeStatuses.push_back({"vizorevov_flush", true});
  p.ChallengeStatuses.push_back({"vizorevov_streak", false});
  p.ShowPrizeNotification = true;
  p.HasConfimedSpainRMPopup = true;
  return p;
}

}  // namespace

TEST(ProgressionState, WritesTheStoredTextByteForByte) {
  EXPECT_EQ(ProgressionState().Serialize(), kFresh);
  EXPECT_EQ(Populated().Serialize(), kPopulated);

  for (const char* text : {kFresh, kPopulated}) {
    std::optional<ProgressionState> back = ProgressionState::Deserialize(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->Serialize(), text) << "read and written again unchanged";
  }
  // Compares the records themselves as well, since equal text alone would not show a member that
  // is never written.
  EXPECT_EQ(*ProgressionState::Deserialize(kPopulated), Populated());
}

TEST(ProgressionState, ReadsMembersInAnyOrderAndKeepsDefaultsForMissingOnes) {
  // Covers three allowances at once: an unknown member is passed over, "totalgamescompleted" is
  // matched without regard to case, and a level entry with only a HighestScore starts at level 0.
  auto p = ProgressionState::Deserialize(
      R"({"LastGameTypePlayed":"VuzOvIzIver","Unknown":[1,2],"totalgamescompleted":9,)"
      R"("_levelStatusForGame":{"VuzOvIzIver":{"HighestScore":70}}})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->LastGameTypePlayed(), "VuzOvIzIver");
  EXPECT_EQ(p->TotalGamesCompleted, 9);
  EXPECT_EQ(p->GetHighestScore(GameType::VuzOvIzIver), 70);
  EXPECT_EQ(p->CurrentLevelCount(GameType::VuzOvIzIver), 0);
  EXPECT_TRUE(p->ChallengeStatuses.empty());
  EXPECT_FALSE(p->ShowPrizeNotification);

  for (const char* lastGame : {R"({"LastGameTypePlayed":null})", "{}"}) {
    auto q = ProgressionState::Deserialize(lastGame);
    ASSERT_TRUE(q) << lastGame;
    EXPECT_FALSE(q->LastGameTypePlayed()) << lastGame;
  }

  engine::LogCapture quiet;
  // A member of the wrong type rejects the whole record rather than falling back to its default;
  // only missing members do that. The third text lacks its closing brace.
  EXPECT_FALSE(ProgressionState::Deserialize(R"({"TotalGamesCompleted":"three"})"));
  EXPECT_FALSE(ProgressionState::Deserialize(R"({"_levelStatusForGame":[]})"));
  EXPECT_FALSE(ProgressionState::Deserialize(R"({"TotalGamesCompleted":3)"));
  EXPECT_FALSE(ProgressionState::Deserialize(""));
}

TEST(ProgressionState, ReadsNeverCreateEntriesAndWritesDo) {
  ProgressionState p;
  EXPECT_EQ(p.CurrentLevelCount(GameType::VizoRevov), 0);
  EXPECT_EQ(p.CurrentGameCount(GameType::VizoRevov), 0);
  EXPECT_EQ(p.GetHighestScore(GameType::VizoRevov), 0);
  EXPECT_FALSE(p.HasPlayedGame(GameType::VizoRevov));
  // The text still shows an empty level map, so the four reads above added no entry.
  EXPECT_EQ(p.Serialize(), kFresh);

  // A high score of 0 or below creates the entry but does not count as having played.
  EXPECT_FALSE(p.SubmitPotentialHighScore(GameType::VizoRevov, 0));
  // The new entry starts at 0, which -5 does not beat, so 0 is what remains stored.
  EXPECT_FALSE(p.SubmitPotentialHighScore(GameType::VuzOvIzIver, -5));
  ASSERT_NE(p.FindLevelStatus(GameType::VuzOvIzIver), nullptr);
  EXPECT_EQ(p.GetHighestScore(GameType::VuzOvIzIver), 0);
  EXPECT_FALSE(p.HasPlayedGame(GameType::VizoRevov));

  struct Case {
    int score;
    bool beaten;
    int stored;
  };
  // The cases run in order on one record, each against the score the last one left. 300 beats 0,
  // the same 300 again does not count as beaten, 299 changes nothing and 301 replaces it.
  for (const Case& c :
       {Case{300, true, 300}, Case{300, false, 300}, Case{299, false, 300}, Case{301, true, 301}}) {
    EXPECT_EQ(p.SubmitPotentialHighScore(GameType::VizoRevov, c.score), c.beaten) << c.score;
    EXPECT_EQ(p.GetHighestScore(GameType::VizoRevov), c.stored) << c.score;
  }

  // A level-up on a game without an entry: level 1, no games; total and last game untouched.
  p.IncrementLevelCount(GameType::ZudorovodIviz);
  EXPECT_EQ(p.CurrentLevelCount(GameType::ZudorovodIviz), 1);
  EXPECT_EQ(p.CurrentGameCount(GameType::ZudorovodIviz), 0);
  // Level 1 alone counts as having played, with no game counted and no score.
  EXPECT_TRUE(p.HasPlayedGame(GameType::ZudorovodIviz));
  EXPECT_EQ(p.TotalGamesCompleted, 0);
  EXPECT_FALSE(p.LastGameTypePlayed());

  p.IncrementGameCount(GameType::ZudorovodIviz);
  p.IncrementGameCount(GameType::VizoRevov);
  EXPECT_EQ(p.CurrentGameCount(GameType::ZudorovodIviz), 1);
  EXPECT_TRUE(p.HasPlayedGame(GameType::VizoRevov));
  // The total runs across games: one of each makes 2, while each game's own count is 1.
  EXPECT_EQ(p.TotalGamesCompleted, 2);
  EXPECT_EQ(p.LastGameTypePlayed(), "VizoRevov");
  p.IncrementLevelCount(GameType::ZudorovodIviz);
  EXPECT_EQ(p.CurrentGameCount(GameType::ZudorovodIviz), 0) << "a level-up restarts the count";
  EXPECT_EQ(p.CurrentLevelCount(GameType::ZudorovodIviz), 2);
}

TEST(ProgressionFile, ACorruptFileIsKeptAsideAndTheDefaultsApply) {
  TempFolder dir;
  const std::string path = dir / "Progression.json";
  // A missing file is not treated as corrupt: nothing is set aside, which is why the first bad
  // copy below still gets number 1.
  EXPECT_FALSE(ProgressionState::ReadFile(path)) << "no file yet";

  ASSERT_TRUE(Populated().WriteFile(path));
  EXPECT_EQ(dir.Get("Progression.json"), kPopulated);
  ASSERT_TRUE(ProgressionState::ReadFile(path));
  EXPECT_EQ(*ProgressionState::ReadFile(path), Populated());

  // Truncated by a crash, then (later) overwritten by garbage: each bad copy is kept aside
  // under its own name and the reader gets nothing, so the caller starts fresh.
  const std::string truncated = std::string(kPopulated).substr(0, 60);
  // An empty file counts as corrupt, not as missing, so it is moved aside like the others.
  const std::string cases[] = {truncated, "", "\x01\x02 not json"};
  int n = 0;
  for (const std::string& bad : cases) {
    SCOPED_TRACE(bad);
    // Raised before use because the suffixes start at 1. The folder is shared by all the cases, so
    // the numbers go on to 2 and 3 and no earlier copy is overwritten.
    ++n;
    dir.Put("Progression.json", bad);
    // A new capture for each case, so the message found below must name this case's copy.
    engine::LogCapture log;
    EXPECT_FALSE(ProgressionState::ReadFile(path));
    EXPECT_FALSE(std::filesystem::exists(path)) << "moved, not left to be overwritten";
    const std::string aside = "Progression.json.corrupt-" + std::to_string(n);
    EXPECT_EQ(dir.Get(aside), bad);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "kept aside as " + (dir / aside)));
  }

  // The fresh record saved afterwards goes to the real name; the kept copies stay untouched.
  ProgressionState fresh;
  ASSERT_TRUE(fresh.WriteFile(path));
  EXPECT_EQ(dir.Get("Progression.json"), kFresh);
  // The first copy is checked last, after two more bad files and a normal save, any of which could
  // have overwritten it.
  EXPECT_EQ(dir.Get("Progression.json.corrupt-1"), truncated);
}
