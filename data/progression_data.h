#pragma once
// The levels of one game in one build variant, and the challenges each level unlocks: the
// asset that the mini-game registry names per build ("Progression/VizoRevov_RM",
// "Progression/VizoRevov_F2P"), a JSON resource:
//
//   {"Levels":[{"Name":"1","NumGamesToProgress":3,"Challenges":[
//     {"ChallengeId":"vizorevov_score_5000","ChallengeObj":"Challenges/VizoRevov/Score5000",
//      "PrizeIndex":0}]}, ...]}
//
// The array index of a level is the level index the progression record stores; `Name` is the
// level's number as shown ("1" for index 0) and is read as a decimal number when challenges are
// unlocked. "ChallengeObj" is the resource path of the challenge asset (challenge_data.h);
// `PrizeIndex` is the prize slot the challenge unlocks in the real-prize build, -1 for none.
//
// `ProgressionAssets` loads these assets and the challenge assets they name, each once, so every
// level list and every caller shares the same challenge objects.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/challenge_data.h"
#include "engine/data/type_info.h"

class ProgressionData {
 public:
  struct ChallengePrizePair {
    std::string ChallengeId;
    std::string ChallengeAsset;  // JSON "ChallengeObj": the asset's resource path
    int32_t PrizeIndex = -1;
    // The asset, once loaded; null when there is none or it did not load.
    std::shared_ptr<const ChallengeData> ChallengeObj;
    static const engine::TypeInfo& StaticType();
  };

  struct Level {
    std::string Name;
    int32_t NumGamesToProgress = 0;
    std::vector<ChallengePrizePair> Challenges;
    static const engine::TypeInfo& StaticType();
  };

  std::vector<Level> Levels;

  static const engine::TypeInfo& StaticType();
};

class ProgressionAssets {
 public:
  static constexpr std::string_view kChallengeClassMember = "Class";

  // The level data of the resource, its challenges loaded; null when the resource is missing or
  // does not read (logged once per path).
  std::shared_ptr<const ProgressionData> Levels(const std::string& resourcePath);
  // The challenge asset of the resource; null when it is missing or does not read (logged once
  // per path).
  std::shared_ptr<const ChallengeData> Challenge(const std::string& resourcePath);

  // Serves `data` under `resourcePath` instead of the resource (tools and tests); its pairs'
  // challenge objects are used as they are.
  void Put(const std::string& resourcePath, std::shared_ptr<const ProgressionData> data);

 private:
  std::map<std::string, std::shared_ptr<const ProgressionData>> levels_;
  std::map<std::string, std::shared_ptr<const ChallengeData>> challenges_;
};
