// The play history: the age text, the best-hand cards, opening an entry, the tab built from a
// Vizo Revov record, and the stat tile.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/stats/play_history.h"
#include "app/stats/stats_stage.h"
#include "data/vizorevov_stats_data.h"
#include "poker/widgets/card_sprites.h"

using testing_support::StatsStage;

namespace {

engine::DateTime At(int y, int mo, int d, int h, int mi, int s = 0) {
  return *engine::DateTime::Create(y, mo, d, h, mi, s, 0, engine::DateTimeKind::Utc);
}

// Three Vizo Revov games, oldest first; the newest has no best hand, the middle one a bad time.
constexpr const char* kThreeGames = R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":3},
  "VizoRevovHistory":{"Scores":[1200,900,2300],"NumberOfHands":[8,6,11],"Streaks":[3,1,4],
    "BestHandScores":[500,300,610],"Nuts":[2,0,1],"Bonus":[3,1,2],
    "GamesTimes":["05/03/2026 10:00:00","bad time","07/03/2026 12:29:00"],
    "BestHandValues":[10,14,2,3,4, 13,13,13,5,5, -1,-1,-1,-1,-1],
    "BestHandSuits":[104,115,99,100,104, 104,115,100,99,104, -1,-1,-1,-1,-1]}})";

struct HistoryFixture : ::testing::Test {
  StatsStage stage;
  std::shared_ptr<engine::FakeDateClock> clock =
      std::make_shared<engine::FakeDateClock>(At(2026, 3, 7, 12, 30));
  engine::ScopedDateClock scopedClock{clock};

  HistoryFixture() {
    stage.world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
  }
  HistoryLog* Entry() {
    return stage.Make<HistoryLog>(StatsTemplates::kHistoryEntry, stage.Holder({1000, 700}));
  }
};

}  // namespace

TEST_F(HistoryFixture, AgeIsTheFirstFieldThatDiffers) {
  struct Case {
    engine::DateTime played, now;
    const char* text;
  } cases[] = {
      {At(2026, 3, 7, 11, 59, 40), At(2026, 3, 7, 11, 59, 55), "0 minutes ago"},
      {At(2026, 3, 7, 11, 58), At(2026, 3, 7, 11, 59), "1 minute ago"},
      {At(2026, 3, 7, 10, 59), At(2026, 3, 7, 11, 0), "1 hour ago"},
      {At(2026, 3, 7, 23, 50), At(2026, 3, 8, 0, 10), "1 day ago"},  // field-wise, not 20 minutes
      {At(2025, 12, 31, 22, 0), At(2026, 1, 1, 9, 0), "1 year ago"},
      {At(2026, 1, 9, 9, 0), At(2026, 4, 2, 9, 0), "3 months ago"},
      {At(2026, 3, 7, 12, 30), At(2026, 3, 7, 12, 0), "0 minutes ago"},  // a clock out of step
  };
  for (const Case& c : cases)
    EXPECT_EQ(HistoryLog::GetTimeString(c.played, c.now), c.text) << c.played.ToString();

  stage.localization->SetLanguage(SupportedLocales::French);
  EXPECT_EQ(HistoryLog::GetTimeString(At(2026, 3, 1, 9, 0), At(2026, 3, 7, 9, 0)),
            stage.localization->GetString("time_past_tense",
                                          {6, stage.localization->GetString("time_day_plural")}));
}

TEST_F(HistoryFixture, BestHandShowsFiveCardsOrNone) {
  HistoryLog* log = Entry();
  EXPECT_FALSE(log->_bestHandTransform->Owner()->ActiveSelf());
  log->SetBestHand({"00", "Ks", "Qs", "Js", "Ts"});
  EXPECT_FALSE(log->_bestHandTransform->Owner()->ActiveSelf());
  log->SetBestHand({"Th", "As", "2c", "3d", "4h"});
  ASSERT_TRUE(log->_bestHandTransform->Owner()->ActiveSelf());
  EXPECT_EQ(log->_cardValues[0]->SpriteName(), "value_T");
  EXPECT_EQ(log->_cardSuits[0]->SpriteName(), "suit_h");
  EXPECT_EQ(log->_cardValues[0]->GetColor(), CardSprites::SuitColor('h'));
  EXPECT_EQ(log->_cardValues[1]->GetColor(), CardSprites::SuitColor('s'));
  EXPECT_EQ(log->_cardValueShadows[1]->SpriteName(), "value_A");
  EXPECT_LT(log->_cardValueShadows[1]->GetColor().a, 0.5f);  // the shadow keeps its own tint
}

