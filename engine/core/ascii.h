#pragma once
// ASCII letter case and classes, the same under every process locale (the C library's tolower,
// toupper and isalpha follow LC_CTYPE: under tr_TR.UTF-8 toupper('i') is 'i'). For codes, keys,
// schemes and hosts, and for a code point of text (a char32_t); text shown to players goes
// through engine/text/letter_case.h.

#include <concepts>
#include <string>
#include <string_view>

namespace engine {

// A byte of UTF-8 text, or a code point.
template <class C>
concept AsciiChar = std::same_as<C, char> || std::same_as<C, char32_t>;

constexpr bool IsAsciiAlpha(AsciiChar auto c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAsciiDigit(AsciiChar auto c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiAlnum(AsciiChar auto c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }
template <AsciiChar C>
constexpr C AsciiLower(C c) { return c >= 'A' && c <= 'Z' ? static_cast<C>(c + ('a' - 'A')) : c; }
template <AsciiChar C>
constexpr C AsciiUpper(C c) { return c >= 'a' && c <= 'z' ? static_cast<C>(c - ('a' - 'A')) : c; }

inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

}  // namespace engine
