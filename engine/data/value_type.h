#pragma once
// Value types: what the data layer knows about the C++ type of a record field, and how it goes
// to and from JSON. One `ValueType` exists per C++ type (`ValueTypeOf<M>()`); type descriptors
// (type_info.h) list fields by ValueType, and the JSON functions (json.h) walk them.
//
// Supported field types: bool; integers (8 to 64 bits, signed or not); float; double;
// std::string; enumerations (numbers, or names with FieldOptions::enumByName and a table from
// enum_table.h); described records (type_info.h); std::vector<T>; std::optional<T>;
// OrderedMap<K, V> with text, enumeration (names) or integer keys; nlohmann::ordered_json (kept
// as is). Other types do not compile as fields.
//
// JSON rules, per kind (writing / reading):
//   bool       true/false            / only true/false
//   integer    number                / an integral number in the type's range
//   float      shortest text of the float (0.1f -> 0.1, 3.0f -> 3.0) / any number in range
//   double     shortest text         / any number
//   string     string                / string; null reads as ""
//   enum       number (or name)      / an integral number, or a name (exact, then ignoring
//                                      case) or number text; a name the table lacks fails
//   record     object                / object; null resets the record to its defaults
//   vector     array                 / array; null reads as empty
//   optional   null when empty       / null empties it
//   map        object in insertion order / object, replacing the whole map; null empties it
// Non-finite floats and doubles are written as null (JSON has no NaN), which reads back as a
// wrong kind. A value of the wrong kind fails the read with a message naming its path.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/enum_table.h"
#include "engine/data/ordered_map.h"

namespace engine {

class TypeInfo;

// ---- Descriptor hook ---------------------------------------------------------------------------

// A type is described when it has `static const engine::TypeInfo& StaticType();` or when
// TypeInfoProvider<T> is specialized with `static const TypeInfo& Get();` (for types you cannot
// add members to).
template <class T>
struct TypeInfoProvider {};

template <class T>
concept Described = requires {
  { TypeInfoProvider<T>::Get() } -> std::same_as<const TypeInfo&>;
}
|| requires {
  { T::StaticType() } -> std::same_as<const TypeInfo&>;
};

namespace detail {
template <class T>
const TypeInfo& RawTypeOf() {
  if constexpr (requires { TypeInfoProvider<T>::Get(); }) {
    return TypeInfoProvider<T>::Get();
  } else {
    return T::StaticType();
  }
}
}  // namespace detail

// ---- Value types -------------------------------------------------------------------------------

enum class ValueKind {
  Bool,
  Integer,
  Float,
  Double,
  String,
  Enum,
  Record,
  Array,
  Optional,
  Map,
  Json
};

struct FieldOptions {
  bool enumByName = false;  // write enumerations as their names (reading takes either form)
};
// `.Field("GameType", &R::GameType, engine::ByName)`
inline constexpr FieldOptions ByName{true};

// Collects the error of a failed read, with the path to the faulty value.
class JsonReadContext {
 public:
  bool Fail(std::string message) {
    message_ = std::move(message);
    return false;
  }
  // Prepends a path segment on the way out of a failed read; returns false.
  bool InMember(std::string_view name);
  bool InElement(size_t index);
  bool InKey(std::string_view key);
  // "Leaderboards[1].ResetPeriod: expected an integer, found a string"
  std::string Message() const { return path_.empty() ? message_ : path_ + ": " + message_; }

 private:
  void Prepend(std::string segment);
  std::string path_;
  std::string message_;
};

using Json = nlohmann::ordered_json;

struct ValueType {
  ValueKind kind;
  int bits = 0;                                   // Integer, Enum
  bool isSigned = false;                          // Integer, Enum
  const ValueType* element = nullptr;             // Array and Optional element; Map value
  const ValueType* key = nullptr;                 // Map key
  const TypeInfo& (*record)() = nullptr;          // Record
  const EnumTableBase* (*enumTable)() = nullptr;  // Enum, when the enumeration has a table
  std::string (*name)() = nullptr;                // "int", "float", "string", "int[]", record name
  void (*write)(const void* value, Json& out, const FieldOptions& options) = nullptr;
  bool (*read)(const Json& in, void* value, JsonReadContext& ctx,
               const FieldOptions& options) = nullptr;

