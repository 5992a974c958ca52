#pragma once
// A registry of objects by their run-time type (no part of the boot reads it).
//
// - `AddDependency(dep)` stores `dep` under its dynamic type; when that type is already present
//   the call has no effect.
// - `GetDependency(type)` gives the object stored under exactly that type, or null
//   (`assertOnFail` has no effect). An engine object that was destroyed reads as null.

#include <cstddef>
#include <map>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/core/object.h"

class NQBootstrapDependencies {
 public:
  template <class T>
  void AddDependency(T* dep) {
    if (!dep) return;
    if constexpr (std::is_polymorphic_v<T>) {
      Store(std::type_index(typeid(*dep)), dynamic_cast<void*>(dep),
            dynamic_cast<engine::Object*>(dep));
    } else {
      Store(std::type_index(typeid(T)), static_cast<void*>(dep), nullptr);
    }
  }

  void* GetDependency(std::type_index depType, bool assertOnFail = false) const;
  template <class T>
  T* GetDependency(bool assertOnFail = false) const {
    return static_cast<T*>(GetDependency(std::type_index(typeid(T)), assertOnFail));
  }

  size_t Count() const { return _dependencyDict.size(); }

 private:
  struct Entry {
    void* object = nullptr;  // the most-derived object
    engine::Handle<engine::Object> engineObject;
    bool isEngineObject = false;
  };
  void Store(std::type_index type, void* object, engine::Object* engineObject);

  std::map<std::type_index, Entry> _dependencyDict;
};
