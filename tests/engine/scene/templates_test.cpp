/*
 * Checks object templates: builder functions registered by path in a world's TemplateRegistry,
 * which Instantiate runs to make a new tree under a given parent. The created callbacks come once
 * the outermost builder has returned, in hierarchy order, and the fixture's journal records them.
 * Failures give null and a logged error, except where an outer level still has a root to return.
 * Folder queries treat paths as a slash-separated tree. The last tests cover inspection copies,
 * which are built once per path in a hidden scene, so that templates can be searched like objects
 * without ever becoming live.
 */
#include "engine/scene/templates.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/scene/scenes.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;
using engine::TemplateRegistry;
using engine::Vector3;
using engine::World;
using Journal = std::vector<std::string>;

namespace {

// Has no behaviour; the inspection test counts these on live objects and on template copies.
class Marker : public engine::Component {};
// Never added to an object, so a typed request for it has to fail.
class Unused : public engine::Component {};

// "Prefabs/Popup": Popup(Panel(Label), Button), placed at (1, 2, 0) under whatever parent.
SceneObject* BuildPopup(World& w, SceneObject* parent, Journal* j) {
  SceneObject* root = w.CreateObject("Popup", parent);
  root->SetLocalPosition({1, 2, 0});
  SceneObject* panel = w.CreateObject("Panel", root);
  SceneObject* label = w.CreateObject("Label", panel);
  SceneObject* button = w.CreateObject("Button", root);
  // Added leaves first: creation must follow the hierarchy, not the order of adding.
  for (SceneObject* o : {button, label, panel, root})
    o->AddComponent<Recorder>(j)->only = {"created", "destroyed"};
  // The registry hands this object to the caller, so it must be the top of the new tree.
  return root;
}

class Templates : public ::testing::Test {
 protected:
  Templates() : templates(TemplateRegistry::Of(world)) {
    // The builder runs on each Instantiate, and parent is null when the caller gives none.
    templates.Register("Prefabs/Popup",
                       [this](World& w, SceneObject* parent) { return BuildPopup(w, parent, &j); });
  }
  // Must outlive world, because popups still alive at the end report their destruction here during
  // its teardown.
  Journal j;
  World world;
  TemplateRegistry& templates;
};

TEST_F(Templates, InstantiatedTwiceGivesIndependentTreesCreatedInHierarchyOrder) {
  SceneObject* canvas = world.CreateObject("Canvas");
  canvas->SetLocalPosition({10, 0, 0});
  SceneObject* first = templates.Instantiate("Prefabs/Popup", canvas);
  EXPECT_EQ(j, (Journal{"Popup.created", "Panel.created", "Label.created", "Button.created"}));
  j.clear();
  SceneObject* second = templates.Instantiate("Prefabs/Popup", canvas);
  EXPECT_EQ(j, (Journal{"Popup.created", "Panel.created", "Label.created", "Button.created"}));

  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(canvas->Children(), (std::vector<SceneObject*>{first, second}));
  EXPECT_EQ(second->LocalPosition(), Vector3(1, 2, 0));
  // Canvas is at x = 10 and the popup at local (1, 2, 0), which gives (11, 2, 0) in the world.
  EXPECT_EQ(second->Position(), Vector3(11, 2, 0));

  // Changing one copy leaves the other alone.
  j.clear();
  world.DestroyImmediate(first->FindChild("Panel"));
  first->FindChild("Button")->SetName("Renamed");
  // DestroyImmediate takes the whole subtree, parent first, before it returns, so no frame is
  // needed here.
  EXPECT_EQ(j, (Journal{"Panel.destroyed", "Label.destroyed"}));
  ASSERT_NE(second->FindChild("Panel"), nullptr);
  EXPECT_NE(second->FindChild("Panel")->FindChild("Label"), nullptr);
  EXPECT_NE(second->FindChild("Button"), nullptr);
}

TEST_F(Templates, NestedTemplateIsCreatedWithItsOuterTreeInHierarchyOrder) {
  templates.Register("Prefabs/Dialog", [this](World& w, SceneObject* parent) {
    SceneObject* root = w.CreateObject("Dialog", parent);
    // Returns a tree that is built but has had no created callbacks yet; those wait for the outer
    // builder, which lets Dialog come before Popup.
    TemplateRegistry::Of(w).Instantiate("Prefabs/Popup", root);
    SceneObject* footer = w.CreateObject("Footer", root);
    footer->AddComponent<Recorder>(&j)->only = {"created"};
    root->AddComponent<Recorder>(&j)->only = {"created"};
    EXPECT_TRUE(j.empty()) << "nothing is created while the outer builder runs";
    return root;
  });
  templates.Instantiate("Prefabs/Dialog");
  EXPECT_EQ(j, (Journal{"Dialog.created", "Popup.created", "Panel.created", "Label.created",
                        "Button.created", "Footer.created"}));
}

TEST_F(Templates, LocalPlacementIsKeptWhateverParentTheBuilderUsed) {
  struct Case {
    const char* name;
    // When false, the builder ignores its parent argument and makes a root, so the registry has to
    // attach the result itself.
    bool builderHonoursParent;
    bool withParent;
  } cases[] = {
      {"honours parent", true, true},
      {"ignores parent", false, true},
      {"honours no parent", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, so that the registered builder holds no reference into the case table.
    bool honour = c.builderHonoursParent;
    templates.Register("Prefabs/Placed", [honour](World& w, SceneObject* parent) {
      SceneObject* root = w.CreateObject("Placed", honour ? parent : nullptr);
      root->SetLocalPosition({3, 4, 5});
      root->SetLocalScale({2, 2, 2});
      return root;
    });
    SceneObject* parent = nullptr;
    if (c.withParent) {
      parent = world.CreateObject("Parent");
      // The offset and scale make a wrong move visible. If attaching a finished root kept its
      // world placement, local (3, 4, 5) would turn into (-9.7, 0.4, 0.5) and the scale 2 into
      // 0.2.
      parent->SetLocalPosition({100, 0, 0});
      parent->SetLocalScale({10, 10, 10});
    }
    SceneObject* o = templates.Instantiate("Prefabs/Placed", parent);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Parent(), parent);
    EXPECT_EQ(o->LocalPosition(), Vector3(3, 4, 5));
    EXPECT_EQ(o->LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(o->GetScene(), &world.ActiveScene());
  }
}

TEST_F(Templates, FailuresGiveNullAndAnEngineError) {
  templates.Register("Prefabs/Null", [](World&, SceneObject*) { return nullptr; });
  // The return type is spelled out because the body only throws; it would otherwise be deduced as
  // void and not fit a builder.
  templates.Register("Prefabs/Throws", [](World& w, SceneObject* parent) -> SceneObject* {
    w.CreateObject("HalfBuilt", parent);
    throw std::runtime_error("no sprite");
  });
  templates.Register("Prefabs/Loop", [](World& w, SceneObject* parent) {
    SceneObject* root = w.CreateObject("Loop", parent);
    // Calls itself without an end. At the limit the innermost call gives null, but each level
    // above ignores that and returns its own root, so the caller still gets an object.
    TemplateRegistry::Of(w).Instantiate("Prefabs/Loop", root);
    return root;
  });
  struct Case {
    // Paths must match exactly: Prefabs/popup differs from the registered path only in case and is
    // not found.
    const char* path;
    bool rootExpected;
    const char* error;
  } cases[] = {
      {"Prefabs/Nope", false, "Template not found: Prefabs/Nope"},
      {"Prefabs/popup", false, "Template not found: Prefabs/popup"},
      {"Prefabs/Null", false, "Template Prefabs/Null built no object"},
      {"Prefabs/Throws", false, "Template Prefabs/Throws builder failed: no sprite"},
      // Stops at the nesting limit instead of overflowing the stack; the levels built stay.
      {"Prefabs/Loop", true, "nested more than 32 deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each case, so that an error from an earlier one cannot satisfy the check.
    LogCapture log;
    SceneObject* o = templates.Instantiate(c.path);
    EXPECT_EQ(o != nullptr, c.rootExpected);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
  }
}

TEST_F(Templates, TypedInstantiateReturnsTheRootComponentOrDestroysTheTree) {
  Recorder* r = templates.Instantiate<Recorder>("Prefabs/Popup");
  ASSERT_NE(r, nullptr);
  // Every object in the popup has a Recorder, so the name shows that the root's was chosen.
  EXPECT_EQ(r->Owner()->Name(), "Popup");

  j.clear();
  LogCapture log;
  EXPECT_EQ(templates.Instantiate<Unused>("Prefabs/Popup"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no component of the requested type"));
  // The component is looked for only after the tree has been built and created, so a failed
  // request leaves a full set of created lines followed by destroyed ones.
  EXPECT_EQ(j,
            (Journal{"Popup.created", "Panel.created", "Label.created", "Button.created",
                     "Popup.destroyed", "Panel.destroyed", "Label.destroyed", "Button.destroyed"}));
  EXPECT_EQ(world.ActiveScene().RootObjects().size(), 1u) << "only the first Popup is left";
  EXPECT_EQ(templates.Instantiate<Recorder>("Prefabs/Nope"), nullptr);
}

TEST_F(Templates, FolderQueriesListAndInstantiateInPathOrder) {
  // Makes a builder for a single object. It keeps only the pointer to the name, which is fine for
  // the string literals used here.
  auto named = [](const char* name) {
    return [name](World& w, SceneObject* parent) { return w.CreateObject(name, parent); };
  };
  templates.Register("Prefabs/UI/Badge", named("Badge"));
  templates.Register("Prefabs/Card", named("Card"));
  // Shares the text Prefabs with the folder but is not inside it: a folder matches only up to a
  // slash.
  templates.Register("PrefabsOld/Card", named("OldCard"));
  templates.Register("Screens/Home", named("Home"));

  using Paths = std::vector<std::string>;
  // Sorted by path rather than by registration, with subfolders included.
  EXPECT_EQ(templates.PathsUnder("Prefabs"),
            (Paths{"Prefabs/Card", "Prefabs/Popup", "Prefabs/UI/Badge"}));
  EXPECT_EQ(templates.PathsUnder("Prefabs/"), templates.PathsUnder("Prefabs"));
  EXPECT_EQ(templates.PathsUnder("Prefabs/UI"), (Paths{"Prefabs/UI/Badge"}));
  EXPECT_EQ(templates.PathsUnder("Prefabs/Card"), Paths{}) << "a template is not a folder";
  EXPECT_EQ(templates.PathsUnder("Nothing"), Paths{});
  // The empty path covers everything: the fixture's popup and the four registered above.
  EXPECT_EQ(templates.PathsUnder("").size(), 5u);

  SceneObject* holder = world.CreateObject("Holder");
  auto made = templates.InstantiateAll("Prefabs", holder);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0]->Name(), "Card");
  EXPECT_EQ(made[1]->Name(), "Popup");
  EXPECT_EQ(made[2]->Name(), "Badge");
  EXPECT_EQ(holder->Children(), made);
}

// Templates seen as objects: inspection copies in a hidden, never-active scene.
TEST_F(Templates, InspectionCopiesAreFoundWithTemplatesButAreNeverLive) {
  templates.Register("Prefabs/Marked", [this](World& w, SceneObject* parent) {
    SceneObject* root = w.CreateObject("Marked", parent);
    root->AddComponent<Marker>();
    // No filter is set, so any callback at all on the copy would show up in the journal.
    root->AddComponent<Recorder>(&j);
    SceneObject* hidden = w.CreateObject("HiddenChild", root);
    hidden->SetActive(false);
    hidden->AddComponent<Marker>();
    return root;
  });
  SceneObject* active = world.CreateObject("SceneMarker");
  active->AddComponent<Marker>();
  SceneObject* inactive = world.CreateObject("InactiveMarker");
  inactive->SetActive(false);
  inactive->AddComponent<Marker>();

  j.clear();
  auto all = templates.FindAllIncludingTemplates<Marker>();
  // Two markers in the scene, active or not, then two in the copy of Prefabs/Marked; the popup
  // template has none.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]->Owner(), active);
  EXPECT_EQ(all[1]->Owner(), inactive);
  EXPECT_EQ(all[2]->Owner()->Name(), "Marked");
  EXPECT_EQ(all[3]->Owner()->Name(), "HiddenChild");
  EXPECT_EQ(engine::FindAllIncludingTemplates<Marker>(world), all) << "built once, then reused";

  SceneObject* copy = all[2]->Owner();
  EXPECT_TRUE(templates.IsTemplateObject(copy));
  EXPECT_TRUE(templates.IsTemplateObject(all[3]->Owner()));
  EXPECT_FALSE(templates.IsTemplateObject(active));
  EXPECT_TRUE(copy->ActiveSelf()) << "the template's own flags are kept";
  EXPECT_FALSE(copy->ActiveInHierarchy());
  EXPECT_FALSE(copy->GetScene()->IsLoaded());
  EXPECT_EQ(copy->Parent(), nullptr);

  // Invisible to the world's queries and to frames, even when switched on.
  copy->SetActive(true);
  world.Step(0.1f);
  EXPECT_TRUE(j.empty());
  // True includes inactive objects, so the count is SceneMarker and InactiveMarker, without the
  // copies.
  EXPECT_EQ(world.FindAll<Marker>(true).size(), 2u);
  EXPECT_EQ(world.FindFirst<Recorder>(), nullptr);

  // Instances are ordinary objects.
  SceneObject* instance = templates.Instantiate("Prefabs/Marked");
  EXPECT_FALSE(templates.IsTemplateObject(instance));
  EXPECT_EQ(j, (Journal{"Marked.created", "Marked.enabled"}));
  // The four from before and the two in the new instance.
  EXPECT_EQ(templates.FindAllIncludingTemplates<Marker>().size(), 6u);

  // Copies of a folder are the same objects the query saw; a re-registered path drops its copy.
  EXPECT_EQ(templates.LoadAll("Prefabs")[0], copy);
  // The handle turns false once its object is destroyed, whereas the raw pointer copy must not be
  // used after the path is registered again.
  engine::Handle<SceneObject> old(copy);
  templates.Register("Prefabs/Marked", [](World& w, SceneObject* parent) {
    return w.CreateObject("Remade", parent);
  });
  EXPECT_FALSE(old);
  EXPECT_EQ(templates.InspectionCopy("Prefabs/Marked")->Name(), "Remade");
}

TEST_F(Templates, InspectionCopiesSurviveSingleSceneLoads) {
  auto& scenes = engine::SceneManager::Of(world);
  scenes.Register("Empty", [](World&, engine::Scene&) {});
  SceneObject* copy = templates.InspectionCopy("Prefabs/Popup");
  ASSERT_NE(copy, nullptr);
  // A single load unloads the visible scenes; the hidden one with the copies has to stay, or the
  // pointer compared below would be stale.
  scenes.LoadNow("Empty");
  EXPECT_EQ(templates.InspectionCopy("Prefabs/Popup"), copy);
  EXPECT_TRUE(j.empty()) << "never created, so never destroyed either";
}

}  // namespace
