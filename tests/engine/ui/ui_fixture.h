#pragma once
// Shared set-up for the UI tests: a world with an event system and an overlay canvas on a
// 1080 × 1920 screen (one UI unit per pixel), and a probe component that logs pointer events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"

namespace ui_test {

// Logs "name:event" for every pointer event it receives.
class Probe : public engine::Component,
              public engine::IPointerEnterHandler,
              public engine::IPointerExitHandler,
              public engine::IPointerDownHandler,
              public engine::IPointerUpHandler,
              public engine::IPointerClickHandler,
              public engine::IBeginDragHandler,
              public engine::IDragHandler,
              public engine::IEndDragHandler {
 public:
  explicit Probe(std::vector<std::string>* log) : log_(log) {}
  void OnPointerEnter(engine::PointerEventData&) override { Log("enter"); }
  void OnPointerExit(engine::PointerEventData&) override { Log("exit"); }
  void OnPointerDown(engine::PointerEventData&) override { Log("down"); }
  void OnPointerUp(engine::PointerEventData&) override { Log("up"); }
  void OnPointerClick(engine::PointerEventData&) override { Log("click"); }
  void OnBeginDrag(engine::PointerEventData&) override { Log("beginDrag"); }
  void OnDrag(engine::PointerEventData&) override { Log("drag"); }
  void OnEndDrag(engine::PointerEventData&) override { Log("endDrag"); }

 private:
  void Log(const char* what) { log_->push_back(Owner()->Name() + ":" + what); }
  std::vector<std::string>* log_;
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::ResetToDefaults();
    engine::FontLibrary::Reset();
    engine::Sprites::Clear();
  }
  void TearDown() override {
    engine::Screen::ResetToDefaults();
    engine::FontLibrary::Reset();
  }

  void Frame(float dt = 1.0f / 60.0f) { world.Step(dt); }
  engine::InputState& input() { return engine::InputState::Of(world); }

  // Event system plus a root overlay canvas; one frame so that everything is created.
  engine::CanvasParts MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    if (!engine::EventSystem::Of(world)) engine::CreateEventSystem(world);
    auto parts =
        engine::CreateCanvas(world, name, engine::RenderMode::ScreenSpaceOverlay, sortingOrder);
    return parts;
  }

  // An image with its rectangle given by its bottom-left corner and size in canvas units
  // (anchored to the parent's bottom-left corner).
  engine::Image* MakeBox(engine::SceneObject* parent, const std::string& name, float x, float y,
                         float w, float h) {
    engine::Image* image = engine::CreateImage(parent, name);
    engine::PlaceRect(image->GetRectTransform(), {0, 0}, {0, 0}, {x, y}, {w, h}, {0, 0});
    return image;
  }

  Probe* AddProbe(engine::SceneObject* o) { return o->AddComponent<Probe>(&log); }

  void Tap(engine::Vector2 p, int id = engine::kMouseLeft) {
    input().Tap(p, id);
    Frame();
  }

  engine::World world;
  std::vector<std::string> log;
};

}  // namespace ui_test
