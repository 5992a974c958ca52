#pragma once
// A compact binary form for flat records described by a type descriptor (engine/data/type_info.h).
//
// A record is the concatenation of its fields' encodings, own fields first, then its bases',
// each in declaration order; no header, names, count, alignment or terminator:
//   int32   4 bytes, little-endian two's complement
//   float   4 bytes, IEEE 754 single precision, little-endian
//   bool    1 byte, 1 or 0 (reading: any non-zero byte is true)
//   string  the number of UTF-8 bytes as an unsigned varint (7 bits per byte, least significant
//           group first, 0x80 on every byte but the last), then the bytes
// Any other field type is not encoded: nothing is written or read for it, and
// "BinarySerializer unhandled type: <type name>" goes to the engine's error log each time.
//
// Reading is safe on any input: it never reads past the data and never allocates more than the
// data holds. It fails (with a message) when the data ends before a field is complete, when a
// length prefix is longer than 5 bytes or beyond the 32-bit signed range, or when a length runs
// past the end of the data; the fields read before the failure stay set on the target. Bytes
// that are not valid UTF-8 read as U+FFFD. Bytes left over after the last field are ignored.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/data/type_info.h"

namespace NQCore::Serialization {

using Bytes = std::vector<uint8_t>;

struct ReadResult {
  bool ok = true;
  std::string error;  // what went wrong, with the field's name
  explicit operator bool() const { return ok; }
};

class BinarySerializer {
 public:
  static constexpr std::string_view kUnhandledType = "BinarySerializer unhandled type: ";

  // `object` points to an object of `type` (its most derived described type).
  static Bytes Serialize(const void* object, const engine::TypeInfo& type);
  // The record's own descriptor; for a polymorphic record, that of its dynamic type when that
  // type is registered (engine::TypeRegistry), else T's.
  template <engine::Described T>
  static Bytes Serialize(const T& object) {
    const void* most = &object;
    const engine::TypeInfo& type = DynamicType(object, most);
    return Serialize(most, type);
  }

  static ReadResult Deserialize(void* target, const engine::TypeInfo& type,
                                std::span<const uint8_t> bytes);
  template <engine::Described T>
  static ReadResult Deserialize(T& target, std::span<const uint8_t> bytes) {
    const void* most = &target;
    const engine::TypeInfo& type = DynamicType(target, most);
    return Deserialize(const_cast<void*>(most), type, bytes);
  }
  // A new object of `objType` (seen as a B) filled from `bytes`; null when the type cannot be
  // made or the data is bad (the message goes to `error` when given).
  template <engine::Described B>
  static std::unique_ptr<B> Deserialize(const engine::TypeInfo& objType,
                                        std::span<const uint8_t> bytes,
                                        std::string* error = nullptr) {
    std::unique_ptr<B> object = objType.Create<B>();
    if (!object) {
      if (error) *error = "cannot create " + objType.FullName();
      return nullptr;
    }
    ReadResult r = Deserialize(*object, bytes);
    if (!r) {
      if (error) *error = r.error;
      return nullptr;
    }
    return object;
  }
  template <engine::Described T>
  static std::unique_ptr<T> Deserialize(std::span<const uint8_t> bytes,
                                        std::string* error = nullptr) {
    return Deserialize<T>(engine::TypeOf<T>(), bytes, error);
  }

 private:
  // The descriptor to use for `object`, and in `most` the address of its most derived object.
  template <class T>
  static const engine::TypeInfo& DynamicType(const T& object, const void*& most) {
    if constexpr (std::is_polymorphic_v<T>) {
      if (const engine::TypeInfo* found = engine::TypeRegistry::Global().Find(typeid(object));
          found && found->IsA(engine::TypeOf<T>())) {
        most = dynamic_cast<const void*>(&object);
        return *found;
      }
    }
    most = &object;
    return engine::TypeOf<T>();
  }
};

}  // namespace NQCore::Serialization
