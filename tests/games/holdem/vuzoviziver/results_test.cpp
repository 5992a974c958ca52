// The results panel filled from finished games' logs, in English and French, and its picture
// (screenshots/vuzoviziver-results-panel.png in the test's build folder).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/font_system.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/resources.h"
#include "engine/scene/templates.h"
#include "engine/text/culture.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "games/holdem/vuzoviziver/log_fixtures.h"
#include "games/holdem/vuzoviziver/results.h"
#include "games/holdem/vuzoviziver/screen/game_screen.h"
#include "poker/widgets/card_sprites.h"
#include "support/frame_pump.h"
#include "support/drawn_text.h"
#include "support/screenshot.h"
#include "ui/localization/localization_manager.h"
#include "ui/palette/color_palette.h"

namespace {

using voi_test::LogOf;
using voi_test::Rank;
using voi_test::HandOf;

// Fills the real results panel from hand-made logs and reads back its texts, visible rows, layout
// and finally its pixels. The constructor starts the services and registers the screen templates
// before it instantiates the panel under a canvas. Each test then passes a log to Show, which
// initialises the panel and runs a frame before anything is checked. Showing another log refills
// the same panel, so a test can compare two states.
struct VuzOvIzIverResultsPanel : ::testing::Test {
  // Declared first, so it is destroyed last, after the world and the localization manager that
  // changes the culture.
  engine::ScopedCulture culture{engine::CurrentCulture()};  // the languages set it
  engine::World world;
  testing_support::FramePump pump{world};
  LocalizationManager* strings = nullptr;
  VuzOvIzIver::VuzOvIzIverResults* panel = nullptr;

  VuzOvIzIverResultsPanel() {
    engine::SetResourceRoot(TRAINER_RESOURCE_DIR);
    // The screen size is shared by the whole process, so it starts from the defaults here and the
    // destructor puts them back for later tests.
    engine::Screen::ResetToDefaults();
    engine::Screen::SetSize(1080, 1920);
    engine::RegisterUIAnimatedProperties();
    engine::SceneObject* services = world.CreateObject("Services");
    strings = services->AddComponent<LocalizationManager>();
    strings->SetLanguage(SupportedLocales::English);
    services->AddComponent<ColorPaletteManager>()->NQInitialize();
    services->AddComponent<CardSprites>()->NQInitialize();
    // Instantiate looks the results screen up in this registry, so the templates must be
    // registered first.
    VuzOvIzIverScreen::RegisterTemplates(engine::TemplateRegistry::Of(world));
    engine::SceneObject* canvas = engine::CreateCanvas(world, "ResultsCanvas").object;
    engine::CreateImage(canvas, "Felt", ColorPaletteManager::ThemeColor(ColorPaletteLookups::Background))
        ->GetRectTransform()
        ->Stretch();
    engine::SceneObject* root =
        engine::TemplateRegistry::Of(world).Instantiate(VuzOvIzIverScreen::kResultsScreen, canvas);
    // If the template can't be instantiated the panel stays null, which lets a test report it with
    // an assert instead of crashing in the constructor.
    panel = root ? root->GetComponent<VuzOvIzIver::VuzOvIzIverResults>() : nullptr;
    pump.Frames(1);
  }
  ~VuzOvIzIverResultsPanel() override { engine::Screen::ResetToDefaults(); }

