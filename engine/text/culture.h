#pragma once
// Cultures: the number separators and month names of the locales the app speaks.
//
//   code  group  decimal  example     percent
//   ""    ","    "."      1,234.5     12.5%    (invariant, the default; months as en)
//   en    ","    "."      1,234.5     12.5%
//   de    "."    ","      1.234,5     12,5 %
//   es    "."    ","      1.234,5     12,5 %
//   fr    NBSP   ","      1 234,5     12,5 %
//   it    "."    ","      1.234,5     12,5%
//   pt    "."    ","      1.234,5     12,5%    (pt-PT)
//   ru    NBSP   ","      1 234,5     12,5 %
//
// Abbreviated month names ("MMM"), the common abbreviations of each language in their "format"
// forms (Russian in the genitive, as in dates); the graph labels look them up, lower-cased, as
// localization keys "graph_names_<name>":
//   en  Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec
//   de  Jan. Feb. März Apr. Mai Juni Juli Aug. Sept. Okt. Nov. Dez.
//   es  ene feb mar abr may jun jul ago sept oct nov dic
//   fr  janv. févr. mars avr. mai juin juil. août sept. oct. nov. déc.
//   it  gen feb mar apr mag giu lug ago set ott nov dic
//   pt  jan. fev. mar. abr. mai. jun. jul. ago. set. out. nov. dez.
//   ru  янв. февр. мар. апр. мая июн. июл. авг. сент. окт. нояб. дек.
//
// NBSP is U+00A0 NO-BREAK SPACE (bytes C2 A0): fr and ru group thousands with it, and de, es, fr
// and ru put it between a number and its percent sign. (U+00A0 rather than the narrow U+202F,
// because every UI font has it.) Grouping is always by three digits.
//
// The current culture is process-wide; the localization manager sets it with the language.

#include <array>
#include <span>
#include <string_view>

namespace engine {

struct Culture {
  std::string_view code;              // "" for the invariant culture
  std::string_view groupSeparator;    // between groups of three integer digits
  std::string_view decimalSeparator;  // before the fraction digits
  std::string_view percentSuffix;     // after the number in "P" formats: "%" or NBSP + "%"
  std::array<std::string_view, 12> abbreviatedMonths;  // "MMM", January first

  bool IsInvariant() const { return code.empty(); }

  static const Culture& Invariant();
  // The cultures en, de, es, fr, it, pt, ru, in this order (the invariant one is not listed).
  static std::span<const Culture> All();
  // By code, ignoring case; a region after '-' or '_' is ignored ("pt-PT" -> pt, "fr_FR" -> fr).
  // "" and "invariant" give the invariant culture; unknown codes give nullptr.
  static const Culture* Find(std::string_view code);
};

const Culture& CurrentCulture();
void SetCurrentCulture(const Culture& culture);
// Returns false, leaving the current culture unchanged, for an unknown code.
bool SetCurrentCulture(std::string_view code);

// Sets the current culture for a scope (tests), restoring the previous one at the end.
class ScopedCulture {
 public:
  explicit ScopedCulture(const Culture& culture);
  explicit ScopedCulture(std::string_view code);  // unknown codes leave the culture as it is
  ~ScopedCulture();
  ScopedCulture(const ScopedCulture&) = delete;
  ScopedCulture& operator=(const ScopedCulture&) = delete;

 private:
  const Culture* previous_;
};

}  // namespace engine
