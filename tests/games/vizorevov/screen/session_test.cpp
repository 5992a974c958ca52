#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "screen_fixture.h"
#include "support/tutorial_walk.h"
#include "support/vizorevov_bot.h"
#include "ui/palette/color_palette.h"
#include "ui/widgets/toggle_confirm_button.h"

namespace {

using Rank = PokerHand::Rank;
using Tier = VizoRevov::TopResultModifier;
using testing_support::VizoRevovBot;

struct SessionFixture : vr_screen::ScreenFixture {
  std::unique_ptr<VizoRevovBot> bot;

  void Start(int seed) {
    Open(seed);
    bot = std::make_unique<VizoRevovBot>(world, parts);
  }
  void WaitReady() {
    for (int i = 0; i < 1200 && !bot->BoardReady(); ++i) world.Step(kFrame);
    ASSERT_TRUE(bot->BoardReady());
  }
  // Until the bonus intro's start button takes presses (the clock runs out on its own).
  void WaitForIntro() {
    for (int i = 0; i < 80 * 60; ++i) {
      if (parts.intro->IsShown() && parts.introStart->GetComponent<engine::Button>()->Interactable())
        return;
      world.Step(kFrame);
    }
    FAIL() << "no bonus intro";
  }
  int Plays(const char* sound) { return engine::AudioToolkit::Instance().CountPlays(sound); }
  const std::vector<VizoRevov::GameLog::ScoringLog>& Scored() {
    return parts.main->ScoringTracker()->GameLog()->ScoringLogs();
  }
};

// A whole session through the screen's public pieces and real input, on a seeded board: the
// countdown, several hands, a shuffle, a burn, the bonus round, and the log handed back once.
TEST_F(SessionFixture, AScriptedSessionHandsBackItsLogOnce) {
  Start(20240611);
  // The countdown: no cards, no clock yet.
  Seconds(1);
  ASSERT_NE(parts.main->_gameStartCountdown.Get(), nullptr);
  EXPECT_TRUE(parts.main->_gameStartCountdown.Get()->ActiveSelf());
  EXPECT_TRUE(parts.board->CardTiles().empty());
  EXPECT_EQ(Plays("NQ_Larkmoor_Intro_VizoRevov"), 1);
  Seconds(2);  // the clock's start message
  EXPECT_FALSE(parts.main->_gameStartCountdown.Get()->ActiveSelf());
  EXPECT_EQ(parts.root->FindChild("TopBar")->FindChild("Clock")->FindChild("Seconds")
                ->GetComponent<engine::Label>()->Text(),
            "GO!");
  WaitReady();
  EXPECT_EQ(parts.timer->SecondsLeft(), 60);

  // Three hands, a shuffle, a burn, and one more hand.
  for (int i = 0; i < 3; ++i) {
    auto hand = bot->FindBest();
    ASSERT_TRUE(hand);
    bot->Trace(*hand);
    EXPECT_EQ(Scored().size(), static_cast<size_t>(i + 1));
    WaitReady();
  }
  bot->Tap(parts.shuffle->_mainButton.Get()->Owner());
  bot->Tap(parts.shuffleConfirm);
  WaitReady();
  bot->Tap(parts.burn->_mainButton.Get()->Owner());
  auto burn = bot->FindHand(Rank::HighCard);
  ASSERT_TRUE(burn);
  bot->Trace(*burn);
  EXPECT_EQ(Scored().size(), 3u) << "a burn scores nothing";
  WaitReady();
  auto last = bot->FindBest();
  bot->Trace(*last);
  ASSERT_EQ(Scored().size(), 4u);
  EXPECT_TRUE(parts.shuffle->Locked());
  EXPECT_TRUE(parts.burn->Locked());

  // The clock runs out; the board clears and the bonus intro waits for the player.
  WaitForIntro();
  EXPECT_EQ(Plays("nq_audio_gp_rejected_v1"), 1) << "the main game's end sound";
  EXPECT_TRUE(parts.board->CardTiles().empty());
  EXPECT_EQ(parts.message->Text(), "");
  Seconds(5);
  EXPECT_TRUE(parts.intro->IsShown()) << "it waits without limit";
  EXPECT_FALSE(parts.main->InBonusHand());

  bot->Tap(parts.introStart);
  WaitReady();
  EXPECT_TRUE(parts.main->InBonusHand());
  EXPECT_EQ(parts.board->MinimumHand, Rank::FourOfAKind);
  EXPECT_TRUE(parts.legend->BonusRound());
  EXPECT_EQ(VizoRevov::ScoringTracker::HandToBeat(), Rank::FullHouse);
  EXPECT_TRUE(parts.popups->Showing(GridBoardPopupDriver::PopupStyle::BonusHand));
  EXPECT_EQ(parts.popups->GetObject(GridBoardPopupDriver::PopupStyle::BonusHand)
                ->GetComponentInChildren<engine::Label>()->Text(),
            "BEAT A FULL\u00a0HOUSE");

  // The planted hand is found with time to spare.
  auto bonus = bot->FindBest(Rank::FourOfAKind);
  ASSERT_TRUE(bonus);
  bot->Trace(*bonus);
  ASSERT_EQ(Scored().size(), 5u);
  EXPECT_TRUE(VizoRevov::IsBonusResult(Scored().back().topResult));
  EXPECT_TRUE(parts.timer->TimeIsUp()) << "the found hand ends the round at once";
  EXPECT_TRUE(parts.board->DisableCardSelection());

  Seconds(2.9f);
  EXPECT_TRUE(logs.empty()) << "2 s, then 1 s to clear the board";
  Seconds(0.3f);
  ASSERT_EQ(logs.size(), 1u);
  Seconds(10);
  EXPECT_EQ(logs.size(), 1u) << "handed back once";
  EXPECT_TRUE(parts.main->SessionHandedBack());

  // The log's JSON: the game's members, then the shared ones.
  const auto json = nlohmann::ordered_json::parse(logs[0]->Serialize());
  std::vector<std::string> members;
  for (auto it = json.begin(); it != json.end(); ++it) members.push_back(it.key());
  EXPECT_EQ(members, (std::vector<std::string>{
                         "BonusStatus", "StreakLength", "NumHandsPlayed", "NumNutsHands",
                         "NumHighHands", "NumMediumHands", "NumLowHands", "HandRankHistogram",
                         "BestHandScore", "BestHandCardValues", "BestHandCardSuits", "TotalScore",
                         "GameType", "RunType", "Leaderboards"}));
  int total = 0, tiered[5] = {};
  std::vector<int> histogram(10, 0);
  for (const auto& s : Scored()) {
    total += s.totalPoints;
    if (VizoRevov::IsBonusResult(s.topResult)) continue;
    ++histogram[static_cast<size_t>(s.rank)];
    ++tiered[static_cast<int>(s.topResult)];
  }
  EXPECT_EQ(json["TotalScore"], total);
  EXPECT_EQ(json["NumHandsPlayed"], 4);
  EXPECT_EQ(json["NumNutsHands"], tiered[1]);
  EXPECT_EQ(json["NumHighHands"], tiered[2]);
  EXPECT_EQ(json["HandRankHistogram"].get<std::vector<int>>(), histogram);
  EXPECT_EQ(json["BonusStatus"], 8 - static_cast<int>(Scored().back().topResult));
  EXPECT_GT(json["BonusStatus"].get<int>(), 0);
  EXPECT_EQ(json["GameType"], "VizoRevov");
  EXPECT_TRUE(json["RunType"].is_null());
  ASSERT_EQ(json["Leaderboards"].size(), 3u);
  EXPECT_EQ(json["Leaderboards"][0]["ID"], "VizoRevov_Daily");
  EXPECT_EQ(json["BestHandCardValues"].size(), 5u);
}

// The same seed deals the same first board; seed 0 takes the clock.
TEST_F(SessionFixture, ASeedFixesTheFirstBoard) {
  auto firstBoard = [&](int seed) {
    Start(seed);
    WaitReady();
    std::string cards;
    for (int cell = 0; cell < 25; ++cell) cards += parts.board->TileAt(cell)->Card.ToString() + " ";
    return cards;
  };
  const std::string a = firstBoard(99), b = firstBoard(99), c = firstBoard(100);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(firstBoard(0), firstBoard(0));
}

// The bonus round's clock running out: the planted hand is shown, and the log comes 6 s + 1 s
// later. A weaker five-card hand is rejected on the way and the round goes on.
TEST_F(SessionFixture, ABonusRoundThatTimesOutShowsWhereTheHandWas) {
  Start(31337);
  WaitReady();
  parts.timer->OverrideDuration(0);
  WaitForIntro();
  bot->Tap(parts.introStart);
  WaitReady();
  auto weak = bot->FindHand(Rank::FullHouse);
  if (!weak) weak = bot->FindHand(Rank::Pair);
  ASSERT_TRUE(weak);
  bot->Trace(*weak);
  EXPECT_TRUE(parts.popups->Showing(GridBoardPopupDriver::PopupStyle::RejectedHand));
  EXPECT_FALSE(parts.timer->TimeIsUp());
  // The rejection's banner goes a second later; the hand to beat stays, as the round goes on.
  Seconds(1.2f);
  EXPECT_FALSE(parts.popups->Showing(GridBoardPopupDriver::PopupStyle::RejectedHand));
  EXPECT_TRUE(parts.popups->Showing(GridBoardPopupDriver::PopupStyle::BonusHand));

  engine::AudioToolkit::Instance().ClearPlayLog();
  for (int i = 0; i < 15 * 60 && !parts.timer->TimeIsUp(); ++i) world.Step(kFrame);
  ASSERT_TRUE(parts.timer->TimeIsUp());
  EXPECT_EQ(Plays("NQ_Larkmoor_Match_TimesUp"), 1);
  EXPECT_EQ(Plays("NQ_Larkmoor_Match_Countdown"), 0) << "no tick in the bonus round";
  EXPECT_TRUE(parts.popups->Showing(GridBoardPopupDriver::PopupStyle::TimesUp));
  EXPECT_TRUE(parts.popups->Showing(GridBoardPopupDriver::PopupStyle::BonusHand));
  // The banner covers no card: the revealed hand can lie anywhere on the board.
  using testing_support::TutorialWalk;
  const engine::Rect banner =
      TutorialWalk::RectOf(parts.popups->GetObject(GridBoardPopupDriver::PopupStyle::TimesUp));
  for (int cell = 0; cell < 25; ++cell)
    EXPECT_FALSE(
        TutorialWalk::Meet(banner, TutorialWalk::RectOf(parts.board->TileAt(cell)->Owner())))
        << "the banner meets cell " << cell;
  // The bonus legend and the results agree: a round that ran out paid nothing.
  EXPECT_EQ(parts.legend->_bonusValue->Text(), "0%");
  for (const VizoRevov::Card& card : parts.main->PlacedBonusHand()) {
    CardTile* tile = parts.board->TileAt(card.GetPosition());
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->Selected());
    EXPECT_TRUE(tile->OutlineShown());
    EXPECT_FALSE(tile->Darkened());
  }
  int darkened = 0;
  for (int cell = 0; cell < 25; ++cell) darkened += parts.board->TileAt(cell)->Darkened();
  EXPECT_EQ(darkened, 20);
  Seconds(6.9f);
  EXPECT_TRUE(logs.empty());
  Seconds(0.3f);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]->GetBonusStatus(), 0);
}

