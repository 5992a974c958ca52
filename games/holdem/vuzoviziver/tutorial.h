#pragma once
// What the Vuz Ov Iz Iver tutorial step stands on: its fixed spots, its overlay and the way it
// gates the game's two buttons.
//
// The tutorial seeds the shared generator as a round starts (before its spot is dealt), so the
// spots that follow are always the same with the shipped board states:
//   kFirstScenarioSeed   the first spot wins all in (a set of threes on the flop)
//   kSecondScenarioSeed  the first two spots lose (nothing on the flop), the third wins (a pair)
//
// `SetButtonActive` makes a button usable or not three ways at once: its own interactable flag,
// the canvas group on its object (so the game making the buttons interactable after its fold
// delay does not bring it back) and its target graphic, white at full or half opacity.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/selectable.h"

namespace VuzOvIzIver {

inline constexpr uint64_t kFirstScenarioSeed = 141;
inline constexpr uint64_t kSecondScenarioSeed = 146;

void SetButtonActive(engine::Button* button, bool active);

// The tutorial's overlay: an input blocker over the game and a dimming panel.
class VuzOvIzIverTutorialUI : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/VuzOvIzIver/TutorialUI";

  engine::Handle<engine::SceneObject> _inputBlocker;
  engine::Handle<engine::SceneObject> _fadePanel;

  void SetInputBlockerActive(bool active);
  void SetFadeActive(bool active);
};

}  // namespace VuzOvIzIver
