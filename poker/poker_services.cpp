#include "poker/poker_services.h"

#include <utility>

namespace TablePoker {

namespace {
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
  return Lookup() ? Lookup()(key) : key;
}

void PokerServices::PlaySound(const std::string& name) {
  if (Player()) Player()(name);
}

}  // namespace TablePoker
