// The shipped levels and challenges (resources/Progression, resources/Challenges): every game
// has levels in both builds, every listed challenge has an asset of its game with texts in all
// seven string tables, and the real-prize build numbers the prize slots in the order the prize
// grid pairs them.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/progression_data.h"
#include "engine/data/json.h"
#include "engine/scene/resources.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_game_catalogue.h"

using GameType = MiniGames::GameType;

namespace {

// The same codes drive the loading of the string tables and the later look-up of texts, so a
// language left out here goes unchecked.
const char* const kLocales[] = {"en", "de", "es", "fr", "it", "pt", "ru"};

// Loads the string tables anew for a test and reports a file that fails to load or parse with its
// language code. Later, tables[code] makes an empty table for a language that did not load, so its
// texts fail the look-up rather than crash it.
struct Shipped : ::testing::Test {
  std::map<std::string, LocalizationManager::StringTable> tables;
  Shipped() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    for (const char* code : kLocales) {
      auto xml = engine::LoadTextResource(LocalizationManager::ResourcePath(code));
      EXPECT_TRUE(xml && LocalizationManager::ParseStringTable(*xml, tables[code])) << code;
    }
  }
  // EXPECT is used because a gtest ASSERT needs a function that returns void. After a failed load
  // the caller still gets a ProgressionData, and its own ASSERT on the number of levels guards the
  // indexing that follows.
  ProgressionData Levels(const std::string& path) {
    ProgressionData data;
    auto text = engine::LoadTextResource(path);
    EXPECT_TRUE(text && engine::json::Deserialize(*text, data)) << path;
    return data;
  }
};

}  // namespace

TEST_F(Shipped, EveryGameHasLevelsAndChallengesInBothBuilds) {
  int slot = 0;  // the prize grid's order: games in registry order, challenges in level order
  std::set<std::string> ids;
  for (const MiniGames::MiniGameData& game : ShippedMiniGameData()) {
    SCOPED_TRACE(game.DisplayName);
    const ProgressionData rm = Levels(game.RMProgressionData);
    const ProgressionData f2p = Levels(game.F2PProgressionData);
    ASSERT_GE(rm.Levels.size(), 2u);
    // An ASSERT, since the loop indexes f2p.Levels with the positions of rm.Levels; the challenges
    // below are guarded the same way.
    ASSERT_EQ(f2p.Levels.size(), rm.Levels.size());
    std::set<std::string> listed;  // of this game, at this level or before
    for (size_t i = 0; i < rm.Levels.size(); ++i) {
      const ProgressionData::Level& level = rm.Levels[i];
      EXPECT_EQ(level.Name, std::to_string(i + 1));
      EXPECT_GT(level.NumGamesToProgress, 0) << level.Name;
      ASSERT_EQ(f2p.Levels[i].Challenges.size(), level.Challenges.size()) << level.Name;
      for (size_t p = 0; p < level.Challenges.size(); ++p) {
        const ProgressionData::ChallengePrizePair& pair = level.Challenges[p];
        // The slot runs on over levels and games without a reset: if the first game listed 5
        // challenges, the second would start at 5.
        EXPECT_EQ(pair.PrizeIndex, slot++) << pair.ChallengeId;
        EXPECT_EQ(f2p.Levels[i].Challenges[p].ChallengeId, pair.ChallengeId);
        EXPECT_EQ(f2p.Levels[i].Challenges[p].ChallengeAsset, pair.ChallengeAsset);
        EXPECT_EQ(f2p.Levels[i].Challenges[p].PrizeIndex, -1) << "no prizes in the free build";
        // This set lives outside the game loop, so an id may not come back in another game either.
        // The set of listed ids starts empty for each game, so a prerequisite from another game
        // fails.
        EXPECT_TRUE(ids.insert(pair.ChallengeId).second) << "one level lists " << pair.ChallengeId;
        listed.insert(pair.ChallengeId);

        engine::Json asset;
        auto text = engine::LoadTextResource(pair.ChallengeAsset);
        ASSERT_TRUE(text && engine::json::Parse(*text, asset)) << pair.ChallengeAsset;
        EXPECT_TRUE(asset["Class"].is_string());
        EXPECT_EQ(asset["Id"], pair.ChallengeId);
        EXPECT_EQ(asset["GameType"], static_cast<int>(game.MiniGame));
        EXPECT_EQ(asset["IconPrefab"], "Challenges/Icons/" + pair.ChallengeId);
        for (const char* member :
             {"TitleLocalizationId", "DescriptionLocalizationId", "CompletionLocalizationId"}) {
          const std::string key = asset[member].get<std::string>();
          for (const char* code : kLocales) {
            auto found = tables[code].find(key);
            EXPECT_TRUE(found != tables[code].end() && !found->second.empty() &&
                        found->second != LocalizationManager::kUntranslated)
                << code << " " << key;
          }
        }
        for (const auto& prerequisite : asset["IdsOfPrerequisites"])
          EXPECT_TRUE(listed.count(prerequisite.get<std::string>()))
              << pair.ChallengeId << " needs " << prerequisite << ", not listed before it";
      }
    }
  }
  // Slots 0 to 11. The total also catches a challenge taken out of both builds with the rest
  // renumbered, which the pairwise checks would let through.
  EXPECT_EQ(slot, 12);
}
