// The engine's frame cost for a screen of 500 UI objects: the frame without drawing (update,
// layout, label layout) and one frame drawn offscreen by the software renderer; and, on a
// screen of 5,000 objects, a frame in which one card image moves.
//
// The screen: a canvas with a vertical layout group of rows; each row is a rounded panel
// holding a label, two card images and a horizontal fill bar (5 objects per row). 100 rows
// make the 500-object screen, 1,000 the 5,000-object one.
//
// Counter "allocs_per_frame": heap allocations per measured frame (operator new, counted here).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "support/demo_screen.h"
#include "engine/render/font_system.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_animation.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"

// Every allocation of the process is counted, to show that a steady frame makes none.
#include "tests/support/count_allocations.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Label;
using engine::Vector2;

constexpr int kRows = 100;

struct Screen500 {
  engine::World world;
  std::vector<engine::RectTransform*> rows;
  std::vector<Label*> labels;
  std::vector<Image*> bars;
  std::vector<Image*> cardImages;
  int objects = 0;

  explicit Screen500(int rowCount = kRows) {
    engine::Screen::SetSize(540, 960);
    engine::ConstructionScope scope(world);
    engine::CanvasParts canvas = engine::CreateCanvas(world, "Canvas");
    engine::SceneObject* list = engine::CreateUIObject(world, "List", canvas.object);
    engine::UiRect(list)->Stretch();
    auto* group = list->AddComponent<engine::VerticalLayoutGroup>();
    group->SetSpacing(2);
    group->SetChildControlSize(true, false);
    group->SetChildForceExpand(true, false);
    const char* cards[] = {"card_As", "card_Kh", "card_Td", "card_Qc"};
    for (int i = 0; i < rowCount; ++i) {
      Image* row = engine::CreateImage(list, "Row", Color{0.1f, 0.12f, 0.15f, 1});
      row->SetSprite("panel_12");
      row->GetRectTransform()->SetSizeDelta({0, 17});
      rows.push_back(row->GetRectTransform());
      Label* label = engine::CreateLabel(row->Owner(), "Name", "Player " + std::to_string(i), 12);
      engine::PlaceRect(label->GetRectTransform(), {0, 0}, {0.5f, 1}, {4, 0}, {0, 0}, {0, 0.5f});
      labels.push_back(label);
      for (int c = 0; c < 2; ++c) {
        Image* card = engine::CreateImage(row->Owner(), "Card");
        card->SetSprite(cards[(i + c) % 4]);
        engine::PlaceRect(card->GetRectTransform(), {0.55f, 0.5f}, {0.55f, 0.5f}, {c * 14.0f, 0},
                          {12, 16});
        cardImages.push_back(card);
      }
      Image* bar = engine::CreateImage(row->Owner(), "Bar", Color{0.3f, 0.8f, 0.4f, 1});
      bar->SetType(Image::Type::Filled);
      bar->SetFillMethod(Image::FillMethod::Horizontal);
      bar->SetFillAmount((i % 10) / 10.0f + 0.05f);
      engine::PlaceRect(bar->GetRectTransform(), {0.7f, 0.2f}, {0.98f, 0.8f}, {0, 0}, {0, 0});
      bars.push_back(bar);
    }
    world.VisitObjects(false, [&](const engine::SceneObject& o) {
      objects += o.GetComponent<engine::RectTransform>() != nullptr;
      return true;
    });
  }
};

void Prepare() {
  static bool once = [] {
    engine::InstallDefaultFonts();
    engine::RegisterUIAnimatedProperties();
    return true;
  }();
  (void)once;
}

// Allocations per iteration over the measured loop.
void CountAllocations(benchmark::State& state, uint64_t before) {
  uint64_t n = AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      state.iterations() > 0 ? static_cast<double>(n) / state.iterations() : 0;
}

// A frame in which nothing moves: the UI update finds nothing to redo (500 and 5,000 objects).
void BM_FrameIdle(benchmark::State& state) {
  Prepare();
  Screen500 s(static_cast<int>(state.range(0)));
  s.world.Step(1.0f / 60);
  s.world.Step(1.0f / 60);
  uint64_t before = AllocationCount();
  for (auto _ : state) s.world.Step(1.0f / 60);
  CountAllocations(state, before);
  state.counters["ui_objects"] = s.objects;
}
BENCHMARK(BM_FrameIdle)->Arg(kRows)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A frame in which one row changes height and one label its text: the whole layout is rebuilt
// and that label laid out again.
void BM_FrameWithLayout(benchmark::State& state) {
  Prepare();
  Screen500 s;
  s.world.Step(1.0f / 60);
  int i = 0;
  for (auto _ : state) {
    s.rows[i % kRows]->SetSizeDelta({0, 17.0f + (i & 1)});
    s.labels[i % kRows]->SetText("Player " + std::to_string(i));
    s.bars[i % kRows]->SetFillAmount((i % 100) / 100.0f);
    s.world.Step(1.0f / 60);
    ++i;
  }
  state.counters["ui_objects"] = s.objects;
}
BENCHMARK(BM_FrameWithLayout)->Unit(benchmark::kMicrosecond);

// 5,000 objects; each frame one card image moves (no size change, drives no layout).
void BM_MoveOneImage5000(benchmark::State& state) {
  Prepare();
  Screen500 s(1000);
  s.world.Step(1.0f / 60);
  s.world.Step(1.0f / 60);
  Image* card = s.cardImages[s.cardImages.size() / 2];
  engine::RectTransform* rt = card->GetRectTransform();
  Vector2 home = rt->AnchoredPosition();
  // Each frame is timed too, for its median and 99th percentile.
  std::vector<double> frames(static_cast<size_t>(state.max_iterations));
  size_t i = 0;
  uint64_t before = AllocationCount();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    rt->SetAnchoredPosition({home.x + static_cast<float>(i & 7), home.y});
    s.world.Step(1.0f / 60);
    auto end = std::chrono::steady_clock::now();
    if (i < frames.size()) frames[i] = std::chrono::duration<double, std::micro>(end - start).count();
    ++i;
  }
  CountAllocations(state, before);
  frames.resize(std::min(i, frames.size()));
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    state.counters["median_us"] = frames[frames.size() / 2];
    state.counters["p99_us"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  }
  state.counters["ui_objects"] = s.objects;
}
BENCHMARK(BM_MoveOneImage5000)->Unit(benchmark::kMicrosecond);


// One frame drawn offscreen (the draw alone; textures already made), at 540 × 960 and at the
// 1080 × 1920 reference size.
void BM_RenderFrameOffscreen(benchmark::State& state) {
  Prepare();
  Screen500 s;
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  engine::Screen::SetSize(w, h);
  auto renderer = engine::Renderer::CreateOffscreen(w, h);
  s.world.Step(1.0f / 60);
  renderer->DrawWorld(s.world);
  for (auto _ : state) renderer->DrawWorld(s.world);
  state.counters["items"] = renderer->LastStats().items;
  state.counters["glyphs"] = renderer->LastStats().glyphs;
  engine::Screen::SetSize(540, 960);
}
BENCHMARK(BM_RenderFrameOffscreen)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond);

// The trainer's demo screen: one frame stepped and drawn, as the headless screenshot does.
void BM_DemoScreenFrame(benchmark::State& state) {
  Prepare();
  engine::Screen::SetSize(540, 960);
  engine::World world;
  engine::BuildDemoScreen(world);
  auto renderer = engine::Renderer::CreateOffscreen(540, 960);
  renderer->Attach(world);
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  renderer->Detach();
  state.counters["items"] = renderer->LastStats().items;
}
BENCHMARK(BM_DemoScreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
