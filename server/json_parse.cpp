#include "server/json_parse.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace server {
namespace {

// Reads the grammar of RFC 8259 as nlohmann's parser does. Answers false (and the caller hands
// the text to that parser) on a fault and on whatever it leaves to it: \u escapes, bytes past
// ASCII in strings (their UTF-8 is checked there), numbers beyond int64_t or uint64_t or a
// double's range, a leading byte-order mark, deeper nesting than kMaxDepth.
class FastReader {
 public:
  explicit FastReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool Read(Json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return at_ == end_;
  }

 private:
  static constexpr int kMaxDepth = 256;

  void SkipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool Literal(std::string_view word) {
    if (static_cast<size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word)
      return false;
    at_ += word.size();
    return true;
  }

  bool Value(Json& out, int depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{': return Object(out, depth + 1);
      case '[': return Array(out, depth + 1);
      case '"': {
        std::string text;
        if (!String(text)) return false;
        out = std::move(text);
        return true;
      }
      case 't':
        out = true;
        return Literal("true");
      case 'f':
        out = false;
        return Literal("false");
      case 'n':
        out = nullptr;
        return Literal("null");
      default: return Number(out);
    }
  }

  bool Object(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    out = Json::object();
    ++at_;  // {
    SkipSpace();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      return true;
    }
    // The members are read first and the object made at its size: its entries (of a const key)
    // would be copied, not moved, each time it grew.
    std::vector<std::pair<std::string, Json>> members;
    while (true) {
      if (at_ == end_ || *at_ != '"') return false;
      auto& [key, value] = members.emplace_back();
      if (!String(key)) return false;
      SkipSpace();
      if (at_ == end_ || *at_ != ':') return false;
      ++at_;
      SkipSpace();
      if (!Value(value, depth)) return false;
      SkipSpace();
      if (at_ == end_) return false;
      if (*at_ == '}') {
        ++at_;
        break;
      }
      if (*at_ != ',') return false;
      ++at_;
      SkipSpace();
    }
    auto& object = out.get_ref<Json::object_t&>();
    object.reserve(members.size());
    // A repeated key keeps its first place and takes the later value, as in nlohmann's.
    for (auto& [key, value] : members) out[std::move(key)] = std::move(value);
    return true;
  }

  bool Array(Json& out, int depth) {
    if (depth > kMaxDepth) return false;
    out = Json::array();
    ++at_;  // [
    SkipSpace();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      return true;
    }
    while (true) {
      if (!Value(out.emplace_back(nullptr), depth)) return false;
      SkipSpace();
      if (at_ == end_) return false;
      if (*at_ == ']') {
        ++at_;
        return true;
      }
      if (*at_ != ',') return false;
      ++at_;
      SkipSpace();
    }
  }

  // The bytes a string's runs take as they are: not its end, an escape, a control character or
  // a byte past ASCII.
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return plain;
  }();

  // At the opening quote.
  bool String(std::string& out) {
    ++at_;
    // Room for the text up to its closing quote (a log inside a request body is long).
    out.reserve(static_cast<size_t>(ClosingQuote(at_, end_) - at_));
    while (true) {
      const char* run = at_;
      while (at_ != end_ && kPlain[static_cast<unsigned char>(*at_)]) ++at_;
      out.append(run, at_);
      if (at_ == end_) return false;
      const char c = *at_++;
      if (c == '"') return true;
      if (c != '\\' || at_ == end_) return false;
      switch (*at_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;
      }
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? : a whole number is an unsigned one, or
  // a signed one when negative; any other a double.
  bool Number(Json& out) {
    const char* start = at_;
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || !IsDigit(*at_)) return false;
    uint64_t whole = 0;
    bool overflow = false;
    if (*at_ == '0') {
      ++at_;
    } else {
      while (at_ != end_ && IsDigit(*at_)) {
        const auto digit = static_cast<uint64_t>(*at_ - '0');
        if (whole > (UINT64_MAX - digit) / 10) overflow = true;
        whole = whole * 10 + digit;
        ++at_;
      }
    }
    bool decimal = false;
    if (at_ != end_ && *at_ == '.') {
      decimal = true;
      ++at_;
      if (at_ == end_ || !IsDigit(*at_)) return false;
      while (at_ != end_ && IsDigit(*at_)) ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      decimal = true;
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !IsDigit(*at_)) return false;
      while (at_ != end_ && IsDigit(*at_)) ++at_;
    }
    if (!decimal) {
      if (overflow) return false;
      if (!negative) {
        out = whole;
        return true;
      }
      if (whole > static_cast<uint64_t>(INT64_MAX) + 1) return false;
      out = whole == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(whole);
      return true;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(start, at_, value);
    if (ec != std::errc() || end != at_ || !std::isfinite(value)) return false;
    out = value;
    return true;
  }

  const char* at_;
  const char* end_;
};

}  // namespace

const char* ClosingQuote(const char* from, const char* end) {
  for (const char* quote = from;
       (quote = static_cast<const char*>(std::memchr(quote, '"', static_cast<size_t>(end - quote))));
       ++quote) {
    // Escaped when an odd number of backslashes come right before it.
    const char* slashes = quote;
    while (slashes != from && slashes[-1] == '\\') --slashes;
    if ((quote - slashes) % 2 == 0) return quote;
  }
  return end;
}

Json ParseJson(std::string_view text) {
  // A NUL byte is no JSON anywhere (inside a string it would be escaped), but nlohmann's parser
  // takes it for the end of the text and reads what comes before it.
  if (text.find('\0') != std::string_view::npos) return Json(Json::value_t::discarded);
  Json out;
  if (FastReader(text).Read(out)) return out;
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace server
