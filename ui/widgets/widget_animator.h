#pragma once
// Animator parameters as the widgets set them: by their fixed names, and only on an animator
// that runs (a stopped one ignores parameters anyway; skipping it keeps its log quiet).

#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/object.h"

namespace WidgetAnimator {

inline engine::Animator* Running(const engine::Handle<engine::Animator>& animator) {
  engine::Animator* a = animator.Get();
  return a && a->IsActiveAndEnabled() ? a : nullptr;
}
inline void SetTrigger(const engine::Handle<engine::Animator>& animator, std::string_view name) {
  if (engine::Animator* a = Running(animator)) a->SetTrigger(name);
}
inline void SetBool(const engine::Handle<engine::Animator>& animator, std::string_view name,
                    bool value) {
  if (engine::Animator* a = Running(animator)) a->SetBool(name, value);
}

}  // namespace WidgetAnimator
