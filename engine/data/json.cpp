/*
 * Turns JSON text into records and back, with the range checks and error paths this needs. On
 * reading, Parse checks the raw text before nlohmann's parser sees it, and ReadRecord lets each
 * matched field read its own member. A failed read returns false up the call chain, and the
 * callers add their steps to the path in JsonReadContext on the way. On writing, WriteRecord
 * builds an object in field order, and Dump turns it into text with its own number and escape
 * rules.
 */
#include "engine/data/json.h"

#include "engine/core/log.h"
#include "engine/text/format.h"
#include "engine/text/letter_case.h"
#include "engine/text/parse.h"
#include "engine/text/utf8.h"

#include <charconv>
#include <cmath>

namespace engine {

// ---- Read context ------------------------------------------------------------------------------

void JsonReadContext::Prepend(std::string segment) {
  // The innermost step is added first, so the path grows from its end towards the root: element 2
  // gives "[2]", member Items makes it "Items[2]", and member Board makes it "Board.Items[2]".
  if (path_.empty()) {
    path_ = std::move(segment);
  } else if (path_.front() == '[') {
    path_ = std::move(segment) + path_;
  } else {
    path_ = std::move(segment) + "." + path_;
  }
}

// The result is false here and in the two functions below, so a caller can add its step and report
// failure in one return statement.
bool JsonReadContext::InMember(std::string_view name) {
  Prepend(std::string(name));
  return false;
}

bool JsonReadContext::InElement(size_t index) {
  Prepend("[" + std::to_string(index) + "]");
  return false;
}

bool JsonReadContext::InKey(std::string_view key) {
  Prepend("[\"" + std::string(key) + "\"]");
  return false;
}

// ---- Kind helpers ------------------------------------------------------------------------------

namespace detail {

std::string JsonKindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number with a fraction";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unknown value";
  }
}

// An explicit stack keeps the call depth constant however deep the value is. The root is level 1
// and scalars do not count, so [[1]] is deeper than 1 level but not deeper than 2.
bool JsonDeeperThan(const Json& j, size_t levels) {
  std::vector<std::pair<const Json*, size_t>> stack{{&j, 1}};
  while (!stack.empty()) {
    auto [v, depth] = stack.back();
    stack.pop_back();
    if (!v->is_structured()) continue;
    if (depth > levels) return true;
    for (const Json& child : *v) stack.emplace_back(&child, depth + 1);
  }
  return false;
}

bool WrongKind(JsonReadContext& ctx, std::string_view expected, const Json& found) {
  return ctx.Fail("expected " + std::string(expected) + ", found " + JsonKindName(found));
}

Json FloatToJson(float value) {
  if (!std::isfinite(value)) return nullptr;
  // The double nearest to the float's shortest text, so the text comes back out unchanged.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  double d = 0;
  // Widening 0.1f directly would give 0.10000000149011612; going through the text "0.1" gives the
  // double 0.1.
  std::from_chars(buf, res.ptr, d);
  return d;
}

Json DoubleToJson(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

std::string RecordName(const TypeInfo& type) {
  return type.FullName();
}

void WriteRecord(const TypeInfo& type, const void* object, Json& out) {
  out = Json::object();
  for (const FieldInfo& f : type.Fields()) {
    Json value;
    f.WriteJson(object, value);
    out[f.Name()] = std::move(value);
  }
}

// Fields are filled as members are met, so a failure leaves the object partly read; FromJson hides
// this by reading into a temporary. Members "id" and "ID" can both match one field and are then
// read into it in turn.
bool ReadRecord(const TypeInfo& type, const Json& in, void* object, JsonReadContext& ctx) {
  if (!in.is_object()) return WrongKind(ctx, "an object", in);
  for (const auto& [name, value] : in.items()) {
    const FieldInfo* f = type.FindField(name);
    if (!f) continue;
    if (!f->ReadJson(value, object, ctx)) return ctx.InMember(f->Name());
  }
  return true;
}

// Splits the value into sign and magnitude, so one pair of outputs covers both int64_t and
// uint64_t. The text 3.0 is refused, because the parser stores it as a float.
bool ReadInteger(const Json& in, int64_t min, uint64_t max, bool& negative, uint64_t& magnitude,
                 JsonReadContext& ctx) {
  // This test comes first because is_number_integer is also true for unsigned values, and reading
  // those above INT64_MAX as int64_t would wrap.
  if (in.is_number_unsigned()) {
    negative = false;
    magnitude = in.get<uint64_t>();
  } else if (in.is_number_integer()) {
    const int64_t v = in.get<int64_t>();
    negative = v < 0;
    // Negating in uint64_t is well defined even for INT64_MIN, whose magnitude 2^63 does not fit
    // in int64_t.
    magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  } else {
    return WrongKind(ctx, "an integer", in);
  }
  const uint64_t minMagnitude = min < 0 ? 0 - static_cast<uint64_t>(min) : 0;
  // With int8_t limits, min -128 gives minMagnitude 128: -128 passes, while -129 fails because 129
  // > 128.
  if (negative ? magnitude > minMagnitude : magnitude > max) {
    return ctx.Fail("integer " + in.dump() + " is out of range");
  }
  return true;
}

bool IntegerFromKey(std::string_view key, int64_t min, uint64_t max, bool& negative,
                    uint64_t& magnitude) {
  int64_t v = 0;
  if (!TryParseInt64(key, v)) return false;
  negative = v < 0;
  magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  const uint64_t minMagnitude = min < 0 ? 0 - static_cast<uint64_t>(min) : 0;
  return negative ? magnitude <= minMagnitude : magnitude <= max;
}

// Names are tried before numbers. A number needs no entry in the table, only to fit the range, and
// with a null table only numbers are accepted.
bool EnumFromKey(std::string_view key, const EnumTableBase* table, int64_t min, uint64_t max,
                 int64_t& out) {
  if (table) {
    if (const EnumEntry* e = table->FindName(key, true)) {
      out = e->value;
      return true;
    }
  }
  bool negative = false;
  uint64_t magnitude = 0;
  if (!IntegerFromKey(key, min, max, negative, magnitude)) return false;
  out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool ReadEnum(const Json& in, const EnumTableBase* table, int64_t min, uint64_t max, int64_t& out,
              JsonReadContext& ctx) {
  if (in.is_string()) {
    const std::string& text = in.get_ref<const std::string&>();
    if (!EnumFromKey(text, table, min, max, out))
      return ctx.Fail("\"" + text + "\" is not a value of " +
                      (table ? std::string(table->FullName()) : std::string("the enumeration")));
    return true;
  }
  bool negative = false;
  uint64_t magnitude = 0;
  if (!in.is_number_integer()) return WrongKind(ctx, "an integer or a name", in);
  if (!ReadInteger(in, min, max, negative, magnitude, ctx)) return false;
  // Rebuilds the signed value: magnitude 5 with negative set becomes 2^64 - 5, which casts to -5.
  // An unsigned value above INT64_MAX comes out negative with the same 64 bits.
  out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

}  // namespace detail

// ---- Text --------------------------------------------------------------------------------------

namespace json {
namespace {

void AppendEscaped(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  // The loop header has no increment: the fast path steps one byte, and utf8::Decode moves pos
  // past what it reads.
  for (size_t pos = 0; pos < s.size();) {
    const auto byte = static_cast<unsigned char>(s[pos]);
    if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') {
      out.push_back(static_cast<char>(byte));
      ++pos;
      continue;
    }
    const char32_t cp = utf8::Decode(s, pos);
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (cp < 0x20 || cp == 0x85 || cp == 0x2028 || cp == 0x2029) {
          out += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(cp >> shift) & 0xF]);
        } else {
          utf8::Append(out, cp);
        }
    }
  }
  out.push_back('"');
}

