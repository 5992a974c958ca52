#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/core/random.h"
#include "engine/text/guid.h"

namespace {

// libsodium's system source, with the last bytes it handed out kept for the test to see. Set
// before main, as libsodium asks (before it starts).
struct SourceWatch {
  std::mutex mutex;
  std::array<unsigned char, 16> last{};
  int draws = 0;
};
SourceWatch& Watch() {
  static SourceWatch watch;
  return watch;
}
randombytes_implementation WatchedSource() {
  randombytes_implementation source = randombytes_sysrandom_implementation;
  source.buf = [](void* buffer, size_t size) {
    randombytes_sysrandom_implementation.buf(buffer, size);
    std::lock_guard lock(Watch().mutex);
    ++Watch().draws;
    if (size == Watch().last.size()) std::memcpy(Watch().last.data(), buffer, size);
  };
  return source;
}
randombytes_implementation gWatchedSource = WatchedSource();
const bool gWatching = randombytes_set_implementation(&gWatchedSource) == 0;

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

// Device ids are a login's only credential: each new GUID is 128 bits of the secure source
// (less the version and variant bits), not the output of a seeded generator.
TEST(Guid, NewGuidsAreBitsOfTheSecureSource) {
  ASSERT_TRUE(gWatching);
  // Starting libsodium draws from the source for its own use (a canary): start it first, so
  // the count below sees only the GUIDs' draws, in a process of its own too.
  ASSERT_GE(sodium_init(), 0);
  for (int i = 0; i < 3; ++i) {
    const int before = Watch().draws;
    const std::string g = engine::NewGuid();
    std::lock_guard lock(Watch().mutex);
    ASSERT_EQ(Watch().draws, before + 1) << g;
    std::array<unsigned char, 16> b = Watch().last;
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    std::string expected;
    for (size_t k = 0; k < b.size(); ++k) {
      if (k == 4 || k == 6 || k == 8 || k == 10) expected += '-';
      static constexpr char kHex[] = "0123456789abcdef";
      expected += kHex[b[k] >> 4];
      expected += kHex[b[k] & 15];
    }
    EXPECT_EQ(g, expected);
  }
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
