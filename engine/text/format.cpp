/*
 * Expands composite text such as "{0,8:N2}" and formats single values. TryFormat scans the text
 * once and hands each item to FormatOne, which settles empty, boolean, text and enumeration values
 * itself and passes numbers to FormatNumber. There a standard letter picks a fixed layout, while
 * other non-empty formats are custom patterns, split into sections, analyzed and then emitted.
 * Finite numbers travel as Decimal, so scaling and rounding act on digits. Errors come back in
 * FormatResult; FormatList and ToString log them and still return text.
 */
#include "engine/text/format.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/text/decimal.h"
#include "engine/text/utf8.h"

namespace engine {

using detail::Decimal;

// Keeps both the name and the number, because the choice between them falls only when FormatOne
// sees the format.
FormatArg FormatArg::Named(std::string name, int64_t value) {
  FormatArg a;
  a.kind_ = Kind::Enum;
  a.text_ = std::move(name);
  a.int_ = value;
  return a;
}

namespace {

// Bounds the zeros a standard format can ask for. ParseStandard stops accumulating once past it,
// and FormatNumber turns the excess into an error.
constexpr int kMaxPrecision = 100;

// A numeric value on its way to text.
struct Number {
  enum class State { Finite, NaN, PositiveInfinity, NegativeInfinity } state = State::Finite;
  Decimal value;
  bool integer = false;  // came from an integer (or enumeration)
  int floatDigits = 0;   // 9 for float, 17 for double: the general-text scientific threshold
};

// For NaN and the infinities `value` stays zero, since Decimal accepts finite values only; check
// `state` before using it.
Number ToNumber(const FormatArg& arg) {
  Number n;
  auto floating = [&](double v, bool single) {
    if (std::isnan(v)) {
      n.state = Number::State::NaN;
    } else if (std::isinf(v)) {
      n.state = v > 0 ? Number::State::PositiveInfinity : Number::State::NegativeInfinity;
    } else {
      // A float is converted as a float to get its own shortest digits: 0.1f gives 0.1, where its
      // double value would give 0.10000000149011612.
      n.value = single ? Decimal::FromFloat(static_cast<float>(v)) : Decimal::FromDouble(v);
    }
    n.floatDigits = single ? 9 : 17;
  };
  switch (arg.kind()) {
    case FormatArg::Kind::Int:
    case FormatArg::Kind::Enum:
      n.value = Decimal::FromInt(arg.AsInt());
      n.integer = true;
      break;
    case FormatArg::Kind::UInt:
      n.value = Decimal::FromUInt(arg.AsUInt());
      n.integer = true;
      break;
    case FormatArg::Kind::Float:
      floating(arg.AsFloat(), true);
      break;
    case FormatArg::Kind::Double:
      floating(arg.AsDouble(), false);
      break;
    default:
      break;
  }
  return n;
}

std::string NonFiniteText(Number::State s) {
  switch (s) {
    case Number::State::NaN:
      return "NaN";
    case Number::State::PositiveInfinity:
      return "Infinity";
    case Number::State::NegativeInfinity:
      return "-Infinity";
    default:
      return {};
  }
}

// Call it after rounding: -0.001 rounded to two decimals is zero by then and prints as "0.00",
// without a minus.
std::string Sign(const Decimal& d) {
  return d.negative && !d.IsZero() ? "-" : "";
}

// A separator follows a digit when the number of digits still to come is a multiple of three: in
// 1234567 that is after the 1 (six left) and the 4 (three left).
std::string Grouped(const std::string& digits, std::string_view separator) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[i]);
    const size_t rest = n - 1 - i;
    if (rest > 0 && rest % 3 == 0) out.append(separator);
  }
  return out;
}

// The exponent's sign is written even when positive, and `minDigits` does not count it: 3 with two
// digits gives "E+03".
std::string ExponentText(int exponent, bool upper, int minDigits) {
  std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return std::string(upper ? "E" : "e") + (exponent < 0 ? "-" : "+") + digits;
}

