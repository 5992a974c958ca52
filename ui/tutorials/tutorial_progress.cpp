#include "ui/tutorials/tutorial_progress.h"

#include <algorithm>
#include <limits>

#include "engine/data/enum_table.h"
#include "engine/data/json.h"

namespace TutorialProgressJson {

using GameType = MiniGames::GameType;

std::string Serialize(const TutorialProgress& progress) {
  engine::Json map = engine::Json::object();
  for (const auto& [game, count] : progress) map[engine::NameOf(game)] = count;
  return engine::json::Dump(map);
}

std::optional<TutorialProgress> Parse(std::string_view text) {
  engine::Json parsed;
  if (!engine::json::Parse(text, parsed) || !parsed.is_object()) return std::nullopt;
  TutorialProgress progress;
  for (const auto& [name, count] : parsed.items()) {
    std::optional<GameType> game = engine::TryParse<GameType>(name);
    if (!game) game = engine::TryParse<GameType>(name, true);
    if (!game || !count.is_number_integer()) return std::nullopt;
    if (count.is_number_unsigned() ? count.get<uint64_t>() > std::numeric_limits<int32_t>::max()
                                   : (count.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                      count.get<int64_t>() > std::numeric_limits<int32_t>::max()))
      return std::nullopt;
    progress.Set(*game, static_cast<int32_t>(count.get<int64_t>()));
  }
  return progress;
}

int32_t ValueOf(const TutorialProgress& progress, GameType game) {
  const int32_t* value = progress.Find(game);
  return value ? *value : 0;
}

std::vector<GameType> AllGameTypes() {
  std::vector<GameType> games;
  for (const engine::EnumEntry& e : engine::EnumTableOf<GameType>().Entries())
    games.push_back(static_cast<GameType>(e.value));
  return games;
}

TutorialProgress Merge(const TutorialProgress& a, const TutorialProgress& b) {
  TutorialProgress merged;
  for (GameType game : AllGameTypes())
    merged.Set(game, std::max(ValueOf(a, game), ValueOf(b, game)));
  return merged;
}

}  // namespace TutorialProgressJson
