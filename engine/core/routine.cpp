#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ROUTINE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ROUTINE_POOL 0
#endif
#endif
#ifndef ENGINE_ROUTINE_POOL
#define ENGINE_ROUTINE_POOL 1
#endif

// Freed blocks kept for reuse by size class (64-byte steps up to 4 KiB; larger ones go to the
// heap). One pool per thread, never destroyed: blocks freed after the thread's own objects are
// gone (a world destroyed late) still find it. It only ever holds as much as was in use at once.
class RoutineMemory {
 public:
  static constexpr std::size_t kStep = 64;
  static constexpr std::size_t kClasses = 64;

  static RoutineMemory& Local() {
    thread_local RoutineMemory* pool = new RoutineMemory;
    return *pool;
  }

  void* Take(std::size_t size) {
    const std::size_t c = (size + kStep - 1) / kStep;
    if (c >= kClasses) return ::operator new(size);
    if (Block* b = free_[c]) {
      free_[c] = b->next;
      return b;
    }
    return ::operator new(c * kStep);
  }
  void Give(void* p, std::size_t size) noexcept {
    const std::size_t c = (size + kStep - 1) / kStep;
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    Block* b = static_cast<Block*>(p);
    b->next = free_[c];
    free_[c] = b;
  }

 private:
  struct Block {
    Block* next;
  };
  Block* free_[kClasses] = {};
};

void* TakeRoutineMemory(std::size_t size) {
  if constexpr (ENGINE_ROUTINE_POOL) return RoutineMemory::Local().Take(size);
  return ::operator new(size);
}

void GiveRoutineMemory(void* p, std::size_t size) noexcept {
  if constexpr (ENGINE_ROUTINE_POOL) {
    RoutineMemory::Local().Give(p, size);
    return;
  }
  ::operator delete(p);
}

}  // namespace

void* RoutinePromise::operator new(std::size_t size) {
  return TakeRoutineMemory(size);
}
void RoutinePromise::operator delete(void* p, std::size_t size) noexcept {
  GiveRoutineMemory(p, size);
}
void* RoutineState::operator new(std::size_t size) {
  return TakeRoutineMemory(size);
}
void RoutineState::operator delete(void* p, std::size_t size) noexcept {
  GiveRoutineMemory(p, size);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();  // never started
}

// --- awaitables -----------------------------------------------------------------------------

namespace {
RoutineState& StateOf(std::coroutine_handle<RoutinePromise> h) { return *h.promise().state; }
int CurrentFrame(RoutineState& s) { return s.scheduler->world().time().FrameCount(); }
}  // namespace

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  RoutineState& s = StateOf(h);
  s.wait = RoutineWait::NextFrame;
  s.resumeFrame = CurrentFrame(s) + 1;
}

void WaitSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  RoutineState& s = StateOf(h);
  s.wait = realtime ? RoutineWait::SecondsRealtime : RoutineWait::Seconds;
  s.waitStartFrame = CurrentFrame(s);
  s.waitSeconds = seconds;
  s.waitElapsed = 0;
}

void WaitUntil::await_suspend(std::coroutine_handle<RoutinePromise> h) {
  RoutineState& s = StateOf(h);
  s.wait = RoutineWait::Until;
  s.waitStartFrame = CurrentFrame(s);
  s.until = std::move(predicate);
}

void WaitEndOfFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  RoutineState& s = StateOf(h);
  s.wait = RoutineWait::EndOfFrame;
  // Outside a frame, the next frame's pass; inside, this frame's (a routine already resumed by
  // this frame's end-of-frame pass is not visited again, so it waits for the next one).
  s.resumeFrame = CurrentFrame(s) + (s.scheduler->world().InFrame() ? 0 : 1);
}

bool Routine::NestedAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
  RoutineState& ps = StateOf(parent);
  Component* owner = ps.owner.Get();
  if (!owner) return false;
  RoutineState* cs = ps.scheduler->Launch(*owner, child.Release(), &ps);
  childState = cs;
  if (!cs || cs->Done()) {
    // Ended within its first step: the caller goes on without a frame passing, unless the
    // first step stopped the caller itself.
    if (cs) cs->nestedParent = nullptr, ps.nestedChild = nullptr;
    return ps.stopped;
  }
  ps.wait = RoutineWait::Nested;
  return true;
}

void Routine::NestedAwaiter::await_resume() {
  if (childState && childState->error) {
    auto e = childState->error;
    childState->error = nullptr;  // now the caller's to handle
    std::rethrow_exception(e);
  }
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<RoutinePromise> waiter) {
  RoutineState& ws = StateOf(waiter);
  ws.wait = RoutineWait::Other;
  ws.waitStartFrame = CurrentFrame(ws);
  ws.awaited = target;
  if (RoutineState* t = target.Get()) t->waiters.emplace_back(&ws);
}

// --- scheduler ------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
  passDepth_ = 0;
  for (auto& s : routines_)
    if (s->frame) {
      s->frame.destroy();
      s->frame = {};
    }
  routines_.clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (!owner.Owner() || !owner.Owner()->ActiveInHierarchy() || owner.IsDestroyed()) {
    log::Warning("Routine couldn't be started because the object '" +
                 (owner.Owner() ? owner.Owner()->Name() : std::string()) + "' is inactive");
    return {};
  }
  return RoutineHandle(Launch(owner, routine.Release(), nullptr));
}

