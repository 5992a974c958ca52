#pragma once
// How the game's rules reach localized texts: through the registered LocalizationManager (its
// current locale's table, with its logging of missing keys). Without a registered manager (and
// so in headless tests) a key reads as the key itself, so texts stay visible.

#include <string>
#include <string_view>

namespace VizoRevov {

std::string GetLocalizedString(std::string_view key);

}  // namespace VizoRevov
