// The frame logic of a screen of 500 animated widgets (no drawing): 100 rows, each with a chip
// that a staggered container slides and fades in again and again, a score label counting up, a
// time bar whose material fill runs down every frame, a hold button (every tenth one held, its
// hold animation playing) and a toggle button. Every frame moves something in every row.
//
// Each benchmark iteration is one frame; the counters give the frame's median and 99th
// percentile in microseconds and the heap allocations per frame (counted by a replaced
// operator new). Build without sanitizers (a sanitizer replaces operator new itself).
// The argument is how many score labels are offered points each frame (10: each one every tenth
// frame, and as it counts 30 frames most scores are counting at any time, their texts laid out
// again every frame; "counting_scores" gives how many per frame; 0: the scores stand and
// everything else still moves).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "tests/support/count_allocations.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_transforms.h"
#include "ui/widgets/button_state_handler.h"
#include "ui/widgets/hold_to_invoke_button.h"
#include "ui/widgets/time_bar_visual_handler.h"
#include "ui/widgets/toggle_button.h"
#include "ui/widgets/total_points_updater.h"
#include "ui/widgets/widget_animations.h"

namespace {

constexpr int kRows = 100;
constexpr float kFrame = 1.0f / 60;

// Runs the screen's clock: replays the chip sequence, feeds the counters and the time bars.
class ScreenDriver : public engine::Component {
 public:
  SequencedContainer* chips = nullptr;
  int countingPerFrame = 10;
  std::vector<TotalPointsUpdater*> scores;
  std::vector<TimeBarVisualHandler*> bars;
  float elapsed = 0;
  int frame = 0;
  long long counting = 0;  // scores counting, summed over frames

 protected:
  void OnFrame() override {
    elapsed += time().DeltaTime();
    if (!chips->InProgress()) {
      chips->Initialize(nullptr);
      chips->PlayAnimation(nullptr, 1);
    }
    // Some scores receive points each frame; they count 3 points per frame.
    const int first = (frame * countingPerFrame) % kRows;
    for (int i = 0; i < countingPerFrame; ++i)
      if (TotalPointsUpdater* s = scores[(first + i) % kRows]; !s->InProgress()) s->AddPoints(90);
    const float left = 1 - std::fmod(elapsed, 30.0f) / 30;
    for (TimeBarVisualHandler* bar : bars) bar->SetFillRatio(left);
    for (TotalPointsUpdater* s : scores) counting += s->InProgress();
    ++frame;
  }
};

struct WidgetScreen {
  engine::World world;
  ScreenDriver* driver = nullptr;
  int widgets = 0;
  int uiObjects = 0;

  WidgetScreen() {
    engine::Screen::ResetToDefaults();
    {
      engine::ConstructionScope scope(world);
      engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
      engine::CreateEventSystem(world);
      engine::SceneObject* list = engine::CreateUIObject(world, "List", canvas.object);
      engine::UiRect(list)->Stretch();
      auto* group = list->AddComponent<engine::VerticalLayoutGroup>();
      group->SetChildControlSize(true, false);
      group->SetChildForceExpand(true, false);
      auto* chips = list->AddComponent<SequencedContainer>();
      chips->SetDuration(2);
      driver = world.CreateObject("Driver")->AddComponent<ScreenDriver>();
      driver->chips = chips;
      for (int i = 0; i < kRows; ++i) BuildRow(list, chips, i);
    }
    world.VisitObjects(false, [&](const engine::SceneObject& o) {
      uiObjects += o.GetComponent<engine::RectTransform>() != nullptr;
      return true;
    });
  }

