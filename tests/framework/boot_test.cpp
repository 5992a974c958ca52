/*
 * Checks the boot protocol frame by frame: initialising an object tree, single entries, templates,
 * a loader's whole sequence, and the store of boot dependencies. Components write labels and frame
 * numbers into a journal, while a frame pump advances the world. In most tests a host component
 * runs the routine and notes the frame in which it ends. Frame offsets are part of what is tested,
 * so one wait too many or too few fails a test. The numbers follow from one frame after an
 * initialiser and one closing frame for a tree.
 */
#include <gtest/gtest.h>

#include <functional>

#include "boot_support.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "framework/boot/nq_base_loader.h"
#include "framework/boot/nq_bootstrap_dependencies.h"
#include "framework/boot/nq_bootstrap_helper.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "framework/zj_debug.h"
#include "support/frame_pump.h"

using boot_test::Bystander;
using boot_test::Host;
using boot_test::Journal;
using boot_test::Plain;
using boot_test::Slow;
using engine::SceneObject;
using testing_support::FramePump;

namespace boot_test {
// Implements both forms: it counts as plain kind.
class Both : public engine::Component, public IBootstrappable, public IBootstrappableCoroutine {
 public:
  explicit Both(Journal& j) : journal_(j) {}
  void NQInitialize() override { journal_.Add("both plain", world().time().FrameCount()); }
  // Leaves a second entry in the journal if the routine form is ever run, which the frame table
  // would report.
  engine::Routine NQInitializeRoutine() override {
    journal_.Add("both routine", world().time().FrameCount());
    co_return;
  }

 private:
  Journal& journal_;
};

// Records its custom stage.
class RecordingLoader : public NQBaseLoader {
 public:
  // Must be set before the boot starts, since the custom stage uses it without a check.
  Journal* journal = nullptr;

 protected:
  // Ends without awaiting anything, so the stage costs no frame: its entry and the completion
  // callback share a frame.
  engine::Routine DoCustomBootstrap() override {
    journal->Add("custom", world().time().FrameCount());
    co_return;
  }
};
}  // namespace boot_test

namespace {

// Gives a test its own world, pump and journal. The host sits on an object of its own, outside the
// trees being booted, so destroying such a tree does not end the routine that boots it.
class BootTest : public ::testing::Test {
 protected:
  BootTest() : pump(world) { host = world.CreateObject("Host")->AddComponent<Host>(); }
  // The link registry is a static instance that outlives the fixture's members, so a test that
  // made one must not leave it to the next.
  ~BootTest() override { NQLinkCollection::DropInstance(); }

  // Starts `routine` on the host inside the next frame; returns that frame.
  int StartInFrame(std::function<engine::Routine()> routine) {
    // Takes a factory instead of a routine, so the routine is both created and started inside the
    // frame whose number is returned.
    return pump.InFrame([&] { host->Run(routine()); });
  }
  // Journal entries as (what, frame - start).
  std::vector<std::pair<std::string, int>> Relative(int start) const {
    std::vector<std::pair<std::string, int>> out;
    for (auto& [what, frame] : journal.entries) out.emplace_back(what, frame - start);
    return out;
  }

  // Declared first, because the pump is built on it and the host is a component that lives in it.
  engine::World world;
  FramePump pump;
  Host* host = nullptr;
  Journal journal;
};

using Entries = std::vector<std::pair<std::string, int>>;

}  // namespace

