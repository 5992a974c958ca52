#pragma once
// A 200 × 200 pixel offscreen frame whose canvas maps one UI unit to one pixel; clear colour
// black. Shared by the render tests of materials, shapes, particles and the GUI pass.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"

namespace enginetest {

inline bool Near(engine::Color32 got, engine::Color32 want, int tolerance = 2) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

inline std::string Str(engine::Color32 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

class OffscreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::ResetToDefaults();
    engine::Screen::SetSize(width, height);
    renderer = engine::Renderer::CreateOffscreen(width, height);
    ASSERT_TRUE(renderer);
    renderer->SetClearColor(engine::Color{0, 0, 0, 1});
    engine::CanvasParts parts = engine::CreateCanvas(world, "Canvas");
    parts.scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ConstantPixelSize);
    canvas = parts.object;
  }
  void TearDown() override { engine::Screen::ResetToDefaults(); }

  // A solid (or sprite) image centred at `centre`, screen pixels from the bottom-left.
  engine::Image* Solid(engine::Color color, engine::Vector2 centre, engine::Vector2 size,
                       std::string sprite = "") {
    engine::Image* image = engine::CreateImage(canvas, "Image", color);
    image->SetSprite(std::move(sprite));
    engine::PlaceRect(image->GetRectTransform(), {0, 0}, {0, 0}, centre, size);
    return image;
  }

  engine::Snapshot Draw() {
    world.Step(1.0f / 60);
    renderer->DrawWorld(world);
    return renderer->Capture();
  }

  // Writes the frame to screenshots/NAME in the test's working folder (the build folder) and
  // returns the path; docs/screenshots keeps the ones looked at.
  static std::string Keep(const engine::Snapshot& shot, const std::string& name) {
    std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(folder);
    std::string file = (folder / name).string();
    EXPECT_TRUE(shot.SavePng(file)) << file;
    return file;
  }

  int width = 200, height = 200;
  engine::World world;
  std::unique_ptr<engine::Renderer> renderer;
  engine::SceneObject* canvas = nullptr;
};

}  // namespace enginetest
