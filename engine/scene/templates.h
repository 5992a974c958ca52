#pragma once
// Object templates: builder functions registered by resource path ("Prefabs/Card",
// "Screens/HomeScreen", ...), one registry per world.
//
// - A builder creates one root object under the parent it is given (null: a root of the active
//   scene) and everything else under that root, and returns the root. It sets the local
//   placement the template should have; instantiation keeps it.
// - `Instantiate` runs the builder inside a `ConstructionScope`, so OnCreated/OnEnabled run on
//   the new objects in hierarchy order when the outermost scope ends (at once, unless the call
//   is itself nested in a scope, as when a builder instantiates another template). Each call
//   builds an independent tree.
// - An unknown path, a builder that returns nothing or throws: engine error, null result.
//
// Inspection copies: queries that must see templates as objects ("all components of a type,
// inactive objects and templates included"; "all templates of a resource folder" as objects)
// use one copy of each template, built on first need into a hidden scene of the world. Objects
// there are never active in the hierarchy, so their components are never created, never get
// frames and never show up in `World::FindAll`/`FindFirst`. A re-registered path drops its copy.
// Copies are for reading; instantiate to get a live tree.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

using TemplateBuilder = std::function<SceneObject*(World& world, SceneObject* parent)>;

class TemplateRegistry {
 public:
  explicit TemplateRegistry(World& world);
  TemplateRegistry(const TemplateRegistry&) = delete;
  TemplateRegistry& operator=(const TemplateRegistry&) = delete;

  static TemplateRegistry& Of(World& world) { return world.Service<TemplateRegistry>(); }

  // --- registration
  // Registers (or replaces) the builder of `path`. Paths use "/" and no extension.
  void Register(std::string path, TemplateBuilder builder);
  bool Contains(std::string_view path) const;
  std::vector<std::string> Paths() const;  // sorted
  // Paths inside `folder` and its subfolders, sorted ("Prefabs" finds "Prefabs/A" and
  // "Prefabs/UI/B", not "PrefabsOld/C"). An empty folder name means every path.
  std::vector<std::string> PathsUnder(std::string_view folder) const;

  // --- instantiation
  // The new root, or null (unknown path, failed builder, or the root destroyed itself while
  // being created).
  SceneObject* Instantiate(std::string_view path, SceneObject* parent = nullptr);
  // The root's component T. When the root has none: engine error, the new tree is destroyed at
  // once, null.
  template <class T>
  T* Instantiate(std::string_view path, SceneObject* parent = nullptr) {
    SceneObject* root = Instantiate(path, parent);
    if (!root) return nullptr;
    if (T* t = root->GetComponent<T>()) return t;
    ReportMissingComponent(path, root);
    world_.DestroyImmediate(root);
    return nullptr;
  }
  // Instantiates every template of `PathsUnder(folder)` under `parent`, in path order.
  std::vector<SceneObject*> InstantiateAll(std::string_view folder, SceneObject* parent = nullptr);

  // --- inspection copies
  // The inspection copy of `path` (built on first call), or null with an engine error.
  SceneObject* InspectionCopy(std::string_view path);
  // Inspection copies of every template under `folder`, in path order.
  std::vector<SceneObject*> LoadAll(std::string_view folder);
  // True for objects of an inspection copy.
  bool IsTemplateObject(const SceneObject* object) const;

  // Every component T of the world's scenes (inactive objects included, in hierarchy order)
  // followed by those of every template's inspection copy, in path order.
  template <class T>
  std::vector<T*> FindAllIncludingTemplates() {
    std::vector<T*> out = world_.FindAll<T>(true);
    for (const std::string& path : Paths()) {
      SceneObject* copy = InspectionCopy(path);
      if (!copy) continue;
      for (T* t : copy->GetComponentsInChildren<T>(true)) out.push_back(t);
    }
    return out;
  }

 private:
  struct Entry {
    TemplateBuilder builder;
    Handle<SceneObject> copy;
    bool copyFailed = false;  // the builder failed once for the copy; do not retry each query
  };
  const Entry* Find(std::string_view path) const;
  SceneObject* RunBuilder(const std::string& path, const Entry& entry, SceneObject* parent);
  Scene& HoldingScene();
  void ReportMissingComponent(std::string_view path, SceneObject* root) const;

  World& world_;
  std::map<std::string, Entry, std::less<>> entries_;
  Scene* holding_ = nullptr;
  int depth_ = 0;
};

// Shorthand for `TemplateRegistry::Of(world).FindAllIncludingTemplates<T>()`.
template <class T>
std::vector<T*> FindAllIncludingTemplates(World& world) {
  return TemplateRegistry::Of(world).FindAllIncludingTemplates<T>();
}

}  // namespace engine
