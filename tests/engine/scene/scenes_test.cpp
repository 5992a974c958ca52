/*
 * Loads small scenes made in code and checks which objects live, die and start, and in what order.
 * Builders registered with a world's SceneManager run when their scene is loaded; the Recorder
 * components they attach append lines such as BootUI.destroyed to a journal, so one comparison
 * checks content and order together. LoadNow has finished when it returns, while LoadAsync queues
 * a known scene for the next world.Step. The Scenes fixture holds one world, its manager and the
 * journal; LoadDriver waits for loads from inside a routine, and the last test covers siblings
 * reordered while a builder runs.
 */
#include "engine/scene/scenes.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/scene/keep_alive.h"

using engine::LoadSceneMode;
using engine::LogCapture;
using engine::LogLevel;
using engine::Scene;
using engine::SceneLoadOperation;
using engine::SceneManager;
using engine::SceneObject;
using engine::World;
using Journal = std::vector<std::string>;

namespace {

std::vector<std::string> Names(const std::vector<Scene*>& scenes) {
  std::vector<std::string> out;
  for (Scene* s : scenes) out.push_back(s->Name());
  return out;
}

// Lists roots in sibling order and leaves children out, so Button under MenuRoot does not show up.
std::vector<std::string> RootNames(const Scene& scene) {
  std::vector<std::string> out;
  for (SceneObject* o : scene.RootObjects()) out.push_back(o->Name());
  return out;
}

// Boot: Loader (kept alive), BootUI. Menu: MenuRoot(Button), Backdrop. Overlay: OverlayRoot.
class Scenes : public ::testing::Test {
 protected:
  Scenes() : scenes(SceneManager::Of(world)) {
    // Builders run at load time, not here; each load makes new objects and reads watched and j
    // through this at that moment.
    scenes.Register("Boot", [this](World& w, Scene&) {
      SceneObject* loader = w.CreateObject("Loader");
      loader->AddComponent<Recorder>(&j)->only = watched;
      // Moves Loader out of Boot into the keep-alive scene, which is why Boot's own roots are just
      // BootUI.
      loader->AddComponent<NQDontDestroyOnLoad>();
      w.CreateObject("BootUI")->AddComponent<Recorder>(&j)->only = watched;
    });
    scenes.Register("Menu", [this](World& w, Scene&) {
      SceneObject* root = w.CreateObject("MenuRoot");
      // Button gets its Recorder before MenuRoot does, yet the tests expect MenuRoot.created
      // first: the hierarchy decides, not the order of adding.
      w.CreateObject("Button", root)->AddComponent<Recorder>(&j)->only = watched;
      root->AddComponent<Recorder>(&j)->only = watched;
      w.CreateObject("Backdrop")->AddComponent<Recorder>(&j)->only = watched;
    });
    scenes.Register("Overlay", [this](World& w, Scene&) {
      w.CreateObject("OverlayRoot")->AddComponent<Recorder>(&j)->only = watched;
    });
  }
  // Callback kinds the Recorders write down; further kinds such as enabled or frame would break
  // the exact comparisons.
  Journal watched{"created", "start", "destroyed"};
  // Declared before world so that it is destroyed after it: objects still alive at the end report
  // their destruction here while the world is torn down.
  Journal j;
  World world;
  SceneManager& scenes;
};

TEST_F(Scenes, SingleLoadKeepsKeepAliveObjectsAndUnloadsTheRest) {
  Journal unloaded;
  scenes.sceneUnloaded.Add([&](const std::string& name) { unloaded.push_back(name); });
  ASSERT_TRUE(scenes.LoadNow("Boot"));
  EXPECT_EQ(unloaded, Journal{"Untitled"}) << "the world's first, empty scene";
  SceneObject* loader = world.FindFirst<NQDontDestroyOnLoad>()->Owner();
  EXPECT_TRUE(scenes.IsKeptAlive(loader));
  EXPECT_EQ(RootNames(*scenes.KeepAliveScene()), Journal{"Loader"});
  EXPECT_EQ(RootNames(scenes.ActiveScene()), Journal{"BootUI"});

  // Lets the Boot objects have their start callbacks now, so that after the clear the journal
  // holds only what the Menu load causes.
  world.Step(0.1f);
  j.clear();
  SceneLoadOperation op = scenes.LoadAsync("Menu", LoadSceneMode::Single);
  EXPECT_FALSE(op.IsDone());
  EXPECT_EQ(scenes.ActiveSceneName(), "Boot") << "nothing happens before the next frame";
  world.Step(0.1f);
  EXPECT_TRUE(op.IsDone());
  EXPECT_TRUE(op.Succeeded());

  // The old scene goes first, then the new one is built and created in hierarchy order, and
  // its objects start in the same frame.
  EXPECT_EQ(j, (Journal{"BootUI.destroyed", "MenuRoot.created", "Button.created",
                        "Backdrop.created", "MenuRoot.start", "Button.start", "Backdrop.start"}));
  EXPECT_EQ(unloaded, (Journal{"Untitled", "Boot"}));
  EXPECT_EQ(Names(scenes.LoadedScenes()), Journal{"Menu"});
  EXPECT_EQ(scenes.ActiveSceneName(), "Menu");
  // Indices count from 0 in order of registration: Boot 0, Menu 1, Overlay 2.
  EXPECT_EQ(scenes.ActiveScene().BuildIndex(), 1);
  EXPECT_EQ(RootNames(scenes.ActiveScene()), (Journal{"MenuRoot", "Backdrop"}));
  EXPECT_TRUE(scenes.IsKeptAlive(loader));
  EXPECT_EQ(world.FindFirst<NQDontDestroyOnLoad>()->Owner(), loader);

  // Loading the same scene again in single mode replaces it with a fresh copy.
  j.clear();
  scenes.LoadNow("Menu");
  // There are no start lines because no frame is stepped: LoadNow destroys and creates before it
  // returns, but starting waits for a frame.
  EXPECT_EQ(j, (Journal{"MenuRoot.destroyed", "Button.destroyed", "Backdrop.destroyed",
                        "MenuRoot.created", "Button.created", "Backdrop.created"}));
  EXPECT_EQ(Names(scenes.LoadedScenes()), Journal{"Menu"});
}

TEST_F(Scenes, AdditiveLoadKeepsBothAndTheActiveScene) {
  Journal loaded;
  // Runs for LoadNow and LoadAsync alike; LoadNow without a mode reports single.
  scenes.sceneLoaded.Add([&](Scene& s, LoadSceneMode mode) {
    loaded.push_back(s.Name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
  });
  scenes.LoadNow("Menu");
  // Two loads asked for in one frame run in that order at the start of the next.
  auto overlay = scenes.LoadAsync("Overlay", LoadSceneMode::Additive);
  auto boot = scenes.LoadAsync("Boot", LoadSceneMode::Additive);
  EXPECT_EQ(scenes.PendingLoadCount(), 2u);
  world.Step(0.1f);
  EXPECT_TRUE(overlay.IsDone() && boot.IsDone());
  EXPECT_EQ(loaded, (Journal{"Menu single", "Overlay additive", "Boot additive"}));

  EXPECT_EQ(Names(scenes.LoadedScenes()), (Journal{"Menu", "Overlay", "Boot"}));
  EXPECT_EQ(scenes.ActiveSceneName(), "Menu");
  EXPECT_EQ(RootNames(*scenes.FindLoadedScene("Overlay")), Journal{"OverlayRoot"});
  EXPECT_EQ(RootNames(*scenes.FindLoadedScene("Boot")), Journal{"BootUI"});
  EXPECT_EQ(RootNames(*scenes.FindLoadedScene("Menu")), (Journal{"MenuRoot", "Backdrop"}));
  // Three from Menu, one from Overlay and two from Boot: Loader counts too, although it sits in
  // the keep-alive scene.
  EXPECT_EQ(world.FindAll<Recorder>(false).size(), 6u);
}

// Polls a load the way the boot does: "while not done, wait one frame".
class LoadDriver : public engine::Component {
 public:
  std::string scene;
  LoadSceneMode mode = LoadSceneMode::Single;
  bool useAwait = false;
  // The two frame counts are taken before the request and after the wait, and their difference is
  // what the load cost. A routine that never gets past its wait leaves doneInFrame at -1, so the
  // difference is negative and the check fails.
  int askedInFrame = -1;
  int doneInFrame = -1;
  bool succeeded = false;
  // Not owned; it has to be set before Run reaches its last line.
  Journal* journal = nullptr;

  engine::Routine Run() {
    askedInFrame = time().FrameCount();
    SceneLoadOperation op = SceneManager::Of(world()).LoadAsync(scene, mode);
    // Both ways of waiting must cost the same. For a load that failed at once the operation is
    // already done, so the polling loop never yields and both frame counts are equal.
    if (useAwait) {
      co_await op;
    } else {
      while (!op.IsDone()) co_await engine::NextFrame();
    }
    doneInFrame = time().FrameCount();
    succeeded = op.Succeeded();
    journal->push_back("driver goes on");
  }
};

TEST_F(Scenes, IsDonePollingCostsOneFrameForAQueuedLoadAndNoneForAFailedOne) {
  struct Case {
    const char* scene;
    LoadSceneMode mode;
    bool useAwait;
    // A queued load is carried out at the start of the next frame, before the routine resumes,
    // hence 1; an unknown name is refused during the call, hence 0.
    int framesWaited;
    bool succeeded;
  } cases[] = {
      {"Menu", LoadSceneMode::Single, false, 1, true},
      {"Overlay", LoadSceneMode::Additive, false, 1, true},
      {"Menu", LoadSceneMode::Single, true, 1, true},
      {"Nowhere", LoadSceneMode::Single, false, 0, false},
      {"Nowhere", LoadSceneMode::Additive, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.useAwait ? " awaited" : " polled"));
    // Each case has its own world, so the journal starts empty and a failed load can be checked
    // against the initial Untitled scene.
    World w;
    Journal journal;
    auto& sm = SceneManager::Of(w);
    sm.Register("Menu", [&](World& world, Scene&) {
      world.CreateObject("MenuRoot")->AddComponent<Recorder>(&journal)->only = {"created"};
    });
    sm.Register("Overlay", [&](World& world, Scene&) {
      world.CreateObject("OverlayRoot")->AddComponent<Recorder>(&journal)->only = {"created"};
    });
    SceneObject* host = w.CreateObject("Host");
    // Without this a single load would destroy the host together with the old scene, and the
    // routine running on it would never write its last line.
    sm.KeepAlive(host);
    auto* driver = host->AddComponent<LoadDriver>();
    driver->scene = c.scene;
    driver->mode = c.mode;
    driver->useAwait = c.useAwait;
    driver->journal = &journal;
    w.Step(0.02f);

    LogCapture log;
    driver->StartRoutine(driver->Run());
    // One frame is the most a case should need; the spare ones let a late routine finish, so that
    // the check shows its real cost.
    for (int i = 0; i < 3; ++i) w.Step(0.02f);
    EXPECT_EQ(driver->doneInFrame - driver->askedInFrame, c.framesWaited);
    EXPECT_EQ(driver->succeeded, c.succeeded);
    if (c.succeeded) {
      EXPECT_EQ(journal.size(), 2u);
      EXPECT_TRUE(journal[0].ends_with(".created")) << "the scene is built before the poll";
      EXPECT_EQ(journal[1], "driver goes on");
      EXPECT_EQ(log.Count(LogLevel::Error), 0);
    } else {
      EXPECT_EQ(journal, Journal{"driver goes on"});
      EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene Nowhere is not in the scene catalogue"));
      EXPECT_EQ(sm.ActiveSceneName(), "Untitled") << "a failed load changes nothing";
    }
  }
}

TEST_F(Scenes, CatalogueKeepsBuildIndicesInRegistrationOrder) {
  scenes.Register("Menu", [](World&, Scene&) {});  // replaced, keeps its index
  // Replacing a builder does not move its name to the end of the list.
  EXPECT_EQ(scenes.CatalogueNames(), (Journal{"Boot", "Menu", "Overlay"}));
  EXPECT_EQ(scenes.BuildIndexOf("Menu"), 1);
  EXPECT_EQ(scenes.BuildIndexOf("Nowhere"), -1);
  scenes.LoadNow("Menu");
  EXPECT_TRUE(scenes.ActiveScene().RootObjects().empty()) << "the new builder ran";
  LogCapture log;
  EXPECT_FALSE(scenes.LoadNow("Nowhere"));
  EXPECT_EQ(scenes.ActiveSceneName(), "Menu");
}

TEST_F(Scenes, FailingBuilderIsLoggedAndTheSceneStaysLoaded) {
  scenes.Register("Broken", [](World& w, Scene&) {
    w.CreateObject("Partial");
    throw std::runtime_error("missing layout");
  });
  LogCapture log;
  // True although the builder threw: the error is logged, and the scene counts as loaded with
  // whatever was built before the exception.
  EXPECT_TRUE(scenes.LoadNow("Broken"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene Broken builder failed: missing layout"));
  EXPECT_EQ(RootNames(scenes.ActiveScene()), Journal{"Partial"});
}

TEST_F(Scenes, KeepAliveWorksOnRootObjectsOnly) {
  scenes.LoadNow("Menu");
  SceneObject* button = scenes.ActiveScene().RootObjects()[0]->FindChild("Button");
  LogCapture log;
  button->AddComponent<NQDontDestroyOnLoad>();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "root objects only"));
  EXPECT_FALSE(scenes.IsKeptAlive(button));
  // Nothing else was kept alive in this test, and the refused request did not make a keep-alive
  // scene.
  EXPECT_EQ(scenes.KeepAliveScene(), nullptr);
  j.clear();
  scenes.LoadNow("Overlay");
  // Button stayed under MenuRoot, so it is unloaded with Menu like any other child.
  EXPECT_EQ(j.front(), "MenuRoot.destroyed");
}

TEST_F(Scenes, KeepAliveComponentListsItselfAndCanBeUndone) {
  scenes.LoadNow("Boot");
  SceneObject* loader = world.FindFirst<NQDontDestroyOnLoad>()->Owner();
  SceneObject* extra = world.CreateObject("Extra");
  extra->SetLocalPosition({5, 0, 0});
  auto* second = extra->AddComponent<NQDontDestroyOnLoad>();
  ASSERT_EQ(NQDontDestroyOnLoad::Instances().size(), 2u);
  EXPECT_EQ(NQDontDestroyOnLoad::Instances()[1], second);
  EXPECT_EQ(RootNames(*scenes.KeepAliveScene()), (Journal{"Loader", "Extra"}));

  // Back under a new holder of the same name in the active scene; the next load unloads them.
  NQDontDestroyOnLoad::RemoveAllDontDestroyOnLoads();
  EXPECT_EQ(RootNames(scenes.ActiveScene()), (Journal{"BootUI", "Loader", "Extra"}));
  // The root named Loader in the list above is the new holder; the original object is now its
  // child.
  EXPECT_EQ(loader->Parent()->Name(), "Loader");
  EXPECT_EQ(extra->Position(), engine::Vector3(5, 0, 0));
  EXPECT_FALSE(scenes.IsKeptAlive(loader));

  j.clear();
  scenes.LoadNow("Overlay");
  // Loader.destroyed appears once because the holder has no Recorder. Extra and its holder have
  // none either, so they leave no line.
  EXPECT_EQ(j, (Journal{"BootUI.destroyed", "Loader.destroyed", "OverlayRoot.created"}));
  EXPECT_TRUE(NQDontDestroyOnLoad::Instances().empty());
}

}  // namespace

