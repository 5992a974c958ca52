/*
 * Passes the prize notification flag through to the progression manager; without a manager,
 * reading gives false and writing does nothing.
 */
#include "data/widgets/prize_notification_source.h"

#include "data/progression_manager.h"

bool ProgressionPrizeNotification::ShouldShowPrizeNotification() const {
  return ProgressionManager::Exists() && ProgressionManager::Instance()->ShouldShowPrizeNotification();
}

void ProgressionPrizeNotification::SetShouldShowPrizeNotification(bool value) {
  if (ProgressionManager::Exists()) ProgressionManager::Instance()->SetShouldShowPrizeNotification(value);
}
