/*
 * Boots an app loader in an engine world, frame by frame, and checks which initialisers and hooks
 * run in which frame and which scene is open afterwards. A rig registers scenes as builder
 * functions. Loading the boot scene creates the app loader, which boots its own tree and listed
 * objects and then asks for the first scene, whose own loader boots next. Initialisers and hooks
 * write a label and frame number into one journal, and the tests compare these with the loader's
 * start frame. The boot scene must be loaded before a test uses the rig's loader pointer, which is
 * null until then.
 */
#include <gtest/gtest.h>

#include "boot_support.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/type_info.h"
#include "engine/scene/keep_alive.h"
#include "engine/scene/scenes.h"
#include "framework/boot/nq_base_app_loader.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_components.h"
#include "framework/links/nq_link_tag.h"
#include "framework/zj_debug.h"
#include "support/frame_pump.h"

using boot_test::Journal;
using boot_test::Plain;
using engine::LoadSceneMode;
using engine::SceneObject;
using testing_support::FramePump;

namespace boot_test {
// A scene component whose field is bound to the tag "Header".
class HeaderUser : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> _header;
  static const engine::TypeInfo& StaticType() {
    // Function-local static: built on the first call, and the same object is returned afterwards,
    // so the reference stays valid.
    static const engine::TypeInfo type =
        engine::TypeInfo::Build<HeaderUser>("boot_test.HeaderUser")
            .With<NQLinks::LinkFields>("_header", "Header", &HeaderUser::_header)
            .Done();
    return type;
  }
};
}  // namespace boot_test

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// Scenes built in code: "Boot" holds the app loader (kept alive) and a services tree; "Main" and
// "Other" hold a scene loader each; "Bare" has none.
struct AppRig {
  // Registers the scenes without loading one. The builders capture `this` and run when a scene is
  // loaded, so the rig has to stay at one address, and they see the members as they are at that
  // moment.
  explicit AppRig(std::string first = "Main", bool bootHasSceneLoader = false)
      : pump(world), firstScene(std::move(first)), bootHasSceneLoader(bootHasSceneLoader) {
    // The pump's hook must survive the single-mode loads.
    for (SceneObject* root : world.ActiveScene().RootObjects()) scenes().KeepAlive(root);
    engine::TypeRegistry::Global().Register<boot_test::HeaderUser>();

    scenes().Register("Boot", [this](engine::World& w, engine::Scene&) {
      SceneObject* app = w.CreateObject("AppLoader");
      // Carries the app loader's object through the single-mode load of the first scene, which
      // unloads Boot.
      app->AddComponent<NQDontDestroyOnLoad>();
      appLoader = app->AddComponent<NQCoreBootstrapper>();
      appLoader->FirstScene = firstScene;
      app->AddComponent<Plain>(journal, "app 1");
      SceneObject* inactive = w.CreateObject("Inactive", app);
      inactive->SetActive(false);
      inactive->AddComponent<Plain>(journal, "app 2 (inactive)");
      SceneObject* services = w.CreateObject("Services");
      services->AddComponent<Plain>(journal, "service");
      // Services is a separate root, outside the loader's own tree, so it is booted through this
      // list once that tree is finished.
      appLoader->Initializables = {engine::Handle<SceneObject>(services)};
      appLoader->OnBootstrappersDone.Add([this] { Note("app bootstrappers done"); });
      appLoader->OnAppLoadComplete.Add([this] { Note("app load complete"); });
      appLoader->OnSceneLoadComplete.Add(
          [this](NQBaseSceneLoader* l) { Note("scene load complete " + l->SceneName); });
      // The `this->` is required: the plain name would mean the constructor's parameter, which the
      // lambda does not capture.
      if (this->bootHasSceneLoader) BuildSceneLoader(w, "BootSceneRoot", "boot scene");
    });
    // The order of components counts, because they are initialised in the order they were added:
    // registry, updater, then the plain component, whose entry therefore marks the point where
    // both link components are done.
    scenes().Register("Main", [this](engine::World& w, engine::Scene&) {
      SceneObject* root = BuildSceneLoader(w, "MainRoot", "main");
      root->AddComponent<NQLinkCollectionComponent>()->showWarnings = false;
      root->AddComponent<NQLinkSceneUpdater>();
      root->AddComponent<Plain>(journal, "main after links");
      // Set again at each load of Main. It points into that scene, so it is valid while the scene
      // stays loaded.
      headerUser = root->AddComponent<boot_test::HeaderUser>();
      w.CreateObject("Header", root)->AddComponent<NQLinks::NQLinkTag>("Header");
    });
    scenes().Register("Other", [this](engine::World& w, engine::Scene&) {
      BuildSceneLoader(w, "OtherRoot", "other");
    });
    // No loader here boots the plain component, so a "bare" entry in the journal would mean that
    // something else did.
    scenes().Register("Bare", [this](engine::World& w, engine::Scene&) {
      w.CreateObject("BareRoot")->AddComponent<Plain>(journal, "bare");
    });
  }
  // The link registry is reached through a static instance, so it is dropped here, while the world
  // still exists, to keep one test's links out of the next.
  ~AppRig() { NQLinkCollection::DropInstance(); }

