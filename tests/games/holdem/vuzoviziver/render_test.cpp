// Pictures of the game screen (screenshots/ in the test's build folder), read back: which cards
// show their faces, which their backs, and the words each moment draws. The developer button
// (debug builds only) is taken off the pictures: the shipped screen has none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/holdem/vuzoviziver/screen_fixture.h"
#include "support/drawn_card.h"
#include "support/drawn_text.h"
#include "support/screenshot.h"

namespace {

using testing_support::Drawn;
using testing_support::DrawnSide;
using testing_support::Side;

struct VuzOvIzIverRendering : testing_support::VuzOvIzIverScreenFixture {
  engine::Snapshot Shoot(const char* name) {
    EXPECT_TRUE(fonts);
    if (parts.debugMenuButton) parts.debugMenuButton->Owner()->SetActive(false);
    pump->Frames(1);
    return testing_support::TakeScreenshot(world, name).shot;
  }
  // The side each card view of a hand shows, in display order.
  static std::vector<Side> Sides(const engine::Snapshot& shot, const TablePoker::HandController* hand) {
    std::vector<Side> out;
    for (const auto& card : hand->_cardControllers) out.push_back(DrawnSide(shot, *card));
    return out;
  }
  // The text a label draws, when it leaves ink; "" when nothing of it shows.
  static std::string Shown(const engine::Snapshot& shot, engine::Label* label) {
    if (!label) return "";
    const testing_support::DrawnText drawn = Drawn(shot, *label);
    return drawn.ink > 10 ? drawn.text : "";
  }
  static engine::Label* LabelOf(engine::Button* button) {
    return button ? button->Owner()->GetComponentInChildren<engine::Label>(true) : nullptr;
  }
  static engine::Label* BannerText(engine::SceneObject* banner) {
    return banner ? banner->GetComponentInChildren<engine::Label>(true) : nullptr;
  }
};

TEST_F(VuzOvIzIverRendering, Spot) {
  Open(5);
  ASSERT_TRUE(Until([&] { return Manager().ScenarioIsReady() && Manager().GameButtonsInteractable(); }, 10));
  Seconds(1);
  const engine::Snapshot shot = Shoot("vuzoviziver-spot.png");
  ASSERT_FALSE(shot.Empty());
  // The player's cards face up, the opponent's face down, the flop dealt and two places empty.
  EXPECT_EQ(Sides(shot, parts.player), (std::vector<Side>{Side::Face, Side::Face}));
  EXPECT_EQ(Sides(shot, parts.opponent), (std::vector<Side>{Side::Back, Side::Back}));
  EXPECT_EQ(Sides(shot, parts.community),
            (std::vector<Side>{Side::Face, Side::Face, Side::Face, Side::Nothing, Side::Nothing}));
  EXPECT_EQ(Shown(shot, Manager()._roundText.Get()), "1");
  EXPECT_EQ(Shown(shot, Manager()._scoreText.Get()), "0");
  EXPECT_FALSE(Shown(shot, parts.message).empty()) << "the prompt";
  EXPECT_FALSE(Shown(shot, LabelOf(parts.fold)).empty());
  EXPECT_FALSE(Shown(shot, LabelOf(parts.allIn)).empty());
  EXPECT_EQ(Shown(shot, LabelOf(parts.nextRound)), "");
  EXPECT_EQ(Shown(shot, BannerText(parts.wonBanner)), "");
  EXPECT_EQ(Shown(shot, BannerText(parts.lostBanner)), "");
}

TEST_F(VuzOvIzIverRendering, Showdown) {
  Open(5);
  ASSERT_TRUE(Until([&] { return Manager().GameButtonsInteractable(); }, 10));
  Tap(parts.allIn);
  ASSERT_TRUE(Until([&] { return Manager().AwaitingResultChoice(); }, 10));
  Seconds(1);
  const engine::Snapshot shot = Shoot("vuzoviziver-showdown.png");
  ASSERT_FALSE(shot.Empty());
  // Seed 5's spot is won: every card face up, the banner says so, the next round waits.
  EXPECT_EQ(Sides(shot, parts.player), (std::vector<Side>(2, Side::Face)));
  EXPECT_EQ(Sides(shot, parts.opponent), (std::vector<Side>(2, Side::Face)));
  EXPECT_EQ(Sides(shot, parts.community), (std::vector<Side>(5, Side::Face)));
  EXPECT_FALSE(Shown(shot, BannerText(parts.wonBanner)).empty());
  EXPECT_EQ(Shown(shot, BannerText(parts.lostBanner)), "");
  EXPECT_EQ(Shown(shot, Manager()._scoreText.Get()), engine::Format("{0:N0}", Manager().CurrentScore()));
  EXPECT_NE(Manager().CurrentScore(), 0);
  EXPECT_FALSE(Shown(shot, LabelOf(parts.nextRound)).empty());
  EXPECT_EQ(Shown(shot, LabelOf(parts.fold)), "") << "the choice is made";
  EXPECT_EQ(Shown(shot, LabelOf(parts.allIn)), "");
  EXPECT_FALSE(Shown(shot, parts.message).empty()) << "the outcome";
}

}  // namespace
