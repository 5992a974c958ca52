/*
 * Supplies the length range and content check of the API's text members, in the form
 * RequestReader's text methods take. A rule is a function-local static, built once on first use,
 * so the returned reference stays valid and callers never own it. Its check answers with a fault's
 * text, or with an empty text when the member passes. Length limits count code points while the
 * checks here mostly walk bytes, and a check may depend on the limits beside it. AllOf and
 * HasControl are the shared building blocks; EmailKey and Trim normalise a text instead of judging
 * it.
 */
#include "server/rules.h"

#include <cctype>
#include <limits>
#include <utility>

#include "server/ascii.h"
#include "server/display_name.h"
#include "server/security.h"
#include "server/utf8.h"

namespace server::rules {
namespace {

// Takes one byte, not a code point. Values from 0x80 to 0x9F have to pass, since they occur inside
// ordinary multi-byte characters: "É" is the bytes C3 89. IsControlPoint covers that range for
// decoded text.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Some code point of a UTF-8 text passes `test` (the parser has refused invalid UTF-8).
template <class F>
bool AnyCodePoint(std::string_view text, F&& test) {
  bool found = false;
  // The callback answers false at the first match, to end the walk there; going on would overwrite
  // `found` with the result for the next code point.
  utf8::EachCodePoint(text, [&](char32_t point, size_t, size_t) { return !(found = test(point)); });
  return found;
}

// Unicode's control characters (general category Cc): C0, DEL and C1.
bool IsControlPoint(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool HasControl(std::string_view text) { return AnyCodePoint(text, IsControlPoint); }

// Tests byte by byte; `extra` lists the characters allowed besides letters and digits, and an
// empty `extra` allows none. An empty text passes, so a caller that needs content must check the
// length itself.
bool AllOf(std::string_view text, std::string_view extra) {
  for (char c : text)
    if (!ascii::IsAlnum(c) && extra.find(c) == std::string_view::npos)
      return false;
  return true;
}

std::string CheckEmail(std::string_view email) {
  const std::string fault = "Email must be an e-mail address such as name@example.com.";
  size_t at = email.find('@');
  // Exactly one "@", and not in first place. An empty domain, as in "name@", gets past this line
  // and is refused below as an empty label.
  if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos)
    return fault;
  std::string_view local = email.substr(0, at);
  std::string_view domain = email.substr(at + 1);
  if (local.size() > 64) return fault;
  for (char c : local)
    if (std::isspace(static_cast<unsigned char>(c)) || IsControl(static_cast<unsigned char>(c)))
      return fault;
  int labels = 0;
  size_t start = 0;
  // The bound is inclusive so that a trailing dot is caught: for "a." the second round starts at
  // 2, the domain's size, and finds an empty label. For "a.b" the rounds read "a" and "b", then
  // start is 4 and the loop ends with two labels.
  while (start <= domain.size()) {
    size_t dot = domain.find('.', start);
    if (dot == std::string_view::npos) dot = domain.size();
    std::string_view label = domain.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
        !AllOf(label, "-"))
      return fault;
    ++labels;
    start = dot + 1;
  }
  // A single label, such as "localhost", is refused: the domain needs at least one dot.
  return labels >= 2 ? "" : fault;
}

}  // namespace

const RequestReader::TextRule& Email() {
  static const RequestReader::TextRule rule{3, 254, CheckEmail};
  return rule;
}

// Lookups and stored keys must both go through this function, or addresses differing only in case
// would count as different ones.
std::string EmailKey(std::string_view email) {
  return ascii::Lower(email);
}

// With no check function, the length range is the whole rule: any characters may appear in the
// password.
const RequestReader::TextRule& NewPassword() {
  static const RequestReader::TextRule rule{8, 128, nullptr};
  return rule;
}

const RequestReader::TextRule& LoginPassword() {
  static const RequestReader::TextRule rule{1, 128, nullptr};
  return rule;
}

const RequestReader::TextRule& Username() {
  static const RequestReader::TextRule rule{3, 40, [](std::string_view text) {
    return AllOf(text, "_.-") ? "" : "Username may hold only letters, digits and _ . -";
  }};
  return rule;
}

