#pragma once
// Serves the header's prize notification (ui/header/header_controller.h) from the progression
// manager: registered while this component lives (set up with the progression manager).

#include "engine/core/component.h"
#include "ui/header/header_controller.h"

class ProgressionPrizeNotification : public engine::Component, public IPrizeNotification {
 public:
  bool ShouldShowPrizeNotification() const override;
  void SetShouldShowPrizeNotification(bool value) override;

 protected:
  void OnCreated() override { PrizeNotifications::SetProvider(this); }
  void OnDestroyed() override { PrizeNotifications::ClearProvider(this); }
};
