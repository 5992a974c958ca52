/*
 * Connects a component to the world through its owner: enabling, routines and time are forwarded
 * there, while type names come from C++ run-time type information. The forwarding calls
 * dereference the owner, so they need a component already attached to an object.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

World& Component::world() const { return owner_->world(); }
const Time& Component::time() const { return owner_->world().time(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored even without an owner; the world is told only when there is one and the
  // component is not destroyed.
  if (!destroyed_ && owner_) owner_->world().Sync(this);
}

bool Component::IsActiveAndEnabled() const {
  return !destroyed_ && enabled_ && owner_ && owner_->ActiveInHierarchy() && !owner_->IsDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { world().routines().Stop(handle); }

void Component::StopAllRoutines() { world().routines().StopAllOf(*this); }

std::string FullTypeName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it must be released with std::free, not
  // delete.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
  // The search resumes at the replaced spot, so "A::B::C" becomes "A.B.C" in one pass.
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at))
    name.replace(at, 2, ".");
  return name;
}

// Component is polymorphic, so typeid on the object yields the derived class.
std::string Component::TypeName() const { return FullTypeName(typeid(*this)); }

std::string Component::Text() const {
  return (owner_ ? owner_->Name() : std::string("null")) + " (" + TypeName() + ")";
}

}  // namespace engine