// Delegates the judgement to display_name::Check and only turns its verdict into a text. The
// length limits come from that header's constants, but the numbers in the Length message are
// written out and must be changed along with them.
const RequestReader::TextRule& DisplayName() {
  // The return type is spelled out because the branches return both literals and built strings,
  // from which a lambda cannot deduce one type.
  static const RequestReader::TextRule rule{display_name::kMinLength, display_name::kMaxLength,
                                            [](std::string_view text) -> std::string {
    const display_name::Verdict verdict = display_name::Check(text);
    const std::string point = display_name::CodePointName(verdict.codePoint);
    // There is no default case: a Fault value without a case of its own would reach the final
    // return and pass, so a new one needs its message here.
    switch (verdict.fault) {
      case display_name::Fault::None:
        return "";
      case display_name::Fault::Length:
        return "DisplayName must be 3 to 25 characters long.";
      case display_name::Fault::Emoji:
        return "DisplayName holds " + point + ", an emoji: the game draws no emoji. Use letters, "
               "digits and symbols.";
      case display_name::Fault::NotCharacter:
        return "DisplayName must not hold control, formatting or line-breaking characters, or code "
               "points that are no character (" + point + ").";
      case display_name::Fault::Mark:
        return "DisplayName holds " + point + ", a combining mark with no letter that includes it: "
               "the game cannot place marks on letters. Use letters that carry their accents.";
      case display_name::Fault::JoinedScript:
        return "DisplayName holds " + point + ", a letter of a script whose letters join (such as "
               "Arabic): the game draws letters one by one and cannot join them.";
      case display_name::Fault::NotShown:
        return "DisplayName holds " + point + ", a character the game's font does not draw: use "
               "letters, digits and symbols that show.";
    }
    return "";
  }};
  return rule;
}

const RequestReader::TextRule& LinkId() {
  static const RequestReader::TextRule rule{1, 100, [](std::string_view text) {
    return AllOf(text, "_.:-") ? "" : "The id may hold only letters, digits and _ . : -";
  }};
  return rule;
}

const RequestReader::TextRule& DeviceModel() {
  static const RequestReader::TextRule rule{0, 100, [](std::string_view text) {
    return HasControl(text) ? "DeviceModel must not hold control characters." : "";
  }};
  return rule;
}

// Only the shape is checked, not whether the language exists: a primary part of two or three
// lower-case letters, then any number of parts of two to eight letters or digits, each after a
// dash.
const RequestReader::TextRule& Language() {
  // A locale code: "fr", "pt-BR", "zh-Hant-TW".
  static const RequestReader::TextRule rule{2, 35, [](std::string_view text) {
    const std::string fault = "Language must be a locale code such as fr or pt-BR.";
    size_t dash = text.find('-');
    // Without a dash the count is npos, which takes the whole text as the primary part.
    std::string_view primary = text.substr(0, dash);
    if (primary.size() < 2 || primary.size() > 3) return fault;
    for (char c : primary)
      if (c < 'a' || c > 'z') return fault;
    while (dash != std::string_view::npos) {
      size_t next = text.find('-', dash + 1);
      // For "pt-BR" dash is 2 and next is npos, so the part is the rest, "BR". For "zh-Hant-TW"
      // the first part starts at 3 and is 7 - 2 - 1 = 4 long. A trailing dash gives an empty part,
      // which the size test refuses.
      std::string_view part = text.substr(dash + 1, next == std::string_view::npos ? next : next - dash - 1);
      if (part.size() < 2 || part.size() > 8 || !AllOf(part, "")) return fault;
      dash = next;
    }
    // An explicit std::string, since the other returns give `fault` and a lambda's deduced return
    // types must agree.
    return std::string();
  }};
  return rule;
}

const RequestReader::TextRule& DataKey() {
  static const RequestReader::TextRule rule{1, 64, [](std::string_view text) {
    return AllOf(text, "_.-") ? "" : "A data key may hold only letters, digits and _ . -";
  }};
  return rule;
}

// The code point limit is set out of reach, and an empty value passes.
const RequestReader::TextRule& DataValue() {
  // Bounded by its bytes (LimitSettings::playerDataValueBytes).
  static const RequestReader::TextRule rule{0, std::numeric_limits<size_t>::max(), nullptr};
  return rule;
}

const RequestReader::TextRule& EventName() {
  static const RequestReader::TextRule rule{1, 64, [](std::string_view text) {
    return AllOf(text, "_") ? "" : "EventName may hold only letters, digits and _";
  }};
  return rule;
}

const RequestReader::TextRule& EmailTemplateId() {
  static const RequestReader::TextRule rule{16, 16, [](std::string_view text) {
    for (char c : text)
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
        return "EmailTemplateId must be 16 upper-case hexadecimal characters.";
    return "";
  }};
  return rule;
}

