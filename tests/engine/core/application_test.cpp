/*
 * Checks that layer names and numbers map both ways and that an unknown name claims the highest
 * unnamed layer.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"

TEST(LayersTest, NamesAndFreeLayers) {
  using engine::Layers;
  EXPECT_EQ(Layers::LayerToName(0), "Default");
  EXPECT_EQ(Layers::LayerToName(32), "");
  EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
  const int first = Layers::NamedLayer("ToolsA");
  EXPECT_EQ(Layers::NamedLayer("ToolsA"), first) << "an existing name keeps its layer";
  const int second = Layers::NamedLayer("ToolsB");
  EXPECT_EQ(second, first - 1) << "the highest unnamed layer";
  EXPECT_EQ(Layers::LayerToName(second), "ToolsB");
  // Layers is reached through static calls, so the names are cleared again.
  Layers::SetLayerName(first, "");
  Layers::SetLayerName(second, "");
  EXPECT_EQ(Layers::NameToLayer("ToolsA"), -1);
}
