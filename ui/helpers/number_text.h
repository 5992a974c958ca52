#pragma once
// Number texts for labels that count every frame (score counters, number labels).
//
// `FormatNumberInto` writes `format` as a composite format with the value as argument 0 into
// `out`, reusing its storage, in the current culture. The format the counters use, "{0:n0}"
// (a whole number with the culture's group separators, rounded half to even), takes a path
// that does not allocate once `out` has room; any other format goes through `engine::Format`
// with the same result it would give.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/culture.h"

namespace NumberText {

// True for "{0:n0}" and "{0:N0}".
bool IsGroupedWholeNumberFormat(std::string_view format);
// Appends `value` with the culture's group separator between groups of three digits.
void AppendGroupedInteger(std::string& out, int64_t value, const engine::Culture& culture);

void FormatNumberInto(std::string& out, std::string_view format, float value);
void FormatNumberInto(std::string& out, std::string_view format, int32_t value);

}  // namespace NumberText
