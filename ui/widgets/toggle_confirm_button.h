#pragma once
// A two-step button: the first press arms it (confirmation mode: animator bool "Toggled" on,
// the confirm and cancel buttons and the touch blockers shown), a confirm button then confirms.
//
// - Main press: while waiting it cancels; else nothing when locked; else confirmation mode on
//   and `OnButtonActivated`, or, with `_disableConfirmationStep`, an immediate confirmation (the
//   mode goes on and off within the call, so the confirm buttons never show, and
//   `OnButtonActivated` is not raised).
// - Confirm (a confirm button or `Confirm`): only while waiting; mode off, `OnButtonConfirmed`.
// - Cancel (a cancel button, a main press while waiting, or `Cancel`): only while waiting; mode
//   off, the click sound NQ_Larkmoor_Menu_Click, `OnButtonCancelled`.
// - `LockButton`: main button non-interactable, bool "Locked". `Reset`: unlocked, interactable,
//   bools "Locked" and "Toggled" off, confirmation mode off.
// - `_lockedLook` (optional): a canvas group over the button's face, dimmed to the locked
//   widgets' opacity while locked and whole otherwise, whether or not the animator runs (a
//   tutorial may switch it off around a lock or a reset).
// - `_confirmationTimeout` (seconds of game time, 0: none, the default): an armed button that
//   is neither confirmed nor cancelled within it cancels itself, as a cancel button would.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "ui/audio/audio_names.h"

class ToggleConfirmButton : public engine::Component {
 public:
  // "Button Components"
  engine::Handle<engine::Button> _mainButton;
  std::vector<engine::Handle<engine::Button>> _confirmButtons;
  std::vector<engine::Handle<engine::Button>> _additionalCancelButtons;
  std::vector<engine::Handle<engine::SceneObject>> _inputBlockers;
  // "Additional Components"
  engine::Handle<engine::Animator> _buttonAnimator;
  engine::Handle<engine::CanvasGroup> _lockedLook;
  // "Settings"
  bool _disableConfirmationStep = false;
  float _confirmationTimeout = 0;
  // "Audio": kept for the editor; cancelling always plays the menu click.
  AudioSFXNames _clickSound = AudioSFXNames::NQ_Larkmoor_Menu_Click;

  engine::Event<> OnButtonActivated;
  engine::Event<> OnButtonConfirmed;
  engine::Event<> OnButtonCancelled;

  void MainPress();
  void Confirm();
  void Cancel();
  void LockButton();
  void Reset();

  bool WaitingForConfirmation() const { return _waitingForConfirmation; }
  bool Locked() const { return _locked; }
  // Seconds the armed button has waited.
  float WaitingTime() const { return _waitingTime; }

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  void SetWaitingForConfirmation(bool waiting);
  void ShowLocked(bool locked);

  bool _waitingForConfirmation = false;
  bool _locked = false;
  float _waitingTime = 0;
};
