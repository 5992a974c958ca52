/*
 * Keeps one address per type and returns it on an exact type match, with a weak handle beside it
 * for engine objects.
 */
#include "framework/boot/nq_bootstrap_dependencies.h"

void NQBootstrapDependencies::Store(std::type_index type, void* object,
                                    engine::Object* engineObject) {
  if (_dependencyDict.count(type)) return;  // the first one stays
  Entry e;
  e.object = object;
  e.isEngineObject = engineObject != nullptr;
  if (engineObject) e.engineObject = engine::Handle<engine::Object>(engineObject);
  _dependencyDict.emplace(type, e);
}

void* NQBootstrapDependencies::GetDependency(std::type_index depType, bool assertOnFail) const {
  auto it = _dependencyDict.find(depType);
  if (it == _dependencyDict.end()) return nullptr;
  const Entry& e = it->second;
  // The stored address cannot show destruction, so the handle decides; the entry itself stays in
  // the map and in Count.
  if (e.isEngineObject && !e.engineObject) return nullptr;
  return e.object;
}
