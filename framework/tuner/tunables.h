#pragma once
// The tuner's tree of marked members of live components: object nodes, their component nodes,
// and the tunables of each component (tuner_attributes.h). `NQTuner` (nq_tuner.h) builds it;
// the tuner panels show it.
//
// Nodes hold their object and component weakly: a tunable whose component was destroyed reads
// and writes nothing (`IsLive` false); the next enumeration drops it.
// A field tunable reads its field once, when made; `SetValue` with the current value writes
// nothing, otherwise it writes the field and keeps the value. Changes the component makes to its
// own field afterwards are seen at the next enumeration.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "framework/tuner/tuner_attributes.h"

class BaseTunable {
 public:
  BaseTunable(engine::SceneObject* go, engine::Component* mb, std::string name)
      : Go(go), Mb(mb), Name(std::move(name)) {}
  virtual ~BaseTunable() = default;

  engine::Handle<engine::SceneObject> Go;
  engine::Handle<engine::Component> Mb;  // none for an object node
  std::string Name;

  // The object (and the component, for a tunable) still exist.
  bool IsLive() const;
};

class TunableMB;

class TunableGo : public BaseTunable {
 public:
  explicit TunableGo(engine::SceneObject* go) : BaseTunable(go, nullptr, go->Name()) {}
  std::vector<std::unique_ptr<TunableMB>> MbList;  // order of first appearance

  // The node of `mb`, made and appended when missing.
  TunableMB* AddMB(engine::Component* mb);
  TunableMB* GetTunableMB(const engine::Component* mb) const;
};

class TunableMB : public BaseTunable {
 public:
  TunableMB(engine::SceneObject* go, engine::Component* mb, std::string typeName)
      : BaseTunable(go, mb, std::move(typeName)) {}
  std::vector<std::unique_ptr<BaseTunable>> TunableList;  // order of discovery
  void AddTunable(std::unique_ptr<BaseTunable> tunable) { TunableList.push_back(std::move(tunable)); }
};

class TunableFunc : public BaseTunable {
 public:
  TunableFunc(engine::SceneObject* go, engine::Component* mb, std::string name,
              std::function<void(engine::Component&)> method)
      : BaseTunable(go, mb, std::move(name)), Method(std::move(method)) {}
  std::function<void(engine::Component&)> Method;
  // Calls the method on its component (nothing once the component is gone).
  void Invoke() const;
};

class TunableField : public BaseTunable {
 public:
  TunableField(engine::SceneObject* go, engine::Component* mb, std::string name,
               std::function<void*(engine::Component&)> field)
      : BaseTunable(go, mb, std::move(name)), Field(std::move(field)) {}
  std::function<void*(engine::Component&)> Field;

 protected:
  // The field's address, or null once the component is gone.
  void* Address() const;
};

// A field of type V: its value read when made, written by SetValue when it changes.
template <class V>
class TunableValue : public TunableField {
 public:
  TunableValue(engine::SceneObject* go, engine::Component* mb, std::string name,
               std::function<void*(engine::Component&)> field)
      : TunableField(go, mb, std::move(name), std::move(field)) {
    if (auto* v = static_cast<V*>(Address())) Value = *v;
  }
  V Value{};
  void SetValue(V value) {
    if (value == Value) return;
    if (auto* v = static_cast<V*>(Address())) *v = value;
    Value = value;
  }
};

// A number with the bounds of its marker.
template <class V, class A>
class TunableRanged : public TunableValue<V> {
 public:
  TunableRanged(engine::SceneObject* go, engine::Component* mb, std::string name,
                std::function<void*(engine::Component&)> field, A attrib)
      : TunableValue<V>(go, mb, std::move(name), std::move(field)), Attrib(attrib) {}
  A Attrib;
};

class TunableInt : public TunableRanged<int, TunerIntAttrib> {
 public:
  using TunableRanged::TunableRanged;
};

class TunableFloat : public TunableRanged<float, TunerFloatAttrib> {
 public:
  using TunableRanged::TunableRanged;
};

class TunableBool : public TunableValue<bool> {
 public:
  using TunableValue::TunableValue;
};

class TunableDict {
 public:
  using GoAction = std::function<void(TunableGo&)>;
  using MbAction = std::function<void(TunableMB&)>;
  using TunableAction = std::function<void(BaseTunable&)>;

  std::vector<std::unique_ptr<TunableGo>> TunableGos;  // order of first appearance

  // The object node of the tunable's object (made and appended when missing), then its
  // component node (likewise), then the tunable appended to it.
  void AddTunable(std::unique_ptr<BaseTunable> tunable);
  TunableGo* Find(const engine::SceneObject* go) const;
  // Depth first: each object, then each of its components and that component's tunables.
  void Iterate(const GoAction& goAction, const MbAction& mbAction,
               const TunableAction& tunableAction) const;

 private:
  struct IdLess {
    bool operator()(engine::ObjectId a, engine::ObjectId b) const {
      return a.index != b.index ? a.index < b.index : a.generation < b.generation;
    }
  };
  std::map<engine::ObjectId, TunableGo*, IdLess> Tunables;
};
