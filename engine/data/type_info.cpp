/*
 * Completes type descriptors with a flattened field list, answers questions about base types, and
 * keeps the registry. Done() calls Finish, which fills the allFields_ that FindField searches.
 * Base types are reached through base_, with toBase_ adjusting the object pointer at each step.
 */
#include "engine/data/type_info.h"

#include <set>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/text/letter_case.h"

namespace engine {

void TypeInfo::Finish() {
  allFields_ = ownFields_;
  if (base_) {
    // The base's fields take a pointer to the base; reach it through this type's upcast.
    void* (*toBase)(void*) = toBase_;
    for (const FieldInfo& f : base_->Fields()) {
      FieldInfo copy = f;
      // Captures toBase and the base's accessor by value, not this, because Done() moves the
      // TypeInfo away after Finish. The base's list is already flattened, so a grandparent's field
      // goes through two upcasts.
      copy.address_ = [toBase, inner = f.address_](void* object) { return inner(toBase(object)); };
      allFields_.push_back(std::move(copy));
    }
  }
  std::set<std::string> names;
  for (const FieldInfo& f : allFields_)
    if (!names.insert(f.Name()).second)
      log::Error("Type " + fullName_ + " declares the field \"" + f.Name() + "\" twice");
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t == &other || t->cppType_ == other.cppType_) return true;
  return false;
}

// Own fields come first in allFields_, so a name repeated in a base finds the derived class's
// field.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const FieldInfo& f : allFields_)
    if (f.Name() == name) return &f;
  for (const FieldInfo& f : allFields_)
    if (EqualsIgnoreCase(f.Name(), name)) return &f;
  return nullptr;
}

void* TypeInfo::Upcast(void* object, const TypeInfo& target) const {
  const TypeInfo* t = this;
  while (t && t != &target && t->cppType_ != target.cppType_) {
    if (!t->base_) return nullptr;
    // Must run before t moves on, since toBase_ expects a pointer to an object of t's type.
    object = t->toBase_(object);
    t = t->base_;
  }
  return t ? object : nullptr;
}

void detail::ReportInheritedDescriptor(const TypeInfo& found, const std::type_info& wanted) {
  log::Error("Type " + FullTypeName(wanted) + " has no descriptor of its own; it inherits " +
             found.FullName() + "'s");
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

bool TypeRegistry::Register(const TypeInfo& type) {
  for (const TypeInfo* t : types_) {
    // Tested first, as a descriptor would otherwise clash with its own name.
    if (t == &type) return true;
    if (t->FullName() == type.FullName() || t->CppType() == type.CppType()) {
      log::Error("Type registry: " + type.FullName() + " clashes with the registered " +
                 t->FullName());
      return false;
    }
  }
  // Only the pointer is kept, so the descriptor must outlive its registration.
  types_.push_back(&type);
  return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view fullName) const {
  for (const TypeInfo* t : types_)
    if (t->FullName() == fullName) return t;
  return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  for (const TypeInfo* t : types_)
    if (t->CppType() == type) return t;
  return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::TypesDerivedFrom(const TypeInfo& base) const {
  std::vector<const TypeInfo*> out;
  for (const TypeInfo* t : types_)
    if (t->IsA(base)) out.push_back(t);
  return out;
}

}  // namespace engine
