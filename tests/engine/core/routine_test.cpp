/*
 * Checks when routines resume, what stops them and how they end, by recording frame numbers or
 * tags as they run. Most tests start routines through the pump's InFrame, which runs a lambda
 * inside a frame and returns that frame's number, and then let more frames pass with Frames. The
 * marks are compared with each other or with the returned number. The Frames component supplies
 * small routines for waiting, nesting, awaiting and throwing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "support/frame_pump.h"

using engine::Component;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::SceneObject;
using engine::World;
using testing_support::FramePump;

namespace {

// Plays a ratio from 0 to 1 over d seconds the way screen animations do: the timer is tested
// before this frame's delta is added, a final update follows the loop, the end one frame later.
class TimedElement : public Component {
 public:
  struct Event {
    int frame;
    std::string what;
    float ratio;
  };
  std::vector<Event> events;

  void Play(float d, bool reversed) { StartRoutine(Animate(d, reversed)); }

 private:
  // The parameters are taken by value, so the coroutine holds its own copies after Play has
  // returned.
  Routine Animate(float d, bool reversed) {
    auto note = [this](std::string what, float r) {
      events.push_back({time().FrameCount(), std::move(what), r});
    };
    note("begin", 0);
    float timer = 0;
    // With d = 1 and frames of 0.25 s the timer reaches 1 at offset 3, which still notes its
    // update and waits. The loop ends at offset 4, where the final update follows, and "end" comes
    // at offset 5. With d = 0 the body is skipped, which also avoids the division by zero.
    while (timer < d) {
      timer += time().DeltaTime();
      // The last delta may carry the timer past d; the clamp keeps the ratio at 1.
      float ratio = std::clamp(timer / d, 0.0f, 1.0f);
      note("update", reversed ? 1 - ratio : ratio);
      co_await NextFrame();
    }
    note("update", reversed ? 0.0f : 1.0f);
    co_await NextFrame();
    note("end", 0);
  }
};

struct Frames : Component {
  std::vector<std::pair<std::string, int>> marks;
  void Mark(std::string what) { marks.emplace_back(std::move(what), time().FrameCount()); }
  // Gives the frame of the first mark with this text, or -1 if there is none, which tests also use
  // to show that something has not happened yet.
  int FrameOf(const std::string& what) const {
    for (auto& m : marks)
      if (m.first == what) return m.second;
    return -1;
  }

  // With n = 0 it ends without suspending, so a caller that awaits it loses no frame.
  Routine WaitFrames(int n) {
    for (int i = 0; i < n; ++i) co_await NextFrame();
  }
  Routine Outer(int innerFrames) {
    Mark("outer before");
    // The inner routine is awaited directly rather than started on its own, and the caller goes on
    // in the same frame in which it ends.
    co_await WaitFrames(innerFrames);
    Mark("outer after");
    co_await NextFrame();
    Mark("outer next");
  }
  // The name is taken by value because the coroutine lives on after the caller's string is gone.
  Routine Ticker(std::string name, int times) {
    for (int i = 0; i < times; ++i) {
      co_await NextFrame();
      Mark(name);
    }
  }
  Routine Forever(std::string name) {
    for (;;) {
      co_await NextFrame();
      Mark(name);
    }
  }
  // Waits for a routine that was started on its own, possibly on another component, instead of
  // running a nested one.
  Routine Await(RoutineHandle other) {
    co_await other;
    Mark("waiter resumed");
  }
  Routine Thrower() {
    // Puts the throw into a later frame, so the exception leaves a resumed routine and not the
    // call that starts it.
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
  Routine Catcher() {
    try {
      // The nested routine's exception comes out of this co_await, so the caller can catch it like
      // one from a plain call.
      co_await Thrower();
    } catch (const std::exception& e) {
      Mark(std::string("caught ") + e.what());
    }
  }
};

}  // namespace

TEST(Routines, ElementTimingAtQuarterSecondFrames) {
  struct Row {
    const char* name;
    float duration;
    bool reversed;
    std::vector<std::pair<int, float>> updates;  // frame offset from the call's frame, ratio
    int endOffset;
  };
  const Row rows[] = {
      {"forward 1 s", 1.0f, false, {{0, 0.25f}, {1, 0.5f}, {2, 0.75f}, {3, 1.0f}, {4, 1.0f}}, 5},
      {"reversed 1 s", 1.0f, true, {{0, 0.75f}, {1, 0.5f}, {2, 0.25f}, {3, 0.0f}, {4, 0.0f}}, 5},
      {"zero duration", 0.0f, false, {{0, 1.0f}}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    World w;
    FramePump pump(w, 0.25f);
    auto* e = w.CreateObject("e")->AddComponent<TimedElement>();
    int callFrame = pump.InFrame([&] { e->Play(row.duration, row.reversed); });
    // Eight frames go past the longest end offset, 5, so a surplus update would show up too.
    pump.Frames(8);
    std::vector<std::pair<int, float>> updates;
    int end = -1;
    for (auto& ev : e->events) {
      if (ev.what == "update") updates.emplace_back(ev.frame - callFrame, ev.ratio);
      if (ev.what == "end") end = ev.frame - callFrame;
    }
    // Exact float comparison works here because 0.25 and its sums are exact in binary.
    EXPECT_EQ(updates, row.updates);
    EXPECT_EQ(end, row.endOffset);
    EXPECT_EQ(e->events.front().what, "begin");
    EXPECT_EQ(e->events.front().frame, callFrame);
  }
}

TEST(Routines, NestedRoutineDelaysCallerByItsLength) {
  struct Row {
    int innerFrames;
    int expectedDelay;
  };
  for (Row row : {Row{5, 5}, Row{1, 1}, Row{0, 0}}) {
    World w;
    FramePump pump(w);
    auto* f = w.CreateObject("f")->AddComponent<Frames>();
    pump.InFrame([&] { f->StartRoutine(f->Outer(row.innerFrames)); });
    pump.Frames(10);
    EXPECT_EQ(f->FrameOf("outer after") - f->FrameOf("outer before"), row.expectedDelay)
        << row.innerFrames << " inner frames";
    EXPECT_EQ(f->FrameOf("outer next") - f->FrameOf("outer after"), 1);
  }
}

TEST(Routines, SameFrameResumptionFollowsStartOrder) {
  struct Tagger : Component {
    std::vector<std::string>* journal;
    explicit Tagger(std::vector<std::string>* j) : journal(j) {}
    Routine Tick(std::string name) {
      for (int i = 0; i < 2; ++i) {
        co_await NextFrame();
        journal->push_back(name);
      }
    }
  };
  World w;
  FramePump pump(w);
  std::vector<std::string> journal;
  // "late" comes after "early" in the hierarchy; start order must win over hierarchy order.
  auto* early = w.CreateObject("early")->AddComponent<Tagger>(&journal);
  auto* late = w.CreateObject("late")->AddComponent<Tagger>(&journal);
  pump.InFrame([&] {
    // The start order B, A, C mixes the two components on purpose: neither hierarchy order (A, B,
    // C) nor grouping by component (B, C, A) would give the expected journal.
    late->StartRoutine(late->Tick("B"));
    early->StartRoutine(early->Tick("A"));
    late->StartRoutine(late->Tick("C"));
  });
  pump.Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"B", "A", "C", "B", "A", "C"}));
}

TEST(Routines, StopRulesForOwnerStateChanges) {
  enum class Action { DeactivateObject, DeactivateParent, DestroyDeferred, DestroyImmediate, DisableComponent, StopAll };
  struct Row {
    const char* name;
    Action action;
    bool keepsRunning;
  };
  const Row rows[] = {
      {"deactivate object", Action::DeactivateObject, false},
      {"deactivate parent", Action::DeactivateParent, false},
      {"destroy at frame end", Action::DestroyDeferred, false},
      {"destroy at once", Action::DestroyImmediate, false},
      {"disable component only", Action::DisableComponent, true},
      {"stop all of component", Action::StopAll, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    World w;
    FramePump pump(w);
    SceneObject* parent = w.CreateObject("parent");
    SceneObject* o = w.CreateObject("o", parent);
    auto* f = o->AddComponent<Frames>();
    RoutineHandle h;
    pump.InFrame([&] { h = f->StartRoutine(f->Forever("tick")); });
    pump.Frames(2);
    size_t ticksBefore = f->marks.size();
    EXPECT_EQ(ticksBefore, 2u);
    // Tells after the action whether f may still be touched; once the component is destroyed its
    // marks must not be read.
    engine::Handle<Frames> hf(f);
    pump.InFrame([&] {
      switch (row.action) {
        case Action::DeactivateObject: o->SetActive(false); break;
        case Action::DeactivateParent: parent->SetActive(false); break;
        case Action::DestroyDeferred: w.Destroy(o); break;
        case Action::DestroyImmediate: w.DestroyImmediate(o); break;
        case Action::DisableComponent: f->SetEnabled(false); break;
        case Action::StopAll: f->StopAllRoutines(); break;
      }
    });
    bool deferredDestroy = row.action == Action::DestroyDeferred;
    if (hf) {
      // Deferred destruction lets this frame's pass run once more before the object goes.
      size_t expectedAfterActionFrame = ticksBefore + (row.keepsRunning || deferredDestroy ? 1 : 0);
      // From 2 ticks, disabling only the component leads to 3 after the action's frame and 5 after
      // two more. The rows that deactivate or stop stay at 2, since the action comes before that
      // frame's routine pass.
      EXPECT_EQ(f->marks.size(), expectedAfterActionFrame);
      pump.Frames(2);
      EXPECT_EQ(f->marks.size(), expectedAfterActionFrame + (row.keepsRunning ? 2 : 0));
    }
    // Checked for destroyed owners as well: the handle must report the stop without its component.
    EXPECT_EQ(h.IsRunning(), row.keepsRunning);
    if (row.action == Action::DeactivateObject) {
      // Reactivating does not bring a stopped routine back.
      o->SetActive(true);
      pump.Frames(2);
      EXPECT_EQ(f->marks.size(), ticksBefore);
    }
  }
}

TEST(Routines, StartingOnInactiveObjectWarnsAndDoesNothing) {
  World w;
  // Must exist before StartRoutine is called, so that the warning is captured; the warning has to
  // name the object.
  engine::LogCapture log;
  SceneObject* o = w.CreateObject("sleeper");
  auto* f = o->AddComponent<Frames>();
  o->SetActive(false);
  // The start is refused, yet a handle still comes back, and it reads as not running.
  RoutineHandle h = f->StartRoutine(f->Ticker("t", 1));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "sleeper"));
}

TEST(Routines, WaitingForAnotherRoutine) {
  World w;
  FramePump pump(w);
  auto* a = w.CreateObject("a")->AddComponent<Frames>();
  auto* b = w.CreateObject("b")->AddComponent<Frames>();
  RoutineHandle target;
  pump.InFrame([&] {
    // Must be assigned before the next line, because Await takes its handle by value.
    target = a->StartRoutine(a->Ticker("target", 3));
    b->StartRoutine(b->Await(target));
  });
  pump.Frames(5);
  // Ticker makes its last mark in the very step in which it ends, so that mark's frame is the
  // frame of the end.
  EXPECT_EQ(b->FrameOf("waiter resumed"), a->marks.back().second) << "same frame as the end";

  // A waited-for routine that is stopped releases its waiter at the next pass instead.
  auto* c = w.CreateObject("c")->AddComponent<Frames>();
  RoutineHandle forever;
  pump.InFrame([&] {
    forever = a->StartRoutine(a->Forever("loop"));
    c->StartRoutine(c->Await(forever));
  });
  // The lambda runs ahead of this frame's routine pass, so the next pass belongs to the same frame
  // and the waiter resumes at stopFrame.
  int stopFrame = pump.InFrame([&] { a->StopRoutine(forever); });
  pump.Frames(1);
  EXPECT_EQ(c->FrameOf("waiter resumed"), stopFrame);
}

TEST(Routines, ExceptionsStopTheRoutineAndAreLogged) {
  World w;
  FramePump pump(w);
  engine::LogCapture log;
  auto* f = w.CreateObject("f")->AddComponent<Frames>();
  RoutineHandle thrower, catcher;
  pump.InFrame([&] {
    thrower = f->StartRoutine(f->Thrower());
    // Throws the same text as the first routine but catches it, so only the error count below can
    // tell whether it was logged.
    catcher = f->StartRoutine(f->Catcher());
  });
  pump.Frames(2);
  EXPECT_FALSE(thrower.IsRunning());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "the caught one is not logged";
  EXPECT_NE(f->FrameOf("caught boom"), -1);
}

TEST(Routines, Waits) {
  World w;
  FramePump pump(w, 0.25f);
  // Builds on Frames to reuse Mark and FrameOf; each routine marks both sides of a single wait.
  struct Waiter : Frames {
    bool flag = false;
    Routine Seconds(float s) {
      Mark("start");
      co_await engine::WaitSeconds{s};
      Mark("done");
    }
    Routine Until() {
      Mark("start");
      // The predicate reads the flag through this whenever it is polled, so setting the flag from
      // outside later ends the wait.
      co_await engine::WaitUntil{[this] { return flag; }};
      Mark("done");
    }
    Routine UntilAlreadyTrue() {
      Mark("start");
      co_await engine::WaitUntil{[] { return true; }};
      Mark("done");
    }
  };
  struct Row {
    const char* name;
    int expectedFrames;
  };
  {
    auto* x = w.CreateObject("s")->AddComponent<Waiter>();
    pump.InFrame([&] { x->StartRoutine(x->Seconds(0.5f)); });
    pump.Frames(4);
    EXPECT_EQ(x->FrameOf("done") - x->FrameOf("start"), 2) << "0.5 s at 0.25 s per frame";
  }
  {
    auto* x = w.CreateObject("u")->AddComponent<Waiter>();
    pump.InFrame([&] { x->StartRoutine(x->Until()); });
    pump.Frames(2);
    // The mark is missing because the flag is still false after two frames.
    EXPECT_EQ(x->FrameOf("done"), -1);
    int set = pump.InFrame([&] { x->flag = true; });
    EXPECT_EQ(x->FrameOf("done"), set) << "polled in the routine pass of the frame it holds";
  }
  {
    auto* x = w.CreateObject("t")->AddComponent<Waiter>();
    pump.InFrame([&] { x->StartRoutine(x->UntilAlreadyTrue()); });
    EXPECT_EQ(x->FrameOf("done"), x->FrameOf("start")) << "no frame passes";
  }
}

TEST(Routines, RoutineDestroyingItsOwnObjectAtOnce) {
  World w;
  FramePump pump(w);
  struct Suicide : Component {
    int after = 0;
    Routine Run() {
      // Moves the destruction into a resumed step, so the coroutine is itself running when its
      // owner goes.
      co_await NextFrame();
      world().DestroyImmediate(Owner());
      after = 1;  // still inside the step: memory must be alive
      co_await NextFrame();
      after = 2;  // never reached
    }
  };
  auto* s = w.CreateObject("s")->AddComponent<Suicide>();
  engine::Handle<Suicide> h(s);
  pump.InFrame([&] { s->StartRoutine(s->Run()); });
  pump.Frames(3);
  EXPECT_FALSE(h);
}
