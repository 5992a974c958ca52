// The world facilities the scene layer stands on: services, hidden scenes, the frame start.

#include <gtest/gtest.h>

#include "engine/core/recorder.h"
#include "engine/core/world.h"

using engine::Scene;
using engine::SceneObject;
using engine::World;
using Journal = std::vector<std::string>;

namespace {

// Global because the services are constructed from a World alone and cannot be handed a journal.
// It must be set before any of them is freed.
Journal* gTeardown = nullptr;

struct First {
  explicit First(World&) {}
  ~First() { gTeardown->push_back("First freed"); }
  // Written from OnDestroyed, which therefore needs this service to outlive the world's objects.
  int uses = 0;
};
struct Second {
  explicit Second(World&) {}
  ~Second() { gTeardown->push_back("Second freed"); }
};

// Uses a service from its destroy callback, as components do when the world goes away.
class UsesServiceOnDestroy : public engine::Component {
 protected:
  void OnDestroyed() override {
    world().Service<First>().uses++;
    gTeardown->push_back("component destroyed");
  }
};

TEST(WorldServices, OnePerWorldFreedAfterTheObjectsNewestFirst) {
  Journal teardown;
  gTeardown = &teardown;
  {
    World w;
    First& a = w.Service<First>();
    EXPECT_EQ(&w.Service<First>(), &a);
    // FindService only looks and makes nothing; Second exists from the first Service call on.
    EXPECT_EQ(w.FindService<Second>(), nullptr);
    w.Service<Second>();
    w.CreateObject("o")->AddComponent<UsesServiceOnDestroy>();
    // Declared after w, so it is destroyed first and its First gives the first line of the
    // journal.
    World other;
    EXPECT_NE(&other.Service<First>(), &a);
    teardown.clear();
  }
  EXPECT_EQ(teardown,
            (Journal{"First freed", "component destroyed", "Second freed", "First freed"}))
      << "the inner world goes first; then objects, then services newest first";
  gTeardown = nullptr;
}

TEST(HiddenScenes, ObjectsInsideAreNeverActiveAndComeAliveWhenMovedOut) {
  Journal j;
  World w;
  Scene& hidden = w.CreateHiddenScene("Hidden");
  EXPECT_FALSE(hidden.IsLoaded());
  SceneObject* o = w.CreateObject("o");
  // Moved before the Recorder is added, so the component has never been in a visible scene.
  w.MoveToScene(o, hidden);
  o->AddComponent<Recorder>(&j)->only = {"created", "enabled", "disabled", "frame"};
  w.CreateObject("child", o)->AddComponent<Recorder>(&j)->only = {"created"};
  w.SetActiveScene(hidden);
  EXPECT_NE(&w.ActiveScene(), &hidden) << "a hidden scene never becomes active";
  w.Step(0.1f);
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(o->ActiveSelf());
  EXPECT_FALSE(o->ActiveInHierarchy());
  EXPECT_TRUE(w.FindAll<Recorder>(true).empty());

  w.MoveToScene(o, w.ActiveScene());
  // The callbacks held back so far arrive during the move, parent before child.
  EXPECT_EQ(j, (Journal{"o.created", "o.enabled", "child.created"}));
  w.Step(0.1f);
  EXPECT_EQ(j.back(), "o.frame");
  j.clear();
  w.MoveToScene(o, hidden);
  // Going back into hiding only disables the object; it is not destroyed.
  EXPECT_EQ(j, Journal{"o.disabled"});

  // The last visible scene stays however many hidden ones there are.
  w.UnloadScene(w.ActiveScene());
  // Hidden and the one visible scene: unloading the last visible scene has no effect.
  EXPECT_EQ(w.SceneCount(), 2u);
  EXPECT_FALSE(w.ActiveScene().IsHidden());
}

TEST(FrameStart, RunsFirstInTheFrameAfterTheClocksAdvance) {
  World w;
  Journal j;
  int frameSeen = -1;
  w.frameStart.Add([&] {
    frameSeen = w.time().FrameCount();
    j.push_back("frame start");
  });
  w.inputPass.Add([&] { j.push_back("input"); });
  w.Step(0.1f);
  EXPECT_EQ(j, (Journal{"frame start", "input"}));
  // Equal only if the frame counter had already moved on when the callback read it.
  EXPECT_EQ(frameSeen, w.time().FrameCount());
}

}  // namespace
