/*
 * Checks the widgets that show cards at the table: the lookup from card texts to sprites and
 * colours, the two-card hand view with its labels, outlines, fold chip and particles, and the row
 * that shows a five-card hand. The hand view tests call HandController and then read the parts it
 * drives. What a call sets directly, such as sprites, texts and animator parameters, is read at
 * once, but an animator state is read only after the pump has run a frame. Card art is registered
 * before a view or row is built, and the sound player is shared through PokerServices, so the
 * fixture sets it and takes it away again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/particles.h"
#include "framework/zj_debug.h"
#include "poker/poker_services.h"
#include "poker/widgets/card_controller.h"
#include "poker/widgets/card_sprites.h"
#include "poker/widgets/hand_controller.h"
#include "poker/widgets/hand_info.h"
#include "poker/widgets/hand_label_handler.h"
#include "poker/widgets/hand_outline_handler.h"
#include "poker/widgets/hand_view_templates.h"
#include "support/frame_pump.h"
#include "ui/palette/color_palette.h"

namespace {

using TablePoker::Card;
using TablePoker::CardController;
using TablePoker::HandController;
using Modes = HandController::LabelModes;
using States = HandLabelHandler::States;

// Expected colours are read from the palette, so the tests check which key a widget used and do
// not depend on the colour's numbers.
engine::Color Palette(ColorPaletteLookups key) {
  return ColorPaletteManager::ThemeColor(key);
}

TEST(CardSpritesLookup, CardTextsGiveSpritesAndTheSuitsColour) {
  engine::World world;
  // NQInitialize is not called here, since this test asks the component itself; the views and rows
  // in the other tests are built after that call.
  auto* sprites = world.CreateObject("CardSprites")->AddComponent<CardSprites>();
  struct Row {
    const char* text;
    const char* value;
    const char* suit;
    engine::Color colour;
  };
  // A suit letter other than h, s, c or d gives this plain black and an empty suit sprite. The
  // value is still looked up on its own, so "Kx" yields value_K.
  const engine::Color black(0, 0, 0, 1);
  const Row rows[] = {
      {"Th", "value_T", "suit_h", Palette(ColorPaletteLookups::CardRed)},
      {"2s", "value_2", "suit_s", Palette(ColorPaletteLookups::CardBlack)},
      {"Ac", "value_A", "suit_c", Palette(ColorPaletteLookups::CardBlack)},
      {"9d", "value_9", "suit_d", Palette(ColorPaletteLookups::CardRed)},
      {"0n", "", "", black},  // an open card in a scenario line
      {"Kx", "value_K", "", black},
  };
  for (const Row& r : rows) {
    // The order is the reverse of the card text: index 0 receives the suit's sprite and index 1
    // the value's.
    std::array<std::string, 2> got;
    engine::Color colour;
    sprites->GetSprites(r.text, got, colour);
    EXPECT_EQ(got[1], r.value) << r.text;
    EXPECT_EQ(got[0], r.suit) << r.text;
    EXPECT_EQ(colour, r.colour) << r.text;
  }
  // The list starts at the two, so a card's index is its value minus 2: ten is at 10 - 2 = 8 and
  // the ace at 14 - 2 = 12.
  EXPECT_EQ(sprites->CardValues[8], "value_T");
  EXPECT_EQ(sprites->CardValues[12], "value_A");
  // The capture starts after the table above, so the count covers only the "1h" lookup.
  ZJDebug::Capture log;
  std::array<std::string, 2> got;
  engine::Color colour;
  sprites->GetSprites("1h", got, colour);
  EXPECT_EQ(got[1], "");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "a value outside 2..14 is the caller's error";
}

// A two-card hand view from the template, with the card art registered.
struct HandViewFixture : ::testing::Test {
  engine::World world;
  // Must stay declared after world: members are built in order of declaration, and the pump is
  // built on the world.
  testing_support::FramePump pump{world, 0.05f};
  HandController* hand = nullptr;
  std::vector<std::string> sounds;

  HandViewFixture() {
    world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
    TablePoker::PokerServices::SetSoundPlayer([this](const std::string& s) { sounds.push_back(s); });
    hand = TablePoker::BuildHandView(world, nullptr, "Hand");
    pump.Frames(1);
  }
  // The sound player captures this fixture. Left in place, it would write to the sounds of a
  // destroyed object when a later test deals cards.
  ~HandViewFixture() override { TablePoker::PokerServices::SetSoundPlayer(nullptr); }
  // The index is not checked; the template's view has two cards, so only 0 and 1 are valid.
  CardController* View(int i) const { return hand->_cardControllers[static_cast<size_t>(i)].Get(); }
  engine::Image* ValueImage(int i) const { return View(i)->_valueImage.Get(); }
  engine::Image* SuitImage(int i) const { return View(i)->_suitImage.Get(); }
  engine::Animator* Animator() const { return hand->_animator.Get(); }
  HandLabelHandler* Label(Modes mode) const {
    switch (mode) {
      case Modes::Default:
        return hand->_defaultLabelHandler.Get();
      case Modes::HandIndex:
        return hand->_handIndexLabelHandler.Get();
      case Modes::Equity:
        return hand->_equityLabelHandler.Get();
      default:
        return hand->_handRankLabelHandler.Get();
    }
  }
};

TEST_F(HandViewFixture, PlacingCardsSetsTheFacesPlaysTheDealSoundAndComesIn) {
  hand->PlaceCards(std::vector<Card>{Card(10, 'h'), Card(2, 's')}, false);
  // One entry for two cards: the sound belongs to the deal, not to each card.
  EXPECT_EQ(sounds, std::vector<std::string>{"NQ_Larkmoor_AIOF_Hand_Deal"});
  EXPECT_EQ(ValueImage(0)->SpriteName(), "value_T");
  EXPECT_EQ(SuitImage(0)->SpriteName(), "suit_h");
  EXPECT_EQ(ValueImage(0)->GetColor(), Palette(ColorPaletteLookups::CardRed));
  EXPECT_EQ(SuitImage(1)->GetColor(), Palette(ColorPaletteLookups::CardBlack));
  EXPECT_EQ(View(1)->CurrentCard(), Card(2, 's'));
  pump.Frames(1);
  EXPECT_TRUE(Animator()->IsInState("Up"));
  pump.InFrame([&] { hand->SetFlipped(true); });
  pump.Frames(1);
  EXPECT_TRUE(Animator()->IsInState("TurnDown"));
  pump.InFrame([&] { hand->RemoveCards(); });
  pump.Frames(1);
  EXPECT_TRUE(Animator()->IsInState("ExitFlipped")) << "a face-down row leaves face down";
  pump.InFrame([&] { hand->PlaceCards(true); });
  pump.Frames(1);
  EXPECT_TRUE(Animator()->IsInState("Down")) << "face down while Flipped is set";
}

TEST_F(HandViewFixture, OneCardForTwoViewsFillsTheFirstOnly) {
  // Both views get a card first, so a view that is skipped below can be told from one that was
  // cleared: it still shows the king of diamonds.
  hand->PopulateCardInfo(std::vector<Card>{Card(14, 'c'), Card(13, 'd')});
  hand->PlaceCards(std::vector<Card>{Card(3, 'h')}, false);
  EXPECT_EQ(ValueImage(0)->SpriteName(), "value_3");
  EXPECT_EQ(ValueImage(1)->SpriteName(), "value_K");
  EXPECT_EQ(View(1)->CurrentCard(), Card(13, 'd'));
  // An open slot leaves its view as it was.
  const std::vector<std::optional<Card>> board = {std::nullopt, Card(5, 's')};
  // Slots are matched to views by position. The open slot uses up view 0, so the five of spades
  // goes to view 1 and view 0 keeps its three of hearts.
  hand->PopulateCardInfo(board);
  EXPECT_EQ(View(0)->CurrentCard(), Card(3, 'h'));
  EXPECT_EQ(ValueImage(1)->SpriteName(), "value_5");
}

TEST_F(HandViewFixture, ACardWithNoSuitIsLoggedAndForgotten) {
  hand->PopulateCardInfo(std::vector<Card>{Card(9, 'h')});
  ZJDebug::Capture log;
  // The value 9 is valid and only the suit is not, yet the whole card is refused. Afterwards the
  // view counts as empty although its images still show the nine of hearts, so CurrentCard and the
  // picture can differ.
  hand->PopulateCardInfo(std::vector<Card>{Card(9, 'x')});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CardPlacer::PlaceCards - Invalid suit x"));
  EXPECT_FALSE(View(0)->CurrentCard());
  EXPECT_EQ(SuitImage(0)->SpriteName(), "suit_h") << "the images stay as they were";
}

TEST_F(HandViewFixture, FadeDimsTheCardsOutsideTheWinningFiveAndEmptyViews) {
  // One card for two views leaves view 1 empty, which the fade checks below depend on.
  hand->PopulateCardInfo(std::vector<Card>{Card(14, 's')});
  hand->SetFade({Card(14, 's'), Card(14, 'd')});
  EXPECT_FALSE(View(0)->Faded());
  EXPECT_TRUE(View(1)->Faded()) << "a view with no card is dimmed";
  EXPECT_TRUE(View(1)->_fadeMask.Get()->ActiveSelf());
  hand->SetFade({Card(14, 'd')});
  EXPECT_TRUE(View(0)->Faded()) << "same value, other suit";
  hand->TurnOffFade();
  EXPECT_FALSE(View(0)->Faded());
  EXPECT_FALSE(View(1)->Faded());
  hand->SetFade({});
  hand->ClearCards();
  EXPECT_FALSE(View(0)->CurrentCard());
  EXPECT_FALSE(View(0)->Faded());
  EXPECT_EQ(ValueImage(0)->SpriteName(), "value_A") << "clearing keeps the faces";
}

TEST_F(HandViewFixture, ALabelModeShowsOnlyItsLabel) {
  hand->SetLabelMode(Modes::Equity);
  EXPECT_EQ(hand->CurrentLabel(), Label(Modes::Equity));
  for (Modes m : {Modes::Default, Modes::HandIndex, Modes::Equity, Modes::HandRank})
    EXPECT_EQ(Label(m)->Owner()->ActiveSelf(), m == Modes::Equity);
  // Callers pass the bare number; the equity label's own format adds the percent sign.
  hand->SetLabelText("45");
  EXPECT_EQ(Label(Modes::Equity)->_valueLabel.Get()->Text(), "45%");
  hand->SetLabelState(States::Positive);
  EXPECT_EQ(Label(Modes::Equity)->_background.Get()->GetColor(),
            Palette(ColorPaletteLookups::LabelBackgroundPositive));
  hand->SetLabelVisible(false);
  EXPECT_FALSE(Label(Modes::Equity)->Owner()->ActiveSelf());
  // The equity label was hidden just above. An unknown mode keeps it as the current label but does
  // not bring it back into view, so all four objects stay off.
  hand->SetLabelMode(static_cast<Modes>(9));
  EXPECT_EQ(hand->CurrentLabel(), Label(Modes::Equity)) << "an unknown mode keeps the label";
  for (Modes m : {Modes::Default, Modes::HandIndex, Modes::Equity, Modes::HandRank})
    EXPECT_FALSE(Label(m)->Owner()->ActiveSelf());
}

TEST_F(HandViewFixture, WithNoLabelForTheModeTheLabelCallsDoNothing) {
  hand->SetLabelMode(Modes::HandRank);
  hand->SetLabelText("Flush");
  // The handler goes away before the switch to its mode. The switch still hides the hand rank
  // label and leaves no current label, so the three calls after it have no target and must not
  // fall back to the old one, which keeps "Flush".
  hand->_equityLabelHandler = nullptr;
  hand->SetLabelMode(Modes::Equity);
  EXPECT_EQ(hand->CurrentLabel(), nullptr);
  hand->SetLabelText("12");
  hand->SetLabelState(States::Negative);
  hand->SetLabelVisible(true);
  EXPECT_EQ(Label(Modes::HandRank)->_valueLabel.Get()->Text(), "Flush");
  EXPECT_FALSE(Label(Modes::HandRank)->Owner()->ActiveSelf());
}

TEST_F(HandViewFixture, AHiddenHandViewIgnoresFlipsAndExits) {
  hand->PlaceCards(false);
  pump.Frames(1);
  hand->Owner()->SetActive(false);
  // Both calls arrive while the object is off and must leave no parameter behind; one that stayed
  // set could make the row turn or leave as soon as the object is on again.
  hand->SetFlipped(true);
  hand->RemoveCards();
  hand->Owner()->SetActive(true);
  EXPECT_FALSE(Animator()->GetBool("Flipped"));
  EXPECT_FALSE(Animator()->GetBool("Exit"));
}

TEST_F(HandViewFixture, TheFoldChipAndTheWinParticles) {
  hand->ShowFoldChip(true);
  EXPECT_TRUE(hand->_foldChip.Get()->ActiveSelf());
  hand->ClearCards();
  EXPECT_FALSE(hand->_foldChip.Get()->ActiveSelf());
  // A child system plays with its parent.
  engine::ParticleEmitter* main = hand->_winParticles[0].Get();
  // The child is created after the view was built and is not put into _winParticles, so it plays
  // only if the call reaches down from the main emitter's object.
  auto* sparkle =
      world.CreateObject("Sparkle", main->Owner())->AddComponent<engine::ParticleEmitter>();
  hand->ActivateWinParticles();
  EXPECT_TRUE(main->IsPlaying());
  EXPECT_TRUE(sparkle->IsPlaying());
  // No frame has run since the call, so the first particles must come out at once.
  EXPECT_GT(main->ParticleCount(), 0);
}

TEST_F(HandViewFixture, OutlinesFireOnlyWhenTheyChange) {
  auto* outlines = hand->_outlineHandler.Get();
  engine::Animator* primary = outlines->_primaryOutline.Get();
  hand->SetPrimaryOutlineVisible(true);
  EXPECT_TRUE(primary->GetBool("Enter"));
  // This frame uses up the Enter parameter. Without it, the first Enter would still be set below
  // and look like a second one.
  pump.Frames(1);
  EXPECT_TRUE(primary->IsInState("Shown"));
  hand->SetPrimaryOutlineVisible(true);
  EXPECT_FALSE(primary->GetBool("Enter")) << "already visible: no second Enter";
  hand->SetPrimaryOutlineVisible(false);
  EXPECT_TRUE(primary->GetBool("Exit"));
  // The visible flag changes with the call itself and does not wait for the exit animation, as no
  // frame has run since.
  EXPECT_FALSE(outlines->IsPrimaryVisible());
  // An inactive outline is left alone, its state unchanged.
  outlines->_alternateOutline.Get()->Owner()->SetActive(false);
  // The secondary outline of the hand view is the handler's alternate one. A request made while it
  // is inactive is dropped, not remembered.
  hand->SetSecondaryOutlineVisible(true);
  EXPECT_FALSE(outlines->IsAlternateVisible());
}

TEST(HandLabel, AStateColoursOnlyThePartsWithAKey) {
  engine::World world;
  engine::SceneObject* object = world.CreateObject("Label");
  auto* text = world.CreateObject("Value", object)->AddComponent<engine::Label>();
  auto* background = object->AddComponent<engine::Image>();
  auto* extra = world.CreateObject("Star", object)->AddComponent<engine::Image>();
  auto* label = object->AddComponent<HandLabelHandler>();
  label->_valueLabel = text;
  label->_background = background;
  label->_additionalElements = {engine::Handle<engine::Graphic>(extra)};
  // Only three keys are set. Positive has one for the background and one for the additional
  // elements but none for the value, so the text must keep the colour given to it by hand.
  label->_valueColorDefault = ColorPaletteLookups::LabelDefault;
  label->_backgroundColorPositive = ColorPaletteLookups::LabelBackgroundPositive;
  label->_additionalColorPositive = ColorPaletteLookups::Points;
  const engine::Color before(0.1f, 0.2f, 0.3f, 1);
  text->SetColor(before);
  label->SetState(States::Positive);
  EXPECT_EQ(text->GetColor(), before) << "no positive value key";
  EXPECT_EQ(background->GetColor(), Palette(ColorPaletteLookups::LabelBackgroundPositive));
  EXPECT_EQ(extra->GetColor(), Palette(ColorPaletteLookups::Points));
  label->SetState(States::Default);
  EXPECT_EQ(text->GetColor(), Palette(ColorPaletteLookups::LabelDefault));
  label->SetState(static_cast<States>(7));
  EXPECT_EQ(text->GetColor(), Palette(ColorPaletteLookups::LabelDefault));
  // The text replaces {0} in the format, so "2" becomes "Hand 2".
  label->_valueFormat = "Hand {0}";
  label->SetValueText("2");
  EXPECT_EQ(text->Text(), "Hand 2");
  // Only the handler's link is cleared. The label object lives on in the world, so its text can
  // still be read to show that nothing was written.
  label->_valueLabel = nullptr;
  label->SetValueText("3");  // nothing to write
  EXPECT_EQ(text->Text(), "Hand 2");
}

}  // namespace

namespace {

// A hand row from card texts: suits and values in the card's colour, shadows with the value's
// sprite in their own colour; cards past the texts keep what they showed.
TEST(HandInfoRow, CardTextsFillTheRowsImages) {
  engine::World world;
  world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
  HandInfo* row = BuildHandInfoRow(world, nullptr, "Row");
  // An assertion that ends the test, since the checks below index cards up to 4.
  ASSERT_EQ(row->_cardSuits.size(), 5u);
  // Taken before any card is shown, so it is the template's own shadow colour, which filling the
  // row must not replace.
  const engine::Color shadow = row->_cardRankShadows[0].Get()->GetColor();
  // The full list comes first so that the shorter one has something to leave behind: index 2 keeps
  // the ace from "Ad".
  row->Initialize({"Th", "2s", "Ad", "Kc", "9h"});
  row->Initialize({"Th", "2s"});
  EXPECT_EQ(row->_cardSuits[0].Get()->SpriteName(), "suit_h");
  EXPECT_EQ(row->_cardSuits[1].Get()->SpriteName(), "suit_s");
  EXPECT_EQ(row->_cardRanks[0].Get()->SpriteName(), "value_T");
  EXPECT_EQ(row->_cardRanks[1].Get()->SpriteName(), "value_2");
  EXPECT_EQ(row->_cardRanks[0].Get()->GetColor(), Palette(ColorPaletteLookups::CardRed));
  EXPECT_EQ(row->_cardRanks[1].Get()->GetColor(), Palette(ColorPaletteLookups::CardBlack));
  EXPECT_EQ(row->_cardSuits[0].Get()->GetColor(), Palette(ColorPaletteLookups::CardRed));
  EXPECT_EQ(row->_cardRankShadows[0].Get()->SpriteName(), "value_T");
  EXPECT_EQ(row->_cardRankShadows[0].Get()->GetColor(), shadow);
  EXPECT_EQ(row->_cardRanks[2].Get()->SpriteName(), "value_A") << "untouched by the shorter list";

  EXPECT_FALSE(row->_handNameText.Get()->Owner()->ActiveSelf());
  // Filling the row with cards alone left the name hidden; this overload writes the name and
  // description and switches the name's object on.
  row->Initialize("Flush", "Five cards of one suit", {"2h", "5h", "9h", "Jh", "Kh"});
  EXPECT_EQ(row->_handNameText.Get()->Text(), "Flush");
  EXPECT_EQ(row->_handDescText.Get()->Text(), "Five cards of one suit");
  EXPECT_TRUE(row->_handNameText.Get()->Owner()->ActiveSelf());
  EXPECT_EQ(row->_cardRanks[4].Get()->SpriteName(), "value_K");
}

}  // namespace