  std::string Name() const { return name(); }
};

template <class M>
struct Codec {
  static_assert(sizeof(M) == 0, "this type cannot be a record field (see value_type.h)");
};

template <class M>
const ValueType& ValueTypeOf() {
  static const ValueType type = [] {
    ValueType t{Codec<M>::kKind};
    t.name = &Codec<M>::Name;
    t.write = [](const void* v, Json& out, const FieldOptions& o) {
      Codec<M>::Write(*static_cast<const M*>(v), out, o);
    };
    t.read = [](const Json& in, void* v, JsonReadContext& ctx, const FieldOptions& o) {
      return Codec<M>::Read(in, *static_cast<M*>(v), ctx, o);
    };
    Codec<M>::Describe(t);
    return t;
  }();
  return type;
}

namespace detail {
std::string JsonKindName(const Json& j);  // "a string", "an object", ...
// Whether arrays and objects nest deeper than `levels` (checked without recursion).
bool JsonDeeperThan(const Json& j, size_t levels);
inline constexpr size_t kJsonMaxDepth = 512;  // json::kMaxDepth
bool WrongKind(JsonReadContext& ctx, std::string_view expected, const Json& found);
Json FloatToJson(float value);
Json DoubleToJson(double value);
void WriteRecord(const TypeInfo& type, const void* object, Json& out);
bool ReadRecord(const TypeInfo& type, const Json& in, void* object, JsonReadContext& ctx);
std::string RecordName(const TypeInfo& type);
// Integer range checks for JSON numbers.
bool ReadInteger(const Json& in, int64_t min, uint64_t max, bool& negative, uint64_t& magnitude,
                 JsonReadContext& ctx);
// Enumeration value from a JSON number or name.
bool ReadEnum(const Json& in, const EnumTableBase* table, int64_t min, uint64_t max, int64_t& out,
              JsonReadContext& ctx);
bool EnumFromKey(std::string_view key, const EnumTableBase* table, int64_t min, uint64_t max,
                 int64_t& out);
bool IntegerFromKey(std::string_view key, int64_t min, uint64_t max, bool& negative,
                    uint64_t& magnitude);

template <class I>
I FromMagnitude(bool negative, uint64_t magnitude) {
  if (negative) return static_cast<I>(0 - magnitude);  // two's complement wrap is in range here
  return static_cast<I>(magnitude);
}

template <class E>
const EnumTableBase* TableFor() {
  if constexpr (HasEnumTable<E>) {
    return &EnumTableOf<E>();
  } else {
    return nullptr;
  }
}
}  // namespace detail

// ---- Codecs ------------------------------------------------------------------------------------

template <>
struct Codec<bool> {
  static constexpr ValueKind kKind = ValueKind::Bool;
  static std::string Name() { return "bool"; }
  static void Describe(ValueType&) {}
  static void Write(bool v, Json& out, const FieldOptions&) { out = v; }
  static bool Read(const Json& in, bool& v, JsonReadContext& ctx, const FieldOptions&) {
    if (!in.is_boolean()) return detail::WrongKind(ctx, "a boolean", in);
    v = in.get<bool>();
    return true;
  }
};

template <class M>
requires(std::is_integral_v<M> && !std::is_same_v<M, bool> &&
         !std::is_same_v<M, char>) struct Codec<M> {
  static constexpr ValueKind kKind = ValueKind::Integer;
  static std::string Name() {
    std::string n = std::is_signed_v<M> ? "int" : "uint";
    return n + std::to_string(sizeof(M) * 8);
  }
  static void Describe(ValueType& t) {
    t.bits = static_cast<int>(sizeof(M) * 8);
    t.isSigned = std::is_signed_v<M>;
  }
  static void Write(M v, Json& out, const FieldOptions&) {
    if constexpr (std::is_signed_v<M>) {
      out = static_cast<int64_t>(v);
    } else {
      out = static_cast<uint64_t>(v);
    }
  }
  static bool Read(const Json& in, M& v, JsonReadContext& ctx, const FieldOptions&) {
    bool negative = false;
    uint64_t magnitude = 0;
    if (!detail::ReadInteger(in, static_cast<int64_t>(std::numeric_limits<M>::min()),
                             static_cast<uint64_t>(std::numeric_limits<M>::max()), negative,
                             magnitude, ctx))
      return false;
    v = detail::FromMagnitude<M>(negative, magnitude);
    return true;
  }
};

template <>
struct Codec<float> {
  static constexpr ValueKind kKind = ValueKind::Float;
  static std::string Name() { return "float"; }
  static void Describe(ValueType&) {}
  static void Write(float v, Json& out, const FieldOptions&) { out = detail::FloatToJson(v); }
  static bool Read(const Json& in, float& v, JsonReadContext& ctx, const FieldOptions&) {
    if (!in.is_number()) return detail::WrongKind(ctx, "a number", in);
    // Beyond the midpoint between the largest float and 2^128 a double rounds to infinity.
    constexpr double kLimit = 3.4028235677973366e+38;
    const double d = in.get<double>();
    if (d >= kLimit || d <= -kLimit) return ctx.Fail("number out of the float range");
    v = static_cast<float>(d);
    return true;
  }
};

template <>
struct Codec<double> {
  static constexpr ValueKind kKind = ValueKind::Double;
  static std::string Name() { return "double"; }
  static void Describe(ValueType&) {}
  static void Write(double v, Json& out, const FieldOptions&) { out = detail::DoubleToJson(v); }
  static bool Read(const Json& in, double& v, JsonReadContext& ctx, const FieldOptions&) {
    if (!in.is_number()) return detail::WrongKind(ctx, "a number", in);
    v = in.get<double>();
    return true;
  }
};

template <>
struct Codec<std::string> {
  static constexpr ValueKind kKind = ValueKind::String;
  static std::string Name() { return "string"; }
  static void Describe(ValueType&) {}
  static void Write(const std::string& v, Json& out, const FieldOptions&) { out = v; }
  static bool Read(const Json& in, std::string& v, JsonReadContext& ctx, const FieldOptions&) {
    if (in.is_null()) {
      v.clear();
      return true;
    }
    if (!in.is_string()) return detail::WrongKind(ctx, "a string", in);
    v = in.get_ref<const std::string&>();
    return true;
  }
};

template <class M>
requires std::is_enum_v<M>
struct Codec<M> {
  using U = std::underlying_type_t<M>;
  static constexpr ValueKind kKind = ValueKind::Enum;
  static std::string Name() {
    if (const EnumTableBase* t = detail::TableFor<M>()) return std::string(t->FullName());
    return "enum";
  }
  static void Describe(ValueType& t) {
    t.bits = static_cast<int>(sizeof(U) * 8);
    t.isSigned = std::is_signed_v<U>;
    if constexpr (HasEnumTable<M>) t.enumTable = &detail::TableFor<M>;
  }
  static void Write(M v, Json& out, const FieldOptions& o) {
    if constexpr (HasEnumTable<M>) {
      if (o.enumByName) {
        out = NameOf(v);
        return;
      }
    }
    if constexpr (std::is_signed_v<U>) {
      out = static_cast<int64_t>(static_cast<U>(v));
    } else {
      out = static_cast<uint64_t>(static_cast<U>(v));
    }
  }
  static bool Read(const Json& in, M& v, JsonReadContext& ctx, const FieldOptions&) {
    int64_t value = 0;
    if (!detail::ReadEnum(in, detail::TableFor<M>(),
                          static_cast<int64_t>(std::numeric_limits<U>::min()),
                          static_cast<uint64_t>(std::numeric_limits<U>::max()), value, ctx))
      return false;
    v = static_cast<M>(static_cast<U>(value));
    return true;
  }
};

template <Described M>
struct Codec<M> {
  static constexpr ValueKind kKind = ValueKind::Record;
  static std::string Name() { return detail::RecordName(detail::RawTypeOf<M>()); }
  static void Describe(ValueType& t) { t.record = &detail::RawTypeOf<M>; }
  static void Write(const M& v, Json& out, const FieldOptions&) {
    detail::WriteRecord(detail::RawTypeOf<M>(), &v, out);
  }
  static bool Read(const Json& in, M& v, JsonReadContext& ctx, const FieldOptions&) {
    if (in.is_null()) {
      if constexpr (std::is_default_constructible_v<M> && std::is_move_assignable_v<M>) {
        v = M{};
        return true;
      } else {
        return ctx.Fail("null for a record that has no defaults");
      }
    }
    return detail::ReadRecord(detail::RawTypeOf<M>(), in, &v, ctx);
  }
};

template <class E>
struct Codec<std::vector<E>> {
  static constexpr ValueKind kKind = ValueKind::Array;
  static std::string Name() { return ValueTypeOf<E>().Name() + "[]"; }
  static void Describe(ValueType& t) { t.element = &ValueTypeOf<E>(); }
  static void Write(const std::vector<E>& v, Json& out, const FieldOptions& o) {
    out = Json::array();
    for (const auto& e : v) {
      Json item;
      Codec<E>::Write(e, item, o);
      out.push_back(std::move(item));
    }
  }
  static bool Read(const Json& in, std::vector<E>& v, JsonReadContext& ctx, const FieldOptions& o) {
    static_assert(std::is_default_constructible_v<E>, "array elements need a default constructor");
    if (in.is_null()) {
      v.clear();
      return true;
    }
    if (!in.is_array()) return detail::WrongKind(ctx, "an array", in);
    std::vector<E> items;
    items.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      E item{};
      if (!Codec<E>::Read(in[i], item, ctx, o)) return ctx.InElement(i);
      items.push_back(std::move(item));
    }
    v = std::move(items);
    return true;
  }
};

