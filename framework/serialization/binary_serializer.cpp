/*
 * Writes an object's fields one after another as bytes and reads them back, using the type's field
 * list for the order. The output holds no names or type marks, so both sides must use the same
 * fields in the same order. Integers and floats take four bytes, bools one, and strings a
 * variable-length byte count followed by their bytes. Reading stops at the first field the data
 * cannot fill.
 */
#include "framework/serialization/binary_serializer.h"

#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "engine/text/utf8.h"

namespace NQCore::Serialization {

namespace {

enum class Encoding { Int32, Float, Bool, String, None };

// Writer and reader both choose by this function, so they agree on which fields are skipped.
// Integers that are unsigned or not 32 bits wide fall under None.
Encoding EncodingOf(const engine::ValueType& t) {
  switch (t.kind) {
    case engine::ValueKind::Integer:
      return t.bits == 32 && t.isSigned ? Encoding::Int32 : Encoding::None;
    case engine::ValueKind::Float:
      return Encoding::Float;
    case engine::ValueKind::Bool:
      return Encoding::Bool;
    case engine::ValueKind::String:
      return Encoding::String;
    default:
      return Encoding::None;
  }
}

void Unhandled(const engine::FieldInfo& field) {
  engine::log::Error(std::string(BinarySerializer::kUnhandledType) + field.Type().Name());
}

void PutU32(Bytes& out, uint32_t v) {
  // The lowest byte goes first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool U32(uint32_t& v) {
    // `pos_` never passes the end, so this subtraction cannot wrap around.
    if (bytes_.size() - pos_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
  }
  bool Byte(uint8_t& v) {
    if (pos_ >= bytes_.size()) return false;
    v = bytes_[pos_++];
    return true;
  }
  // The length prefix of a string: at most 5 bytes, within the 32-bit signed range.
  bool Length(uint32_t& length, std::string& error) {
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      uint8_t b = 0;
      if (!Byte(b)) {
        error = "the data ends inside a length prefix";
        return false;
      }
      // Each byte adds seven bits, lowest group first: AC 02 gives 44 + (2 << 7) = 300.
      value |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) {
        // The fifth byte supplies bits 28 and up. 0x07 still fits, with a maximum of 0x7FFFFFFF,
        // while 0x08 would set the sign bit.
        if ((shift == 28 && b > 0x07)) {
          error = "a length prefix beyond the 32-bit range";
          return false;
        }
        length = value;
        return true;
      }
    }
    error = "a length prefix longer than 5 bytes";
    return false;
  }
  bool Text(uint32_t length, std::string& out) {
    // Checked before anything is reserved, so a huge length prefix in short data fails without a
    // large allocation.
    if (bytes_.size() - pos_ < length) return false;
    const std::string_view raw(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    out.clear();
    out.reserve(length);
    // Valid sequences are copied unchanged and invalid ones become the replacement character, so
    // the result can differ in size from `length`.
    for (size_t at = 0; at < raw.size();) {
      const size_t start = at;
      bool valid = true;
      engine::utf8::Decode(raw, at, &valid);
      if (valid) {
        out.append(raw.substr(start, at - start));
      } else {
        engine::utf8::Append(out, engine::utf8::kReplacement);
      }
    }
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace

Bytes BinarySerializer::Serialize(const void* object, const engine::TypeInfo& type) {
  Bytes out;
  for (const engine::FieldInfo& field : type.Fields()) {
    const void* at = field.Address(object);
    switch (EncodingOf(field.Type())) {
      case Encoding::Int32: {
        int32_t v;
        std::memcpy(&v, at, sizeof v);
        PutU32(out, static_cast<uint32_t>(v));
        break;
      }
      case Encoding::Float: {
        // The bit pattern is stored as it is, without rounding: 1.0f is written as 00 00 80 3F.
        uint32_t bits;
        std::memcpy(&bits, at, sizeof bits);
        PutU32(out, bits);
        break;
      }
      case Encoding::Bool:
        out.push_back(*static_cast<const bool*>(at) ? 1 : 0);
        break;
      case Encoding::String: {
        const std::string& s = *static_cast<const std::string*>(at);
        uint64_t n = s.size();
        // The high bit marks that another byte follows, so 300 becomes AC 02. The do-while still
        // writes a single 0 for an empty string.
        do {
          uint8_t b = n & 0x7F;
          n >>= 7;
          if (n) b |= 0x80;
          out.push_back(b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
        break;
      }
      case Encoding::None:
        Unhandled(field);
        break;
    }
  }
  return out;
}

ReadResult BinarySerializer::Deserialize(void* target, const engine::TypeInfo& type,
                                         std::span<const uint8_t> bytes) {
  Reader in(bytes);
  ReadResult result;
  // Fields read before the failing one have already been overwritten in the target; the failing
  // field and those after it keep their values.
  auto fail = [&](const engine::FieldInfo& field, std::string what) {
    result.ok = false;
    result.error = field.Name() + ": " + what;
    return result;
  };
  for (const engine::FieldInfo& field : type.Fields()) {
    void* at = field.Address(target);
    switch (EncodingOf(field.Type())) {
      case Encoding::Int32:
      case Encoding::Float: {
        uint32_t bits;
        if (!in.U32(bits)) return fail(field, "the data ends before the field");
        std::memcpy(at, &bits, sizeof bits);
        break;
      }
      case Encoding::Bool: {
        uint8_t b;
        if (!in.Byte(b)) return fail(field, "the data ends before the field");
        *static_cast<bool*>(at) = b != 0;
        break;
      }
      case Encoding::String: {
        uint32_t length = 0;
        std::string error;
        if (!in.Length(length, error)) return fail(field, error);
        std::string text;
        if (!in.Text(length, text)) return fail(field, "the text runs past the end of the data");
        *static_cast<std::string*>(at) = std::move(text);
        break;
      }
      // The writer put out no bytes for such a field, so none are consumed and the next field
      // still lines up. The target's value stays.
      case Encoding::None:
        Unhandled(field);
        break;
    }
  }
  // Bytes left over after the last field are not reported.
  return result;
}

}  // namespace NQCore::Serialization
