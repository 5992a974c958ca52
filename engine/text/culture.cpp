/*
 * Keeps a fixed table of cultures and one process-wide atomic pointer to the culture in force.
 * Lookup by code yields a pointer into static data, setting a culture stores its address, and the
 * scoped form saves the old pointer and stores it back on destruction. No culture is copied or
 * allocated on the way.
 */
#include "engine/text/culture.h"

#include <atomic>

#include "engine/text/letter_case.h"

namespace engine {
namespace {

constexpr std::string_view kNbsp = "\u00A0";

constexpr std::array<std::string_view, 12> kEnglishMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const Culture kInvariant{"", ",", ".", "%", kEnglishMonths};

const Culture kCultures[] = {
    {"en", ",", ".", "%", kEnglishMonths},
    {"de",
     ".",
     ",",
     "\u00A0%",
     {"Jan.", "Feb.", "März", "Apr.", "Mai", "Juni", "Juli", "Aug.", "Sept.", "Okt.", "Nov.",
      "Dez."}},
    {"es",
     ".",
     ",",
     "\u00A0%",
     {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"}},
    {"fr",
     kNbsp,
     ",",
     "\u00A0%",
     {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.",
      "déc."}},
    {"it",
     ".",
     ",",
     "%",
     {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"}},
    {"pt",
     ".",
     ",",
     "%",
     {"jan.", "fev.", "mar.", "abr.", "mai.", "jun.", "jul.", "ago.", "set.", "out.", "nov.",
      "dez."}},
    {"ru",
     kNbsp,
     ",",
     "\u00A0%",
     {"янв.", "февр.", "мар.", "апр.", "мая", "июн.", "июл.", "авг.", "сент.", "окт.", "нояб.",
      "дек."}},
};

std::atomic<const Culture*> gCurrent{&kInvariant};

}  // namespace

const Culture& Culture::Invariant() {
  return kInvariant;
}

std::span<const Culture> Culture::All() {
  return kCultures;
}

const Culture* Culture::Find(std::string_view code) {
  // Without a separator `cut` is npos and substr keeps the whole code. A code that starts with
  // one, such as "-DE", leaves an empty language and so gives the invariant culture, not nullptr.
  const size_t cut = code.find_first_of("-_");
  const std::string_view language = code.substr(0, cut);
  if (language.empty() || EqualsIgnoreCase(language, "invariant")) return &kInvariant;
  for (const Culture& c : kCultures)
    if (EqualsIgnoreCase(c.code, language)) return &c;
  return nullptr;
}

const Culture& CurrentCulture() {
  return *gCurrent.load(std::memory_order_acquire);
}

// Only the address is stored, so the culture passed in must outlive its time as the current one;
// the static ones here do.
void SetCurrentCulture(const Culture& culture) {
  gCurrent.store(&culture, std::memory_order_release);
}

bool SetCurrentCulture(std::string_view code) {
  const Culture* c = Culture::Find(code);
  if (!c) return false;
  SetCurrentCulture(*c);
  return true;
}

ScopedCulture::ScopedCulture(const Culture& culture) : previous_(&CurrentCulture()) {
  SetCurrentCulture(culture);
}

// With an unknown code the setter changes nothing, but the destructor still stores `previous_`,
// undoing changes made inside the scope.
ScopedCulture::ScopedCulture(std::string_view code) : previous_(&CurrentCulture()) {
  SetCurrentCulture(code);
}

ScopedCulture::~ScopedCulture() {
  SetCurrentCulture(*previous_);
}

}  // namespace engine
