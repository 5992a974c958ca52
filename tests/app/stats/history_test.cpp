// The play history: the age text, the best-hand cards, opening an entry, the tab built from a
// Vizo Revov record, and the stat tile.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "app/stats/play_history.h"
#include "app/stats/stats_stage.h"
#include "data/vizorevov_stats_data.h"
#include "poker/widgets/card_sprites.h"

using testing_support::StatsStage;

namespace {

// The result of Create is dereferenced directly, so the arguments must form a real date and time.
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

// The clock stands still at one minute after the newest game of kThreeGames and moves only when a
// test advances it, so ages are exact.
struct HistoryFixture : ::testing::Test {
  StatsStage stage;
  std::shared_ptr<engine::FakeDateClock> clock =
      std::make_shared<engine::FakeDateClock>(At(2026, 3, 7, 12, 30));
  // Members are initialised in the order they are declared, so this one has to stay below clock,
  // which it takes.
  engine::ScopedDateClock scopedClock{clock};

  HistoryFixture() {
    // The card images of an entry take their sprites by name, so the sprite object is set up
    // before a test makes its first entry.
    stage.world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
  }
  HistoryLog* Entry() {
    return stage.Make<HistoryLog>(StatsTemplates::kHistoryEntry, stage.Holder({1000, 700}));
  }
};

}  // namespace

// The age counts the time that has passed, over each unit's boundary, in each language's plural
// forms: en, de, es, fr, it, pt, ru.
TEST_F(HistoryFixture, AgeCountsTheTimePassedInEveryLanguage) {
  // The order is that of the columns in Case::text; a language added or moved here needs the same
  // change in every row below.
  const SupportedLocales locales[] = {SupportedLocales::English, SupportedLocales::German,
                                      SupportedLocales::Spanish, SupportedLocales::French,
                                      SupportedLocales::Italian, SupportedLocales::Portuguese,
                                      SupportedLocales::Russian};
  const engine::DateTime now = At(2026, 3, 7, 14, 11);
  // Units are cut down, not rounded: 3599 seconds are still 59 minutes, and a minute short of a
  // week is 6 days. A time ahead of the clock reads as just now. The counts 1, 2, 20 and 21 bring
  // out the Russian plurals, where 21 takes the form of 1 but 20 does not.
  struct Case {
    const char* what;
    // Each row has its own now, because the midnight case needs one just after the day changes.
    engine::DateTime played, now;
    const char* text[7];
  } cases[] = {
      {"59 s", now.AddSeconds(-59), now,
       {"just now", "gerade eben", "ahora mismo", "à l'instant", "proprio ora", "agora mesmo", "только что"}},
      {"60 s", now.AddSeconds(-60), now,
       {"1 minute ago", "vor 1 Minute", "hace 1 minuto", "il y a 1 minute", "1 minuto fa", "há 1 minuto",
        "1 минуту назад"}},
      {"2 min", now.AddMinutes(-2), now,
       {"2 minutes ago", "vor 2 Minuten", "hace 2 minutos", "il y a 2 minutes", "2 minuti fa", "há 2 minutos",
        "2 минуты назад"}},
      {"21 min, over the hour", At(2026, 3, 7, 13, 50), now,
       {"21 minutes ago", "vor 21 Minuten", "hace 21 minutos", "il y a 21 minutes", "21 minuti fa",
        "há 21 minutos", "21 минуту назад"}},
      {"59 min 59 s", now.AddSeconds(-3599), now,
       {"59 minutes ago", "vor 59 Minuten", "hace 59 minutos", "il y a 59 minutes", "59 minuti fa",
        "há 59 minutos", "59 минут назад"}},
      {"60 min", now.AddMinutes(-60), now,
       {"1 hour ago", "vor 1 Stunde", "hace 1 hora", "il y a 1 heure", "1 ora fa", "há 1 hora", "1 час назад"}},
      {"across midnight", At(2026, 3, 7, 23, 50), At(2026, 3, 8, 0, 10),
       {"20 minutes ago", "vor 20 Minuten", "hace 20 minutos", "il y a 20 minutes", "20 minuti fa",
        "há 20 minutos", "20 минут назад"}},
      {"23 h 59 min", now.AddMinutes(-(24 * 60 - 1)), now,
       {"23 hours ago", "vor 23 Stunden", "hace 23 horas", "il y a 23 heures", "23 ore fa", "há 23 horas",
        "23 часа назад"}},
      {"a day", now.AddDays(-1), now,
       {"1 day ago", "vor 1 Tag", "hace 1 día", "il y a 1 jour", "1 giorno fa", "há 1 dia", "1 день назад"}},
      {"a week less a minute", now.AddMinutes(-(7 * 24 * 60 - 1)), now,
       {"6 days ago", "vor 6 Tagen", "hace 6 días", "il y a 6 jours", "6 giorni fa", "há 6 dias",
        "6 дней назад"}},
      {"a week", now.AddDays(-7), now,
       {"1 week ago", "vor 1 Woche", "hace 1 semana", "il y a 1 semaine", "1 settimana fa", "há 1 semana",
        "1 неделю назад"}},
      {"90 days", now.AddDays(-90), now,
       {"3 months ago", "vor 3 Monaten", "hace 3 meses", "il y a 3 mois", "3 mesi fa", "há 3 meses",
        "3 месяца назад"}},
      {"5 years", now.AddDays(-5 * 365), now,
       {"5 years ago", "vor 5 Jahren", "hace 5 años", "il y a 5 ans", "5 anni fa", "há 5 anos", "5 лет назад"}},
      {"a clock out of step", now.AddMinutes(30), now,
       {"just now", "gerade eben", "ahora mismo", "à l'instant", "proprio ora", "agora mesmo", "только что"}},
  };
  for (size_t l = 0; l < std::size(locales); ++l) {
    // GetTimeString is given no language and uses the current one, so it must be switched before
    // the rows are checked.
    ASSERT_TRUE(stage.localization->SetLanguage(locales[l]));
    for (const Case& c : cases)
      EXPECT_EQ(HistoryLog::GetTimeString(c.played, c.now), c.text[l])
          << c.what << " in " << engine::NameOf(locales[l]);
  }
}

