// The sequenced container's staggering, its modes, and its children list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "support/frame_pump.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_element.h"

using testing_support::FramePump;

namespace {

// Remembers the frames in which its plays began and what they were given.
class ProbeChild : public SequencedElement {
 public:
  std::vector<int> begins;
  // Grows by one for each Initialize that reaches the hook, which lets a test tell a fresh
  // registration from a repeated one.
  int initializations = 0;
  bool lastReversed = false;
  float lastMultiplier = 0;

 protected:
  void OnInitialize(const SequenceInfo*) override { ++initializations; }
  void OnPlayRoutineBegin(const SequenceInfo* info) override {
    begins.push_back(time().FrameCount());
    lastReversed = info && info->Reverse;
    // Read at the beginning of a play, when the multiplier handed down by the container must
    // already be in place.
    lastMultiplier = CurrentDurationMultiplier();
  }
};

// A container with `count` probes as children. The 0.125 s step is an exact binary fraction, so
// ratios land precisely on thresholds such as 0.25 and 0.5 instead of just missing them, which
// would shift a start by a frame.
struct Stage {
  engine::World world;
  FramePump pump{world, 0.125f};
  SequencedContainer* container = nullptr;
  std::vector<ProbeChild*> children;

  explicit Stage(int count, float childDuration = 0.25f) {
    engine::SceneObject* root = world.CreateObject("Container");
    container = root->AddComponent<SequencedContainer>();
    for (int i = 0; i < count; ++i) {
      auto* child =
          world.CreateObject("Child" + std::to_string(i), root)->AddComponent<ProbeChild>();
      child->SetDuration(childDuration);
      // Written straight into the list, as listed elements would be, without RegisterElement and
      // the Initialize that comes with it.
      container->_elements.emplace_back(child);
      children.push_back(child);
    }
  }
  // Frames after `call` in which each child first began; -1 for never.
  std::vector<int> Starts(int call) const {
    // Reports first begins only. A second begin would go unnoticed here, so the staggering test
    // counts them separately.
    std::vector<int> out;
    for (ProbeChild* c : children) out.push_back(c->begins.empty() ? -1 : c->begins.front() - call);
    return out;
  }
};

enum class Drive { Direct, Handler };

// Rows name the fields they change with designated initialisers, which must follow the declaration
// order; the defaults fill in the rest. Keep a default on new fields, and put them where the
// existing rows still read in order.
struct StaggerCase {
  const char* name = "";
  int children = 0;
  std::vector<bool> inactive = {};  // per child; missing entries are active
  bool disregardDisabled = true;
  bool reverse = false;
  float durationScale = 1;
  float multiplier = 1;  // PlayAnimation's, or the handler's overall duration multiplier
  Drive drive = Drive::Direct;
  // Set only in Handler rows, as is the multiplier below; a direct play is expected to start in
  // the call's frame.
  float delay = 0;            // the handler step's delay
  float delayMultiplier = 1;  // the handler's overall delay multiplier
  bool easedCurve = false;    // polyline (0, 0), (0.5, 0.75), (1, 1) instead of linear
  // Frames after the call's frame in which each child starts (-1: never). The container lasts
  // 1 s × scale × multiplier at 0.125 s per frame; its first update is in the call's frame.
  std::vector<int> starts = {};
};

}  // namespace

