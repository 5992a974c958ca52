/*
 * Answers static mini-game lookups from three function-local statics: a handle to the registry
 * component and two callbacks. NQInitialize stores the handle, and each lookup goes through it to
 * scan that component's list in order. The current game and the build variant are asked of the
 * callbacks on every call and not cached here, so a change in their source shows at the next
 * lookup.
 */
#include "ui/minigames/mini_games.h"

#include <utility>

#include "engine/core/object.h"
#include "engine/scene/templates.h"
#include "framework/zj_debug.h"

namespace {
engine::Handle<MiniGames>& RegistryHandle() {
  static engine::Handle<MiniGames> registry;
  return registry;
}
MiniGames::CurrentGameSource& GameSource() {
  static MiniGames::CurrentGameSource source;
  return source;
}
MiniGames::RealPrizingSource& BuildSource() {
  static MiniGames::RealPrizingSource source;
  return source;
}
}  // namespace

// The quoted names are the JSON member names, so renaming one changes the text that a serialized
// game log carries.
const engine::TypeInfo& MiniGames::Leaderboard::StaticType() {
  static const engine::TypeInfo type = engine::TypeInfo::Build<Leaderboard>("MiniGames+Leaderboard")
                                           .Field("Name", &Leaderboard::Name)
                                           .Field("ID", &Leaderboard::ID)
                                           .Field("ResetPeriod", &Leaderboard::ResetPeriod)
                                           .Done();
  return type;
}

const std::string& MiniGames::MiniGameData::ProgressionData() const {
  return IsRealPrizingBuild() ? RMProgressionData : F2PProgressionData;
}

void MiniGames::NQInitialize() {
  // A handle, not a raw pointer, so Registry reads null once the component is destroyed.
  RegistryHandle() = engine::Handle<MiniGames>(this);
}

MiniGames* MiniGames::Registry() {
  return RegistryHandle().Get();
}

const MiniGames::MiniGameData* MiniGames::GetMiniGameData(GameType miniGame) {
  // Tested before the registry, so asking with no current game stays silent even when no registry
  // exists.
  if (miniGame == GameType::none) return nullptr;
  MiniGames* registry = Registry();
  if (!registry) {
    ZJDebug::LogError("The mini-game registry is not initialised; no data for: " +
                      engine::NameOf(miniGame));
    return nullptr;
  }
  for (const MiniGameData& data : registry->_miniGameDataList)
    if (data.MiniGame == miniGame) return &data;
  ZJDebug::LogError("No Display Name Exists for: " + engine::NameOf(miniGame));
  return nullptr;
}

const MiniGames::MiniGameData* MiniGames::GetMiniGameData() {
  return GetMiniGameData(CurrentGame());
}

const std::vector<MiniGames::MiniGameData>& MiniGames::GetMiniGameDataList() {
  // The function returns a reference, so the no-registry case needs a list that outlives the call.
  static const std::vector<MiniGameData> empty;
  MiniGames* registry = Registry();
  return registry ? registry->_miniGameDataList : empty;
}

void MiniGames::SetCurrentGameSource(CurrentGameSource source) {
  GameSource() = std::move(source);
}

void MiniGames::SetRealPrizingSource(RealPrizingSource source) {
  BuildSource() = std::move(source);
}

MiniGames::GameType MiniGames::CurrentGame() {
  return GameSource() ? GameSource()() : GameType::none;
}

bool MiniGames::IsRealPrizingBuild() {
  // With no source connected this is true, so ProgressionData picks RMProgressionData.
  return BuildSource() ? BuildSource()() : true;
}

bool IsGameScreenAvailable(engine::World& world, MiniGames::GameType game) {
  // For a game without an entry this lookup logs an error as well as giving false; for none it is
  // silent.
  const MiniGames::MiniGameData* data = MiniGames::GetMiniGameData(game);
  return data && !data->GameScreen.empty() &&
         engine::TemplateRegistry::Of(world).Contains(data->GameScreen);
}
