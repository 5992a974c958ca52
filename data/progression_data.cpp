/*
 * Loads level lists and challenge assets from text resources and caches both by resource path. The
 * type tables tie JSON names to fields; once a level list is read, its challenge paths are
 * resolved through the challenge cache, so levels naming the same path share one object. Failures
 * are cached as null, so a path that failed is not tried again, though Put can still replace a
 * level list.
 */
#include "data/progression_data.h"

#include <utility>

#include "engine/data/json.h"
#include "engine/scene/resources.h"
#include "framework/zj_debug.h"

const engine::TypeInfo& ProgressionData::ChallengePrizePair::StaticType() {
  // The JSON key "ChallengeObj" fills the path string ChallengeAsset. The member called
  // ChallengeObj is not in the table; Levels sets it after reading.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<ChallengePrizePair>("ProgressionData+ChallengePrizePair")
          .Field("ChallengeId", &ChallengePrizePair::ChallengeId)
          .Field("ChallengeObj", &ChallengePrizePair::ChallengeAsset)
          .Field("PrizeIndex", &ChallengePrizePair::PrizeIndex)
          .Done();
  return type;
}

const engine::TypeInfo& ProgressionData::Level::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<Level>("ProgressionData+Level")
                                           .Field("Name", &Level::Name)
                                           .Field("NumGamesToProgress", &Level::NumGamesToProgress)
                                           .Field("Challenges", &Level::Challenges)
                                           .Done();
  return type;
}

const engine::TypeInfo& ProgressionData::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<ProgressionData>("ProgressionData")
                                           .Field("Levels", &ProgressionData::Levels)
                                           .Done();
  return type;
}

std::shared_ptr<const ProgressionData> ProgressionAssets::Levels(const std::string& resourcePath) {
  if (auto found = levels_.find(resourcePath); found != levels_.end()) return found->second;
  std::shared_ptr<ProgressionData> data;
  std::optional<std::string> text = engine::LoadTextResource(resourcePath);
  std::string error;
  if (!text) {
    ZJDebug::LogError("No level data at " + resourcePath);
  } else if (ProgressionData read; !engine::json::Deserialize(*text, read, &error)) {
    ZJDebug::LogError("The level data " + resourcePath + " does not read: " + error);
  } else {
    // The challenges are attached while the data is still mutable, since callers receive it as
    // const. A challenge that does not load leaves its pair's pointer null and does not refuse the
    // level list.
    data = std::make_shared<ProgressionData>(std::move(read));
    for (ProgressionData::Level& level : data->Levels)
      for (ProgressionData::ChallengePrizePair& pair : level.Challenges)
        if (!pair.ChallengeAsset.empty()) pair.ChallengeObj = Challenge(pair.ChallengeAsset);
  }
  levels_[resourcePath] = data;
  return data;
}

std::shared_ptr<const ChallengeData> ProgressionAssets::Challenge(const std::string& resourcePath) {
  if (auto found = challenges_.find(resourcePath); found != challenges_.end()) return found->second;
  std::shared_ptr<const ChallengeData> challenge;
  std::optional<std::string> text = engine::LoadTextResource(resourcePath);
  std::string error;
  // The last part of the path is passed along with the text: "Challenges/VizoRevov/Score5000"
  // gives "Score5000". Without a slash, npos + 1 wraps to 0 and the whole path is used.
  if (!text)
    ZJDebug::LogError("No challenge asset at " + resourcePath);
  else if (!(challenge = ChallengeData::FromAssetText(*text, &error,
                                                      resourcePath.substr(resourcePath.find_last_of('/') + 1))))
    ZJDebug::LogError("The challenge asset " + resourcePath + " does not read: " + error);
  challenges_[resourcePath] = challenge;
  return challenge;
}

void ProgressionAssets::Put(const std::string& resourcePath,
                            std::shared_ptr<const ProgressionData> data) {
  // Overwrites whatever is cached for the path, a remembered failure included. Callers that hold
  // the earlier data keep it alive through their own pointers.
  levels_[resourcePath] = std::move(data);
}
