#pragma once
// Reusable instances of one object template, for screens that redraw many small
// pieces every frame (card tiles, line segments) without creating and destroying objects.
//
// - An instance is free when its own active flag is off; the pool never shrinks.
// - `GetObject` returns the first free instance in creation order, without activating it (the
//   caller activates and places it). When none is free it creates a new one, which comes in the
//   template's active state, and keeps it from then on.
// - `ReturnAllObjectsToPool` deactivates every instance.
// - Instances are built from a template registered in the world's `TemplateRegistry`, as
//   children of `parent` with the template's local placement. The pool expects to own them:
//   an instance destroyed by other code stays in the list and is skipped (a destroyed object
//   counts as absent).
// The pool is a plain object owned by the component that makes it; it does not allocate when
// a free instance exists.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

class ObjectPool {
 public:
  // Creates `initialSize` instances (none when it is 0 or less), each deactivated right after
  // its creation. `parent` may be null (instances become roots of the active scene).
  ObjectPool(engine::World& world, std::string objectPrefab, int32_t initialSize,
             engine::SceneObject* parent);

  // A free instance, or a new one; null only when the template cannot be built.
  engine::SceneObject* GetObject();
  void ReturnAllObjectsToPool();

  const std::string& ObjectPrefab() const { return objectPrefab; }
  // Every instance the pool created, in creation order (destroyed ones read empty).
  const std::vector<engine::Handle<engine::SceneObject>>& Instances() const {
    return instantiatedObjects;
  }
  size_t Size() const { return instantiatedObjects.size(); }

 private:
  engine::SceneObject* CreateObject();

  engine::World& world_;
  std::string objectPrefab;
  std::vector<engine::Handle<engine::SceneObject>> instantiatedObjects;
  engine::Handle<engine::SceneObject> parent;
  bool hasParent = false;
};
