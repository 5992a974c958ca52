/*
 * Hands out template instances and reuses the inactive ones. The active flag is the only record of
 * use, so callers take an object by activating it and give it back by deactivating it.
 */
#include "ui/pool/object_pool.h"

#include <utility>

#include "engine/scene/templates.h"

ObjectPool::ObjectPool(engine::World& world, std::string objectPrefab, int32_t initialSize,
                       engine::SceneObject* parent)
    : world_(world),
      objectPrefab(std::move(objectPrefab)),
      parent(parent),
      hasParent(parent != nullptr) {
  if (initialSize > 0) instantiatedObjects.reserve(static_cast<size_t>(initialSize));
  // CreateObject can return null, so the pool may start with fewer than initialSize instances.
  for (int32_t i = 0; i < initialSize; ++i)
    if (engine::SceneObject* o = CreateObject()) o->SetActive(false);
}

engine::SceneObject* ObjectPool::CreateObject() {
  engine::SceneObject* under = parent.Get();
  // The handle reads null both for a pool made without a parent and for a destroyed parent;
  // hasParent tells them apart.
  if (hasParent && !under) return nullptr;  // the parent is gone: nowhere to place instances
  engine::SceneObject* o = engine::TemplateRegistry::Of(world_).Instantiate(objectPrefab, under);
  if (!o) return nullptr;
  // The registry builds the instance under the parent with the template's local placement.
  if (o->Parent() != under) o->SetParent(under, false);
  instantiatedObjects.emplace_back(o);
  return o;
}

engine::SceneObject* ObjectPool::GetObject() {
  // Nothing is marked as taken here, so two calls without activating the first result can return
  // the same object.
  for (auto& h : instantiatedObjects)
    if (engine::SceneObject* o = h.Get(); o && !o->ActiveSelf()) return o;
  return CreateObject();
}

void ObjectPool::ReturnAllObjectsToPool() {
  for (auto& h : instantiatedObjects)
    if (engine::SceneObject* o = h.Get()) o->SetActive(false);
}
