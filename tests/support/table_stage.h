#pragma once
// A game canvas over the felt table, for tests that render a picture: the shipped resources,
// the DejaVu fonts, the UI clip properties, a screen of the given size, the palette, and a
// canvas whose first child is the table. `Keep` renders the world and writes
// screenshots/<name> in the test's working folder (the build folder).

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/world.h"
#include "engine/render/font_system.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/resources.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "support/frame_pump.h"
#include "ui/palette/color_palette.h"

namespace testing_support {

struct TableStage {
  engine::World world;
  FramePump pump;
  ColorPaletteManager* palette = nullptr;
  engine::SceneObject* canvas = nullptr;
  bool fonts = false;

  TableStage(int width, int height, float frameDelta) : pump(world, frameDelta) {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    engine::Screen::ResetToDefaults();
    engine::Screen::SetSize(width, height);
    fonts = engine::InstallDefaultFonts();
    engine::RegisterUIAnimatedProperties();
    palette = world.CreateObject("Palette")->AddComponent<ColorPaletteManager>();
    palette->NQInitialize();
    canvas = engine::CreateCanvas(world, "GameCanvas").object;
    engine::CreateImage(canvas, "Table", palette->GetColor(ColorPaletteLookups::Background))
        ->GetRectTransform()
        ->Stretch();
  }
  ~TableStage() { engine::Screen::ResetToDefaults(); }

  // The world drawn offscreen at the screen's size.
  engine::Snapshot Draw() {
    auto renderer =
        engine::Renderer::CreateOffscreen(engine::Screen::Width(), engine::Screen::Height());
    EXPECT_NE(renderer, nullptr);
    if (!renderer) return {};
    renderer->DrawWorld(world);
    return renderer->Capture();
  }

  void Keep(const std::string& name) {
    ASSERT_TRUE(fonts) << "the DejaVu fonts are needed for the picture";
    const engine::Snapshot shot = Draw();
    ASSERT_FALSE(shot.Empty());
    const std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / name).string();
    EXPECT_TRUE(shot.SavePng(file)) << file;
    std::cout << "screenshot: " << file << "\n";
  }
};

}  // namespace testing_support
