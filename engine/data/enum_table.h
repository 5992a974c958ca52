#pragma once
// Enumeration tables: value <-> member name and description text, one declaration per
// enumeration. Used for state names, sound ids, JSON keys and analytics values.
//
// Declare the table after the enumeration, in the namespace that encloses it (or its class);
// the second argument is the enumeration's full name as the app prints it:
//
//   class MiniGames { public: enum class GameType : int32_t { none, VizoRevov, ZudorovodIviz }; };
//   ENGINE_ENUM(MiniGames::GameType, "MiniGames+GameType", none, VizoRevov, ZudorovodIviz)
//
//   enum class SupportedLocales : int32_t { Unknown = -1, English = 0, German = 1 };
//   ENGINE_ENUM_DESCRIBED(SupportedLocales, "SupportedLocales",
//                         (Unknown, ""), (English, "F2P,RM"), (German, "RM"))
//
// Up to 256 members per macro. The macros also make the enumeration format by name in
// engine::Format ("{0}" -> "VizoRevov").
//
// The names are the members' C++ names, spelled as written. A table need not list every member;
// members are listed in declaration order by convention, and the first entry wins when two
// entries share a value. A table with names the preprocessor cannot produce can be written by
// hand as the function the macros define:
//
//   inline const engine::EnumTable<E>& EngineEnumTable(std::type_identity<E>) {
//     static const engine::EnumTable<E> table("E", {{E::a, "a-name", "description"}});
//     return table;
//   }
//   inline std::string EngineEnumName(E v) { return engine::NameOf(v); }  // formats by name
//
// Queries: NameOf(e) (the name, or the number as text when the value has no entry),
// TryParse<E>(name) (exact name; ignoreCase optional; numbers are not names), DescriptionOf(e)
// (the description; else the name; else the number as text), IsDefined(e), EnumTableOf<E>().

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

struct EnumEntry {
  int64_t value;
  std::string_view name;
  std::string_view description;
};

// The table of one enumeration, type-erased (values as int64).
class EnumTableBase {
 public:
  EnumTableBase(std::string_view fullName, std::vector<EnumEntry> entries)
      : fullName_(fullName), entries_(std::move(entries)) {}

  std::string_view FullName() const { return fullName_; }
  const std::vector<EnumEntry>& Entries() const { return entries_; }
  const EnumEntry* FindValue(int64_t value) const;
  const EnumEntry* FindName(std::string_view name, bool ignoreCase = false) const;

 private:
  std::string_view fullName_;
  std::vector<EnumEntry> entries_;
};

template <class E>
class EnumTable : public EnumTableBase {
  static_assert(std::is_enum_v<E>);

 public:
  struct Entry {
    E value;
    std::string_view name;
    std::string_view description = {};
  };
  EnumTable(std::string_view fullName, std::initializer_list<Entry> entries)
      : EnumTableBase(fullName, Convert(entries)) {}

  static int64_t ToInt(E value) {
    return static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value));
  }

 private:
  static std::vector<EnumEntry> Convert(std::initializer_list<Entry> entries) {
    std::vector<EnumEntry> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back({ToInt(e.value), e.name, e.description});
    return out;
  }
};

namespace detail {
void EngineEnumTable() = delete;  // lookup anchor for the ADL hook
template <class E>
concept TabledEnum = std::is_enum_v<E> && requires {
  { EngineEnumTable(std::type_identity<E>{}) } -> std::convertible_to<const EnumTableBase&>;
};
template <class E>
const EnumTable<E>& TableOf() {
  return EngineEnumTable(std::type_identity<E>{});
}
std::string NumberText(int64_t value);
}  // namespace detail

template <class E>
concept HasEnumTable = detail::TabledEnum<E>;

template <HasEnumTable E>
const EnumTable<E>& EnumTableOf() {
  return detail::TableOf<E>();
}

template <HasEnumTable E>
bool IsDefined(E value) {
  return EnumTableOf<E>().FindValue(EnumTable<E>::ToInt(value)) != nullptr;
}

