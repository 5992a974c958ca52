/*
 * Checks the frame-driven helpers: Lerper tweens, the pausable CoroutineController, and
 * NQCoroutineOp with NQWaitFrames. FramePump advances a world by a fixed time step, and InFrame
 * runs an action inside one of those frames, so results can be stated as exact frame offsets. The
 * tween tests record each callback in a Seen, while the coroutine tests count the ticks of a Host
 * component or store frame numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "framework/zj_debug.h"
#include "framework/tween/coroutine_controller.h"
#include "framework/tween/lerper.h"
#include "engine/core/log.h"
#include "support/frame_pump.h"

using engine::Routine;
using testing_support::FramePump;

namespace {
// The -1 stands for "never completed"; 0 would not do, because a tween can complete in frame 0, as
// the inactive object's does.
struct Seen {
  std::vector<std::pair<int, float>> values;  // frame, value
  int completedAt = -1;
};
// The callback keeps references to both arguments, so the Seen and the World must live for as long
// as the tween can still call it.
Lerper::SetValue Into(Seen& s, engine::World& w) {
  return [&s, &w](engine::SceneObject*, float v) { s.values.emplace_back(w.time().FrameCount(), v); };
}
Lerper::Complete Done(Seen& s, engine::World& w) {
  return [&s, &w](engine::SceneObject*) { s.completedAt = w.time().FrameCount(); };
}
}  // namespace

TEST(Lerper, TweenValuesAndCompletion) {
  // Lists the values expected from one tween, the start value included. At 0.1 s a frame, 0.5 s
  // takes five steps of 0.2, so 1 to 0 gives six values and completes five frames after the start.
  // A zero or negative duration writes only the end value, in the start frame itself.
  struct Row {
    const char* name;
    float from, to, duration;
    std::vector<float> values;
    int completeOffset;  // frames after the start frame
  };
  const Row rows[] = {
      {"1 to 0 over 0.5 s", 1, 0, 0.5f, {1, 0.8f, 0.6f, 0.4f, 0.2f, 0}, 5},
      {"zero duration", 3, 7, 0, {7}, 0},
      {"negative duration", 3, 7, -1, {7}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine::World w;
    FramePump pump(w, 0.1f);
    Seen seen;
    engine::SceneObject* go = w.CreateObject("fader");
    int start = pump.InFrame(
        [&] { Lerper::LerpValue(go, row.from, row.to, row.duration, Into(seen, w), Done(seen, w)); });
    // Eight frames are more than the longest row needs, so a write after completion would show up
    // in the size check.
    pump.Frames(8);
    ASSERT_EQ(seen.values.size(), row.values.size());
    for (size_t i = 0; i < row.values.size(); ++i)
      EXPECT_NEAR(seen.values[i].second, row.values[i], 1e-5f) << "value " << i;
    // Compared exactly, whereas the values on the way are allowed a small rounding error.
    EXPECT_EQ(seen.values.back().second, row.to) << "ends exactly on toValue";
    EXPECT_EQ(seen.values.front().first, start);
    EXPECT_EQ(seen.completedAt - start, row.completeOffset);
  }
}

TEST(Lerper, InactiveObjectCompletesAtOnceAndMissingSetterIsLogged) {
  engine::World w;
  Seen seen;
  engine::SceneObject* go = w.CreateObject("hidden");
  go->SetActive(false);
  // No frame has been pumped yet, so the single end value and the completion in frame 0 both
  // happen inside this call.
  Lerper::LerpValue(go, 0, 1, 1, Into(seen, w), Done(seen, w));
  ASSERT_EQ(seen.values.size(), 1u);
  EXPECT_EQ(seen.values[0].second, 1.0f);
  EXPECT_EQ(seen.completedAt, 0);

  go->SetActive(true);
  ZJDebug::Capture log;
  FramePump pump(w, 0.25f);
  // completedAt still holds 0 from the first half, so a value above 0 can only come from this
  // tween. At 0.25 s a frame, its 0.5 s fit into the three frames that follow.
  pump.InFrame([&] { Lerper::LerpValue(go, 0, 1, 0.5f, nullptr, Done(seen, w)); });
  pump.Frames(3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Lerper has no SetValue Func: hidden"));
  EXPECT_GT(seen.completedAt, 0) << "still completes";
}

TEST(Lerper, StopsWithoutCompletingWhenDeactivated) {
  engine::World w;
  FramePump pump(w, 0.1f);
  Seen seen;
  engine::SceneObject* go = w.CreateObject("fader");
  pump.InFrame([&] { Lerper::LerpValue(go, 0, 1, 1, Into(seen, w), Done(seen, w)); });
  pump.InFrame([&] { go->SetActive(false); });
  size_t n = seen.values.size();
  // Fifteen frames of 0.1 s would be enough to finish the 1 s tween, had it survived the
  // deactivation.
  pump.Frames(15);
  EXPECT_EQ(seen.values.size(), n);
  EXPECT_EQ(seen.completedAt, -1);
}

namespace {
struct Host : engine::Component {
  int ticks = 0;
  // Waits before it counts, so the first tick comes one frame after the start and ticks equals the
  // number of frames the routine was allowed to run.
  Routine Counter(int n) {
    for (int i = 0; i < n; ++i) {
      co_await engine::NextFrame();
      ++ticks;
    }
  }
  Routine Seconds() {
    co_await engine::WaitSeconds{0.5f};
    ++ticks;
  }
};
}  // namespace

TEST(CoroutineController, PauseResumeStop) {
  engine::World w;
  FramePump pump(w);
  auto* host = w.CreateObject("host")->AddComponent<Host>();
  std::shared_ptr<CoroutineController> ctl;
  engine::RoutineHandle h;
  // StartCoroutineEx fills ctl with the controller of the wrapped routine; the returned handle
  // belongs to the started wrapper. Ten ticks are more than the test uses up, so the routine
  // cannot end by itself in between.
  pump.InFrame([&] { h = CoroutineExtensions::StartCoroutineEx(*host, host->Counter(10), ctl); });
  EXPECT_EQ(ctl->state(), CoroutineState::Running);
  pump.Frames(2);
  EXPECT_EQ(host->ticks, 2);
  EXPECT_TRUE(ctl->Pause());
  pump.Frames(3);
  EXPECT_EQ(host->ticks, 2) << "paused: the wrapped routine does not advance";
  EXPECT_TRUE(ctl->Resume());
  pump.Frames(1);
  EXPECT_EQ(host->ticks, 3);
  EXPECT_TRUE(ctl->Stop());
  pump.Frames(3);
  EXPECT_EQ(host->ticks, 3);
  // Finished covers a routine that was stopped, here after 3 of 10 ticks, as well as one that ran
  // to its end.
  EXPECT_EQ(ctl->state(), CoroutineState::Finished);
  EXPECT_FALSE(h.IsRunning());
}

TEST(CoroutineController, IllegalTransitionsAreRefused) {
  engine::World w;
  FramePump pump(w);
  auto* host = w.CreateObject("host")->AddComponent<Host>();
  ZJDebug::Capture log;
  // Built directly and not started, so it stays Ready, a state from which Pause is refused and
  // nothing changes.
  CoroutineController ready(host->Counter(1));
  EXPECT_FALSE(ready.Pause());
  EXPECT_TRUE(log.Contains("Unable to pause coroutine in state: Ready"));
  EXPECT_EQ(ready.state(), CoroutineState::Ready);

  std::shared_ptr<CoroutineController> ctl;
  CoroutineExtensions::StartCoroutineEx(*host, host->Counter(5), ctl);
  // Succeeds straight after the start: the wrapper's first step has already run inside
  // StartCoroutineEx, so the state is Running.
  ctl->Pause();
  // A paused controller has to be resumed before it can be stopped.
  EXPECT_FALSE(ctl->Stop());
  EXPECT_TRUE(log.Contains("Unable to stop coroutine in state: Paused"));
  // Starting the same controller's wrapper a second time is refused in its first step.
  host->StartRoutine(ctl->Start());
  EXPECT_TRUE(log.Contains("Unable to start coroutine in state: Paused"));

  std::shared_ptr<CoroutineController> none;
  // An empty Routine gives a handle that is not running, and no controller is created.
  EXPECT_FALSE(CoroutineExtensions::StartCoroutineEx(*host, Routine(), none).IsRunning());
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(log.Contains("routine"));
}

TEST(CoroutineController, WaitsInsideTheWrappedRoutineKeepTheirMeaning) {
  engine::World w;
  // With 0.25 s a frame, the 0.5 s wait ends on the second frame: no tick after the first, one
  // after the second.
  FramePump pump(w, 0.25f);
  auto* host = w.CreateObject("host")->AddComponent<Host>();
  std::shared_ptr<CoroutineController> ctl;
  pump.InFrame([&] { CoroutineExtensions::StartCoroutineEx(*host, host->Seconds(), ctl); });
  pump.Frames(1);
  EXPECT_EQ(host->ticks, 0);
  pump.Frames(1);
  EXPECT_EQ(host->ticks, 1);
  EXPECT_EQ(ctl->state(), CoroutineState::Finished);
}

TEST(NQCoroutineOp, OutcomesAndWaitFrames) {
  engine::World w;
  FramePump pump(w);
  auto* host = w.CreateObject("host")->AddComponent<Host>();
  NQCore::NQCoroutineOp ok;
  ok.Exec(host);
  EXPECT_TRUE(ok.IsDone());
  EXPECT_TRUE(ok.Success());

  NQCore::NQCoroutineOp failed(false, "no network");
  failed.Exec(host);
  EXPECT_TRUE(failed.IsDone());
  EXPECT_FALSE(failed.Success());
  EXPECT_EQ(failed.ErrorMessage().value_or(""), "no network");

  NQCore::NQCoroutineOpT<int> typed;
  typed.PassOperation(5);
  EXPECT_EQ(typed.Result(), 5);
  // Failing after a result was passed discards the 5; the result goes back to 0, the default for
  // int.
  typed.FailOperationWithMessage("x");
  EXPECT_EQ(typed.Result(), 0) << "failing resets the result";

  engine::LogCapture engineLog;
  NQCore::NQCoroutineOp hostless;
  EXPECT_FALSE(hostless.Exec(nullptr).IsRunning());
  EXPECT_TRUE(engineLog.Contains(engine::LogLevel::Error, "Coroutine host is null"));

  // Stores the frame number before and after the wait, so the difference is the delay the wait
  // really caused.
  struct Waiter : engine::Component {
    std::vector<int> frames;
    Routine Run(int n) {
      frames.push_back(time().FrameCount());
      co_await NQWaitFrames(n);
      frames.push_back(time().FrameCount());
    }
  };
  // A wait of n frames resumes n - 1 frames later and never earlier than the current frame: 3
  // gives 2, while 1 and 0 both give 0 and continue in the same frame.
  for (auto [n, delay] : {std::pair{3, 2}, std::pair{1, 0}, std::pair{0, 0}}) {
    auto* wt = w.CreateObject("w")->AddComponent<Waiter>();
    pump.InFrame([&] { wt->StartRoutine(wt->Run(n)); });
    pump.Frames(4);
    ASSERT_EQ(wt->frames.size(), 2u);
    EXPECT_EQ(wt->frames[1] - wt->frames[0], delay) << n << " frames";
  }
}
