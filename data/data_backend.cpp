/*
 * Supplies default answers for back-end operations that an implementation does not override: each
 * one ignores its request and queues a failure for the main thread, and success is never called.
 */
#include "data/data_backend.h"

#include <utility>

#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"

namespace {
void FailNextFrame(std::function<void()> fail) {
  engine::World* world = engine::World::Current();
  if (world) engine::MainThreadQueue::Of(*world).Post(std::move(fail));
}
}  // namespace

void IDataBackend::WritePlayerEvent(std::string, std::string, SuccessCallback,
                                    FailureCallback onFailure) {
  // An empty std::function throws when called, so it is not queued.
  if (onFailure)
    FailNextFrame([onFailure = std::move(onFailure)] { onFailure("This back end keeps no player events"); });
}

void IDataBackend::LoginWithOperatorSession(std::string, std::string, std::string, AccountIdCallback,
                                            EmailLoginFailureCallback onFailure) {
  // The false is `missingAccount`: this failure does not mean that the account is unknown.
  if (onFailure)
    FailNextFrame([onFailure = std::move(onFailure)] { onFailure("This back end has no operator logins", false); });
}

void IDataBackend::LinkOperatorAccount(std::string, std::string, std::string, SuccessCallback,
                                       FailureCallback onFailure) {
  if (onFailure)
    FailNextFrame([onFailure = std::move(onFailure)] { onFailure("This back end has no operator links"); });
}
