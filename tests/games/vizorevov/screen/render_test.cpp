#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/font_system.h"
#include "screen_fixture.h"
#include "games/vizorevov/screen/scoring_visuals.h"
#include "support/drawn_text.h"
#include "support/screenshot.h"
#include "support/vizorevov_bot.h"
#include "ui/localization/localization_manager.h"

namespace {

using Rank = PokerHand::Rank;
using Style = GridBoardPopupDriver::PopupStyle;

// The game screen drawn at the moments that show it: the dealt board, a trace in progress, a
// scored hand's popups, the hand-over to the bonus round and the bonus round itself.
struct RenderFixture : vr_screen::ScreenFixture {
  std::unique_ptr<testing_support::VizoRevovBot> bot;

  explicit RenderFixture(SupportedLocales locale = SupportedLocales::English)
      : ScreenFixture((engine::InstallDefaultFonts(), locale)) {
    EXPECT_NE(engine::InstalledFontMetrics(), nullptr) << "the pictures need the fonts";
  }
  void Start(int seed) {
    Open(seed);
    bot = std::make_unique<testing_support::VizoRevovBot>(world, parts);
    for (int i = 0; i < 900 && !bot->BoardReady(); ++i) world.Step(kFrame);
    ASSERT_TRUE(bot->BoardReady());
  }
  void WaitReady() {
    for (int i = 0; i < 900 && !bot->BoardReady(); ++i) world.Step(kFrame);
    ASSERT_TRUE(bot->BoardReady());
  }
  // Every pixel of the picture lies on the screen's felt, not the renderer's clear colour.
  static void ExpectCovered(const engine::Snapshot& shot) {
    const engine::Color32 corner = shot.At(2, 2), middle = shot.At(shot.width / 2, shot.height - 4);
    EXPECT_GT(corner.g, corner.r) << "the felt reaches the corners";
    EXPECT_GT(middle.g, middle.b);
  }
};

TEST_F(RenderFixture, TheBoardTheTraceAndAScoredHand) {
  Start(12345);
  Seconds(1);
  testing_support::Screenshot start = testing_support::TakeScreenshot(world, "vizorevov-board-start.png");
  ExpectCovered(start.shot);

  // Mid-trace: four cards of the best hand traced, the pointer held.
  auto best = bot->FindBest();
  ASSERT_TRUE(best);
  bot->Trace({best->begin(), best->begin() + 4}, false);
  Frames(10);
  ASSERT_EQ(parts.board->ActiveLineEnds(), 4);
  ASSERT_EQ(parts.board->ActiveLineSegments(), 3);
  testing_support::TakeScreenshot(world, "vizorevov-trace.png");

  // The hand played: its tier shouted, then base points and multiplier.
  engine::InputState::Of(world).PointerMove(engine::kMouseLeft, bot->CellCentre(best->back()));
  Frames(1);
  engine::InputState::Of(world).PointerUp(engine::kMouseLeft, bot->CellCentre(best->back()));
  Frames(1);
  ASSERT_EQ(parts.main->ScoringTracker()->GameLog()->ScoringLogs().size(), 1u);
  Seconds(2.45f);
  EXPECT_TRUE(parts.popups->Showing(Style::HandValue));
  EXPECT_TRUE(parts.popups->Showing(Style::Modifier));
  testing_support::TakeScreenshot(world, "vizorevov-scoring-popup.png");
}

// A scored hand's banners in each language: the tier and the points read whole in the band over
// the board, and every card of the board still shows its face beside them.
struct BannerRender : RenderFixture, ::testing::WithParamInterface<SupportedLocales> {
  BannerRender() : RenderFixture(GetParam()) {}
};

TEST_P(BannerRender, TheTierAndPointsShowOverTheBoardNotOnIt) {
  Start(12345);
  auto best = bot->FindBest();
  ASSERT_TRUE(best);
  bot->Trace(*best);
  Seconds(2.45f);
  ASSERT_TRUE(parts.popups->Showing(Style::HandValue));
  ASSERT_TRUE(parts.popups->Showing(Style::Modifier));
  const std::string language = engine::NameOf(GetParam());
  const testing_support::Screenshot picture =
      testing_support::TakeScreenshot(world, "vizorevov-scoring-banners-" + language + ".png");
  ASSERT_FALSE(picture.shot.Empty());

  auto* shout = parts.popups->GetObject(Style::HandValue)->GetComponent<ScoringPopupHandValueHelper>();
  auto* sums = parts.popups->GetObject(Style::Modifier)->GetComponent<ScoringPopupModifierHelper>();
  const char* tiers[] = {"vizorevov_popup_nuts", "vizorevov_popup_great", "vizorevov_popup_nice",
                         "vizorevov_popup_ok"};
  const int tier = static_cast<int>(parts.main->ScoringTracker()->GameLog()->ScoringLogs()[0].topResult);
  ASSERT_GE(tier, 1);
  ASSERT_LE(tier, 4);
  engine::Label* said = shout->_handValueShoutouts[static_cast<size_t>(tier - 1)].Get()->GetComponent<engine::Label>();
  engine::Label* heading = sums->_standardIndicator.Get()->GetComponent<engine::Label>();
  for (auto [label, key] : {std::pair{said, tiers[tier - 1]}, std::pair{heading, "vizorevov_popup_points"}}) {
    SCOPED_TRACE(key);
    const testing_support::DrawnText drawn = testing_support::Drawn(picture.shot, *label);
    EXPECT_EQ(testing_support::Words(drawn.text), testing_support::Words(LocalizationManager::TextOf(key)));
    EXPECT_GT(drawn.ink, 100);
  }
  const testing_support::DrawnText points = testing_support::Drawn(picture.shot, *sums->_baseScores[0].Get());
  EXPECT_EQ(points.text, sums->_baseScores[0].Get()->Text());
  EXPECT_GT(points.ink, 100);
  // Each card's face, in its corner clear of value and suit.
  for (const auto& h : parts.board->CardTiles()) {
    const engine::Vector2 centre = h.Get()->Owner()->GetComponent<engine::RectTransform>()->WorldRect().center();
    const engine::Color32 face = picture.shot.AtScreenPoint(centre.x + 62, centre.y + 62);
    EXPECT_TRUE(face.r > 230 && face.g > 230 && face.b > 220)
        << "the card of cell " << h.Get()->TileIndex << " is covered: " << int(face.r) << "," << int(face.g) << ","
        << int(face.b);
  }
}

// The points banner's figures sit in the middle of their box whatever their lengths: the base
// alone, or base, sign and multiplier read as one line, under the heading's middle.
TEST_F(RenderFixture, ThePointsBannersFiguresSitInTheMiddleOfTheirBox) {
  Start(12345);
  auto best = bot->FindBest();
  ASSERT_TRUE(best);
  bot->Trace(*best);
  Seconds(2.45f);
  ASSERT_TRUE(parts.popups->Showing(Style::Modifier));
  engine::SceneObject* banner = parts.popups->GetObject(Style::Modifier);
  auto* sums = banner->GetComponent<ScoringPopupModifierHelper>();
  ASSERT_NE(sums, nullptr);
  const float middle = banner->GetComponent<engine::RectTransform>()->WorldRect().center().x;
  struct Case {
    int base;
    float modifier;
  };
  for (const Case c :
       {Case{29, 0}, {3328, 0}, {29, 2}, {25, 1.5f}, {500, 4}, {1050, 10}, {17532, 12}}) {
    SCOPED_TRACE(std::to_string(c.base) + " x " + std::to_string(c.modifier));
    VizoRevov::GameLog::ScoringLog log;
    log.basePoints = c.base;
    log.modifier = c.modifier;
    log.streakCount = 1;
    sums->SetModifier(log);
    Frames(1);
    const testing_support::Screenshot picture = testing_support::TakeScreenshot(
        world, "vizorevov-points-" + std::to_string(c.base) + ".png");
    float x0 = 1e9f, x1 = -1e9f;
    int parts_ = 0;
    for (const auto* labels : {&sums->_baseScores, &sums->_signs, &sums->_modifiers})
      for (const auto& h : *labels) {
        const testing_support::DrawnText drawn = testing_support::Drawn(picture.shot, *h.Get());
        if (drawn.text.empty()) continue;
        ++parts_;
        x0 = std::min(x0, drawn.box.xMin());
        x1 = std::max(x1, drawn.box.xMax());
      }
    ASSERT_EQ(parts_, c.modifier > 0 ? 3 : 1);
    EXPECT_NEAR((x0 + x1) / 2, middle, 2.0f) << "figures from " << x0 << " to " << x1;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, BannerRender,
                         ::testing::Values(SupportedLocales::English, SupportedLocales::French,
                                           SupportedLocales::German, SupportedLocales::Russian),
                         [](const auto& info) { return engine::NameOf(info.param); });

// The hand-over and the bonus round, in each language: the locked buttons under the intro, a
// trace in progress, and the hand to beat still over the buttons after a rejected hand.
TEST_P(BannerRender, TheBonusRound) {
  const std::string locale = engine::NameOf(GetParam());
  Start(777);
  for (int i = 0; i < 2; ++i) {
    auto hand = bot->FindBest();
    bot->Trace(*hand);
    WaitReady();
  }
  Seconds(4);
  parts.timer->OverrideDuration(0);
  for (int i = 0; i < 600 && !parts.intro->IsShown(); ++i) world.Step(kFrame);
  Seconds(1.5f);
  testing_support::TakeScreenshot(world, "vizorevov-bonus-intro-" + locale + ".png");
  bot->Tap(parts.introStart);
  WaitReady();
  Seconds(1.2f);
  auto weak = bot->FindHand(Rank::TwoPair);
  ASSERT_TRUE(weak);
  bot->Trace({weak->begin(), weak->begin() + 3}, false);
  Frames(6);
  testing_support::TakeScreenshot(world, "vizorevov-bonus-round-" + locale + ".png");
  engine::InputState& input = engine::InputState::Of(world);
  for (size_t i = 3; i < weak->size(); ++i) {
    input.PointerMove(engine::kMouseLeft, bot->CellCentre((*weak)[i]));
    Frames(1);
  }
  input.PointerUp(engine::kMouseLeft, bot->CellCentre(weak->back()));
  Frames(1);
  ASSERT_TRUE(parts.popups->Showing(Style::RejectedHand));
  Seconds(1.5f);
  testing_support::TakeScreenshot(world, "vizorevov-bonus-rejected-" + locale + ".png");
}

#if TRAINER_DEBUG_TOOLS
// A build without the developer tools has no menu to draw.
TEST_F(RenderFixture, TheDeveloperMenu) {
  Start(12345);
  Seconds(1);
  bot->Tap(parts.debugMenuButton);
  ASSERT_TRUE(parts.debugMenu->ActiveSelf());
  bot->Tap(parts.debugMenu->FindChild("NthBestHand"));
  Frames(2);
  const engine::Snapshot shot = testing_support::TakeScreenshot(world, "vizorevov-debug-menu.png").shot;
  ASSERT_FALSE(shot.Empty());
  // Every word of the menu reads whole over the board, the strongest hand's five cards among them.
  bool strongest = false;
  for (engine::Label* label : parts.debugMenu->GetComponentsInChildren<engine::Label>(false)) {
    if (label->Text().empty()) continue;
    const testing_support::DrawnText drawn = testing_support::Drawn(shot, *label);
    EXPECT_EQ(testing_support::Words(drawn.text), testing_support::Words(label->Text()));
    EXPECT_GT(drawn.ink, 10) << label->Text();
    if (label->Text().starts_with("1th strongest hand: ")) {
      strongest = true;
      EXPECT_EQ(testing_support::Words(label->Text()).size(), 3u + 5u) << label->Text();
    }
  }
  EXPECT_TRUE(strongest) << "the tool's answer shows";
}
#endif

struct FrenchRenderFixture : RenderFixture {
  FrenchRenderFixture() : RenderFixture(SupportedLocales::French) {}
};

TEST_F(FrenchRenderFixture, TheSettingsPopupAndTheBoardInFrench) {
  // The music switch shows on at the volume the data hub sets at start-up.
  engine::AudioToolkit::Instance().SetCategoryVolume(engine::AudioToolkit::kMusicCategory, 0.8f);
  Start(4242);
  bot->Tap(parts.settingsButton);
  Seconds(0.5f);
  ASSERT_TRUE(parts.settings->IsOpen());
  const engine::Snapshot shot = testing_support::TakeScreenshot(world, "vizorevov-settings-fr.png").shot;
  ASSERT_FALSE(shot.Empty());
  // The popup's words in French, each drawn, the two switches on; the board's cards behind the
  // popup's shade.
  std::vector<std::string> shown;
  ASSERT_NE(parts.settings->Popup(), nullptr);
  for (engine::Label* label : parts.settings->Popup()->Owner()->GetComponentsInChildren<engine::Label>(false)) {
    const testing_support::DrawnText drawn = testing_support::Drawn(shot, *label);
    if (drawn.ink > 10) shown.push_back(drawn.text);
  }
  for (const char* key : {"settings_game_title", "settings_game_music", "settings_game_sound",
                          "settings_game_resume", "settings_game_restart", "settings_game_quit"})
    EXPECT_EQ(std::count(shown.begin(), shown.end(), LocalizationManager::TextOf(key)), 1) << key;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), LocalizationManager::TextOf("toggle_on")), 2);
  for (int cell = 0; cell < 25; ++cell) {
    const engine::RectTransform* tile = parts.board->TileAt(cell)->Owner()->GetComponent<engine::RectTransform>();
    const engine::Vector3 corner = tile->LocalToWorld({tile->GetRect().xMin() + 12, tile->GetRect().yMin() + 12, 0});
    const engine::Color32 p = shot.AtScreenPoint(corner.x, corner.y);
    EXPECT_LT(p.r + p.g + p.b, 3 * 200) << "cell " << cell << " under the shade";
  }
}

}  // namespace
