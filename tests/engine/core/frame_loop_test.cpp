/*
 * Drives a World frame by frame and compares what its components and passes recorded. Step is
 * given its delta directly, while RunFrame derives it from the wall clock a test installs. Probes,
 * pass handlers and test bodies write to one journal through a pointer, so the order of its
 * entries is the order of the frame.
 */
#include <gtest/gtest.h>

#include "recorder.h"

using engine::Component;
using engine::Routine;
using engine::SceneObject;
using engine::Time;
using engine::World;
using Journal = std::vector<std::string>;

namespace {

// Adds two endless routines to the recorder's callbacks, so the journal also shows where in the
// frame routines resume. Their notes pass the same filter, so "routine" and "endOfFrame" must be
// in the list given to the constructor.
class PhaseProbe : public Recorder {
 public:
  using Recorder::Recorder;
  // Each loop waits before it notes, so starting the routines adds nothing to the journal by
  // itself.
  void Begin() {
    StartRoutine(EveryFrame());
    StartRoutine(AtEndOfFrame());
  }

 private:
  Routine EveryFrame() {
    for (;;) {
      co_await engine::NextFrame();
      Note("routine");
    }
  }
  Routine AtEndOfFrame() {
    for (;;) {
      co_await engine::WaitEndOfFrame();
      Note("endOfFrame");
    }
  }
};

class DestroyNote : public Component {
 public:
  explicit DestroyNote(Journal* j) : j_(j) {}

 protected:
  void OnDestroyed() override { j_->push_back("deferred destruction"); }

 private:
  Journal* j_;
};

}  // namespace

TEST(FrameLoop, PassesRunInOrder) {
  // Declared before the world, so it is destroyed after it and the pointers held by the components
  // stay valid.
  Journal j;
  World w;
  SceneObject* o = w.CreateObject("p");
  auto* probe = o->AddComponent<PhaseProbe>(
      &j, Journal{"start", "fixed", "frame", "routine", "late", "gui", "endOfFrame"});
  probe->Begin();
  w.inputPass.Add([&] { j.push_back("input"); });
  w.guiPass.Add([&] { j.push_back("gui pass"); });
  w.renderPass.Add([&] { j.push_back("render"); });
  SceneObject* doomed = w.CreateObject("doomed");
  doomed->AddComponent<DestroyNote>(&j);
  // Requested before the frame begins, yet the note must come last, after rendering and the
  // end-of-frame routines.
  w.Destroy(doomed);

  // 0.04 s holds two fixed steps of 0.02 s, hence p.fixed twice.
  w.Step(0.04f);
  EXPECT_EQ(j, (Journal{"input", "p.start", "p.fixed", "p.fixed", "p.frame", "p.routine", "p.late",
                        "gui pass", "p.gui", "render", "p.endOfFrame", "deferred destruction"}));
}

TEST(FrameLoop, FixedStepPlanning) {
  // Rows: just under one step, exactly one, several, and carry-over between frames.
  struct Row {
    float carry, delta;
    int steps;
  };
  const Row rows[] = {
      {0, 0.019f, 0}, {0, 0.02f, 1}, {0, 0.1f, 5}, {0.015f, 0.01f, 1}, {0, 0, 0},
  };
  for (const Row& r : rows) {
    float acc = r.carry;
    // For the row with carry, 0.015 + 0.01 makes 0.025, enough for one step of 0.02. What stays in
    // acc must be less than a full step.
    EXPECT_EQ(Time::PlanFixedSteps(acc, r.delta, 0.02f), r.steps)
        << "carry " << r.carry << " delta " << r.delta;
    EXPECT_GE(acc, 0.0f);
    EXPECT_LT(acc, 0.02f);
  }
}

TEST(FrameLoop, DeltaIsCappedAndScaled) {
  struct Row {
    float timeScale, delta, expectDelta;
    int expectFixed;
  };
  // 1/3 s holds 16 whole steps of 0.02 s (0.32 s). At half speed 0.1 s becomes 0.05 s, which holds
  // 2.
  const Row rows[] = {
      {1, 0.5f, 1.0f / 3.0f, 16},  // capped at a third of a second
      {0.5f, 0.1f, 0.05f, 2},
      {0, 0.1f, 0, 0},  // paused clock: no fixed steps
  };
  for (const Row& r : rows) {
    World w;
    int fixed = 0;
    struct Counter : Component {
      int* n;
      explicit Counter(int* n_) : n(n_) {}
      void OnFixedStep() override {
        ++*n;
        // During a fixed step DeltaTime reads the step length; after the frame it reads the scaled
        // frame delta, as checked below.
        EXPECT_FLOAT_EQ(time().DeltaTime(), 0.02f);
      }
    };
    w.CreateObject("c")->AddComponent<Counter>(&fixed);
    w.time().SetTimeScale(r.timeScale);
    w.Step(r.delta);
    EXPECT_FLOAT_EQ(w.time().DeltaTime(), r.expectDelta) << "scale " << r.timeScale;
    // Neither the cap nor the scale touches this value: the first row still reads 0.5.
    EXPECT_FLOAT_EQ(w.time().UnscaledDeltaTime(), r.delta);
    EXPECT_EQ(fixed, r.expectFixed) << "scale " << r.timeScale;
  }
}

TEST(FrameLoop, WallClockDrivesRunFrame) {
  World w;
  // The clock lambda captures this by reference, so adding to it is what makes time pass for the
  // next RunFrame.
  double now = 100.0;
  w.SetWallClock([&] { return now; });
  w.RunFrame();  // first frame: no time has passed
  EXPECT_FLOAT_EQ(w.time().DeltaTime(), 0.0f);
  now += 0.05;
  w.RunFrame();
  EXPECT_NEAR(w.time().DeltaTime(), 0.05f, 1e-6f);
  EXPECT_EQ(w.time().FrameCount(), 2);
  EXPECT_NEAR(w.time().RealtimeSinceStartup(), 0.05f, 1e-6f);
}

TEST(FrameLoop, ComponentCreatedDuringFrameStartsNextFrame) {
  Journal j;
  World w;
  struct Spawner : Component {
    Journal* j;
    bool done = false;
    explicit Spawner(Journal* j_) : j(j_) {}
    void OnFrame() override {
      if (done) return;
      done = true;
      world().CreateObject("spawned")->AddComponent<Recorder>(j, Journal{"start", "frame"});
    }
  };
  w.CreateObject("s")->AddComponent<Spawner>(&j);
  w.Step(0.01f);
  // The recorder's filter admits only start and frame, so an empty journal means neither ran in
  // the frame that created it.
  EXPECT_TRUE(j.empty());
  w.Step(0.01f);
  EXPECT_EQ(j, (Journal{"spawned.start", "spawned.frame"}));
}

TEST(FrameLoop, FocusAndPauseReachActiveComponents) {
  World w;
  struct Listener : Component {
    std::vector<std::string> seen;
    void OnFocusChanged(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnPauseChanged(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  };
  auto* l = w.CreateObject("l")->AddComponent<Listener>();
  auto* inactive = w.CreateObject("i")->AddComponent<Listener>();
  inactive->Owner()->SetActive(false);
  w.Step(0);
  w.SetFocus(false);
  w.SetFocus(false);  // no change, no call
  w.SetPaused(true);
  w.SetPaused(false);
  w.SetFocus(true);
  EXPECT_EQ(l->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  EXPECT_TRUE(inactive->seen.empty());
}
