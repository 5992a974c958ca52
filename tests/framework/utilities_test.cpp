/*
 * Covers the small framework helpers one by one: object lists, interface lookup, handles that
 * notice destruction, path and file functions, maths, self-removal, camera following and pointer
 * event relaying. Each test that needs scene objects builds its own World and advances it only
 * where the result depends on a frame. LazyFollow has a fixture of its own, because its component
 * must be configured while inactive and needs the static link collection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/files.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/util/auto_destroy.h"
#include "framework/util/lazy_follow.h"
#include "framework/util/main_camera.h"
#include "framework/util/nq_go_list.h"
#include "framework/util/nq_interfaces.h"
#include "framework/util/nq_io_helpers.h"
#include "framework/util/nq_math.h"
#include "framework/util/nq_safe_component.h"
#include "framework/util/nq_ui_event_router.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// Not a component type itself, so the lookups have to find it through the components that
// implement it.
struct IGreeter {
  virtual ~IGreeter() = default;
  virtual std::string Greet() const = 0;
};
struct Greeter : engine::Component, IGreeter {
  explicit Greeter(std::string n) : name(std::move(n)) {}
  std::string Greet() const override { return name; }
  std::string name;
};
struct Plain : engine::Component {};

std::vector<std::string> Greetings(const std::vector<IGreeter*>& items) {
  std::vector<std::string> out;
  for (IGreeter* g : items) out.push_back(g->Greet());
  return out;
}

}  // namespace

TEST(GoList, ReconcileKeepsObjectsInBothListsActiveAndSkipsDestroyedOnes) {
  engine::World world;
  SceneObject* a = world.CreateObject("A");
  SceneObject* b = world.CreateObject("B");
  SceneObject* c = world.CreateObject("C");
  SceneObject* gone = world.CreateObject("Gone");
  c->SetActive(false);
  int switchedOffB = 0;
  b->AddComponent<Greeter>("b");
  // Counts each switch-off. Looking at the final state alone would miss an object that was
  // switched off and then on again.
  struct Watch : engine::Component {
    int* offs;
    explicit Watch(int* o) : offs(o) {}
    void OnDisabled() override { ++*offs; }
  };
  b->AddComponent<Watch>(&switchedOffB);
  world.DestroyImmediate(gone);

  // The first list is to be switched off and the second on. Only a is in the first alone and only
  // c in the second alone; b is in both, and the destroyed object is passed over in each.
  NQCore::NQGoList::ReconcileStates({a, b, gone}, {b, c, gone});
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_EQ(switchedOffB, 0) << "an object in both lists is never switched off on the way";
  EXPECT_TRUE(c->ActiveSelf());

  NQCore::NQGoList list;
  // The destroyed entry sits between two live ones, so the result also shows that the iteration
  // goes on past it. The second argument of Iterate reaches each callback as a std::any.
  list._goList = {a, gone, c};
  std::vector<std::string> seen;
  list.Iterate([&](SceneObject* go, const std::any& data) {
    seen.push_back(go->Name() + std::any_cast<std::string>(data));
  }, std::string("!"));
  EXPECT_EQ(seen, (std::vector<std::string>{"A!", "C!"}));
  // Reconciling left c active, so its change shows that the call took effect.
  list.ActivateAll(false);
  EXPECT_FALSE(c->ActiveSelf());
}

TEST(Interfaces, LookupOrderAndInactiveObjects) {
  engine::World world;
  SceneObject* root = world.CreateObject("Root");
  root->AddComponent<Plain>();
  SceneObject* first = world.CreateObject("First", root);
  SceneObject* deep = world.CreateObject("Deep", first);
  SceneObject* second = world.CreateObject("Second", root);
  deep->AddComponent<Greeter>("deep");
  second->AddComponent<Greeter>("second");
  first->SetActive(false);

  // Second is active and has a Greeter, yet the result is null: with false, the children are not
  // searched at all.
  EXPECT_EQ(NQInterfaces::GetInterface<IGreeter>(root, false), nullptr);
  EXPECT_EQ(NQInterfaces::GetInterface<IGreeter>(root, true)->Greet(), "deep")
      << "depth first, inactive children included";
  root->AddComponent<Greeter>("root");
  // The object's own component comes first, then the children depth first: Deep lies under First,
  // which was created before Second. The flag is left out here, and the children are still
  // searched.
  EXPECT_EQ(Greetings(NQInterfaces::GetInterfaces<IGreeter>(root)),
            (std::vector<std::string>{"root", "deep", "second"}));
  std::vector<std::string> invoked;
  NQInterfaces::InvokeOnInterfaces<IGreeter>(root, [&](IGreeter* g) { invoked.push_back(g->Greet()); });
  EXPECT_EQ(invoked.size(), 3u);
  engine::Component* asComponent = second->GetComponent<Greeter>();
  EXPECT_NE(NQInterfaces::GetInterface<IGreeter>(asComponent), nullptr);
  // Given a component, the lookup tests that component only. The Greeter sitting on the same
  // object does not count.
  EXPECT_EQ(NQInterfaces::GetInterface<IGreeter>(root->GetComponent<Plain>()), nullptr);
}

TEST(SafeHandles, ReadAsMissingOnceTheObjectIsDestroyed) {
  engine::World world;
  SceneObject* go = world.CreateObject("Holder");
  Greeter* g = go->AddComponent<Greeter>("g");
  // A handle can start from the object or from the component; both lead to the same pair, and Name
  // gives the object's name.
  NQSafeComponent<Greeter> byObject(go);
  NQSafeComponent<Greeter> byComponent(g);
  NQGoData<int> data(go, 42);
  EXPECT_TRUE(byObject.IsValid());
  EXPECT_EQ(byObject.Value(), g);
  EXPECT_EQ(byComponent.Go(), go);
  EXPECT_EQ(byComponent.Name(), "Holder");
  EXPECT_EQ(data.Value(), 42);

  // Unlike DestroyImmediate, this only marks the object; the Step below ends the frame and carries
  // the destruction out.
  world.Destroy(go);
  EXPECT_EQ(byObject.Value(), g) << "a deferred destroy leaves it present until the frame ends";
  world.Step(0.02f);
  for (auto* safe : {&byObject, &byComponent}) {
    EXPECT_FALSE(safe->IsValid());
    EXPECT_EQ(safe->Value(), nullptr);
    // A dead or empty handle gives the literal text "null", so its name can be used without a
    // check.
    EXPECT_EQ(safe->Name(), "null");
  }
  // The stored 42 is no longer handed out once its object is gone; the reader gets 0, the default
  // for int.
  EXPECT_EQ(data.Value(), 0);
  NQSafeComponent<Greeter> none;
  EXPECT_EQ(none.Name(), "null");
}

TEST(IOHelpers, PathFunctions) {
  struct Row {
    std::string in, expected;
  };
  // An empty path becomes "/", and a separator that is already there is not doubled.
  for (const Row& r : {Row{"", "/"}, Row{"a/", "a/"}, Row{"a", "a/"}})
    EXPECT_EQ(NQIOHelpers::AppendDirSeparatorIfNeeded(r.in), r.expected) << r.in;
  // Only the last dot after the last separator starts an extension. The dot in "my.dir/file"
  // therefore stays, "file.tar.gz" loses just ".gz", and ".hidden" is all extension, which leaves
  // nothing.
  for (const Row& r : {Row{"a/b.txt", "a/b"}, Row{"file", "file"}, Row{"my.dir/file", "my.dir/file"},
                       Row{"my.dir/file.tar.gz", "my.dir/file.tar"}, Row{".hidden", ""}})
    EXPECT_EQ(NQIOHelpers::RemoveExtension(r.in), r.expected) << r.in;

  // The name must match a whole folder and be followed by a separator. "MyResources" fails the
  // first rule and a path that ends in "Resources" the second.
  EXPECT_TRUE(NQIOHelpers::DoesPathContainDir("x/Resources/y", "Resources"));
  EXPECT_TRUE(NQIOHelpers::DoesPathContainDir("Resources/y", "Resources"));
  EXPECT_FALSE(NQIOHelpers::DoesPathContainDir("x/MyResources/y", "Resources"));
  EXPECT_FALSE(NQIOHelpers::DoesPathContainDir("x/Resources", "Resources"));

  // The last occurrence of the folder counts: "b/c.txt" is returned, not "a/Assets/b/c.txt".
  // Backslashes work as separators too.
  EXPECT_EQ(NQIOHelpers::GetRelativePath("/p/Assets/a/Assets/b/c.txt", "Assets"), "b/c.txt");
  EXPECT_EQ(NQIOHelpers::GetRelativePath("C:\\p\\Assets\\b", "Assets"), "b");
  EXPECT_EQ(NQIOHelpers::GetRelativePath("/p/other/b", "Assets"), "/p/other/b")
      << "without the folder the path comes back unchanged";
}

TEST(IOHelpers, FindAndDeleteFiles) {
  const std::string root = ::testing::TempDir() + "nq_io_helpers";
  engine::files::CreateDirectories(root + "/a/deep");
  engine::files::CreateDirectories(root + "/b");
  ASSERT_TRUE(engine::files::WriteAllText(root + "/a/deep/target.txt", "1"));
  ASSERT_TRUE(engine::files::WriteAllText(root + "/b/target.txt", "2"));
  ASSERT_TRUE(engine::files::WriteAllText(root + "/top.txt", "3"));

  EXPECT_EQ(NQIOHelpers::FindFile(root, "top.txt", false), root + "/top.txt");
  EXPECT_EQ(NQIOHelpers::FindFile(root, "target.txt", false), std::nullopt);
  // Both a/deep and b hold a target.txt. Folder a comes first by name and is searched to the
  // bottom before b is looked at.
  EXPECT_EQ(NQIOHelpers::FindFile(root, "target.txt", true), root + "/a/deep/target.txt")
      << "subfolders in name order, depth first";
  EXPECT_EQ(NQIOHelpers::FindFile(root, "Target.txt", true), std::nullopt) << "exact names";

  NQIOHelpers::DeleteFile(root + "/top.txt");
  // A file that does not exist is accepted quietly.
  NQIOHelpers::DeleteFile(root + "/missing.txt");
  EXPECT_FALSE(engine::files::FileExists(root + "/top.txt"));
}

TEST(MathHelpers, Values) {
  EXPECT_FLOAT_EQ(NQMath::QuadraticEaseInOut(0), 0);
  // The curve is 2t² up to the middle and its mirror image after it: 0.25 gives 2 * 0.0625 =
  // 0.125, and 0.75 gives 1 - 0.125 = 0.875.
  EXPECT_FLOAT_EQ(NQMath::QuadraticEaseInOut(0.25f), 0.125f);
  EXPECT_FLOAT_EQ(NQMath::QuadraticEaseInOut(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(NQMath::QuadraticEaseInOut(0.75f), 0.875f);
  EXPECT_FLOAT_EQ(NQMath::QuadraticEaseInOut(1), 1);
  // 1.0, 1.5 and 0.5 are exact in binary, so this really lands on the bound; the 0.1 case below
  // misses it through rounding.
  EXPECT_TRUE(NQMath::IsNearlyEqual(1.0f, 1.5f, 0.5f)) << "inclusive bound";
  EXPECT_FALSE(NQMath::IsNearlyEqual(1.0f, 1.1f, 0.1f)) << "1.0f - 1.1f is just below -0.1f";
  EXPECT_FLOAT_EQ(NQMath::BytesToMb(64 * 1048576LL), 64.0f);
  // The height of 100 is ignored: the root of 3² + 4² is 5.
  EXPECT_FLOAT_EQ(NQMath::HorizontalDistance({3, 100, 4}), 5);
  // A vertical vector has no horizontal length to divide by, so the zero vector is returned.
  EXPECT_EQ(NQMath::HorizontalUnitVector({0, 7, 0}), Vector3{}) << "too short to normalise";
  // Dropping y leaves (3, 4) with length 5, hence x = 3 / 5 = 0.6.
  Vector3 u = NQMath::HorizontalUnitVector({3, 9, 4});
  EXPECT_FLOAT_EQ(u.x, 0.6f);
  EXPECT_FLOAT_EQ(u.y, 0);
  EXPECT_EQ(NQMath::VectorAtYPos({1, 2, 3}, 9), (Vector3{1, 9, 3}));
}

TEST(AutoDestroyTest, RemovesItsObjectWhenCreated) {
  engine::World world;
  SceneObject* parent = world.CreateObject("Parent");
  SceneObject* doomed = world.CreateObject("Doomed", parent);
  // The raw pointer must not be used after the next line; the handle can still be asked whether
  // the object exists.
  engine::Handle<SceneObject> handle(doomed);
  // The object is gone before AddComponent returns, without a Step, so the component it returns
  // must not be kept.
  doomed->AddComponent<AutoDestroy>();
  EXPECT_FALSE(handle) << "at once";
  EXPECT_EQ(parent->ChildCount(), 0u);
}

namespace {

// A camera at the origin looking along +z, a follower 2 ahead and an anchor on the floor.
class LazyFollowTest : public ::testing::Test {
 protected:
  LazyFollowTest() {
    engine::TypeRegistry::Global().Register<LazyFollow>();
    NQLinkCollection::MakeNew();
    cameraObject = world.CreateObject("Camera");
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetMain(true);
    anchor = world.CreateObject("Anchor");
    follower = world.CreateObject("Follower");
    // Kept inactive while the fields are filled in; otherwise the jump on enabling would use
    // values that are not set yet.
    follower->SetActive(false);
    follow = follower->AddComponent<LazyFollow>();
    follow->_distance = 2;
    follow->_height = 0.5f;
    follow->_smoothTime = 0.1f;
    follow->_anchor = anchor;
    follower->SetActive(true);  // enabled: jumps to its goal
  }
  // The link collection is static, so it has to be dropped here or the next test would inherit it.
  // The body runs before the world member is destroyed.
  ~LazyFollowTest() override { NQLinkCollection::DropInstance(); }

  void Turn(float degrees) { cameraObject->SetLocalEulerAngles({0, degrees, 0}); }
  // Gives the angle around the vertical axis in degrees, 0 along +z and growing toward +x, so it
  // can be compared directly with the value passed to Turn.
  float HeadingOfFollower() const {
    Vector3 p = follower->Position();
    return std::atan2(p.x, p.z) * engine::mathf::kRad2Deg;
  }

  engine::World world;
  SceneObject* cameraObject;
  engine::Camera* camera;
  SceneObject* anchor;
  SceneObject* follower;
  LazyFollow* follow;
};

}  // namespace

TEST_F(LazyFollowTest, TurnsOnlyOnceTheCameraHasLeftTheOuterAngle) {
  // The goal lies 2 ahead of the camera and 0.5 up. No Step has run yet, so the fixture's
  // activation alone put the follower there.
  EXPECT_NEAR(follower->Position().z, 2, 1e-4);
  EXPECT_NEAR(follower->Position().y, 0.5f, 1e-4);
  EXPECT_EQ(NQCore::MainCamera::Camera(), camera);
  // Lets the follower reach InRange first, because the next check depends on having been in range.
  for (int i = 0; i < 5; ++i) world.Step(1.0f / 60);
  EXPECT_EQ(follow->CurrentState(), LazyFollow::State::InRange);

  Turn(10);  // between the two angles after being in range: stays put
  // One second is ten times the smooth time of 0.1 s, so a heading of 0 means staying put and not
  // just lagging behind.
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
  EXPECT_NEAR(HeadingOfFollower(), 0, 0.01);

  Turn(20);  // beyond the outer angle: swings toward the camera's heading until within 5°
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60);
  // The swing ends once the follower is within 5° of the camera, so the heading stops above 20 - 5
  // = 15. The upper limit leaves room for a slight overshoot.
  EXPECT_GT(HeadingOfFollower(), 15);
  EXPECT_LT(HeadingOfFollower(), 20.5);
  EXPECT_EQ(follow->CurrentState(), LazyFollow::State::InRange);

  anchor->SetPosition({0, 3, 0});  // the anchor lifts the floor of the goal
  follow->OnToggleLock();
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  EXPECT_NEAR(follower->Position().y, 0.5f, 1e-3) << "locked";
  follow->OnToggleLock();
  // No Step follows, so the new position can only come from the jump on enabling. It is 0.25 above
  // the anchor at 3, not the 0.5 of _height: the anchor acts as a lower limit for the goal and is
  // not added to it.
  follow->SetEnabled(false);
  follow->SetEnabled(true);
  EXPECT_NEAR(follower->Position().y, 3.25f, 1e-4) << "enabling jumps straight to the goal";
}

TEST_F(LazyFollowTest, AnchorBoundByItsLinkName) {
  // The object is called Floor and its tag Anchor, so a match shows that binding goes by the tag's
  // Name.
  SceneObject* tagged = world.CreateObject("Floor");
  auto* tag = tagged->AddComponent<NQLinks::NQLinkTag>();
  tag->Name = "Anchor";
  NQLinkCollection::Instance()->Register(tag);
  // The fixture has already set an anchor; it is emptied so that the binding has a field to fill.
  follow->_anchor.Reset();
  NQLinkCollection::OnObjectInstantiated(follower);
  EXPECT_EQ(follow->_anchor.Get(), tagged);
}

TEST(UIEventRouterTest, RelaysPointerEventsOfItsElement) {
  // The screen settings are static, so they are reset to keep the pointer positions independent of
  // earlier tests.
  engine::Screen::ResetToDefaults();
  engine::World world;
  engine::CreateEventSystem(world);
  auto canvas = engine::CreateCanvas(world, "Canvas");
  engine::Image* image = engine::CreateImage(canvas.object, "Target");
  // Makes the element 200 by 200, so that (100, 100) lies inside it and (500, 500) outside.
  engine::PlaceRect(image->GetRectTransform(), {0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0});
  auto* router = image->Owner()->AddComponent<NQCoreUtils::NQUIEventRouter>();
  using Type = NQCoreUtils::NQUIEventRouter::PointerEventType;
  std::vector<Type> seen;
  router->OnPointerEvent.AddListener([&](Type t, NQCoreUtils::NQUIEventRouter* r) {
    EXPECT_EQ(r, router);
    seen.push_back(t);
  });
  world.Step(0.02f);
  auto& input = engine::InputState::Of(world);
  // Each input change gets its own Step, in which the event system turns it into an event: moving
  // in gives Enter, the button Down and Up, and moving out Exit.
  input.PointerMove(engine::kMouseLeft, {100, 100});
  world.Step(0.02f);
  input.PointerDown(engine::kMouseLeft, {100, 100});
  world.Step(0.02f);
  input.PointerUp(engine::kMouseLeft, {100, 100});
  world.Step(0.02f);
  input.PointerMove(engine::kMouseLeft, {500, 500});
  world.Step(0.02f);
  EXPECT_EQ(seen, (std::vector<Type>{Type::Enter, Type::Down, Type::Up, Type::Exit}));
}
