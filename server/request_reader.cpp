/*
 * Reads typed members out of a JSON body and gathers what is wrong with them, rather than stopping
 * at the first bad one. Each getter looks its member up with Find, checks it and reports through
 * Fault, so one answer can name several members. A caller reads what it needs, looks at the faults
 * before using the values, and turns them into a reply with Error. The free functions above the
 * class's methods measure raw text and write JSON.
 */
#include "server/request_reader.h"

#include "server/json_parse.h"

namespace server {

// Compact output; the replace handler turns invalid UTF-8 into U+FFFD, where the default would
// throw.
std::string DumpJson(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The scan stops at the first bracket beyond `cap`, so the result is at most cap + 1 for a cap of
// zero or more: "[[1],[2]]" gives 2, and with cap 1 it ends at the second bracket.
int JsonNestingDepth(std::string_view text, int cap) {
  int depth = 0, deepest = 0;
  const char* const end = text.data() + text.size();
  for (const char* at = text.data(); at != end; ++at) {
    const char c = *at;
    if (c == '"') {
      // Past the string: its brackets count for nothing.
      if ((at = ClosingQuote(at + 1, end)) == end) break;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest && (deepest = depth) > cap) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

bool JsonNestsWithin(std::string_view text, int limit) {
  return JsonNestingDepth(text, limit) <= limit;
}

size_t CodePoints(std::string_view text) {
  size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" (C3 A9) counts as 1.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// The pointer leads into `body_`, so it must not outlive it. Null means absent; a member holding
// JSON null is still found.
const Json* RequestReader::Find(const std::string& member) const {
  auto it = body_.find(member);
  return it == body_.end() ? nullptr : &*it;
}

void RequestReader::Fault(const std::string& member, std::string text) {
  faults_.details[member].push_back(std::move(text));
}

// Carries a nested object's faults up under their full path: prefix "player" and member "name"
// become "player.name".
void RequestReader::Absorb(const std::string& prefix, const RequestReader& inner) {
  for (const auto& [member, texts] : inner.faults_.details)
    for (const std::string& text : texts) Fault(prefix + "." + member, text);
}

// Fills in a copy, so `faults_` keeps its own message.
ApiError RequestReader::Error() const {
  ApiError error = faults_;
  std::string names;
  for (const auto& [member, texts] : error.details) names += (names.empty() ? "" : ", ") + member;
  error.message = "Invalid request members: " + names + ".";
  return error;
}

// The name comes apart from the value so that TextList can label single entries. The checks stop
// at the first failure, so `rule.check` sees only a string of permitted length without NULs.
std::optional<std::string> RequestReader::CheckText(const std::string& member, const Json& value,
                                                    const RequestReader::TextRule& rule) {
  if (!value.is_string()) {
    Fault(member, member + " must be a string.");
    return std::nullopt;
  }
  const std::string& text = value.get_ref<const std::string&>();
  size_t length = CodePoints(text);
  if (length < rule.minLength || length > rule.maxLength) {
    Fault(member, member + " must be " + std::to_string(rule.minLength) + " to " +
                      std::to_string(rule.maxLength) + " characters long.");
    return std::nullopt;
  }
  // A PostgreSQL text cannot hold one, and would be stored cut short.
  if (text.find('\0') != std::string::npos) {
    Fault(member, member + " must not hold a NUL character.");
    return std::nullopt;
  }
  // An empty answer from the check means the text passed; anything else becomes the fault.
  if (rule.check) {
    std::string fault = rule.check(text);
    if (!fault.empty()) {
      Fault(member, std::move(fault));
      return std::nullopt;
    }
  }
  return text;
}

std::optional<std::string> RequestReader::Text(const std::string& member, const TextRule& rule) {
  const Json* value = Find(member);
  if (!value || value->is_null()) {
    Fault(member, member + " is required.");
    return std::nullopt;
  }
  return CheckText(member, *value, rule);
}

// The fallback is returned without being held against the rule. An empty result therefore means a
// fault, not an absent member.
std::optional<std::string> RequestReader::OptionalText(const std::string& member,
                                                       const TextRule& rule,
                                                       std::string fallback) {
  const Json* value = Find(member);
  if (!value || value->is_null()) return fallback;
  return CheckText(member, *value, rule);
}

bool RequestReader::Flag(const std::string& member, bool fallback) {
  const Json* value = Find(member);
  if (!value || value->is_null()) return fallback;
  if (!value->is_boolean()) {
    Fault(member, member + " must be true or false.");
    // The fallback also comes back for a wrong type; only the recorded fault tells the two apart.
    return fallback;
  }
  return value->get<bool>();
}

std::optional<int64_t> RequestReader::Integer(const std::string& member, int64_t min, int64_t max) {
  const Json* value = Find(member);
  if (!value || value->is_null()) {
    Fault(member, member + " is required.");
    return std::nullopt;
  }
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  // A number written as 5.0 is a float to the JSON library and is refused here.
  if (!value->is_number_integer()) {
    Fault(member, member + " must be a whole number from " + range + ".");
    return std::nullopt;
  }
  bool inRange;
  if (value->is_number_unsigned()) {  // non-negative, possibly beyond int64_t
    const uint64_t v = value->get<uint64_t>();
    // Compared as unsigned, since 18446744073709551615 cast to int64_t would be -1 and pass a
    // range of -5 to 10. The sign tests come first because a negative bound would turn into a huge
    // unsigned one.
    inRange = max >= 0 && v <= static_cast<uint64_t>(max) && (min <= 0 || v >= static_cast<uint64_t>(min));
  } else {
    const int64_t v = value->get<int64_t>();
    inRange = v >= min && v <= max;
  }
  if (!inRange) {
    Fault(member, member + " must be a whole number from " + range + ".");
    return std::nullopt;
  }
  return value->get<int64_t>();
}

const Json* RequestReader::Object(const std::string& member) {
  const Json* value = Find(member);
  if (!value || value->is_null()) {
    Fault(member, member + " is required.");
    return nullptr;
  }
  if (!value->is_object()) {
    Fault(member, member + " must be an object.");
    return nullptr;
  }
  return value;
}

// Null stands for both an absent member and a wrong type, but only the latter leaves a fault.
const Json* RequestReader::OptionalObject(const std::string& member) {
  const Json* value = Find(member);
  if (!value || value->is_null()) return nullptr;
  if (!value->is_object()) {
    Fault(member, member + " must be an object.");
    return nullptr;
  }
  return value;
}

std::optional<std::vector<std::string>> RequestReader::TextList(const std::string& member,
                                                                const TextRule& rule,
                                                                size_t minItems, size_t maxItems) {
  const Json* value = Find(member);
  if (!value || value->is_null()) {
    Fault(member, member + " is required.");
    return std::nullopt;
  }
  if (!value->is_array()) {
    Fault(member, member + " must be an array of strings.");
    return std::nullopt;
  }
  // Checked before the loop, so an overlong list costs one fault and no work on its entries.
  if (value->size() < minItems || value->size() > maxItems) {
    Fault(member, member + " must hold " + std::to_string(minItems) + " to " +
                      std::to_string(maxItems) + " entries.");
    return std::nullopt;
  }
  std::vector<std::string> out;
  bool ok = true;
  // Goes on past a bad entry so that each gets its own fault, such as "names[2]"; a single bad one
  // still voids the whole list.
  for (size_t i = 0; i < value->size(); ++i) {
    auto text = CheckText(member + "[" + std::to_string(i) + "]", (*value)[i], rule);
    if (text)
      out.push_back(std::move(*text));
    else
      ok = false;
  }
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace server
