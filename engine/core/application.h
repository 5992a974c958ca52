#pragma once
// What the running program says about itself, and small facts of the platform it runs on.
//
// - `ProductName`: the product's name as the app shows it ("Poker Trainer" until the app sets
//   its own; the executable's frame sets it from its window title).
// - Layers: 32 render layers (0-31) with optional names; 0 is "Default".
// - `MemoryTotals`: the process's heap in bytes, from the C library's allocator.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Application {
 public:
  static const std::string& ProductName();
  static void SetProductName(std::string name);
};

class Layers {
 public:
  static constexpr int kCount = 32;
  // The layer's name; "" for an unnamed layer or a number out of range.
  static const std::string& LayerToName(int layer);
  // The first layer with this name, or -1.
  static int NameToLayer(std::string_view name);
  // Names a layer (0-31); an empty name clears it.
  static void SetLayerName(int layer, std::string name);
  // The layer named `name`, naming the highest unnamed layer when none has it; -1 when all 32
  // are taken.
  static int NamedLayer(std::string_view name);
};

struct MemoryTotals {
  int64_t allocated = 0;       // in use by the program
  int64_t reserved = 0;        // taken from the system
  int64_t reservedUnused = 0;  // taken from the system and free
};
MemoryTotals ReadMemoryTotals();

}  // namespace engine