TEST(SequencedContainer, StaggeringTable) {
  // With n counted children, child i starts in the first update whose eased ratio reaches i / n;
  // in reverse, when the falling ratio gets down to i / n. For n = 4 the thresholds are 0, 0.25,
  // 0.5 and 0.75. Skipping a disabled child makes n = 2, so the last one starts at 0.5, frame 3;
  // counting it makes n = 3, and 2/3 is first passed at 0.75, frame 5. Handler rows add one frame
  // plus the scaled delay: 0.25 s is 2 frames, so the first start is at 3.
  const StaggerCase cases[] = {
      // ratio per frame: .125 .25 .375 .5 .625 .75 → starts at .125, .25, .5, .75
      {.name = "forwards, four children", .children = 4, .starts = {0, 1, 3, 5}},
      // reversed ratio .875 .75 … 0: the fourth at .75, the third at .5, the second at .25, the
      // first at 0 (the last in-loop update)
      {.name = "backwards, four children", .children = 4, .reverse = true, .starts = {7, 5, 3, 1}},
      // 2 s: the ratio advances by 1/16 per frame
      {.name = "multiplier 2 stretches the stagger",
       .children = 4,
       .multiplier = 2,
       .starts = {0, 3, 7, 11}},
      // 0.5 s: ratio .25 in the first update starts two children at once
      {.name = "duration scale 0.5 starts two in one update",
       .children = 4,
       .durationScale = 0.5f,
       .starts = {0, 0, 1, 2}},
      {.name = "backwards with scale 0.5",
       .children = 4,
       .reverse = true,
       .durationScale = 0.5f,
       .starts = {3, 2, 1, 0}},
      // the handler initialises at once, waits a frame, then 0.5 × 2 = 1 s of frames
      {.name = "handler delay 0.5 × delay multiplier 2",
       .children = 4,
       .drive = Drive::Handler,
       .delay = 0.5f,
       .delayMultiplier = 2,
       .starts = {9, 10, 12, 14}},
      {.name = "handler delay 0.25, duration multiplier 2",
       .children = 4,
       .multiplier = 2,
       .drive = Drive::Handler,
       .delay = 0.25f,
       .starts = {3, 6, 10, 14}},
      {.name = "handler, reversed step",
       .children = 4,
       .reverse = true,
       .drive = Drive::Handler,
       .starts = {8, 6, 4, 2}},
      {.name = "disabled child skipped: A and C over n = 2",
       .children = 3,
       .inactive = {false, true, false},
       .starts = {0, -1, 3}},
      {.name = "disabled child counted: n = 3, its turn passes",
       .children = 3,
       .inactive = {false, true, false},
       .disregardDisabled = false,
       .starts = {0, -1, 5}},
      {.name = "all disabled: nothing starts",
       .children = 3,
       .inactive = {true, true, true},
       .starts = {-1, -1, -1}},
      // c(r) = 1.5 r up to r = .5: the thresholds .25, .5, .75 are reached at r = 1/6, 1/3, 1/2
      {.name = "eased curve front-loads the starts",
       .children = 4,
       .easedCurve = true,
       .starts = {0, 1, 2, 3}},
      {.name = "one child", .children = 1, .starts = {0}},
      {.name = "one child backwards: starts at the end",
       .children = 1,
       .reverse = true,
       .starts = {7}},
  };
  for (const StaggerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s(c.children);
    // `inactive` may be shorter than the list of children but not longer, since its index is used
    // on `children`.
    for (size_t i = 0; i < c.inactive.size(); ++i)
      if (c.inactive[i]) s.children[i]->Owner()->SetActive(false);
    s.container->_disregardDisabledElements = c.disregardDisabled;
    if (c.easedCurve)
      s.container->_elementTimeCurve =
          engine::AnimationCurve::Polyline({{0, 0}, {0.5f, 0.75f}, {1, 1}});
    // Used by both drives: passed by address to a direct play, or copied into the handler's steps.
    SequenceInfo info(s.container, c.delay, c.reverse, c.durationScale);
    int call = 0;
    if (c.drive == Drive::Direct) {
      call = s.pump.InFrame([&] { s.container->PlayAnimation(&info, c.multiplier); });
    } else {
      // Created only for Handler rows, on an object outside the container, so it adds nothing to
      // the children being staggered.
      auto* handler = s.world.CreateObject("Handler")->AddComponent<SequenceHandler>();
      handler->_sequencedElements.push_back(info);
      handler->_overallDelayMultiplier = c.delayMultiplier;
      handler->_overallDurationMultiplier = c.multiplier;
      call = s.pump.InFrame([&] { handler->PlaySequence(); });
    }
    // The last expected start is at frame 14, and the longest play, 2 s after a 3-frame wait, is
    // over by about frame 20. The final InProgress expectation needs that margin.
    s.pump.Frames(40);
    EXPECT_EQ(s.Starts(call), c.starts);
    for (ProbeChild* child : s.children) {
      EXPECT_LE(child->begins.size(), 1u) << "each child starts at most once";
      // A child that never began still has its default fields, which say nothing about what the
      // container passes on.
      if (child->begins.empty()) continue;
      EXPECT_EQ(child->lastReversed, c.reverse) << "the container's info reaches the child";
      EXPECT_FLOAT_EQ(child->lastMultiplier, c.multiplier) << "and its duration multiplier";
    }
    EXPECT_FALSE(s.container->InProgress());
  }
}

