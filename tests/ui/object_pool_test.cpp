// The object pool's reuse and growth.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "ui/pool/object_pool.h"

namespace {

// A world with a board as the parent for tiles and one registered template, which each pool test
// builds anew so that no instances carry over.
struct Stage {
  engine::World world;
  engine::SceneObject* board = world.CreateObject("Board");
  explicit Stage(bool templateActive = true) {
    // The flag is captured by value because the template function runs after this constructor has
    // returned.
    engine::TemplateRegistry::Of(world).Register(
        "Prefabs/Tile", [templateActive](engine::World& w, engine::SceneObject* parent) {
          engine::SceneObject* tile = w.CreateObject("Tile", parent);
          // Away from the origin, so an instance that lost its template's placement would show.
          tile->SetLocalPosition({5, 6, 0});
          tile->SetActive(templateActive);
          return tile;
        });
  }
  // Position of `o` in the pool's creation order, or -1.
  static int IndexOf(const ObjectPool& pool, const engine::SceneObject* o) {
    for (size_t i = 0; i < pool.Size(); ++i)
      if (pool.Instances()[i].Get() == o) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace

TEST(ObjectPool, ReuseAndGrowthTable) {
  struct Case {
    const char* name;
    int initialSize;
    // Actions: 'g' take an instance and activate it, 'r' return all, 'd<k>' deactivate the
    // k-th instance by its user.
    std::vector<std::string> actions;
    std::vector<int> taken;  // creation index of each instance 'g' returned, in order
    size_t finalSize;
  };
  // In the third case 0, 1 and 2 are in use, d1 frees 1, the next take reuses it, and with none
  // free the last take makes 3, for a size of 4. In the fourth, 3 is freed before 0, yet 0 is
  // returned: creation order decides, not the order of release.
  const Case cases[] = {
      {"four taken, a fifth is made and kept", 4, {"g", "g", "g", "g", "g"}, {0, 1, 2, 3, 4}, 5},
      {"returned instances come back in creation order",
       3,
       {"g", "g", "g", "r", "g", "g"},
       {0, 1, 2, 0, 1},
       3},
      {"an instance deactivated by its user is free at once",
       3,
       {"g", "g", "g", "d1", "g", "g"},
       {0, 1, 2, 1, 3},
       4},
      {"the earliest free one first", 4, {"g", "g", "g", "g", "d3", "d0", "g"}, {0, 1, 2, 3, 0}, 4},
      {"no initial instances: each take grows the pool", 0, {"g", "g"}, {0, 1}, 2},
      {"negative initial size makes none", -2, {"g"}, {0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    ObjectPool pool(s.world, "Prefabs/Tile", c.initialSize, s.board);
    // Clamped before the cast, since -2 turned into size_t would be a huge number.
    ASSERT_EQ(pool.Size(), static_cast<size_t>(std::max(0, c.initialSize)));
    for (auto& h : pool.Instances()) {
      EXPECT_FALSE(h->ActiveSelf()) << "made inactive";
      EXPECT_EQ(h->Parent(), s.board);
      EXPECT_EQ(h->LocalPosition().x, 5) << "the template's local placement";
    }
    std::vector<int> taken;
    for (const std::string& a : c.actions) {
      if (a == "g") {
        engine::SceneObject* o = pool.GetObject();
        ASSERT_NE(o, nullptr);
        taken.push_back(Stage::IndexOf(pool, o));
        // Being active is what marks an instance as taken. Without this line the next take would
        // return the same one.
        o->SetActive(true);
      } else if (a == "r") {
        pool.ReturnAllObjectsToPool();
        for (auto& h : pool.Instances()) EXPECT_FALSE(h->ActiveSelf());
      } else {
        pool.Instances()[std::stoi(a.substr(1))]->SetActive(false);
      }
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(pool.Size(), c.finalSize);
  }
}

// Taking an instance reserves nothing, so two takes in a row without activation share one object.
TEST(ObjectPool, FreeInstanceIsNotActivated) {
  Stage s;
  ObjectPool pool(s.world, "Prefabs/Tile", 2, s.board);
  engine::SceneObject* o = pool.GetObject();
  EXPECT_FALSE(o->ActiveSelf()) << "the caller activates it";
  EXPECT_EQ(pool.GetObject(), o) << "still free until activated";
}

TEST(ObjectPool, NewInstanceKeepsTheTemplatesActiveState) {
  for (bool active : {true, false}) {
    Stage s(active);
    ObjectPool pool(s.world, "Prefabs/Tile", 1, s.board);
    // Uses up the only instance, so the next take has to grow the pool. Unlike the initial
    // instances, a grown one is not switched off.
    pool.GetObject()->SetActive(true);
    engine::SceneObject* grown = pool.GetObject();
    EXPECT_EQ(grown->ActiveSelf(), active);
  }
}

TEST(ObjectPool, DestroyedInstancesStayListedAndAreSkipped) {
  Stage s;
  ObjectPool pool(s.world, "Prefabs/Tile", 2, s.board);
  s.world.DestroyImmediate(pool.Instances()[0].Get());
  engine::SceneObject* o = pool.GetObject();
  // The destroyed instance keeps its slot, so the survivor is still at index 1 and the size stays
  // 2. Code that walks the instances must expect dead handles.
  EXPECT_EQ(Stage::IndexOf(pool, o), 1);
  EXPECT_EQ(pool.Size(), 2u);
}

TEST(ObjectPool, MissingTemplateGivesNothing) {
  Stage s;
  ObjectPool pool(s.world, "Prefabs/Nothing", 2, s.board);
  // Failed creations leave no empty slots, although two instances were asked for.
  EXPECT_EQ(pool.Size(), 0u);
  EXPECT_EQ(pool.GetObject(), nullptr);
}
