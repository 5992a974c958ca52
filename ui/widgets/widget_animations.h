#pragma once
// The shared widgets' animations, for screen builders: animator controllers that answer the
// widgets' fixed parameter names. Clips animate the widget's own object ("alpha",
// "localScale") and, where named, one child.
//
// | controller                      | parameters                       | states                 |
// |---------------------------------|----------------------------------|------------------------|
// | `ButtonAnimatorController`      | triggers Enter, Exit, Pressed    | Hidden, Enter, Exit,   |
// |                                 |                                  | Pressed (then Shown)   |
// | `ToggleAnimatorController`      | bools Toggled, Locked, Hold      | Off, On (child "Check" |
// |                                 |                                  | shown), Locked         |
// | `ConfirmAnimatorController`     | bools Toggled, Locked            | Idle, Armed (pulses),  |
// |                                 |                                  | Locked                 |
// | `HoldButtonAnimatorController`  | bools Hold, Locked               | Idle, Holding (child   |
// |                                 |                                  | "Fill" grows over the  |
// |                                 |                                  | hold, then the event   |
// |                                 |                                  | "ButtonInvoked"),      |
// |                                 |                                  | Locked                 |
// | `TooltipAnimatorController`     | triggers In, Out                 | Hidden, In, Out        |
// | `PopInController`               | none                             | Pop (grows in each     |
// |                                 |                                  | time the object is     |
// |                                 |                                  | shown), then Held      |
// | `CountdownController(seconds)`  | none                             | Count: the children    |
// |                                 |                                  | "Three", "Two", "One"  |
// |                                 |                                  | shown in turn          |

#include <memory>

#include "engine/anim/animator_controller.h"

namespace WidgetAnimations {

// The opacity of a locked widget (the controllers' Locked states).
inline constexpr float kLockedAlpha = 0.45f;

std::shared_ptr<const engine::AnimatorController> ButtonAnimatorController();
std::shared_ptr<const engine::AnimatorController> ToggleAnimatorController();
std::shared_ptr<const engine::AnimatorController> ConfirmAnimatorController();
// `holdSeconds`: how long the pointer must stay down.
std::shared_ptr<const engine::AnimatorController> HoldButtonAnimatorController(float holdSeconds);
std::shared_ptr<const engine::AnimatorController> TooltipAnimatorController();
std::shared_ptr<const engine::AnimatorController> PopInController();
// One controller per length, shared.
std::shared_ptr<const engine::AnimatorController> CountdownController(float seconds);

}  // namespace WidgetAnimations