  void BuildRow(engine::SceneObject* list, SequencedContainer* chips, int i) {
    engine::SceneObject* row = engine::CreateUIObject(world, "Row", list);
    engine::UiRect(row)->SetSizeDelta({0, 19});

    // 1. A chip that slides and fades in, staggered down the list.
    engine::Image* chip = engine::CreateImage(row, "Chip");
    engine::PlaceRect(chip->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {10, 0}, {16, 16});
    chip->Owner()->AddComponent<engine::CanvasGroup>();
    auto* slide = chip->Owner()->AddComponent<SequencedRectTransform>();
    slide->_animatePosition = true;
    slide->_positionOffset = {-40, 0, 0};
    slide->SetDuration(0.4f);
    auto* fade = chip->Owner()->AddComponent<SequencedUIImage>();
    fade->_animateCanvasGroupAlpha = true;
    fade->_canvasGroup = chip->Owner()->GetComponent<engine::CanvasGroup>();
    fade->_targetAlpha = 1;
    fade->SetDuration(0.4f);
    chips->_elements.emplace_back(slide);
    chips->_elements.emplace_back(fade);

    // 2. A counting score label.
    engine::Label* label = engine::CreateLabel(row, "Score", "", 14);
    engine::PlaceRect(label->GetRectTransform(), {0.05f, 0}, {0.4f, 1}, {0, 0}, {0, 0});
    auto* score = label->Owner()->AddComponent<TotalPointsUpdater>();
    score->_countSpeed = 3;
    driver->scores.push_back(score);

    // 3. A time bar.
    engine::Image* bar = engine::CreateImage(row, "TimeBar");
    engine::PlaceRect(bar->GetRectTransform(), {0.4f, 0.2f}, {0.7f, 0.8f}, {0, 0}, {0, 0});
    auto* fill = bar->Owner()->AddComponent<SequencedMaterialProperty>();
    fill->_useGraphicInsteadOfRenderer = true;
    fill->_graphic = bar;
    fill->_property = "_FillAmount";
    auto* timeBar = bar->Owner()->AddComponent<TimeBarVisualHandler>();
    timeBar->_barMaterialSequencer = fill;
    driver->bars.push_back(timeBar);

    // 4. A hold button with its hold animation.
    engine::ButtonParts holdButton = engine::CreateButton(row, "Hold", "Hold", 12);
    engine::PlaceRect(holdButton.object->GetComponent<engine::RectTransform>(), {0.72f, 0},
                      {0.85f, 1}, {0, 0}, {0, 0});
    engine::Image* holdFill = engine::CreateImage(holdButton.object, "Fill");
    holdFill->SetRaycastTarget(false);
    holdFill->Owner()->SetLocalScale({0, 1, 1});
    auto* holdAnimator = holdButton.object->AddComponent<engine::Animator>(
        WidgetAnimations::HoldButtonAnimatorController(1000.0f));
    auto* hold = holdButton.object->AddComponent<HoldToInvokeButton>();
    hold->_buttonAnimator = holdAnimator;
    holds.push_back(hold);

    // 5. A toggle button.
    engine::ButtonParts toggleButton = engine::CreateButton(row, "Toggle", "On", 12);
    engine::PlaceRect(toggleButton.object->GetComponent<engine::RectTransform>(), {0.87f, 0},
                      {1, 1}, {0, 0}, {0, 0});
    engine::Image* check = engine::CreateImage(toggleButton.object, "Check");
    check->SetSprite("check");
    check->SetRaycastTarget(false);
    auto* toggle = toggleButton.object->AddComponent<ToggleButton>();
    toggle->_button = toggleButton.button;
    toggle->_buttonAnimator = toggleButton.object->AddComponent<engine::Animator>(
        WidgetAnimations::ToggleAnimatorController());
    widgets += 5;
    (void)i;
  }

  void Start() {
    world.Step(kFrame);
    for (TotalPointsUpdater* s : driver->scores) s->Initialize(1000);
    for (TimeBarVisualHandler* b : driver->bars) b->Initialize();
    // Every tenth hold button is held down.
    for (size_t i = 0; i < holds.size(); i += 10)
      if (HoldToInvokeButton* h = holds[i]) {
        engine::PointerEventData data;
        h->OnPointerDown(data);
      }
    // Warm up: every buffer reaches its size, every animation its state.
    for (int i = 0; i < 240; ++i) world.Step(kFrame);
  }

  std::vector<HoldToInvokeButton*> holds;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t index = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
  return v[index];
}

void BM_WidgetScreenFrame(benchmark::State& state) {
  WidgetScreen s;
  s.driver->countingPerFrame = static_cast<int>(state.range(0));
  s.Start();
  std::vector<double> micros;
  micros.reserve(1 << 16);
  const long long countingBefore = s.driver->counting;
  const int framesBefore = s.driver->frame;
  uint64_t allocations = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    s.world.Step(kFrame);
    const auto t1 = std::chrono::steady_clock::now();
    allocations += AllocationCount() - before;
    if (micros.size() < micros.capacity())
      micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  state.counters["widgets"] = s.widgets;
  state.counters["ui_objects"] = s.uiObjects;
  state.counters["median_us"] = Percentile(micros, 0.5);
  state.counters["p99_us"] = Percentile(micros, 0.99);
  state.counters["counting_scores"] = static_cast<double>(s.driver->counting - countingBefore) /
                                      std::max(1, s.driver->frame - framesBefore);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WidgetScreenFrame)->Arg(10)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