TEST_F(HistoryFixture, BestHandShowsFiveCardsOrNone) {
  HistoryLog* log = Entry();
  EXPECT_FALSE(log->_bestHandTransform->Owner()->ActiveSelf());
  // One card of "00" is enough to make the whole hand count as absent, though the other four are
  // real.
  log->SetBestHand({"00", "Ks", "Qs", "Js", "Ts"});
  EXPECT_FALSE(log->_bestHandTransform->Owner()->ActiveSelf());
  // The hand set while the entry is shut is kept, and opening the entry brings it out without
  // another SetBestHand.
  log->SetBestHand({"Th", "As", "2c", "3d", "4h"});
  EXPECT_FALSE(log->_bestHandTransform->Owner()->ActiveSelf()) << "a shut entry shows no hand";
  log->ToggleExpand();
  ASSERT_TRUE(log->_bestHandTransform->Owner()->ActiveSelf());
  // A card is its value followed by its suit, so "Th" picks the sprites value_T and suit_h. The
  // suit's colour goes to the value as well, but not to the value's shadow.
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
  // The layout needs frames to run before its heights can be read; collapsed is the measure for
  // everything below.
  stage.pump.Frames(2);
  engine::LayoutElement* layout = log->_layout.Get();
  const float collapsed = layout->PreferredHeight();
  EXPECT_EQ(collapsed, layout->MinHeight());
  // Shut, it draws its first row only: what its mask would cut off is off.
  auto shown = [&] {
    // One digit per row, 1 for a row that is switched on, then the hand if it shows: "111000"
    // means the first three figures of six and no cards.
    std::string out;
    for (const auto& row : log->Rows()) out += row->Owner()->ActiveSelf() ? '1' : '0';
    return out + (log->_bestHandTransform->Owner()->ActiveSelf() ? "+hand" : "");
  };
  EXPECT_EQ(shown(), "111000");
  log->ToggleExpand();
  EXPECT_EQ(shown(), "111111+hand");
  auto* body = log->_contentLayoutGroup->Owner()->GetComponent<engine::RectTransform>();
  // No frame runs between ToggleExpand and this check, so opening has to work out the new height
  // itself, from the body and its bottom padding.
  EXPECT_FLOAT_EQ(layout->PreferredHeight(),
                  body->Height() + static_cast<float>(log->_contentLayoutGroup->Padding().bottom));
  EXPECT_GT(layout->PreferredHeight(), collapsed + 200);  // a second row of figures and the cards
  EXPECT_NEAR(log->_expanderTransform->Owner()->LocalRotation().EulerAngles().z, 180, 0.01f);
  log->ToggleExpand();
  EXPECT_EQ(layout->PreferredHeight(), collapsed);
  EXPECT_EQ(shown(), "111000");
  const float z = log->_expanderTransform->Owner()->LocalRotation().EulerAngles().z;
  // After a full turn the angle may read just above 0 or just below 360. The remainder folds both
  // to nearly 0: 359.995 becomes -0.005.
  EXPECT_NEAR(std::remainder(z, 360.0f), 0, 0.01f);  // a full turn
  EXPECT_EQ(log->Rows()[1]->_valueText->Text(), "1.50");
}