namespace {

TEST(SceneCreationOrder, RootsReorderedDuringTheLoadAreCreatedInHierarchyOrder) {
  World world;
  SceneManager& scenes = SceneManager::Of(world);
  Journal j;
  scenes.Register("Reordered", [&](World& w, Scene&) {
    // The created callbacks wait until the builder has finished, so the moves below still change
    // their order.
    SceneObject* first = w.CreateObject("First");
    first->AddComponent<Recorder>(&j)->only = {"created"};
    SceneObject* second = w.CreateObject("Second");
    second->AddComponent<Recorder>(&j)->only = {"created"};
    w.CreateObject("Child", second)->AddComponent<Recorder>(&j)->only = {"created"};
    SceneObject* third = w.CreateObject("Third");
    third->AddComponent<Recorder>(&j)->only = {"created"};
    third->SetAsFirstSibling();  // Third, First, Second
    // Made a root, then moved under First: created with First's subtree.
    SceneObject* moved = w.CreateObject("Moved");
    moved->AddComponent<Recorder>(&j)->only = {"created"};
    moved->SetParent(first, false);
  });
  ASSERT_TRUE(scenes.LoadNow("Reordered"));
  // Depth first through the roots Third, First, Second: Moved follows its new parent First, and
  // Child follows Second.
  EXPECT_EQ(j, (Journal{"Third.created", "First.created", "Moved.created", "Second.created",
                        "Child.created"}));
}

}  // namespace
