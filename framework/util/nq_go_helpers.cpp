/*
 * Walks, searches and edits the object tree through its parent and child links. The path functions
 * build on each other: GetFullParentName climbs to the root, GetFullGoName adds the object's own
 * name, and IsHierarchyUnderGameObject compares the result part by part. The searches and visits
 * recurse through Children, and InstantiateGo also reports a new object to NQLinkCollection.
 */
#include "framework/util/nq_go_helpers.h"

#include "engine/scene/templates.h"
#include "engine/text/split.h"
#include "framework/links/nq_link_collection.h"
#include "framework/zj_debug.h"

namespace NQCore {

void NQGoHelpers::SetActive(engine::SceneObject* go, bool isActive) {
  if (go) go->SetActive(isActive);
}

void NQGoHelpers::DestroyAllChildren(engine::SceneObject* root, bool destroyImmediate) {
  if (!root) return;
  engine::World& world = root->world();
  // Over a snapshot: a child that cannot be detached must not keep the loop going.
  for (engine::SceneObject* child : root->Children()) {
    if (destroyImmediate) {
      world.DestroyImmediate(child);
    } else {
      // Detaching first makes root childless right away, although the child itself is destroyed
      // later.
      child->SetParent(nullptr);
      world.Destroy(child);
    }
  }
}

std::vector<engine::SceneObject*> NQGoHelpers::GetChildList(const engine::SceneObject* parent) {
  return parent ? parent->Children() : std::vector<engine::SceneObject*>{};
}

std::string NQGoHelpers::GetFullParentName(const engine::SceneObject* go) {
  if (!go) return {};
  std::vector<const engine::SceneObject*> chain;
  for (const engine::SceneObject* p = go->Parent(); p; p = p->Parent()) chain.push_back(p);
  std::string out;
  // The chain was gathered from the parent upward, so it is read backward to put the root first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->Name();
  }
  return out;
}

std::string NQGoHelpers::GetFullGoName(const engine::SceneObject* go) {
  if (!go) return {};
  // A root has an empty parent name, and joining it would give "/A" instead of "A".
  if (!go->Parent()) return go->Name();
  return GetFullParentName(go) + "/" + go->Name();
}

bool NQGoHelpers::IsHierarchyUnderGameObject(std::string_view path, const engine::SceneObject* go) {
  if (!go) return false;
  const std::string full = GetFullGoName(go);
  // Comparing whole parts keeps "A/Bc" from counting as under "A/B", which a plain prefix test
  // would accept. Only names are compared, so siblings with the same name cannot be told apart.
  const auto pathParts = engine::Split(path, '/');
  const auto goParts = engine::Split(full, '/');
  if (pathParts.size() < goParts.size()) return false;
  for (size_t i = 0; i < goParts.size(); ++i)
    if (goParts[i] != pathParts[i]) return false;
  return true;
}

engine::SceneObject* NQGoHelpers::FindChildRecursive(std::string_view childName,
                                                     const engine::SceneObject* root) {
  if (!root) return nullptr;
  if (engine::SceneObject* direct = root->FindChild(std::string(childName))) return direct;
  for (engine::SceneObject* child : root->Children())
    if (engine::SceneObject* hit = FindChildRecursive(childName, child)) return hit;
  return nullptr;
}

engine::SceneObject* NQGoHelpers::InstantiateGo(engine::World& world, std::string_view templatePath,
                                                engine::SceneObject* parent) {
  engine::SceneObject* go = engine::TemplateRegistry::Of(world).Instantiate(templatePath, parent);
  if (go) NQLinkCollection::OnObjectInstantiated(go);
  return go;
}

std::vector<engine::Component*> NQGoHelpers::FindAllComponentsInActiveScene(std::type_index) {
  ZJDebug::LogError("NOT IMPLEMENTED");
  return {};
}

void NQGoHelpers::SetLayer(engine::SceneObject* root, int layer, bool isRecursive) {
  if (!root) return;
  root->SetLayer(layer);
  if (!isRecursive) return;
  for (engine::SceneObject* child : root->Children()) SetLayer(child, layer, true);
}

void NQGoHelpers::ForAllGameObjectsInActiveScene(engine::World& world, const GoCallback& callback,
                                                 bool recursive) {
  for (engine::SceneObject* root : world.ActiveScene().RootObjects())
    ForAllChildren(root, callback, recursive, true);
}

void NQGoHelpers::ForAllChildren(engine::SceneObject* rootGo, const GoCallback& callback,
                                 bool recursive, bool includeRoot) {
  if (!rootGo || !callback) return;
  // The callback runs before the children are read, so children it adds to rootGo are visited as
  // well. It must not destroy rootGo at once, because rootGo is used again below.
  if (includeRoot) callback(rootGo);
  for (engine::SceneObject* child : rootGo->Children()) {
    if (recursive) {
      // includeRoot is true here so that the child itself is reported before its own children.
      ForAllChildren(child, callback, true, true);
    } else {
      callback(child);
    }
  }
}

}  // namespace NQCore
