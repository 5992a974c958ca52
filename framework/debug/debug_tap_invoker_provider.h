#pragma once
// The debug invoker chain, reached in every build through `DebugKeyInvokerProvider::Provider()`:
// callbacks in descending priority that a developer gesture fires, the first one answering true
// ending the run. Its default, `NullDebugTapInvoker`, keeps nothing and logs "Not implemented"
// through the log facade; a scene's `NQDebugTapInvoker` (debug builds only) installs itself when
// booted. Callbacks added while the null invoker is in force are lost, so a component that
// registers must boot after the invoker.

#include "framework/core/nq_callback.h"
#include "framework/core/nq_provider.h"
#include "framework/zj_debug.h"

// True means "handled": the chain stops.
using InvocationFunc = NQCore::NQCallback<bool()>;

struct CallbackInfo {
  CallbackInfo(InvocationFunc callback, int priority)
      : Callback(std::move(callback)), Priority(priority) {}
  InvocationFunc Callback;
  int Priority = 0;
};

class IDebugTapInvoker {
 public:
  virtual ~IDebugTapInvoker() = default;
  virtual void AddCallback(InvocationFunc callback, int priority) = 0;
  // Removes the first entry equal to `callback` (same target and method, or same key).
  virtual void RemoveCallback(const InvocationFunc& callback) = 0;
};

class NullDebugTapInvoker : public IDebugTapInvoker {
 public:
  static constexpr std::string_view kNotImplemented = "Not implemented";
  void AddCallback(InvocationFunc, int) override { ZJDebug::Log(kNotImplemented); }
  void RemoveCallback(const InvocationFunc&) override { ZJDebug::Log(kNotImplemented); }
};

class DebugKeyInvokerProvider
    : public NQCore::NQStaticProvider<DebugKeyInvokerProvider, IDebugTapInvoker,
                                      NullDebugTapInvoker> {};
