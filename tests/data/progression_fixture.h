#pragma once
// Levels and challenges for progression tests: a challenge kind of the tests' own (met by a
// total score, with a field of its own), a log with only a score, level data written in a line,
// and a hub fixture whose games use that level data.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/challenge_data.h"
#include "data/hub_fixture.h"
#include "data/progression_data.h"
#include "data/progression_manager.h"

namespace testing_support {

class ScoreAtLeastChallenge : public ChallengeData {
 public:
  int32_t MinScore = 0;
  bool TestForCompletion(const GameLogBase* log) const override {
    return PrerequisiteCompleted() && log && log->TotalScore() >= MinScore;
  }
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo type =
        engine::TypeInfo::Build<ScoreAtLeastChallenge, ChallengeData>("ScoreAtLeastChallenge")
            .Field("MinScore", &ScoreAtLeastChallenge::MinScore)
            .Done();
    return type;
  }
};

class ScoreLog : public GameLogBase {
 public:
  explicit ScoreLog(int32_t score) : score_(score) {}
  std::string Serialize() const override {
    return "{\"TotalScore\":" + std::to_string(score_) + "}";
  }
  int32_t TotalScore() const override { return score_; }

 private:
  int32_t score_;
};

inline std::shared_ptr<GameLogBase> Log(int32_t score) {
  return std::make_shared<ScoreLog>(score);
}

// A challenge of the level data: its id, the score that meets it (-1: the pair has no asset)
// and its prerequisites.
struct ChallengeLine {
  std::string id;
  int32_t minScore = 0;
  std::vector<std::string> prerequisites = {};
  std::string icon = {};  // the icon template's path
};
struct LevelLine {
  std::string name;
  int32_t games;
  std::vector<ChallengeLine> challenges = {};
};

inline std::shared_ptr<ProgressionData> MakeLevels(MiniGames::GameType game,
                                                   const std::vector<LevelLine>& lines) {
  auto data = std::make_shared<ProgressionData>();
  int32_t prize = 0;
  for (const LevelLine& line : lines) {
    ProgressionData::Level level;
    level.Name = line.name;
    level.NumGamesToProgress = line.games;
    for (const ChallengeLine& c : line.challenges) {
      ProgressionData::ChallengePrizePair pair;
      pair.ChallengeId = c.id;
      pair.PrizeIndex = prize++;
      if (c.minScore >= 0) {
        auto challenge = std::make_shared<ScoreAtLeastChallenge>();
        challenge->Id = c.id;
        challenge->AssetName = "asset_" + c.id;
        challenge->GameType = game;
        challenge->MinScore = c.minScore;
        challenge->IdsOfPrerequisites = c.prerequisites;
        challenge->IconPrefab = c.icon;
        pair.ChallengeObj = challenge;
      }
      level.Challenges.push_back(std::move(pair));
    }
    data->Levels.push_back(std::move(level));
  }
  return data;
}

struct ProgressionFixture : HubFixture {
  using GameType = MiniGames::GameType;
  std::vector<std::string> events;

  ProgressionFixture() {
    MakeHub();
    backend.SignIn("AAAA");
    // No level data for the other games unless a test gives some.
    for (GameType game : {GameType::VizoRevov, GameType::ZudorovodIviz, GameType::VuzOvIzIver})
      Levels(game, {});
    progression->OnPostGameScoreUpdate.Add([this](GameType g, int32_t score, bool high) {
      events.push_back("score " + engine::NameOf(g) + " " + std::to_string(score) +
                       (high ? " high" : ""));
    });
    progression->OnAchievementCompleted.Add([this](GameType g, const std::string& id) {
      events.push_back("completed " + engine::NameOf(g) + " " + id);
    });
    progression->OnLevelUp.Add([this](GameType g, int32_t level) {
      events.push_back("level " + engine::NameOf(g) + " " + std::to_string(level) + " (record " +
                       std::to_string(Record().CurrentLevelCount(g)) + ")");
    });
  }
  // Serves the level data of the game in the current build; no lines: none.
  void Levels(GameType game, const std::vector<LevelLine>& lines) {
    const MiniGames::MiniGameData* entry = MiniGames::GetMiniGameData(game);
    progression->Assets().Put(entry->ProgressionData(),
                              lines.empty() ? nullptr : MakeLevels(game, lines));
  }
  ProgressionState& Record() { return *PersistentDataStorage::LocalCache().Progression; }
  // Sets the record up from its JSON text, as the back end's copy.
  void Start(const std::string& cloud) { progression->InitializeProgression(cloud); }
  void Play(GameType game, std::shared_ptr<GameLogBase> log) {
    PersistentDataStorage::LocalCache().SetCurrentGame(game);
    progression->GameCompleted(log);
  }
  std::vector<std::string> Statuses() {
    std::vector<std::string> out;
    for (const auto& s : Record().ChallengeStatuses) out.push_back(s.Id + (s.Completed ? "+" : ""));
    return out;
  }
};

}  // namespace testing_support
