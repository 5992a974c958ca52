/*
 * Sets up three test scenes whose buttons load one another, singly or additively, to show how link
 * fields follow tagged objects. Register gives the world the types, scene builders and prefab
 * template; Open also chooses the first scene and loads the boot scene, which creates the app
 * object with its link collection and bootstrapper. BuildScene puts loader, link updater,
 * controller, panel and buttons under one root. One button per scene carries a tag that the
 * controllers' type info names, and LinkTestPanel displays the current bindings.
 */
#include "framework/debug/link_test_scenes.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/keep_alive.h"
#include "engine/scene/templates.h"
#include "framework/boot/nq_base_app_loader.h"
#include "framework/boot/nq_base_loader.h"
#include "framework/debug/debug_gui.h"
#include "framework/links/link_fields.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_components.h"
#include "framework/links/nq_link_tag.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"

namespace {

using engine::SceneObject;
using engine::World;

// Draws its object's children in a window of its own; the windows of the open scenes stack
// from the top of the screen in load order.
class LinkTestPanel : public engine::Component {
 public:
  // Held by the base type, so one panel class serves all three controllers.
  engine::Handle<NQLinkTestSceneController> controller;
  engine::Handle<DebugGuiText> bindings;

 protected:
  void OnCreated() override { DebugGui::EnsurePass(world()); }
  void OnGui() override {
    if (!DebugGui::InFrame(world())) return;
    // Rewritten before each drawing, so the line follows binding changes without being notified of
    // them.
    if (DebugGuiText* text = bindings.Get()) text->text = Bindings();
    const std::vector<LinkTestPanel*> open = world().FindAll<LinkTestPanel>(false);
    // The index among the open panels picks the place: slots 0, 1 and 2 start at 1%, 34% and 67%
    // of the display height, which leaves room for three scenes loaded together.
    const auto slot = std::find(open.begin(), open.end(), this) - open.begin();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos({display.x * 0.5f, display.y * (0.01f + 0.33f * slot)}, ImGuiCond_Always,
                            {0.5f, 0});
    // A height of 0 lets ImGui fit the window to its content.
    ImGui::SetNextWindowSize({display.x * 0.94f, 0}, ImGuiCond_Always);
    DebugGui::Panel panel("LinkTestPanel", this,
                          ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                              ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse);
    for (SceneObject* child : Owner()->Children()) DebugGui::DrawTree(child);
  }

