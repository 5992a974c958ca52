// The frame-time display and a developer panel drawn by the immediate-mode GUI pass over the
// demo screen, headless (screenshots/fps-display-and-gui-panel.png in the test's build folder).

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <iostream>

#include "engine/core/world.h"
#include "support/demo_screen.h"
#include "engine/render/font_system.h"
#include "engine/render/gui_pass.h"
#include "engine/render/renderer.h"
#include "engine/text/culture.h"
#include "engine/ui/screen.h"
#include "ui/helpers/fps_display.h"

namespace {

// A small developer panel of the kind the debug tools draw.
class DeveloperPanel : public engine::Component {
 protected:
  void OnCreated() override { engine::GuiPass::Of(world()); }
  void OnGui() override {
    ImGui::SetNextWindowPos({24, 60}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({300, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(1.0f);
    ImGui::Begin("Developer", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize);
    ImGui::Text("Screen %d x %d", engine::Screen::Width(), engine::Screen::Height());
    static bool sounds = true;
    ImGui::Checkbox("Sounds", &sounds);
    static float scale = 1.0f;
    ImGui::SliderFloat("Time scale", &scale, 0, 2);
    ImGui::Button("Skip level", {-1, 0});
    ImGui::End();
  }
};

TEST(FPSDisplayRendering, FrameTimeAndPanelOverTheDemoScreen) {
  engine::ScopedCulture culture(engine::Culture::Invariant());
  engine::InstallDefaultFonts();
  engine::Screen::SetSize(540, 960);
  engine::World world;
  engine::BuildDemoScreen(world);
  world.CreateObject("FPS")->AddComponent<FPSDisplay>();
  world.CreateObject("Panel")->AddComponent<DeveloperPanel>();
  auto renderer = engine::Renderer::CreateOffscreen(540, 960);
  ASSERT_TRUE(renderer);
  renderer->Attach(world);
  for (int i = 0; i < 30; ++i) world.Step(0.02f);
  engine::Snapshot shot = renderer->Capture();
  renderer->Detach();

  // White text across the top 960 / 50 = 19 pixels, over the header.
  int white = 0;
  for (int y = 0; y < 19; ++y)
    for (int x = 0; x < 200; ++x) {
      engine::Color32 c = shot.At(x, y);
      white += c.r > 200 && c.g > 200 && c.b > 200;
    }
  EXPECT_GT(white, 80);
  // The panel's dark window covers the felt at its place.
  engine::Color32 panel = shot.At(200, 150);
  EXPECT_LT(panel.g, 60);

  std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
  std::filesystem::create_directories(folder);
  std::string file = (folder / "fps-display-and-gui-panel.png").string();
  EXPECT_TRUE(shot.SavePng(file)) << file;
  std::cout << "screenshot: " << file << "\n";
  engine::Screen::ResetToDefaults();
  engine::FontLibrary::Reset();
}

}  // namespace
