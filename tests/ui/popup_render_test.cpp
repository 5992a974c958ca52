// Renders the two-button popup in French over the felt table and keeps the picture
// (screenshots/generic_two_button_popup_fr.png in the test's build folder).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/world.h"
#include "engine/render/font_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/resources.h"
#include "engine/text/culture.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "support/frame_pump.h"
#include "support/screenshot.h"
#include "ui/localization/localization_manager.h"
#include "ui/palette/color_palette.h"
#include "ui/popups/generic_popups.h"

namespace {

// Adds up the channel differences on the 0 to 255 scale and ignores alpha. A result below 12
// allows, for example, up to 3 steps in each of the three channels.
int Distance(engine::Color32 a, engine::Color b) {
  engine::Color32 c = b.ToColor32();
  return std::abs(a.r - c.r) + std::abs(a.g - c.g) + std::abs(a.b - c.b);
}

}  // namespace

TEST(PopupRendering, FrenchTwoButtonPopupScreenshot) {
  engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
  // The pixel positions sampled below hold for the default screen only, so settings left by
  // another test are reset first.
  engine::Screen::ResetToDefaults();
  // Choosing a language changes the current culture; the scope puts the former one back when the
  // test ends.
  engine::ScopedCulture culture(engine::Culture::Invariant());
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the picture";

  engine::World world;
  testing_support::FramePump pump(world, 0.02f);
  auto* localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  ASSERT_TRUE(localization->SetLanguage(SupportedLocales::French));
  auto* palette = world.CreateObject("Palette")->AddComponent<ColorPaletteManager>();
  palette->NQInitialize();

  engine::CanvasParts canvas = engine::CreateCanvas(world, "PopupOverlayCanvas");
  const engine::Color felt = palette->GetColor(ColorPaletteLookups::Background);
  engine::CreateImage(canvas.object, "Table", felt)->GetRectTransform()->Stretch();
  engine::Label* title = engine::CreateLabel(canvas.object, "Title", "Vizo Revov", 72);
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -160}, {0, 120});
  title->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  title->SetColor(palette->GetColor(ColorPaletteLookups::Title));
  // Built after the table and the title on the same canvas, so that the popup and its dimming
  // layer are drawn over both.
  engine::SceneObject* root = BuildGenericTwoButtonPopup(world, canvas.object);
  // Create finds a popup through the link registry, so the tag must be registered before the call
  // below.
  NQLinkCollection::MakeNew().Register(root->GetComponent<NQLinks::NQLinkTag>());

  GenericTwoButtonPopup* popup = GenericTwoButtonPopup::Create();
  ASSERT_NE(popup, nullptr);
  pump.InFrame([&] {
    popup->Init(localization->GetString("settings_game_confirm_quit"),
                localization->GetString("settings_game_confirm_yes"),
                localization->GetString("settings_game_confirm_cancel"), nullptr, nullptr, nullptr);
  });
  // 15 frames of 0.02 s make 0.3 s. CanInteract, checked next, turns true only once the show has
  // completed.
  pump.Frames(15);  // past the show animation
  ASSERT_TRUE(popup->CanInteract());

  testing_support::Screenshot picture =
      testing_support::TakeScreenshot(world, "generic_two_button_popup_fr.png");
  const engine::Snapshot& shot = picture.shot;
  // Stops here on an empty picture, because the checks below read pixels from it.
  ASSERT_FALSE(shot.Empty());

  // Outside the box the table is dimmed; inside it the panel, the gold button on the right and
  // the secondary button on the left show in their palette colours.
  const engine::Color32 dimmed = shot.AtScreenPoint(40, 40);
  EXPECT_LT(dimmed.g, felt.ToColor32().g);
  // The dimming layer should leave about 45 percent of the felt colour. Whether the factor also
  // scales alpha does not matter, since Distance leaves alpha out.
  EXPECT_LT(Distance(dimmed, felt * 0.45f), 12);
  // Each sample point lies on a plain area, away from glyphs and edges, where antialiasing would
  // blend colours. A change to the popup's layout may mean choosing new points.
  EXPECT_LT(
      Distance(shot.AtScreenPoint(110, 1250), palette->GetColor(ColorPaletteLookups::PanelFill)),
      12);
  EXPECT_LT(
      Distance(shot.AtScreenPoint(585, 768), palette->GetColor(ColorPaletteLookups::Highlight)),
      12);
  EXPECT_LT(Distance(shot.AtScreenPoint(185, 768),
                     palette->GetColor(ColorPaletteLookups::BannerColorDefault)),
            12);
  // A glyph count catches a picture whose boxes are right but whose texts are absent, which the
  // colour samples would not notice.
  EXPECT_GT(picture.stats.glyphs, 60) << "the French texts are drawn as glyphs";
  // The registry outlives the test's local objects, so it is dropped while the world still holds
  // the popup it refers to.
  NQLinkCollection::DropInstance();
}
