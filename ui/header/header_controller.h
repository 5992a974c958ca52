#pragma once
// The header bar at the top of the app's screens: the prizes button with its notification dot
// (or a back button in its place) and the settings button.
//
// - `Show` (nothing when shown): shown; the object is activated; the group takes touches and
//   is interactable; the dot is shown exactly when the prize notification is on; the in-sequence
//   plays.
// - `Hide` (nothing when hidden): hidden; the group takes no touches and is not interactable;
//   the out-sequence plays. The object stays active.
// - `SetBackButton(enabled, onBack)`: the prizes button shows exactly when `enabled` is false,
//   the back button exactly when it is true; the back button's run-time listeners are removed,
//   and `onBack` becomes its only one when `enabled`.
// - `SetSettingsButton(interactable)`.
// - The prizes button (`OnPrizesButtonClicked`): the stored prize notification goes off, the dot
//   hides, and "PrizingState" is requested through the director (link "MainStateDirector").
//
// The prize notification lives with the player's progression, above this layer: it is read and
// cleared through `PrizeNotifications` (a null object, always off, until the progression side
// registers).

#include <functional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "framework/core/nq_provider.h"
#include "framework/states/control_state_director.h"
#include "ui/sequence/sequenced_element.h"

class IPrizeNotification {
 public:
  virtual ~IPrizeNotification() = default;
  virtual bool ShouldShowPrizeNotification() const = 0;
  virtual void SetShouldShowPrizeNotification(bool value) = 0;
};

class NoPrizeNotification : public IPrizeNotification {
 public:
  bool ShouldShowPrizeNotification() const override { return false; }
  void SetShouldShowPrizeNotification(bool) override {}
};

class PrizeNotifications
    : public NQCore::NQStaticProvider<PrizeNotifications, IPrizeNotification,
                                      NoPrizeNotification> {};

class HeaderController : public engine::Component {
 public:
  static constexpr std::string_view kLinkName = "Header";
  static constexpr std::string_view kPrizingState = "PrizingState";
  static constexpr const char* kPrizesButtonLink = "PrizesButton";

  engine::Handle<NQCore::StateManager::ControlStateDirector> _mainStateDirector;  // link
  engine::Handle<engine::Button> _prizesButton;
  engine::Handle<engine::SceneObject> _prizesNotification;
  engine::Handle<engine::Button> _backButton;
  engine::Handle<engine::Button> _settingsButton;
  engine::Handle<engine::CanvasGroup> _headerGroup;
  engine::Handle<SequenceHandler> _sequenceIn;
  engine::Handle<SequenceHandler> _sequenceOut;

  // Declares the director's link field; register it with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();

  void Show();
  void Hide();
  void SetBackButton(bool enabled, std::function<void()> onBackButton);
  void SetSettingsButton(bool interactable);
  void OnPrizesButtonClicked();
  bool IsShowing() const { return _isShowing; }

 private:
  bool _isShowing = false;
};