  engine::SceneManager& scenes() { return engine::SceneManager::Of(world); }
  void Note(const std::string& what) { journal.Add(what, world.time().FrameCount()); }

  // The plain component sits next to the loader on the root, so its entry marks the first
  // initialiser of that loader's tree. The hook captures the label by value because it fires long
  // after this call has returned.
  SceneObject* BuildSceneLoader(engine::World& w, const std::string& name,
                                const std::string& label) {
    SceneObject* root = w.CreateObject(name);
    auto* loader = root->AddComponent<NQBaseSceneLoader>();
    root->AddComponent<Plain>(journal, label);
    loader->OnBootstrappersDone.Add([this, label] { Note(label + " bootstrappers done"); });
    return root;
  }

  // Loads the boot scene; returns the frame in which the app loader starts (before its first
  // frame).
  int LoadBootScene() {
    scenes().LoadNow("Boot");
    return pump.Frame() + 1;
  }
  // Boots the app and its first scene.
  int Boot() {
    int start = LoadBootScene();
    // Twenty frames run from the start frame to +19, past the last event of a normal boot at +15.
    pump.Frames(20);
    return start;
  }
  // Turns absolute frames into offsets, so expectations do not depend on how many frames ran
  // earlier.
  Entries Relative(int start) const {
    Entries out;
    for (auto& [what, frame] : journal.entries) out.emplace_back(what, frame - start);
    return out;
  }
  // Takes the first root, so the active scene must have one. In Main that is MainRoot, the object
  // with the scene loader.
  SceneObject* ActiveRoot() { return scenes().ActiveScene().RootObjects().front(); }

  // Declared ahead of the pump, which is built on it and has to be destroyed first.
  engine::World world;
  FramePump pump;
  Journal journal;
  NQCoreBootstrapper* appLoader = nullptr;
  boot_test::HeaderUser* headerUser = nullptr;
  std::string firstScene;
  bool bootHasSceneLoader;
};

}  // namespace

