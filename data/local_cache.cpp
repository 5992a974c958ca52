/*
 * Keeps the player's in-memory state and links it to the UI through callbacks that read it on
 * demand. Two kinds of source are set: the current game comes through the file-level pointer to
 * the connected cache, while the build comes from static members and so needs no instance.
 * SetCurrentGame and ClearCache keep CurrentData in step with the registered components.
 */
#include "data/local_cache.h"

#include "ui/localization/supported_locales.h"
#include "ui/richtext/text_splitter.h"

#include "framework/zj_debug.h"

namespace {
// The cache the registry reads the current game from.
const LocalCache* connected = nullptr;
}  // namespace

namespace {
// The UI layer cannot see the cache; it reads the build through these sources.
void ConnectBuildSources() {
  // Each source reads the static fields when it is called, so a later change of build shows up
  // without setting the sources again.
  MiniGames::SetRealPrizingSource([] { return LocalCache::BuildType != ::BuildType::F2P; });
  LocaleUtil::SetBuildSource([] {
    return LocalCache::BuildType == ::BuildType::F2P ? LocaleUtil::Build::F2P
                                                     : LocaleUtil::Build::RealPrizing;
  });
  // The terms shown follow the build and its market (the free build's are not a market's).
  ToSTextSetter::SetVariantSource([] {
    // The market is converted by number, so both enums must give the same market the same value.
    return ToSTextSetter::BuildVariant{
        LocalCache::BuildType == ::BuildType::RealPrizing,
        static_cast<ToSTextSetter::Market>(static_cast<int32_t>(LocalCache::PrizingType))};
  });
}
}  // namespace

void LocalCache::ApplyBuildVariant(const BuildVariant& variant) {
  BuildType = variant.buildType;
  PrizingType = variant.prizingType;
  ConnectBuildSources();
}

BuildVariant LocalCache::CurrentBuildVariant() {
  return {BuildType, PrizingType};
}

LocalCache::LocalCache()
    : PendingGameLogs(std::make_shared<std::vector<std::string>>()),
      Progression(std::make_shared<ProgressionState>()),
      TutorialProgress(std::make_shared<engine::OrderedMap<GameType, int32_t>>()),
      Cookies(std::make_shared<engine::OrderedMap<std::string, std::string>>()) {
  // The newest cache takes over as the source, even if an older one still exists.
  connected = this;
  MiniGames::SetCurrentGameSource(
      [] { return connected ? connected->CurrentGame() : GameType::none; });
  ConnectBuildSources();
}

LocalCache::~LocalCache() {
  // An older cache destroyed after a newer one was created must not disconnect the newer one.
  if (connected == this) connected = nullptr;
}

void LocalCache::SetCurrentGame(GameType game) {
  currentGame_ = game;
  // Uses find because operator[] would add an empty entry for an unregistered game.
  auto it = MinigameData.find(game);
  CurrentData = it == MinigameData.end() ? engine::Handle<MinigameDataBase>() : it->second;
  if (!CurrentData)
    ZJDebug::LogWarning("LocalCache: no statistics registered for " + engine::NameOf(game));
}

void LocalCache::ClearCache() {
  for (auto& [game, data] : MinigameData)
    if (MinigameDataBase* component = data.Get()) component->ClearStats();
  PendingGameLogs = std::make_shared<std::vector<std::string>>();
  Progression = std::make_shared<ProgressionState>();
  TutorialProgress = std::make_shared<engine::OrderedMap<GameType, int32_t>>();
  Cookies = std::make_shared<engine::OrderedMap<std::string, std::string>>();
  PrizingData.reset();
  // The current game stays set, so CurrentData remains empty until SetCurrentGame is called again.
  CurrentData.Reset();
  HasConfirmedAge = false;
  ExternalIpAddress = std::string();
}
