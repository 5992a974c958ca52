/*
 * Runs the hierarchy helpers on a five-object tree and compares what they return, visit or change
 * with lists of names. The fixture builds a new tree for each test and gives every object a Tag
 * holding its name, so component searches can be checked the same way as object walks. Creation
 * order fixes the order of the children, and the expected lists depend on it. Null arguments are
 * tried along the way and must be harmless.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"
#include "support/frame_pump.h"

using engine::SceneObject;
using NQCore::NQGoHelpers;

namespace {

// Carries a name of its own, so a list of found components can be compared as plain strings.
struct Tag : engine::Component {
  explicit Tag(std::string n) : name(std::move(n)) {}
  std::string name;
};

std::vector<std::string> NamesOf(const std::vector<Tag*>& tags) {
  std::vector<std::string> out;
  for (Tag* t : tags) out.push_back(t->name);
  return out;
}

// A
// ├── B
// │   └── C
// └── D
//     └── E
class GoHelpersTest : public ::testing::Test {
 protected:
  GoHelpersTest() {
    a = world.CreateObject("A");
    // B is made before D and is therefore A's first child, which puts B's branch ahead of D's in
    // the walks below.
    b = world.CreateObject("B", a);
    c = world.CreateObject("C", b);
    d = world.CreateObject("D", a);
    e = world.CreateObject("E", d);
    for (SceneObject* o : {a, b, c, d, e}) o->AddComponent<Tag>(o->Name());
  }
  engine::World world;
  SceneObject *a, *b, *c, *d, *e;
};

}  // namespace

TEST_F(GoHelpersTest, FullNames) {
  EXPECT_EQ(NQGoHelpers::GetFullGoName(c), "A/B/C");
  EXPECT_EQ(NQGoHelpers::GetFullGoName(a), "A");
  EXPECT_EQ(NQGoHelpers::GetFullParentName(c), "A/B");
  EXPECT_EQ(NQGoHelpers::GetFullParentName(a), "");
  EXPECT_EQ(NQGoHelpers::GetFullGoName(nullptr), "");

  // Paths are compared as text: "A/B/C/D" counts as under C although no such object exists, while
  // "A/B" is shorter than C's own path and fails.
  struct Row {
    const char* path;
    bool under;
  };
  for (Row row : {Row{"A/B/C", true}, Row{"A/B/C/D", true}, Row{"A/B", false}, Row{"A/X/C", false},
                  Row{"", false}}) {
    EXPECT_EQ(NQGoHelpers::IsHierarchyUnderGameObject(row.path, c), row.under) << row.path;
  }
}

TEST_F(GoHelpersTest, Lookups) {
  // B's branch has to be searched to its end without a match before the search moves on to D.
  EXPECT_EQ(NQGoHelpers::FindChildRecursive("E", a), e) << "under the second child";
  EXPECT_EQ(NQGoHelpers::FindChildRecursive("B", a), b);
  EXPECT_EQ(NQGoHelpers::FindChildRecursive("A", a), nullptr) << "the root itself is not a child";
  EXPECT_EQ(NQGoHelpers::FindChildRecursive("Z", a), nullptr);
  EXPECT_EQ(NQGoHelpers::GetChildList(a), (std::vector<SceneObject*>{b, d}));

  EXPECT_EQ(NamesOf(NQGoHelpers::GetComponentsDepthFirst<Tag>(a)),
            (std::vector<std::string>{"C", "B", "E", "D", "A"}))
      << "children before their parent";
  // A second root: the scene-wide search finishes A's tree before it goes on to the next root.
  SceneObject* other = world.CreateObject("Other");
  other->AddComponent<Tag>("Other");
  EXPECT_EQ(NamesOf(NQGoHelpers::FindAllComponentsInActiveScene<Tag>(world)),
            (std::vector<std::string>{"C", "B", "E", "D", "A", "Other"}));

  b->SetActive(false);
  // D and not E: this search meets a parent before its children, unlike the depth-first list
  // above. C is skipped through its inactive parent, though it was never switched off itself.
  EXPECT_EQ(NQGoHelpers::GetComponentOnlyInChildren<Tag>(a)->name, "D")
      << "inactive B and C are skipped";
  EXPECT_EQ(NQGoHelpers::GetComponentOnlyInChildren<Tag>(e), nullptr)
      << "the object itself is not searched";

  ZJDebug::Capture log;
  // The overload that takes a runtime type finds nothing, even with tags in the scene; it returns
  // an empty list and logs one line.
  EXPECT_TRUE(NQGoHelpers::FindAllComponentsInActiveScene(typeid(Tag)).empty());
  EXPECT_EQ(log.CountExact("NOT IMPLEMENTED"), 1);
}

TEST_F(GoHelpersTest, WalksAndLayers) {
  struct Row {
    bool recursive, includeRoot;
    std::vector<std::string> visited;
  };
  // The four flag pairs: a parent comes before its children, and without recursion the walk stops
  // at the direct children, so C and E drop out.
  for (const Row& row :
       {Row{true, true, {"A", "B", "C", "D", "E"}}, Row{true, false, {"B", "C", "D", "E"}},
        Row{false, true, {"A", "B", "D"}}, Row{false, false, {"B", "D"}}}) {
    std::vector<std::string> visited;
    NQGoHelpers::ForAllChildren(
        a, [&](SceneObject* o) { visited.push_back(o->Name()); }, row.recursive, row.includeRoot);
    EXPECT_EQ(visited, row.visited) << row.recursive << row.includeRoot;
  }
  std::vector<std::string> all;
  // Without recursion each root is still visited along with its direct children.
  NQGoHelpers::ForAllGameObjectsInActiveScene(
      world, [&](SceneObject* o) { all.push_back(o->Name()); }, false);
  EXPECT_EQ(all, (std::vector<std::string>{"A", "B", "D"}));

  NQGoHelpers::SetLayer(a, 5, false);
  EXPECT_EQ(a->Layer(), 5);
  EXPECT_EQ(b->Layer(), 0);
  // Starts from mixed layers, 5 on A and 0 below, so the recursive call has to overwrite the root
  // as well as every descendant.
  NQGoHelpers::SetLayer(a, 7, true);
  for (SceneObject* o : {a, b, c, d, e}) EXPECT_EQ(o->Layer(), 7) << o->Name();

  NQGoHelpers::SetActive(b, false);
  EXPECT_FALSE(b->ActiveSelf());
  NQGoHelpers::SetActive(nullptr, false);  // ignored
  NQGoHelpers::SetLayer(nullptr, 1, true);
}

TEST_F(GoHelpersTest, DestroyAllChildren) {
  testing_support::FramePump pump(world);
  // Handles turn false once their object is gone, whereas the raw pointers b, c and d would dangle
  // after the frame.
  engine::Handle<SceneObject> hb(b), hc(c), hd(d);
  // Deferred: the root is empty at once, the children are gone at the end of the frame.
  pump.InFrame([&] {
    // Called inside a running frame, because the gap between detaching the children and destroying
    // them can only be seen before that frame ends.
    NQGoHelpers::DestroyAllChildren(a, false);
    EXPECT_EQ(a->ChildCount(), 0u);
    EXPECT_TRUE(hb && hd) << "still present until the end of the frame";
  });
  EXPECT_FALSE(hb || hc || hd);
  EXPECT_TRUE(a->IsAlive());

  SceneObject* x = world.CreateObject("X", a);
  // Y is a grandchild, so its handle shows that the whole branch is destroyed and not just the
  // direct child.
  SceneObject* y = world.CreateObject("Y", x);
  engine::Handle<SceneObject> hx(x), hy(y);
  NQGoHelpers::DestroyAllChildren(a, true);
  EXPECT_EQ(a->ChildCount(), 0u);
  EXPECT_FALSE(hx || hy) << "immediate";
  NQGoHelpers::DestroyAllChildren(nullptr, true);
}
