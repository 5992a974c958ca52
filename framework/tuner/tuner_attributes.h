#pragma once
// Tuner markers: which public fields and methods of a component class the run-time tuner shows.
// A class declares them in its type descriptor, in declaration order, and the descriptor is
// registered (engine::TypeRegistry):
//
//   engine::TypeInfo::Build<TunerEx1>("TunerEx1")
//       .With<TunerMembers>("MyInt", TunerIntAttrib(0, 100), &TunerEx1::MyInt)
//       .With<TunerMembers>("MyFloat", TunerFloatAttrib(0, 100), &TunerEx1::MyFloat)
//       .With<TunerMembers>("MyBool", TunerBoolAttrib(), &TunerEx1::MyBool)
//       .With<TunerMembers>("DoStuff", TunerFuncAttrib(), &TunerEx1::DoStuff)
//       .Done();
//
// A marked field has the marker's own type (int, float, bool); a marked method takes no
// arguments. Static members are given by plain pointers (`int*`, `void (*)()`). A field carrying
// only the common base marker (`BaseTunerAttrib`) is recorded and yields no tunable.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"

class TunerFuncAttrib {};
class BaseTunerAttrib {};
class TunerIntAttrib : public BaseTunerAttrib {
 public:
  TunerIntAttrib() = default;
  TunerIntAttrib(int min, int max) : Min(min), Max(max) {}
  int Min = 0;
  int Max = 0;
};
class TunerFloatAttrib : public BaseTunerAttrib {
 public:
  TunerFloatAttrib() = default;
  TunerFloatAttrib(float min, float max) : Min(min), Max(max) {}
  float Min = 0;
  float Max = 0;
};
class TunerBoolAttrib : public BaseTunerAttrib {};

// The descriptor extension that holds a class's own marked members.
struct TunerMembers {
  enum class Kind { Func, Int, Float, Bool, Unmarked };

  template <class A>
  struct Marked;
  template <class A>
  static constexpr bool Marker = requires { Marked<A>::kind; };
  struct Member {
    std::string name;
    Kind kind = Kind::Unmarked;
    TunerIntAttrib intAttrib;
    TunerFloatAttrib floatAttrib;
    // Fields: the field's address in the component (any component for a static field).
    std::function<void*(engine::Component&)> address;
    // Methods: calls the method on the component.
    std::function<void(engine::Component&)> invoke;
  };
  std::vector<Member> methods;  // declaration order
  std::vector<Member> fields;   // declaration order

  template <class T, class C>
  void Add(std::string name, TunerFuncAttrib, void (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>);
    Member m = Named(std::move(name), Kind::Func);
    m.invoke = [method](engine::Component& c) {
      if (T* t = dynamic_cast<T*>(&c)) (static_cast<C*>(t)->*method)();
    };
    methods.push_back(std::move(m));
  }
  template <class T>
  void Add(std::string name, TunerFuncAttrib, void (*fn)()) {
    Member m = Named(std::move(name), Kind::Func);
    m.invoke = [fn](engine::Component&) { fn(); };
    methods.push_back(std::move(m));
  }
  // A field marker names the field's type (Marked<TunerIntAttrib> is int, ...).
  template <class T, class A, class C>
    requires Marker<A>
  void Add(std::string name, A attrib, typename Marked<A>::Field C::*field) {
    Keep(AddField<T>(std::move(name), Marked<A>::kind, field), attrib);
  }
  template <class T, class A>
    requires Marker<A>
  void Add(std::string name, A attrib, typename Marked<A>::Field* field) {
    Keep(AddStatic(std::move(name), Marked<A>::kind, field), attrib);
  }
  template <class T, class M, class C>
  void Add(std::string name, BaseTunerAttrib, M C::*field) {
    AddField<T>(std::move(name), Kind::Unmarked, field);
  }

 private:
  static Member Named(std::string name, Kind kind) {
    Member m;
    m.name = std::move(name);
    m.kind = kind;
    return m;
  }
  static void Keep(Member& m, TunerIntAttrib a) { m.intAttrib = a; }
  static void Keep(Member& m, TunerFloatAttrib a) { m.floatAttrib = a; }
  static void Keep(Member&, TunerBoolAttrib) {}

  template <class T, class M, class C>
  Member& AddField(std::string name, Kind kind, M C::*field) {
    static_assert(std::is_base_of_v<engine::Component, T> && std::is_base_of_v<C, T>);
    Member m = Named(std::move(name), kind);
    m.address = [field](engine::Component& c) -> void* {
      T* t = dynamic_cast<T*>(&c);
      return t ? &(static_cast<C*>(t)->*field) : nullptr;
    };
    fields.push_back(std::move(m));
    return fields.back();
  }
  template <class M>
  Member& AddStatic(std::string name, Kind kind, M* field) {
    Member m = Named(std::move(name), kind);
    m.address = [field](engine::Component&) -> void* { return field; };
    fields.push_back(std::move(m));
    return fields.back();
  }
};

template <>
struct TunerMembers::Marked<TunerIntAttrib> {
  using Field = int;
  static constexpr Kind kind = Kind::Int;
};
template <>
struct TunerMembers::Marked<TunerFloatAttrib> {
  using Field = float;
  static constexpr Kind kind = Kind::Float;
};
template <>
struct TunerMembers::Marked<TunerBoolAttrib> {
  using Field = bool;
  static constexpr Kind kind = Kind::Bool;
};
