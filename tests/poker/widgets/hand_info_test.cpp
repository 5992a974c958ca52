// The rows a hand info provider makes (the row itself: hand_view_test.cpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/ui_builder.h"
#include "poker/poker_services.h"
#include "poker/widgets/card_sprites.h"
#include "poker/widgets/hand_info.h"

namespace {

// Sets up what a row needs before any is made: initialized card sprites, a canvas and the
// registered row templates.
struct HandInfoRows : ::testing::Test {
  engine::World world;
  engine::SceneObject* canvas = nullptr;
  HandInfoRows() {
    world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
    canvas = engine::CreateCanvas(world, "Canvas").object;
    RegisterHandInfoTemplates(engine::TemplateRegistry::Of(world));
  }
  // The text lookup is global and outlives the fixture, so it is reset for the tests that follow.
  ~HandInfoRows() override { TablePoker::PokerServices::SetTextLookup(nullptr); }
};

TEST_F(HandInfoRows, AProviderMakesOneRowPerEntryInOrderWithLocalizedTexts) {
  // Wrapping the key in angle brackets shows that a text went through the lookup and was not
  // copied from the entry.
  TablePoker::PokerServices::SetTextLookup([](const std::string& key) { return "<" + key + ">"; });
  engine::SceneObject* list = engine::CreateUIObject(world, "Hands", canvas);
  // The list stays inactive while its content is filled in, because the provider makes its rows on
  // activation and would otherwise find no entries.
  list->SetActive(false);
  auto* provider = list->AddComponent<HandInfoProvider>();
  provider->_handContent = {{"match_pair", "pair_desc", {"2c", "2d"}},
                            {"match_flush", "flush_desc", {"3s", "7s", "8s", "As", "5s"}},
                            {"match_royalFlush", "royal_desc", {"Th", "Jh", "Qh", "Kh", "Ah"}}};
  list->SetActive(true);
  // Passing true includes inactive children in the search.
  const std::vector<HandInfo*> rows = list->GetComponentsInChildren<HandInfo>(true);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->_handNameText->Text(), "<match_pair>");
  EXPECT_EQ(rows[1]->_handDescText->Text(), "<flush_desc>");
  EXPECT_EQ(rows[2]->_handNameText->Text(), "<match_royalFlush>");
  EXPECT_EQ(rows[2]->_cardRanks[0]->SpriteName(), "value_T");
  // Index 4 is the fifth card of the flush, 5s, so the given card order is kept unsorted.
  EXPECT_EQ(rows[1]->_cardSuits[4]->SpriteName(), "suit_s");
}

}  // namespace
