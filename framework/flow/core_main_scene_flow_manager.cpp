/*
 * Starts the main scene's content and offers restart and overlay switching as debug commands.
 * NQInitialize hides the content, registers the commands and raises the setup event, whose last
 * subscriber shows the content again. Restart goes through the loading screen and the app loader
 * rather than rebuilding anything here. Scene objects are held by weak handles, so each use tests
 * for null first.
 */
#include "framework/flow/core_main_scene_flow_manager.h"

#include <string>

#include "engine/core/log.h"
#include "framework/boot/nq_base_app_loader.h"
#include "framework/debug/debug_commander_provider.h"
#include "framework/debug/nq_debug_labels.h"
#include "framework/links/link_fields.h"
#include "framework/zj_debug.h"

// The descriptor is built once, on the first call. It gives the link registry the tag and member
// pointer it needs to fill each field.
const engine::TypeInfo& CoreMainSceneFlowManager::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<CoreMainSceneFlowManager>("CoreMainSceneFlowManager")
          .With<NQLinks::LinkFields>("_debugUI", std::string(kDebugUILink),
                                     &CoreMainSceneFlowManager::_debugUI)
          .With<NQLinks::LinkFields>("_sceneObjectsRoot", std::string(kSceneObjectsRootLink),
                                     &CoreMainSceneFlowManager::_sceneObjectsRoot)
          .Done();
  return type;
}

void CoreMainSceneFlowManager::NQInitialize() {
  if (engine::SceneObject* root = _sceneObjectsRoot.Get()) root->SetActive(false);
  // The commands and the event step capture this weak handle, so one that runs after the manager
  // is destroyed does nothing.
  engine::Handle<CoreMainSceneFlowManager> self(this);
  IDebugCommander* commander = NQDebugCommanderProvider::Provider();
  commander->AddCommand(
      std::string(kRestartCommand),
      [self] {
        if (CoreMainSceneFlowManager* flow = self.Get()) flow->Restart();
      },
      true, true);
  commander->AddCommand(
      std::string(kToggleDebugUICommand),
      [self] {
        if (CoreMainSceneFlowManager* flow = self.Get()) flow->ToggleDebugUI();
      },
      true, true);
  // Each call adds another subscriber, so initialising the same object twice would run the main
  // flow twice on the second raise.
  OnSetupComplete.Add([self] {
    if (CoreMainSceneFlowManager* flow = self.Get()) flow->RunMainFlow();
  });
  OnSetupComplete.Invoke();
}

void CoreMainSceneFlowManager::RunMainFlow() {
  engine::log::Info(std::string(kMainFlowLine));
  if (engine::SceneObject* root = _sceneObjectsRoot.Get()) root->SetActive(true);
}

void CoreMainSceneFlowManager::Restart() {
  // The cover goes up before the reload is requested, so it is already active when the scene is
  // replaced.
  if (NQLoadingScreen::Exists()) NQLoadingScreen::Instance()->Show();
  NQDebugLabelManager::HideDebugMessage();
  if (NQBaseAppLoader* loader = NQBaseAppLoader::AppLoader()) {
    loader->ReloadMainScene();
  } else {
    ZJDebug::LogError("CoreMainSceneFlowManager: no app loader to reload the main scene");
  }
}

void CoreMainSceneFlowManager::ToggleDebugUI() {
  // Flips the object's own flag, which can be on while an inactive parent still hides it.
  if (engine::SceneObject* debugUI = _debugUI.Get()) debugUI->SetActive(!debugUI->ActiveSelf());
}

void NQLoadingScreen::NQInitialize() {
  // Registered before it is shown, so Restart can find this screen through Exists and Instance.
  SetUpInstance();
  Show();
}

void NQLoadingScreen::Show() {
  if (engine::SceneObject* cover = _loadingScreen.Get()) cover->SetActive(true);
}

void NQLoadingScreen::Hide() {
  if (engine::SceneObject* cover = _loadingScreen.Get()) cover->SetActive(false);
}
