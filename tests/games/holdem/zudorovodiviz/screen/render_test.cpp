// Screenshots of the game screen at 1080 × 1920: a choose round, a rate round with the equity
// meter, a score card and the results panel (screenshots/ in the test's build folder).

#include <gtest/gtest.h>

#include "engine/render/font_system.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/input_field.h"
#include "games/holdem/zudorovodiviz/screen/debugger.h"
#include "games/holdem/zudorovodiviz/screen/equity_meter.h"
#include "games/holdem/zudorovodiviz/screen/results_panel.h"
#include "games/holdem/zudorovodiviz/screen/round_score.h"
#include "poker/widgets/card_controller.h"
#include "screen_fixture.h"
#include "support/screenshot.h"
#include "support/text_fit.h"
#include "ui/localization/localization_manager.h"
#include "ui/palette/color_palette.h"
#include "ui/widgets/button_state_handler.h"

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

// The hands of a choose round carry the names the score card gives them.
TEST_F(Rendering, ChooseRound) {
  ASSERT_TRUE(fonts);
  OpenOn(7, 1, 4242);
  ASSERT_EQ(Manager().Game()->GetRoundType(), RoundType::ChooseZudorovodIviz);
  Seconds(2);
  for (int seat = 0; seat < 3; ++seat) {
    engine::Label* caption = parts.choose->_handCaptions[static_cast<size_t>(seat)].Get();
    const bool dealt = seat < Manager().Game()->GetPlayerCount();
    EXPECT_EQ(caption->Owner()->ActiveInHierarchy(), dealt) << seat;
    if (dealt) {
      EXPECT_EQ(caption->Text(), "HAND " + std::to_string(seat + 1));
    }
  }
  testing_support::TakeScreenshot(world, "zudorovodiviz-choose-round.png");
}

// A rate question: three equal buttons (none looks chosen), the Weak one saying it folds; the
// hands carry no names.
TEST_F(Rendering, RateRoundQuestion) {
  ASSERT_TRUE(fonts);
  OpenOn(2, 0, 99);
  ASSERT_EQ(Manager().Game()->GetRoundType(), RoundType::RateSingleHand);
  const engine::Color face = parts.ratingButtons[0]->GetComponent<engine::Image>()->GetColor();
  for (engine::SceneObject* button : parts.ratingButtons)
    EXPECT_EQ(button->GetComponent<engine::Image>()->GetColor(), face) << button->Name();
  engine::SceneObject* fold = parts.ratingButtons[0]->FindChild("Fold");
  ASSERT_NE(fold, nullptr);
  EXPECT_EQ(fold->GetComponent<engine::Label>()->Text(), "FOLD");
  for (const auto& caption : parts.rate->_handCaptions)
    EXPECT_FALSE(caption.Get()->Owner()->ActiveInHierarchy());
  // The band limits under the buttons keep as far from the bottom edge as the round buttons.
  auto bottom = [](engine::SceneObject* o) {
    return o->GetComponent<engine::RectTransform>()->WorldRect().yMin();
  };
  engine::SceneObject* limits = parts.ratingButtons[0]->Parent()->FindChild("Limits");
  ASSERT_NE(limits, nullptr);
  for (const char* limit : {"Lower", "Upper"})
    EXPECT_GE(bottom(limits->FindChild(limit)), bottom(parts.dealButton->Parent()) - 0.5f) << limit;
  testing_support::TakeScreenshot(world, "zudorovodiviz-rate-round.png");
}

