/*
 * Runs one routine inside another so that outside code can stop, pause or resume it, and lets an
 * operation report its success or failure. Wrap sets state_ to Running and awaits the given
 * routine, whose state lands in wrapped_; Stop, Pause and Resume check state_ first, then act
 * through wrapped_. An NQCoroutineOp holds its routine until Exec hands it to a host component,
 * and PassOperation or FailOperationWithMessage records the outcome.
 */
#include "framework/tween/coroutine_controller.h"

#include "engine/core/log.h"
#include "framework/zj_debug.h"

const char* CoroutineStateName(CoroutineState state) {
  switch (state) {
    case CoroutineState::Ready: return "Ready";
    case CoroutineState::Running: return "Running";
    case CoroutineState::Paused: return "Paused";
    case CoroutineState::Finished: return "Finished";
  }
  // Reached only by a value outside the four enumerators, as each case returns.
  return "";
}

namespace {
// Awaits a nested routine and tells the controller which routine state runs it.
struct ControlledNested {
  engine::Routine::NestedAwaiter inner;
  engine::Handle<engine::RoutineState>* wrapped;
  bool await_ready() const noexcept { return inner.await_ready(); }
  bool await_suspend(std::coroutine_handle<engine::RoutinePromise> parent) {
    // childState is read after the inner await_suspend, so the handle takes the value that call
    // leaves behind. When await_ready is true this method is not called and the handle stays
    // empty.
    bool suspended = inner.await_suspend(parent);
    *wrapped = engine::Handle<engine::RoutineState>(inner.childState);
    return suspended;
  }
  void await_resume() { inner.await_resume(); }
};
}  // namespace

bool CoroutineController::Refuse(const char* what) {
  ZJDebug::LogError(std::string("Unable to ") + what + " coroutine in state: " +
                    CoroutineStateName(state_));
  return false;
}

engine::Routine CoroutineController::Start() { return Wrap(); }

engine::Routine CoroutineController::Wrap() {
  if (state_ != CoroutineState::Ready) {
    Refuse("start");
    co_return;
  }
  state_ = CoroutineState::Running;
  // wrapped_ is filled through this pointer and state_ is written after the await, so the
  // controller has to outlive the wrapping routine.
  co_await ControlledNested{engine::Routine::NestedAwaiter{_routine}, &wrapped_};
  state_ = CoroutineState::Finished;
}

bool CoroutineController::Stop() {
  // A paused controller is refused too: it has to be resumed before it can be stopped.
  if (state_ != CoroutineState::Running) return Refuse("stop");
  state_ = CoroutineState::Finished;
  if (engine::RoutineState* s = wrapped_.Get()) s->scheduler->Stop(engine::RoutineHandle(s));
  return true;
}

bool CoroutineController::Pause() {
  if (state_ != CoroutineState::Running) return Refuse("pause");
  state_ = CoroutineState::Paused;
  if (engine::RoutineState* s = wrapped_.Get()) s->paused = true;
  return true;
}

bool CoroutineController::Resume() {
  if (state_ != CoroutineState::Paused) return Refuse("resume");
  state_ = CoroutineState::Running;
  if (engine::RoutineState* s = wrapped_.Get()) s->paused = false;
  return true;
}

engine::RoutineHandle CoroutineExtensions::StartCoroutineEx(
    engine::Component& host, engine::Routine routine,
    std::shared_ptr<CoroutineController>& controller) {
  if (!routine.Valid()) {
    ZJDebug::LogError("Value cannot be null. Parameter name: routine");
    return {};
  }
  controller = std::make_shared<CoroutineController>(std::move(routine));
  return host.StartRoutine(controller->Start());
}

namespace NQCore {

NQCoroutineOp::NQCoroutineOp() : _operation(SuccessNullOp()) {}

NQCoroutineOp::NQCoroutineOp(bool success, std::string message)
    : _operation(success ? SuccessNullOp() : FailNullOp(std::move(message))) {}

void NQCoroutineOp::PassOperation() {
  isDone_ = true;
  success_ = true;
  errorMessage_.reset();
}

void NQCoroutineOp::FailOperationWithMessage(const std::string& message) {
  success_ = false;
  isDone_ = true;
  errorMessage_ = message;
}

engine::RoutineHandle NQCoroutineOp::Exec(engine::Component* host) {
  host_ = engine::Handle<engine::Component>(host);
  return Exec();
}

engine::RoutineHandle NQCoroutineOp::Exec() {
  engine::Component* host = host_.Get();
  if (!host) {
    engine::log::Error("Coroutine host is null");
    return {};
  }
  // The routine is moved out, so another Exec needs a new RegisterOperation first.
  return host->StartRoutine(std::move(_operation));
}

engine::Routine NQCoroutineOp::SuccessNullOp() {
  PassOperation();
  co_await engine::NextFrame();
}

// The message is taken by value so that the coroutine frame owns it beyond the constructor call
// that passes it in.
engine::Routine NQCoroutineOp::FailNullOp(std::string message) {
  FailOperationWithMessage(message);
  co_await engine::NextFrame();
}

}  // namespace NQCore
