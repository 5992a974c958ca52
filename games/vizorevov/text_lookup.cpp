#include "games/vizorevov/text_lookup.h"

#include "ui/localization/localization_manager.h"

namespace VizoRevov {

std::string GetLocalizedString(std::string_view key) {
  // Exists() first: Instance() logs an error when nothing is registered.
  if (LocalizationManager::Exists()) return LocalizationManager::Instance()->GetString(key);
  return std::string(key);
}

}  // namespace VizoRevov
