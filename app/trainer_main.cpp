// The game's executable. Until the app's screens exist it boots the engine headless, runs a few
// frames and says what it is.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace {

class FrameCounter : public engine::Component {
 public:
  int frames = 0;

 protected:
  void OnFrame() override { ++frames; }
};

}  // namespace

int main(int argc, char** argv) {
  int frames = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
  }
  engine::World world;
  auto* counter = world.CreateObject("Trainer")->AddComponent<FrameCounter>();
  for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  std::printf("Poker skills trainer: engine ran %d frames headless (%.3f s of game time).\n",
              counter->frames, world.time().TimeSinceStart());
  return 0;
}