RoutineState* RoutineScheduler::Launch(Component& owner, std::coroutine_handle<RoutinePromise> frame,
                                       RoutineState* nestedParent) {
  auto state = std::make_unique<RoutineState>();
  RoutineState* s = state.get();
  s->frame = frame;
  s->scheduler = this;
  s->owner = Handle<Component>(&owner);
  s->sequence = ++nextSequence_;
  s->nestedParent = nestedParent;
  if (nestedParent) nestedParent->nestedChild = s;
  frame.promise().state = s;
  ++owner.routineCount_;
  routines_.push_back(std::move(state));
  Resume(s);
  return s;
}

void RoutineScheduler::Resume(RoutineState* s) {
  s->wait = RoutineWait::None;
  s->until = nullptr;
  s->awaited.Reset();
  s->running = true;
  s->frame.resume();
  s->running = false;
  if (s->frame.done()) {
    Finish(s);
  } else if (s->stopped) {
    Reap(s);
  }
}

void RoutineScheduler::Finish(RoutineState* s) {
  s->finished = true;
  if (s->frame.promise().exceptionPtr) s->error = s->frame.promise().exceptionPtr;
  RoutineState* parent = s->nestedParent;
  auto waiters = std::move(s->waiters);
  s->waiters.clear();
  if (parent) {
    parent->nestedChild = nullptr;
    s->nestedParent = nullptr;
  }
  // A nested routine's caller takes its exception (rethrown from the co_await); otherwise it is
  // logged here.
  bool callerWaiting = parent && !parent->Done();
  if (s->error && !callerWaiting) {
    try {
      std::rethrow_exception(s->error);
    } catch (const std::exception& e) {
      log::Error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
      log::Error("Routine stopped by an exception");
    }
    s->error = nullptr;
  }
  // The caller continues in the same frame in which the nested routine ends.
  if (callerWaiting && !parent->running && parent->wait == RoutineWait::Nested) Resume(parent);
  for (auto& wh : waiters) {
    RoutineState* w = wh.Get();
    if (w && !w->Done() && !w->running && w->wait == RoutineWait::Other && w->awaited == Handle<RoutineState>(s))
      Resume(w);
  }
  Reap(s);
}

void RoutineScheduler::StopState(RoutineState* s) {
  if (s->Done()) return;
  s->stopped = true;
  // A nested routine is part of its caller: they stop together.
  if (RoutineState* child = s->nestedChild) StopState(child);
  if (RoutineState* parent = s->nestedParent) StopState(parent);
  if (!s->running) Reap(s);
}

void RoutineScheduler::Reap(RoutineState* s) {
  if (s->dead || s->running) return;
  s->dead = true;
  if (s->frame) {
    auto f = s->frame;
    s->frame = {};
    f.destroy();
  }
  if (Component* owner = s->owner.Get()) --owner->routineCount_;
  // Handles read empty now; the memory goes at the end of a pass, when no caller up the stack
  // can still hold the state.
  s->Revoke();
}

void RoutineScheduler::Compact() {
  if (passDepth_ > 0) return;
  std::erase_if(routines_, [](const auto& s) { return s->dead; });
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (RoutineState* s = handle.State()) StopState(s);
}

void RoutineScheduler::StopAllOf(const Component& owner) {
  if (owner.routineCount_ <= 0) return;
  std::vector<RoutineState*> mine;
  for (auto& s : routines_)
    if (!s->dead && !s->Done() && s->owner.Get() == &owner) mine.push_back(s.get());
  for (RoutineState* s : mine) StopState(s);
}

bool RoutineScheduler::IsDue(RoutineState* s, int frame) {
  const Time& t = world_.time();
  switch (s->wait) {
    case RoutineWait::NextFrame: return frame >= s->resumeFrame;
    case RoutineWait::Seconds:
    case RoutineWait::SecondsRealtime:
      if (frame <= s->waitStartFrame) return false;
      s->waitElapsed += s->wait == RoutineWait::Seconds ? t.DeltaTime() : t.UnscaledDeltaTime();
      return s->waitElapsed >= s->waitSeconds;
    case RoutineWait::Until:
      if (frame <= s->waitStartFrame) return false;
      return !s->until || s->until();
    case RoutineWait::Other: {
      // Normally resumed when the awaited routine finishes; this catches one that was stopped.
      RoutineState* a = s->awaited.Get();
      return !a || a->Done();
    }
    default: return false;
  }
}

void RoutineScheduler::ResumeFramePass() {
  int frame = world_.time().FrameCount();
  ++passDepth_;
  size_t n = routines_.size();  // routines started during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routines_[i].get();
    if (s->dead || s->Done() || s->running || s->wait == RoutineWait::EndOfFrame) continue;
    Component* owner = s->owner.Get();
    if (!owner || !owner->Owner()->ActiveInHierarchy()) {
      StopState(s);
      continue;
    }
    if (IsDue(s, frame) && !s->paused) Resume(s);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::ResumeEndOfFramePass() {
  int frame = world_.time().FrameCount();
  ++passDepth_;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routines_[i].get();
    if (s->dead || s->Done() || s->running || s->wait != RoutineWait::EndOfFrame) continue;
    if (frame < s->resumeFrame || s->paused) continue;
    Component* owner = s->owner.Get();
    if (!owner || !owner->Owner()->ActiveInHierarchy()) {
      StopState(s);
      continue;
    }
    Resume(s);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

size_t RoutineScheduler::RunningCount() const {
  size_t n = 0;
  for (auto& s : routines_) n += !s->dead && !s->Done();
  return n;
}

}  // namespace engine
