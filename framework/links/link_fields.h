#pragma once
// Named-link fields of a component class, declared in its type descriptor:
//
//   const engine::TypeInfo& Header::StaticType() {
//     static const engine::TypeInfo type =
//         engine::TypeInfo::Build<Header>("Header")
//             .With<NQLinks::LinkFields>("_director", "MainStateDirector", &Header::_director)
//             .With<NQLinks::LinkFields>("_spinner", "UI_LoadSpinner", &Header::_spinner)
//             .Done();
//     return type;
//   }
//
// and registered at start-up (`engine::TypeRegistry::Global().Register<Header>()`);
// the link registry binds the fields of registered classes only.
//
// A bound field is a weak handle: `engine::Handle<engine::SceneObject>` receives the tagged
// object itself, `engine::Handle<C>` (C a component class) that object's component C. Binding:
// - nothing under the tag: the handle is emptied;
// - a scene-object field: set to the object;
// - a component field: set to the object's component of that class; when the object has none
//   the field keeps its value.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"

namespace NQLinks {

// The tag name a field is bound to.
class NQLinkAttribute {
 public:
  explicit NQLinkAttribute(std::string linkTag) : _linkTag(std::move(linkTag)) {}
  const std::string& LinkTag() const { return _linkTag; }

 private:
  std::string _linkTag;
};

enum class LinkBindResult { SetToObject, SetToComponent, Cleared, LeftUnchanged };

struct LinkFields {
  struct Field {
    std::string name;
    NQLinkAttribute attribute;
    // Binds this field of `component` (an object of the described class) to `linked`, null
    // meaning nothing is registered under the tag.
    std::function<LinkBindResult(engine::Component& component, engine::SceneObject* linked)> bind;
  };

  // Own fields, in declaration order.
  std::vector<Field> fields;
  // Whether a component is an object of the described class (or derives from it).
  bool (*isA)(const engine::Component*) = nullptr;
  // Every component of the described class in the world's scenes and templates, inactive
  // objects included.
  std::vector<engine::Component*> (*findAll)(engine::World&) = nullptr;

  template <class T, class M, class C>
  void Add(std::string fieldName, std::string linkTag, engine::Handle<M> C::*member) {
    static_assert(std::is_base_of_v<engine::Component, T>, "link fields belong to components");
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the described class");
    static_assert(std::is_same_v<M, engine::SceneObject> || std::is_base_of_v<engine::Component, M>,
                  "a link field holds a scene object or a component");
    isA = [](const engine::Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    findAll = [](engine::World& world) {
      std::vector<engine::Component*> out;
      for (T* t : engine::FindAllIncludingTemplates<T>(world)) out.push_back(t);
      return out;
    };
    Field f{std::move(fieldName), NQLinkAttribute(std::move(linkTag)), {}};
    f.bind = [member](engine::Component& component, engine::SceneObject* linked) {
      T* target = dynamic_cast<T*>(&component);
      if (!target) return LinkBindResult::LeftUnchanged;
      engine::Handle<M>& field = static_cast<C*>(target)->*member;
      if (!linked) {
        field.Reset();
        return LinkBindResult::Cleared;
      }
      if constexpr (std::is_same_v<M, engine::SceneObject>) {
        field = engine::Handle<M>(linked);
        return LinkBindResult::SetToObject;
      } else {
        M* c = linked->GetComponent<M>();
        if (!c) return LinkBindResult::LeftUnchanged;
        field = engine::Handle<M>(c);
        return LinkBindResult::SetToComponent;
      }
    };
    fields.push_back(std::move(f));
  }
};

}  // namespace NQLinks
