/*
 * Keeps the product name and layer names in function-local statics, built on first use, so even
 * code running before main finds them ready. Getters return references into them, so a later set
 * shows through. Heap totals are read afresh on each call.
 */
#include "engine/core/application.h"

#include <malloc.h>

#include <array>

namespace engine {
namespace {

std::string& ProductNameSlot() {
  static std::string name = "Poker Trainer";
  return name;
}

std::array<std::string, Layers::kCount>& LayerNames() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}

}  // namespace

const std::string& Application::ProductName() { return ProductNameSlot(); }
void Application::SetProductName(std::string name) { ProductNameSlot() = std::move(name); }

const std::string& Layers::LayerToName(int layer) {
  static const std::string none;
  // Out-of-range numbers have no slot, so the returned reference needs a static empty string
  // behind it.
  if (layer < 0 || layer >= kCount) return none;
  return LayerNames()[layer];
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (LayerNames()[i] == name) return i;
  return -1;
}

void Layers::SetLayerName(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) LayerNames()[layer] = std::move(name);
}

int Layers::NamedLayer(std::string_view name) {
  if (int found = NameToLayer(name); found >= 0) return found;
  // Searches down from 31 and stops before 0, so with only layer 0 named, new names get 31, then
  // 30.
  for (int i = kCount - 1; i > 0; --i) {
    if (LayerNames()[i].empty()) {
      LayerNames()[i] = std::string(name);
      return i;
    }
  }
  return -1;
}

MemoryTotals ReadMemoryTotals() {
  const struct mallinfo2 info = mallinfo2();
  MemoryTotals t;
  // Mapped blocks lie outside the arena, so hblkhd joins both sums: arena 1000, uordblks 600,
  // hblkhd 5000 give 5600 allocated and 6000 reserved.
  t.allocated = static_cast<int64_t>(info.uordblks + info.hblkhd);
  t.reserved = static_cast<int64_t>(info.arena + info.hblkhd);
  t.reservedUnused = static_cast<int64_t>(info.fordblks);
  return t;
}

}  // namespace engine
