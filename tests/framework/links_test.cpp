/*
 * Exercises a registry that maps link names to tagged objects and fills annotated handle fields
 * from it. Most tests put NQLinkTag components on objects, register them with NQLinkCollection,
 * then look names up or run LinkTagsToCodeAttributes, which writes the tagged object or one of its
 * components into fields declared through LinkFields. The registry is a process-wide instance with
 * static settings beside it, so the fixture replaces and resets both around each test. Order
 * matters: a tag must be registered before a binding pass can find it. The prefab updater does
 * both steps for a newly made instance.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/type_info.h"
#include "engine/scene/keep_alive.h"
#include "engine/scene/scenes.h"
#include "engine/scene/templates.h"
#include "framework/links/nq_link.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_components.h"
#include "framework/links/nq_link_tag.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"

using engine::LogLevel;
using engine::SceneObject;
using NQLinks::NQLinkTag;

namespace links_test {

// Empty components that serve only as lookup types. Marker sits on some link targets; Absent never
// does, so a handle to it exercises the case where the tag exists but the component does not.
class Marker : public engine::Component {};
class Absent : public engine::Component {};

// Link fields of each kind.
class Consumer : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> _target;
  engine::Handle<Marker> _marker;  // the target has a Marker
  engine::Handle<Absent> _absent;  // the target has none
  // Bound to the tag name "Missing", which no test here registers, so a binding pass has to take
  // the path for an unknown tag.
  engine::Handle<engine::SceneObject> _missing;

  // Ties each member pointer to a field name and a LinkFields attribute that carries the tag name.
  // Three fields share "Target", so one registered tag has to fill handles of three different
  // types. The local static is built on the first call and shared after that.
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo type =
        engine::TypeInfo::Build<Consumer>("links_test.Consumer")
            .With<NQLinks::LinkFields>("_target", "Target", &Consumer::_target)
            .With<NQLinks::LinkFields>("_marker", "Target", &Consumer::_marker)
            .With<NQLinks::LinkFields>("_absent", "Target", &Consumer::_absent)
            .With<NQLinks::LinkFields>("_missing", "Missing", &Consumer::_missing)
            .Done();
    return type;
  }
};

// Inherits Consumer's link fields and adds one.
class PanelUser : public Consumer {
 public:
  // Build names Consumer as the base type below; that is what lets a binding pass reach the four
  // inherited fields as well as this one.
  engine::Handle<engine::SceneObject> _panelChild;
  static const engine::TypeInfo& StaticType() {
    static const engine::TypeInfo type =
        engine::TypeInfo::Build<PanelUser, Consumer>("links_test.PanelUser")
            .With<NQLinks::LinkFields>("_panelChild", "PanelChild", &PanelUser::_panelChild)
            .Done();
    return type;
  }
};

}  // namespace links_test

using links_test::Consumer;
using links_test::Marker;
using links_test::PanelUser;

namespace {

// Gives each test an empty registry and quiet static settings. The world is a member, so it
// outlives the destructor's body: the registry is dropped first, and the tagged objects are
// destroyed only afterwards.
class LinksTest : public ::testing::Test {
 protected:
  LinksTest() {
    // The type registry is global while this constructor runs once per test, so registering the
    // same type repeatedly has to be accepted.
    engine::TypeRegistry::Global().Register<Consumer>();
    engine::TypeRegistry::Global().Register<PanelUser>();
    NQLinkCollection::isVerbose = false;
    NQLinkCollection::showWarnings = false;
    NQLinkCollection::directoriesToSearch.clear();
    // Not owned by the fixture. A test that calls DropInstance or MakeNew should go through
    // NQLinkCollection::Instance() afterwards and leave this pointer alone.
    registry = &NQLinkCollection::MakeNew();
  }
  ~LinksTest() override {
    NQLinkCollection::DropInstance();
    NQLinkCollection::isVerbose = false;
    NQLinkCollection::showWarnings = false;
    NQLinkCollection::directoriesToSearch.clear();
  }

  engine::TemplateRegistry& templates() { return engine::TemplateRegistry::Of(world); }
  // Makes the object and its tag but does not register the tag, so that each test decides when and
  // in which order registration happens.
  NQLinkTag* SceneTag(const std::string& objectPath, const std::string& name,
                      SceneObject* parent = nullptr) {
    return world.CreateObject(objectPath, parent)->AddComponent<NQLinkTag>(name);
  }
  // The tag on the inspection copy of a template whose root carries a tag of that name.
  NQLinkTag* TemplateTag(const std::string& path, const std::string& name) {
    // The name is captured by value because the factory stays in the template registry after this
    // method returns and runs again when the path is instantiated.
    templates().Register(path, [name](engine::World& w, SceneObject* parent) {
      SceneObject* o = w.CreateObject("TemplateRoot", parent);
      o->AddComponent<NQLinkTag>(name);
      return o;
    });
    return templates().InspectionCopy(path)->GetComponent<NQLinkTag>();
  }

  engine::World world;
  NQLinkCollection* registry = nullptr;
};

}  // namespace

// Runs each row in its own world with its own registry and checks which of several tags named "X"
// ends up holding the name. A scene tag beats a template tag in either order, the first live scene
// tag beats a later one, and a destroyed holder gives way to the newcomer. Only the clash of two
// live scene tags counts as an error.
TEST_F(LinksTest, RegistrationRules) {
  struct Row {
    const char* name;
    std::vector<std::string> steps;  // tags to register in order; "kill" destroys "dead"
    std::string winner;              // the tag registered under "X" at the end, "" for none
    int duplicateErrors;
    const char* verboseLine;  // a progress line expected with isVerbose
  };
  // Take {"dead", "kill", "sceneA"}: "dead" takes the name X, "kill" destroys its object but
  // leaves the entry behind, and sceneA then replaces that stale entry. The result is sceneA, no
  // error, and one "-Overriding NULL link" line.
  const Row rows[] = {
      {"template tag under a new name is added", {"template"}, "template", 0, "-Assigning link"},
      {"template then scene tag: the scene tag wins",
       {"template", "sceneA"},
       "sceneA",
       0,
       "-Overriding prefab"},
      {"scene then template tag: the scene tag stays",
       {"sceneA", "template"},
       "sceneA",
       0,
       "-Ignoring link"},
      {"the same scene tag twice is silent",
       {"sceneA", "sceneA"},
       "sceneA",
       0,
       "-Ignoring same link"},
      {"a second live scene tag: error, the first stays",
       {"sceneA", "sceneB"},
       "sceneA",
       1,
       nullptr},
      {"a destroyed registered tag is overridden",
       {"dead", "kill", "sceneA"},
       "sceneA",
       0,
       "-Overriding NULL link"},
      {"a scene tag under a new name is added",
       {"sceneB"},
       "sceneB",
       0,
       "-Link does not exist.  Assigning new link"},
      {"tags without a name are not registered",
       {"unnamedScene", "unnamedTemplate"},
       "",
       0,
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    engine::World w;
    // Replaces the fixture's instance, so an entry for "X" from an earlier row cannot influence
    // this one.
    NQLinkCollection& links = NQLinkCollection::MakeNew();
    std::map<std::string, NQLinkTag*> tags;
    SceneObject* root = w.CreateObject("Scene");
    // All candidates exist in the world from the start, but only those named in the row's steps
    // are registered. Merely existing must not put a tag in the registry.
    tags["sceneA"] = w.CreateObject("A", root)->AddComponent<NQLinkTag>("X");
    tags["sceneB"] = w.CreateObject("B", root)->AddComponent<NQLinkTag>("X");
    tags["unnamedScene"] = w.CreateObject("U", root)->AddComponent<NQLinkTag>("");
    // Never created (inactive), so its destruction leaves the registry as it is.
    SceneObject* inactive = w.CreateObject("Inactive", root);
    // Has to come before AddComponent. On an active object the tag would be created, its
    // destruction would remove the entry, and the "kill" row would find nothing to override.
    inactive->SetActive(false);
    tags["dead"] = inactive->AddComponent<NQLinkTag>("X");
    auto& t = engine::TemplateRegistry::Of(w);
    t.Register("Prefabs/T", [](engine::World& ww, SceneObject* p) {
      SceneObject* o = ww.CreateObject("T", p);
      o->AddComponent<NQLinkTag>("X");
      return o;
    });
    t.Register("Prefabs/U", [](engine::World& ww, SceneObject* p) {
      SceneObject* o = ww.CreateObject("U", p);
      o->AddComponent<NQLinkTag>("");
      return o;
    });
    tags["template"] = t.InspectionCopy("Prefabs/T")->GetComponent<NQLinkTag>();
    tags["unnamedTemplate"] = t.InspectionCopy("Prefabs/U")->GetComponent<NQLinkTag>();
    // The rows rest on this difference. If IsPrefab judged either tag wrongly, the precedence
    // checks below would be testing the wrong pairs.
    ASSERT_TRUE(tags["template"]->IsPrefab());
    ASSERT_FALSE(tags["sceneA"]->IsPrefab());

    // Starts after the setup, and verbose output is on only during the steps, so the counts below
    // cover this row's registrations alone.
    ZJDebug::Capture log;
    NQLinkCollection::isVerbose = true;
    for (const std::string& step : row.steps) {
      if (step == "kill") {
        // The pointer stored under "dead" dangles from here on. No row registers it again or names
        // it as the winner.
        w.DestroyImmediate(inactive);
      } else {
        links.Register(tags.at(step));
      }
    }
    NQLinkCollection::isVerbose = false;
    NQLinkTag* registered = links.RegisteredTag("X");
    EXPECT_EQ(registered, row.winner.empty() ? nullptr : tags.at(row.winner));
    EXPECT_EQ(log.Count(LogLevel::Error), row.duplicateErrors);
    if (row.verboseLine) {
      // Exactly one match also shows that the other steps took another branch. With sceneA
      // registered twice, the first step assigns the name and only the second logs "-Ignoring same
      // link".
      EXPECT_EQ(log.CountExact(row.verboseLine), 1);
    }
    if (row.winner.empty()) {
      // Looking up "X" would not reveal an entry stored under an empty name, so the whole name
      // list has to be empty.
      EXPECT_TRUE(links.GetLinkNames().empty());
    }
  }
}

// Registers two live scene tags called "Header" in one list. The earlier one keeps the name, while
// the later one is refused, reported with both hierarchy paths and put on the duplicate list. The
// error appears although isVerbose and showWarnings are both off.
TEST_F(LinksTest, DuplicateSceneTagIsReportedAndListed) {
  SceneObject* root = world.CreateObject("Root");
  NQLinkTag* first = SceneTag("First", "Header", root);
  NQLinkTag* second = SceneTag("Second", "Header", root);
  NQLinkTag* other = SceneTag("Other", "Footer", root);
  ZJDebug::Capture log;
  registry->Register(std::vector<NQLinkTag*>{first, second, other});
  EXPECT_EQ(log.CountExact(
                "Link Tag Name Already Exists: Header.  Previous = Root/First.  New = Root/Second"),
            1);
  // Footer is absent because only refused names are listed, and Header appears once for its single
  // refusal.
  EXPECT_EQ(registry->DuplicateLinkNames(), std::vector<std::string>{"Header"});
  EXPECT_EQ(registry->GetLinkedGO("Header"), first->Owner());
  EXPECT_TRUE(log.Entries().size() == 1) << "nothing else without isVerbose";

  // Each Register of a list starts a fresh duplicate list.
  registry->Register(std::vector<NQLinkTag*>{other});
  EXPECT_TRUE(registry->DuplicateLinkNames().empty());
}

// With isVerbose on, registration reports the name, the object's path and whether the tag belongs
// to a template. DeRegister works from the name alone, and the tag itself lives on in the world.
TEST_F(LinksTest, VerboseRegistrationLine) {
  NQLinkTag* tag = SceneTag("Root", "Header");
  ZJDebug::Capture log;
  NQLinkCollection::isVerbose = true;
  registry->Register(tag);
  EXPECT_EQ(log.CountExact("Registering link Header = Root / IsPrefab = False / None True"), 1);
  registry->DeRegister("Header");
  EXPECT_EQ(log.CountExact("NQLinkCollection DeRegister: Header"), 1);
  EXPECT_EQ(registry->GetLinkedGO("Header"), nullptr);
}

TEST_F(LinksTest, LookupsForgetDestroyedObjectsAndNamesAreSorted) {
  EXPECT_TRUE(registry->GetLinkNames().empty());
  SceneObject* hidden = world.CreateObject("Hidden");
  hidden->SetActive(false);  // its tag is never created, so only the lookup can notice
  // The expected order ignores case first and puts "apple" before "Apple" on a tie. A plain byte
  // sort would give Apple, Cherry, Ghost, apple, banana instead, so the mixed spellings tell the
  // two orders apart.
  std::vector<NQLinkTag*> tags = {SceneTag("a", "banana"), SceneTag("b", "Apple"),
                                  SceneTag("c", "apple"), SceneTag("d", "Cherry"),
                                  hidden->AddComponent<NQLinkTag>("Ghost")};
  // Only "Apple" gets a Marker. The same typed lookup on "banana" therefore finds a live object
  // without the component and has to return null.
  tags[1]->Owner()->AddComponent<Marker>();
  registry->Register(tags);
  EXPECT_EQ(registry->GetLinkNames(),
            (std::vector<std::string>{"apple", "Apple", "banana", "Cherry", "Ghost"}));
  EXPECT_EQ(registry->GetLinkedComponent<Marker>("Apple"),
            tags[1]->Owner()->GetComponent<Marker>());
  EXPECT_EQ(registry->GetLinkedComponent<Marker>("banana"), nullptr);
  EXPECT_EQ(registry->GetLinkedGO("nothing"), nullptr);

  // The inactive tag does not take itself out of the registry, so a stale entry remains and five
  // names are still listed. GetLinkedGO then finds the object gone, returns null and erases the
  // entry, leaving four. A lookup can therefore change the name list.
  world.DestroyImmediate(hidden);
  EXPECT_EQ(registry->GetLinkNames().size(), 5u) << "still listed until looked up";
  EXPECT_EQ(registry->GetLinkedGO("Ghost"), nullptr);
  EXPECT_EQ(registry->GetLinkNames().size(), 4u) << "the lookup forgot the name";
}

// Removal on destruction has to compare the tag itself and not just its name. The duplicate also
// says "Header" but does not hold that entry, so its destruction must not unlink the first tag.
TEST_F(LinksTest, DestroyingATagRemovesOnlyItsOwnEntry) {
  SceneObject* root = world.CreateObject("Root");
  NQLinkTag* header = SceneTag("Header", "Header", root);
  NQLinkTag* duplicate = SceneTag("Copy", "Header", root);
  NQLinkTag* footer = SceneTag("Footer", "Footer", root);
  {
    // Takes in the duplicate error that this setup provokes on purpose.
    ZJDebug::Capture quiet;
    registry->Register(std::vector<NQLinkTag*>{header, duplicate, footer});
  }
  // The refused duplicate going away leaves the registered tag in place.
  world.DestroyImmediate(duplicate->Owner());
  EXPECT_EQ(registry->GetLinkedGO("Header"), header->Owner());
  // A registered scene tag going away removes its entry at once.
  world.DestroyImmediate(footer);
  // GetLinkedGO is avoided here: it drops stale entries itself and would hide a tag that failed to
  // remove its own.
  EXPECT_EQ(registry->RegisteredTag("Footer"), nullptr);
  EXPECT_EQ(registry->GetLinkNames(), std::vector<std::string>{"Header"});
}

// Covers the three outcomes for a link field. If the tag is registered and the component is
// present, the field is set; if the component is lacking, the field keeps its old value; if the
// tag is unknown, the field is emptied.
TEST_F(LinksTest, BindingRules) {
  SceneObject* target = world.CreateObject("Target");
  target->AddComponent<NQLinkTag>("Target");
  Marker* marker = target->AddComponent<Marker>();
  registry->Register(target->GetComponent<NQLinkTag>());

  SceneObject* inactive = world.CreateObject("Inactive");
  inactive->SetActive(false);
  Consumer* consumer = inactive->AddComponent<Consumer>();  // inactive objects are bound too
  // Both fields get a value beforehand. Starting from null, a field left alone and a field emptied
  // would look the same.
  auto* oldAbsent = world.CreateObject("Old")->AddComponent<links_test::Absent>();
  consumer->_absent = engine::Handle<links_test::Absent>(oldAbsent);
  consumer->_missing = engine::Handle<SceneObject>(target);  // a previous value

  templates().Register("Screens/WithConsumer", [](engine::World& w, SceneObject* parent) {
    SceneObject* o = w.CreateObject("WithConsumer", parent);
    o->AddComponent<Consumer>();
    return o;
  });

  // Switched on before the pass because the line about an unknown tag is written while binding
  // runs, and only with this setting.
  NQLinkCollection::showWarnings = true;
  ZJDebug::Capture log;
  registry->LinkTagsToCodeAttributes(world);
  EXPECT_EQ(consumer->_target.Get(), target);
  EXPECT_EQ(consumer->_marker.Get(), marker);
  EXPECT_EQ(consumer->_absent.Get(), oldAbsent)
      << "the target lacks that component: left as it was";
  EXPECT_EQ(consumer->_missing.Get(), nullptr) << "a missing tag empties the field";
  // The text includes the object's name, so the exact match counts the scene consumer only, even
  // though the template's consumer has the same unlinked field.
  EXPECT_EQ(
      log.CountExact(
          "NQLinkTag: Missing referenced in code for member _missing of Inactive doesn't exist "),
      1);

  // Returns the same inspection copy that the pass wrote to, which is how the bound field can be
  // read here. No instance of the template was made.
  Consumer* inTemplate =
      templates().InspectionCopy("Screens/WithConsumer")->GetComponent<Consumer>();
  EXPECT_EQ(inTemplate->_target.Get(), target) << "templates' objects are bound too";

  // A second refresh records each unlinked field once.
  registry->LinkTagsToCodeAttributes(world);
  ASSERT_EQ(registry->UnlinkedTags().count("Missing"), 1u);
  // Two passes over two consumers would leave four records if they piled up. Two shows that
  // repeated refreshes do not add the same field again.
  EXPECT_EQ(registry->UnlinkedTags().at("Missing").size(), 2u)
      << "the scene consumer and the template's";
  EXPECT_EQ(registry->UnlinkedTags().at("Missing")[0].field, "_missing");

  NQLinkCollection::showWarnings = false;
  log.Clear();
  registry->LinkTagsToCodeAttributes(world);
  EXPECT_TRUE(log.Entries().empty()) << "the warning needs showWarnings";

  // Inherited link fields are bound along with the class's own.
  auto fields = NQLinkCollection::FieldsOf(*world.CreateObject("p")->AddComponent<PanelUser>());
  std::vector<std::string> names;
  for (auto& f : fields) names.push_back(f.fieldInfo->name + "=" + f.attribute->LinkTag());
  // The order is checked too: the base class's fields come first, as declared, followed by the
  // subclass's own.
  EXPECT_EQ(names, (std::vector<std::string>{"_target=Target", "_marker=Target", "_absent=Target",
                                             "_missing=Missing", "_panelChild=PanelChild"}));
}

// InstantiateGo binds the components on the object it returns but does not descend into its
// children. Reaching those takes a full pass, such as LinkTagsToCodeAttributes over the world.
TEST_F(LinksTest, InstantiatedObjectsBindTheirOwnComponents) {
  SceneObject* target = world.CreateObject("Target");
  registry->Register(target->AddComponent<NQLinkTag>("Target"));
  templates().Register("Prefabs/Pair", [](engine::World& w, SceneObject* parent) {
    SceneObject* o = w.CreateObject("Pair", parent);
    o->AddComponent<Consumer>();
    w.CreateObject("Child", o)->AddComponent<Consumer>();
    return o;
  });
  // The target's tag is already registered at this point. Binding happens inside this call, and no
  // later refresh would fill the field.
  SceneObject* made = NQCore::NQGoHelpers::InstantiateGo(world, "Prefabs/Pair");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetComponent<Consumer>()->_target.Get(), target);
  EXPECT_EQ(made->Child(0)->GetComponent<Consumer>()->_target.Get(), nullptr)
      << "only the object itself";

  // Without a registry nothing is bound, and nothing fails.
  NQLinkCollection::DropInstance();
  SceneObject* again = NQCore::NQGoHelpers::InstantiateGo(world, "Prefabs/Pair");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetComponent<Consumer>()->_target.Get(), nullptr);
  engine::LogCapture engineLog;
  EXPECT_EQ(NQCore::NQGoHelpers::InstantiateGo(world, "Prefabs/Nothing"), nullptr);
}

// Follows a template from instantiation to a full refresh: its updater registers the tags beneath
// it, then binds the whole world again. That second step is what reaches panelUser, made long
// before the tag existed.
TEST_F(LinksTest, PrefabUpdaterRegistersItsTagsAndRebindsEverything) {
  // A scene object waiting for a tag that a template brings.
  SceneObject* user = world.CreateObject("User");
  PanelUser* panelUser = user->AddComponent<PanelUser>();
  templates().Register("Screens/Panel", [](engine::World& w, SceneObject* parent) {
    SceneObject* o = w.CreateObject("Panel", parent);
    // The updater is added before the child and its tag exist, so it has to do its work later than
    // its own AddComponent, or it would find nothing to register.
    o->AddComponent<NQLinkPrefabUpdater>()->_showWarnings = true;
    SceneObject* child = w.CreateObject("PanelChild", o);
    child->SetActive(false);  // inactive tags are registered too
    child->AddComponent<NQLinkTag>("PanelChild");
    o->AddComponent<PanelUser>();
    return o;
  });
  ZJDebug::Capture log;
  SceneObject* panel = templates().Instantiate("Screens/Panel");
  ASSERT_NE(panel, nullptr);
  // One instantiation causes one refresh of everything, so the cost grows with each instance that
  // carries an updater.
  EXPECT_EQ(log.CountExact("Expensive Operation - Registering All Tags"), 1);
  SceneObject* child = panel->Child(0);
  EXPECT_EQ(registry->GetLinkedGO("PanelChild"), child);
  EXPECT_EQ(panelUser->_panelChild.Get(), child) << "a scene object bound by the refresh";
  EXPECT_EQ(panel->GetComponent<PanelUser>()->_panelChild.Get(), child)
      << "and the new objects too";

  // Without a registry the updater reports and does nothing.
  NQLinkCollection::DropInstance();
  log.Clear();
  // The updater looks for the registry when it runs, so dropping the instance shows at the next
  // instantiation even though the template is unchanged.
  templates().Instantiate("Screens/Panel");
  EXPECT_EQ(log.CountExact("NQLinkCollection instance not found"), 1);
}

// Checks what the scene updater gathers: tags in the scene, inactive ones included, and tags on
// the roots of templates under the searched directories. Tags on template children and templates
// elsewhere stay out.
TEST_F(LinksTest, SceneUpdaterGathersSceneTagsAndSearchedTemplateRoots) {
  // Returns a factory that captures its strings by value, since it runs long after this call. An
  // empty tag name means that the tag is left out.
  auto tagged = [](std::string root, std::string tagOnRoot, std::string tagOnChild) {
    return [=](engine::World& w, SceneObject* parent) {
      SceneObject* o = w.CreateObject(root, parent);
      if (!tagOnRoot.empty()) o->AddComponent<NQLinkTag>(tagOnRoot);
      if (!tagOnChild.empty()) w.CreateObject("Child", o)->AddComponent<NQLinkTag>(tagOnChild);
      return o;
    };
  };
  templates().Register("Prefabs/A", tagged("A", "TemplateRoot", ""));
  templates().Register("Prefabs/UI/B", tagged("B", "", "TemplateChild"));
  templates().Register("Elsewhere/C", tagged("C", "Unsearched", ""));
  SceneTag("Scene", "SceneTag");
  SceneObject* off = world.CreateObject("Off");
  off->SetActive(false);
  off->AddComponent<NQLinkTag>("InactiveSceneTag");

  // The registry component copies its settings when created and makes the registry at boot.
  SceneObject* boot = world.CreateObject("Boot");
  // Keeps the component from being created while its defaults are changed. On an active object it
  // would already have copied showWarnings as true.
  boot->SetActive(false);
  auto* registryComponent = boot->AddComponent<NQLinkCollectionComponent>();
  EXPECT_TRUE(registryComponent->showWarnings) << "on unless set otherwise";
  registryComponent->showWarnings = false;
  registryComponent->directoriesToSearch = {"", "Prefabs"};
  boot->SetActive(true);  // created now, with the settings above
  EXPECT_EQ(NQLinkCollection::directoriesToSearch, (std::vector<std::string>{"", "Prefabs"}));
  // Registered only in the old registry, so the next checks can show that the new one takes
  // nothing over. The object stays in the scene.
  registry->Register(world.CreateObject("Stale")->AddComponent<NQLinkTag>("Stale"));
  registryComponent->NQInitialize();
  ASSERT_NE(NQLinkCollection::Instance(), registry) << "a new registry";
  EXPECT_TRUE(NQLinkCollection::Instance()->GetLinkNames().empty()) << "which starts empty";

  auto* updater = boot->AddComponent<NQLinkSceneUpdater>();
  updater->NQInitialize();
  EXPECT_EQ(updater->Collection(), NQLinkCollection::Instance());
  // "Stale" is back because the updater scans the scene and its tag is still there.
  // "TemplateChild" is missing because its tag sits below the root of B, and "Unsearched" because
  // C lies outside Prefabs.
  EXPECT_EQ(NQLinkCollection::Instance()->GetLinkNames(),
            (std::vector<std::string>{"InactiveSceneTag", "SceneTag", "Stale", "TemplateRoot"}));
  // A and B both count as loaded, although B adds no name.
  EXPECT_EQ(NQLinkCollection::Instance()->PrefabsLoaded().size(), 2u)
      << "the templates under Prefabs";
}

TEST_F(LinksTest, LinksAndLinkLists) {
  SceneObject* a = world.CreateObject("A");
  a->AddComponent<Marker>();
  registry->Register(a->AddComponent<NQLinkTag>("A"));
  SceneObject* b = world.CreateObject("B");
  registry->Register(b->AddComponent<NQLinkTag>("B"));

  EXPECT_EQ(NQLinks::NQLink{"A"}.LinkedGO(), a);
  EXPECT_EQ(NQLinks::NQLink{""}.LinkedGO(), nullptr);
  EXPECT_EQ(NQLinks::NQLink{"A"}.GetComponent<Marker>(), a->GetComponent<Marker>());

  // The middle link has no registered tag. It sits between two good ones to show that an
  // unresolved link does not end the iteration.
  NQLinksList list{{{"A"}, {"Nope"}, {"B"}}};
  ZJDebug::Capture log;
  std::vector<SceneObject*> seen;
  // The callback runs for unresolved links as well and then gets null, so callbacks must check the
  // object before using it. The payload 7 arrives wrapped in std::any and has to be cast to the
  // exact type.
  list.Iterate(
      [&](SceneObject* go, const std::any& payload) {
        seen.push_back(go);
        EXPECT_EQ(std::any_cast<int>(payload), 7);
      },
      7);
  EXPECT_EQ(seen, (std::vector<SceneObject*>{a, nullptr, b}));
  EXPECT_EQ(log.CountExact("Link for Nope is null"), 1);
  // Goes through the same three links, so the unresolved one is logged a second time and is
  // skipped without stopping B from being switched off.
  list.SetActive(false);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_EQ(log.CountExact("Link for Nope is null"), 2);

  // Only A has a Marker. B without one and the unresolved link add no null entries, so three links
  // give a single result.
  EXPECT_EQ(NQLinkUtils::GetComponentsFromLinks<Marker>(&list._linksList),
            std::vector<Marker*>{a->GetComponent<Marker>()});
  EXPECT_TRUE(NQLinkUtils::GetComponentsFromLinks<Marker>(nullptr).empty());

  // A link stores just the name and asks the current registry at each lookup, so it yields null
  // once the instance is gone.
  NQLinkCollection::DropInstance();
  EXPECT_EQ(NQLinks::NQLink{"A"}.LinkedGO(), nullptr) << "no registry";
}

// IsPrefab tells objects in a loaded scene from inspection copies of templates. Being moved to the
// keep-alive scene does not turn an object into a prefab.
TEST_F(LinksTest, IsPrefabAndIds) {
  NQLinkTag* scene = SceneTag("Scene", "S");
  NQLinkTag* kept = SceneTag("Kept", "K");
  engine::SceneManager::Of(world).KeepAlive(kept->Owner());
  NQLinkTag* inTemplate = TemplateTag("Prefabs/T", "T");
  EXPECT_FALSE(scene->IsPrefab());
  EXPECT_FALSE(kept->IsPrefab()) << "the keep-alive scene is loaded";
  EXPECT_TRUE(inTemplate->IsPrefab());
  EXPECT_EQ(scene->ID().size(), 36u);
  EXPECT_NE(scene->ID(), kept->ID());
  // Runs the same factory as the inspection copy, but the result lives in the scene. The verdict
  // thus depends on where the tag is, not on what made it.
  SceneObject* copy = templates().Instantiate("Prefabs/T");
  EXPECT_FALSE(copy->GetComponent<NQLinkTag>()->IsPrefab());
  EXPECT_NE(copy->GetComponent<NQLinkTag>()->ID(), inTemplate->ID())
      << "each tag made gets its own";
}
