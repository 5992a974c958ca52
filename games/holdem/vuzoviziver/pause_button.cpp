/*
 * Wires a click on the pause button to flip the game manager's pause state.
 */
#include "games/holdem/vuzoviziver/pause_button.h"

#include "games/holdem/vuzoviziver/game_manager.h"

namespace VuzOvIzIver {

void VuzOvIzIverPauseButton::OnEnabled() {
  if (_listening) return;
  engine::Button* button = _pauseButton.Get();
  // Without a button `_listening` stays false, so a later enable tries again and the click is
  // still bound once.
  if (!button) return;
  _listening = true;
  engine::Handle<engine::SceneObject> target = _gameManager;
  button->onClick.AddBoundListener(this, [target] {
    engine::SceneObject* object = target.Get();
    VuzOvIzIverGameManager* manager = object ? object->GetComponent<VuzOvIzIverGameManager>() : nullptr;
    if (manager) manager->SetPaused(!manager->Paused());
  });
}

}  // namespace VuzOvIzIver
