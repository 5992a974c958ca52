#pragma once
// The app's queue of delayed calls, counted down on the fixed step.
//
// - `AddForInvokeLater(seconds, call)` queues a call; each fixed step subtracts the step
//   length from its delay and runs it, on the main thread, once the delay is 0 or less.
// - Within a step, calls run in the order they were queued; a call queued by a running call
//   is taken in the same step (a delay-0 call runs at once, a delayed one loses one step).
// - A call that keeps re-queueing itself within one step cannot hang the step: after
//   `kMaxPassesPerStep` passes the rest waits for the next step (logged once per step).
// - `Add` may be called from any thread; calls always run on the main thread.

#include <any>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/boot/bootstrappable.h"

class NQInvoker : public engine::Component, public IBootstrappable {
 public:
  using FunxRequest = std::function<void()>;
  using FunxRequestWith1Arg = std::function<void(const std::any&)>;
  using CoroutineRequestDelegate = std::function<engine::Routine()>;

  class InvokeRequest {
   public:
    explicit InvokeRequest(FunxRequest funx, bool isMessage = false)
        : _funx(std::move(funx)), _isMessage(isMessage) {}
    InvokeRequest(FunxRequestWith1Arg funx, std::any arg, bool isMessage = false)
        : _funx1Arg(std::move(funx)), _arg(std::move(arg)), _isMessage(isMessage) {}

    float DelayTime() const { return m_delayTime; }
    void SetDelayTime(float seconds) { m_delayTime = seconds; }
    bool IsMessage() const { return _isMessage; }
    // Runs the request; logs "funx is null" when it has no callback.
    void funx() const;

   private:
    FunxRequest _funx;
    FunxRequestWith1Arg _funx1Arg;
    std::any _arg;
    bool _isMessage = false;
    float m_delayTime = 0;
  };

  static constexpr int kMaxPassesPerStep = 64;

  // The active invoker, or null before its NQInitialize and after it is destroyed.
  static NQInvoker* Instance() { return instance_.Get(); }

  void NQInitialize() override;

  void Add(FunxRequest funx);
  void Add(FunxRequestWith1Arg funx, std::any arg);
  void Add(InvokeRequest request);
  void AddForInvokeLater(float delayTime, FunxRequest funx);
  // Runs the routine that `request` returns, on the invoker.
  engine::RoutineHandle StartCoroutine(CoroutineRequestDelegate request);
  // Drops every queued request marked as a message; the others keep their order.
  void PurgeMessages();

  size_t QueuedCount() const;

 protected:
  void OnFixedStep() override;
  void OnDestroyed() override;

 private:
  engine::Routine InvokeCoroutine(CoroutineRequestDelegate request);

  static inline engine::Handle<NQInvoker> instance_;
  mutable std::recursive_mutex lock_;
  std::vector<InvokeRequest> queue_;
};
