#pragma once
// ASCII letter case and classes, the same under every process locale: the embedded service runs
// in the game's process, whose locale comes from the environment (the C library's tolower and
// isalnum follow LC_CTYPE: under tr_TR.UTF-8 tolower('I') is 'I').

#include <string>
#include <string_view>

namespace ascii {

constexpr bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAlnum(char c) { return IsAlpha(c) || (c >= '0' && c <= '9'); }
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

inline std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

}  // namespace ascii