// General text: plain digits unless the point lies beyond `maxDigits` or below 0.0001.
std::string General(const Decimal& d, int maxDigits, bool upper, const Culture& c) {
  if (d.IsZero()) return "0";
  const int len = static_cast<int>(d.digits.size());
  // G3 rounds 1234.5 to digits 123 with point 4; that is past the limit of 3, so the result is
  // "1.23E+03". At the small end 0.0001 has point -3 and stays plain, while 0.00001 has point -4
  // and becomes "1E-05".
  const int limit = std::max(len, maxDigits);
  if (d.point > limit || d.point < -3) {
    std::string out = Sign(d) + d.digits.substr(0, 1);
    if (len > 1) out += std::string(c.decimalSeparator) + d.digits.substr(1);
    return out + ExponentText(d.point - 1, upper, 2);
  }
  std::string integer = d.IntegerDigits();
  if (integer.empty()) integer = "0";
  const std::string fraction = d.FractionDigits();
  std::string out = Sign(d) + integer;
  if (!fraction.empty()) out += std::string(c.decimalSeparator) + fraction;
  return out;
}

// Takes the value by copy because it rounds it. Rounding leaves at most `decimals` fraction
// digits, so the resize below only adds back the trailing zeros Decimal drops: 2.5 with two
// decimals gets "50".
std::string Fixed(Decimal d, int decimals, bool group, const Culture& c) {
  d.RoundToFraction(decimals);
  std::string integer = d.IntegerDigits();
  if (integer.empty()) integer = "0";
  std::string fraction = d.FractionDigits();
  fraction.resize(static_cast<size_t>(decimals), '0');
  std::string out = Sign(d) + (group ? Grouped(integer, c.groupSeparator) : integer);
  if (decimals > 0) out += std::string(c.decimalSeparator) + fraction;
  return out;
}

std::string Exponential(Decimal d, int decimals, bool upper, const Culture& c) {
  // One digit stands before the separator, hence one more significant digit than decimals: 1234.5
  // with two decimals keeps 123 and prints "1.23E+003".
  d.RoundToSignificant(decimals + 1);
  std::string mantissa = d.digits.empty() ? "0" : d.digits;
  mantissa.resize(static_cast<size_t>(decimals) + 1, '0');
  std::string out = Sign(d) + mantissa.substr(0, 1);
  if (decimals > 0) out += std::string(c.decimalSeparator) + mantissa.substr(1);
  // Zero needs its own exponent, as `point` says nothing about its size: an integer zero has point
  // 0, which would print as -1.
  return out + ExponentText(d.IsZero() ? 0 : d.point - 1, upper, 3);
}

