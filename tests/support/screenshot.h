#pragma once
// Draws a world offscreen at the screen's size and keeps the picture as screenshots/<name> in the
// test's working folder (its build folder under ctest). Returns the picture with the draw's
// figures; an empty picture (and a test failure) when it could not be drawn or written. Tests
// that use it link engine_render.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/screen.h"

namespace testing_support {

struct Screenshot {
  engine::Snapshot shot;
  engine::RenderStats stats;
};

inline Screenshot TakeScreenshot(engine::World& world, const std::string& name) {
  Screenshot result;
  auto renderer =
      engine::Renderer::CreateOffscreen(engine::Screen::Width(), engine::Screen::Height());
  if (!renderer) {
    ADD_FAILURE() << "no offscreen renderer";
    return result;
  }
  renderer->DrawWorld(world);
  result.shot = renderer->Capture();
  result.stats = renderer->LastStats();
  if (result.shot.Empty()) {
    ADD_FAILURE() << "nothing was captured";
    return result;
  }
  const std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / name).string();
  EXPECT_TRUE(result.shot.SavePng(file)) << file;
  std::cout << "screenshot: " << file << "\n";
  return result;
}

}  // namespace testing_support
