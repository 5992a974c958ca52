#pragma once
// A node of the scene tree: name, active flag, parent and ordered children, layer, transform
// and an ordered list of components. The tree owns its objects; keep `Handle`s, not pointers,
// across frames.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Scene;
class World;

class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  World& world() const { return *world_; }
  Scene* GetScene() const;  // the scene of its root
  bool IsDestroyed() const { return destroyed_; }

  // --- activation
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // --- hierarchy
  SceneObject* Parent() const { return parent_; }
  SceneObject* Root();
  size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(size_t index) const;
  std::vector<SceneObject*> Children() const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // Null makes it a root of its scene. With `keepWorldPlacement` the world position, rotation
  // and scale stay as they are; otherwise the local values do.
  void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
  bool IsDescendantOf(const SceneObject* ancestor) const;
  SceneObject* FindChild(const std::string& name) const;  // direct children only

  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  // A label that input code tests objects by ("TileHitBox"); "Untagged" until set.
  static constexpr const char* kUntagged = "Untagged";
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = tag.empty() ? kUntagged : std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // --- transform
  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q; }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 Position() const;
  void SetPosition(Vector3 world);
  Quaternion Rotation() const;
  void SetRotation(Quaternion world);
  Vector3 LossyScale() const;
  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // --- components
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth-first, this object first. Inactive objects only with `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Visit(includeInactive, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Visit(includeInactive, [&](const SceneObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  size_t ComponentCount() const { return components_.size(); }
  Component* ComponentAt(size_t i) const { return components_[i].get(); }
  std::vector<Component*> AllComponents() const;

  // Pre-order walk of this subtree; `fn` returns false to stop. Skips inactive subtrees
  // unless `includeInactive`.
  template <class F>
  bool Visit(bool includeInactive, F&& fn) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!fn(*this)) return false;
    for (auto& c : children_)
      if (!c->Visit(includeInactive, fn)) return false;
    return true;
  }

 private:
  friend class World;
  friend class Scene;
  SceneObject(World& world, std::string name);
  void Attach(std::unique_ptr<Component> c);
  void RecomputeActive();
  // Whether everything above this object lets it be active: the parent's activity, or for a
  // root, that its scene is not hidden.
  bool ParentChainActive() const;
  std::unique_ptr<SceneObject> DetachChild(SceneObject* child);

  World* world_;
  std::string name_;
  std::string tag_ = kUntagged;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool destroyQueued_ = false;
  bool constructing_ = false;  // built inside a ConstructionScope; lifecycle deferred
};

}  // namespace engine
