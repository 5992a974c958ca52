#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "engine/text/guid.h"

namespace {

void ExpectVersion4Shape(const std::string& g) {
  ASSERT_EQ(g.size(), 36u) << g;
  EXPECT_TRUE(engine::IsGuidText(g)) << g;
  for (size_t i = 0; i < g.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(g[i], '-') << g;
    } else {
      EXPECT_TRUE((g[i] >= '0' && g[i] <= '9') || (g[i] >= 'a' && g[i] <= 'f')) << g;
    }
  }
  EXPECT_EQ(g[14], '4') << "version nibble: " << g;
  EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos) << "variant bits: " << g;
}

TEST(Guid, VersionFourShapeAndUniqueness) {
  std::set<std::string> seen;
  for (int i = 0; i < 20000; ++i) {
    const std::string g = engine::NewGuid();
    if (i < 200) ExpectVersion4Shape(g);
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 20000u);
}

TEST(Guid, SeededGeneratorsRepeat) {
  engine::Random a(5), b(5), c(6);
  const std::string first = engine::NewGuid(a);
  ExpectVersion4Shape(first);
  EXPECT_EQ(first, engine::NewGuid(b));
  EXPECT_NE(first, engine::NewGuid(c));
  EXPECT_NE(first, engine::NewGuid(a)) << "the generator moves on";
}

TEST(Guid, RecognisesTheTextForm) {
  EXPECT_TRUE(engine::IsGuidText("3F2B8C1E-9A4D-4E7F-B1C2-0D9E8F7A6B5C"));
  for (const char* bad :
       {"", "3f2b8c1e9a4d4e7fb1c20d9e8f7a6b5c", "3f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5",
        "3f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5g", "{3f2b8c1e-9a4d-4e7f-b1c2-0d9e8f7a6b5}",
        "3f2b8c1e_9a4d-4e7f-b1c2-0d9e8f7a6b5c"})
    EXPECT_FALSE(engine::IsGuidText(bad)) << bad;
}

}  // namespace