// A row gives the journal offsets and the offset at which the whole routine ends. With k plain
// components the first runs in the start frame, the last at k - 1, and the end comes at k + 1:
// three components end at 4, one at 2, and an empty tree at 1.
TEST_F(BootTest, TreeInitialisationFrames) {
  struct Row {
    const char* name;
    std::function<void(engine::World&, SceneObject*, Journal&)> build;
    Entries expected;  // frames after the start frame
    int doneAfter;
  };
  const Row rows[] = {
      {"empty tree: only the closing frame", [](auto&, auto*, auto&) {}, {}, 1},
      {"components outside the protocol cost nothing",
       [](auto&, SceneObject* root, auto&) {
         root->AddComponent<Bystander>();
         root->AddComponent<Bystander>();
       },
       {},
       1},
      {"three plain components: consecutive frames, done two frames after the third",
       [](auto&, SceneObject* root, Journal& j) {
         root->AddComponent<Plain>(j, "a");
         root->AddComponent<Plain>(j, "b");
         root->AddComponent<Plain>(j, "c");
       },
       {{"a", 0}, {"b", 1}, {"c", 2}},
       4},
      {"a routine of five frames delays the next component by six",
       [](auto&, SceneObject* root, Journal& j) {
         root->AddComponent<Plain>(j, "a");
         // Starts at 1, waits five frames to 6, then pays the usual frame after an initialiser, so
         // "b" runs at 7.
         root->AddComponent<Slow>(j, "slow", 5);
         root->AddComponent<Plain>(j, "b");
       },
       {{"a", 0}, {"slow start", 1}, {"slow end", 6}, {"b", 7}},
       9},
      {"hierarchy order: own components, then each child's subtree",
       [](engine::World& w, SceneObject* root, Journal& j) {
         // The order of creation differs from the expected order: "c1a" is added before "c1", and
         // "root 2" after the children. The position in the tree decides between objects, and the
         // order of adding decides within one object.
         root->AddComponent<Plain>(j, "root 1");
         SceneObject* c1 = w.CreateObject("c1", root);
         SceneObject* c2 = w.CreateObject("c2", root);
         w.CreateObject("c1a", c1)->AddComponent<Plain>(j, "c1a");
         c1->AddComponent<Plain>(j, "c1");
         c2->AddComponent<Plain>(j, "c2");
         root->AddComponent<Bystander>();
         root->AddComponent<Plain>(j, "root 2");
       },
       {{"root 1", 0}, {"root 2", 1}, {"c1", 2}, {"c1a", 3}, {"c2", 4}},
       6},
      {"components on inactive objects are initialised, routines too",
       [](engine::World& w, SceneObject* root, Journal& j) {
         // The object below is active itself but has an inactive parent; it is still initialised.
         // The slow component waits from 1 to 3, so "below" runs at 4.
         SceneObject* hidden = w.CreateObject("hidden", root);
         hidden->SetActive(false);
         hidden->AddComponent<Plain>(j, "hidden plain");
         hidden->AddComponent<Slow>(j, "hidden slow", 2);
         w.CreateObject("below hidden", hidden)->AddComponent<Plain>(j, "below");
       },
       {{"hidden plain", 0}, {"hidden slow start", 1}, {"hidden slow end", 3}, {"below", 4}},
       6},
      {"a component with both forms is plain kind",
       [](auto&, SceneObject* root, Journal& j) { root->AddComponent<boot_test::Both>(j); },
       {{"both plain", 0}},
       2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // One world serves the whole table, so the journal is cleared here and the root is destroyed
    // at the end of the pass.
    journal.entries.clear();
    SceneObject* root = world.CreateObject("Root");
    row.build(world, root, journal);
    int start = StartInFrame([&] { return NQBootstrapHelper::AutoBootstrapCR(host, root, false); });
    // Runs two frames past the expected end, so entries that come late or twice reach the journal
    // and fail the comparison.
    pump.Frames(row.doneAfter + 2);
    EXPECT_EQ(Relative(start), row.expected);
    // The host resets doneFrame to -1 when it starts a routine, so one that has not ended gives a
    // negative difference here.
    EXPECT_EQ(host->doneFrame - start, row.doneAfter);
    world.DestroyImmediate(root);
  }
}

// Entries with nothing to call still take one frame, like a plain component, and write neither a
// journal entry nor a log message.
TEST_F(BootTest, EntriesWithoutInitialiserCostTheirFrameSilently) {
  ZJDebug::Capture log;
  auto* bystander = world.CreateObject("b")->AddComponent<Bystander>();
  auto* gone = world.CreateObject("g")->AddComponent<Plain>(journal, "gone");
  // The flag states the kind an entry is listed as: true for the routine form, false for the plain
  // one. It can disagree with what the component implements, as in the second entry.
  const NQBootstrapHelper::Bootstrappable entries[] = {
      {false, engine::Handle<engine::Component>(bystander)},  // no initialiser of its kind
      {true, engine::Handle<engine::Component>(gone)},        // routine kind expected, plain found
      {false, engine::Handle<engine::Component>(gone)},       // destroyed before its turn
  };
  for (size_t i = 0; i < std::size(entries); ++i) {
    // Waits for the last entry, because the second one needs the same component alive. The handle
    // in the table was made earlier and now refers to a destroyed object.
    if (i == 2) world.DestroyImmediate(gone->Owner());
    int start = StartInFrame(
        [&] { return NQBootstrapHelper::InvokeInitializer(host, nullptr, entries[i]); });
    pump.Frames(2);
    EXPECT_EQ(host->doneFrame - start, 1) << "entry " << i;
  }
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_TRUE(log.Entries().empty());
  // The parameter check cannot fail with virtual initialisers; its text is kept.
  EXPECT_EQ(NQBootstrapHelper::kTakesParameters, "NQInitialize should not take parameters");
}

// An exception ends its own initialiser and nothing else. The component that throws later starts
// at 2, waits two frames and throws at 4; after the usual frame "after" runs at 5, and the tree
// ends at 7. The one that throws at once costs a single frame, like a plain component.
TEST_F(BootTest, FailingInitialisersAreLoggedAndTheBootGoesOn) {
  engine::LogCapture engineLog;
  ZJDebug::Capture log;
  SceneObject* root = world.CreateObject("Root");
  root->AddComponent<Plain>(journal, "throws", /*fail=*/true);
  root->AddComponent<Slow>(journal, "throws at once", 3, /*failAfter=*/0);
  root->AddComponent<Slow>(journal, "throws later", 3, /*failAfter=*/2);
  root->AddComponent<Plain>(journal, "after");
  int start = StartInFrame([&] { return NQBootstrapHelper::AutoBootstrapCR(host, root, false); });
  pump.Frames(10);
  EXPECT_EQ(
      Relative(start),
      (Entries{
          {"throws", 0}, {"throws at once start", 1}, {"throws later start", 2}, {"after", 5}}));
  EXPECT_EQ(host->doneFrame - start, 7);
  EXPECT_EQ(log.CountExact("NQInitialize failed: Root (boot_test.Plain): boom"), 1);
  // Two slow components fail on the same object, and the message names object and type but not the
  // label, so the same text appears twice.
  EXPECT_EQ(log.CountExact("NQInitialize failed: Root (boot_test.Slow): routine boom"), 2);
  EXPECT_EQ(engineLog.Count(engine::LogLevel::Error), 0) << "caught before the engine sees it";
}

// The reported time includes the frame after the initialiser. The plain component starts at +0 and
// is reported at +1, one frame or 125 ms. The slow one starts at +1, waits until +4 and is
// reported at +5, so four frames make 500 ms. A step of 0.125 seconds is exact in binary, which
// lets the whole text be compared.
TEST_F(BootTest, VerboseTimingMessages) {
  // A wall clock that moves 125 ms per frame.
  world.SetWallClock([this] { return world.time().FrameCount() * 0.125; });
  ZJDebug::Capture log;
  SceneObject* root = world.CreateObject("Root");
  root->AddComponent<Plain>(journal, "a");
  root->AddComponent<Slow>(journal, "slow", 3);
  int start = StartInFrame([&] { return NQBootstrapHelper::AutoBootstrapCR(host, root, true); });
  pump.Frames(8);
  // An assertion and not an expectation, because the lines below index both entries.
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].text,
            engine::Format("{0} Bootstrap : Root->Root (boot_test.Plain) = 125 [ms/frame = 125]",
                           start + 1));
  EXPECT_EQ(log.Entries()[1].text,
            engine::Format("{0} Bootstrap : Root->Root (boot_test.Slow) = 500 [ms/frame = 125]",
                           start + 5));

  // Not verbose: no message.
  log.Clear();
  StartInFrame([&] { return NQBootstrapHelper::AutoBootstrapCR(host, root, false); });
  pump.Frames(8);
  EXPECT_TRUE(log.Entries().empty());
}

