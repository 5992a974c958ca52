// The game's executable. Until the app's screens exist it shows the engine's demo screen, in a
// window or headless (see engine/platform/app_runner.h for the flags).

#include "engine/platform/app_runner.h"
#include "engine/platform/demo_screen.h"

int main(int argc, char** argv) {
  engine::AppDefinition app;
  app.title = "Poker Skills Trainer";
  app.build = [](engine::World& world) { engine::BuildDemoScreen(world); };
  return engine::RunApp(argc, argv, app);
}
