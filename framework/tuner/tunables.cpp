/*
 * Files tunables under object and component nodes and reaches live members through weak handles.
 * The vectors own the nodes and fix their order, while the map only speeds up finding an object.
 * Iterate follows the vectors.
 */
#include "framework/tuner/tunables.h"

#include "engine/data/type_info.h"

bool BaseTunable::IsLive() const {
  if (!Go.Get()) return false;
  // A null id means no component was ever given, as in an object node; a set id that resolves to
  // nothing means it was destroyed.
  return Mb.Id().IsNull() || Mb.Get() != nullptr;
}

TunableMB* TunableGo::AddMB(engine::Component* mb) {
  if (TunableMB* found = GetTunableMB(mb)) return found;
  const engine::TypeInfo* type = engine::TypeRegistry::Global().Find(std::type_index(typeid(*mb)));
  MbList.push_back(
      std::make_unique<TunableMB>(Go.Get(), mb, type ? type->FullName() : mb->TypeName()));
  return MbList.back().get();
}

TunableMB* TunableGo::GetTunableMB(const engine::Component* mb) const {
  // Nodes of destroyed components also yield null, so a null argument would match them without the
  // second test.
  for (const auto& node : MbList)
    if (node->Mb.Get() == mb && mb) return node.get();
  return nullptr;
}

void TunableFunc::Invoke() const {
  if (engine::Component* c = Mb.Get(); c && Method) Method(*c);
}

void* TunableField::Address() const {
  engine::Component* c = Mb.Get();
  return c && Field ? Field(*c) : nullptr;
}

void TunableDict::AddTunable(std::unique_ptr<BaseTunable> tunable) {
  engine::SceneObject* go = tunable->Go.Get();
  engine::Component* mb = tunable->Mb.Get();
  // The tunable is discarded here, before an empty node can be made for it.
  if (!go || !mb) return;
  TunableGo* node = Find(go);
  if (!node) {
    TunableGos.push_back(std::make_unique<TunableGo>(go));
    node = TunableGos.back().get();
    // This pointer survives growth of the vector, which moves the owning pointers and not the
    // nodes.
    Tunables[go->Id()] = node;
  }
  node->AddMB(mb)->AddTunable(std::move(tunable));
}

TunableGo* TunableDict::Find(const engine::SceneObject* go) const {
  if (!go) return nullptr;
  auto it = Tunables.find(go->Id());
  return it == Tunables.end() ? nullptr : it->second;
}

void TunableDict::Iterate(const GoAction& goAction, const MbAction& mbAction,
                          const TunableAction& tunableAction) const {
  for (const auto& go : TunableGos) {
    if (goAction) goAction(*go);
    for (const auto& mb : go->MbList) {
      if (mbAction) mbAction(*mb);
      for (const auto& t : mb->TunableList)
        if (tunableAction) tunableAction(*t);
    }
  }
}
