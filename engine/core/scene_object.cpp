/*
 * Keeps a tree of scene nodes in which a parent owns its children and a node its components. World
 * placement is not stored: it is worked out on each call by recursing through the parents, so
 * moving a parent moves its subtree at once. Active state is stored per node instead, so changing
 * the node's own flag or its parent ends in a recompute of the subtree, which then reports the
 * changed nodes to the world.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

Scene* SceneObject::GetScene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

SceneObject* SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

SceneObject* SceneObject::Child(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<SceneObject*> SceneObject::Children() const {
  std::vector<SceneObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

std::vector<Component*> SceneObject::AllComponents() const {
  std::vector<Component*> out;
  // A destroyed component can still sit in the list, so it is filtered out here.
  for (auto& c : components_)
    if (!c->destroyed_) out.push_back(c.get());
  return out;
}

int SceneObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int cur = SiblingIndex();
  if (cur < 0) return;
  // The index names the final position, not a gap in the old list: moving A to 2 in [A, B, C]
  // first leaves [B, C], then gives [B, C, A].
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == cur) return;
  auto self = std::move(list[cur]);
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, std::move(self));
  world_->BumpStructure(parent_);
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
  for (auto& c : children_)
    if (c->name_ == name && !c->destroyed_) return c.get();
  return nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
  if (parent == parent_ || parent == this || destroyed_) return;
  if (parent && parent->IsDescendantOf(this)) return;  // would make a cycle
  // World placement and scene are read before the detach, because they depend on the old parent
  // chain.
  Vector3 pos = Position();
  Quaternion rot = Rotation();
  Vector3 scale = LossyScale();
  Scene* scene = GetScene();
  std::unique_ptr<SceneObject> self = world_->Detach(this);
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(self));
    world_->BumpStructure(parent);
  } else {
    world_->AdoptAsRoot(std::move(self), scene ? *scene : world_->ActiveScene());
  }
  if (keepWorldPlacement) {
    SetPosition(pos);
    SetRotation(rot);
    Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::One();
    // World scale 6 under a parent scale of 2 becomes local 3; an axis where the parent's scale is
    // 0 keeps the world value.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  }
  RecomputeActive();
}

bool SceneObject::ParentChainActive() const {
  // The parent's stored flag already covers its own ancestors, so one step up is enough; a root
  // depends on whether its scene is hidden.
  if (parent_) return parent_->activeInHierarchy_;
  return !(scene_ && scene_->IsHidden());
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  RecomputeActive();
}

void SceneObject::RecomputeActive() {
  // Set the new state on the whole subtree first, then run callbacks in hierarchy order.
  std::vector<SceneObject*> changed;
  auto walk = [&](auto&& self, SceneObject* o, bool parentActive) -> void {
    bool now = o->activeSelf_ && parentActive;
    // Only real flips are collected: a child switched off itself stays inactive when its parent
    // turns on, and is not reported.
    if (now != o->activeInHierarchy_) {
      o->activeInHierarchy_ = now;
      changed.push_back(o);
    }
    for (auto& c : o->children_) self(self, c.get(), now);
  };
  walk(walk, this, ParentChainActive());
  if (!changed.empty()) world_->OnActiveChanged(changed);
}

Vector3 SceneObject::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void SceneObject::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion SceneObject::Rotation() const {
  return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void SceneObject::SetRotation(Quaternion world) {
  // Cancels the parent's turn: for world 90 degrees under a parent at 30 about the same axis, the
  // local turn is 60.
  localRotation_ = parent_ ? parent_->Rotation().Inverse() * world : world;
}

Vector3 SceneObject::LossyScale() const {
  return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

// Each level applies its own scale, then rotation, then position, up to the root, so a turned
// child under a stretched parent is stretched along the parent's axes.
Vector3 SceneObject::TransformPoint(Vector3 local) const {
  Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 SceneObject::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  // Undoes TransformPoint in reverse order: the ancestors first, then this node's position,
  // rotation and scale.
  Vector3 d = localRotation_.Inverse() * (p - localPosition_);
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(d.x, localScale_.x), div(d.y, localScale_.y), div(d.z, localScale_.z)};
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // The component is already owned and listed when the world sees it; a node under construction or
  // destroyed skips this call.
  if (!constructing_ && !destroyed_) world_->Sync(raw);
}

}  // namespace engine