// Shares IsTokenText with security.cpp, so what RandomToken writes always passes; a change of
// token form has to be made in both length limits here as well.
const RequestReader::TextRule& Token() {
  static const RequestReader::TextRule rule{64, 64, [](std::string_view text) {
    return IsTokenText(text) ? "" : "Token must be 64 lower-case hexadecimal characters.";
  }};
  return rule;
}

// --- the stand-in operator

const RequestReader::TextRule& OperatorUsername() {
  static const RequestReader::TextRule rule{3, 20, [](std::string_view text) {
    return AllOf(text, "_.-") ? "" : "Username may hold only letters, digits and _ . -";
  }};
  return rule;
}

const RequestReader::TextRule& OperatorWebId() {
  static const RequestReader::TextRule rule{16, 16, [](std::string_view text) {
    for (char c : text)
      if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'A' || c > 'F'))
        return "WebId must be 16 upper-case hexadecimal characters.";
    return "";
  }};
  return rule;
}

// The comparison is exact, so "DE" is refused.
const RequestReader::TextRule& Market() {
  static const RequestReader::TextRule rule{2, 3, [](std::string_view text) {
    return text == "de" || text == "es" || text == "fr" || text == "int" ? ""
                                                                         : "Market must be de, es, fr or int.";
  }};
  return rule;
}

// Checks the shape first, then the calendar. The rule's length of 10 matters to the check: on a
// shorter text such as "2024" the loop would find no fault and substr(5, 2) would throw.
const RequestReader::TextRule& Date() {
  static const RequestReader::TextRule rule{10, 10, [](std::string_view text) {
    const std::string fault = "The date must be written YYYY-MM-DD.";
    // Has to come before the conversions, because std::stoi throws on a text without digits.
    for (size_t i = 0; i < text.size(); ++i) {
      bool dash = i == 4 || i == 7;
      if (dash ? text[i] != '-' : !std::isdigit(static_cast<unsigned char>(text[i]))) return fault;
    }
    int year = std::stoi(std::string(text.substr(0, 4)));
    int month = std::stoi(std::string(text.substr(5, 2)));
    int day = std::stoi(std::string(text.substr(8, 2)));
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it is used as an index into kDays, and the order of the || terms
    // keeps the index in 0 to 11. The table gives February 29 days, so "2023-02-29" passes here
    // and is refused by the leap year test below.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return fault;
    // 2000 is a leap year because 400 divides it; 1900 is not, as 100 divides it and 400 does not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return fault;
    return std::string();
  }};
  return rule;
}

const RequestReader::TextRule& IpAddress() {
  static const RequestReader::TextRule rule{2, 45, [](std::string_view text) {
    return AllOf(text, ".:") ? "" : "IpAddress must be an IPv4 or IPv6 address.";
  }};
  return rule;
}

// The argument chooses between two fixed rules and is not a limit itself: up to 60 gives the 60
// rule, anything larger the 120 rule. A text of blanks alone is refused, though surrounding blanks
// are allowed and are not removed here.
const RequestReader::TextRule& PlainText(size_t maxLength) {
  static const RequestReader::TextRule rule60{1, 60, [](std::string_view text) {
    return HasControl(text) || Trim(text).empty() ? "This member must be a line of text." : "";
  }};
  // Copies the check of rule60, which must therefore be declared first.
  static const RequestReader::TextRule rule120{1, 120, rule60.check};
  return maxLength <= 60 ? rule60 : rule120;
}

const RequestReader::TextRule& PostalCode() {
  static const RequestReader::TextRule rule{2, 12, [](std::string_view text) {
    return AllOf(text, " -") ? "" : "PostalCode may hold only letters, digits, blanks and -";
  }};
  return rule;
}

// Checks the form only; the code is not looked up in a list of countries.
const RequestReader::TextRule& CountryCode() {
  static const RequestReader::TextRule rule{2, 2, [](std::string_view text) {
    for (char c : text)
      if (c < 'A' || c > 'Z') return "Country must be two upper-case letters.";
    return "";
  }};
  return rule;
}

const RequestReader::TextRule& DocumentNumber() {
  static const RequestReader::TextRule rule{4, 30, [](std::string_view text) {
    return AllOf(text, " -") ? "" : "IdNumber may hold only letters, digits, blanks and -";
  }};
  return rule;
}

// Returns a copy without leading and trailing whitespace. In a text of whitespace alone `start`
// runs up to `end`, the second loop does nothing and the result is empty.
std::string Trim(std::string_view text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(start, end - start));
}

}  // namespace server::rules
