#pragma once
// Static functions over the object hierarchy. Every function accepts a null object and then
// does nothing (or returns nothing).

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace NQCore {

class NQGoHelpers {
 public:
  using GoCallback = std::function<void(engine::SceneObject*)>;

  static void SetActive(engine::SceneObject* go, bool isActive);

  // Empties `root` at once in both modes: with `destroyImmediate` each child is destroyed now;
  // otherwise each is detached (made a root of the same scene) and destroyed at the end of the
  // frame.
  static void DestroyAllChildren(engine::SceneObject* root, bool destroyImmediate);

  // The direct children, in child order.
  static std::vector<engine::SceneObject*> GetChildList(const engine::SceneObject* parent);

  // Ancestors' names from the root down to the parent, joined with "/"; "" for a root.
  static std::string GetFullParentName(const engine::SceneObject* go);
  // "A/B/C" for C under B under the root A; "A" for the root A.
  static std::string GetFullGoName(const engine::SceneObject* go);
  // Whether `path` names `go` or something under it: every "/"-part of go's full name equals
  // the part of `path` at the same position.
  static bool IsHierarchyUnderGameObject(std::string_view path, const engine::SceneObject* go);

  // A direct child named `childName`, else the first hit of the same search in each child's
  // subtree, in child order; null when no descendant matches.
  static engine::SceneObject* FindChildRecursive(std::string_view childName,
                                                 const engine::SceneObject* root);

  // Instantiates a template (see engine/scene/templates.h) and announces the new object to the
  // link registry, so that its components' link fields are bound. Null when it fails.
  static engine::SceneObject* InstantiateGo(engine::World& world, std::string_view templatePath,
                                            engine::SceneObject* parent = nullptr);

  // Not provided: logs "NOT IMPLEMENTED" and returns nothing.
  static std::vector<engine::Component*> FindAllComponentsInActiveScene(std::type_index type);
  // The T components of every object of the active scene, root by root, each root's subtree
  // children before parents (GetComponentsDepthFirst).
  template <class T>
  static std::vector<T*> FindAllComponentsInActiveScene(engine::World& world) {
    std::vector<T*> out;
    for (engine::SceneObject* root : world.ActiveScene().RootObjects())
      GetComponentsDepthFirst<T>(root, &out);
    return out;
  }
  // Appends to `list` (a new list when null): each child's result in child order, then go's
  // own T component if it has one.
  template <class T>
  static std::vector<T*> GetComponentsDepthFirst(const engine::SceneObject* go,
                                                 std::vector<T*>* list = nullptr) {
    std::vector<T*> own;
    std::vector<T*>& out = list ? *list : own;
    if (!go) return out;
    for (engine::SceneObject* child : go->Children()) GetComponentsDepthFirst<T>(child, &out);
    if (T* t = go->GetComponent<T>()) out.push_back(t);
    return out;
  }
  // For each direct child in order, the first T on an active object of its subtree; go itself
  // is not searched.
  template <class T>
  static T* GetComponentOnlyInChildren(const engine::SceneObject* go) {
    if (!go) return nullptr;
    for (engine::SceneObject* child : go->Children())
      if (T* t = child->GetComponentInChildren<T>(false)) return t;
    return nullptr;
  }

  // Sets the layer of root, and with `isRecursive` of every descendant, depth first.
  static void SetLayer(engine::SceneObject* root, int layer, bool isRecursive);

  // ForAllChildren(root, callback, recursive, true) for each root of the active scene.
  static void ForAllGameObjectsInActiveScene(engine::World& world, const GoCallback& callback,
                                             bool recursive);
  // Pre-order: rootGo first when `includeRoot`, then each child (its whole subtree when
  // `recursive`).
  static void ForAllChildren(engine::SceneObject* rootGo, const GoCallback& callback,
                             bool recursive, bool includeRoot);
};

}  // namespace NQCore
