#include "ui/helpers/number_text.h"

#include <cmath>

#include "engine/text/format.h"

namespace NumberText {

bool IsGroupedWholeNumberFormat(std::string_view format) {
  return format == "{0:n0}" || format == "{0:N0}";
}

void AppendGroupedInteger(std::string& out, int64_t value, const engine::Culture& culture) {
  // Magnitude as unsigned so that the lowest value has one too.
  uint64_t magnitude =
      value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) out.push_back('-');
  for (int i = count - 1; i >= 0; --i) {
    out.push_back(digits[i]);
    if (i > 0 && i % 3 == 0) out.append(culture.groupSeparator);
  }
}

void FormatNumberInto(std::string& out, std::string_view format, float value) {
  out.clear();
  if (IsGroupedWholeNumberFormat(format) && std::isfinite(value) && std::fabs(value) < 9.0e18f) {
    // Half to even, as the formatter rounds on the value's shortest text: a float whose
    // shortest text ends in ".5" is exactly halfway, so rounding the binary value agrees.
    const double rounded = std::nearbyint(static_cast<double>(value));
    AppendGroupedInteger(out, static_cast<int64_t>(rounded), engine::CurrentCulture());
    return;
  }
  out = engine::Format(format, value);
}

void FormatNumberInto(std::string& out, std::string_view format, int32_t value) {
  out.clear();
  if (IsGroupedWholeNumberFormat(format)) {
    AppendGroupedInteger(out, value, engine::CurrentCulture());
    return;
  }
  out = engine::Format(format, value);
}

}  // namespace NumberText
