/*
 * Checks the scene tree's placement maths, its sibling order and the version number that tracks
 * its structure. Placement is set locally and read back in world space, or the other way round.
 * The first and last tests use quarter turns and small scales, so most expected points can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using engine::World;

namespace {
// Compares each axis with a small tolerance, because rotations leave float rounding behind.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(Transform, ReparentingKeepsWorldOrLocalPlacement) {
  for (bool keepWorld : {true, false}) {
    SCOPED_TRACE(keepWorld ? "keep world" : "keep local");
    World w;
    SceneObject* parent = w.CreateObject("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 2});
    parent->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    SceneObject* child = w.CreateObject("child");
    child->SetLocalPosition({1, 1, 0});
    child->SetParent(parent, keepWorld);
    if (keepWorld) {
      ExpectNear(child->Position(), {1, 1, 0});
      // To keep a world scale of 1 under a parent scaled by 2, the child's local scale has to
      // become 0.5.
      ExpectNear(child->LossyScale(), {1, 1, 1});
    } else {
      ExpectNear(child->LocalPosition(), {1, 1, 0});
      // (1, 1) doubles to (2, 2), the quarter turn makes it (-2, 2), and the parent's x of 10
      // gives (8, 2).
      ExpectNear(child->Position(), {10 - 2, 2, 0});  // rotated 90° about z, scaled by 2
    }
    // Holds in both modes, since the parent's inverse takes a world position back to the local
    // one.
    ExpectNear(parent->InverseTransformPoint(child->Position()), child->LocalPosition());
  }
}

TEST(Transform, SiblingOrder) {
  World w;
  SceneObject* p = w.CreateObject("p");
  SceneObject* a = w.CreateObject("a", p);
  SceneObject* b = w.CreateObject("b", p);
  SceneObject* c = w.CreateObject("c", p);
  // The order goes from a, b, c to c, a, b, and the next call makes it c, b, a.
  c->SetAsFirstSibling();
  a->SetAsLastSibling();
  EXPECT_EQ(p->Child(0), c);
  EXPECT_EQ(p->Child(1), b);
  EXPECT_EQ(p->Child(2), a);
  EXPECT_EQ(a->SiblingIndex(), 2);
  // A cycle is refused.
  p->SetParent(a);
  EXPECT_EQ(p->Parent(), nullptr);
}

TEST(Transform, EulerRoundTrip) {
  // 270 has to come back as 270 and not as the equal turn of -90.
  for (Vector3 e : {Vector3{0, 0, 0}, Vector3{10, 20, 30}, Vector3{0, 0, 270}, Vector3{45, 0, 0}}) {
    ExpectNear(Quaternion::Euler(e).EulerAngles(), e);
  }
}

TEST(Transform, StructureVersionMovesOnEveryTreeChange) {
  World w;
  SceneObject* a = w.CreateObject("a");
  SceneObject* b = w.CreateObject("b", a);
  SceneObject* c = w.CreateObject("c", a);
  struct Row {
    const char* name;
    std::function<void()> change;
  };
  // The rows run in order and build on each other. Once c has moved under b, the children of a are
  // b and d, so the reorder row moves d to the front, which is a real change.
  const Row rows[] = {
      {"create", [&] { w.CreateObject("d", a); }},
      {"reparent", [&] { c->SetParent(b); }},
      {"reorder", [&] { a->Child(1)->SetAsFirstSibling(); }},
      {"deactivate", [&] { b->SetActive(false); }},
      {"activate", [&] { b->SetActive(true); }},
      {"destroy", [&] { w.DestroyImmediate(c); }},
  };
  for (const Row& row : rows) {
    uint64_t before = w.StructureVersion();
    row.change();
    // Asks only for a different value, so one change may move the version by more than one.
    EXPECT_NE(w.StructureVersion(), before) << row.name;
  }
  uint64_t before = w.StructureVersion();
  a->SetLocalPosition({1, 2, 3});
  a->SetName("renamed");
  EXPECT_EQ(w.StructureVersion(), before) << "placement and names are not structure";
}

TEST(Transform, TurnedChildUnderAStretchedParentFollowsTheParentsAxes) {
  World w;
  SceneObject* parent = w.CreateObject("parent");
  parent->SetLocalScale({2, 1, 1});
  parent->SetLocalPosition({5, 0, 0});
  SceneObject* child = w.CreateObject("child", parent);
  child->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  // Stretched by 2 and shifted by 5, this puts the child's origin at x = 7, the 5 + 2 below.
  child->SetLocalPosition({1, 0, 0});
  // The child's x axis points along the parent's y, which the parent does not stretch.
  ExpectNear(child->TransformPoint({1, 0, 0}), {5 + 2, 1, 0});
  // The child's y axis points along the parent's negative x, which is stretched: 7 - 2 = 5.
  ExpectNear(child->TransformPoint({0, 1, 0}), {5 + 2 - 2, 0, 0});
  ExpectNear(child->InverseTransformPoint({7, 1, 0}), {1, 0, 0});
  // Three levels, round trip.
  SceneObject* grandchild = w.CreateObject("grandchild", child);
  grandchild->SetLocalScale({1, 3, 1});
  grandchild->SetLocalRotation(Quaternion::Euler(0, 0, 30));
  grandchild->SetLocalPosition({0.5f, -1, 2});
  Vector3 local{0.25f, -0.75f, 1};
  ExpectNear(grandchild->InverseTransformPoint(grandchild->TransformPoint(local)), local);
  // An object's origin is its local position seen through its parent, whatever its own turn and
  // scale.
  ExpectNear(grandchild->Position(), child->TransformPoint({0.5f, -1, 2}));
}