// The loader waits one frame, so its own tree runs at +1 and ends at +3. The listed tree, the
// linked tree and the template take two frames apiece, starting at +3, +5 and +7. At +9 the done
// hook, the custom stage and the completion callback follow one another in a single frame. The
// destroyed object, the unknown tag and the missing template are logged and cost no frame.
TEST_F(BootTest, LoaderBootStagesInOrder) {
  engine::LogCapture engineLog;  // the unknown template's engine error
  ZJDebug::Capture log;
  // Has to exist before the tag is registered below, since the loader finds the linked tree
  // through that registration.
  NQLinkCollection& links = NQLinkCollection::MakeNew();
  engine::TemplateRegistry::Of(world).Register("Prefabs/Thing",
                                               [this](engine::World& w, SceneObject* parent) {
                                                 SceneObject* o = w.CreateObject("Thing", parent);
                                                 // Differs from the loader's own position, so the
                                                 // final checks can tell a kept world position from
                                                 // an offset to the parent.
                                                 o->SetLocalPosition({5, 0, 0});
                                                 o->AddComponent<Plain>(journal, "template");
                                                 return o;
                                               });

  SceneObject* loaderObject = world.CreateObject("Loader");
  loaderObject->SetLocalPosition({1, 2, 3});
  auto* loader = loaderObject->AddComponent<boot_test::RecordingLoader>();
  loader->journal = &journal;
  loaderObject->AddComponent<Plain>(journal, "own");

  SceneObject* listed = world.CreateObject("Listed");
  listed->AddComponent<Plain>(journal, "listed");
  SceneObject* vanished = world.CreateObject("Vanished");
  SceneObject* linked = world.CreateObject("Linked");
  linked->AddComponent<Plain>(journal, "linked");
  links.Register(linked->AddComponent<NQLinks::NQLinkTag>("LinkedTree"));

  loader->Initializables = {engine::Handle<SceneObject>(vanished),
                            engine::Handle<SceneObject>(listed)};
  loader->InitializableLinks = {{"NoSuchTag"}, {"LinkedTree"}};
  loader->PrefabsToCreate = {"Prefabs/Missing", "Prefabs/Thing"};
  loader->OnBootstrappersDone.Add(
      [this] { journal.Add("bootstrappers done", world.time().FrameCount()); });
  // Destroyed after the list was filled, so the loader meets a handle whose object is gone, not
  // one that was empty from the start.
  world.DestroyImmediate(vanished);

  int start = pump.InFrame([&] {
    loader->StartRoutine(loader->DoBootstrap(
        nullptr, [this] { journal.Add("completed", world.time().FrameCount()); }));
  });
  pump.Frames(12);
  EXPECT_EQ(Relative(start), (Entries{{"own", 1},
                                      {"listed", 3},
                                      {"linked", 5},
                                      {"template", 7},
                                      {"bootstrappers done", 9},
                                      {"custom", 9},
                                      {"completed", 9}}));
  EXPECT_EQ(log.CountExact("Initializable is NULL"), 1);
  EXPECT_EQ(log.CountExact("Initializable link NoSuchTag is NULL"), 1);
  EXPECT_EQ(log.CountExact("PrefabsToCreate: no scene object from template Prefabs/Missing"), 1);
  EXPECT_FALSE(log.Contains("DoBootstrap: ")) << "progress only when verbose";

  SceneObject* thing = loaderObject->FindChild("Thing");
  ASSERT_NE(thing, nullptr) << "the template instance goes under the loader";
  // Read as an offset from the loader at (1, 2, 3), the same placement would give x = 6 and y = 2.
  EXPECT_NEAR(thing->Position().x, 5, 1e-5f) << "world placement kept";
  EXPECT_NEAR(thing->Position().y, 0, 1e-5f);
}

