#pragma once
// The link registry's own test scenes (developer builds only): three scenes that load each
// other, forced, in single or additive mode, and bind fields to each other's buttons by tag.
//
//   NQLinkTestBoot   the app loader (kept alive) with the registry, which searches the template
//                    folder "NQLinkTestPrefabs"; first scene "NQLinkSceneA"
//   NQLinkSceneA/B/C a scene loader, the scene updater, the scene's controller and its panel:
//                    six load buttons (`NQLinkTestButtons`); the one that loads the scene
//                    itself in single mode carries the tag "SceneA-LoadSceneASingle" (B, C)
//   NQLinkTestPrefabs/PrefabText  a template tagged "PrefabText" with its own updater and a
//                    `PrefabScript`; scene A's "Create prefab" button instantiates it
//
// A controller's three fields are bound to the three scenes' buttons; in NQInitialize it writes
// "Attribute: " and its own scene's button object's name to the engine log. Every scene's panel
// shows what its controller's fields hold.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/type_info.h"
#include "engine/scene/scenes.h"
#include "framework/boot/bootstrappable.h"
#include "framework/links/nq_link.h"

class DebugGuiText;

namespace LinkTestScenes {

inline constexpr std::string_view kBootScene = "NQLinkTestBoot";
inline constexpr std::string_view kSceneA = "NQLinkSceneA";
inline constexpr std::string_view kSceneB = "NQLinkSceneB";
inline constexpr std::string_view kSceneC = "NQLinkSceneC";
inline constexpr std::string_view kPrefabFolder = "NQLinkTestPrefabs";
inline constexpr std::string_view kPrefabPath = "NQLinkTestPrefabs/PrefabText";

// Registers the four scenes, the template and the classes' link fields with `world`.
void Register(engine::World& world);
// Whether `name` is one of the scenes a developer can open (the boot scene starts with A).
bool IsTestScene(std::string_view name);
// Registers everything and loads the boot scene, which opens `firstScene`.
void Open(engine::World& world, std::string_view firstScene = kSceneA);

}  // namespace LinkTestScenes

// The six load actions, each forced (a scene already open loads again).
class NQLinkTestButtons : public engine::Component {
 public:
  void LoadSceneASingle();
  void LoadSceneAAdditive();
  void LoadSceneBSingle();
  void LoadSceneBAdditive();
  void LoadSceneCSingle();
  void LoadSceneCAdditive();

 private:
  void Load(std::string_view scene, engine::LoadSceneMode mode);
};

// What the three controllers share: their fields bound to the three scenes' buttons.
class NQLinkTestSceneController : public engine::Component, public IBootstrappable {
 public:
  engine::Handle<engine::SceneObject> _sceneAButton;  // "SceneA-LoadSceneASingle"
  engine::Handle<engine::SceneObject> _sceneBButton;  // "SceneB-LoadSceneBSingle"
  engine::Handle<engine::SceneObject> _sceneCButton;  // "SceneC-LoadSceneCSingle"

  void NQInitialize() override;
  // The field bound to this controller's own scene's button.
  virtual const engine::Handle<engine::SceneObject>& OwnButton() const = 0;

  static const engine::TypeInfo& StaticType();
};

class SceneAController : public NQLinkTestSceneController {
 public:
  NQLinks::NQLink _linkTag{"PrefabText"};

  const engine::Handle<engine::SceneObject>& OwnButton() const override { return _sceneAButton; }
  // Instantiates, under its own object, the template registered under `_linkTag` (or the
  // template of the object registered there); null when nothing is registered there.
  engine::SceneObject* CreatePrefab();

  static const engine::TypeInfo& StaticType();
};

class SceneBController : public NQLinkTestSceneController {
 public:
  const engine::Handle<engine::SceneObject>& OwnButton() const override { return _sceneBButton; }
  static const engine::TypeInfo& StaticType();
};

class SceneCController : public NQLinkTestSceneController {
 public:
  const engine::Handle<engine::SceneObject>& OwnButton() const override { return _sceneCButton; }
  static const engine::TypeInfo& StaticType();
};

// Sets its bound text to "10" whenever it is enabled.
class PrefabScript : public engine::Component {
 public:
  engine::Handle<DebugGuiText> _text;  // "PrefabText"

  static const engine::TypeInfo& StaticType();

 protected:
  void OnEnabled() override;
};
