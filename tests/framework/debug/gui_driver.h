#pragma once
// Drives the developer tools the way a developer does: a world on a phone-sized screen with its
// GUI pass, a wall clock the test moves, and clicks on GUI controls found by their labels in
// the last GUI frame (framework/debug/debug_gui.h), sent as real pointer input.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/world.h"
#include "engine/render/gui_pass.h"
#include "engine/render/renderer.h"
#include "engine/ui/input.h"
#include "engine/ui/screen.h"
#include "framework/debug/debug_gui.h"

namespace debug_test {

class GuiDriver {
 public:
  explicit GuiDriver(engine::World& world, int width = 540, int height = 960) : world_(world) {
    engine::Screen::ResetToDefaults();
    engine::Screen::SetSize(width, height);
    world_.SetWallClock([this] { return wall_; });
    engine::GuiPass::Of(world_);
  }
  ~GuiDriver() { engine::Screen::ResetToDefaults(); }

  // One frame of 1/60 s; the wall clock moves with it.
  void Frame(float dt = 1.0f / 60) {
    wall_ += dt;
    world_.Step(dt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Moves real time without a frame.
  void Wait(double seconds) { wall_ += seconds; }
  float Realtime() const { return world_.time().RealtimeSinceStartup(); }

  const DebugGui::Control* Find(const std::string& label, const std::string& kind = {}) const {
    return DebugGui::FindControl(label, kind);
  }
  // Presses and releases the pointer on the control drawn last frame, then lets the GUI see it
  // (two frames). False when no such control was drawn.
  bool Click(const std::string& label, const std::string& kind = {}) {
    const DebugGui::Control* c = Find(label, kind);
    if (!c) return false;
    const engine::Vector2 at = ToScreen(c->rect.x + c->rect.width / 2, c->rect.y + c->rect.height / 2);
    engine::InputState::Of(world_).Tap(at);
    Frames(2);
    return true;
  }
  // Draws the world offscreen at the screen's size and keeps the picture as
  // screenshots/<name> in the test's working folder (the build folder).
  engine::Snapshot Screenshot(const std::string& name) {
    auto renderer = engine::Renderer::CreateOffscreen(engine::Screen::Width(), engine::Screen::Height());
    EXPECT_NE(renderer, nullptr);
    if (!renderer) return {};
    renderer->DrawWorld(world_);
    engine::Snapshot shot = renderer->Capture();
    const std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / name).string();
    EXPECT_TRUE(shot.SavePng(file)) << file;
    std::cout << "screenshot: " << file << "\n";
    return shot;
  }

  // GUI pixels (top-left origin) to the input's screen pixels (bottom-left origin).
  static engine::Vector2 ToScreen(float x, float y) {
    return {x, static_cast<float>(engine::Screen::Height()) - y};
  }

 private:
  engine::World& world_;
  double wall_ = 100;
};

}  // namespace debug_test