// The listed component runs at +2 and its tree closes at +4, so completion falls within the six
// frames pumped.
TEST_F(BootTest, LoaderWithEmptyTreeStillWaitsAndVerboseNamesTheLists) {
  ZJDebug::Capture log;
  SceneObject* loaderObject = world.CreateObject("Loader");
  auto* loader = loaderObject->AddComponent<NQBaseLoader>();
  loader->Verbose = true;
  SceneObject* listed = world.CreateObject("Listed");
  listed->AddComponent<Plain>(journal, "listed");
  loader->Initializables = {engine::Handle<SceneObject>(listed)};
  bool completed = false;
  int start = pump.InFrame(
      [&] { loader->StartRoutine(loader->DoBootstrap(nullptr, [&] { completed = true; })); });
  pump.Frames(6);
  // One frame at the start, one closing the empty own tree.
  EXPECT_EQ(Relative(start), (Entries{{"listed", 2}}));
  EXPECT_TRUE(completed);
  EXPECT_TRUE(log.Contains("DoBootstrap: Listed"));
}

// The component "a" runs at +1, and the loader is destroyed in the next frame, while its own tree
// is still booting. Undisturbed, "b" would run at +2 and "other" at +4, so the eight frames pumped
// afterwards would have shown it.
TEST_F(BootTest, LoaderDestroyedDuringItsBootStopsWithoutCompleting) {
  SceneObject* loaderObject = world.CreateObject("Loader");
  auto* loader = loaderObject->AddComponent<NQBaseLoader>();
  loaderObject->AddComponent<Plain>(journal, "a");
  loaderObject->AddComponent<Plain>(journal, "b");
  SceneObject* other = world.CreateObject("Other");
  other->AddComponent<Plain>(journal, "other");
  loader->Initializables = {engine::Handle<SceneObject>(other)};
  bool completed = false;
  // Run by another component, so that only the loader's own checks can stop it.
  pump.InFrame([&] { host->Run(loader->DoBootstrap(nullptr, [&] { completed = true; })); });
  pump.Frames(1);
  pump.InFrame([&] { world.DestroyImmediate(loaderObject); });
  pump.Frames(8);
  EXPECT_EQ(journal.CountOf("other"), 0);
  EXPECT_FALSE(completed);
}