// A Weak rating folds: the hand wears a neutral FOLD tag (no red cross beside "Correct!"); at
// the showdown the vignette dims the top of the screen, never the cards or CONTINUE.
TEST_F(Rendering, ShowdownOfAFold) {
  ASSERT_TRUE(fonts);
  OpenOn(2, 0, 99);
  Bot bot(world, parts, Plan{});
  auto visible = [](engine::SceneObject* o) {
    auto* handler = o->GetComponent<ButtonStateHandler>();
    return o->ActiveInHierarchy() && handler && handler->IsVisible();
  };
  bot.Tap(parts.ratingButtons[0]);
  engine::SceneObject* chip = parts.hands[0]->_foldChip.Get();
  ASSERT_TRUE(chip->ActiveInHierarchy());
  EXPECT_EQ(chip->GetComponentInChildren<engine::Label>()->Text(), "FOLD");
  EXPECT_NE(chip->GetComponent<engine::Image>()->GetColor(),
            ColorPaletteManager::ThemeColor(ColorPaletteLookups::ProgressNegative));
  // It hides nothing of the folded cards: neither a value nor a suit.
  const engine::Rect tag = chip->GetComponent<engine::RectTransform>()->WorldRect();
  for (const auto& card : parts.hands[0]->_cardControllers)
    for (engine::Image* face : {card->_valueImage.Get(), card->_suitImage.Get()}) {
      const engine::Rect drawn = face->GetRectTransform()->WorldRect();
      const engine::Rect both = engine::Rect::Intersection(tag, drawn);
      EXPECT_FALSE(both.width > 1 && both.height > 1) << "the FOLD tag covers " << face->Owner()->Name();
    }
  ASSERT_TRUE(WaitFor([&] { return visible(parts.dealButton); }, 2));
  bot.Tap(parts.dealButton);
  ASSERT_TRUE(WaitFor([&] { return visible(parts.continueButton); }, 5));
  Seconds(0.6f);
  const testing_support::Screenshot picture = testing_support::TakeScreenshot(world, "zudorovodiviz-showdown-fold.png");
  const engine::Rect button = parts.continueButton->GetComponent<engine::RectTransform>()->WorldRect();
  const engine::Color32 seen =
      picture.shot.AtScreenPoint(button.x + button.width * 0.08f, button.center().y);
  const engine::Color32 face = parts.continueButton->GetComponent<engine::Image>()->GetColor().ToColor32();
  EXPECT_NEAR(seen.r, face.r, 12);
  EXPECT_NEAR(seen.g, face.g, 12);
  EXPECT_NEAR(seen.b, face.b, 12) << "CONTINUE is not dimmed";
  const engine::Rect top = parts.settingsButton->GetComponent<engine::RectTransform>()->WorldRect();
  const engine::Color32 settings = picture.shot.AtScreenPoint(top.center().x, top.y + top.height * 0.1f);
  const engine::Color32 settingsFace =
      parts.settingsButton->GetComponent<engine::Image>()->GetColor().ToColor32();
  EXPECT_LT(settings.g + 20, settingsFace.g) << "the top bar is dimmed";
}

// The lightning phase counts its questions in the round box; there is no round 11.
TEST_F(Rendering, LightningQuestion) {
  ASSERT_TRUE(fonts);
  Open();
  Bot bot(world, parts, Plan{{}, 3, true});
  ASSERT_TRUE(bot.PlayUntil([&] { return Manager().LightningRound() && Manager().RoundInProgress(); }, 400));
  Seconds(0.8f);
  engine::SceneObject* box = parts.root->FindChild("TopBar")->FindChild("Round");
  EXPECT_FALSE(box->FindChild("Value")->ActiveInHierarchy());
  EXPECT_FALSE(box->FindChild("Title")->ActiveInHierarchy());
  ASSERT_TRUE(box->FindChild("Question")->ActiveInHierarchy());
  EXPECT_EQ(box->FindChild("Question")->GetComponent<engine::Label>()->Text(), "1");
  EXPECT_EQ(box->FindChild("QuestionTitle")->GetComponent<engine::Label>()->Text(), "QUESTION");
  testing_support::TakeScreenshot(world, "zudorovodiviz-lightning-question.png");
}

