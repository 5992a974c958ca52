/*
 * Queues calls from any thread under one lock and runs the due ones in the fixed step. The Add
 * overloads and AddForInvokeLater all end in the same push. OnFixedStep takes the queue in passes
 * until it is empty, sets aside requests that are not due, and puts them back at the end.
 * Coroutines bypass the queue and run as routines of this component.
 */
#include "framework/invoker/nq_invoker.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "framework/zj_debug.h"

void NQInvoker::InvokeRequest::funx() const {
  // Each constructor fills only one of the two callbacks, so the argument form is tried only when
  // the plain one is empty.
  if (_funx) {
    _funx();
  } else if (_funx1Arg) {
    _funx1Arg(_arg);
  } else {
    ZJDebug::LogError("funx is null");
  }
}

void NQInvoker::NQInitialize() { instance_ = engine::Handle<NQInvoker>(this); }

void NQInvoker::OnDestroyed() {
  instance_.Reset();
  std::lock_guard guard(lock_);
  queue_.clear();  // requests still queued never run
}

void NQInvoker::Add(FunxRequest funx) { Add(InvokeRequest(std::move(funx))); }

void NQInvoker::Add(FunxRequestWith1Arg funx, std::any arg) {
  Add(InvokeRequest(std::move(funx), std::move(arg)));
}

void NQInvoker::Add(InvokeRequest request) {
  std::lock_guard guard(lock_);
  queue_.push_back(std::move(request));
}

// A delay of 0 or less still waits for a fixed step; the call never runs inside this method.
void NQInvoker::AddForInvokeLater(float delayTime, FunxRequest funx) {
  InvokeRequest r(std::move(funx));
  r.SetDelayTime(delayTime);
  Add(std::move(r));
}

size_t NQInvoker::QueuedCount() const {
  std::lock_guard guard(lock_);
  return queue_.size();
}

void NQInvoker::OnFixedStep() {
  const float step = time().DeltaTime();  // the fixed step length inside a fixed step
  std::vector<InvokeRequest> kept;
  int passes = 0;
  for (;;) {
    // The lock is held while the pass runs. The mutex is recursive, so a running call can Add on
    // this thread, while other threads wait.
    std::unique_lock guard(lock_);
    if (queue_.empty()) break;
    // With the limit at 64, pass 65 is refused, and its requests stay queued with their delays
    // untouched.
    if (++passes > kMaxPassesPerStep) {
      // Calls that keep queueing calls for this same step would spin it for ever.
      engine::log::Warning("NQInvoker: calls keep re-queueing within one fixed step; the rest "
                           "waits for the next step");
      break;
    }
    std::vector<InvokeRequest> pass = std::move(queue_);
    // A moved-from vector has no guaranteed content, so it is cleared before new calls arrive.
    queue_.clear();
    for (auto& request : pass) {
      try {
        // With a step of 0.02, a delay of 0.05 goes to 0.03, 0.01 and then -0.01, so the call runs
        // in the third step.
        request.SetDelayTime(request.DelayTime() - step);
        if (request.DelayTime() <= 0) {
          request.funx();
        } else {
          // Set aside rather than queued again, since a later pass of this same step would
          // subtract the step twice.
          kept.push_back(std::move(request));
        }
      } catch (const std::exception& e) {
        // A call that throws is logged and dropped, and the rest of the pass still runs.
        ZJDebug::LogError(std::string("NQInvoker exception: ") + e.what() + "\n");
      } catch (...) {
        ZJDebug::LogError("NQInvoker exception: unknown error\n");
      }
    }
  }
  // Another thread may have added requests since the loop released the lock, so the queue is
  // merged, not overwritten.
  if (!kept.empty()) {
    std::lock_guard guard(lock_);
    // Requests still waiting stay ahead of the ones queued after them.
    kept.insert(kept.end(), std::make_move_iterator(queue_.begin()),
                std::make_move_iterator(queue_.end()));
    queue_ = std::move(kept);
  }
}

void NQInvoker::PurgeMessages() {
  std::lock_guard guard(lock_);
  // The function overloads of Add leave the message mark false, so only a request built with it
  // set is dropped.
  std::erase_if(queue_, [](const InvokeRequest& r) { return r.IsMessage(); });
}

engine::RoutineHandle NQInvoker::StartCoroutine(CoroutineRequestDelegate request) {
  return StartRoutine(InvokeCoroutine(std::move(request)));
}

// The delegate is taken by value so that it lives in this routine's frame. A lambda coroutine
// reads its captures from that object, which must outlast every suspension.
engine::Routine NQInvoker::InvokeCoroutine(CoroutineRequestDelegate request) {
  if (request) co_await request();
}