 private:
  // Reads the fields as they are now. With only scene A's button bound the result is "A:
  // LoadSceneASingle   B: (none)   C: (none)"; without a controller it is empty.
  std::string Bindings() const {
    NQLinkTestSceneController* c = controller.Get();
    if (!c) return {};
    auto name = [](const engine::Handle<SceneObject>& field) {
      SceneObject* o = field.Get();
      return o ? o->Name() : std::string("(none)");
    };
    return "A: " + name(c->_sceneAButton) + "   B: " + name(c->_sceneBButton) +
           "   C: " + name(c->_sceneCButton);
  }
};

DebugGuiText* Text(World& w, SceneObject* parent, const char* name, std::string text) {
  auto* t = w.CreateObject(name, parent)->AddComponent<DebugGuiText>();
  t->text = std::move(text);
  return t;
}

DebugGuiButton* Button(World& w, SceneObject* parent, const std::string& name, std::string label) {
  SceneObject* go = w.CreateObject(name, parent);
  auto* button = go->AddComponent<DebugGuiButton>();
  button->minHeight = 50;
  Text(w, go, "Text", std::move(label));
  return button;
}

// The letter goes into the root's name and the tag of the scene's own button, so it has to agree
// with the tags listed in NQLinkTestSceneController::StaticType.
struct SceneShape {
  std::string_view scene;
  char letter;
};

// One scene: its loader, the scene updater, the controller and its panel of buttons.
template <class Controller>
void BuildScene(World& w, const SceneShape& shape) {
  SceneObject* root = w.CreateObject(std::string("Scene") + shape.letter + "Root");
  root->AddComponent<NQBaseSceneLoader>();
  // Added ahead of the controller, whose link fields are to be bound, in the same order as in
  // BuildPrefab.
  root->AddComponent<NQLinkSceneUpdater>();
  Controller* controller = root->AddComponent<Controller>();
  auto* panel = root->AddComponent<LinkTestPanel>();
  panel->controller = engine::Handle<NQLinkTestSceneController>(controller);
  auto* buttons = root->AddComponent<NQLinkTestButtons>();
  engine::Handle<NQLinkTestButtons> self(buttons);

  Text(w, root, "Title", std::string(shape.scene));
  // Created empty; the panel fills it in each GUI frame.
  panel->bindings = engine::Handle<DebugGuiText>(Text(w, root, "Bindings", {}));
  // Ties a button's name parts to the member function it calls, so the loop below can make all the
  // load buttons alike.
  struct Action {
    char scene;
    bool single;
    void (NQLinkTestButtons::*load)();
  };
  static constexpr std::array<Action, 6> kActions{{
      {'A', true, &NQLinkTestButtons::LoadSceneASingle},
      {'A', false, &NQLinkTestButtons::LoadSceneAAdditive},
      {'B', true, &NQLinkTestButtons::LoadSceneBSingle},
      {'B', false, &NQLinkTestButtons::LoadSceneBAdditive},
      {'C', true, &NQLinkTestButtons::LoadSceneCSingle},
      {'C', false, &NQLinkTestButtons::LoadSceneCAdditive},
  }};
  for (const Action& action : kActions) {
    const std::string mode = action.single ? "Single" : "Additive";
    // Action B with single false gives the name "LoadSceneBAdditive" and the label "Load B
    // Additive".
    const std::string name = std::string("LoadScene") + action.scene + mode;
    DebugGuiButton* button = Button(w, root, name, std::string("Load ") + action.scene + " " + mode);
    // The member pointer is copied into the listener, and the handle is tested at each click
    // before the call.
    button->onClick.AddPersistentListener([self, load = action.load] {
      if (NQLinkTestButtons* b = self.Get()) (b->*load)();
    });
    // Only the button that loads its own scene singly is tagged. In scene B that is
    // "SceneB-LoadSceneBSingle", the exact string the controller's _sceneBButton field asks for,
    // so a change to the button names must be made in both places.
    if (action.scene == shape.letter && action.single)
      button->Owner()->AddComponent<NQLinks::NQLinkTag>(std::string("Scene") + shape.letter + "-" +
                                                        name);
  }
  // Decided at compile time, because CreatePrefab is called through SceneAController and the other
  // controllers need not have it.
  if constexpr (std::is_same_v<Controller, SceneAController>) {
    engine::Handle<SceneAController> a(controller);
    DebugGuiButton* create = Button(w, root, "CreatePrefab", "Create prefab");
    create->onClick.AddPersistentListener([a] {
      if (SceneAController* c = a.Get()) c->CreatePrefab();
    });
  }
}

SceneObject* BuildPrefab(World& w, SceneObject* parent) {
  SceneObject* root = w.CreateObject("PrefabText", parent);
  // The same tag that PrefabScript's _text field names, so the script is linked to the text on its
  // own object.
  root->AddComponent<NQLinks::NQLinkTag>("PrefabText");
  // The updater binds the script's field before the script is enabled.
  root->AddComponent<NQLinkPrefabUpdater>();
  // PrefabScript changes this to "10" when enabled with its field bound; a "0" that remains on
  // screen means the link was not there at that moment.
  root->AddComponent<DebugGuiText>()->text = "0";
  root->AddComponent<PrefabScript>();
  return root;
}

// The scene name is captured by value because the builder runs later, when the boot scene is
// loaded.
void RegisterBoot(World& world, std::string firstScene) {
  engine::SceneManager::Of(world).Register(
      std::string(LinkTestScenes::kBootScene), [firstScene](World& w, engine::Scene&) {
        SceneObject* app = w.CreateObject("NQLinkTestApp");
        // The app object is meant to outlive the boot scene, since the load buttons go on using
        // the app loader after a single load.
        app->AddComponent<NQDontDestroyOnLoad>();
        auto* links = app->AddComponent<NQLinkCollectionComponent>();
        links->showWarnings = false;
        links->directoriesToSearch = {std::string(LinkTestScenes::kPrefabFolder)};
        app->AddComponent<NQCoreBootstrapper>()->FirstScene = firstScene;
      });
}

}  // namespace

