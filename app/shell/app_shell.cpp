/*
 * Assembles the running app: it registers types and templates, then describes two scenes as
 * builder functions that run when the scene manager loads them. The boot scene creates the
 * long-lived services and overlay canvases, and its loader goes on to the main scene, which
 * creates the camera, canvas, header and directors. Registration has to come first, because both
 * builders instantiate templates by name. Parts in different branches find each other by link
 * tags, while settings are written straight into component fields after the component is added.
 * The options travel inside the builders as copies.
 */
#include "app/shell/app_shell.h"

#include "app/home/home_templates.h"
#include "app/home/mini_game_home_page.h"
#include "app/home/mini_game_home_screen_controller.h"
#include "app/settings/settings_panel.h"
#include "app/settings/settings_templates.h"
#include "app/states/app_states.h"
#include "app/tutorials/front_end_tutorials.h"
#include "app/states/main_state_director.h"
#include "app/states/state_templates.h"
#include "app/stats/graph_layouts.h"
#include "app/statsscreen/mini_game_stats_screen.h"
#include "app/statsscreen/stats_screen_templates.h"
#include "backend/affiliate_marketing_manager.h"
#include "backend/backend_connection.h"
#include "backend/backend_settings.h"
#include "backend/entry/entry_screen_controller.h"
#include "backend/entry/entry_templates.h"
#include "backend/entry/select_language_controller.h"
#include "backend/webaccount/web_account_templates.h"
#include "data/local_cache.h"
#include "data/persistent_data_storage.h"
#include "data/progression_manager.h"
#include "data/vizorevov_stats_data.h"
#include "data/zudorovodiviz_stats_data.h"
#include "games/holdem/vuzoviziver/stats_data.h"
#include "data/widgets/post_game_celebrations.h"
#include "poker/widgets/card_sprites.h"
#include "data/widgets/prize_notification_source.h"
#include "data/widgets/prize_templates.h"
#include "data/widgets/prize_widgets.h"
#include "data/widgets/widget_templates.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/audio/audio_toolkit_updater.h"
#include "engine/data/type_info.h"
#include "engine/scene/keep_alive.h"
#include "engine/scene/scenes.h"
#include "engine/scene/templates.h"
#include "engine/ui/camera.h"
#include "engine/ui/ui_builder.h"
#include "framework/boot/nq_base_app_loader.h"
#include "framework/flow/core_main_scene_flow_manager.h"
#include "framework/invoker/nq_invoker.h"
#include "framework/links/nq_link_components.h"
#include "framework/links/nq_link_tag.h"
#include "framework/notifications/nq_notification_center.h"
#include "framework/tween/lerper.h"
#include "games/holdem/vuzoviziver/tutorial.h"
#include "games/vizorevov/challenges.h"
#include "games/vizorevov/gp_tunables.h"
#include "games/vizorevov/screen/game_screen.h"
#include "games/vizorevov/tutorials/vizorevov_tutorials.h"
#include "games/holdem/vuzoviziver/challenges.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/challenges.h"
#include "games/holdem/zudorovodiviz/screen/game_screen.h"
#include "games/holdem/zudorovodiviz/sh_tunables.h"
#include "games/holdem/zudorovodiviz/tutorials/sh_tutorial_state.h"
#include "games/holdem/vuzoviziver/tutorial.h"
#include "poker/widgets/card_sprites.h"
#include "ui/audio/audio_manager.h"
#include "ui/audio/audio_setup.h"
#include "ui/header/header_controller.h"
#include "ui/header/header_templates.h"
#include "ui/header/info_screens.h"
#include "ui/input/input_blocker.h"
#include "ui/input/larkmoor_input_module.h"
#include "ui/localization/localization_manager.h"
#include "ui/minigames/mini_game_catalogue.h"
#include "ui/palette/color_palette.h"
#include "ui/popups/generic_popups.h"
#include "ui/screen/camera_and_canvas_values.h"
#include "ui/screen/screen_fitting.h"
#include "ui/transitions/transition_manager.h"
#include "ui/transitions/transition_providers.h"
#include "ui/tutorials/tutorial_state.h"
#include "ui/tutorials/tutorial_state_director.h"
#include "ui/tutorials/tutorial_templates.h"

#if TRAINER_DEBUG_TOOLS
#include "app/debug/debug_menu_templates.h"
#include "framework/debug/debug_tools.h"
#include "framework/debug/nq_debug_labels.h"
#include "framework/tuner/nq_tuner.h"
#endif

