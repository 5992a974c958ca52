/*
 * Runs the app's start and its scene changes as routines on the loader. Start runs the loader's
 * bootstrap, whose completion announces the loaded app and then loads FirstScene. A scene load
 * waits a frame, loads the scene unless that is skipped, then bootstraps the scene loader it
 * finds, and that completion raises OnSceneLoadComplete. The completions hold handles, so one that
 * outlives the app loader does nothing.
 */
#include "framework/boot/nq_base_app_loader.h"

#include "engine/core/world.h"
#include "framework/zj_debug.h"

namespace {
const char* ModeName(engine::LoadSceneMode mode) {
  return mode == engine::LoadSceneMode::Single ? "Single" : "Additive";
}
}  // namespace

void NQBaseAppLoader::OnStart() {
  isReload_ = false;
  version_ = std::string(kUnknownVersion);
  appLoader_ = engine::Handle<NQBaseAppLoader>(this);
  StartRoutine(DoBootstrap(nullptr, [self = engine::Handle<NQBaseAppLoader>(this)] {
    if (NQBaseAppLoader* loader = self.Get()) loader->AppLoaded();
  }));
}

void NQBaseAppLoader::AppLoaded() {
  if (OnAppLoadComplete.HasSubscribers()) OnAppLoadComplete.Invoke();
  // A subscriber may have destroyed this loader during the call above; no routine may start on it
  // then.
  if (IsDestroyed()) return;
  LoadScene(FirstScene, false, engine::LoadSceneMode::Single);
}

engine::RoutineHandle NQBaseAppLoader::LoadScene(std::string sceneName, bool forceReload,
                                                 engine::LoadSceneMode loadSceneMode) {
  return StartRoutine(LoadSceneRoutine(std::move(sceneName), forceReload, loadSceneMode));
}

void NQBaseAppLoader::ReloadMainScene() {
  if (OnWillReloadMainScene.HasSubscribers()) OnWillReloadMainScene.Invoke();
  // Cleared after the notice above, so handlers added during that notice go too; the reloaded
  // scene has to subscribe again.
  OnSceneLoadComplete.Clear();
  isReload_ = true;
  LoadScene(FirstScene, true, engine::LoadSceneMode::Single);
}

void NQBaseAppLoader::SceneLoaded(const std::string& sceneName) {
  if (OnSceneLoadComplete.HasSubscribers()) OnSceneLoadComplete.Invoke(CurrentSceneLoader());
}

// Takes the first enabled loader, in the order of the loaded scenes and their roots; null when
// there is none.
NQBaseSceneLoader* NQBaseAppLoader::FindSceneLoader() {
  for (engine::Scene* scene : engine::SceneManager::Of(world()).LoadedScenes()) {
    NQBaseSceneLoader* found = nullptr;
    for (engine::SceneObject* root : scene->RootObjects()) {
      root->Visit(false, [&](const engine::SceneObject& o) {
        for (NQBaseSceneLoader* l : o.GetComponents<NQBaseSceneLoader>())
          if (l->Enabled()) {
            found = l;
            return false;
          }
        return true;
      });
      if (found) return found;
    }
  }
  return nullptr;
}

// The name is taken by value because the routine reads it again after its waits, when the caller's
// string may be gone.
engine::Routine NQBaseAppLoader::LoadSceneRoutine(std::string sceneToLoad, bool forceReload,
                                                  engine::LoadSceneMode loadSceneMode) {
  // Runs on this loader: it stops with it, so `this` is safe after every wait.
  ZJDebug::LogFormat("Loading scene {0} forceReload = {1} loadMode = {2}", sceneToLoad, forceReload,
                     ModeName(loadSceneMode));
  co_await engine::NextFrame();

  engine::SceneManager& scenes = engine::SceneManager::Of(world());
  // Only the load is skipped: asking for the active scene "A" without forceReload still bootstraps
  // its loader below.
  if (sceneToLoad == scenes.ActiveSceneName() && !forceReload) {
    ZJDebug::Log("Skipping scene load of " + sceneToLoad + ", same as current scene.");
  } else if (sceneToLoad.empty()) {
    ZJDebug::Log(kNothingToLoad);
  } else {
    engine::SceneLoadOperation op = scenes.LoadAsync(sceneToLoad, loadSceneMode);
    while (!op.IsDone()) co_await engine::NextFrame();
  }

  NQBaseSceneLoader* loader = FindSceneLoader();
  // Without an enabled scene loader the routine ends here and OnSceneLoadComplete is not raised.
  if (!loader) co_return;
  currentSceneLoader_ = engine::Handle<NQBaseSceneLoader>(loader);
  loader->SceneName = sceneToLoad;
  // Named locals, not temporaries, in the awaited expression: g++ 12 mishandles temporaries with
  // destructors there.
  NQBaseLoader::Completion loaded = [self = engine::Handle<NQBaseAppLoader>(this), sceneToLoad] {
    if (NQBaseAppLoader* app = self.Get()) app->SceneLoaded(sceneToLoad);
  };
  engine::Routine boot = loader->DoBootstrap(nullptr, std::move(loaded));
  co_await std::move(boot);
}

// Publishes the instance before its one-frame wait, so it can be found while the routine is still
// running.
engine::Routine NQCoreBootstrapper::DoCustomBootstrap() {
  instance_ = engine::Handle<NQCoreBootstrapper>(this);
  co_await engine::NextFrame();
}
