#pragma once
// The main scene's start switch and the framework's loading cover.
//
// `CoreMainSceneFlowManager` (plain boot kind, in the main scene):
// - NQInitialize: switches the content root (link "SceneObjectsRoot") off, registers the debug
//   commands "Restart" and "Debug/Toggle Debug UI" (both close the commander and start
//   enabled), then raises `OnSetupComplete` with the main-flow step added last: the engine log
//   gets "============================== RUN MAIN FLOW HERE ==========================="
//   and the content root is switched on again. So the content is off only inside this
//   initialiser, and subscribers added before the boot run before the main-flow step.
// - `Restart`: the loading screen shows, the debug message hides, and the app loader reloads the
//   main scene (which resets the debug commander). Without an app loader only the first two
//   happen (logged).
// - "Debug/Toggle Debug UI" flips the debug overlay's root (link "DebugUI").
// - Destroyed: `OnSetupComplete` loses its subscribers.
//
// `NQLoadingScreen` (singleton, plain boot kind): NQInitialize registers it and shows the
// cover object; `Show` and `Hide` switch that object (nothing when it is not set). Something
// else hides it: the entry state does when it first shows its screen.

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_info.h"
#include "framework/boot/bootstrappable.h"
#include "framework/core/nq_singleton.h"

class CoreMainSceneFlowManager : public engine::Component, public IBootstrappable {
 public:
  static constexpr std::string_view kDebugUILink = "DebugUI";
  static constexpr std::string_view kSceneObjectsRootLink = "SceneObjectsRoot";
  static constexpr std::string_view kRestartCommand = "Restart";
  static constexpr std::string_view kToggleDebugUICommand = "Debug/Toggle Debug UI";
  static constexpr std::string_view kMainFlowLine =
      "============================== RUN MAIN FLOW HERE ===========================";

  engine::Handle<engine::SceneObject> _debugUI;           // link "DebugUI"
  engine::Handle<engine::SceneObject> _sceneObjectsRoot;  // link "SceneObjectsRoot"
  engine::Event<> OnSetupComplete;

  // Declares the two link fields; register it with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();

  void NQInitialize() override;
  void Restart();
  void ToggleDebugUI();

 protected:
  void OnDestroyed() override { OnSetupComplete.Clear(); }

 private:
  void RunMainFlow();
};

class NQLoadingScreen : public NQSingleton<NQLoadingScreen>, public IBootstrappable {
 public:
  engine::Handle<engine::SceneObject> _loadingScreen;

  void NQInitialize() override;
  void Show();
  void Hide();
};