// An initialiser costs one frame and a finished tree one closing frame. The app's last component
// runs at +2, so its tree ends at +4; the service's tree ends at +6 in the same way, and the
// custom stage adds one frame, to +7. The scene is there at +9, and its loader waits a frame
// before "main" at +10. The registry and the updater take +11 and +12, so the next plain component
// runs at +13 and the tree ends at +15.
TEST(AppLoader, BootsTheAppThenTheFirstSceneInOrder) {
  AppRig rig;
  ZJDebug::Capture log;
  int start = rig.Boot();
  // The app's own tree (inactive object included), its list, its hooks; the first scene's load
  // (one frame to ask, one to load), its loader's tree (the link registry before the scene
  // updater, so the link field is bound), its hooks.
  EXPECT_EQ(rig.Relative(start), (Entries{{"app 1", 1},
                                          {"app 2 (inactive)", 2},
                                          {"service", 4},
                                          {"app bootstrappers done", 6},
                                          {"app load complete", 7},
                                          {"main", 10},
                                          {"main after links", 13},
                                          {"main bootstrappers done", 15},
                                          {"scene load complete Main", 15}}));
  NQCoreBootstrapper* app = rig.appLoader;
  EXPECT_EQ(NQBaseAppLoader::AppLoader(), app);
  EXPECT_EQ(app->Instance(), app);
  EXPECT_EQ(app->Version(), "?.?.?.?");
  EXPECT_FALSE(app->isReload());
  ASSERT_NE(app->CurrentSceneLoader(), nullptr);
  EXPECT_EQ(app->CurrentSceneLoader()->SceneName, "Main");
  EXPECT_EQ(rig.scenes().ActiveSceneName(), "Main");
  EXPECT_EQ(rig.scenes().FindLoadedScene("Boot"), nullptr) << "the boot scene was unloaded";
  ASSERT_NE(rig.headerUser->_header.Get(), nullptr) << "bound by the scene's link updater";
  EXPECT_EQ(rig.headerUser->_header->Name(), "Header");
  EXPECT_EQ(log.CountExact("Loading scene Main forceReload = False loadMode = Single"), 1);
}

// Stops the pump between two stages. After seven frames the instance is set but the completion
// hook has not fired; FrameOf gives -1 for a label that is not in the journal. One more frame, +7,
// must bring the hook.
TEST(AppLoader, CustomStageSetsInstanceOneFrameBeforeCompletion) {
  AppRig rig;
  int start = rig.LoadBootScene();
  rig.pump.Frames(7);  // frames +0 to +6: through OnBootstrappersDone and the custom stage
  EXPECT_EQ(rig.appLoader->Instance(), rig.appLoader);
  EXPECT_EQ(rig.journal.FrameOf("app load complete"), -1);
  rig.pump.Frames(1);
  EXPECT_EQ(rig.journal.FrameOf("app load complete") - start, 7);
}

