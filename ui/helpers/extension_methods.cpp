/*
 * Parses digit text by accumulating in an unsigned integer, and logs missing arguments for the
 * header's templates.
 */
#include "ui/helpers/extension_methods.h"

#include <limits>

#include "framework/zj_debug.h"

bool ExtensionMethods::ArgumentNull(const char* parameter) {
  ZJDebug::LogError(std::string("Value cannot be null. Parameter name: ") + parameter);
  return false;
}

bool ExtensionMethods::TryFastToInt(std::string_view s, int32_t& value) {
  value = 0;
  if (s.empty()) return false;
  constexpr uint32_t kMax = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
  uint32_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const uint32_t digit = static_cast<uint32_t>(c - '0');
    // Tested before multiplying, so v never overflows: with v = 214748364, digit 7 passes (limit
    // 214748364) but digit 8 fails (limit 214748363).
    if (v > (kMax - digit) / 10) return false;  // v * 10 + digit > kMax
    v = v * 10 + digit;
  }
  value = static_cast<int32_t>(v);
  return true;
}

int32_t ExtensionMethods::FastToInt(std::string_view s) {
  int32_t value = 0;
  TryFastToInt(s, value);
  return value;
}
