// A whole headless Zudorovod Iviz session at a virtual 60 frames per second, played by the bot
// with pointer taps on the real game screen (ten rounds with two time-outs, five right lightning
// answers and a wrong one), timed by the wall clock. One iteration is one session, from opening
// the screen to the log handed back. The shipped scenario file is the input: without it the
// benchmark stops with an error.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/scene/resources.h"
#include "engine/text/culture.h"
#include "engine/ui/screen.h"
#include "games/holdem/zudorovodiviz/screen/standalone.h"
#include "games/holdem/zudorovodiviz/zudorovod_iviz_game.h"
#include "support/zudorovodiviz_bot.h"

namespace {

using zi_bot::Answer;

void BM_WholeSession(benchmark::State& state) {
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  {
    ZudorovodIvizGame scenarios;
    if (scenarios.RateSingleHandScenarios().empty() || scenarios.ChooseZudorovodIvizScenarios().empty()) {
      std::fprintf(stderr, "the scenario resource %s is missing or empty\n",
                   std::string(ZudorovodIvizGame::_filePath).c_str());
      std::exit(1);
    }
  }
  engine::ScopedCulture culture{engine::Culture::Invariant()};
  engine::Screen::SetSize(1080, 1920);
  engine::World world;
  ZudorovodIvizScreen::StandaloneGame game(world);
  world.Step(0);
  zi_bot::Plan plan{std::vector<Answer>(10, Answer::Right), 5, true};
  plan.rounds[3] = plan.rounds[7] = Answer::TimeOut;
  plan.rounds[5] = Answer::Wrong;
  int64_t frames = 0;
  for (auto _ : state) {
    std::shared_ptr<ZudorovodIviz::GameLog> log;
    const int start = world.time().FrameCount();
    auto parts = game.Open([&log](std::shared_ptr<ZudorovodIviz::GameLog> l) { log = std::move(l); });
    zi_bot::Bot bot(world, parts, plan);
    if (!bot.PlayUntil([&] { return log != nullptr; })) {
      state.SkipWithError("the session did not end");
      break;
    }
    frames += world.time().FrameCount() - start;
    benchmark::DoNotOptimize(log->TotalScore());
    game.Close();
    world.Step(0);
    engine::AudioToolkit::Instance().ClearPlayLog();
  }
  state.counters["frames_per_session"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  engine::Screen::ResetToDefaults();
}
BENCHMARK(BM_WholeSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