template <HasEnumTable E>
std::string NameOf(E value) {
  const int64_t v = EnumTable<E>::ToInt(value);
  const EnumEntry* e = EnumTableOf<E>().FindValue(v);
  return e ? std::string(e->name) : detail::NumberText(v);
}

template <HasEnumTable E>
std::string DescriptionOf(E value) {
  const int64_t v = EnumTable<E>::ToInt(value);
  const EnumEntry* e = EnumTableOf<E>().FindValue(v);
  if (!e) return detail::NumberText(v);
  return std::string(e->description.empty() ? e->name : e->description);
}

template <HasEnumTable E>
std::optional<E> TryParse(std::string_view name, bool ignoreCase = false) {
  const EnumEntry* e = EnumTableOf<E>().FindName(name, ignoreCase);
  if (!e) return std::nullopt;
  return static_cast<E>(static_cast<std::underlying_type_t<E>>(e->value));
}

}  // namespace engine

// ---- Declaration macros ------------------------------------------------------------------------

#define ENGINE_ENUM_PARENS ()
#define ENGINE_ENUM_EXPAND(...) \
  ENGINE_ENUM_EXPAND4(ENGINE_ENUM_EXPAND4(ENGINE_ENUM_EXPAND4(ENGINE_ENUM_EXPAND4(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND4(...) \
  ENGINE_ENUM_EXPAND3(ENGINE_ENUM_EXPAND3(ENGINE_ENUM_EXPAND3(ENGINE_ENUM_EXPAND3(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND3(...) \
  ENGINE_ENUM_EXPAND2(ENGINE_ENUM_EXPAND2(ENGINE_ENUM_EXPAND2(ENGINE_ENUM_EXPAND2(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND2(...) \
  ENGINE_ENUM_EXPAND1(ENGINE_ENUM_EXPAND1(ENGINE_ENUM_EXPAND1(ENGINE_ENUM_EXPAND1(__VA_ARGS__))))
#define ENGINE_ENUM_EXPAND1(...) __VA_ARGS__
// Applies macro(x) to each argument (up to 256).
#define ENGINE_ENUM_FOR_EACH(macro, ...) \
  __VA_OPT__(ENGINE_ENUM_EXPAND(ENGINE_ENUM_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define ENGINE_ENUM_FOR_EACH_HELPER(macro, a1, ...) \
  macro(a1) __VA_OPT__(ENGINE_ENUM_FOR_EACH_AGAIN ENGINE_ENUM_PARENS(macro, __VA_ARGS__))
#define ENGINE_ENUM_FOR_EACH_AGAIN() ENGINE_ENUM_FOR_EACH_HELPER

#define ENGINE_ENUM_ENTRY_(member) {Enum_::member, #member, {}},
#define ENGINE_ENUM_DESCRIBED_ENTRY_(member, description) {Enum_::member, #member, description},
#define ENGINE_ENUM_DESCRIBED_(pair) ENGINE_ENUM_DESCRIBED_ENTRY_ pair

#define ENGINE_ENUM_DEFINE_(Type, FullName, ...)                            \
  [[maybe_unused]] inline const ::engine::EnumTable<Type>& EngineEnumTable( \
      ::std::type_identity<Type>) {                                         \
    using Enum_ = Type;                                                     \
    static const ::engine::EnumTable<Type> table(FullName, {__VA_ARGS__});  \
    return table;                                                           \
  }                                                                         \
  [[maybe_unused]] inline std::string EngineEnumName(Type value) {          \
    return ::engine::NameOf(value);                                         \
  }

// ENGINE_ENUM(Type, "Full.Name", member, member, ...)
#define ENGINE_ENUM(Type, FullName, ...) \
  ENGINE_ENUM_DEFINE_(Type, FullName, ENGINE_ENUM_FOR_EACH(ENGINE_ENUM_ENTRY_, __VA_ARGS__))

// ENGINE_ENUM_DESCRIBED(Type, "Full.Name", (member, "description"), ...)
#define ENGINE_ENUM_DESCRIBED(Type, FullName, ...) \
  ENGINE_ENUM_DEFINE_(Type, FullName, ENGINE_ENUM_FOR_EACH(ENGINE_ENUM_DESCRIBED_, __VA_ARGS__))
