#pragma once
// Handles that notice when their object has been destroyed.
//
// - `NQSafeComponent<T>` keeps a component and its object: `IsValid` while the object exists,
//   `Value` the component while valid (null otherwise, also once the component alone is gone),
//   `Name` the object's name or "null".
// - `NQGoData<T>` keeps a value that belongs to an object: `Value` is the value while the object
//   exists and T's default afterwards.

#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

template <class T>
class NQSafeComponent {
 public:
  NQSafeComponent() = default;
  explicit NQSafeComponent(engine::SceneObject* go) { Init(go); }
  explicit NQSafeComponent(T* component) { Init(component); }

  void Init(engine::SceneObject* go) {
    m_go = engine::Handle<engine::SceneObject>(go);
    m_component = engine::Handle<T>(go ? go->GetComponent<T>() : nullptr);
  }
  void Init(T* component) {
    m_component = engine::Handle<T>(component);
    m_go = engine::Handle<engine::SceneObject>(component ? component->Owner() : nullptr);
  }
  void Reset() {
    m_component.Reset();
    m_go.Reset();
  }

  bool IsValid() const { return m_go.Get() != nullptr; }
  engine::SceneObject* Go() const { return m_go.Get(); }
  T* Value() const { return IsValid() ? m_component.Get() : nullptr; }
  std::string Name() const { return IsValid() ? m_go->Name() : std::string("null"); }

 private:
  engine::Handle<T> m_component;
  engine::Handle<engine::SceneObject> m_go;
};

template <class T>
class NQGoData {
 public:
  NQGoData(engine::SceneObject* go, T data) : m_data(std::move(data)), m_go(go) {}

  bool IsValid() const { return m_go.Get() != nullptr; }
  engine::SceneObject* Go() const { return m_go.Get(); }
  T Value() const { return IsValid() ? m_data : T{}; }

 private:
  T m_data;
  engine::Handle<engine::SceneObject> m_go;
};