template <class E>
struct Codec<std::optional<E>> {
  static constexpr ValueKind kKind = ValueKind::Optional;
  static std::string Name() { return ValueTypeOf<E>().Name() + "?"; }
  static void Describe(ValueType& t) { t.element = &ValueTypeOf<E>(); }
  static void Write(const std::optional<E>& v, Json& out, const FieldOptions& o) {
    if (!v) {
      out = nullptr;
    } else {
      Codec<E>::Write(*v, out, o);
    }
  }
  static bool Read(const Json& in, std::optional<E>& v, JsonReadContext& ctx,
                   const FieldOptions& o) {
    if (in.is_null()) {
      v.reset();
      return true;
    }
    E item{};
    if (!Codec<E>::Read(in, item, ctx, o)) return false;
    v = std::move(item);
    return true;
  }
};

template <class K, class V>
struct Codec<OrderedMap<K, V>> {
  static_assert(std::is_same_v<K, std::string> || (std::is_enum_v<K> && HasEnumTable<K>) ||
                    (std::is_integral_v<K> && !std::is_same_v<K, bool>),
                "map keys are text, integers or enumerations with a name table");
  static constexpr ValueKind kKind = ValueKind::Map;
  static std::string Name() {
    return "map<" + ValueTypeOf<K>().Name() + ", " + ValueTypeOf<V>().Name() + ">";
  }
  static void Describe(ValueType& t) {
    t.key = &ValueTypeOf<K>();
    t.element = &ValueTypeOf<V>();
  }
  static std::string KeyText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
      return key;
    } else if constexpr (std::is_enum_v<K>) {
      return NameOf(key);
    } else {
      return std::to_string(key);
    }
  }
  static bool KeyFrom(std::string_view text, K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
      key = std::string(text);
      return true;
    } else if constexpr (std::is_enum_v<K>) {
      using U = std::underlying_type_t<K>;
      int64_t value = 0;
      if (!detail::EnumFromKey(text, detail::TableFor<K>(),
                               static_cast<int64_t>(std::numeric_limits<U>::min()),
                               static_cast<uint64_t>(std::numeric_limits<U>::max()), value))
        return false;
      key = static_cast<K>(static_cast<U>(value));
      return true;
    } else {
      bool negative = false;
      uint64_t magnitude = 0;
      if (!detail::IntegerFromKey(text, static_cast<int64_t>(std::numeric_limits<K>::min()),
                                  static_cast<uint64_t>(std::numeric_limits<K>::max()), negative,
                                  magnitude))
        return false;
      key = detail::FromMagnitude<K>(negative, magnitude);
      return true;
    }
  }
  static void Write(const OrderedMap<K, V>& v, Json& out, const FieldOptions& o) {
    out = Json::object();
    for (const auto& [key, value] : v) {
      Json item;
      Codec<V>::Write(value, item, o);
      out[KeyText(key)] = std::move(item);
    }
  }
  static bool Read(const Json& in, OrderedMap<K, V>& v, JsonReadContext& ctx,
                   const FieldOptions& o) {
    static_assert(std::is_default_constructible_v<V>, "map values need a default constructor");
    if (in.is_null()) {
      v.clear();
      return true;
    }
    if (!in.is_object()) return detail::WrongKind(ctx, "an object", in);
    OrderedMap<K, V> items;
    for (const auto& [text, value] : in.items()) {
      K key{};
      if (!KeyFrom(text, key)) {
        ctx.Fail("key \"" + text + "\" is not a " + ValueTypeOf<K>().Name());
        return false;
      }
      V item{};
      if (!Codec<V>::Read(value, item, ctx, o)) return ctx.InKey(text);
      items.Set(key, std::move(item));
    }
    v = std::move(items);
    return true;
  }
};

template <>
struct Codec<Json> {
  static constexpr ValueKind kKind = ValueKind::Json;
  static std::string Name() { return "json"; }
  static void Describe(ValueType&) {}
  static void Write(const Json& v, Json& out, const FieldOptions&) { out = v; }
  static bool Read(const Json& in, Json& v, JsonReadContext& ctx, const FieldOptions&) {
    if (detail::JsonDeeperThan(in, detail::kJsonMaxDepth))
      return ctx.Fail("nested deeper than " + std::to_string(detail::kJsonMaxDepth) + " levels");
    v = in;
    return true;
  }
};

}  // namespace engine