namespace {

using engine::SceneObject;

// Overlay canvases above the main canvas: the fade, the loading screen, the popups.
constexpr int kFadeOrder = 200;
constexpr int kLoadingOrder = 300;
constexpr int kPopupOrder = 400;

SceneObject* Child(engine::World& world, const char* name, SceneObject* parent) {
  return world.CreateObject(name, parent);
}

// Puts one component on a new child object of its own and returns the component, so the caller can
// fill its fields in the same statement.
template <class T>
T* Service(engine::World& world, const char* name, SceneObject* parent) {
  return Child(world, name, parent)->AddComponent<T>();
}

// Hands the install's attribution to the affiliate manager booted before it.
class AttributionReport : public engine::Component, public IBootstrappable {
 public:
  std::optional<std::string> code;
  // Without an attribution code, or without a manager to take it, nothing is reported.
  void NQInitialize() override {
    if (code && AffiliateMarketingManager::Exists())
      AffiliateMarketingManager::Instance()->HandleAttributedInstall(AttributionConversionData(*code));
  }
};

// The canvas is created without a parent, so it needs its own keep-alive component to outlast the
// change to the main scene; being under the app object would otherwise provide that.
SceneObject* KeptCanvas(engine::World& world, const char* name, int order) {
  engine::CanvasParts canvas = engine::CreateCanvas(world, name, engine::RenderMode::ScreenSpaceOverlay, order);
  canvas.object->AddComponent<NQDontDestroyOnLoad>();
  return canvas.object;
}

// Services created under `app` share its keep-alive component. Objects made outside it (the event
// system, the three overlay canvases, the input blocker) each carry their own, and a new root
// object that must survive the change of scene needs the same.
void BuildBootScene(engine::World& world, const AppShellOptions& options) {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  SceneObject* app = world.CreateObject("AppLoader");
  app->AddComponent<NQDontDestroyOnLoad>();
  auto* loader = app->AddComponent<NQCoreBootstrapper>();
  // Only the name is stored here. `StartApp` registers the scene behind that name before it loads
  // the boot scene.
  loader->FirstScene = kMainScene;
  auto* links = app->AddComponent<NQLinkCollectionComponent>();
  links->showWarnings = false;
  app->AddComponent<NQLinkSceneUpdater>();

  Service<LocalizationManager>(world, "LocalizationManager", app);
  Service<PersistentDataStorage>(world, "PersistentDataStorage", app);
  Service<ColorPaletteManager>(world, "ColorPalette", app);
  Service<CardSprites>(world, "CardSprites", app);
  Service<NQInvoker>(world, "NQInvoker", app);
  Service<NQSNotification::NQNotificationCenter>(world, "NotificationCenter", app);
  // The game list is assigned after the component has been added, so it can only be relied on from
  // the component's boot onwards, not while it is being created.
  Service<MiniGames>(world, "MiniGames", app)->_miniGameDataList = ShippedMiniGameData();
  Service<GPTunables>(world, "VizoRevovTuning", app);
  Service<SHTunables>(world, "ZudorovodIvizTuning", app);
  Service<CardSprites>(world, "CardSprites", app);
  // The games' statistics components (the statistics screen reads them from the local cache).
  auto* vizoRevovStats = Service<VizoRevovData>(world, "VizoRevovStats", app);
  // Each statistics component takes the graph pages of its own game. The component type and the
  // `GameType` passed here must stay paired in all three blocks.
  vizoRevovStats->_graphLayouts = StatsGraphLayouts::ShippedGraphLayouts(MiniGames::GameType::VizoRevov);
  auto* zudorovodIvizStats = Service<ZudorovodIvizData>(world, "ZudorovodIvizStats", app);
  zudorovodIvizStats->_graphLayouts = StatsGraphLayouts::ShippedGraphLayouts(MiniGames::GameType::ZudorovodIviz);
  auto* vuzOvIzIverStats = Service<VuzOvIzIverData>(world, "VuzOvIzIverStats", app);
  vuzOvIzIverStats->_graphLayouts = StatsGraphLayouts::ShippedGraphLayouts(MiniGames::GameType::VuzOvIzIver);
  SceneObject* progression = Child(world, "ProgressionManager", app);
  progression->AddComponent<ProgressionManager>();
  progression->AddComponent<ProgressionPrizeNotification>();
  Service<BackendConnection>(world, "BackendConnection", app)->SetServiceUrl(options.serviceUrl);
  SceneObject* attribution = Child(world, "AffiliateMarketing", app);
  // The manager goes on the object before the report, because the report looks for the manager
  // when it boots and silently drops the code if there is none yet.
  attribution->AddComponent<AffiliateMarketingManager>();
  attribution->AddComponent<AttributionReport>()->code = options.attributionCode;
  // Comes from a template rather than from `Service`, so `RegisterAudioTemplates` must have run in
  // this world by now.
  templates.Instantiate(kAudioManagerTemplate, app);
  Service<engine::AudioToolkitUpdater>(world, "AudioClock", app);

  SceneObject* transitions = Child(world, "Transitions", app);
  transitions->AddComponent<Lerper>();
  transitions->AddComponent<FadeTransitionProvider>();
  transitions->AddComponent<SequenceTransitionProvider>();
  transitions->AddComponent<TransitionManager>();
  SceneObject* events = engine::CreateEventSystem(world, "EventSystem")->Owner();
  events->AddComponent<LarkmoorInputModule>();
  events->AddComponent<NQDontDestroyOnLoad>();

#if TRAINER_DEBUG_TOOLS
  // The on-screen overlays (meters, tuner) start hidden: "Debug/Toggle Debug UI" in the
  // commander (Q+P) shows them.
  DebugToolsParts tools = BuildDebugTools(world, app);
  // The frame-rate meter and the tuner are moved under one tagged object, so switching that object
  // on or off shows or hides both together. The developer overlays built below go under
  // `tools.root` instead and are not affected by this switch.
  SceneObject* debugUI = Child(world, "DebugUI", tools.root);
  debugUI->AddComponent<NQLinks::NQLinkTag>(std::string(CoreMainSceneFlowManager::kDebugUILink));
  tools.frameRate->Owner()->SetParent(debugUI, false);
  tools.tuner->Owner()->SetParent(debugUI, false);
  debugUI->SetActive(false);
  // What the screens' developer menus switch on.
  AppDebug::BuildDebugOverlays(world, tools.root);
#endif

  SceneObject* fade = KeptCanvas(world, "FadeCanvas", kFadeOrder);
  // Starts as fully transparent black (alpha 0), so the stretched image covers the whole screen
  // without showing until a fade raises its alpha.
  engine::Image* overlay = engine::CreateImage(fade, "FadeOverlay", engine::Color(0, 0, 0, 0));
  overlay->GetRectTransform()->Stretch();
  // A full-screen image that took part in raycasts would swallow every touch meant for the screens
  // below it, even while transparent.
  overlay->SetRaycastTarget(false);
  // The overlay lives on its own canvas, away from the provider under `app`. The provider's link
  // constant is what ties the two together, so the tag has to be that same constant.
  overlay->Owner()->AddComponent<NQLinks::NQLinkTag>(FadeTransitionProvider::kOverlayLink);

  SceneObject* loading = KeptCanvas(world, "LoadingCanvas", kLoadingOrder);
  SceneObject* cover = templates.Instantiate(kLoadingScreenTemplate, loading);
  // The cover boots with the app loader (it shows itself then).
  loader->Initializables.emplace_back(cover);

  SceneObject* popups = KeptCanvas(world, "PopupCanvas", kPopupOrder);
  BuildGenericOneButtonPopup(world, popups);
  BuildGenericTwoButtonPopup(world, popups);
  InputBlocker::Create(world)->Owner()->AddComponent<NQDontDestroyOnLoad>();
}

// Everything built here ends up under the single `MainScene` object and nothing is marked as kept,
// so it belongs to this scene alone. What must outlast it goes into the boot scene.
void BuildMainScene(engine::World& world, const AppShellOptions& options) {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  SceneObject* scene = world.CreateObject("MainScene");
  scene->AddComponent<NQBaseSceneLoader>();
  scene->AddComponent<NQLinkSceneUpdater>();
  Service<CoreMainSceneFlowManager>(world, "MainSceneFlow", scene);

  SceneObject* cameraObject = Child(world, "Main Camera", scene);
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetMain(true);
  camera->SetClipPlanes(1, 10000);
  cameraObject->AddComponent<OffsetCameraPosition>();
  // The camera and canvas tags are constants of `CameraAndCanvasValues`, the component added
  // further down as "ScreenMetrics". Retagging either object breaks that connection.
  cameraObject->AddComponent<NQLinks::NQLinkTag>(CameraAndCanvasValues::kCameraLink);

  SceneObject* content = Child(world, "SceneObjectsRoot", scene);
  content->AddComponent<NQLinks::NQLinkTag>(std::string(CoreMainSceneFlowManager::kSceneObjectsRootLink));
  // The canvas is created at the root and then moved under the content object. Passing `false` to
  // `SetParent` keeps its local transform instead of preserving its world position.
  engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas", engine::RenderMode::WorldSpace);
  canvas.object->SetParent(content, false);
  canvas.object->AddComponent<NQLinks::NQLinkTag>(CameraAndCanvasValues::kCanvasLink);
  auto* size = canvas.object->AddComponent<ScreenSize>();
  size->_useClampedScreenSize = false;
  Service<CameraAndCanvasValues>(world, "ScreenMetrics", content);

  // The canvas's children are created in a deliberate order: the screens, the safe area with the
  // header, the popup overlay, the optional web account layer, the spinner and the tutorial layer.
  // That order is also their sibling order, so a new layer's position in this function matters.
  SceneObject* screens = engine::CreateUIObject(world, "Screens", canvas.object);
  engine::UiRect(screens)->Stretch();
  // The header hangs from the top of the safe area, below a notch.
  SceneObject* safe = engine::CreateUIObject(world, "SafeArea", canvas.object);
  // Only the header is placed inside the safe area. The screens' root stretches over the whole
  // canvas, so a screen that must avoid a notch has to handle that itself.
  engine::UiRect(safe)->Stretch();
  safe->AddComponent<SafeScreenSizer>();
  SceneObject* header = templates.Instantiate(kHeaderTemplate, safe);
  SceneObject* overlay = engine::CreateUIObject(world, "PopupOverlayCanvas", canvas.object);
  engine::UiRect(overlay)->Stretch();
  overlay->AddComponent<NQLinks::NQLinkTag>("PopupOverlayCanvas");
  // The build type is read once, while the scene is being built. In the other builds the layer
  // does not exist at all, so code that looks for it must cope with finding nothing.
  if (LocalCache::BuildType == BuildType::RealPrizing) {
    // Only the operator's pages may post messages to the game.
    BuildWebAccountLayer(world, canvas.object, BackendSettings::Load().OperatorOrigins());
  }
  templates.Instantiate(kLoadSpinnerTemplate, canvas.object);
  templates.Instantiate(TutorialTemplates::kTutorialLayer, canvas.object);
  // The header's settings button opens the settings panel over the screens.
  auto* settings = Service<SettingsPanelOpener>(world, "SettingsPanelOpener", content);
  settings->_settingsPanelPrefab = kSettingsPanelTemplate;
  // The opener sits under the content root, not in the header, so it is handed the controller
  // directly. This needs the header to have been instantiated already and its controller to be on
  // the template's root object.
  settings->_header = header->GetComponent<HeaderController>();

  auto* director = Service<MainStateDirector>(world, "MainStateDirector", content);
  director->Owner()->AddComponent<NQLinks::NQLinkTag>(std::string(MainStateDirector::kLinkName));
  // The screens the director creates hang from the stretched `Screens` object, which keeps them
  // apart from the header and the overlays beside it.
  director->_instantiatedObjectRoot = screens;
  director->_availableStates = {AppStateTable(), OfflineStateTable()};
  director->SetStartState(BaseGameStates::EntryState);

  // The tutorial director reads its sets when it is created.
  SceneObject* tutorials = Child(world, "TutorialStateDirector", content);
  // The object is switched off before the component is added and switched on again once all sets
  // are in place. On an active object the director would be created at `AddComponent` and would
  // read empty sets.
  tutorials->SetActive(false);
  tutorials->AddComponent<NQLinks::NQLinkTag>(TutorialStateDirector::kLinkName);
  auto* tutorialDirector = tutorials->AddComponent<TutorialStateDirector>();
  tutorialDirector->_F2PFrontEndTurorialSet = options.frontEndTutorialsF2P;
  tutorialDirector->_RMFrontEndTurorialSet = options.frontEndTutorialsRM;
  // The empty entry shifts the games' sets by one. With the three shipped sets the list has four
  // entries: null at index 0, then VizoRevov at 1, ZudorovodIviz at 2 and VuzOvIzIver at 3.
  tutorialDirector->_tutorialSet.push_back(nullptr);  // the home screens' slot
  for (const auto& set : options.tutorialSets) tutorialDirector->_tutorialSet.push_back(set);
  tutorials->SetActive(true);
}

}  // namespace

