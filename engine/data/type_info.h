#pragma once
// Type descriptors: what the app knows about its classes at run time, declared once per class
// by explicit calls (there is no reflection in C++).
//
// A descriptor (`TypeInfo`) holds the class's full name as the app prints it ("VizoRevov.GameLog",
// "GPTunables+GPData"), its C++ type, its base, a factory when the class is default-constructible
// and not abstract, its record fields (the same list the JSON functions use), and extensions that
// other layers attach (named-link fields, tuner fields and methods, ...).
//
//   struct Leaderboard {
//     std::string Name, ID;
//     LeaderboardPeriod ResetPeriod = LeaderboardPeriod::Daily;
//     static const engine::TypeInfo& StaticType();
//   };
//   const engine::TypeInfo& Leaderboard::StaticType() {
//     static const engine::TypeInfo type =
//     engine::TypeInfo::Build<Leaderboard>("MiniGames+Leaderboard")
//         .Field("Name", &Leaderboard::Name)
//         .Field("ID", &Leaderboard::ID)
//         .Field("ResetPeriod", &Leaderboard::ResetPeriod)
//         .Done();
//     return type;
//   }
//
// A derived class names its base: `Build<VizoRevovSerializedData, SerializedData>(...)`; the base
// must be described too. `Fields()` lists the class's own fields in declaration order, then its
// base's (and so on up), which is the order JSON objects are written in.
//
// A class without a static member can be described through a TypeInfoProvider<T> specialization
// (value_type.h). Note that a derived class that declares no StaticType of its own would inherit
// its base's; TypeOf<T>() reports that as an engine error.
//
// Extensions: any default-constructible struct X with a member template
// `template <class T, class... A> void Add(A&&...)`; `.With<X>(args...)` calls
// `x.Add<T>(args...)` on the descriptor's X (created on first use), and `Extension<X>()` reads it
// back (nullptr when the class has none). Example: `.With<LinkFields>("DebugUI", &C::_debugUI)`.
//
// The registry (`TypeRegistry::Global()`) holds the descriptors registered at start-up, in
// registration order, for lookup by name and by C++ type. Building a descriptor does not
// register it. Registration is main-thread, start-up work.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/data/value_type.h"

namespace engine {

class FieldInfo {
 public:
  const std::string& Name() const { return name_; }
  const ValueType& Type() const { return *type_; }
  const FieldOptions& Options() const { return options_; }

  // The field's address in `object`, which must point to an object of the type whose
  // descriptor listed this field (Fields() and OwnFields() of that descriptor).
  void* Address(void* object) const { return address_(object); }
  const void* Address(const void* object) const { return address_(const_cast<void*>(object)); }
  // Typed access; nullptr when the field is not of type M.
  template <class M>
  M* As(void* object) const {
    return type_ == &ValueTypeOf<M>() ? static_cast<M*>(Address(object)) : nullptr;
  }
  template <class M>
  const M* As(const void* object) const {
    return type_ == &ValueTypeOf<M>() ? static_cast<const M*>(Address(object)) : nullptr;
  }

  void WriteJson(const void* object, Json& out) const {
    type_->write(Address(object), out, options_);
  }
  bool ReadJson(const Json& in, void* object, JsonReadContext& ctx) const {
    return type_->read(in, Address(object), ctx, options_);
  }

 private:
  friend class TypeInfo;
  template <class T>
  friend class TypeBuilder;
  std::string name_;
  const ValueType* type_ = nullptr;
  FieldOptions options_;
  std::function<void*(void*)> address_;
};

template <class T>
class TypeBuilder;

class TypeInfo {
 public:
  template <class T, class Base = void>
  static TypeBuilder<T> Build(std::string fullName);

  TypeInfo(TypeInfo&&) = default;
  TypeInfo& operator=(TypeInfo&&) = default;

  const std::string& FullName() const { return fullName_; }
  std::type_index CppType() const { return cppType_; }
  const TypeInfo* Base() const { return base_; }

  // This type, or one of its bases, is `other`.
  bool IsA(const TypeInfo& other) const;
  template <Described U>
  bool IsA() const;

  // Own fields, in declaration order.
  const std::vector<FieldInfo>& OwnFields() const { return ownFields_; }
  // Own fields, then the base's, then its base's...
  const std::vector<FieldInfo>& Fields() const { return allFields_; }
  // Exact name first, then ignoring case; nullptr when absent.
  const FieldInfo* FindField(std::string_view name) const;

