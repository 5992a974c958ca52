/*
 * Checks when creation, enabling, start and destruction callbacks run, by comparing the journals
 * that Recorder components fill. A ConstructionScope holds the creation callbacks back until the
 * outermost scope ends. Without a scope they run as soon as a component joins an active object,
 * and an inactive object gets them on its first activation.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "recorder.h"

using engine::ConstructionScope;
using engine::SceneObject;
using engine::World;
using Journal = std::vector<std::string>;

namespace {

// Builds root(a, b(c)) inside one construction scope, each with a Recorder.
SceneObject* BuildTree(World& w, Journal& j, bool rootActive = true) {
  // Keeps the half-built tree silent. Without it, adding a Recorder under an active root would
  // call created at once, in the order c, b, a, root used below and before the filter is set.
  ConstructionScope scope(w);
  SceneObject* root = w.CreateObject("root");
  root->SetActive(rootActive);
  SceneObject* a = w.CreateObject("a", root);
  SceneObject* b = w.CreateObject("b", root);
  SceneObject* c = w.CreateObject("c", b);
  // Added children-first on purpose: creation order must follow the hierarchy, not this order.
  for (SceneObject* o : {c, b, a, root}) o->AddComponent<Recorder>(&j)->only = {"created", "enabled"};
  return root;
}

}  // namespace

TEST(Lifecycle, CreationRunsInHierarchyOrderWhenTheScopeEnds) {
  Journal j;
  World w;
  SceneObject* root;
  {
    ConstructionScope outer(w);
    root = BuildTree(w, j);
    EXPECT_TRUE(j.empty()) << "nested scope must not flush";
  }
  // Parents come before children, and each object gets its created and enabled pair before the
  // next object's turn.
  EXPECT_EQ(j, (Journal{"root.created", "root.enabled", "a.created", "a.enabled", "b.created",
                        "b.enabled", "c.created", "c.enabled"}));
  EXPECT_TRUE(root->ActiveInHierarchy());
}

namespace {

// When created, builds two children under a sibling of its own object's tree that is still
// being finished (as a list view fills its content).
class Filler : public engine::Component {
 public:
  Filler(Journal* j, SceneObject* into) : journal(j), target(into) {}
  Journal* journal;
  SceneObject* target;

 protected:
  // Runs while the end of the test's scope is delivering creation callbacks. The Filler sits on
  // root, so its target two levels further down has not had its turn yet.
  void OnCreated() override {
    for (const char* name : {"row1", "row2"}) {
      // Holds the row's callbacks back until its filter is set. Run at once, they would also note
      // "enabled", because an empty filter lets everything through.
      ConstructionScope scope(world());
      world().CreateObject(name, target)->AddComponent<Recorder>(journal)->only = {"created", "frame"};
    }
  }
};

}  // namespace

TEST(Lifecycle, ObjectsBuiltByACreationCallbackUnderAnUnfinishedParentAreCreatedToo) {
  Journal j;
  World w;
  {
    ConstructionScope scope(w);
    SceneObject* root = w.CreateObject("root");
    SceneObject* list = w.CreateObject("list", root);
    SceneObject* content = w.CreateObject("content", list);
    root->AddComponent<Filler>(&j, content);
  }
  EXPECT_EQ(j, (Journal{"row1.created", "row2.created"}));
  w.Step(0.1f);
  EXPECT_EQ(std::count(j.begin(), j.end(), "row1.frame"), 1) << "the rows take part in frames";
}

TEST(Lifecycle, CreatedWaitsUntilTheObjectIsFirstActive) {
  Journal j;
  World w;
  SceneObject* root = BuildTree(w, j, /*rootActive=*/false);
  EXPECT_TRUE(j.empty());
  SceneObject* b = root->Child(1);
  // Switched off while root is inactive too, so activating root reaches only root and a; c keeps
  // waiting below b.
  b->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(j, (Journal{"root.created", "root.enabled", "a.created", "a.enabled"}));
  j.clear();
  b->SetActive(true);
  EXPECT_EQ(j, (Journal{"b.created", "b.enabled", "c.created", "c.enabled"}));
  j.clear();
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& s) { return s.ends_with("created"); }), 0)
      << "created runs once";
}

TEST(Lifecycle, ComponentAddedToActiveObjectIsCreatedAtOnce) {
  Journal j;
  World w;
  SceneObject* o = w.CreateObject("o");
  o->AddComponent<Recorder>(&j);
  EXPECT_EQ(j, (Journal{"o.created", "o.enabled"}));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
  Journal j;
  World w;
  SceneObject* o;
  Recorder* r;
  {
    ConstructionScope scope(w);
    o = w.CreateObject("o");
    r = o->AddComponent<Recorder>(&j);
    // The scope is still open, so the component is already disabled when its callbacks are due:
    // created runs, enabled and start wait.
    r->SetEnabled(false);
  }
  w.Step(0.1f);
  EXPECT_EQ(j, (Journal{"o.created"}));
  r->SetEnabled(true);
  w.Step(0.1f);
  // Start comes with the first frame after enabling, and 0.1 s gives five fixed steps of 0.02 s.
  EXPECT_EQ(j, (Journal{"o.created", "o.enabled", "o.start", "o.fixed", "o.fixed", "o.fixed",
                        "o.fixed", "o.fixed", "o.frame", "o.late", "o.gui"}));
}

TEST(Lifecycle, DestroyCallbacksRunOnceAndOnlyForCreatedComponents) {
  Journal j;
  World w;
  SceneObject* root = BuildTree(w, j, /*rootActive=*/true);
  SceneObject* b = root->Child(1);
  // Turns off b and, with it, c. At the destruction below both therefore note only "destroyed",
  // while root and a note "disabled" first.
  b->SetActive(false);
  SceneObject* lateChild = w.CreateObject("late", b);  // never active: never created
  lateChild->AddComponent<Recorder>(&j);
  j.clear();
  // The argument takes in inactive objects; otherwise b and c would keep the old filter and their
  // "destroyed" notes would be dropped.
  for (auto* r : root->GetComponentsInChildren<Recorder>(true)) r->only = {"disabled", "destroyed"};
  w.DestroyImmediate(root);
  w.DestroyImmediate(root);  // second destroy does nothing
  EXPECT_EQ(j, (Journal{"root.disabled", "root.destroyed", "a.disabled", "a.destroyed",
                        "b.destroyed", "c.destroyed"}));
}
