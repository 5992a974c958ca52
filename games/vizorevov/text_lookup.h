#pragma once
// How the game's rules reach localized texts. The app sets the lookup once localization is up;
// until then (and in headless tests) a key reads as the key itself, so texts stay visible.

#include <functional>
#include <string>
#include <string_view>

namespace VizoRevov {

using TextLookup = std::function<std::string(std::string_view key)>;

// An empty lookup restores the key-as-text default.
void SetTextLookup(TextLookup lookup);
std::string GetLocalizedString(std::string_view key);

}  // namespace VizoRevov