// How opaque a button's caption is drawn (its canvas groups and its colour); 0 when not drawn.
float CaptionOpacity(engine::World& world, ToggleConfirmButton* button) {
  const engine::Label* caption = button->_mainButton.Get()->Owner()->GetComponentInChildren<engine::Label>();
  engine::UISystem& ui = engine::UISystem::Of(world);
  ui.Update();
  for (const engine::DrawItem& item : ui.BuildDrawList())
    if (item.graphic == caption && !item.hidden) return item.alpha * caption->EffectiveColor().a;
  return 0;
}

// Shuffle and burn look locked (dimmed, as locked widgets are) exactly while they are locked:
// before the main game, once used, and from the end of the main game on, the bonus intro
// included.
TEST_F(SessionFixture, TheShuffleAndBurnButtonsLookLockedWhileLocked) {
  Start(20240611);
  struct Look {
    const char* moment;
    bool shuffleLocked, burnLocked;
  };
  std::vector<Look> seen;
  auto look = [&](const char* moment) {
    const float shuffle = CaptionOpacity(world, parts.shuffle);
    const float burn = CaptionOpacity(world, parts.burn);
    ASSERT_GT(shuffle, 0) << moment;
    ASSERT_GT(burn, 0) << moment;
    EXPECT_EQ(parts.shuffle->Locked(), shuffle < 0.5f) << moment << ": shuffle at " << shuffle;
    EXPECT_EQ(parts.burn->Locked(), burn < 0.5f) << moment << ": burn at " << burn;
    seen.push_back({moment, parts.shuffle->Locked(), parts.burn->Locked()});
  };
  Seconds(1);
  look("the countdown");
  WaitReady();
  look("the main game");
  bot->Tap(parts.shuffle->_mainButton.Get()->Owner());
  bot->Tap(parts.shuffleConfirm);
  WaitReady();
  look("after a shuffle");
  bot->Tap(parts.burn->_mainButton.Get()->Owner());
  auto burn = bot->FindHand(Rank::HighCard);
  ASSERT_TRUE(burn);
  bot->Trace(*burn);
  WaitReady();
  look("after a burn");
  parts.timer->OverrideDuration(0);
  WaitForIntro();
  look("the bonus intro");
  // Each lock state came up on the way.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_TRUE(seen[0].shuffleLocked && seen[0].burnLocked);
  EXPECT_TRUE(!seen[1].shuffleLocked && !seen[1].burnLocked);
  EXPECT_TRUE(seen[2].shuffleLocked && !seen[2].burnLocked);
  EXPECT_TRUE(seen[4].shuffleLocked && seen[4].burnLocked);
}