// The instance is created and its boot begun in the start frame, so "panel" runs at +0. From there
// it is an ordinary tree of two components: the child at +1 and the end at +3. The new object
// stays under the parent that was passed in.
TEST_F(BootTest, BootstrapObjectFromPrefab) {
  engine::TemplateRegistry::Of(world).Register(
      "Prefabs/Panel", [this](engine::World& w, SceneObject* parent) {
        SceneObject* o = w.CreateObject("Panel", parent);
        o->AddComponent<Plain>(journal, "panel");
        w.CreateObject("Child", o)->AddComponent<Plain>(journal, "child");
        return o;
      });
  SceneObject* parent = world.CreateObject("Parent");
  int start = StartInFrame(
      [&] { return NQBootstrapHelper::BootstrapObjectFromPrefab(host, "Prefabs/Panel", parent); });
  pump.Frames(5);
  EXPECT_EQ(Relative(start), (Entries{{"panel", 0}, {"child", 1}}));
  EXPECT_EQ(host->doneFrame - start, 3);
  ASSERT_EQ(parent->ChildCount(), 1u);
  EXPECT_EQ(parent->Child(0)->Name(), "Panel");
}

namespace {
// The virtual destructor makes the type polymorphic, so typeid applied through a Service pointer
// gives the type of the object behind it.
struct Service {
  virtual ~Service() = default;
};
struct AudioService : Service {};
// Without virtual functions the static type is the only type there is, so it covers the store's
// other kind of object.
struct Plainly {
  int value = 0;
};
}  // namespace

// The objects live on the stack, so the store must not own or delete them. Lookup is by exact
// type: an AudioService is not found when asked for as Service. The first object of a type stays,
// so the order of adding decides which one callers get.
TEST(BootstrapDependencies, StoredUnderTheRunTimeTypeFirstOneKept) {
  engine::World world;
  NQBootstrapDependencies deps;
  EXPECT_EQ(deps.GetDependency<AudioService>(), nullptr) << "never added";

  AudioService first, second;
  Service* asBase = &first;
  deps.AddDependency(asBase);  // stored under its run-time type
  deps.AddDependency(&second);
  EXPECT_EQ(deps.GetDependency<AudioService>(), &first) << "a second object of a type is ignored";
  EXPECT_EQ(deps.GetDependency<Service>(), nullptr);

  Plainly p;
  deps.AddDependency(&p);
  EXPECT_EQ(deps.GetDependency<Plainly>(), &p);
  // The untyped form takes the type as a run-time value. The entry exists, so the assert option
  // has nothing to report.
  EXPECT_EQ(deps.GetDependency(typeid(Plainly), /*assertOnFail=*/true), &p);

  auto* c = world.CreateObject("c")->AddComponent<Bystander>();
  deps.AddDependency(c);
  EXPECT_EQ(deps.GetDependency<Bystander>(), c);
  // Destroys the component without telling the store, which has to notice by itself that the
  // object is gone and answer null.
  world.DestroyImmediate(c->Owner());
  EXPECT_EQ(deps.GetDependency<Bystander>(), nullptr) << "a destroyed object is absent";
}