std::string NumberText(double d) {
  if (!std::isfinite(d)) return "null";
  if (d == 0) return std::signbit(d) ? "-0.0" : "0.0";
  std::string text = engine::ToString(FormatArg(d), "R", Culture::Invariant());
  // The text needs a '.' or an 'E' so that the parser reads it back as a float, not an integer: 3
  // becomes 3.0, while 1E+20 stays as it is.
  if (text.find_first_of(".E") == std::string::npos) text += ".0";
  return text;
}

// The root is depth 1, and only arrays and objects are cut, so a scalar inside the deepest allowed
// array is still written. tooDeep is never reset, so Dump logs one error however many parts were
// cut.
void DumpTo(const Json& j, std::string& out, size_t depth, bool& tooDeep) {
  if (j.is_structured() && depth > kMaxDepth) {
    tooDeep = true;
    out += "null";
    return;
  }
  switch (j.type()) {
    case Json::value_t::null:
      out += "null";
      break;
    case Json::value_t::boolean:
      out += j.get<bool>() ? "true" : "false";
      break;
    case Json::value_t::number_integer:
      out += std::to_string(j.get<int64_t>());
      break;
    case Json::value_t::number_unsigned:
      out += std::to_string(j.get<uint64_t>());
      break;
    case Json::value_t::number_float:
      out += NumberText(j.get<double>());
      break;
    case Json::value_t::string:
      AppendEscaped(out, j.get_ref<const std::string&>());
      break;
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const Json& item : j) {
        if (!first) out.push_back(',');
        first = false;
        DumpTo(item, out, depth + 1, tooDeep);
      }
      out.push_back(']');
      break;
    }
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, value] : j.items()) {
        if (!first) out.push_back(',');
        first = false;
        AppendEscaped(out, key);
        out.push_back(':');
        DumpTo(value, out, depth + 1, tooDeep);
      }
      out.push_back('}');
      break;
    }
    default:
      out += "null";
      break;  // binary and discarded values have no JSON text
  }
}

// Checks what the parser would not: a NUL byte ends its input early (hiding what follows), and
// its values nest without bound.
bool CheckText(std::string_view text, std::string* error) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\0') {
      if (error) *error = "malformed JSON: a NUL byte at offset " + std::to_string(i);
      return false;
    }
    // Brackets inside strings do not nest, so strings are tracked. Skipping the character after a
    // backslash keeps an escaped quote from ending the string.
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) {
        if (error)
          *error = "malformed JSON: nested deeper than " + std::to_string(kMaxDepth) +
                   " levels at offset " + std::to_string(i);
        return false;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth > 0 test keeps a stray closing bracket from wrapping the unsigned count; the
      // parser rejects the text later.
      --depth;
    }
  }
  return true;
}

}  // namespace

std::string Dump(const Json& value) {
  std::string out;
  bool tooDeep = false;
  DumpTo(value, out, 1, tooDeep);
  if (tooDeep)
    log::Error("JSON write: parts nested deeper than " + std::to_string(kMaxDepth) +
               " levels were written as null");
  return out;
}

bool Parse(std::string_view text, Json& out, std::string* error) {
  if (!CheckText(text, error)) return false;
  try {
    // Malformed text throws before the assignment, so out keeps its old value. Empty text passes
    // CheckText and fails here.
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const Json::exception& e) {
    if (error) *error = std::string("malformed JSON: ") + e.what();
    return false;
  }
}

void detail::ReportReadError(std::string_view typeName, const std::string& message,
                             std::string* error) {
  log::Error("JSON read of " + std::string(typeName) + " failed: " + message);
  if (error) *error = message;
}

}  // namespace json
}  // namespace engine
