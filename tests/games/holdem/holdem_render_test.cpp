// Renders the community cards at four moments of a deal, one row each: the flop coming in, the
// flop, the turn and the river (screenshots/holdem-dealer-streets.png in the test's build
// folder), and the round clock at three moments (screenshots/holdem-round-timer.png).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "games/holdem/community_cards_view.h"
#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/round_timer_view.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "poker/widgets/card_sprites.h"
#include "poker/widgets/hand_controller.h"
#include "support/table_stage.h"

namespace {

TEST(DealerRendering, StreetByStreetScreenshot) {
  testing_support::TableStage stage(540, 600, 1.0f / 30);
  engine::World& world = stage.world;
  testing_support::FramePump& pump = stage.pump;
  world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();

  std::vector<TablePoker::Card> board;
  for (const char* t : {"Kc", "8c", "3h", "Td", "Ah"}) board.push_back(*TablePoker::Card::FromText(t));
  std::vector<CommunityCardsView> rows;
  for (int i = 0; i < 4; ++i) {
    rows.push_back(BuildCommunityCardsView(world, stage.canvas));
    rows.back().root->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {0, 420 - 280.0f * static_cast<float>(i)});
  }
  pump.Frames(1);
  pump.InFrame([&] {
    for (auto& row : rows) row.hand->PlaceCards(board, false);
  });
  int flops = 0, rivers = 0;
  // Rows 2 to 4 deal first: the flop, then on to the turn or the river.
  pump.InFrame([&] {
    rows[1].dealer->DealCards(false, false, [&] { ++flops; });
    rows[2].dealer->DealCards(true, false, [] {});
    rows[3].dealer->DealCards(true, true, [&] { ++rivers; });
  });
  pump.Frames(40);
  EXPECT_EQ(flops, 1);
  EXPECT_EQ(rivers, 1);
  // Row 1 is caught with its flop under way.
  pump.InFrame([&] { rows[0].dealer->DealCards(false, false, [] {}); });
  pump.Frames(6);
  EXPECT_TRUE(rows[0].dealer->Dealing());
  EXPECT_TRUE(rows[2].dealer->TurnDealt());
  EXPECT_FALSE(rows[2].dealer->RiverDealt());

  stage.Keep("holdem-dealer-streets.png");
}

// Three clocks of 12 s: just started, 5.5 s in, 10.5 s in.
TEST(RoundTimerRendering, DrainingClockScreenshot) {
  testing_support::TableStage stage(540, 200, 0.25f);
  testing_support::FramePump& pump = stage.pump;
  std::vector<ZudorovodIvizTimer*> clocks;
  for (int i = 0; i < 3; ++i) {
    clocks.push_back(BuildRoundTimerView(stage.world, stage.canvas, 260));
    clocks.back()->Owner()->GetComponent<engine::RectTransform>()->SetAnchoredPosition(
        {-340 + 340.0f * static_cast<float>(i), 0});
    clocks.back()->SetTime(12);
  }
  pump.Frames(1);
  pump.InFrame([&] { clocks[2]->StartTiming(true, [] {}); });
  pump.Frames(19);
  pump.InFrame([&] { clocks[1]->StartTiming(true, [] {}); });
  pump.Frames(19);
  pump.InFrame([&] { clocks[0]->StartTiming(true, [] {}); });
  pump.Frames(2);  // past its pop-in
  EXPECT_EQ(clocks[1]->TimeRemaining(), 7);
  EXPECT_EQ(clocks[2]->TimeRemaining(), 2);

  stage.Keep("holdem-round-timer.png");
}

}  // namespace
