// Screenshots of the game screen at 1080 × 1920: a choose round, a rate round with the equity
// meter, a score card and the results panel (screenshots/ in the test's build folder).

#include <gtest/gtest.h>

#include "engine/render/font_system.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/input_field.h"
#include "games/holdem/zudorovodiviz/screen/debugger.h"
#include "games/holdem/zudorovodiviz/screen/results_panel.h"
#include "games/holdem/zudorovodiviz/screen/round_score.h"
#include "screen_fixture.h"
#include "support/screenshot.h"

namespace {

using zi_bot::Answer;
using zi_bot::Bot;
using zi_bot::Plan;

struct Rendering : zi_screen::ScreenFixture {
  bool fonts = engine::InstallDefaultFonts();

  // Plays with the bot until the round of the wanted kind has its question open.
  void OpenOn(int index, int variant, int seed) {
    Open();
    Manager()._forcedScenario = ZudorovodIvizGameManager::ScenarioId{index, variant, seed};
    ASSERT_TRUE(WaitFor([&] { return Manager().RoundInProgress(); }, 10));
    Seconds(0.5f);
  }
};

TEST_F(Rendering, ChooseRound) {
  ASSERT_TRUE(fonts);
  OpenOn(7, 1, 4242);
  ASSERT_EQ(Manager().Game()->GetRoundType(), RoundType::ChooseZudorovodIviz);
  Seconds(2);
  testing_support::TakeScreenshot(world, "zudorovodiviz-choose-round.png");
}

TEST_F(Rendering, RateRoundWithTheEquityMeter) {
  ASSERT_TRUE(fonts);
  OpenOn(2, 0, 99);
  ASSERT_EQ(Manager().Game()->GetRoundType(), RoundType::RateSingleHand);
  Bot bot(world, parts, Plan{{Answer::Right}, 0, true});
  bot.Step();
  Seconds(0.9f);
  testing_support::TakeScreenshot(world, "zudorovodiviz-rate-round-meter.png");
}

TEST_F(Rendering, ScoreCard) {
  ASSERT_TRUE(fonts);
  OpenOn(5, 1, 1234);
  Bot bot(world, parts, Plan{{Answer::Right}, 0, true});
  ASSERT_TRUE(bot.PlayUntil([&] { return parts.scoreCard->IsShown(); }, 20));
  Seconds(1);
  EXPECT_TRUE(parts.scoreCard->IsReadyForExit());
  testing_support::TakeScreenshot(world, "zudorovodiviz-score-card.png");
}

#if TRAINER_DEBUG_TOOLS
// The developer panel over a choose round, its equities shown and a scenario forced (a build
// without the developer tools has none).
TEST_F(Rendering, DeveloperPanel) {
  ASSERT_TRUE(fonts);
  OpenOn(7, 1, 4242);
  auto tap = [&](engine::SceneObject* o) { Bot(world, parts, Plan{}).Tap(o); };
  for (int i = 0; i < 3; ++i) tap(parts.debugTapArea);
  ASSERT_TRUE(parts.debugger->Owner()->ActiveSelf());
  engine::SceneObject* panel = parts.debugger->Owner()->FindChild("Panel");
  parts.debugger->_nextScenarioId.Get()->SetText("12c4711");
  tap(panel->FindChild("SetNextScenario"));
  tap(panel->FindChild("ShowEquities"));
  ASSERT_TRUE(parts.debugger->EquitiesShown());
  Seconds(0.5f);
  testing_support::TakeScreenshot(world, "zudorovodiviz-debugger.png");
}
#endif

TEST_F(Rendering, ResultsPanel) {
  ASSERT_TRUE(fonts);
  Open();
  Bot bot(world, parts, Plan{{Answer::Right, Answer::Right, Answer::Right, Answer::Wrong,
                              Answer::Right, Answer::TimeOut, Answer::Right, Answer::Right,
                              Answer::Right, Answer::Right},
                             4, true});
  ASSERT_TRUE(bot.PlayUntil([&] { return !logs.empty(); }));
  game->Close();
  Frames(2);
  engine::CreateImage(game->Canvas(), "Felt", engine::Color(0.035f, 0.22f, 0.16f, 1))
      ->GetRectTransform()->Stretch();
  engine::SceneObject* panel =
      engine::TemplateRegistry::Of(world).Instantiate(ZudorovodIvizScreen::kResultsScreen, game->Canvas());
  ASSERT_NE(panel, nullptr);
  panel->GetComponent<ZudorovodIvizResults>()->Init(logs[0]);
  Frames(30);
  testing_support::TakeScreenshot(world, "zudorovodiviz-results-panel.png");
}

}  // namespace
