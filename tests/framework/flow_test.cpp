// The main scene's start switch: the content root off only within its initialiser, the two
// debug commands, the restart through the app loader, and the loading cover.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/type_info.h"
#include "engine/scene/keep_alive.h"
#include "engine/scene/scenes.h"
#include "framework/boot/nq_base_app_loader.h"
#include "framework/debug/debug_commander_provider.h"
#include "framework/debug/nq_debug_labels.h"
#include "framework/flow/core_main_scene_flow_manager.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_components.h"
#include "framework/links/nq_link_tag.h"

namespace {

// A commander that keeps what is registered.
struct Commander : NullDebugCommander {
  struct Entry {
    // What one AddCommand call handed over, kept so that a test can check the flags and run the
    // callback itself, as if the command had been picked.
    std::function<void()> callback;
    bool autoClose, enabled;
  };
  std::map<std::string, Entry> commands;
  NQDebugCommanderItemPtr AddCommand(const std::string& command, std::function<void()> callback,
                                     bool autoClose, bool enabled) override {
    // A second registration under the same path replaces the first, so the size of the map counts
    // distinct paths and not calls.
    commands[command] = {std::move(callback), autoClose, enabled};
    return nullptr;
  }
};

// Takes the place of the label service and writes down the tag of each hide request, in call
// order.
struct Labels : NullDebugLabelService {
  std::vector<std::string> hidden;
  void HideLabel(const std::string& tag) override { hidden.push_back(tag); }
};

// "Boot" (the app loader, kept alive, first scene "Main") and "Main" (its loader, the link
// updater, the flow switch, the content root and the debug overlay's root).
struct MainScene {
  engine::World world;
  Commander commander;
  Labels labels;
  // Written anew by each build of "Main": after a restart it points at the new scene's component,
  // and it is null until the first build.
  CoreMainSceneFlowManager* flow = nullptr;
  NQCoreBootstrapper* loader = nullptr;
  std::vector<std::string> journal;
  int mainBuilds = 0;

  MainScene() {
    engine::TypeRegistry::Global().Register<CoreMainSceneFlowManager>();
    // Both services are in place before any scene is built, so whatever the flow registers at its
    // start lands in these recorders.
    NQDebugCommanderProvider::SetProvider(&commander);
    DebugLabelServiceProvider::SetProvider(&labels);
    engine::SceneManager& scenes = engine::SceneManager::Of(world);
    scenes.Register("Boot", [this](engine::World& w, engine::Scene&) {
      engine::SceneObject* app = w.CreateObject("AppLoader");
      // The loader has to outlive the load of "Main", since a restart goes through it. "Boot" is
      // not loaded again, so the reload subscriber below is added just once.
      app->AddComponent<NQDontDestroyOnLoad>();
      loader = app->AddComponent<NQCoreBootstrapper>();
      loader->FirstScene = "Main";
      loader->OnWillReloadMainScene.Add([this] { journal.push_back("reload"); });
    });
    // Runs for the first load and for each restart, giving every new flow component its own
    // content object and subscriber.
    scenes.Register("Main", [this](engine::World& w, engine::Scene&) {
      ++mainBuilds;
      engine::SceneObject* root = w.CreateObject("MainScene");
      root->AddComponent<NQBaseSceneLoader>();
      root->AddComponent<NQLinkCollectionComponent>()->showWarnings = false;
      root->AddComponent<NQLinkSceneUpdater>();
      flow = w.CreateObject("Flow", root)->AddComponent<CoreMainSceneFlowManager>();
      engine::SceneObject* content = w.CreateObject("Content", root);
      content->AddComponent<NQLinks::NQLinkTag>("SceneObjectsRoot");
      w.CreateObject("DebugUI", root)->AddComponent<NQLinks::NQLinkTag>("DebugUI");
      engine::Handle<engine::SceneObject> contentHandle(content);
      // Subscribed while the scene is still being built, ahead of the flow's initialiser, so the
      // line written here shows the content's state in the middle of the set-up.
      flow->OnSetupComplete.Add([this, contentHandle] {
        journal.push_back(std::string("subscriber, content ") +
                          (contentHandle->ActiveSelf() ? "on" : "off"));
      });
    });
    // The flow's set-up happens only in later frames; a test calls Boot() before it uses the flow,
    // its links or the commands.
    scenes.LoadNow("Boot");
  }
  ~MainScene() {
    // The providers are static and hold pointers to members of this object, so they are detached
    // while those members still exist.
    NQDebugCommanderProvider::ClearProvider(&commander);
    DebugLabelServiceProvider::ClearProvider(&labels);
    NQLinkCollection::DropInstance();
  }
  void Boot() {
    // 40 frames are about 0.67 s of world time, enough for the scene load and the initialisers
    // spread over several frames. It is called again to carry out a restart.
    for (int i = 0; i < 40; ++i) world.Step(1.0f / 60);
  }
  // Goes through the flow's own link field, not the object made by the builder, so it also proves
  // that the "SceneObjectsRoot" tag was resolved. The flow must exist.
  engine::SceneObject* Content() { return flow->_sceneObjectsRoot.Get(); }
};

TEST(MainSceneFlow, TheContentIsOffOnlyInsideTheInitialiserAndSubscribersRunFirst) {
  MainScene scene;
  engine::LogCapture log;
  scene.Boot();
  ASSERT_TRUE(scene.flow && scene.Content());
  EXPECT_TRUE(scene.Content()->ActiveSelf());
  // A single entry means the event fired once. With the active check above it shows the content
  // off during the callback and on again afterwards.
  EXPECT_EQ(scene.journal, (std::vector<std::string>{"subscriber, content off"}))
      << "the subscriber added before the boot ran before the main-flow step";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                           "============================== RUN MAIN FLOW HERE ==========================="));
  ASSERT_EQ(scene.commander.commands.size(), 2u);
  for (const char* command : {"Restart", "Debug/Toggle Debug UI"}) {
    SCOPED_TRACE(command);
    // Asserted before the lookups below, because operator[] on the map would add an empty entry
    // for a missing name.
    ASSERT_TRUE(scene.commander.commands.count(command));
    EXPECT_TRUE(scene.commander.commands[command].autoClose);
    EXPECT_TRUE(scene.commander.commands[command].enabled);
  }
}

