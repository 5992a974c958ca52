// A process that queues game logs and then waits to be killed: the first half of the crash test
// of the game-log queue (queue_crash_test.cpp).
//
//   queue_crash_child <data folder> <logs> queued|in-flight|streaming
//
// It queues <logs> logs {"TotalScore":1} ... through the data hub and, with "in-flight", starts
// a submission whose answer never comes; then it writes "ready <requests sent>" and waits for
// its end. With "streaming" it goes on queueing logs, writing "queued <n>" after each, until it
// is killed.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "data/persistent_data_storage.h"
#include "engine/core/world.h"
#include "engine/net/reachability.h"
#include "engine/scene/data_folder.h"
#include "engine/scene/preferences.h"
#include "support/fake_data_backend.h"
#include "support/frame_pump.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argc > 3 ? argv[3] : "queued";
  engine::SetPersistentDataPath(argv[1]);
  engine::Preferences::ResetDefault();
  engine::net::SetReachabilitySource([] { return true; });
  engine::World world;
  testing_support::FramePump pump(world, 0.02f);
  testing_support::FakeDataBackend backend(world);
  auto* hub = world.CreateObject("PersistentDataStorage")->AddComponent<PersistentDataStorage>();
  hub->SetBackEnd(&backend);
  backend.SignIn("AAAA");
  backend.SetDefault(testing_support::BackendOp::SubmitGameResult,
                     testing_support::FakeAnswer::Lost());
  const int logs = std::stoi(argv[2]);
  for (int i = 1; i <= logs || mode == "streaming"; ++i) {
    hub->AddPendingGameLog("{\"TotalScore\":" + std::to_string(i) + "}");
    if (mode == "streaming") {
      std::printf("queued %d\n", i);
      std::fflush(stdout);
    }
  }
  if (mode == "in-flight") {
    hub->SubmitPendingData();
    pump.Frames(3);
  }
  std::printf("ready %d\n", backend.CallCount(testing_support::BackendOp::SubmitGameResult));
  std::fflush(stdout);
  for (;;) pause();
}