// Quitting from the settings popup stops the session quietly: no log.
// The cards are not dealt behind the settings menu: opened during the countdown, it holds the
// deal and the clock until it closes.
TEST_F(SessionFixture, TheSettingsMenuHoldsTheDeal) {
  Start(20240611);
  Seconds(1);
  bot->Tap(parts.settingsButton);
  ASSERT_TRUE(parts.settings->IsOpen());
  Seconds(6);  // past the countdown and the clock's start delay
  EXPECT_TRUE(parts.board->CardTiles().empty()) << "no deal behind the menu";
  EXPECT_EQ(parts.timer->SecondsLeft(), 60);
  parts.settings->Popup()->KeepPlaying();
  WaitReady();
  EXPECT_EQ(parts.board->CardTiles().size(), 25u);
  EXPECT_EQ(parts.timer->SecondsLeft(), 60);
}

TEST_F(SessionFixture, AQuitFromTheSettingsHandsNoLogBack) {
  int quits = 0;
  SettingsPopup::WithoutDirector = [&](bool quit) { quits += quit; };
  Start(5);
  WaitReady();
  bot->Tap(parts.settingsButton);
  ASSERT_TRUE(parts.settings->IsOpen());
  SettingsPopup* popup = parts.settings->Popup();
  popup->QuitGame();
  popup->Confirm();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(parts.main->Quit());
  EXPECT_TRUE(parts.board->AllCardsRemoved());
  parts.timer->OverrideDuration(0);
  Seconds(20);
  EXPECT_TRUE(logs.empty());
  SettingsPopup::WithoutDirector = nullptr;
}