// The order matters, since the sets are appended to the tutorial director's list just as they come
// and their indexes follow from it.
std::vector<std::shared_ptr<const TutorialSet>> ShippedTutorialSets() {
  return {VizoRevovTutorials::TutorialSet(), ZudorovodIvizTutorial::Tutorials(),
          VuzOvIzIver::VuzOvIzIverTutorialSet()};
}

// Both front-end fields end up pointing at the same shared set, not at two copies. Whatever the
// three tutorial fields of `options` held before is replaced, so a caller's own sets must be
// assigned after this call.
void UseShippedTutorials(AppShellOptions& options) {
  options.frontEndTutorialsF2P = options.frontEndTutorialsRM = FrontEndTutorials::FrontEndTutorialSet();
  options.tutorialSets = ShippedTutorialSets();
}

// Types go into the process-wide registry, but templates go into the registry of this one world. A
// second world therefore needs its own call before its scenes can be built.
void RegisterAppContent(engine::World& world) {
  engine::TypeRegistry& types = engine::TypeRegistry::Global();
  types.Register<CoreMainSceneFlowManager>();
  types.Register<CameraAndCanvasValues>();
  types.Register<FadeTransitionProvider>();
  types.Register<HeaderController>();
  types.Register<InfoScreenTitleController>();
  types.Register<EntryScreenController>();
  types.Register<SelectLanguageController>();
  types.Register<OfflineAppScreenController>();
  types.Register<MiniGameHomeScreenController>();
  types.Register<MiniGameHomeSubController>();
  types.Register<MiniGameStatsScreenController>();
  types.Register<SettingsPanel>();
  types.Register<SettingsPanelOpener>();
  RegisterAppStateTypes();
  RegisterPrizeWidgetTypes();
  RegisterWebAccountTypes();
  RegisterTutorialTypes();
  VizoRevov::RegisterChallengeClasses();
  ZudorovodIviz::RegisterChallengeClasses();
  VuzOvIzIver::RegisterChallengeClasses();

  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  RegisterPopupTemplates(templates);
  RegisterAudioTemplates(templates);
  RegisterHeaderTemplates(templates);
  RegisterEntryTemplates(templates);
  RegisterSettingsPanelTemplates(templates);
  TutorialTemplates::RegisterTemplates(templates);
  RegisterChallengeWidgetTemplates(templates);
  RegisterPostGameCelebrationTemplates(templates);
  // The same function fills the `MiniGames` component in the boot scene, so the icons, chests and
  // art registered here are for the games the app will list. One copy serves all three calls.
  const std::vector<MiniGames::MiniGameData> games = ShippedMiniGameData();
  RegisterChallengeIconTemplates(templates, games);
  RegisterPrizeTemplates(templates);
  RegisterPrizeChestTemplates(templates, games);
  RegisterHomeTemplates(templates);
  RegisterMiniGameArtTemplates(templates, games);
  RegisterStateTemplates(templates);
  RegisterStatsScreenTemplates(world);
  // The games' screens (the gameplay state instantiates them from their registry entries).
  VizoRevovScreen::RegisterTemplates(templates);
  ZudorovodIvizScreen::RegisterTemplates(templates);
  VuzOvIzIverScreen::RegisterTemplates(templates);
  VizoRevovTutorials::RegisterTemplates(templates);
  ZudorovodIvizTutorial::RegisterTemplates(templates);
  FrontEndTutorials::RegisterTemplates(templates);
}

// Must run in this order: the sound library and the content are registered, then both scenes, and
// only then is the first scene loaded, since its builder immediately uses what was registered.
void StartApp(engine::World& world, const AppShellOptions& options) {
  engine::AudioToolkit& audio = engine::AudioToolkit::Instance();
  RegisterAppSoundLibrary(audio);
  if (options.audioDevice) audio.OpenDevice();
  RegisterAppContent(world);
  engine::SceneManager& scenes = engine::SceneManager::Of(world);
  // The builders capture `options` by value because they can run after `StartApp` has returned:
  // the main scene is only built once the boot loader asks for it, when the caller's object may be
  // gone.
  scenes.Register(kBootScene, [options](engine::World& w, engine::Scene&) { BuildBootScene(w, options); });
  scenes.Register(kMainScene, [options](engine::World& w, engine::Scene&) { BuildMainScene(w, options); });
  scenes.LoadNow(kBootScene);
}