namespace LinkTestScenes {

void Register(World& world) {
  engine::TypeRegistry& types = engine::TypeRegistry::Global();
  // The base controller is registered along with the three derived ones, as its type info holds
  // the link fields they share.
  types.Register<NQLinkTestSceneController>();
  types.Register<SceneAController>();
  types.Register<SceneBController>();
  types.Register<SceneCController>();
  types.Register<PrefabScript>();

  // Scene A comes first unless Open names another one.
  RegisterBoot(world, std::string(kSceneA));
  engine::SceneManager& scenes = engine::SceneManager::Of(world);
  scenes.Register(std::string(kSceneA), [](World& w, engine::Scene&) {
    BuildScene<SceneAController>(w, {kSceneA, 'A'});
  });
  scenes.Register(std::string(kSceneB), [](World& w, engine::Scene&) {
    BuildScene<SceneBController>(w, {kSceneB, 'B'});
  });
  scenes.Register(std::string(kSceneC), [](World& w, engine::Scene&) {
    BuildScene<SceneCController>(w, {kSceneC, 'C'});
  });
  engine::TemplateRegistry::Of(world).Register(std::string(kPrefabPath), BuildPrefab);
}

// The boot scene does not count as a test scene.
bool IsTestScene(std::string_view name) {
  return name == kSceneA || name == kSceneB || name == kSceneC;
}

void Open(World& world, std::string_view firstScene) {
  Register(world);
  // Registers the boot scene again after Register has done so with scene A; the later registration
  // has to take effect for firstScene to matter.
  RegisterBoot(world, std::string(firstScene));
  engine::SceneManager::Of(world).LoadNow(std::string(kBootScene));
}

}  // namespace LinkTestScenes

// Without an app loader the request is logged as an error and dropped.
void NQLinkTestButtons::Load(std::string_view scene, engine::LoadSceneMode mode) {
  if (NQBaseAppLoader* app = NQBaseAppLoader::AppLoader())
    app->LoadScene(std::string(scene), true, mode);
  else
    ZJDebug::LogError("NQLinkTestButtons: no app loader to load " + std::string(scene));
}

// One method without parameters per scene and mode, so that the button table can hold them all as
// the same kind of member pointer.
void NQLinkTestButtons::LoadSceneASingle() { Load(LinkTestScenes::kSceneA, engine::LoadSceneMode::Single); }
void NQLinkTestButtons::LoadSceneAAdditive() { Load(LinkTestScenes::kSceneA, engine::LoadSceneMode::Additive); }
void NQLinkTestButtons::LoadSceneBSingle() { Load(LinkTestScenes::kSceneB, engine::LoadSceneMode::Single); }
void NQLinkTestButtons::LoadSceneBAdditive() { Load(LinkTestScenes::kSceneB, engine::LoadSceneMode::Additive); }
void NQLinkTestButtons::LoadSceneCSingle() { Load(LinkTestScenes::kSceneC, engine::LoadSceneMode::Single); }
void NQLinkTestButtons::LoadSceneCAdditive() { Load(LinkTestScenes::kSceneC, engine::LoadSceneMode::Additive); }

