/*
 * Shows and hides the header, swaps its left button and sends a prizes click on to the state
 * director. The parts are reached through handles that are checked before use, so an unset one is
 * skipped while the rest still works. `_isShowing` guards Show and Hide, which keeps a repeated
 * call from replaying a sequence.
 */
#include "ui/header/header_controller.h"

#include <string>
#include <utility>

#include "framework/links/link_fields.h"

const engine::TypeInfo& HeaderController::StaticType() {
  // Built once, on the first call, and shared by later ones.
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<HeaderController>("HeaderController")
          .With<NQLinks::LinkFields>("_mainStateDirector", "MainStateDirector",
                                     &HeaderController::_mainStateDirector)
          .Done();
  return type;
}

void HeaderController::Show() {
  if (_isShowing) return;
  _isShowing = true;
  // Needed for the first Show, as BuildHeader creates the object inactive.
  Owner()->SetActive(true);
  if (engine::CanvasGroup* group = _headerGroup.Get()) {
    group->SetBlocksRaycasts(true);
    group->SetInteractable(true);
  }
  if (engine::SceneObject* dot = _prizesNotification.Get())
    dot->SetActive(PrizeNotifications::Provider()->ShouldShowPrizeNotification());
  if (SequenceHandler* in = _sequenceIn.Get()) in->PlaySequence();
}

void HeaderController::Hide() {
  if (!_isShowing) return;
  _isShowing = false;
  if (engine::CanvasGroup* group = _headerGroup.Get()) {
    // Touches are cut off before the out-sequence starts, so the buttons do not react while the
    // bar leaves.
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
  }
  if (SequenceHandler* out = _sequenceOut.Get()) out->PlaySequence();
}

void HeaderController::SetBackButton(bool enabled, std::function<void()> onBackButton) {
  if (engine::Button* prizes = _prizesButton.Get()) prizes->Owner()->SetActive(!enabled);
  engine::Button* back = _backButton.Get();
  if (!back) return;
  back->Owner()->SetActive(enabled);
  // Clearing first keeps repeated calls from stacking handlers. An empty function with `enabled`
  // true leaves a visible button without a run-time listener.
  back->onClick.RemoveAllListeners();
  if (enabled && onBackButton) back->onClick.AddListener(std::move(onBackButton));
}

void HeaderController::SetSettingsButton(bool interactable) {
  if (engine::Button* settings = _settingsButton.Get()) settings->SetInteractable(interactable);
}

void HeaderController::OnPrizesButtonClicked() {
  PrizeNotifications::Provider()->SetShouldShowPrizeNotification(false);
  if (engine::SceneObject* dot = _prizesNotification.Get()) dot->SetActive(false);
  NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get();
  NQCore::StateManager::IControlState* current = director ? director->CurrentState() : nullptr;
  if (!current) return;
  // The target is set on the current state first, because GotoNextState takes no argument naming
  // it.
  current->SetNextState(std::string(kPrizingState));
  director->GotoNextState();
}