// Once the bonus round has ended the session is finished: a quit or a restart from the
// settings in the moments before the log is handed back keeps it (once), instead of losing it.
TEST_F(SessionFixture, AQuitOrRestartAfterTheBonusRoundKeepsTheFinishedSession) {
  for (const bool quit : {true, false}) {
    SCOPED_TRACE(quit ? "quit" : "restart");
    int leaves = 0;
    SettingsPopup::WithoutDirector = [&](bool) { ++leaves; };
    logs.clear();
    Start(31337);
    std::vector<std::shared_ptr<VizoRevov::GameLog>> kept;
    parts.main->SetSessionKept([&](std::shared_ptr<VizoRevov::GameLog> log) { kept.push_back(std::move(log)); });
    WaitReady();
    parts.timer->OverrideDuration(0);
    WaitForIntro();
    bot->Tap(parts.introStart);
    WaitReady();
    for (int i = 0; i < 15 * 60 && !parts.timer->TimeIsUp(); ++i) world.Step(kFrame);
    ASSERT_TRUE(parts.timer->TimeIsUp());
    Seconds(1);
    ASSERT_TRUE(logs.empty()) << "still on the game's closing moments";
    bot->Tap(parts.settingsButton);
    ASSERT_TRUE(parts.settings->IsOpen());
    SettingsPopup* popup = parts.settings->Popup();
    if (quit)
      popup->QuitGame();
    else
      popup->RestartGame();
    popup->Confirm();
    EXPECT_EQ(leaves, 1);
    ASSERT_EQ(kept.size(), 1u) << "the finished session is kept";
    EXPECT_EQ(kept[0]->GetBonusStatus(), 0);
    Seconds(10);
    EXPECT_TRUE(logs.empty()) << "and not handed back as well";
    EXPECT_EQ(kept.size(), 1u);
    SettingsPopup::WithoutDirector = nullptr;
  }
}

}  // namespace