std::string Hex(const FormatArg& arg, int minDigits, bool upper) {
  uint64_t v =
      arg.kind() == FormatArg::Kind::UInt ? arg.AsUInt() : static_cast<uint64_t>(arg.AsInt());
  // Cuts the sign extension down to the argument's own width, so -1 in 8 bits gives FF. A width of
  // 64 is left out because shifting a 64-bit value by 64 is undefined.
  if (arg.Bits() < 64) v &= (uint64_t{1} << arg.Bits()) - 1;
  const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  do {
    out.insert(out.begin(), alphabet[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  // Compared as int because `minDigits` is -1 when no precision was given; as an unsigned size it
  // would ask for a huge padding.
  if (static_cast<int>(out.size()) < minDigits)
    out.insert(0, static_cast<size_t>(minDigits) - out.size(), '0');
  return out;
}

// "N2" -> ('N', 2); "N" -> ('N', -1). False for custom patterns.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
  if (format.empty()) return false;
  const char f = format[0];
  if (!((f >= 'A' && f <= 'Z') || (f >= 'a' && f <= 'z'))) return false;
  precision = -1;
  if (format.size() == 1) {
    letter = f;
    return true;
  }
  int p = 0;
  for (size_t i = 1; i < format.size(); ++i) {
    const char ch = format[i];
    if (ch < '0' || ch > '9') return false;
    // Stops growing past the limit, so a long run of digits cannot overflow and still ends up too
    // large for FormatNumber to accept.
    if (p <= kMaxPrecision) p = p * 10 + (ch - '0');
  }
  letter = f;
  precision = p;
  return true;
}

// ---- Custom patterns -------------------------------------------------------------------------

struct SectionInfo {
  int intPlaceholders = 0;
  // Position of the first '0' among the integer placeholders, -1 for none. Digits are forced from
  // there on: "#,##0" has four placeholders and its first zero at 3, so at least 4 - 3 = 1 digit
  // appears.
  int firstIntZero = -1;
  bool hasPoint = false;
  int fracPlaceholders = 0;
  // Position of the last '0' among the fraction placeholders, -1 for none; "0.0#" has 0 here and
  // so shows at least one fraction digit.
  int lastFracZero = -1;
  bool grouping = false;
  // Number of commas that end the integer part; each divides the value by 1000.
  int scaleThousands = 0;
  int percent = 0;
  int permille = 0;
  bool exponent = false;
};

constexpr std::string_view kPermille = "\u2030";

// Walks the pattern's characters, calling `visit(kind, text)` for each: kind is the special
// character ('0', '#', '.', ',', '%', 'p' for per mille) or 0 for literal text.
template <class Visit>
void WalkPattern(std::string_view s, Visit visit) {
  // Analyze and EmitCustom both read a section through this loop, which keeps the counted
  // placeholders and the emitted ones in step. `i` must advance on every branch.
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      const size_t end = s.find(c, i + 1);
      // A quote that is never closed makes the rest of the section literal.
      const size_t stop = end == std::string_view::npos ? s.size() : end;
      visit(0, s.substr(i + 1, stop - i - 1));
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else if (c == '\\') {
      if (i + 1 >= s.size()) {
        ++i;
        continue;
      }
      size_t next = i + 1;
      utf8::Decode(s, next);
      visit(0, s.substr(i + 1, next - i - 1));
      i = next;
    } else if (c == '0' || c == '#' || c == '.' || c == ',' || c == '%') {
      visit(c, s.substr(i, 1));
      ++i;
    } else if (s.substr(i, kPermille.size()) == kPermille) {
      visit('p', s.substr(i, kPermille.size()));
      i += kPermille.size();
    } else if ((c == 'E' || c == 'e') &&
               ((i + 1 < s.size() && s[i + 1] == '0') ||
                (i + 2 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') && s[i + 2] == '0'))) {
      // An E counts as an exponent only before "0", "+0" or "-0"; in "0 Eur" it is plain text.
      visit('E', s.substr(i, 1));
      ++i;
    } else {
      size_t next = i;
      utf8::Decode(s, next);
      visit(0, s.substr(i, next - i));
      i = next;
    }
  }
}

// A comma's meaning depends on what follows, so commas wait in `pendingCommas`: a later integer
// placeholder makes them grouping, the point or the end of the section makes them scaling.
// "#,##0,," groups and divides by a million.
SectionInfo Analyze(std::string_view section) {
  SectionInfo info;
  int pendingCommas = 0;
  WalkPattern(section, [&](char kind, std::string_view) {
    switch (kind) {
      case '0':
      case '#':
        if (!info.hasPoint) {
          if (pendingCommas > 0) info.grouping = true;
          pendingCommas = 0;
          if (kind == '0' && info.firstIntZero < 0) info.firstIntZero = info.intPlaceholders;
          ++info.intPlaceholders;
        } else {
          if (kind == '0') info.lastFracZero = info.fracPlaceholders;
          ++info.fracPlaceholders;
        }
        break;
      case '.':
        if (!info.hasPoint) {
          info.hasPoint = true;
          info.scaleThousands += pendingCommas;
          pendingCommas = 0;
        }
        break;
      case ',':
        // Commas before the first placeholder or after the point have no effect.
        if (!info.hasPoint && info.intPlaceholders > 0) ++pendingCommas;
        break;
      case '%':
        ++info.percent;
        break;
      case 'p':
        ++info.permille;
        break;
      case 'E':
        info.exponent = true;
        break;
      default:
        break;
    }
  });
  info.scaleThousands += pendingCommas;
  return info;
}

// Quoted and escaped text is skipped by the same rules as in WalkPattern, so a ';' inside it does
// not split. The result has one to three sections, even for an empty format; further ones are
// dropped.
std::vector<std::string_view> SplitSections(std::string_view format) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      const size_t end = format.find(c, i + 1);
      i = end == std::string_view::npos ? format.size() : end;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(format.substr(start));
  if (sections.size() > 3) sections.resize(3);
  return sections;
}

// Percent, per mille and thousands only move the point, which is exact; rounding has to come
// afterwards, on the scaled value. 0.125 under "0%" becomes 12.5, and the tie goes to the even 12.
Decimal Scaled(Decimal d, const SectionInfo& info) {
  if (!d.IsZero()) d.point += 2 * info.percent + 3 * info.permille - 3 * info.scaleThousands;
  d.RoundToFraction(info.fracPlaceholders);
  return d;
}

std::string EmitCustom(std::string_view section, const SectionInfo& info, const Decimal& d,
                       bool withMinus, const Culture& c) {
  std::string integer = d.IntegerDigits();
  // 7 under "000" has its first zero at 0, so 3 - 0 = 3 digits are needed and it prints as "007".
  const int minInt = info.firstIntZero >= 0 ? info.intPlaceholders - info.firstIntZero : 0;
  if (static_cast<int>(integer.size()) < minInt)
    integer.insert(0, static_cast<size_t>(minInt) - integer.size(), '0');
  std::string fraction = d.FractionDigits();
  const size_t minFrac = static_cast<size_t>(info.lastFracZero + 1);
  if (fraction.size() < minFrac) fraction.resize(minFrac, '0');

  const int total = static_cast<int>(integer.size());
  // Surplus digits when positive, unfilled placeholders when negative. Digits line up with the
  // placeholders from the right: 1234 under "0-00" has one extra, which joins the first
  // placeholder and gives "12-34".
  const int extra = total - info.intPlaceholders;
  // The minus goes ahead of any literal text in the section, so -5 under "$0" prints "-$5".
  std::string out = withMinus && d.negative && !d.IsZero() ? "-" : "";
  auto emitInteger = [&](int i) {
    out.push_back(integer[static_cast<size_t>(i)]);
    const int rest = total - 1 - i;
    if (info.grouping && rest > 0 && rest % 3 == 0) out.append(c.groupSeparator);
  };
  int intIndex = 0;
  size_t fracIndex = 0;
  bool afterPoint = false;
  WalkPattern(section, [&](char kind, std::string_view text) {
    switch (kind) {
      case '0':
      case '#':
        if (!afterPoint) {
          if (intIndex == 0)
            for (int i = 0; i < extra; ++i) emitInteger(i);
          const int pos = extra + intIndex;
          // A negative position is a '#' with no digit to show; the zeros demanded by '0' are
          // already in `integer`.
          if (pos >= 0) emitInteger(pos);
          ++intIndex;
        } else {
          if (fracIndex < fraction.size()) out.push_back(fraction[fracIndex]);
          ++fracIndex;
        }
        break;
      case '.':
        if (!afterPoint) {
          afterPoint = true;
          // A pattern such as ".00" has no integer placeholder to carry the whole part, so it is
          // written here: 12.5 gives "12.50".
          if (info.intPlaceholders == 0)
            for (int i = 0; i < total; ++i) emitInteger(i);
          // The separator appears only when a fraction digit follows it; 3 under "0.##" prints
          // "3".
          if (!fraction.empty()) out.append(c.decimalSeparator);
        }
        break;
      case ',':
        break;
      case '%':
        out.append("%");
        break;
      case 'p':
        out.append(kPermille);
        break;
      default:
        out.append(text);
        break;
    }
  });
  return out;
}

bool FormatCustom(const Number& n, std::string_view format, const Culture& c, std::string& out,
                  std::string& error) {
  const auto sections = SplitSections(format);
  size_t index = 0;
  bool withMinus = true;
  // The negative section replaces the minus sign: -2.5 under "0.0;(0.0)" gives "(2.5)". If that
  // section is empty, the first one is used and the minus stays.
  if (sections.size() > 1 && n.value.negative && !n.value.IsZero() && !sections[1].empty()) {
    index = 1;
    withMinus = false;
  }
  SectionInfo info = Analyze(sections[index]);
  Decimal d = Scaled(n.value, info);
  // Zero is judged after scaling and rounding, so 0.001 under "0.00;;none" selects the third
  // section.
  if (d.IsZero() && sections.size() == 3) {
    index = 2;
    withMinus = false;
    info = Analyze(sections[index]);
    // Starts again from the unrounded value, because the third section may have its own scaling
    // and decimals.
    d = Scaled(n.value, info);
  }
  if (info.exponent) {
    error = "exponent patterns are not supported: \"" + std::string(format) + "\"";
    return false;
  }
  out = EmitCustom(sections[index], info, d, withMinus, c);
  return true;
}

// ---- One value -------------------------------------------------------------------------------

bool FormatNumber(const FormatArg& arg, std::string_view format, const Culture& c, std::string& out,
                  std::string& error) {
  // The checks on a standard format come before the test for NaN and infinity, so a bad letter or
  // precision fails for those too. A custom pattern is not looked at for them; they print their
  // fixed text.
  const Number n = ToNumber(arg);
  char letter = 0;
  int precision = -1;
  const bool standard = ParseStandard(format, letter, precision);
  if (standard && precision > kMaxPrecision) {
    error = "precision too large in \"" + std::string(format) + "\"";
    return false;
  }
  const char upper = static_cast<char>(letter >= 'a' ? letter - 32 : letter);
  if (standard && (upper == 'D' || upper == 'X') && !n.integer) {
    error = "format \"" + std::string(format) + "\" needs an integer";
    return false;
  }
  if (standard && upper != 'G' && upper != 'R' && upper != 'N' && upper != 'F' && upper != 'D' &&
      upper != 'P' && upper != 'E' && upper != 'X') {
    error = "unknown format \"" + std::string(format) + "\"";
    return false;
  }
  if (n.state != Number::State::Finite) {
    out = NonFiniteText(n.state);
    return true;
  }
  if (!standard && !format.empty()) return FormatCustom(n, format, c, out, error);
  const bool lower = letter >= 'a';
  switch (standard ? upper : 'G') {
    case 'G':
    case 'R':
      // "G0" falls through to the full digits, and 'R' ignores its precision.
      if (upper == 'G' && precision > 0) {
        Decimal d = n.value;
        d.RoundToSignificant(precision);
        out = General(d, precision, !lower, c);
      } else {
        // The large limit keeps integers out of scientific notation, as a 64-bit value has at most
        // 20 digits.
        out = General(n.value, n.integer ? 1 << 20 : n.floatDigits, !lower, c);
      }
      return true;
    case 'N':
      out = Fixed(n.value, precision < 0 ? 2 : precision, true, c);
      return true;
    case 'F':
      out = Fixed(n.value, precision < 0 ? 2 : precision, false, c);
      return true;
    case 'P': {
      Decimal d = n.value;
      // Moving the point two places multiplies by 100 without a rounding error: 0.125 becomes
      // 12.50 with the default two decimals.
      if (!d.IsZero()) d.point += 2;
      out = Fixed(d, precision < 0 ? 2 : precision, true, c) + std::string(c.percentSuffix);
      return true;
    }
    case 'E':
      out = Exponential(n.value, precision < 0 ? 6 : precision, !lower, c);
      return true;
    case 'D': {
      std::string digits = n.value.IntegerDigits();
      if (digits.empty()) digits = "0";
      // The precision counts digits without the sign, so -5 with D3 gives "-005".
      if (static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      out = Sign(n.value) + digits;
      return true;
    }
    case 'X':
      // Works from the argument and not from `n`, since it needs the bit pattern and the width,
      // which Decimal does not hold.
      out = Hex(arg, precision, !lower);
      return true;
  }
  return false;
}

// Returns false with `error` set and `out` untouched. Empty, boolean and text values ignore the
// format altogether.
bool FormatOne(const FormatArg& arg, std::string_view format, const Culture& c, std::string& out,
               std::string& error) {
  switch (arg.kind()) {
    case FormatArg::Kind::None:
      out.clear();
      return true;
    case FormatArg::Kind::Bool:
      out = arg.AsBool() ? "True" : "False";
      return true;
    case FormatArg::Kind::Text:
      out = arg.AsText();
      return true;
    case FormatArg::Kind::Enum: {
      // For an enumeration 'F' means the name, not fixed decimals.
      if (format.empty() || format == "G" || format == "g" || format == "F" || format == "f") {
        out = arg.AsText();
        return true;
      }
      if (format == "D" || format == "d") {
        out = std::to_string(arg.AsInt());
        return true;
      }
      if (format == "X" || format == "x") {
        // Pads to the full width at four bits per digit: a 32-bit value gives 8 digits.
        out = Hex(arg, arg.Bits() / 4, format == "X");
        return true;
      }
      error = "unknown enumeration format \"" + std::string(format) + "\"";
      return false;
    }
    default:
      return FormatNumber(arg, format, c, out, error);
  }
}

// Positive alignment pads on the left, negative on the right: "ab" with -5 gets three trailing
// spaces. The width counts code points, not bytes, and longer text is never cut.
void Pad(std::string& text, int alignment) {
  const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
  const size_t length = utf8::CodePointCount(text);
  if (length >= width) return;
  if (alignment > 0) {
    text.insert(0, width - length, ' ');
  } else {
    text.append(width - length, ' ');
  }
}

}  // namespace

FormatResult TryFormatValue(const Culture& culture, const FormatArg& value,
                            std::string_view format) {
  FormatResult r;
  r.ok = FormatOne(value, format, culture, r.text, r.error);
  return r;
}

FormatResult TryFormat(const Culture& culture, std::string_view format,
                       std::span<const FormatArg> args) {
  FormatResult r;
  // Only the first error is kept. Scanning goes on after it, so the result still holds everything
  // that could be formatted, with the broken items copied as written.
  auto fail = [&r](std::string message) {
    if (r.ok) r.error = std::move(message);
    r.ok = false;
  };
  std::string& out = r.text;
  out.reserve(format.size() + 16);
  const size_t n = format.size();
  size_t i = 0;
  while (i < n) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out.push_back('}');
        i += 2;
      } else {
        fail("unmatched '}' at " + std::to_string(i));
        out.push_back('}');
        ++i;
      }
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // A format item: {index[,alignment][:format]}
    const size_t start = i;
    // `j` reads ahead while `i` stays on the opening brace; each way out of the item must set `i`
    // past it, or the loop would not advance.
    size_t j = i + 1;
    auto malformed = [&](size_t resume) {
      fail("malformed format item at " + std::to_string(start));
      out.append(format.substr(start, resume - start));
      i = resume;
    };
    // Where a broken item ends: just past the next '}', or the end.
    auto itemEnd = [&]() {
      const size_t close = format.find('}', start + 1);
      return close == std::string_view::npos ? n : close + 1;
    };
    long index = 0;
    const size_t digitsStart = j;
    while (j < n && format[j] >= '0' && format[j] <= '9') {
      // Stops accumulating at a million, which keeps the index within a 32-bit long; such an item
      // is rejected just below.
      if (index < 1000000) index = index * 10 + (format[j] - '0');
      ++j;
    }
    if (j == digitsStart || index >= 1000000) {
      malformed(itemEnd());
      continue;
    }
    while (j < n && format[j] == ' ') ++j;
    int alignment = 0;
    if (j < n && format[j] == ',') {
      ++j;
      while (j < n && format[j] == ' ') ++j;
      bool negative = false;
      if (j < n && format[j] == '-') negative = true, ++j;
      const size_t alignStart = j;
      while (j < n && format[j] >= '0' && format[j] <= '9') {
        // The same cap for the alignment also bounds the padding to under 100000 spaces.
        if (alignment < 100000) alignment = alignment * 10 + (format[j] - '0');
        ++j;
      }
      if (j == alignStart || alignment >= 100000) {
        malformed(itemEnd());
        continue;
      }
      if (negative) alignment = -alignment;
      while (j < n && format[j] == ' ') ++j;
    }
    std::string_view spec;
    if (j < n && format[j] == ':') {
      const size_t specStart = ++j;
      while (j < n && format[j] != '}' && format[j] != '{') ++j;
      spec = format.substr(specStart, j - specStart);
    }
    if (j >= n || format[j] != '}') {
      // When the text ends inside an item, all the rest is copied and the scan is over.
      malformed(j >= n ? n : itemEnd());
      continue;
    }
    const size_t end = j + 1;
    if (static_cast<size_t>(index) >= args.size()) {
      fail("format item {" + std::to_string(index) + "} is beyond the " +
           std::to_string(args.size()) + " argument(s)");
      out.append(format.substr(start, end - start));
      i = end;
      continue;
    }
    std::string text, error;
    if (!FormatOne(args[static_cast<size_t>(index)], spec, culture, text, error)) {
      fail(error);
      out.append(format.substr(start, end - start));
      i = end;
      continue;
    }
    if (alignment != 0) Pad(text, alignment);
    out += text;
    i = end;
  }
  return r;
}

std::string FormatList(const Culture& culture, std::string_view format,
                       std::span<const FormatArg> args) {
  FormatResult r = TryFormat(culture, format, args);
  if (!r.ok) log::Error("Format: " + r.error + " in \"" + std::string(format) + "\"");
  // A member of a local is not moved implicitly on return, hence the explicit move.
  return std::move(r.text);
}

std::string ToString(const FormatArg& value, std::string_view format, const Culture& culture) {
  FormatResult r = TryFormatValue(culture, value, format);
  if (r.ok) return std::move(r.text);
  log::Error("ToString: " + r.error);
  // The fallback uses the empty format, which FormatOne accepts for every kind, so a bad format
  // still yields the value's default text.
  return TryFormatValue(culture, value, {}).text;
}

}  // namespace engine