  bool CanCreate() const { return create_ != nullptr; }
  // A new object of this type seen as a `B` (this type or a described base of it); nullptr when
  // the type has no factory or is not a B. B needs a virtual destructor unless it is this type.
  template <Described B>
  std::unique_ptr<B> Create() const;

  // Converts a pointer to an object of this type into a pointer to its `target` base subobject;
  // nullptr when `target` is not this type or one of its bases.
  void* Upcast(void* object, const TypeInfo& target) const;

  template <class X>
  const X* Extension() const {
    auto it = extensions_.find(std::type_index(typeid(X)));
    return it == extensions_.end() ? nullptr : static_cast<const X*>(it->second.get());
  }

 private:
  template <class T>
  friend class TypeBuilder;
  explicit TypeInfo(std::string fullName, std::type_index cppType)
      : fullName_(std::move(fullName)), cppType_(cppType) {}
  void Finish();

  std::string fullName_;
  std::type_index cppType_;
  const TypeInfo* base_ = nullptr;
  void* (*toBase_)(void*) = nullptr;
  void* (*create_)() = nullptr;
  void (*destroy_)(void*) = nullptr;
  std::vector<FieldInfo> ownFields_;
  std::vector<FieldInfo> allFields_;
  std::map<std::type_index, std::shared_ptr<void>> extensions_;
};

// The descriptor of a described type.
template <Described T>
const TypeInfo& TypeOf();

template <class T>
class TypeBuilder {
 public:
  // Declares a field (a data member of T or of one of T's bases not described on its own).
  template <class M, class C>
  TypeBuilder& Field(std::string name, M C::*member, FieldOptions options = {}) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the described class");
    FieldInfo f;
    f.name_ = std::move(name);
    f.type_ = &ValueTypeOf<M>();
    f.options_ = options;
    f.address_ = [member](void* object) -> void* {
      return &(static_cast<C*>(static_cast<T*>(object))->*member);
    };
    info_.ownFields_.push_back(std::move(f));
    return *this;
  }

  template <class X, class... A>
  TypeBuilder& With(A&&... args) {
    auto& slot = info_.extensions_[std::type_index(typeid(X))];
    if (!slot) slot = std::make_shared<X>();
    static_cast<X*>(slot.get())->template Add<T>(std::forward<A>(args)...);
    return *this;
  }

  TypeInfo Done() {
    info_.Finish();
    return std::move(info_);
  }

 private:
  friend class TypeInfo;
  explicit TypeBuilder(TypeInfo info) : info_(std::move(info)) {}
  TypeInfo info_;
};

template <class T, class Base>
TypeBuilder<T> TypeInfo::Build(std::string fullName) {
  TypeInfo info(std::move(fullName), std::type_index(typeid(T)));
  if constexpr (!std::is_void_v<Base>) {
    static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
    static_assert(Described<Base>, "the base class needs a descriptor of its own");
    info.base_ = &TypeOf<Base>();
    info.toBase_ = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
  }
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create_ = []() -> void* { return new T(); };
    info.destroy_ = [](void* p) { delete static_cast<T*>(p); };
  }
  return TypeBuilder<T>(std::move(info));
}

namespace detail {
void ReportInheritedDescriptor(const TypeInfo& found, const std::type_info& wanted);
}

template <Described T>
const TypeInfo& TypeOf() {
  const TypeInfo& t = detail::RawTypeOf<T>();
  if (t.CppType() != std::type_index(typeid(T))) detail::ReportInheritedDescriptor(t, typeid(T));
  return t;
}

template <Described U>
bool TypeInfo::IsA() const {
  return IsA(TypeOf<U>());
}

template <Described B>
std::unique_ptr<B> TypeInfo::Create() const {
  const TypeInfo& target = TypeOf<B>();
  if (!create_ || !IsA(target)) return nullptr;
  void* object = create_();
  return std::unique_ptr<B>(static_cast<B*>(Upcast(object, target)));
}

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  // Adds a descriptor (its bases are not added implicitly). The same descriptor again is a
  // no-op; another descriptor under a name or C++ type already taken is refused with an engine
  // error. Returns whether `type` is registered afterwards.
  bool Register(const TypeInfo& type);
  template <Described T>
  bool Register() {
    return Register(TypeOf<T>());
  }

  const TypeInfo* Find(std::string_view fullName) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  // Registration order.
  const std::vector<const TypeInfo*>& Types() const { return types_; }
  // The registered types that are-a `base` (itself included), in registration order.
  std::vector<const TypeInfo*> TypesDerivedFrom(const TypeInfo& base) const;
  void Clear() { types_.clear(); }

 private:
  std::vector<const TypeInfo*> types_;
};

}  // namespace engine
