#pragma once
// Test helpers for driving a world frame by frame.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace testing_support {

// Runs queued calls from inside the next frame's OnFrame pass, so code under test sees a real
// frame (its delta, its frame number) as the engine would give it.
class FrameHook : public engine::Component {
 public:
  void Next(std::function<void()> fn) { pending_.push_back(std::move(fn)); }

 protected:
  void OnFrame() override {
    auto calls = std::move(pending_);
    pending_.clear();
    for (auto& f : calls) f();
  }

 private:
  std::vector<std::function<void()>> pending_;
};

class FramePump {
 public:
  explicit FramePump(engine::World& world, float delta = 1.0f / 60.0f)
      : world_(world), delta_(delta) {
    hook_ = world.CreateObject("FrameHook")->AddComponent<FrameHook>();
    world_.Step(0);  // let the hook start
  }
  // Runs `fn` inside the next frame and returns that frame's number.
  int InFrame(std::function<void()> fn) {
    hook_->Next(std::move(fn));
    world_.Step(delta_);
    return world_.time().FrameCount();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_.Step(delta_);
  }
  int Frame() const { return world_.time().FrameCount(); }
  void SetDelta(float d) { delta_ = d; }
  engine::World& world() { return world_; }

 private:
  engine::World& world_;
  float delta_;
  FrameHook* hook_;
};

}  // namespace testing_support
