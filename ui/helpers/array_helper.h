#pragma once
// Growing and shrinking arrays in place (editor tooling; the app itself does not call these).

#include <string>
#include <vector>

#include "framework/zj_debug.h"

class ArrayHelper {
 public:
  // Appends a default-constructed element and returns it.
  template <class T>
  static T& AddArrayElement(std::vector<T>& array) {
    array.emplace_back();
    return array.back();
  }
  // Appends `elToAdd` and returns it.
  template <class T>
  static T& AddArrayElement(std::vector<T>& array, T elToAdd) {
    array.push_back(std::move(elToAdd));
    return array.back();
  }
  // Removes the element at `index`, keeping the others' order. An index outside the array leaves
  // it unchanged and logs the warning "invalid index in DeleteArrayElement: <index>".
  template <class T>
  static void DeleteArrayElement(std::vector<T>& array, int index) {
    if (index < 0 || static_cast<size_t>(index) >= array.size()) {
      ZJDebug::LogWarning("invalid index in DeleteArrayElement: " + std::to_string(index));
      return;
    }
    array.erase(array.begin() + index);
  }
};