TEST(AppLoader, SceneLoadCases) {
  struct Row {
    const char* name;
    std::string scene;
    bool force;
    LoadSceneMode mode;
    const char* message;      // expected facade text, or null
    std::string bootedLabel;  // whose scene loader booted, "" for none
    std::string activeAfter;
    // Whether the root of the previously active scene is still alive. A single-mode load ends it;
    // a skipped or additive load leaves it alone.
    bool oldSceneSurvives;
  };
  const Row rows[] = {
      {"the active scene without force: nothing loads, its loader boots again", "Main", false,
       LoadSceneMode::Single, "Skipping scene load of Main, same as current scene.", "main", "Main",
       true},
      {"the active scene forced: it loads again", "Main", true, LoadSceneMode::Single, nullptr,
       "main", "Main", false},
      {"an empty name: nothing loads, the open scene's loader boots again", "", false,
       LoadSceneMode::Single, "Load scene.  Nothing to load.", "main", "Main", true},
      {"another scene, single mode", "Other", false, LoadSceneMode::Single, nullptr, "other",
       "Other", false},
      {"additive: the first loader of the loaded scenes is the open scene's", "Other", false,
       LoadSceneMode::Additive, nullptr, "main", "Main", true},
      {"a scene without loader: the routine ends quietly", "Bare", false, LoadSceneMode::Single,
       nullptr, "", "Bare", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AppRig rig;
    rig.Boot();
    // A handle and not a pointer: it turns false when the object is destroyed, which is how the
    // unloading of the old scene is seen.
    engine::Handle<SceneObject> oldRoot(rig.ActiveRoot());
    // Drops the entries of the first boot, so the counts below belong to this load alone.
    rig.journal.entries.clear();
    ZJDebug::Capture log;
    rig.pump.InFrame([&] { rig.appLoader->LoadScene(row.scene, row.force, row.mode); });
    // Main is the slowest case: in the first boot it took eight frames from the request at +7 to
    // the hook at +15, so twelve are enough.
    rig.pump.Frames(12);

    if (row.message) {
      EXPECT_EQ(log.CountExact(row.message), 1);
    }
    EXPECT_EQ(rig.scenes().ActiveSceneName(), row.activeAfter);
    EXPECT_EQ(static_cast<bool>(oldRoot), row.oldSceneSurvives);
    NQBaseSceneLoader* current = rig.appLoader->CurrentSceneLoader();
    if (row.bootedLabel.empty()) {
      EXPECT_TRUE(rig.journal.entries.empty()) << "no scene boot, no OnSceneLoadComplete";
      EXPECT_EQ(current, nullptr) << "the previous loader went with its scene";
      // The remaining checks need a current loader, which this row does not have.
      continue;
    }
    EXPECT_EQ(rig.journal.CountOf(row.bootedLabel), 1);
    EXPECT_EQ(rig.journal.CountOf("scene load complete " + row.scene), 1);
    ASSERT_NE(current, nullptr);
    // The name comes from the request, not from the scene the loader lives in. The empty request
    // leaves it empty, and in the additive row the loader inside Main ends up named Other.
    EXPECT_EQ(current->SceneName, row.scene) << "named as asked";
  }
}

// Boot stays open because there is nothing to load. The request then takes one frame instead of
// two, so the loader starts at +8 and its first component runs at +9, one frame sooner than in
// Main.
TEST(AppLoader, EmptyFirstSceneBootsTheOpenScenesLoader) {
  AppRig rig("", /*bootHasSceneLoader=*/true);
  ZJDebug::Capture log;
  int start = rig.Boot();
  EXPECT_EQ(log.CountExact("Load scene.  Nothing to load."), 1);
  // Asked at +7; one frame; then the scene loader's first frame.
  EXPECT_EQ(rig.journal.FrameOf("boot scene") - start, 9);
  // The hook appends the loader's scene name, here empty, so the entry ends with the space.
  EXPECT_EQ(rig.journal.CountOf("scene load complete "), 1);
  EXPECT_EQ(rig.scenes().ActiveSceneName(), "Boot");
}

// Subscribers on both sides of the reload show when the list is cleared. The rig's own and `early`
// are there before the call and are not called; `late` is added after it and is called once. Code
// that wants the event for the reloaded scene has to subscribe again after asking for the reload.
TEST(AppLoader, ReloadDropsSceneLoadSubscribers) {
  AppRig rig;
  rig.Boot();
  NQCoreBootstrapper* app = rig.appLoader;
  int early = 0, late = 0, willReload = 0;
  app->OnSceneLoadComplete.Add([&](NQBaseSceneLoader*) { ++early; });
  // Runs before the frame of the request is over. The reload flag is still false inside the
  // callback and true by the time the test looks again.
  app->OnWillReloadMainScene.Add([&] {
    ++willReload;
    EXPECT_FALSE(app->isReload()) << "raised before the reload begins";
  });
  engine::Handle<SceneObject> oldRoot(rig.ActiveRoot());
  rig.journal.entries.clear();

  rig.pump.InFrame([&] { app->ReloadMainScene(); });
  EXPECT_EQ(willReload, 1);
  EXPECT_TRUE(app->isReload());
  app->OnSceneLoadComplete.Add([&](NQBaseSceneLoader*) { ++late; });  // subscribes again
  rig.pump.Frames(15);
  EXPECT_EQ(early, 0) << "dropped before the load started";
  EXPECT_EQ(rig.journal.CountOf("scene load complete Main"), 0)
      << "the boot scene's subscriber went too";
  EXPECT_EQ(late, 1);
  EXPECT_FALSE(oldRoot) << "forced: the main scene was loaded again";
  EXPECT_EQ(rig.journal.CountOf("main"), 1);
}
