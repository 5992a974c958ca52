// The hub's two popups as French players meet them (a failed login, a failed read of the
// account's data), drawn over the felt table; the pictures go to screenshots/ in the test's
// build folder.

#include <gtest/gtest.h>

#include <string>

#include "data/hub_fixture.h"
#include "engine/render/font_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "support/screenshot.h"
#include "ui/palette/color_palette.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::HubFixture;

namespace {

struct HubRenderFixture : HubFixture {
  ColorPaletteManager* palette = nullptr;

  HubRenderFixture() {
    engine::Screen::ResetToDefaults();
    palette = world.CreateObject("Palette")->AddComponent<ColorPaletteManager>();
    palette->NQInitialize();
    // The felt table behind the popups: a canvas drawn below the popup canvas.
    engine::CanvasParts table = engine::CreateCanvas(world, "Table");
    table.canvas->SetSortingOrder(-1);
    engine::CreateImage(table.object, "Felt", palette->GetColor(ColorPaletteLookups::Background))
        ->GetRectTransform()
        ->Stretch();
    ScopedEnv device("LC_ALL", "fr_FR.UTF-8");
    MakeHub();
  }

  // The open popup's texts lie inside what frames them: the message inside its box, each
  // button's label (its glyphs may reach a little past the label's own box) inside the button.
  void Shoot(const std::string& name) {
    Wait(0.3f);
    ASSERT_TRUE(twoPopup->CanInteract());
    engine::UISystem::Of(world).Update();
    for (engine::Label* label :
         {twoPopup->_text.Get(), twoPopup->_buttonLabel.Get(), twoPopup->_button2Label.Get()}) {
      SCOPED_TRACE(label->Text());
      const bool message = label == twoPopup->_text.Get();
      const engine::Rect box =
          message ? label->GetRectTransform()->GetRect()
                  : label->Owner()->Parent()->GetComponent<engine::RectTransform>()->GetRect();
      const engine::Rect text = label->TextBounds();
      EXPECT_GT(text.width, 0);
      EXPECT_GE(text.xMin(), box.xMin() + (message ? -0.5f : 8.0f));
      EXPECT_LE(text.xMax(), box.xMax() - (message ? -0.5f : 8.0f));
      EXPECT_GE(text.yMin(), box.yMin() - 0.5f);
      EXPECT_LE(text.yMax(), box.yMax() + 0.5f);
    }
    EXPECT_FALSE(testing_support::TakeScreenshot(world, name).shot.Empty());
  }
};

}  // namespace

TEST_F(HubRenderFixture, FrenchLoginAndAccountDataFailurePopups) {
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
  ASSERT_EQ(localization->GetCurrentLanguage(), SupportedLocales::French);

  backend.Script(BackendOp::CreateAccountOrLogin, FakeAnswer::Failure("down"));
  hub->LoginOrCreateAccount({});
  pump.Frames(1);
  ASSERT_TRUE(twoPopup->IsOpen());
  EXPECT_EQ(twoPopup->_buttonLabel->Text(), "Réessayer");
  EXPECT_EQ(twoPopup->_button2Label->Text(), "Jouer hors ligne");
  Shoot("hub_play_offline_fr.png");
  ASSERT_TRUE(Press(2));

  backend.SignIn();
  backend.Script(BackendOp::GetInitialAccountState, FakeAnswer::Failure("timeout"));
  hub->Init({});
  pump.Frames(1);
  ASSERT_TRUE(twoPopup->IsOpen());
  EXPECT_EQ(PopupMessage(), localization->GetString("generic_server_failure_message"));
  Shoot("hub_account_data_failure_fr.png");
}
