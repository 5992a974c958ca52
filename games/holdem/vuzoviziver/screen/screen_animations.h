#pragma once
// The Vuz Ov Iz Iver screen's own animations.
//
// | controller            | parameters        | what it does                                       |
// |-----------------------|-------------------|----------------------------------------------------|
// | `ChipController`      | triggers In, Out  | the all-in chip drops in with a bounce and a turn; |
// |                       |                   | Out shrinks it away                                |
// | `VignetteController`  | triggers In, Out  | the showdown's dimming fades in and out (alpha)    |
// | `ResultButtonController` | triggers Enter, | a result button: Hidden (its child "Content"       |
// |                       | Exit, Pressed     | switched off), Enter (fades and grows in), Exit    |
// |                       |                   | (fades out, then off), Pressed (a dip), Shown      |
// The result banners and the countdown use the shared widget animations (widget_animations.h).

#include <memory>

#include "engine/anim/animator_controller.h"

namespace VuzOvIzIverScreen {

std::shared_ptr<const engine::AnimatorController> ChipController();
std::shared_ptr<const engine::AnimatorController> VignetteController();
std::shared_ptr<const engine::AnimatorController> ResultButtonController();

}  // namespace VuzOvIzIverScreen
