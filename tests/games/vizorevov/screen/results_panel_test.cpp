// The Vizo Revov views around the results: the results panel filled from a session's log, the
// info screen's rows and the last-hands widget.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "games/vizorevov/screen/card_tile.h"
#include "games/vizorevov/screen/results_panel.h"
#include "poker/widgets/card_sprites.h"
#include "poker/widgets/hand_info.h"
#include "screen_fixture.h"
#include "games/vizorevov/test_boards.h"

namespace {

using Tier = VizoRevov::TopResultModifier;
using VizoRevov::GameLog;

// The rank is worked out from the parsed cards, so it can't disagree with them: "2c 2d 5s 12h 7c"
// gives a pair, its 12 being a queen. Tier, streak and points go in exactly as passed with no
// scoring rule run, so a test can pair any hand with any points.
GameLog::ScoringLog Scored(const char* hand, Tier tier, int streak, int points) {
  GameLog::ScoringLog log;
  log.hand = vr_test::H(hand);
  log.rank = static_cast<int>(log.hand.HandRank());
  log.topResult = tier;
  log.streakCount = streak;
  log.totalPoints = points;
  return log;
}

// A log that shares the base class but is not a GameLog, with just enough overridden to be
// instantiated. It lets a test hand the panel a log of the wrong kind.
struct OtherLog : GameLogBase {
  std::string Serialize() const override { return "{}"; }
  int32_t TotalScore() const override { return 5; }
};

struct ResultsPanel : vr_screen::ScreenFixture {
  VizoRevovResults* panel = nullptr;
  ResultsPanel() {
    // The sprite holder is created and initialised by hand before the panel, since the tests
    // compare the names of the card sprites the panel shows.
    world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
    panel = engine::TemplateRegistry::Of(world).Instantiate<VizoRevovResults>(VizoRevovScreen::kResultsScreen,
                                                                              game->Canvas());
  }
  // Entries run from Pair at index 0 to Royal Flush at index 8, so a straight is counted at index
  // 3.
  std::vector<std::string> Counts() const {
    std::vector<std::string> out;
    for (const auto& text : panel->_matchesText) out.push_back(text->Text());
    return out;
  }
  // Reads the value sprites and leaves the suits out; a case that matters for suits has to check
  // _cardSuits itself.
  std::vector<std::string> Values() const {
    std::vector<std::string> out;
    for (const auto& image : panel->_bestHand->_cardRanks) out.push_back(image->SpriteName());
    return out;
  }
};

// One panel serves all the cases, so each Init has to replace what the case before left behind.
// The order of the cases matters too: the checks after the loop rely on the last one's state.
TEST_F(ResultsPanel, FillsTheBestHandTheCountsTheStreakAndTheBonusFromTheLog) {
  ASSERT_TRUE(panel);
  ASSERT_EQ(panel->_matchesText.size(), 9u) << "Pair to Royal Flush";
  // In the third case the four sixes would count at index 6, but their BonusHand10 tier keeps that
  // at 0 and shows as "+10%" instead. The streak follows neither the first nor the last log: 0
  // then 1 shows 1, and 3 then 0 shows 3.
  struct Case {
    const char* what;
    std::vector<GameLog::ScoringLog> logs;
    bool bestHand;
    const char* name;
    std::vector<std::string> values;  // the best hand's value sprites, in traced order
    std::vector<std::string> counts;
    const char* streak;
    const char* bonus;
  } cases[] = {
      {"nothing scored", {}, false, "", {}, {"0", "0", "0", "0", "0", "0", "0", "0", "0"}, "0", "0%"},
      {"ten to ace, traced out of order, beats a pair",
       {Scored("2c 2d 5s 12h 7c", Tier::Low, 0, 120), Scored("12h 10s 14c 11d 13s", Tier::Nut, 1, 900)},
       true,
       "Straight",
       {"value_Q", "value_T", "value_A", "value_J", "value_K"},
       {"1", "0", "0", "1", "0", "0", "0", "0", "0"},
       "1",
       "0%"},
      {"a bonus hand at 10 % is not counted with the ranks",
       {Scored("9c 9d 5s 12h 7c", Tier::High, 3, 300), Scored("6c 6d 6h 6s 2c", Tier::BonusHand10, 0, 30)},
       true,
       "Pair",
       {"value_9", "value_9", "value_5", "value_Q", "value_7"},
       {"1", "0", "0", "0", "0", "0", "0", "0", "0"},
       "3",
       "+10%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh log for each case keeps hands from an earlier case out of the counts.
    auto log = std::make_shared<GameLog>();
    for (const GameLog::ScoringLog& s : c.logs) log->AddScoringLog(s);
    panel->Init(log);
    EXPECT_EQ(panel->_bestHand->Owner()->ActiveSelf(), c.bestHand);
    EXPECT_EQ(panel->_noBestHand->ActiveSelf(), !c.bestHand);
    // With no best hand just the visibility is checked, as the hidden widget's texts and sprites
    // don't matter.
    if (c.bestHand) {
      EXPECT_EQ(panel->_bestHand->_handNameText->Text(), c.name);
      EXPECT_EQ(panel->_bestHand->_handDescText->Text(), "");
      EXPECT_EQ(Values(), c.values);
    }
    EXPECT_EQ(Counts(), c.counts);
    EXPECT_EQ(panel->_streakText->Text(), c.streak);
    EXPECT_EQ(panel->_bonusText->Text(), c.bonus);
  }
  EXPECT_EQ(panel->_bestHand->_cardSuits[1]->SpriteName(), "suit_d") << "the last case's 9d";

  // Another game's log leaves the panel as it was.
  panel->Init(std::make_shared<OtherLog>());
  // Had the panel been cleared, this would read "0%", as it does for an empty log.
  EXPECT_EQ(panel->_bonusText->Text(), "+10%");
}

TEST_F(ResultsPanel, TheLastHandsShowTheNewestFirstAndThePreviousBelow) {
  engine::SceneObject* root = engine::CreateUIObject(world, "LastHands", game->Canvas());
  auto* controller = root->AddComponent<LastHandsController>();
  LastHandDataHelper* rows[2];
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject* row = engine::CreateUIObject(world, "Row", root);
    rows[i] = row->AddComponent<LastHandDataHelper>();
    rows[i]->_score = row->AddComponent<engine::Label>();
    rows[i]->_handName = engine::CreateUIObject(world, "Name", row)->AddComponent<engine::Label>();
  }
  // Both rows are wired before Initialize, which hides them until a hand arrives.
  controller->_lastHandDataHelper = rows[0];
  controller->_secondLastHandDataHelper = rows[1];
  controller->Initialize();
  EXPECT_FALSE(rows[0]->Owner()->ActiveSelf());
  EXPECT_FALSE(rows[1]->Owner()->ActiveSelf());
  controller->AddHand(Scored("2c 2d 5s 12h 7c", Tier::Low, 0, 1250));
  EXPECT_TRUE(rows[0]->Owner()->ActiveSelf());
  EXPECT_FALSE(rows[1]->Owner()->ActiveSelf()) << "no previous hand yet";
  EXPECT_EQ(rows[0]->_score->Text(), "1,250");
  EXPECT_EQ(rows[0]->_handName->Text(), "PAIR");
  // The second hand takes the top row and pushes the pair, with its score, down to the lower one.
  controller->AddHand(Scored("3s 7s 8s 14s 5s", Tier::High, 1, 400));
  EXPECT_EQ(rows[0]->_handName->Text(), "FLUSH");
  EXPECT_TRUE(rows[1]->Owner()->ActiveSelf());
  EXPECT_EQ(rows[1]->_score->Text(), "1,250");
  EXPECT_EQ(rows[1]->_handName->Text(), "PAIR");
  // One hand is added after the reset. If the flush were still remembered it would move into the
  // lower row, so a hidden row shows that the stored hand is gone and not just its display.
  controller->Initialize();
  controller->AddHand(Scored("9c 9d 5s 12h 7c", Tier::High, 0, 10));
  EXPECT_FALSE(rows[1]->Owner()->ActiveSelf()) << "forgotten by Initialize";
}

// The info screen's ten rows go in order before the holder's two trailing children.
TEST_F(ResultsPanel, TheInfoScreenListsTheTenRanksBeforeTheHoldersTrailingChildren) {
  constexpr const char* kRow = "Test/CardHandRow";
  // CreateCardHands finds its row by this key, so the template is registered first. The title
  // label sits on the row itself, the message on a child.
  engine::TemplateRegistry::Of(world).Register(kRow, [](engine::World& w, engine::SceneObject* parent) {
    engine::SceneObject* row = engine::CreateUIObject(w, "Row", parent);
    auto* builder = row->AddComponent<CardHandBuilderController>();
    builder->_title = row->AddComponent<engine::Label>();
    builder->_message = engine::CreateUIObject(w, "Message", row)->AddComponent<engine::Label>();
    return row;
  });
  engine::SceneObject* holder = engine::CreateUIObject(world, "Holder", game->Canvas());
  // One leading child and two trailing ones tell the right position apart from rows put first or
  // appended last: 1 + 10 + 2 makes 13, with the ranks at indices 1 to 10.
  engine::CreateUIObject(world, "Header", holder);
  engine::CreateUIObject(world, "Spacer", holder);
  engine::CreateUIObject(world, "Footer", holder);
  auto* info = holder->AddComponent<VizoRevovInfoScreenController>();
  info->_cardHandPrefab = kRow;
  info->_cardHandHolder = holder;
  info->CreateCardHands();
  const auto& children = holder->Children();
  ASSERT_EQ(children.size(), 13u);
  EXPECT_EQ(children[0]->Name(), "Header");
  EXPECT_EQ(children[11]->Name(), "Spacer");
  EXPECT_EQ(children[12]->Name(), "Footer");
  // Strongest first, the reverse of the results panel's counts, and with High Card added, which
  // has no count there.
  const char* titles[] = {"ROYAL FLUSH", "STRAIGHT FLUSH", "4 OF A KIND", "FULL HOUSE", "FLUSH",
                          "STRAIGHT",    "3 OF A KIND",    "TWO PAIR",    "PAIR",       "HIGH CARD"};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(children[1 + i]->GetComponent<CardHandBuilderController>()->_title->Text(), titles[i]) << i;
  EXPECT_EQ(children[10]->GetComponent<CardHandBuilderController>()->_message->Text(),
            "A single card, ranked by value. Cannot be selected in Vizo Revov");
}

}  // namespace
