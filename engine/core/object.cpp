/*
 * Hands out the ids that weak handles test, from one shared table of slots. Construction takes a
 * freed slot or appends one, and copies its generation into the id. Revoking bumps the generation,
 * so earlier ids stop matching even after the destructor frees the index for reuse.
 */
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
  uint32_t generation = 1;
  bool live = false;
};

struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 unused
  std::vector<uint32_t> freeList;
};

Registry& Reg() {
  static Registry* reg = new Registry();  // never destroyed: objects may outlive static teardown
  return *reg;
}

}  // namespace

Object::Object() {
  Registry& r = Reg();
  uint32_t index;
  if (!r.freeList.empty()) {
    index = r.freeList.back();
    r.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
  }
  Slot& s = r.slots[index];
  s.live = true;
  id_ = {index, s.generation};
}

Object::~Object() {
  Revoke();
  Reg().freeList.push_back(id_.index);
}

void Object::Revoke() {
  Slot& s = Reg().slots[id_.index];
  if (s.live && s.generation == id_.generation) {
    s.live = false;
    // Generation 0 marks a null id, so a wrap past 4294967295 restarts at 1.
    if (++s.generation == 0) s.generation = 1;
  }
}

bool Object::IsAlive() const { return IsLive(id_); }

bool Object::IsLive(ObjectId id) {
  if (id.IsNull()) return false;
  const Registry& r = Reg();
  if (id.index >= r.slots.size()) return false;
  const Slot& s = r.slots[id.index];
  return s.live && s.generation == id.generation;
}

}  // namespace engine
