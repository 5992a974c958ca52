// A whole Vizo Revov session played headless by a bot at a virtual 60 frames a second, frames
// pumped as fast as they go: the countdown, the 60 s main game (a hand whenever the board takes
// one, a shuffle and a burn), the hand-over, the bonus round (the planted hand found after 3 s)
// and the log handed back, about 75 s of game time.
//
// Each iteration is one session on its own world and screen. Reported per session: wall time
// (median and p99 over the iterations, milliseconds), frames per second and how many times real
// time that is; per frame: the heap allocations made inside the frame (median, p99, mean, and
// the share of frames that allocate nothing; the bot's own planning between frames is not
// counted). Build without sanitizers: a sanitizer replaces operator new itself. The path table
// must be found (resources beside the build, or TRAINER_RESOURCE_DIR): without it the benchmark
// stops with an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/selectable.h"
#include "games/vizorevov/screen/standalone.h"
#include "tests/support/count_allocations.h"
#include "tests/support/vizorevov_bot.h"
#include "path_table_check.h"

namespace {

constexpr float kFrame = 1.0f / 60;

struct SessionFigures {
  double wallSeconds = 0;
  int frames = 0;
  float gameSeconds = 0;
  std::vector<uint64_t> allocations;  // per frame
  bool handedBack = false;
  int hands = 0;
};

// The bot, one input step per frame: a queue of pointer steps planned from what it sees.
class FrameBot {
 public:
  FrameBot(engine::World& world, VizoRevovScreen::ScreenParts parts)
      : world_(world), parts_(parts), eyes_(world, parts) {}

  // Plans and injects this frame's input.
  void Act(float now) {
    engine::InputState& input = engine::InputState::Of(world_);
    if (!steps_.empty()) {
      const Step s = steps_.front();
      steps_.pop_front();
      if (s.kind == Step::Down) input.PointerDown(engine::kMouseLeft, s.at);
      if (s.kind == Step::Move) input.PointerMove(engine::kMouseLeft, s.at);
      if (s.kind == Step::Up) input.PointerUp(engine::kMouseLeft, s.at);
      return;
    }
    if (parts_.intro->IsShown()) {
      if (parts_.introStart->GetComponent<engine::Button>()->Interactable()) Tap(parts_.introStart);
      return;
    }
    if (!eyes_.BoardReady()) return;
    if (parts_.main->InBonusHand()) {
      if (bonusSeen_ < 0) bonusSeen_ = now;
      if (now - bonusSeen_ < 3) return;  // the player needs a moment to find it
      if (auto cells = eyes_.FindBest(PokerHand::Rank::FourOfAKind)) Trace(*cells);
      return;
    }
    ++decisions_;
    if (decisions_ == 6 && !parts_.shuffle->Locked()) {
      Tap(parts_.shuffle->_mainButton.Get()->Owner());
      Tap(parts_.shuffleConfirm);
      return;
    }
    if (decisions_ == 12 && !parts_.burn->Locked()) {
      Tap(parts_.burn->_mainButton.Get()->Owner());
      if (auto cells = eyes_.FindHand(PokerHand::Rank::HighCard)) Trace(*cells);
      return;
    }
    if (auto cells = eyes_.FindBest()) {
      Trace(*cells);
      ++hands_;
    }
  }
  int Hands() const { return hands_; }

 private:
  struct Step {
    enum Kind { Down, Move, Up } kind;
    engine::Vector2 at;
  };
  void Trace(const std::vector<int>& cells) {
    steps_.push_back({Step::Down, eyes_.CellCentre(cells.front())});
    for (size_t i = 1; i < cells.size(); ++i) steps_.push_back({Step::Move, eyes_.CellCentre(cells[i])});
    steps_.push_back({Step::Up, eyes_.CellCentre(cells.back())});
  }
  void Tap(engine::SceneObject* button) {
    const engine::Vector2 at = testing_support::VizoRevovBot::Centre(button);
    steps_.push_back({Step::Down, at});
    steps_.push_back({Step::Up, at});
  }

  engine::World& world_;
  VizoRevovScreen::ScreenParts parts_;
  testing_support::VizoRevovBot eyes_;
  std::deque<Step> steps_;
  int decisions_ = 0;
  int hands_ = 0;
  float bonusSeen_ = -1;
};

SessionFigures PlaySession(int seed) {
  SessionFigures figures;
  figures.allocations.reserve(6000);
  engine::World world;
  StandaloneGame game(world);
  bool done = false;
  VizoRevovScreen::ScreenParts parts =
      game.Open(seed, [&](std::shared_ptr<VizoRevov::GameLog>) { done = true; });
  FrameBot bot(world, parts);
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 120 * 60 && !done; ++frame) {
    bot.Act(world.time().TimeSinceStart());
    const uint64_t before = AllocationCount();
    world.Step(kFrame);
    figures.allocations.push_back(AllocationCount() - before);
  }
  figures.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.frames = static_cast<int>(figures.allocations.size());
  figures.gameSeconds = world.time().TimeSinceStart();
  figures.handedBack = done;
  figures.hands = bot.Hands();
  return figures;
}

double At(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

void BM_WholeSession(benchmark::State& state) {
  engine::Screen::SetSize(1080, 1920);
  std::vector<double> wall, perFrame;
  double frames = 0, gameSeconds = 0, zero = 0, hands = 0;
  int seed = 1;
  for (auto _ : state) {
    SessionFigures f = PlaySession(seed++);
    if (!f.handedBack) {
      state.SkipWithError("the session did not hand its log back");
      return;
    }
    wall.push_back(f.wallSeconds);
    frames += f.frames;
    gameSeconds += f.gameSeconds;
    hands += f.hands;
    for (uint64_t a : f.allocations) {
      perFrame.push_back(static_cast<double>(a));
      zero += a == 0;
    }
  }
  double wallTotal = 0, allocTotal = 0;
  for (double w : wall) wallTotal += w;
  for (double a : perFrame) allocTotal += a;
  const double sessions = static_cast<double>(wall.size());
  state.counters["wall_median_ms"] = At(wall, 0.5) * 1e3;
  state.counters["wall_p99_ms"] = At(wall, 0.99) * 1e3;
  state.counters["frames_per_session"] = frames / sessions;
  state.counters["game_s_per_session"] = gameSeconds / sessions;
  state.counters["fps"] = frames / wallTotal;
  state.counters["x_realtime"] = gameSeconds / wallTotal;
  state.counters["hands_per_session"] = hands / sessions;
  state.counters["allocs_frame_median"] = At(perFrame, 0.5);
  state.counters["allocs_frame_p99"] = At(perFrame, 0.99);
  state.counters["allocs_frame_mean"] = allocTotal / static_cast<double>(perFrame.size());
  state.counters["frames_without_alloc"] = zero / static_cast<double>(perFrame.size());
}
BENCHMARK(BM_WholeSession)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithPathTable("vizorevov_session_bench", argc, argv);
}