// The clock's seconds swell with the ten-seconds alert as the count comes down to 10, once,
// beside the per-second tick; the bonus round's clock, which starts at 10, gives no alert.
TEST_F(SessionFixture, TheClocksAlertMarksTheLastTenSecondsOnce) {
  Start(4242);
  WaitReady();
  parts.timer->OverrideDuration(12);
  engine::AudioToolkit::Instance().ClearPlayLog();
  int alertAt = -1;
  while (!parts.timer->TimeIsUp() && Plays("NQ_Larkmoor_Match_Countdown") < 12) {
    world.Step(kFrame);
    if (alertAt < 0 && Plays("NQ_Larkmoor_Match_Countdown_10s") > 0) alertAt = parts.timer->SecondsLeft();
  }
  EXPECT_EQ(alertAt, 10);
  EXPECT_EQ(Plays("NQ_Larkmoor_Match_Countdown_10s"), 1);
  WaitForIntro();
  bot->Tap(parts.introStart);
  WaitReady();
  Seconds(3);
  EXPECT_EQ(Plays("NQ_Larkmoor_Match_Countdown_10s"), 1) << "no alert for the bonus round's clock";
}

// The points popup's streak line pops in with the streak's blast: from the third rated hand in a
// row, not before.
TEST_F(SessionFixture, AStreakBonusPopsInWithItsBlast) {
  Start(20240611);
  WaitReady();
  engine::AudioToolkit::Instance().ClearPlayLog();
  std::vector<int> blasts;
  for (int i = 0; i < 3; ++i) {
    auto hand = bot->FindBest();  // the nuts: always rated
    ASSERT_TRUE(hand);
    bot->Trace(*hand);
    Seconds(3.2f);  // the hand's feedback: the value, then the points popup
    blasts.push_back(Plays("NQ_Larkmoor_Match_YellowBlast"));
    WaitReady();
  }
  EXPECT_EQ(Scored().back().streakCount, 3);
  EXPECT_EQ(blasts, (std::vector<int>{0, 0, 1}));
}