TEST(SequencedContainer, IgnoreDurationAndActiveIndexTable) {
  struct Case {
    const char* name;
    bool ignoreDuration;
    float spacing;
    bool activeIndexOnly;
    int activeIndex;
    bool reverse;
    std::vector<int> starts;  // frames after the call (0.125 s per frame)
  };
  // Spacing 0.25 s is two frames, so child i starts at 2 × i, or at 2 × (4 - i) in reverse.
  // Spacing 0.1 s is less than a frame, which still costs a whole one, hence 0, 1, 2, 3, 4. In
  // active-index mode the chosen child starts in the call's frame and the rest stay at -1; index 7
  // selects none of the five.
  const Case cases[] = {
      {"ignore duration, 0.25 s apart", true, 0.25f, false, 0, false, {0, 2, 4, 6, 8}},
      {"ignore duration, reversed", true, 0.25f, false, 0, true, {8, 6, 4, 2, 0}},
      {"ignore duration, spacing 0: all in the call", true, 0, false, 0, false, {0, 0, 0, 0, 0}},
      {"ignore duration, 0.1 s rounds up to whole frames",
       true,
       0.1f,
       false,
       0,
       false,
       {0, 1, 2, 3, 4}},
      {"active index 2", false, 0.1f, true, 2, false, {-1, -1, 0, -1, -1}},
      {"active index outside the list", false, 0.1f, true, 7, false, {-1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s(5);
    // Two frames long, while the widest row starts its last child at frame 8, so a stagger tied to
    // the duration would fail.
    s.container->SetDuration(0.25f);  // short: ignore-duration runs past it
    s.container->_ignoreDuration = c.ignoreDuration;
    s.container->_ignoreDurationTimeSpacing = c.spacing;
    s.container->_affectActiveIndexOnly = c.activeIndexOnly;
    s.container->SetActiveIndex(c.activeIndex);
    SequenceInfo info(s.container, 0, c.reverse);
    int call = s.pump.InFrame([&] { s.container->PlayAnimation(&info, 1); });
    s.pump.Frames(20);
    EXPECT_EQ(s.Starts(call), c.starts);
    // The children that aren't played must still have been initialised. With index 7 the
    // `continue` below never applies, and all five are held to this.
    if (c.activeIndexOnly) {
      for (int i = 0; i < 5; ++i) {
        if (i == c.activeIndex) continue;
        EXPECT_GE(s.children[i]->initializations, 1) << "child " << i;
      }
    }
  }
}

TEST(SequencedContainer, InProgressWhileAChildPlays) {
  // Child 1 has threshold 0.5, so it starts at frame 3 and plays for 24 frames, long after the
  // container's own 8 are over.
  Stage s(2, 3.0f);  // children last 3 s, the container 1 s
  SequenceInfo info(s.container);
  s.pump.InFrame([&] { s.container->PlayAnimation(&info, 1); });
  s.pump.Frames(12);  // 1.5 s: the container's own play is over
  EXPECT_TRUE(s.children[1]->InProgress());
  EXPECT_TRUE(s.container->InProgress());
  // Frame 42 in total, beyond the end of child 1 at about frame 28.
  s.pump.Frames(30);
  EXPECT_FALSE(s.container->InProgress());
}

TEST(SequencedContainer, EmptyListPlaysNothing) {
  Stage s(0);
  SequenceInfo info(s.container);
  s.pump.InFrame([&] { s.container->PlayAnimation(&info, 1); });
  EXPECT_TRUE(s.container->InProgress()) << "its own progress still runs";
  // 1.5 s, past the 1 s the container takes even with no children to start.
  s.pump.Frames(12);
  EXPECT_FALSE(s.container->InProgress());
}

TEST(SequencedContainer, InitialisingStopsTheIgnoreDurationRoutine) {
  Stage s(4);
  s.container->_ignoreDuration = true;
  s.container->_ignoreDurationTimeSpacing = 0.25f;
  s.pump.InFrame([&] { s.container->PlayAnimation(nullptr, 1); });
  // Stops at frame 1, when only child 0 has begun. Child 1 is due at frame 2, so Initialize has to
  // cancel a wait that is under way.
  s.pump.Frames(1);
  s.container->Initialize(nullptr);
  s.pump.Frames(20);
  // Child 0's own first begin serves as the origin, which gives it 0 by definition. This needs
  // child 0 to have begun, as front() on an empty vector is undefined.
  EXPECT_EQ(s.Starts(s.children[0]->begins.front()), (std::vector<int>{0, -1, -1, -1}));
}

TEST(SequencedContainer, RegisteringAppendsAndInitialisesOnlyTheNew) {
  Stage s(1);
  // One object with two probes and a child object with a third, to show that registration takes
  // the object's own components in order and doesn't descend.
  engine::SceneObject* extra = s.world.CreateObject("Extra", s.container->Owner());
  auto* a = extra->AddComponent<ProbeChild>();
  auto* b = extra->AddComponent<ProbeChild>();
  engine::SceneObject* grandChild = s.world.CreateObject("Deeper", extra);
  grandChild->AddComponent<ProbeChild>();
  // Taken before registering, so the comparison holds whatever the count was by then.
  const int firstBefore = s.children[0]->initializations;
  s.container->RegisterElement(extra);
  EXPECT_EQ(s.container->ElementCount(), 3) << "both components of the object, not its child's";
  EXPECT_EQ(s.container->GetElement(1), a);
  EXPECT_EQ(s.container->GetElement(2), b);
  EXPECT_EQ(a->initializations, 1);
  EXPECT_EQ(b->initializations, 1);
  EXPECT_EQ(s.children[0]->initializations, firstBefore) << "earlier elements are left alone";
  // Indexes run from 0 to ElementCount() - 1; one past the end and a negative one both give null.
  EXPECT_EQ(s.container->GetElement(3), nullptr) << "the list's size";
  EXPECT_EQ(s.container->GetElement(-1), nullptr);
}

TEST(SequencedContainer, InstantiatesTemplatesAndResets) {
  Stage s(1);
  // The template builds its row under the parent it is given and returns the row's root. The
  // container then finds the ProbeChild on it, which raises the element count.
  engine::TemplateRegistry::Of(s.world).Register(
      "Prefabs/Row", [](engine::World& w, engine::SceneObject* parent) {
        engine::SceneObject* row = w.CreateObject("Row", parent);
        row->SetLocalPosition({0, -40, 0});
        row->AddComponent<ProbeChild>();
        return row;
      });
  engine::SceneObject* other = s.world.CreateObject("OtherParent", s.container->Owner());
  // With no parent given, the row goes under the container's own object.
  engine::SceneObject* first = s.container->InstantiateElement("Prefabs/Row");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Parent(), s.container->Owner());
  EXPECT_EQ(first->LocalPosition().y, -40) << "the template's local placement";
  // The typed form returns the component instead of the object, and the second argument overrides
  // the parent.
  ProbeChild* second = s.container->InstantiateElement<ProbeChild>("Prefabs/Row", other);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Owner()->Parent(), other);
  EXPECT_EQ(s.container->ElementCount(), 3);
  EXPECT_EQ(s.container->InstantiateElement("Prefabs/Missing"), nullptr);

  // Handles are taken before Reset because the raw pointers can't be used once their objects are
  // destroyed. A handle's Get() then gives null.
  engine::Handle<engine::SceneObject> a(first), b(second->Owner()), c(s.children[0]->Owner());
  s.container->Reset();
  EXPECT_EQ(s.container->ElementCount(), 0);
  EXPECT_FALSE(a.Get());
  EXPECT_FALSE(b.Get());
  EXPECT_FALSE(c.Get()) << "editor-listed children go too";
  // Only the elements' objects are destroyed, not the parent that one of them was placed under.
  EXPECT_TRUE(other->IsAlive());
}
