#pragma once
// Routine operations: a routine that can be paused, resumed and stopped from outside
// (`CoroutineController`), an operation outcome carried by a routine (`NQCoroutineOp`), and a
// wait for a number of frames (`NQWaitFrames`).
//
// Illegal controller transitions are refused: the message ("Unable to pause coroutine in
// state: Ready", ...) goes to the log facade, the call returns false and the state is kept.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

enum class CoroutineState { Ready = 0, Running = 1, Paused = 2, Finished = 3 };
const char* CoroutineStateName(CoroutineState state);

class CoroutineController {
 public:
  explicit CoroutineController(engine::Routine routine) : _routine(std::move(routine)) {}

  // The wrapping routine; the caller runs it (StartRoutine). Refused unless Ready.
  engine::Routine Start();
  bool Stop();    // Running → Finished
  bool Pause();   // Running → Paused
  bool Resume();  // Paused → Running
  CoroutineState state() const { return state_; }

 private:
  engine::Routine Wrap();
  bool Refuse(const char* what);

  engine::Routine _routine;
  CoroutineState state_ = CoroutineState::Ready;
  engine::Handle<engine::RoutineState> wrapped_;
};

namespace CoroutineExtensions {
// Wraps `routine` in a new controller handed back through `controller` and starts it on `host`.
// A missing routine is refused ("routine" logged) and nothing starts.
engine::RoutineHandle StartCoroutineEx(engine::Component& host, engine::Routine routine,
                                       std::shared_ptr<CoroutineController>& controller);
}  // namespace CoroutineExtensions

namespace NQCore {

class NQCoroutineOp {
 public:
  NQCoroutineOp();
  NQCoroutineOp(bool success, std::string message);
  virtual ~NQCoroutineOp() = default;

  bool IsDone() const { return isDone_; }
  bool Success() const { return success_; }
  const std::optional<std::string>& ErrorMessage() const { return errorMessage_; }
  engine::Component* CoroutineHost() const { return host_.Get(); }

  virtual void RegisterOperation(engine::Routine operation) { _operation = std::move(operation); }
  virtual void FailOperationWithMessage(const std::string& message);
  virtual void PassOperation();
  // Starts the operation on `host`; with no host, "Coroutine host is null" goes to the engine log.
  engine::RoutineHandle Exec(engine::Component* host);

 protected:
  virtual engine::RoutineHandle Exec();

 private:
  engine::Routine SuccessNullOp();
  engine::Routine FailNullOp(std::string message);

  engine::Routine _operation;
  engine::Handle<engine::Component> host_;
  bool isDone_ = false;
  bool success_ = false;
  std::optional<std::string> errorMessage_;
};

template <class T>
class NQCoroutineOpT : public NQCoroutineOp {
 public:
  using NQCoroutineOp::NQCoroutineOp;
  using NQCoroutineOp::PassOperation;
  const T& Result() const { return result_; }
  void FailOperationWithMessage(const std::string& message) override {
    NQCoroutineOp::FailOperationWithMessage(message);
    result_ = T{};
  }
  virtual void PassOperation(T value) {
    PassOperation();
    result_ = std::move(value);
  }

 private:
  T result_{};
};

}  // namespace NQCore

// Waits until the n-th poll: the first poll is when the routine yields, then one per frame, so
// n frames ≤ 1 goes on at once and n = 3 ends two frames later.
struct NQWaitFrames {
  int UpdatesLeft;
  explicit NQWaitFrames(int numFrames) : UpdatesLeft(numFrames) {}
  bool KeepWaiting() { return --UpdatesLeft > 0; }
  engine::WaitUntil operator co_await() {
    return engine::WaitUntil{[this] { return !KeepWaiting(); }};
  }
};
