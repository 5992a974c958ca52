// Pictures of the prizes screen at 1080 × 1920 in French (the France market): the chest grid
// with locked, unlocked and claimed chests, the chest popup before and after opening, the
// offline message, and the Spanish legal notice in Spanish (screenshots/ in the build folder).

#include <gtest/gtest.h>

#include "data/prizes/prize_screen_fixture.h"
#include "engine/render/font_system.h"
#include "support/screenshot.h"
#include "ui/localization/supported_locales.h"

using testing_support::BackendOp;
using testing_support::FakeAnswer;
using testing_support::PrizeScreenFixture;
using testing_support::TakeScreenshot;

namespace {

bool Fonts() {
  static const bool installed = engine::InstallDefaultFonts();
  return installed;
}

struct PrizeScreenRender : PrizeScreenFixture {
  PrizeScreenRender() : PrizeScreenFixture((Fonts(), SupportedLocales::French)) {
    EXPECT_TRUE(Fonts()) << "the DejaVu fonts are needed for the pictures";
  }
};

struct SpanishPrizeScreenRender : PrizeScreenFixture {
  SpanishPrizeScreenRender() : PrizeScreenFixture((Fonts(), SupportedLocales::Spanish)) {}
};

}  // namespace

TEST_F(PrizeScreenRender, TheChestGridAndTheChestPopup) {
  Complete(5);
  Show({std::vector<std::string>{"freeroll_5", "", "", "ticket_25"}});
  Wait(1.5f);
  TakeScreenshot(world, "prizes-grid-fr.png");

  (void)hub->IsFirstTimeOpeningChest();
  backend.Script(BackendOp::ClaimPrizeRequest, FakeAnswer::Success().WithText(R"({"signedIn":true,"prizeOkay":true,"errorCode":0})"));
  Tap(1);
  ASSERT_FALSE(auth->pendingSuccess.empty());
  auth->pendingSuccess.front()();
  Wait(0.1f);
  ASSERT_FALSE(auth->logoutSuccess.empty());
  auth->logoutSuccess.front()();
  Wait(1.2f);
  ASSERT_TRUE(chestPopup->IsOpen());
  TakeScreenshot(world, "prizes-chest-popup-closed-fr.png");
  chestPopup->_continueButton->Press();
  Wait(1.2f);
  TakeScreenshot(world, "prizes-chest-popup-fr.png");
}

// The free build's challenges: one card per game, each game's challenges in one row.
TEST_F(PrizeScreenRender, TheFreeBuildsChallengeCards) {
  Complete(2);
  const BuildType saved = LocalCache::BuildType;
  LocalCache::BuildType = BuildType::F2P;
  screenObject->SetActive(false);
  engine::SceneObject* free = engine::CreateUIObject(world, "FreePrizingScreen", canvas.object);
  engine::UiRect(free)->Stretch();
  {
    engine::ConstructionScope built(world);
    BuildPrizingScreen(world, free);
  }
  free->GetComponent<PrizingScreenController>()->Initialize(PrizingData::Deserialize(kCatalogue, std::nullopt));
  header->Owner()->SetAsLastSibling();
  Wait(1.5f);
  TakeScreenshot(world, "prizes-challenges-free-fr.png");
  LocalCache::BuildType = saved;
}

TEST_F(PrizeScreenRender, TheOfflineMessage) {
  Complete(2);
  screen->Initialize(nullptr);
  Wait(1.0f);
  TakeScreenshot(world, "prizes-offline-fr.png");
}

TEST_F(SpanishPrizeScreenRender, TheSpanishLegalNotice) {
  Complete(2);
  Show();
  engine::TemplateRegistry::Of(world).Instantiate(kSpainPrizingPopupTemplate, canvas.object);
  Wait(1.0f);
  TakeScreenshot(world, "prizes-spain-notice-es.png");
}
