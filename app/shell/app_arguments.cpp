/*
 * Sorts the command line into the app's own game choice and the arguments left for the engine. One
 * left-to-right pass matches the value against the reflected enum names and stops at the first bad
 * flag, so on an error `rest` holds only what came before it.
 */
#include "app/shell/app_arguments.h"

#include <cctype>
#include <string_view>

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::optional<MiniGames::GameType> GameFromText(std::string_view text) {
  for (const engine::EnumEntry& entry : engine::EnumTableOf<MiniGames::GameType>().Entries()) {
    const auto game = static_cast<MiniGames::GameType>(entry.value);
    // "none" is refused like an unknown name, so a set `game` is a real mini-game.
    if (game != MiniGames::GameType::none && SameLetters(entry.name, text)) return game;
  }
  return std::nullopt;
}

}  // namespace

AppArguments ParseAppArguments(const std::vector<std::string>& args) {
  AppArguments out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::optional<std::string> value;
    if (arg.rfind("--game=", 0) == 0) {
      value = arg.substr(7);
    } else if (arg == "--game") {
      // `--game --other` reports a missing game instead of taking the next flag as its value.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        out.error = "--game needs a game: VizoRevov, ZudorovodIviz or VuzOvIzIver";
        return out;
      }
      value = args[++i];
    } else {
      out.rest.push_back(arg);
      continue;
    }
    out.game = GameFromText(*value);
    if (!out.game) {
      out.error = "--game must be VizoRevov, ZudorovodIviz or VuzOvIzIver, not \"" + *value + "\"";
      return out;
    }
  }
  return out;
}