  // The panel gets its own shared copy of the log, so callers may pass a temporary. The frame lets
  // the changes take effect before they are read.
  void Show(const VuzOvIzIver::GameLog& log) {
    panel->Init(std::make_shared<VuzOvIzIver::GameLog>(log));
    pump.Frames(1);
  }
  static std::string TextOf(const engine::Handle<engine::Label>& label) { return label.Get()->Text(); }
  bool RowShown(const engine::Handle<HandInfo>& row) { return row.Get()->Owner()->ActiveInHierarchy(); }
};

TEST_F(VuzOvIzIverResultsPanel, AGameLostInItsFirstRound) {
  ASSERT_NE(panel, nullptr);
  // The average time is 14 s over one round and three folds, 3.50, and the folds per round are 3 /
  // 1. The flush was lost, so both rows are hidden and their labels say so.
  Show(LogOf({{HandOf(Rank::Flush), false, 3, 14, true}}));
  EXPECT_FALSE(RowShown(panel->_bestHand));
  EXPECT_FALSE(RowShown(panel->_luckyHand));
  EXPECT_EQ(TextOf(panel->_bestHandRank), "No winning hands");
  EXPECT_EQ(TextOf(panel->_luckyHandRank), "No winning hands");
  EXPECT_EQ(TextOf(panel->_medianRank), "N/A");
  EXPECT_EQ(TextOf(panel->_numberOfFolds), "3");
  EXPECT_EQ(TextOf(panel->_avgFoldsPerRound), "3.00");
  EXPECT_EQ(TextOf(panel->_avgTimePerHand), "3.50");
}

// Without a won hand each "none" line reads as its own heading's: nearer that heading than
// whatever comes below it (the next heading, the divider), and clear of it; with a hand the
// category stands under the cards again.
TEST_F(VuzOvIzIverResultsPanel, EachNoneLineStandsUnderItsOwnHeading) {
  ASSERT_NE(panel, nullptr);
  // The top and the foot of a rectangle, in world units.
  auto spanOfRect = [](const engine::RectTransform* rect) {
    // Starting from the far extremes makes the result independent of the order in which the
    // corners come.
    float top = -1e9f, bottom = 1e9f;
    for (const engine::Vector3& c : rect->WorldCorners())
      top = std::max(top, c.y), bottom = std::min(bottom, c.y);
    return std::pair{top, bottom};
  };
  // A missing child records a failure and gives a zero span, so the remaining checks can still
  // run.
  auto span = [&](const char* name) {
    engine::SceneObject* o = panel->Owner()->FindChild("Panel")->FindChild(name);
    EXPECT_TRUE(o) << name;
    return o ? spanOfRect(o->GetComponent<engine::RectTransform>()) : std::pair{0.0f, 0.0f};
  };
  auto spanOf = [&](const engine::Handle<engine::Label>& label) {
    return spanOfRect(label.Get()->GetRectTransform());
  };
  Show(LogOf({{HandOf(Rank::Flush), false, 3, 14, true}}));
  // The line is held by reference to the panel's own handle, so the panel must outlive the case,
  // as it does here.
  struct Case {
    const engine::Handle<engine::Label>& line;
    const char* heading;
    const char* below;
  };
  for (const Case& c : {Case{panel->_bestHandRank, "BestTitle", "LuckyTitle"},
                        Case{panel->_luckyHandRank, "LuckyTitle", "Divider"}}) {
    SCOPED_TRACE(c.heading);
    const auto [top, bottom] = spanOf(c.line);
    // World y grows upwards: the gap above is the heading's foot minus the line's top, and the gap
    // below is the line's foot minus the top of what follows. A negative gap would mean an
    // overlap.
    const float aboveGap = span(c.heading).second - top;
    const float belowGap = bottom - span(c.below).first;
    EXPECT_LT(aboveGap, belowGap);
    EXPECT_GE(belowGap, 40);
  }
  // Saved before the next Show, which moves the same label back down under its cards.
  const float noneBottom = spanOf(panel->_bestHandRank).second;
  Show(LogOf({{"9s Td Jh Qc Ks", true, 1, 6}, {HandOf(Rank::Pair), false, 0, 3}}));
  EXPECT_LT(spanOf(panel->_bestHandRank).second, noneBottom - 60) << "back under the cards";
  EXPECT_GE(spanOf(panel->_luckyHandRank).second - span("Divider").first, 8);
}

TEST_F(VuzOvIzIverResultsPanel, OneWonRoundIsBothTheBestAndTheLuckiestHand) {
  // The figures come from both rounds: one fold over two rounds is 0.50, and 9 s over two rounds
  // and one fold is 3.00.
  Show(LogOf({{"9s Td Jh Qc Ks", true, 1, 6}, {HandOf(Rank::Pair), false, 0, 3}}));
  EXPECT_TRUE(RowShown(panel->_bestHand));
  EXPECT_TRUE(RowShown(panel->_luckyHand));
  EXPECT_EQ(TextOf(panel->_bestHandRank), "Straight");
  EXPECT_EQ(TextOf(panel->_luckyHandRank), "Straight");
  EXPECT_EQ(TextOf(panel->_medianRank), "Straight");
  // Cards keep the order of the hand: index 1 is the Td and index 4 the Ks.
  EXPECT_EQ(panel->_bestHand.Get()->_cardRanks[1].Get()->SpriteName(), "value_T");
  EXPECT_EQ(panel->_luckyHand.Get()->_cardSuits[4].Get()->SpriteName(), "suit_s");
  EXPECT_EQ(TextOf(panel->_avgFoldsPerRound), "0.50");
  EXPECT_EQ(TextOf(panel->_avgTimePerHand), "3.00");

  // A High Card median is shown by its name; figures follow the player's locale.
  strings->SetLanguage(SupportedLocales::French);
  // The language is changed before this log is shown, so the panel is filled in French. Three
  // folds over four rounds give 0,75, and 12.5 s over seven spots is 1.786, rounded to 1,79. The
  // won hands are two High Cards and a Flush, so the median is High Card, which the JSON would
  // write as N/A.
  Show(LogOf({{HandOf(Rank::HighCard), true, 1, 2.5f},
              {HandOf(Rank::HighCard), true, 0, 2},
              {HandOf(Rank::Flush), true, 2, 7},
              {HandOf(Rank::Pair), false, 0, 1}}));
  EXPECT_EQ(TextOf(panel->_medianRank), "Hauteur");
  EXPECT_EQ(TextOf(panel->_bestHandRank), "Couleur");
  EXPECT_EQ(TextOf(panel->_avgFoldsPerRound), "0,75");
  EXPECT_EQ(TextOf(panel->_avgTimePerHand), "1,79");
}

TEST_F(VuzOvIzIverResultsPanel, Screenshot) {
  // Only this test reads drawn text, so only it needs the fonts, and without them the ink checks
  // below would mean nothing.
  ASSERT_TRUE(engine::InstallDefaultFonts());
  // Both rows are filled: the king-high flush is the best hand and the ace-high High Card the
  // luckiest. The lost two pair appears in neither.
  Show(LogOf({{"Kh 9h 7h 4h 2h", true, 2, 8.4f},
              {"Qs Qd 9c 6h 3s", true, 0, 3.1f, true},
              {"As Kd Jh 8c 3s", true, 1, 11.2f},
              {"8c 9d Th Js Qh", true, 3, 12.6f},
              {"Qs Qd 7c 6h 3s", true, 0, 4.0f},
              {"Ks Kd 9h 9c 2s", false, 1, 6.5f}}));
  pump.Frames(2);
  const engine::Snapshot shot = testing_support::TakeScreenshot(world, "vuzoviziver-results-panel.png").shot;
  ASSERT_FALSE(shot.Empty());
  // Each figure reads as the panel wrote it, with ink.
  for (const engine::Handle<engine::Label>& label :
       {panel->_bestHandRank, panel->_luckyHandRank, panel->_medianRank, panel->_numberOfFolds,
        panel->_avgFoldsPerRound, panel->_avgTimePerHand}) {
    const testing_support::DrawnText drawn = testing_support::Drawn(shot, *label);
    EXPECT_EQ(drawn.text, label->Text());
    // Matching text alone could belong to a label that leaves nothing visible, so some ink is
    // required as well.
    EXPECT_GT(drawn.ink, 10) << label->Text();
  }
  // The two hands' cards: each suit drawn in its card's colour at its middle.
  for (const engine::Handle<HandInfo>& row : {panel->_bestHand, panel->_luckyHand}) {
    // Without this count an empty list would pass the loop below unchecked.
    ASSERT_EQ(row->_cardSuits.size(), 5u);
    for (const engine::Handle<engine::Image>& suit : row->_cardSuits) {
      const engine::RectTransform* rt = suit->GetRectTransform();
      // The rectangle's own centre is converted, since the object's origin need not lie in its
      // middle.
      const engine::Vector3 at = rt->LocalToWorld({rt->GetRect().center().x, rt->GetRect().center().y, 0});
      const engine::Color32 seen = shot.AtScreenPoint(at.x, at.y), ink = suit->GetColor().ToColor32();
      // The differences of the three channels are added up, which leaves room for slight blending:
      // 20, 20 and 19 pass at 59, while 20 in each channel fails.
      EXPECT_LT(std::abs(seen.r - ink.r) + std::abs(seen.g - ink.g) + std::abs(seen.b - ink.b), 60)
          << suit->SpriteName() << " of " << row->Owner()->Name();
    }
  }
}

}  // namespace