// A round nobody answered in time: the answer (a rate round's rating and meter until the
// player deals, or every hand's equity), the whole board and the hidden hands face up, the
// showdown, and the next-round button.
TEST_F(Rendering, TimedOutRounds) {
  ASSERT_TRUE(fonts);
  struct Case {
    int index, variant, seed;
    const char* picture;
    const char* answer;  // the answer before the deal; null: none
  } cases[] = {{2, 0, 99, "zudorovodiviz-rate-round-timed-out.png",
                "zudorovodiviz-rate-round-timed-out-answer.png"},
               {7, 1, 4242, "zudorovodiviz-choose-round-timed-out.png", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    OpenOn(c.index, c.variant, c.seed);
    if (c.answer) {
      ASSERT_TRUE(WaitFor([&] { return Bot::Shown(parts.dealButton); }, 20));
      Seconds(0.5f);
      testing_support::TakeScreenshot(world, c.answer);
      Bot::Tap(world, parts.dealButton);
    }
    ASSERT_TRUE(WaitFor([&] { return Bot::Shown(parts.nextRoundButton); }, 20));
    Seconds(0.5f);
    testing_support::TakeScreenshot(world, c.picture);
    game->Close();
    Frames(2);
  }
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

// The meter's marker reads whole at either end and between, in the smallest window, "100%" too.
TEST_F(Rendering, EquityMeterMarkerReadsWholeAtEveryValue) {
  ASSERT_TRUE(fonts);
  engine::Screen::SetSize(540, 960);
  OpenOn(2, 0, 99);
  ZudorovodIviz::EquityMeter& meter = *parts.equityMeter;
  for (const float equity : {0.0f, 9.0f, 50.0f, 99.0f, 100.0f}) {
    SCOPED_TRACE(equity);
    meter.SetEquity(50, 66, equity, true, 0);
    Seconds(1);
    for (const std::string& fault : testing_support::TextFaults(world))
      if (fault.find("EquityMeter/") < fault.find(" ink ")) ADD_FAILURE() << fault;
  }
}

TEST_F(Rendering, ScoreCard) {
  ASSERT_TRUE(fonts);
  OpenOn(5, 1, 1234);
  Bot bot(world, parts, Plan{{Answer::Right}, 0, true});
  ASSERT_TRUE(WaitFor([&] { return Manager().RoundInProgress(); }, 2));
  std::vector<std::string> names;
  for (const auto& caption : parts.choose->_handCaptions) names.push_back(caption.Get()->Text());
  ASSERT_TRUE(bot.PlayUntil([&] { return parts.scoreCard->IsShown(); }, 20));
  Seconds(1);
  EXPECT_TRUE(parts.scoreCard->IsReadyForExit());
  const int chosen = Manager().CurrentRoundManager()->Selection();
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(parts.scoreCard->_choice1.Get()->Text(), names[static_cast<size_t>(chosen)])
      << "the card names the hand as the table did";
  testing_support::TakeScreenshot(world, "zudorovodiviz-score-card.png");
}

// The score card in every language, in the smallest window: the icon beside the bonus, each
// bonus and the streak, and every other value at a size that reads, none over another.
struct ScoreCardWords : Rendering, ::testing::WithParamInterface<SupportedLocales> {};

TEST_P(ScoreCardWords, EveryBonusReadsWhole) {
  ASSERT_TRUE(fonts);
  engine::Screen::SetSize(540, 960);
  LocalizationManager* strings =
      world.CreateObject("Services")->AddComponent<LocalizationManager>();
  ASSERT_TRUE(strings->SetLanguage(GetParam()));
  OpenOn(5, 1, 1234);
  using Level = EquityGuessResult::BonusLevel;
  for (const Level level : {Level::Exact, Level::CloseCorrect, Level::CloseFail}) {
    SCOPED_TRACE("bonus " + std::to_string(static_cast<int>(level)));
    ZudorovodIviz::GameLog::ScoringLog log;
    log.roundType = RoundType::ChooseZudorovodIviz;
    log.choice = log.actual = 1;
    log.part1Score = 300;
    log.part2Score = 25;
    log.bonusLevel = level;
    log.streak = 3;
    parts.scoreCard->Enter(log, false);
    Seconds(1.5f);
    ASSERT_TRUE(parts.scoreCard->IsReadyForExit());
    // What the card itself shows (the round goes on under it).
    for (const std::string& fault : testing_support::TextFaults(world))
      if (fault.find("ScoreCard/") < fault.find(" ink ")) ADD_FAILURE() << fault;
    if (level == Level::CloseCorrect)
      testing_support::TakeScreenshot(
          world, "zudorovodiviz-score-card-" + strings->GetCurrentLocaleString() + ".png");
    parts.scoreCard->Exit(false);
    Frames(2);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScoreCardWords,
                         ::testing::Values(SupportedLocales::English, SupportedLocales::German,
                                           SupportedLocales::Spanish, SupportedLocales::French,
                                           SupportedLocales::Italian, SupportedLocales::Portuguese,
                                           SupportedLocales::Russian),
                         [](const auto& info) {
                           return engine::NameOf(info.param);
                         });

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
