#pragma once
// Culture-independent number parsing for data files (scenarios, tuning, JSON-adjacent text).
//
// Accepted: optional ASCII white space around the number, an optional '+' or '-', decimal
// digits; for floating values also a '.' fraction and an exponent ("1.5", ".5", "2.", "1e-3").
// Rejected: empty text, ',' decimals, group separators, hexadecimal, "nan"/"inf", trailing
// characters, and values out of range (underflow to zero is accepted). On failure the output is
// left unchanged. Nothing throws and the current culture is never consulted.

#include <cstdint>
#include <string_view>

namespace engine {

bool TryParseInt(std::string_view text, int32_t& out);
bool TryParseInt64(std::string_view text, int64_t& out);
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);

}  // namespace engine
