// Counting labels, time bars and hold buttons run every frame without allocating.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/text/culture.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "support/frame_pump.h"
#include "tests/support/count_allocations.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_number_label.h"
#include "ui/sequence/sequenced_transforms.h"
#include "ui/widgets/hold_to_invoke_button.h"
#include "ui/widgets/time_bar_visual_handler.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/total_points_updater.h"
#include "ui/widgets/widget_animations.h"

namespace {

// The updater's frame step, callable from the test.
class SteppedUpdater : public TotalPointsUpdater {
 public:
  void Step() { OnFrame(); }
};

// Drives a time bar every frame, as the game timer does.
class TimerDriver : public engine::Component {
 public:
  engine::Handle<TimeBarVisualHandler> bar;
  float left = 60;

 protected:
  void OnFrame() override {
    left -= time().DeltaTime();
    if (TimeBarVisualHandler* b = bar.Get()) b->SetFillRatio(left / 60);
  }
};

struct WidgetScreen {
  engine::World world;
  testing_support::FramePump pump{world, 1.0f / 60};
  engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
  SteppedUpdater* score = nullptr;
  SequencedNumberLabel* counter = nullptr;
  TimeBarVisualHandler* bar = nullptr;
  TimerDriver* timer = nullptr;
  HoldToInvokeButton* hold = nullptr;
  engine::Animator* holdAnimator = nullptr;
  ToggleButton* toggle = nullptr;
  engine::Animator* toggleAnimator = nullptr;

  WidgetScreen() {
    engine::Screen::ResetToDefaults();
    engine::CreateEventSystem(world);
    engine::Label* scoreLabel = engine::CreateLabel(canvas.object, "Score", "", 60);
    score = scoreLabel->Owner()->AddComponent<SteppedUpdater>();
    score->_countSpeed = 7;
    score->Initialize(1000);

    engine::Label* countLabel = engine::CreateLabel(canvas.object, "Count", "", 60);
    counter = countLabel->Owner()->AddComponent<SequencedNumberLabel>();
    counter->_textLabel = countLabel;

    engine::Image* barImage = engine::CreateImage(canvas.object, "TimeBar");
    auto* fill = barImage->Owner()->AddComponent<SequencedMaterialProperty>();
    fill->_useGraphicInsteadOfRenderer = true;
    fill->_graphic = barImage;
    fill->_property = "_FillAmount";
    bar = barImage->Owner()->AddComponent<TimeBarVisualHandler>();
    bar->_barMaterialSequencer = fill;
    bar->Initialize();
    timer = world.CreateObject("Timer")->AddComponent<TimerDriver>();
    timer->bar = bar;

    engine::ButtonParts b = engine::CreateButton(canvas.object, "Hold", "Hold");
    engine::PlaceRect(b.object->GetComponent<engine::RectTransform>(), {0, 0}, {0, 0}, {540, 400},
                      {400, 120});
    engine::Image* holdFill = engine::CreateImage(b.object, "Fill");
    holdFill->SetRaycastTarget(false);
    holdFill->Owner()->SetLocalScale({0, 1, 1});
    holdAnimator = b.object->AddComponent<engine::Animator>(
        WidgetAnimations::HoldButtonAnimatorController(100.0f));
    hold = b.object->AddComponent<HoldToInvokeButton>();
    hold->_buttonAnimator = holdAnimator;

    // A toggle, on: its animator writes the check mark's alpha every frame.
    engine::ButtonParts t = engine::CreateButton(canvas.object, "Toggle", "Sound");
    engine::CreateImage(t.object, "Check")->SetSprite("check");
    toggleAnimator =
        t.object->AddComponent<engine::Animator>(WidgetAnimations::ToggleAnimatorController());
    toggle = t.object->AddComponent<ToggleButton>();
    toggle->_buttonAnimator = toggleAnimator;
  }

  uint64_t AllocationsOver(int frames) {
    const uint64_t before = AllocationCount();
    pump.Frames(frames);
    return AllocationCount() - before;
  }
};

}  // namespace

TEST(WidgetAllocations, PerFrameWorkAllocatesNothing) {
  engine::ScopedCulture culture("fr");  // a two-byte group separator
  WidgetScreen s;
  s.pump.Frames(2);
  s.score->AddPoints(-1000000);
  s.score->Step();  // warm: the text buffer has its room
  s.counter->SetStartAndTargetValue(0, 9876543, false);
  s.counter->SetManualAnimationUpdate(1, nullptr);
  {
    const uint64_t before = AllocationCount();
    for (int i = 0; i < 2000; ++i) {
      s.score->Step();  // counts 7 points a frame: a new text every step
      s.counter->SetManualAnimationUpdate(i / 2000.0f, nullptr);
      s.bar->SetFillRatio(1 - i / 2000.0f);
    }
    EXPECT_EQ(AllocationCount() - before, 0u);
  }
  EXPECT_EQ(s.score->CurrentScore(), 1000 - 2001 * 7);
}

TEST(WidgetAllocations, SteadyFramesAllocateNothing) {
  WidgetScreen s;
  // Steady state: the score stands, the time bar runs down every frame, the hold button is held
  // (its hold animation plays; 100 s long, so it never completes here), the toggle shows its
  // check mark (its animator writes the mark's alpha every frame).
  s.pump.Frames(1);
  engine::PointerEventData press;
  s.hold->OnPointerDown(press);
  s.toggle->Press();
  s.pump.Frames(30);
  ASSERT_EQ(s.holdAnimator->GetCurrentStateInfo().name, "Holding");
  ASSERT_EQ(s.toggleAnimator->GetCurrentStateInfo().name, "On");
  EXPECT_EQ(s.AllocationsOver(120), 0u);
}

TEST(WidgetAllocations, CountingFramesAllocateNothing) {
  engine::ScopedCulture culture("ru");
  WidgetScreen s;
  s.pump.Frames(1);
  // Both count through numbers of the same length (a longer one needs room for one more glyph
  // once): a new text, laid out again, every frame.
  s.score->AddPoints(5000000);  // from 1000, 7 a frame
  s.counter->SetStartAndTargetValue(1000000, 9000000, false);
  s.counter->SetDuration(100);
  s.counter->PlayAnimation(nullptr, 1);
  s.pump.Frames(30);  // warm: the text buffers reach their size
  EXPECT_EQ(s.AllocationsOver(120), 0u);
  EXPECT_TRUE(s.score->InProgress());
}

TEST(WidgetAllocations, ReplayingASequenceAllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizer builds take routine memory from the heap";
#endif
  WidgetScreen s;
  engine::SceneObject* row = engine::CreateUIObject(s.world, "Row", s.canvas.object);
  auto* container = row->AddComponent<SequencedContainer>();
  container->SetDuration(0.2f);
  for (int i = 0; i < 8; ++i) {
    auto* chip = engine::CreateImage(row, "Chip");
    auto* slide = chip->Owner()->AddComponent<SequencedRectTransform>();
    slide->_animatePosition = true;
    slide->_positionOffset = {0, -40, 0};
    slide->SetDuration(0.1f);
    container->_elements.emplace_back(slide);
  }
  auto replay = [&] {
    for (int frame = 0; frame < 120; ++frame) {
      if (!container->InProgress()) container->PlayAnimation(nullptr, 1);
      s.pump.Frames(1);
    }
  };
  replay();  // warm: the routine memory reaches what one play uses at once
  const uint64_t before = AllocationCount();
  replay();
  EXPECT_EQ(AllocationCount() - before, 0u) << "every play starts nine routines";
}
