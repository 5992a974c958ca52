#pragma once
// JSON for described records (type_info.h) and the field types of value_type.h, on nlohmann's
// ordered JSON.
//
// Writing: compact text (no spaces), members in field order (a derived record's own fields
// first, then its base's), every field written (empty optionals as null), enumerations as
// numbers unless the field is declared ByName, floats as their shortest text with ".0" on whole
// values (0.1f -> 0.1, 3.0f -> 3.0, 1e20f -> 1E+20). Strings are UTF-8 with `"`, `\` and control
// characters escaped (and U+0085, U+2028, U+2029); malformed UTF-8 becomes U+FFFD.
//
// Reading: JSON members are matched to fields by exact name, else ignoring case; members that
// match no field are ignored; fields without a member keep their defaults (the target starts
// from T{}). Text that is not JSON (see `Parse`), or a member of the wrong kind anywhere inside, fails the
// whole read: the target is left untouched, the error goes to the engine error log and to
// `*error` (when given), and the call returns false.
//
//   std::string text = engine::json::Serialize(log);        // {"BonusStatus":0,...}
//   Leaderboard board;
//   if (!engine::json::Deserialize(text, board)) { ... }     // board keeps its old value

#include <string>
#include <string_view>

#include "engine/data/type_info.h"
#include "engine/data/value_type.h"

namespace engine::json {

// Arrays and objects nest at most this deep, in text read and in values written or read into
// Json-kind fields; deeper input fails with an error instead of exhausting the stack.
inline constexpr size_t kMaxDepth = detail::kJsonMaxDepth;

// Compact text of a JSON value, with the float rules above. Parts nested deeper than
// `kMaxDepth` are written as null, with an engine error.
std::string Dump(const Json& value);
// Parses JSON text; false with a message on malformed text (nothing thrown): anything after
// the value (a NUL byte included), or nesting deeper than `kMaxDepth`, is malformed.
bool Parse(std::string_view text, Json& out, std::string* error = nullptr);

template <class T>
Json ToJson(const T& value) {
  Json out;
  Codec<T>::Write(value, out, FieldOptions{});
  return out;
}

template <class T>
std::string Serialize(const T& value) {
  return Dump(ToJson(value));
}

namespace detail {
void ReportReadError(std::string_view typeName, const std::string& message, std::string* error);
}

template <class T>
bool FromJson(const Json& in, T& out, std::string* error = nullptr) {
  static_assert(std::is_default_constructible_v<T>, "the target needs a default constructor");
  T value{};
  JsonReadContext ctx;
  if (!Codec<T>::Read(in, value, ctx, FieldOptions{})) {
    detail::ReportReadError(ValueTypeOf<T>().Name(), ctx.Message(), error);
    return false;
  }
  out = std::move(value);
  return true;
}

template <class T>
bool Deserialize(std::string_view text, T& out, std::string* error = nullptr) {
  Json parsed;
  std::string message;
  if (!Parse(text, parsed, &message)) {
    detail::ReportReadError(ValueTypeOf<T>().Name(), message, error);
    return false;
  }
  return FromJson(parsed, out, error);
}

}  // namespace engine::json