TEST_F(HistoryFixture, OpeningAnEntryShowsItsWholeBodyAndShuttingItReturns) {
  HistoryLog* log = Entry();
  for (int i = 0; i < 6; ++i) log->AddStat(static_cast<float>(i) + 0.5f, "Figure", false);
  log->SetBestHand({"Th", "As", "2c", "3d", "4h"});
  stage.pump.Frames(2);
  engine::LayoutElement* layout = log->_layout.Get();
  const float collapsed = layout->PreferredHeight();
  EXPECT_EQ(collapsed, layout->MinHeight());
  log->ToggleExpand();
  auto* body = log->_contentLayoutGroup->Owner()->GetComponent<engine::RectTransform>();
  EXPECT_FLOAT_EQ(layout->PreferredHeight(),
                  body->Height() + static_cast<float>(log->_contentLayoutGroup->Padding().bottom));
  EXPECT_GT(layout->PreferredHeight(), collapsed + 200);  // a second row of figures and the cards
  EXPECT_NEAR(log->_expanderTransform->Owner()->LocalRotation().EulerAngles().z, 180, 0.01f);
  log->ToggleExpand();
  EXPECT_EQ(layout->PreferredHeight(), collapsed);
  const float z = log->_expanderTransform->Owner()->LocalRotation().EulerAngles().z;
  EXPECT_NEAR(std::remainder(z, 360.0f), 0, 0.01f);  // a full turn
  EXPECT_EQ(log->Rows()[1]->_valueText->Text(), "1.50");
}

TEST_F(HistoryFixture, TabListsTheRecordsGamesNewestFirstAndTheirAgesMove) {
  auto* data = stage.world.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();
  data->NQInitialize();
  stage.Game(MiniGames::GameType::VizoRevov);
  ASSERT_TRUE(data->StatsFromServer(kThreeGames));
  auto* tab = stage.Make<PlayHistorySubScreen>(StatsTemplates::kHistoryTab, stage.Holder({1000, 1200}));
  ASSERT_TRUE(tab->IsInitialized());
  ASSERT_EQ(tab->Entries().size(), 3u);
  HistoryLog* newest = tab->Entries()[0].Get();
  ASSERT_EQ(newest->Rows().size(), 6u);
  EXPECT_EQ(newest->Rows()[0]->_valueText->Text(), "2300");
  EXPECT_EQ(newest->Rows()[0]->_nameText->Text(), "Score");
  EXPECT_EQ(newest->Rows()[5]->_valueText->Text(), "20%");
  EXPECT_FALSE(newest->_bestHandTransform->Owner()->ActiveSelf());
  EXPECT_EQ(newest->_timeStampText->Text(), "1 minute ago");
  EXPECT_EQ(tab->Entries()[1]->_timeStampText->Text(), "");  // no time, no age
  EXPECT_TRUE(tab->Entries()[2]->_bestHandTransform->Owner()->ActiveSelf());
  clock->Advance(engine::TimeSpan::FromHours(3));
  stage.pump.Frames(1);
  EXPECT_EQ(newest->_timeStampText->Text(), "3 hours ago");

  // Without statistics the tab is empty and still built.
  data->ClearStats();
  auto* empty = stage.Make<PlayHistorySubScreen>(StatsTemplates::kHistoryTab, stage.Holder({1000, 1200}));
  EXPECT_TRUE(empty->IsInitialized());
  EXPECT_TRUE(empty->Entries().empty());
}

TEST(StatControllerText, PercentagesRoundToWholeNumbers) {
  struct Case {
    const char* value;
    const char* culture;
    const char* shown;
  } cases[] = {{"66.7%", "", "67%"}, {"12.5%", "", "12%"}, {"13.5%", "", "14%"},
               {"66,7%", "fr", "67%"}, {"abc%", "", "abc%"}, {"40", "", "40"}, {"%", "", "%"}};
  for (const Case& c : cases) {
    engine::ScopedCulture culture(c.culture);
    EXPECT_EQ(StatController::ValueText(c.value), c.shown) << c.value;
  }
}
