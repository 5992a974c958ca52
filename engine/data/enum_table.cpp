/*
 * Scans an enumeration table's entries in order, returning a pointer to the first match or null.
 */
#include "engine/data/enum_table.h"

#include "engine/text/letter_case.h"

namespace engine {

const EnumEntry* EnumTableBase::FindValue(int64_t value) const {
  for (const EnumEntry& e : entries_)
    if (e.value == value) return &e;
  return nullptr;
}

const EnumEntry* EnumTableBase::FindName(std::string_view name, bool ignoreCase) const {
  for (const EnumEntry& e : entries_)
    if (e.name == name) return &e;
  // A second pass, so an exact match late in the table beats an earlier one that differs in case.
  if (ignoreCase)
    for (const EnumEntry& e : entries_)
      if (EqualsIgnoreCase(e.name, name)) return &e;
  return nullptr;
}

std::string detail::NumberText(int64_t value) {
  return std::to_string(value);
}

}  // namespace engine
