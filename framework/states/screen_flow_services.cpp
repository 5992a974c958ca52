/*
 * Runs the completion before RunTransition returns, so the caller's follow-up steps execute nested
 * inside its own call.
 */
#include "framework/states/screen_flow_services.h"

#include "framework/zj_debug.h"

namespace NQCore::StateManager {

void NullTransitionDispatcher::RunTransition(IStateTransition&, std::function<void()> onComplete) {
  ZJDebug::LogWarning("No transition dispatcher registered: transition skipped");
  if (onComplete) onComplete();
}

}  // namespace NQCore::StateManager