TEST_F(HistoryFixture, TabListsTheRecordsGamesNewestFirstAndTheirAgesMove) {
  // The record is loaded before the tab is made, since the tab fills its list while being built.
  auto* data = stage.world.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();
  data->NQInitialize();
  stage.Game(MiniGames::GameType::VizoRevov);
  ASSERT_TRUE(data->StatsFromServer(kThreeGames));
  auto* tab = stage.Make<PlayHistorySubScreen>(StatsTemplates::kHistoryTab, stage.Holder({1000, 1200}));
  ASSERT_TRUE(tab->IsInitialized());
  ASSERT_EQ(tab->Entries().size(), 3u);
  HistoryLog* newest = tab->Entries()[0].Get();
  ASSERT_EQ(newest->Rows().size(), 6u);
  EXPECT_EQ(newest->Rows()[0]->_valueText->Text(), "2,300");
  EXPECT_EQ(newest->Rows()[0]->_nameText->Text(), "Score");
  EXPECT_EQ(newest->Rows()[5]->_valueText->Text(), "20%");
  EXPECT_FALSE(newest->_bestHandTransform->Owner()->ActiveSelf());
  EXPECT_EQ(newest->_timeStampText->Text(), "1 minute ago");

  // A game whose time can't be read keeps its place in the list and only loses its age.
  EXPECT_EQ(tab->Entries()[1]->_timeStampText->Text(), "");  // no time, no age
  tab->Entries()[2]->ToggleExpand();
  EXPECT_TRUE(tab->Entries()[2]->_bestHandTransform->Owner()->ActiveSelf());
  // The newest game is now 3 hours and 1 minute old, which is cut to 3 hours. A single frame is
  // enough for an open tab to follow the clock.
  clock->Advance(engine::TimeSpan::FromHours(3));
  stage.pump.Frames(1);
  EXPECT_EQ(newest->_timeStampText->Text(), "3 hours ago");

  // Without statistics the tab is empty and still built.
  data->ClearStats();
  // A tab made with no record must still report itself initialised, with an empty list rather than
  // a failed build.
  auto* empty = stage.Make<PlayHistorySubScreen>(StatsTemplates::kHistoryTab, stage.Holder({1000, 1200}));
  EXPECT_TRUE(empty->IsInitialized());
  EXPECT_TRUE(empty->Entries().empty());
}

TEST(StatControllerText, PercentagesRoundToWholeNumbers) {
  // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. The number is read with
  // the culture's own decimal mark, with or without a space before the sign. Text without a
  // percent sign, or without a number before it, comes back unchanged.
  struct Case {
    const char* value;
    const char* culture;
    const char* shown;
  } cases[] = {{"66.7%", "", "67%"}, {"12.5%", "", "12%"}, {"13.5%", "", "14%"},
               {"66,7%", "fr", "67\u00A0%"}, {"66,7\u00A0%", "fr", "67\u00A0%"}, {"1234,5%", "de", "1.234\u00A0%"},
               {"abc%", "", "abc%"}, {"40", "", "40"}, {"%", "", "%"}};
  for (const Case& c : cases) {
    engine::ScopedCulture culture(c.culture);
    EXPECT_EQ(StatController::ValueText(c.value), c.shown) << c.value;
  }
}

// The history's figures read as the results and home screens read: the language's grouping and
// decimal marks, and its percent sign.
TEST(HistoryFigures, NumbersTakeTheLanguagesMarks) {
  // Whole numbers show no decimals and others show two, percentages included: 20 gives 20% and
  // 62.5 gives 62,50% in Italian. French and Russian group with a no-break space.
  struct Case {
    float value;
    bool percent;
    const char* culture;
    const char* shown;
  } cases[] = {
      {2000, false, "en", "2,000"},       {1765, false, "pt", "1.765"},       {1000, false, "de", "1.000"},
      {12000, false, "fr", "12\u00A0000"}, {3328, false, "ru", "3\u00A0328"}, {999, false, "it", "999"},
      {1.5f, false, "de", "1,50"},        {1234.5f, false, "es", "1.234,50"}, {1.5f, false, "en", "1.50"},
      {20, true, "en", "20%"},            {20, true, "fr", "20\u00A0%"},      {62.5f, true, "it", "62,50%"},
  };
  for (const Case& c : cases) {
    // The culture is set for one row and put back when the loop body ends, so no row depends on
    // the one before.
    engine::ScopedCulture culture(c.culture);
    EXPECT_EQ(StatsHistoryRow::ValueText(c.value, c.percent), c.shown) << c.value << " in " << c.culture;
  }
}
