#include "data/data_backend.h"

#include <utility>

#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"

void IDataBackend::WritePlayerEvent(std::string, std::string, SuccessCallback,
                                    FailureCallback onFailure) {
  engine::World* world = engine::World::Current();
  if (!onFailure || !world) return;
  engine::MainThreadQueue::Of(*world).Post(
      [onFailure = std::move(onFailure)] { onFailure("This back end keeps no player events"); });
}