// Logs the name of the button linked for the controller's own scene; an empty name means that
// nothing was bound by this time.
void NQLinkTestSceneController::NQInitialize() {
  SceneObject* own = OwnButton().Get();
  engine::log::Info("Attribute: " + (own ? own->Name() : std::string()));
}

// Built once, on the first call. Each entry gives the field's name, the tag to look for and the
// member to fill, and the tag is the scene, a dash and the button's object name, as BuildScene
// composes it. All three fields are described for every controller, so those of scenes that are
// not open can stay empty.
const engine::TypeInfo& NQLinkTestSceneController::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<NQLinkTestSceneController>("NQLinkTestSceneController")
          .With<NQLinks::LinkFields>("_sceneAButton", "SceneA-LoadSceneASingle",
                                     &NQLinkTestSceneController::_sceneAButton)
          .With<NQLinks::LinkFields>("_sceneBButton", "SceneB-LoadSceneBSingle",
                                     &NQLinkTestSceneController::_sceneBButton)
          .With<NQLinks::LinkFields>("_sceneCButton", "SceneC-LoadSceneCSingle",
                                     &NQLinkTestSceneController::_sceneCButton)
          .Done();
  return type;
}

// Turns the linked object back into a template path and instantiates that path under this
// controller's object. It returns null after logging an error when the tag leads to nothing or no
// template in the search folders matches.
engine::SceneObject* SceneAController::CreatePrefab() {
  SceneObject* linked = _linkTag.LinkedGO();
  if (!linked) {
    ZJDebug::LogError("CreatePrefab: nothing is registered under " + _linkTag.TagName);
    return nullptr;
  }
  // Made under this scene's panel, which shows its text. A live object is rebuilt from the template of the search folders that carries its tag.
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world());
  // Decides how paths are matched below: by identity for a template object, by tag name for a live
  // one.
  const bool isTemplate = templates.IsTemplateObject(linked);
  for (const std::string& folder : NQLinkCollection::directoriesToSearch) {
    if (folder.empty()) continue;
    for (const std::string& path : templates.PathsUnder(folder)) {
      SceneObject* copy = templates.InspectionCopy(path);
      const auto* tag = copy ? copy->GetComponent<NQLinks::NQLinkTag>() : nullptr;
      // A template object is matched only by identity, so another template with the same tag is
      // not taken in its place. For a live object the first path whose tag name equals the link's
      // is used, which makes the order of folders and paths matter when tags repeat.
      if (copy == linked || (!isTemplate && tag && tag->Name == _linkTag.TagName))
        return NQCore::NQGoHelpers::InstantiateGo(world(), path, Owner());
    }
  }
  ZJDebug::LogError("CreatePrefab: no template carries " + _linkTag.TagName);
  return nullptr;
}

// Names NQLinkTestSceneController as the base, so the three link fields are described there once
// and not repeated here; the same holds for scenes B and C.
const engine::TypeInfo& SceneAController::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<SceneAController, NQLinkTestSceneController>("SceneAController").Done();
  return type;
}

const engine::TypeInfo& SceneBController::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<SceneBController, NQLinkTestSceneController>("SceneBController").Done();
  return type;
}

const engine::TypeInfo& SceneCController::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<SceneCController, NQLinkTestSceneController>("SceneCController").Done();
  return type;
}

// Does nothing while the field is unbound, so the text changes from "0" to "10" only if linking
// came before enabling.
void PrefabScript::OnEnabled() {
  if (DebugGuiText* text = _text.Get()) text->text = "10";
}

// The tag "PrefabText" must stay equal to the one BuildPrefab gives the object, and that object
// must carry a DebugGuiText, the type of the field.
const engine::TypeInfo& PrefabScript::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<PrefabScript>("PrefabScript")
          .With<NQLinks::LinkFields>("_text", "PrefabText", &PrefabScript::_text)
          .Done();
  return type;
}
