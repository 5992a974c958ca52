// The hand info row and its provider: which sprite and colour each card image gets, what is
// left alone, and the rows a provider makes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "poker/poker_services.h"
#include "poker/widgets/card_sprites.h"
#include "poker/widgets/hand_info.h"
#include "ui/palette/color_palette.h"

namespace {

struct HandInfoRows : ::testing::Test {
  engine::World world;
  engine::SceneObject* canvas = nullptr;
  HandInfoRows() {
    world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
    canvas = engine::CreateCanvas(world, "Canvas").object;
    RegisterHandInfoTemplates(engine::TemplateRegistry::Of(world));
  }
  ~HandInfoRows() override { TablePoker::PokerServices::SetTextLookup(nullptr); }
};

TEST_F(HandInfoRows, EachCardGetsItsSuitItsValueInTheCardsColourAndTheValuesShadow) {
  auto* row = engine::TemplateRegistry::Of(world).Instantiate<HandInfo>(kHandInfoTemplate, canvas);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->_cardSuits.size(), 5u);
  const engine::Color shadow = row->_cardRankShadows[0]->GetColor();
  row->Initialize("Two Pair", "Two cards of one value and two of another", {"Th", "2s"});
  EXPECT_EQ(row->_handNameText->Text(), "Two Pair");
  EXPECT_EQ(row->_handDescText->Text(), "Two cards of one value and two of another");
  const engine::Color red = ColorPaletteManager::ThemeColor(ColorPaletteLookups::CardRed);
  const engine::Color black = ColorPaletteManager::ThemeColor(ColorPaletteLookups::CardBlack);
  struct Expected {
    const char* suit;
    const char* value;
    engine::Color colour;
  } cards[] = {{"suit_h", "value_T", red}, {"suit_s", "value_2", black}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(row->_cardSuits[i]->SpriteName(), cards[i].suit);
    EXPECT_EQ(row->_cardRanks[i]->SpriteName(), cards[i].value);
    EXPECT_EQ(row->_cardRanks[i]->GetColor(), cards[i].colour);
    EXPECT_EQ(row->_cardSuits[i]->GetColor(), cards[i].colour) << "white art, drawn in the colour too";
    EXPECT_EQ(row->_cardRankShadows[i]->SpriteName(), cards[i].value);
    EXPECT_EQ(row->_cardRankShadows[i]->GetColor(), shadow) << "the shadow keeps its own colour";
  }
  for (size_t i = 2; i < 5; ++i) EXPECT_EQ(row->_cardRanks[i]->SpriteName(), "") << "no card: left alone";

  // More cards than images: the five are shown, the rest dropped.
  row->Initialize({"As", "Ks", "Qs", "Js", "Ts", "9s"});
  EXPECT_EQ(row->_cardRanks[4]->SpriteName(), "value_T");
}

TEST_F(HandInfoRows, AProviderMakesOneRowPerEntryInOrderWithLocalizedTexts) {
  TablePoker::PokerServices::SetTextLookup([](const std::string& key) { return "<" + key + ">"; });
  engine::SceneObject* list = engine::CreateUIObject(world, "Hands", canvas);
  list->SetActive(false);
  auto* provider = list->AddComponent<HandInfoProvider>();
  provider->_handContent = {{"match_pair", "pair_desc", {"2c", "2d"}},
                            {"match_flush", "flush_desc", {"3s", "7s", "8s", "As", "5s"}},
                            {"match_royalFlush", "royal_desc", {"Th", "Jh", "Qh", "Kh", "Ah"}}};
  list->SetActive(true);
  const std::vector<HandInfo*> rows = list->GetComponentsInChildren<HandInfo>(true);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->_handNameText->Text(), "<match_pair>");
  EXPECT_EQ(rows[1]->_handDescText->Text(), "<flush_desc>");
  EXPECT_EQ(rows[2]->_handNameText->Text(), "<match_royalFlush>");
  EXPECT_EQ(rows[2]->_cardRanks[0]->SpriteName(), "value_T");
  EXPECT_EQ(rows[1]->_cardSuits[4]->SpriteName(), "suit_s");
}

}  // namespace
