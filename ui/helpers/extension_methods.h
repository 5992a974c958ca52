#pragma once
// Generic helpers used across the app: enumeration descriptions, searches with defaults, and a
// fast digit parser.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/data/enum_table.h"

class ExtensionMethods {
 public:
  // The description text of the member whose value equals `e`; that member's name when it has
  // no description; the value's number as text when no member has that value.
  template <engine::HasEnumTable E>
  static std::string GetDescription(E e) {
    return engine::DescriptionOf(e);
  }

  // Calls `action` for every element in order. A missing `source` (tested first) or `action`
  // is an argument error: logged as "Value cannot be null. Parameter name: source" (or
  // "action"), nothing called, false returned.
  template <class T>
  static bool ForEach(const std::vector<T>* source,
                      const std::type_identity_t<std::function<void(const T&)>>& action) {
    if (!source) return ArgumentNull("source");
    if (!action) return ArgumentNull("action");
    for (const T& item : *source) action(item);
    return true;
  }

  // The stored value of `key`, or `defaultValue` when it is absent.
  template <class Map, class K, class V>
  static typename Map::mapped_type TryGetValue(const Map& source, const K& key,
                                               const V& defaultValue) {
    auto it = source.find(key);
    return it == source.end() ? typename Map::mapped_type(defaultValue) : it->second;
  }

  // All matching elements, in their order.
  template <class T, class Pred>
  static std::vector<T> FindAll(const std::vector<T>& array, Pred match) {
    std::vector<T> out;
    for (const T& item : array)
      if (match(item)) out.push_back(item);
    return out;
  }

  // `index` = the first matching position, or -1; true when one was found.
  template <class T, class Pred>
  static bool TryFindIndex(const std::vector<T>& array, Pred match, int& index) {
    for (size_t i = 0; i < array.size(); ++i)
      if (match(array[i])) {
        index = static_cast<int>(i);
        return true;
      }
    index = -1;
    return false;
  }

  // The first matching element, or `defaultValue`.
  template <class T, class Pred>
  static T FirstOrDefault(const std::vector<T>& array, Pred match, const T& defaultValue) {
    for (const T& item : array)
      if (match(item)) return item;
    return defaultValue;
  }

  // Reads a text of decimal digits: value = value × 10 + digit for each character. Only the
  // characters of `s` are read. A text that is not a number of this form (a sign, a space, any
  // other character) or whose value does not fit an int32 gives 0, as does the empty text;
  // `TryFastToInt` tells these apart.
  static int32_t FastToInt(std::string_view s);
  // The value of a digit text in `value`; false (value 0) for the empty text, a non-digit or a
  // value above 2147483647.
  static bool TryFastToInt(std::string_view s, int32_t& value);

 private:
  static bool ArgumentNull(const char* parameter);
};