TEST(MainSceneFlow, ToggleDebugUITwiceLeavesTheOverlayAsItWas) {
  MainScene scene;
  scene.Boot();
  engine::SceneObject* overlay = scene.flow->_debugUI.Get();
  ASSERT_TRUE(overlay);
  // Compared with its own starting state, so the test holds whether the overlay starts shown or
  // hidden.
  const bool before = overlay->ActiveSelf();
  scene.commander.commands["Debug/Toggle Debug UI"].callback();
  EXPECT_NE(overlay->ActiveSelf(), before);
  scene.commander.commands["Debug/Toggle Debug UI"].callback();
  EXPECT_EQ(overlay->ActiveSelf(), before);
}

TEST(MainSceneFlow, RestartWithoutALoadingScreenStillHidesTheDebugMessageAndReloads) {
  MainScene scene;
  scene.Boot();
  // The loading screen is looked up statically, so this also makes sure that no other test left
  // one behind.
  ASSERT_FALSE(NQLoadingScreen::Exists());
  scene.commander.commands["Restart"].callback();
  EXPECT_EQ(scene.labels.hidden, (std::vector<std::string>{"DebugMessage"}));
  // The reload event comes within the callback itself; the new scene is built only in the frames
  // that follow.
  EXPECT_EQ(scene.journal.back(), "reload");
  scene.Boot();
  EXPECT_EQ(scene.mainBuilds, 2) << "the main scene was built again";
  // The flow pointer was replaced by the second build, so this looks at the new content object.
  EXPECT_TRUE(scene.Content()->ActiveSelf());
}

TEST(MainSceneFlow, RestartShowsTheLoadingCoverFirst) {
  MainScene scene;
  scene.Boot();
  engine::SceneObject* cover = scene.world.CreateObject("Cover");
  cover->AddComponent<NQDontDestroyOnLoad>();
  auto* loading = cover->AddComponent<NQLoadingScreen>();
  // The cover is both the owner of the component and the object it shows and hides.
  loading->_loadingScreen = cover;
  loading->NQInitialize();
  EXPECT_TRUE(cover->ActiveSelf()) << "shown when it initialises";
  // Hidden first, so that a cover seen later can only have been shown by the restart.
  loading->Hide();
  EXPECT_FALSE(cover->ActiveSelf());
  // Added after the fixture's own subscriber, so its line follows "reload". It reads the cover at
  // the moment of the event, which proves the cover comes up before the reload is announced.
  scene.loader->OnWillReloadMainScene.Add([&] {
    scene.journal.push_back(std::string("cover ") + (cover->ActiveSelf() ? "shown" : "hidden"));
  });
  scene.commander.commands["Restart"].callback();
  EXPECT_EQ(scene.journal.back(), "cover shown");
}

}  // namespace
