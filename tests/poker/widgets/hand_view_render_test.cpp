// Renders three hold'em hand views at a showdown and keeps the picture
// (screenshots/holdem-hand-views.png in the test's build folder).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "poker/widgets/card_controller.h"
#include "poker/widgets/card_sprites.h"
#include "poker/widgets/hand_controller.h"
#include "poker/widgets/hand_view_templates.h"
#include "support/drawn_card.h"
#include "support/table_stage.h"
#include "ui/localization/localization_manager.h"

namespace {

using TablePoker::Card;
using testing_support::DrawnSide;
using testing_support::Side;
using TablePoker::HandController;
using Modes = HandController::LabelModes;
using States = HandLabelHandler::States;

// Each text must be one that Card::FromText accepts, because its result is dereferenced with no
// check. The cards keep the order of the texts.
std::vector<Card> Cards(std::initializer_list<const char*> texts) {
  std::vector<Card> cards;
  for (const char* t : texts) cards.push_back(*Card::FromText(t));
  return cards;
}

TEST(HandViewRendering, ShowdownScreenshot) {
  testing_support::TableStage stage(540, 760, 1.0f / 30);
  engine::World& world = stage.world;
  testing_support::FramePump& pump = stage.pump;
  auto* localization = world.CreateObject("Localization")->AddComponent<LocalizationManager>();
  ASSERT_TRUE(localization->SetLanguage(SupportedLocales::English));
  world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();

  // Seat 1 picked and won with a flush; seat 2 lost with a pair; seat 3 still face down.
  const std::vector<Card> board = Cards({"Qh", "Jh", "2s", "4h", "5c"});
  // The flush is A K Q J 4 of hearts: Ah and Kh from seat 1, and Qh, Jh and 4h from the board.
  // That leaves 2s and 5c as the board cards to dim.
  const std::vector<Card> winners = Cards({"Qh", "Jh", "4h", "Kh", "Ah"});
  struct Seat {
    std::vector<Card> cards;
    float y;
  };
  const Seat seats[] = {
      {Cards({"Ah", "Kh"}), 560}, {Cards({"Qs", "Qd"}), 180}, {Cards({"7c", "8c"}), -200}};
  std::vector<HandController*> hands;
  for (int i = 0; i < 3; ++i) {
    HandController* hand =
        TablePoker::BuildHandView(world, stage.canvas, "Hand" + std::to_string(i + 1));
    hand->Owner()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, seats[i].y});
    hands.push_back(hand);
  }
  // The lambda is called on the spot. Labels, outlines, fold chip and particles are switched off
  // for the board, so further down it is given only cards and a fade.
  HandController* boardView = [&] {
    TablePoker::HandViewLayout layout;
    layout.cards = 5;
    layout.cardWidth = 130;
    layout.cardHeight = 182;
    layout.labels = layout.outlines = layout.foldChip = layout.winParticles = false;
    HandController* view = TablePoker::BuildHandView(world, stage.canvas, "Board", layout);
    view->Owner()->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, -600});
    return view;
  }();
  pump.Frames(1);

  pump.InFrame([&] {
    // Seat 3 gets its real cards too and is dealt face down by the flag, so the check for backs
    // below is made on a view that has faces to hide.
    for (int i = 0; i < 3; ++i) hands[i]->PlaceCards(seats[i].cards, i == 2);
    boardView->PlaceCards(board, false);
  });
  pump.Frames(12);
  pump.InFrame([&] {
    hands[0]->SetLabelMode(Modes::HandRank);
    hands[0]->SetLabelText(localization->GetString("match_flush"));
    hands[0]->SetLabelState(States::Positive);
    hands[0]->SetPrimaryOutlineVisible(true);
    hands[0]->SetSecondaryOutlineVisible(true);
    // A card stays bright only when the list holds that very card, value and suit. Seat 1's Ah and
    // Kh are in it, while seat 2's Qs does not match Qh, so the same list dims it.
    hands[0]->SetFade(winners);
    hands[1]->SetLabelMode(Modes::Equity);
    hands[1]->SetLabelText("31");
    hands[1]->SetLabelState(States::Negative);
    hands[1]->SetFade(winners);
    hands[2]->SetLabelMode(Modes::HandIndex);
    hands[2]->SetLabelText(localization->GetString("strongest_hand_label") + " 3");
    hands[2]->ShowFoldChip(true);
    boardView->SetFade(winners);
  });
  pump.Frames(12);
  // Index 0 is Ah for seat 1 and Qs for seat 2; index 2 on the board is 2s, which the flush does
  // not use.
  EXPECT_FALSE(hands[0]->_cardControllers[0].Get()->Faded());
  EXPECT_TRUE(hands[1]->_cardControllers[0].Get()->Faded());
  EXPECT_TRUE(boardView->_cardControllers[2].Get()->Faded());

  stage.Keep("holdem-hand-views.png");
  // Faded above reads the widget's own state. The checks from here on judge the drawn picture, so
  // they also catch a card painted on the wrong side.
  const engine::Snapshot shot = stage.Draw();
  for (int i = 0; i < 3; ++i)
    for (const auto& card : hands[i]->_cardControllers)
      EXPECT_EQ(DrawnSide(shot, *card), i == 2 ? Side::Back : Side::Face) << "seat " << i + 1;
  for (const auto& card : boardView->_cardControllers) EXPECT_EQ(DrawnSide(shot, *card), Side::Face);
}

