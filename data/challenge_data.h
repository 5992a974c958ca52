#pragma once
// A challenge: a goal that one finished game of one mini-game can meet ("score 5000 points in
// one game"). Each game defines its own kinds as subclasses whose `TestForCompletion` reads the
// game's own log; the challenges themselves are data assets in resources/Challenges/:
//
//   {"Class":"Score5000Challenge","Id":"vizorevov_score_5000","GameType":1,
//    "TitleLocalizationId":"vizorevov_challenge_score_5000_title",
//    "DescriptionLocalizationId":"...","CompletionLocalizationId":"...",
//    "IdsOfPrerequisites":["vizorevov_find_the_nuts_3x"],
//    "IconPrefab":"Challenges/Icons/vizorevov_score_5000"}
//
// "Class" names a class registered with `RegisterClass<T>()` (by its type's full name); the
// other members are the record's fields (a subclass may add its own). The level data lists
// the challenges per level (progression_data.h).
//
// A subclass:
//
//   class Score5000Challenge : public ChallengeData {
//    public:
//     bool TestForCompletion(const GameLogBase* log) const override {
//       return PrerequisiteCompleted() && log && log->TotalScore() > 4999;
//     }
//     static const engine::TypeInfo& StaticType();  // Build<Score5000Challenge, ChallengeData>
//   };
//   ChallengeData::RegisterClass<Score5000Challenge>();  // at start-up

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/json.h"
#include "engine/data/type_info.h"
#include "ui/minigames/game_contracts.h"
#include "ui/minigames/mini_games.h"

class ChallengeData {
 public:
  ChallengeData() = default;
  ChallengeData(const ChallengeData&) = default;
  ChallengeData& operator=(const ChallengeData&) = default;
  virtual ~ChallengeData() = default;

  std::string Id;
  MiniGames::GameType GameType = MiniGames::GameType::none;
  // Localization keys of the title, the description while open and the text once completed.
  std::string TitleLocalizationId;
  std::string DescriptionLocalizationId;
  std::string CompletionLocalizationId;
  // Ids of the challenges to complete first; an id that names no challenge (an empty one
  // included) is met.
  std::vector<std::string> IdsOfPrerequisites{"", "", ""};
  // Template path of the challenge's icon.
  std::string IconPrefab;
  // The asset's own name: its resource's file name ("find_the_nuts_3x"); not a member of the
  // asset's text, set when the asset is read from its resource.
  std::string AssetName;

  // True when the finished game meets the challenge; a subclass first requires
  // PrerequisiteCompleted(). A null log meets nothing.
  virtual bool TestForCompletion(const GameLogBase* gameLog) const = 0;

  // Every prerequisite is completed: no challenge of the progression manager's full list that
  // bears a prerequisite's id is open or locked. True without a progression manager.
  bool PrerequisiteCompleted() const;

  static const engine::TypeInfo& StaticType();

  // Makes the class available to the assets' "Class" member, under TypeOf<T>().FullName().
  template <class T>
  static void RegisterClass() {
    static_assert(std::is_base_of_v<ChallengeData, T>, "a challenge class derives ChallengeData");
    AddClass(engine::TypeOf<T>().FullName(),
             [](const engine::Json& in, std::string* error) -> std::shared_ptr<ChallengeData> {
               T value;
               if (!engine::json::FromJson(in, value, error)) return nullptr;
               return std::make_shared<T>(std::move(value));
             });
  }
  static bool IsClassRegistered(std::string_view className);

  // A challenge from an asset's text; null, with `*error` set, when the text is not a JSON
  // object, names no registered class, or does not read as that class. `assetName` becomes
  // its `AssetName`.
  static std::shared_ptr<const ChallengeData> FromAssetText(std::string_view text,
                                                            std::string* error = nullptr,
                                                            std::string assetName = {});

 private:
  using Reader = std::function<std::shared_ptr<ChallengeData>(const engine::Json&, std::string*)>;
  static void AddClass(std::string className, Reader reader);
};
