/*
 * Routes text lookups and sound requests to an installed function, or to the app's own services
 * when none is set. The installed functions are process-wide, so a replacement stays in force for
 * all callers until it is set again.
 */
#include "poker/poker_services.h"

#include <utility>

#include "engine/audio/audio_toolkit.h"
#include "ui/localization/localization_manager.h"

namespace TablePoker {

namespace {
// A function-local static is constructed on first use, so installing a function during static
// initialization works too.
PokerServices::TextLookup& Lookup() {
  static PokerServices::TextLookup lookup;
  return lookup;
}
PokerServices::SoundPlayer& Player() {
  static PokerServices::SoundPlayer player;
  return player;
}
}  // namespace

void PokerServices::SetTextLookup(TextLookup lookup) {
  Lookup() = std::move(lookup);
}
void PokerServices::SetSoundPlayer(SoundPlayer player) {
  Player() = std::move(player);
}

std::string PokerServices::GetText(const std::string& key) {
  // An empty std::function tests false, which is how setting one brings back the default path
  // below.
  if (Lookup()) return Lookup()(key);
  // Exists() first: Instance() logs an error when nothing is registered.
  if (LocalizationManager::Exists()) return LocalizationManager::Instance()->GetString(key);
  return key;
}

void PokerServices::PlaySound(const std::string& name) {
  if (Player()) {
    Player()(name);
    return;
  }
  engine::AudioToolkit::Instance().Play(name);
}

}  // namespace TablePoker
