/*
 * Turns the text of a challenge asset into an object of the subclass it names, and tells whether a
 * challenge's prerequisites are met. Each subclass is first registered with a reader function
 * under its class name. FromAssetText then looks up the asset's "Class" in that registry and lets
 * the reader build the object, so an asset read before its class is registered is refused.
 */
#include "data/challenge_data.h"

#include <map>
#include <utility>

#include "data/progression_manager.h"

namespace {

using ClassReader =
    std::function<std::shared_ptr<ChallengeData>(const engine::Json&, std::string*)>;

// Built on the first call, so a class can register during static initialization whatever the order
// of the source files.
std::map<std::string, ClassReader, std::less<>>& Classes() {
  static std::map<std::string, ClassReader, std::less<>> classes;
  return classes;
}

std::shared_ptr<const ChallengeData> Refuse(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return nullptr;
}

}  // namespace

// AssetName is not in this table, so reading the JSON leaves it alone and FromAssetText sets it
// afterwards.
const engine::TypeInfo& ChallengeData::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<ChallengeData>("ChallengeData")
          .Field("Id", &ChallengeData::Id)
          .Field("GameType", &ChallengeData::GameType)
          .Field("TitleLocalizationId", &ChallengeData::TitleLocalizationId)
          .Field("DescriptionLocalizationId", &ChallengeData::DescriptionLocalizationId)
          .Field("CompletionLocalizationId", &ChallengeData::CompletionLocalizationId)
          .Field("IdsOfPrerequisites", &ChallengeData::IdsOfPrerequisites)
          .Field("IconPrefab", &ChallengeData::IconPrefab)
          .Done();
  return type;
}

bool ChallengeData::PrerequisiteCompleted() const {
  if (!ProgressionManager::Exists()) return true;
  const auto all = ProgressionManager::Instance()->GetAllChallenges();
  // The scan does not stop at the first match: if several definitions share an id, each of them
  // must be completed.
  for (const std::string& id : IdsOfPrerequisites)
    for (const auto& definition : all)
      if (definition->Id == id &&
          definition->Status != AchievementManager::ChallengeStatus::Completed)
        return false;
  return true;
}

// Registering a name again replaces its earlier reader.
void ChallengeData::AddClass(std::string className, Reader reader) {
  Classes()[std::move(className)] = std::move(reader);
}

bool ChallengeData::IsClassRegistered(std::string_view className) {
  return Classes().find(className) != Classes().end();
}

std::shared_ptr<const ChallengeData> ChallengeData::FromAssetText(std::string_view text,
                                                                  std::string* error,
                                                                  std::string assetName) {
  engine::Json json;
  std::string message;
  if (!engine::json::Parse(text, json, &message)) return Refuse(error, message);
  if (!json.is_object()) return Refuse(error, "a challenge asset is a JSON object");
  auto member = json.find("Class");
  if (member == json.end() || !member->is_string())
    return Refuse(error, "the asset names no \"Class\"");
  const std::string className = member->get<std::string>();
  auto reader = Classes().find(className);
  if (reader == Classes().end())
    return Refuse(error, "no challenge class " + className + " is registered");
  // The reader gets `error` directly, so when the fields do not fit, its null result passes
  // through without a call to Refuse.
  std::shared_ptr<ChallengeData> challenge = reader->second(json, error);
  if (challenge) challenge->AssetName = std::move(assetName);
  return challenge;
}
