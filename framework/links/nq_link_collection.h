#pragma once
// The link registry: tag names to tagged objects, and the binding of every named-link field
// (link_fields.h) of the app's components.
//
// Registering one tag (`Register`):
// - a template tag (`IsPrefab`) is added only under a name not yet registered; it never
//   displaces a registered tag; without a name it is not registered;
// - a scene tag without a name is not registered;
// - a scene tag replaces a registered tag that was destroyed or that is a template's; the same
//   tag again (same ID) is ignored silently; another live scene tag of that name gives the error
//   "Link Tag Name Already Exists: <name>.  Previous = <full name>.  New = <full name>", lists
//   the name in `DuplicateLinkNames()` and the first registration stays.
// Progress messages are written only with `isVerbose`, the missing-tag warning only with
// `showWarnings`; everything goes through the log facade.
//
// Binding (`LinkTagsToCodeAttributes`, `OnObjectInstantiated`) looks each field's tag up with
// `GetLinkedGO` and binds it by the rules of link_fields.h; a missing tag warns, empties the
// field and is recorded in `UnlinkedTags()` (once per component and field).
//
// One registry is current at a time (`Instance`); making a new one replaces it and forgets all
// registrations. The settings (`isVerbose`, `showWarnings`, `directoriesToSearch`) are static.
// Main thread only.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "framework/links/link_fields.h"
#include "framework/links/nq_link_tag.h"

class NQLinkCollection {
 public:
  enum class StatusType {
    ReferenceInPrefab = 0,
    NotReference = 1,
    ReferenceInScene = 2,
    DuplicateLinkName = 3
  };

  struct FieldAttributePair {
    const NQLinks::LinkFields::Field* fieldInfo = nullptr;
    const NQLinks::NQLinkAttribute* attribute = nullptr;
  };
  // One field that named a missing tag.
  struct UnlinkedTagInfo {
    std::string linkTag;
    engine::Handle<engine::SceneObject> go;
    engine::Handle<engine::Component> component;
    std::string field;
  };

  static constexpr std::string_view kExpensiveOperation =
      "Expensive Operation - Registering All Tags";
  static constexpr std::string_view kNoRegistry = "NQLinkCollection instance not found";

  NQLinkCollection() = default;
  NQLinkCollection(const NQLinkCollection&) = delete;
  NQLinkCollection& operator=(const NQLinkCollection&) = delete;

  // The current registry, or null before one is made.
  static NQLinkCollection* Instance() { return instance_.get(); }
  static std::shared_ptr<NQLinkCollection> SharedInstance() { return instance_; }
  // Makes a new, empty registry and makes it current.
  static NQLinkCollection& MakeNew();
  // Forgets the current registry (tests).
  static void DropInstance() { instance_.reset(); }
  // While the app runs this only returns the registry.
  static NQLinkCollection* UpdateNonRuntimeCollection() { return Instance(); }

  static inline bool isVerbose = false;
  static inline bool showWarnings = false;
  static inline std::vector<std::string> directoriesToSearch;

  // Empties the duplicate list, then registers each tag in order.
  void Register(std::span<NQLinks::NQLinkTag* const> linkTags);
  void Register(const std::vector<NQLinks::NQLinkTag*>& linkTags) {
    Register(std::span<NQLinks::NQLinkTag* const>(linkTags));
  }
  void Register(NQLinks::NQLinkTag* link);
  // Removes the entry of that name, whichever tag it holds.
  void DeRegister(const std::string& linkName);
  // The object of the tag registered under the name; a destroyed tag's entry is dropped.
  engine::SceneObject* GetLinkedGO(const std::string& linkName);
  template <class T>
  T* GetLinkedComponent(const std::string& linkName) {
    engine::SceneObject* go = GetLinkedGO(linkName);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Registered names, in culture-aware order (letters compare without case first).
  std::vector<std::string> GetLinkNames() const;
  // The tag registered under a name (live or not), for inspection.
  NQLinks::NQLinkTag* RegisteredTag(const std::string& linkName) const;

  // Loads the templates of `directoriesToSearch` and returns every scene tag plus the tags on
  // the roots of those templates.
  std::vector<NQLinks::NQLinkTag*> GatherLinkTags(engine::World& world);
  // Binds every link field of every registered class's objects (templates included).
  void LinkTagsToCodeAttributes(engine::World& world);
  // Binds the link fields of the components on `obj` itself, when a registry exists.
  static void OnObjectInstantiated(engine::SceneObject* obj);
  // Forgets every registration and status.
  void Reset();

  // The link fields of a component class, in declaration order (registered classes only).
  static std::vector<FieldAttributePair> FieldsOf(const engine::Component& component);

  const std::vector<std::string>& DuplicateLinkNames() const { return _duplicateLinkNames; }
  const std::map<std::string, std::vector<UnlinkedTagInfo>>& UnlinkedTags() const {
    return _unlinkedTagDict;
  }
  const std::map<std::string, StatusType>& TagStatus() const { return _tagStatus; }
  std::vector<engine::SceneObject*> PrefabsLoaded() const;

  // Called by a tag being destroyed (see nq_link_tag.h).
  void OnTagDestroyed(NQLinks::NQLinkTag& tag);

 private:
  void BindFields(engine::Component& component, const NQLinks::LinkFields& fields);
  void ResolveLink(engine::Component& component, const NQLinks::LinkFields::Field& field,
                   engine::SceneObject* linkedGo);

  static inline std::shared_ptr<NQLinkCollection> instance_;

  std::map<std::string, engine::Handle<NQLinks::NQLinkTag>> _nqLinks;
  std::vector<std::string> _duplicateLinkNames;
  std::vector<engine::Handle<engine::SceneObject>> _prefabsLoaded;
  std::map<std::string, StatusType> _tagStatus;
  std::map<std::string, std::vector<UnlinkedTagInfo>> _unlinkedTagDict;
};
