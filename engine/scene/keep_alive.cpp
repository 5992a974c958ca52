/*
 * Moves a component's owner into the keep-alive scene on creation and records the component in one
 * process-wide handle list, which destruction prunes and the bulk release walks.
 */
#include "engine/scene/keep_alive.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/scenes.h"

std::vector<engine::Handle<NQDontDestroyOnLoad>>& NQDontDestroyOnLoad::InstanceList() {
  static std::vector<engine::Handle<NQDontDestroyOnLoad>> list;
  return list;
}

void NQDontDestroyOnLoad::OnCreated() {
  engine::SceneManager::Of(world()).KeepAlive(Owner());
  InstanceList().emplace_back(this);
}

void NQDontDestroyOnLoad::OnDestroyed() {
  auto& list = InstanceList();
  // The handle to this component already reads empty; match by id, and drop dead entries too.
  std::erase_if(list,
                [&](const engine::Handle<NQDontDestroyOnLoad>& h) { return h.Id() == Id() || !h; });
}

void NQDontDestroyOnLoad::ReenableDestroyOnLoad() {
  engine::World& w = world();
  engine::SceneObject* self = Owner();
  // Made without a parent, the holder becomes a root of the active scene; parenting the owner
  // under it takes the owner out of the keep-alive scene.
  engine::SceneObject* holder = w.CreateObject(self->Name());
  self->SetParent(holder, /*keepWorldPlacement=*/true);
}

void NQDontDestroyOnLoad::RemoveAllDontDestroyOnLoads() {
  // Instances() returns a fresh vector, so changes to the list during the loop do not disturb it.
  for (NQDontDestroyOnLoad* d : Instances()) d->ReenableDestroyOnLoad();
}

std::vector<NQDontDestroyOnLoad*> NQDontDestroyOnLoad::Instances() {
  std::vector<NQDontDestroyOnLoad*> out;
  for (auto& h : InstanceList())
    if (NQDontDestroyOnLoad* d = h.Get()) out.push_back(d);
  return out;
}
