#pragma once
// A temporary data folder with the back-end service running on it and the shipped resources
// found: what a test of the whole app starts from. The service stops when the test ends.

#include <memory>

#include "app/service/embedded_service.h"
#include "backend/backend_settings.h"
#include "engine/scene/resources.h"
#include "engine/scene/temp_folder.h"

namespace testing_support {

struct ServiceFolder {
  TempFolder folder;
  std::unique_ptr<EmbeddedService> service;

  ServiceFolder() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    service = EmbeddedService::Start(BackendSettings::Load(), folder.path());
  }
  ~ServiceFolder() {
    if (service) service->Stop();
    engine::SetResourceRoot("");
  }
};

}  // namespace testing_support
