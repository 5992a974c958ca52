#include "games/vizorevov/text_lookup.h"

#include <utility>

namespace VizoRevov {
namespace {
TextLookup& Lookup() {
  static TextLookup lookup;
  return lookup;
}
}  // namespace

void SetTextLookup(TextLookup lookup) {
  Lookup() = std::move(lookup);
}

std::string GetLocalizedString(std::string_view key) {
  if (auto& lookup = Lookup()) return lookup(key);
  return std::string(key);
}

}  // namespace VizoRevov
