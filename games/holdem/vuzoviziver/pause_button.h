#pragma once
// A button that pauses and resumes the Vuz Ov Iz Iver round clock: when first enabled it adds a
// click listener to `_pauseButton` that flips the timer's pause of the game manager on
// `_gameManager` (the round's own clock stops with it).

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/selectable.h"

namespace VuzOvIzIver {

class VuzOvIzIverPauseButton : public engine::Component {
 public:
  engine::Handle<engine::Button> _pauseButton;
  engine::Handle<engine::SceneObject> _gameManager;

 protected:
  void OnEnabled() override;

 private:
  bool _listening = false;
};

}  // namespace VuzOvIzIver
