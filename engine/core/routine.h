#pragma once
// Frame-stepped routines on C++20 coroutines.
//
// - A function returning `Routine` is a routine. `Component::StartRoutine` runs its first step
//   inside the call; each `co_await NextFrame()` ends a step, and the routine goes on in the
//   next frame's routine pass. Routines due in the same frame resume in the order they started.
// - A routine belongs to the component that started it and stops silently (no further step)
//   when that component's object is deactivated or destroyed; disabling only the component does
//   not stop it.
// - `co_await SomeRoutine()` runs a nested routine on the same owner; the caller continues in
//   the same frame in which the nested routine ends (with no frame passing at all when it ends
//   within its first step). `co_await handle` waits for a routine started elsewhere.
// - An exception escaping a routine stops it and is logged as an engine error (a nested
//   routine's exception is rethrown in its caller first).
// - Coroutine lambdas must not capture by reference anything that dies before the routine ends;
//   prefer member functions and value parameters.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class RoutineScheduler;
struct RoutineState;
struct RoutinePromise;

class Routine {
 public:
  using promise_type = RoutinePromise;
  Routine() = default;
  explicit Routine(std::coroutine_handle<RoutinePromise> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine value runs it nested on the awaiting routine's owner.
  struct NestedAwaiter {
    Routine& child;
    RoutineState* childState = nullptr;
    bool await_ready() const noexcept { return !child.Valid(); }
    bool await_suspend(std::coroutine_handle<RoutinePromise> parent);
    void await_resume();
  };
  NestedAwaiter operator co_await() & { return NestedAwaiter{*this}; }
  NestedAwaiter operator co_await() && { return NestedAwaiter{*this}; }

 private:
  friend class RoutineScheduler;
  std::coroutine_handle<RoutinePromise> Release() { return std::exchange(handle_, {}); }
  std::coroutine_handle<RoutinePromise> handle_;
};

enum class RoutineWait { None, NextFrame, Seconds, SecondsRealtime, Until, EndOfFrame, Nested, Other };

// Bookkeeping of one started routine. Handles to it read empty once it is gone.
struct RoutineState : Object {
  // From the routine memory pool (see RoutinePromise).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  std::coroutine_handle<RoutinePromise> frame;
  RoutineScheduler* scheduler = nullptr;
  Handle<Component> owner;
  uint64_t sequence = 0;
  RoutineWait wait = RoutineWait::None;
  int resumeFrame = 0;         // NextFrame: first frame in which it may resume
  int waitStartFrame = 0;      // Seconds/Until/Other: polling starts after this frame
  float waitSeconds = 0;
  float waitElapsed = 0;
  std::function<bool()> until;
  Handle<RoutineState> awaited;        // Other: an independent routine being waited for
  RoutineState* nestedParent = nullptr;  // set while a nested routine runs for a caller
  RoutineState* nestedChild = nullptr;
  std::vector<Handle<RoutineState>> waiters;
  std::exception_ptr error;
  bool paused = false;  // a paused routine's waits go on counting, but it is not resumed
  bool running = false;
  bool finished = false;
  bool stopped = false;
  bool dead = false;
  bool Done() const { return finished || stopped; }
};

class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(RoutineState* s) : state_(s) {}
  // True while the routine has steps left to run.
  bool IsRunning() const {
    RoutineState* s = state_.Get();
    return s && !s->Done();
  }
  explicit operator bool() const { return IsRunning(); }
  RoutineState* State() const { return state_.Get(); }
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

  struct Awaiter {
    Handle<RoutineState> target;
    bool await_ready() const noexcept {
      RoutineState* s = target.Get();
      return !s || s->Done();
    }
    void await_suspend(std::coroutine_handle<RoutinePromise> waiter);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  Handle<RoutineState> state_;
};

struct RoutinePromise {
  // Routine frames and their bookkeeping come from a pool that keeps freed blocks for reuse, so
  // starting a routine in a steady frame does not allocate (sanitizer builds use the heap
  // directly, so that they still see every use after free).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  RoutineState* state = nullptr;
  Routine get_return_object() {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
  }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { exceptionPtr = std::current_exception(); }
  std::exception_ptr exceptionPtr;
};

// --- Awaitables ------------------------------------------------------------------------------

// Ends the step; the routine goes on in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
  void await_resume() const noexcept {}
};

// Waits until `seconds` of scaled frame time have passed, counted from the next frame.
struct WaitSeconds {
  float seconds;
  bool realtime = false;  // count unscaled frame time instead
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
  void await_resume() const noexcept {}
};

inline WaitSeconds WaitSecondsRealtime(float seconds) { return WaitSeconds{seconds, true}; }

// Goes on at once when the predicate holds, else polls it once per frame from the next frame.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<RoutinePromise> h);
  void await_resume() const noexcept {}
};

// Goes on at the end of the current frame, after rendering.
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
  void await_resume() const noexcept {}
};

// Runs routines for one world. Owned by the world; components start routines through it.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(class World& world) : world_(world) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts `routine` owned by `owner` and runs its first step. Returns an empty handle (and
  // logs a warning) when the owner's object is not active.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Component& owner);

  // Frame passes, called by the world.
  void ResumeFramePass();
  void ResumeEndOfFramePass();

  size_t RunningCount() const;
  World& world() const { return world_; }

 private:
  friend struct Routine::NestedAwaiter;
  friend struct RoutineHandle::Awaiter;
  RoutineState* Launch(Component& owner, std::coroutine_handle<RoutinePromise> frame,
                       RoutineState* nestedParent);
  void Resume(RoutineState* s);
  void Finish(RoutineState* s);
  void StopState(RoutineState* s);
  void Reap(RoutineState* s);
  bool IsDue(RoutineState* s, int frame);
  void Compact();

  World& world_;
  std::vector<std::unique_ptr<RoutineState>> routines_;
  uint64_t nextSequence_ = 0;
  int passDepth_ = 0;
};

}  // namespace engine
