/*
 * Checks when a Handle begins to read empty: at once after DestroyImmediate, but only at the end
 * of the frame after Destroy. The tests take handles before the destruction and read them again
 * afterwards. They also cover slot reuse, handles to an interface type, and a component destroyed
 * while its object lives on.
 */
#include <gtest/gtest.h>

#include "recorder.h"
#include "support/frame_pump.h"

using engine::Component;
using engine::Handle;
using engine::SceneObject;
using engine::World;

namespace {

// Destroys its own object from inside a callback and keeps using its members afterwards:
// memory must still be there until the end of the frame (ASan would flag a free).
class SelfDestroyer : public Component {
 public:
  bool immediate = true;
  int afterwards = 0;
  bool* handleEmptyAfterDestroy = nullptr;

 protected:
  void OnFrame() override {
    // Made before the destroy call, while the component is still present; what it reads afterwards
    // is the result.
    Handle<SelfDestroyer> me(this);
    if (immediate) {
      world().DestroyImmediate(Owner());
    } else {
      world().Destroy(Owner());
    }
    *handleEmptyAfterDestroy = !me;
    afterwards = 42;  // writes into this component after its destruction
    // Reads the name through the owner too, so the object's memory must have lasted as well as the
    // component's.
    afterwards += static_cast<int>(Owner()->Name().size());
  }
};

}  // namespace

TEST(Handles, ReadEmptyAfterDestroy) {
  struct Case {
    const char* name;
    bool immediate;
    bool emptyInsideFrame;
  };
  for (Case c : {Case{"deferred", false, false}, Case{"immediate", true, true}}) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject* o = w.CreateObject("victim");
    auto* d = o->AddComponent<SelfDestroyer>();
    d->immediate = c.immediate;
    bool emptyInside = false;
    // The result goes to a local of the test, because the component must not be read once Step has
    // destroyed it.
    d->handleEmptyAfterDestroy = &emptyInside;
    Handle<SceneObject> ho(o);
    Handle<SelfDestroyer> hd(d);
    w.Step(0.016f);
    EXPECT_EQ(emptyInside, c.emptyInsideFrame);
    EXPECT_FALSE(ho);
    EXPECT_FALSE(hd);
    EXPECT_EQ(ho.Get(), nullptr);
  }
}

TEST(Handles, DeferredDestroyReadsPresentUntilEndOfFrame) {
  World w;
  testing_support::FramePump pump(w);
  SceneObject* o = w.CreateObject("o");
  Handle<SceneObject> h(o);
  bool presentInFrame = false;
  // The lambda runs inside a frame, so it can read the handle between the destroy request and the
  // end of that frame.
  pump.InFrame([&] {
    w.Destroy(o);
    presentInFrame = static_cast<bool>(h) && h->GetScene() != nullptr;
  });
  EXPECT_TRUE(presentInFrame);
  EXPECT_FALSE(h);
}

TEST(Handles, SlotReuseDoesNotRevive) {
  World w;
  SceneObject* a = w.CreateObject("a");
  Handle<SceneObject> ha(a);
  w.DestroyImmediate(a);
  w.Step(0);  // frees a's memory and slot
  SceneObject* b = w.CreateObject("b");
  Handle<SceneObject> hb(b);
  // Must hold even if b took over the slot that a left, so a match by slot alone is not enough.
  EXPECT_FALSE(ha);
  EXPECT_TRUE(hb);
  EXPECT_NE(ha, hb);
}

TEST(Handles, InterfaceHandle) {
  struct IThing {
    virtual ~IThing() = default;
    virtual int Value() = 0;
  };
  // IThing is not a Component, so the lookup has to cross from one base to the other, and the
  // handle must notice the destruction although it was made from an interface pointer.
  struct Thing : Component, IThing {
    int Value() override { return 7; }
  };
  World w;
  SceneObject* o = w.CreateObject("o");
  o->AddComponent<Thing>();
  IThing* i = o->GetComponent<IThing>();
  ASSERT_NE(i, nullptr);
  Handle<IThing> h(i);
  EXPECT_EQ(h->Value(), 7);
  w.DestroyImmediate(o);
  EXPECT_FALSE(h);
}

TEST(Handles, DestroyingAComponentLeavesItsObject) {
  std::vector<std::string> j;
  World w;
  SceneObject* o = w.CreateObject("o");
  auto* r = o->AddComponent<Recorder>(&j);
  Handle<Recorder> hr(r);
  w.Destroy(r);
  EXPECT_EQ(o->GetComponent<Recorder>(), r) << "present until the end of the frame";
  w.Step(0);
  EXPECT_FALSE(hr);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_TRUE(engine::Handle<SceneObject>(o));
  EXPECT_EQ(j.back(), "o.destroyed");
}
