#pragma once
// A small map that keeps its keys in insertion order (JSON dictionaries, keyed by text or by
// enumeration names). Lookups are linear: meant for tens of entries, not thousands.

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> entries) {
    for (const auto& e : entries) Set(e.first, e.second);
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  V* Find(const K& key) {
    auto it = Locate(key);
    return it == entries_.end() ? nullptr : &it->second;
  }
  const V* Find(const K& key) const { return const_cast<OrderedMap*>(this)->Find(key); }
  bool Contains(const K& key) const { return Find(key) != nullptr; }

  // The value for `key`, appended with a default value when absent.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }
  // Replaces the value in place (keeping its position) or appends; true when appended.
  bool Set(const K& key, V value) {
    if (V* v = Find(key)) {
      *v = std::move(value);
      return false;
    }
    entries_.emplace_back(key, std::move(value));
    return true;
  }
  // Removes `key`, keeping the order of the others; false when absent.
  bool Erase(const K& key) {
    auto it = Locate(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }

  bool operator==(const OrderedMap&) const = default;

 private:
  iterator Locate(const K& key) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const value_type& e) { return e.first == key; });
  }
  std::vector<value_type> entries_;
};

}  // namespace engine