// A hand dealt face down shows no face in any frame from the one it is dealt in: a new view, a
// view that showed a hand face up and put it away, and one whose object was switched off and on.
TEST(HandViewRendering, AFaceDownDealShowsNoFaceFromItsFirstFrame) {
  const std::vector<Card> shown = Cards({"Ah", "Kh"}), hidden = Cards({"7c", "8d"});
  // The function brings a view into the state it has when the face-down deal comes. It gets the
  // pump because some of these states need frames to pass.
  struct Case {
    const char* name;
    std::function<void(HandController*, testing_support::FramePump&)> before;
  };
  const Case cases[] = {
      {"a new view", [](HandController*, testing_support::FramePump&) {}},
      {"after a hand face up, put away",
       [&](HandController* hand, testing_support::FramePump& pump) {
         pump.InFrame([&] { hand->PlaceCards(shown, false); });
         pump.Frames(12);
         pump.InFrame([&] { hand->RemoveCards(); });
         pump.Frames(12);
       }},
      {"after a hand face up, its object switched off and on",
       [&](HandController* hand, testing_support::FramePump& pump) {
         pump.InFrame([&] { hand->PlaceCards(shown, false); });
         pump.Frames(12);
         // Nothing puts the cards away here: the object goes off while the hand is face up, so the
         // deal meets a view that last showed Ah and Kh.
         hand->Owner()->SetActive(false);
         pump.Frames(1);
         hand->Owner()->SetActive(true);
       }},
  };
  for (const Case& c : cases) {
    testing_support::TableStage stage(540, 400, 1.0f / 60);
    stage.world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
    HandController* hand = TablePoker::BuildHandView(stage.world, stage.canvas, "Hand");
    stage.pump.Frames(1);
    c.before(hand, stage.pump);
    stage.pump.InFrame([&] { hand->PlaceCards(hidden, true); });
    // The picture is drawn before the pump moves on, so frame 1 is the one in which the cards are
    // dealt. Until the 20 frames are over the check only forbids a face; after them it requires
    // the back.
    for (int frame = 1; frame <= 20; ++frame) {
      const engine::Snapshot shot = stage.Draw();
      for (const auto& card : hand->_cardControllers)
        EXPECT_NE(DrawnSide(shot, *card), Side::Face) << c.name << ", frame " << frame;
      stage.pump.Frames(1);
    }
    const engine::Snapshot settled = stage.Draw();
    for (const auto& card : hand->_cardControllers)
      EXPECT_EQ(DrawnSide(settled, *card), Side::Back) << c.name << ": dealt face down";
  }
}

}  // namespace
