#pragma once
// The app loader: boots the app from the scene the engine opens first.
//
// Start (before its first frame): `isReload` false, `Version` "?.?.?.?", `AppLoader()` = this;
// then its boot routine (nq_base_loader.h) with the completion: `OnAppLoadComplete`, then the
// scene load of `FirstScene` (not forced, single mode).
//
// Scene load routine (`LoadScene`), run on the app loader:
//   1. logs "Loading scene <name> forceReload = <True|False> loadMode = <Single|Additive>";
//      one frame;
//   2. the active scene's name without `forceReload`: "Skipping scene load of <name>, same as
//      current scene." and nothing is loaded;
//   3. an empty name: "Load scene.  Nothing to load." and nothing is loaded;
//   4. otherwise the engine's asynchronous load, polled once per frame;
//   5. the first active, enabled `NQBaseSceneLoader` of the loaded scenes, in load order, becomes
//      `CurrentSceneLoader()` with `SceneName` = the name asked for; without one the routine ends;
//   6. that loader's boot routine runs (awaited) with the completion `SceneLoaded(name)`, which
//      raises `OnSceneLoadComplete` with the loader.
// Steps 5 and 6 follow steps 2 and 3 too: the open scene's loader boots again.
//
// `ReloadMainScene`: `OnWillReloadMainScene`, then every `OnSceneLoadComplete` subscriber is
// dropped, `isReload` true, and `FirstScene` loads forced, in single mode.
//
// The app loader's routines run on it, so its object must survive single loads (a keep-alive
// component on it) unless the first scene is its own.

#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/scenes.h"
#include "framework/boot/nq_base_loader.h"
#include "framework/boot/nq_bootstrap_dependencies.h"

class NQBaseAppLoader : public NQBaseLoader {
 public:
  static constexpr std::string_view kUnknownVersion = "?.?.?.?";
  static constexpr std::string_view kNothingToLoad = "Load scene.  Nothing to load.";

  // The running app loader (null before any started, or once it is destroyed).
  static NQBaseAppLoader* AppLoader() { return appLoader_.Get(); }

  std::string FirstScene;
  engine::Event<> OnAppLoadComplete;
  engine::Event<NQBaseSceneLoader*> OnSceneLoadComplete;
  engine::Event<> OnWillReloadMainScene;

  NQBaseSceneLoader* CurrentSceneLoader() const { return currentSceneLoader_.Get(); }
  bool isReload() const { return isReload_; }
  const std::string& Version() const { return version_; }
  NQBootstrapDependencies& AutoBootstrapDependencies() { return _autoBootstrapDependencies; }

  // Starts the scene load routine on this loader.
  engine::RoutineHandle LoadScene(std::string sceneName, bool forceReload,
                                  engine::LoadSceneMode loadSceneMode);
  void ReloadMainScene();

 protected:
  NQBaseAppLoader() = default;  // one concrete app loader per app derives from this

  void OnStart() override;
  // Raises OnSceneLoadComplete with CurrentSceneLoader when it has subscribers.
  virtual void SceneLoaded(const std::string& sceneName);

 private:
  engine::Routine LoadSceneRoutine(std::string sceneToLoad, bool forceReload,
                                   engine::LoadSceneMode loadSceneMode);
  void AppLoaded();
  NQBaseSceneLoader* FindSceneLoader();

  static inline engine::Handle<NQBaseAppLoader> appLoader_;

  engine::Handle<NQBaseSceneLoader> currentSceneLoader_;
  bool isReload_ = false;
  std::string version_;
  NQBootstrapDependencies _autoBootstrapDependencies;
};

// The app's loader.
class NQCoreBootstrapper : public NQBaseAppLoader {
 public:
  // This loader once its boot reached its custom stage; null before.
  NQCoreBootstrapper* Instance() const { return instance_.Get(); }

 protected:
  // Sets Instance, then waits one frame.
  engine::Routine DoCustomBootstrap() override;

 private:
  engine::Handle<NQCoreBootstrapper> instance_;
};
