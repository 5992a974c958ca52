#pragma once
// What the poker core takes from the app's services: localized texts and sound effects.
//
// Defaults: a key's text comes from the registered LocalizationManager (its current locale),
// or is the key itself when no manager is registered; a sound effect is played by its name
// (an AudioSFXNames member name) through the app's audio toolkit, which records every request
// and plays it when a device is open. Tests may install their own functions instead.

#include <functional>
#include <string>

namespace TablePoker {

class PokerServices {
 public:
  // Text of a localization key, without format arguments.
  using TextLookup = std::function<std::string(const std::string& key)>;
  // Plays one sound effect by its name.
  using SoundPlayer = std::function<void(const std::string& name)>;

  // An empty function restores the default.
  static void SetTextLookup(TextLookup lookup);
  static void SetSoundPlayer(SoundPlayer player);

  static std::string GetText(const std::string& key);
  static void PlaySound(const std::string& name);

  PokerServices() = delete;
};

}  // namespace TablePoker
