#pragma once
// Composite formatting of our own ("{0} of {1:N0}"), culture-aware.
//
// Format items: "{index[,alignment][:format]}". "{{" and "}}" are literal braces. A positive
// alignment pads on the left to that many code points, a negative one on the right.
//
// Values (FormatArg): integers, float, double, bool ("True"/"False"), text, enumerations (by
// name when the enumeration has a name table, see engine/data/enum_table.h; else as a number),
// and the empty value (formats as "").
//
// Number formats (letters are case-insensitive unless noted; n is an optional precision):
//   ""/"G"/"R"  general text: integers in full; float and double as the shortest text that reads
//               back to the same value (0.1f -> "0.1", 1.25f -> "1,25" in fr, 3.0f -> "3"),
//               scientific ("1E+20") beyond 9 (float) or 17 (double) integer digits or below
//               0.0001. "Gn": n significant digits.
//   "Nn"  grouped, n decimals (default 2): 1234.5 "N0" -> "1,234" (en), "1 234" (fr, NBSP).
//   "Fn"  fixed, n decimals (default 2), no grouping.
//   "Dn"  integers only: at least n digits ("D2": 5 -> "05").
//   "Pn"  percent: value x 100, grouped, n decimals (default 2), the culture's percent suffix.
//   "En"  scientific, n decimals (default 6): "1.234500E+003"; "e" writes a lower-case "e".
//   "Xn"  integers only: hexadecimal, at least n digits; "x" writes lower-case digits.
//   custom patterns: "0" digit or zero, "#" digit if significant, "." decimal point (written
//               only when a fraction digit follows), "," grouping (between digit placeholders)
//               or scaling by 1000 (just before the point or the end), "%" percent, '...' and
//               "..." literals, "\" escapes one character, ";" separates the sections for
//               positive;negative;zero values. Examples: "0.0", "0.00", "0.##", "0.", "#,0".
//               Exponent patterns ("0.0E+0") are not supported and are reported.
// Bool and text values ignore the format. Enumerations take "G"/"F" (name), "D" (number) and
// "X" (hexadecimal).
//
// Rounding is half to even, on the value's shortest decimal text: 0.5 -> "0", 1.5 -> "2",
// 2.5 -> "2" with "0" and "N0"; 1.25f -> "1.2" and 0.35f -> "0.4" with "0.0". A value that rounds
// to zero is written without a minus sign. NaN and infinities are "NaN", "Infinity",
// "-Infinity". Date separators in patterns are literal (see date_time.h).
//
// Errors (a malformed item or brace, an index beyond the arguments, an unknown or unsupported
// format) are never thrown. TryFormat returns the text with each faulty item copied verbatim,
// `ok` false and the first error's message; Format returns that same best-effort text and
// writes the message to the engine error log.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/culture.h"

namespace engine {

namespace detail {
void EngineEnumName() = delete;  // lookup anchor; enumerations supply overloads found by ADL
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { EngineEnumName(e) } -> std::convertible_to<std::string>;
};
}  // namespace detail

class FormatArg {
 public:
  enum class Kind { None, Int, UInt, Float, Double, Bool, Text, Enum };

  FormatArg() = default;
  FormatArg(bool value) : kind_(Kind::Bool), bool_(value) {}
  FormatArg(char value) : kind_(Kind::Text), text_(1, value) {}
  template <class T>
  requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value)
      : bits_(static_cast<int>(sizeof(T) * 8)) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int, int_ = value;
    } else {
      kind_ = Kind::UInt, uint_ = value;
    }
  }
  FormatArg(float value) : kind_(Kind::Float), float_(value) {}
  FormatArg(double value) : kind_(Kind::Double), double_(value) {}
  FormatArg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
  FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
  FormatArg(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
  template <class E>
  requires std::is_enum_v<E> FormatArg(E value) : bits_(static_cast<int>(sizeof(E) * 8)) {
    using U = std::underlying_type_t<E>;
    if constexpr (detail::NamedEnum<E>) {
      kind_ = Kind::Enum;
      text_ = EngineEnumName(value);
      int_ = static_cast<int64_t>(static_cast<U>(value));
    } else if constexpr (std::is_signed_v<U>) {
      kind_ = Kind::Int, int_ = static_cast<U>(value);
    } else {
      kind_ = Kind::UInt, uint_ = static_cast<U>(value);
    }
  }
  // An enumeration value given by its name and number.
  static FormatArg Named(std::string name, int64_t value);

  Kind kind() const { return kind_; }
  int64_t AsInt() const { return int_; }
  uint64_t AsUInt() const { return uint_; }
  float AsFloat() const { return float_; }
  double AsDouble() const { return double_; }
  bool AsBool() const { return bool_; }
  const std::string& AsText() const { return text_; }  // text, or an enumeration's name
  int Bits() const { return bits_; }                   // width of integers and enumerations

 private:
  Kind kind_ = Kind::None;
  int64_t int_ = 0;
  uint64_t uint_ = 0;
  float float_ = 0;
  double double_ = 0;
  bool bool_ = false;
  int bits_ = 64;
  std::string text_;
};

struct FormatResult {
  std::string text;  // the formatted text; best effort when !ok
  bool ok = true;
  std::string error;  // the first error, when !ok
  explicit operator bool() const { return ok; }
};

FormatResult TryFormat(const Culture& culture, std::string_view format,
                       std::span<const FormatArg> args);
inline FormatResult TryFormat(std::string_view format, std::span<const FormatArg> args) {
  return TryFormat(CurrentCulture(), format, args);
}

// Formats one value with a format ("N0", "0.00", "" for general text), as a format item would.
FormatResult TryFormatValue(const Culture& culture, const FormatArg& value,
                            std::string_view format);

// Best-effort text; errors go to the engine log.
std::string FormatList(const Culture& culture, std::string_view format,
                       std::span<const FormatArg> args);

template <class... Args>
std::string Format(const Culture& culture, std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(), FormatArg(args)...};  // a leading dummy keeps it non-empty
  return FormatList(culture, format, std::span<const FormatArg>(list).subspan(1));
}

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  return Format(CurrentCulture(), format, args...);
}

// One value as text with a format, outside a composite format: ToString(0.125f, "0.00").
// An unknown format is logged and the value's general text returned.
std::string ToString(const FormatArg& value, std::string_view format, const Culture& culture);
inline std::string ToString(const FormatArg& value, std::string_view format = {}) {
  return ToString(value, format, CurrentCulture());
}

}  // namespace engine
