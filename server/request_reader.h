#pragma once
// Reads the members of a request body and checks each one's kind and range. Every fault is
// collected (member name and a text), so one answer lists them all and nothing is written
// unless the whole request is valid.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/api_error.h"

namespace server {

using Json = nlohmann::ordered_json;

// Compact text; invalid UTF-8 (never accepted from a request) is replaced, not thrown.
std::string DumpJson(const Json& json);

// Whether the arrays and objects of a JSON text nest at most `limit` levels (read without
// parsing, so that a crafted text cannot exhaust the stack).
bool JsonNestsWithin(std::string_view text, int limit);
// The deepest nesting of a JSON text's arrays and objects, read the same way; the scan stops
// at the first level past `cap` (and answers it).
int JsonNestingDepth(std::string_view text, int cap);

// Code points of a UTF-8 text (the parser has already refused invalid UTF-8).
size_t CodePoints(std::string_view text);

class RequestReader {
 public:
  explicit RequestReader(const Json& body) : body_(body) {}

  struct TextRule {
    size_t minLength = 1;  // code points
    size_t maxLength = 256;
    // Extra check on the text; returns the fault's text, or empty when it passes.
    std::function<std::string(std::string_view)> check;
  };

  // A required string member; absent with a fault when missing, of another kind or out of rule.
  std::optional<std::string> Text(const std::string& member, const TextRule& rule);
  // An optional string member: `fallback` when absent or null.
  std::optional<std::string> OptionalText(const std::string& member, const TextRule& rule,
                                          std::string fallback);
  // An optional boolean member: `fallback` when absent or null.
  bool Flag(const std::string& member, bool fallback);
  // A required whole number between min and max.
  std::optional<int64_t> Integer(const std::string& member, int64_t min, int64_t max);
  // A required object member.
  const Json* Object(const std::string& member);
  // An optional object member; null when absent.
  const Json* OptionalObject(const std::string& member);
  // A required array of strings, each checked with `rule`; between minItems and maxItems long.
  std::optional<std::vector<std::string>> TextList(const std::string& member,
                                                   const TextRule& rule, size_t minItems,
                                                   size_t maxItems);

  // Checks `value` (a member found by the caller, such as an entry of a map) with `rule`. No
  // text holds a NUL character.
  std::optional<std::string> CheckText(const std::string& member, const Json& value,
                                       const TextRule& rule);

  void Fault(const std::string& member, std::string text);
  // Takes the faults of a reader of a nested object, their members prefixed with "prefix.".
  void Absorb(const std::string& prefix, const RequestReader& inner);
  bool Ok() const { return faults_.details.empty(); }
  // InvalidParams with every fault collected.
  ApiError Error() const;

 private:
  const Json* Find(const std::string& member) const;

  const Json& body_;
  ApiError faults_{ApiErrorCode::InvalidParams, "", {}};
};

}  // namespace server
