// Draws the graph kinds through the renderer, each on a page of the statistics screen's size,
// in English and in French (screenshots/ in the test's build folder).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/stats/bar_graph.h"
#include "app/stats/line_graph.h"
#include "app/stats/play_history.h"
#include "app/stats/stats_stage.h"
#include "data/vizorevov_stats_data.h"
#include "engine/render/font_system.h"
#include "poker/widgets/card_sprites.h"
#include "support/drawn_text.h"
#include "support/screenshot.h"
#include "support/text_fit.h"

using testing_support::Drawn;
using testing_support::StatsStage;

namespace {

// The suffix goes into both the picture's file name and the test instance's name, so two shots of
// one suite must not share it.
struct Shot {
  SupportedLocales locale;
  const char* suffix;
};

// One flag switches both the score header and the score lines. The layout is returned shared and
// still open to change: the horizontal bars add a scale factor and the list adds its formats
// before Initialize takes it.
std::shared_ptr<StatsGraphLayout> Layout(StatsGraphLayout::GraphType type, bool header) {
  auto layout = std::make_shared<StatsGraphLayout>();
  layout->Type = type;
  layout->ShowScoreHeader = header;
  layout->ShowScoreLines = header;
  layout->ShowValueText = true;
  layout->HighScoreHeaderKeys = {"graph_names_high", "graph_names_high", "graph_names_high",
                                 "graph_names_high"};
  layout->AvgScoreHeaderKeys = {"graph_names_avg", "graph_names_avg", "graph_names_avg",
                                "graph_names_avg"};
  return layout;
}

// The keys are looked up in the language in force at the call, so the stage must be built with its
// locale first.
std::vector<std::string> Localized(LocalizationManager* loc, std::vector<const char*> keys) {
  std::vector<std::string> out;
  for (const char* key : keys) out.push_back(loc->GetString(key));
  return out;
}

// Screen points of a rectangle (the stage's canvas is a screen overlay: world units are pixels).
engine::Vector2 At(const engine::RectTransform& rt, float u, float v) {
  // u and v are fractions of the width and height from the lowest corner: (0, 0) is the bottom
  // left, (0.5, 1) the middle of the top edge. Starting from xMin and yMin keeps this right
  // wherever the pivot lies.
  const engine::Rect r = rt.GetRect();
  const engine::Vector3 p =
      rt.LocalToWorld({r.xMin() + r.width * u, r.yMin() + r.height * v, 0});
  return {p.x, p.y};
}
engine::Vector2 Centre(const engine::RectTransform& rt) { return At(rt, 0.5f, 0.5f); }

// Whether the picture shows `colour` (opaque) at a screen point.
::testing::AssertionResult Shows(const engine::Snapshot& shot, engine::Vector2 at, engine::Color colour,
                                 const char* what) {
  const engine::Color32 p = shot.AtScreenPoint(at.x, at.y);
  const engine::Color32 c = colour.ToColor32();
  // The differences of the three channels are added up and alpha is left out. A pixel off by 12 in
  // each channel still passes at 36; one off by 13 in each, 39 together, does not.
  const int off = std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b);
  if (off <= 36) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << " at (" << at.x << ", " << at.y << ") is rgb("
                                       << int(p.r) << ", " << int(p.g) << ", " << int(p.b)
                                       << "), not rgb(" << int(c.r) << ", " << int(c.g) << ", "
                                       << int(c.b) << ")";
}

// What a picture shows of a label: its text, drawn with ink.
void ExpectDrawn(const engine::Snapshot& shot, engine::Label* label, const std::string& text) {
  // A failed ASSERT leaves this helper only: a null label is reported without being dereferenced,
  // and the calling test goes on.
  ASSERT_NE(label, nullptr);
  const testing_support::DrawnText drawn = Drawn(shot, *label);
  EXPECT_EQ(drawn.text, text);
  EXPECT_GT(drawn.ink, 10) << text << " leaves no ink";
}

// The value `value` sits on a scale from 0 to `top` along the area from `from` to `to`.
float Expected(float from, float to, float value, float top) { return from + (to - from) * value / top; }

}  // namespace

class GraphRender : public ::testing::TestWithParam<Shot> {};

// Both graphs share one picture. Positions come from the rectangles and colours from the
// components, and the picture must agree with them and with heights worked out here from the
// scores and shares.
TEST_P(GraphRender, LineAndBarGraphs) {
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
  StatsStage stage(GetParam().locale);
  engine::SceneObject* top = stage.Holder({1000, 900}, {0, 470});
  engine::SceneObject* bottom = stage.Holder({1000, 900}, {0, -470});

  auto* line = stage.Make<LineGraph>(StatsTemplates::kLineGraph, top);
  line->Initialize(Layout(StatsGraphLayout::GraphType::Line, true));
  // The series has a game scored 0, which still gets a point, two equal neighbours, which make a
  // level segment, and a single best score, 2750 at index 12.
  std::vector<float> scores{1200, 1850, 900, 2400, 2100, 0, 1750, 2600, 2600, 1900, 2250, 1300,
                            2750, 2000, 2300};
  std::vector<std::string> names;
  for (int i = 15; i >= 1; --i) names.push_back(std::to_string(i));
  line->SetupDataPoints(scores, names, false, 0);
  // The average is handed over, not derived from the series: the mean of these scores is 27900 /
  // 15 = 1860, yet the header must read 1940.
  line->SetGraphAverage(1940);
  line->DisplayData(0);

  auto* bars = stage.Make<BarGraph>(StatsTemplates::kVerticalBarGraph, bottom);
  bars->Initialize(Layout(StatsGraphLayout::GraphType::VerticalBar, false));
  // The last two arguments mark the values as percentages and give the number of decimals, so 48
  // reads 48% in English.
  bars->SetupDataPoints({48, 31, 21},
                        Localized(stage.localization,
                                  {"graph_names_weak", "graph_names_good", "graph_names_strong"}),
                        true, 0);
  bars->DisplayData(3);
  // Points rise from the baseline and the headers count up, so a picture taken before they come to
  // rest would show heights and numbers on their way.
  stage.Settle(2.0f);
  const testing_support::Screenshot picture =
      testing_support::TakeScreenshot(stage.world, std::string("stats-graphs-") + GetParam().suffix + ".png");
  const engine::Snapshot& shot = picture.shot;
  ASSERT_FALSE(shot.Empty());

  // The headers: the best score and the average, grouped as the language groups them.
  ExpectDrawn(shot, line->_highScoreLabel->TextLabel(), engine::Format("{0:N0}", 2750));
  ExpectDrawn(shot, line->_avgScoreLabel->TextLabel(), engine::Format("{0:N0}", 1940));

  // Every game is a point at its score's height, the best one in the high-score colour; the
  // line joins each point to the next.
  const engine::RectTransform& area = *line->_graphContent;
  // The content area is the scale: 0 belongs on its lower edge and 2750 on its upper one, so 900
  // is expected about 33 % of the way up.
  const float floorY = At(area, 0, 0).y, ceilingY = At(area, 0, 1).y;
  ASSERT_EQ(line->DrawnPointCount(), static_cast<int>(scores.size()));
  // Game 0 scored 1200 and is not the best, so its point has the ordinary colour, which the other
  // games and the line are compared with.
  const engine::Color gameColour = line->Points()[0]->_colorGraphic->GetColor();
  std::vector<engine::Vector2> drawnAt;
  for (size_t i = 0; i < scores.size(); ++i) {
    const LineGraphPoint* point = line->Points()[i].Get();
    ASSERT_NE(point, nullptr);
    const engine::Vector2 at = Centre(*point->_colorGraphic->GetRectTransform());
    EXPECT_NEAR(at.y, Expected(floorY, ceilingY, scores[i], 2750), 2.0f) << "game " << i;
    const bool best = scores[i] == 2750;
    EXPECT_TRUE(Shows(shot, at, best ? line->_highScoreColor : gameColour, best ? "the best game" : "a game"))
        << "game " << i;
    if (i > 0) {
      EXPECT_GT(at.x, drawnAt.back().x) << "games left to right, oldest first";
      // The midpoint is the spot on the segment farthest from both points, so the colour found
      // there is the line's. Segments beside the best game must have the ordinary colour too.
      const engine::Vector2 mid{(at.x + drawnAt.back().x) / 2, (at.y + drawnAt.back().y) / 2};
      EXPECT_TRUE(Shows(shot, mid, gameColour, "the line")) << "between games " << i - 1 << " and " << i;
    }
    drawnAt.push_back(at);
  }
  // The x labels, thinned: the oldest game's number and every other one after it.
  std::vector<std::string> labels;
  // A thinned label stays in the list with an empty text, and a surplus one may be inactive.
  // Skipping both leaves the labels a viewer can read.
  for (const auto& text : line->Texts())
    if (text && text->Owner()->ActiveInHierarchy() && !text->Text().empty()) {
      ExpectDrawn(shot, text.Get(), text->Text());
      labels.push_back(text->Text());
    }
  EXPECT_EQ(labels, (std::vector<std::string>{"15", "13", "11", "9", "7", "5", "3", "1"}));

  // The bars stand on one baseline, as tall as their shares, each under its share and over its
  // name.
  const std::vector<float> shares{48, 31, 21};
  const std::vector<std::string> barNames =
      Localized(stage.localization, {"graph_names_weak", "graph_names_good", "graph_names_strong"});
  ASSERT_GE(bars->Bars().size(), shares.size());
  // The first bar has the largest share, so its foot and height serve as the measure for the
  // others: the bar for 31 must reach 31 / 48, about 65 %, of its height.
  const float base = At(*bars->Bars()[0]->_barTransform, 0.5f, 0).y;
  const float tallest = At(*bars->Bars()[0]->_barTransform, 0.5f, 1).y - base;
  for (size_t i = 0; i < shares.size(); ++i) {
    const BarGraphPoint* bar = bars->Bars()[i].Get();
    ASSERT_NE(bar, nullptr);
    const engine::RectTransform& rect = *bar->_barTransform;
    const engine::Vector2 foot = At(rect, 0.6f, 0), head = At(rect, 0.6f, 1);
    EXPECT_NEAR(foot.y, base, 1.0f) << barNames[i];
    EXPECT_NEAR(head.y - foot.y, tallest * shares[i] / shares[0], 2.0f) << barNames[i];
    const engine::Color barColour = rect.Owner()->GetComponent<engine::Graphic>()->GetColor();
    // These probes, 4 pixels inside each end and 6 above the top, show that the drawn bar fills
    // its rectangle and stops there.
    EXPECT_TRUE(Shows(shot, {head.x, head.y - 4}, barColour, "the bar's top")) << barNames[i];
    EXPECT_TRUE(Shows(shot, {foot.x, foot.y + 4}, barColour, "the bar's foot")) << barNames[i];
    EXPECT_FALSE(Shows(shot, {head.x, head.y + 6}, barColour, "over the bar")) << barNames[i];
    // The shares are whole, so the cast loses nothing. The percent sign is the culture's, since
    // French sets a no-break space before it.
    ExpectDrawn(shot, bar->_valueText.Get(),
                std::to_string(static_cast<int>(shares[i])) + std::string(engine::CurrentCulture().percentSuffix));
    ExpectDrawn(shot, bar->_nameText.Get(), barNames[i]);
    EXPECT_GT(Drawn(shot, *bar->_valueText).box.yMin(), head.y) << "the share over its bar";
    EXPECT_LT(Drawn(shot, *bar->_nameText).box.yMax(), foot.y) << "the name under its bar";
  }
}

TEST_P(GraphRender, HorizontalBarsAndTheList) {
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
  StatsStage stage(GetParam().locale);
  auto* bars = stage.Make<BarGraph>(StatsTemplates::kHorizontalBarGraph,
                                    stage.Holder({1000, 800}, {0, 520}));
  auto layout = Layout(StatsGraphLayout::GraphType::HorizontalBar, false);
  // The scale ends at the largest share times this factor, 36.6 × 1.3 = 47.58, so the longest bar
  // takes about 77 % of the length and leaves room for its share. It must be set before
  // SetupDataPoints, which works out the scale.
  layout->ScaleOverrideScalar = 1.3f;
  bars->Initialize(layout);
  // The order matters to the checks below: shares rise, so the last bar is the longest and the one
  // on top.
  const std::vector<float> shares{0.2f, 0.4f, 1.1f, 3.6f, 4.9f, 7.3f, 18.4f, 27.5f, 36.6f};
  const std::vector<std::string> hands =
      Localized(stage.localization,
                {"graph_names_royal_flush", "graph_names_straight_flush", "graph_names_4_of_a_kind",
                 "graph_names_full_house", "graph_names_flush", "graph_names_straight",
                 "graph_names_3_of_a_kind", "graph_names_two_pair", "graph_names_pair"});
  bars->SetupDataPoints(shares, hands, true, 1);
  bars->DisplayData(3);

  auto* list = stage.Make<MiscGraph>(StatsTemplates::kMiscGraph, stage.Holder({1000, 1000}, {0, -420}));
  auto misc = Layout(StatsGraphLayout::GraphType::Misc, false);
  // The formats match the figures by index, so the two lists must change together. "0.#" shows one
  // decimal at most and drops it when it is zero.
  misc->FormatOverride = {"", "", "", "", "{0:0.#}", "{0:0.#}", "{0:0.#}"};
  list->Initialize(misc);
  const std::vector<float> figures{148, 361240, 980, 212, 3.4f, 9.75f, 5.2f};
  const std::vector<std::string> figureNames = Localized(
      stage.localization, {"graph_names_games_played", "graph_names_total_points",
                           "graph_names_best_hand_score", "graph_names_avg_hand_score",
                           "graph_names_avg_steaks_game", "graph_names_avg_hands_game",
                           "graph_names_avg_hand_speed"});
  list->SetupDataPoints(figures, figureNames, false, 0);
  list->DisplayData(3);
  stage.Settle(2.0f);
  const testing_support::Screenshot picture = testing_support::TakeScreenshot(
      stage.world, std::string("stats-graphs-lists-") + GetParam().suffix + ".png");
  const engine::Snapshot& shot = picture.shot;
  ASSERT_FALSE(shot.Empty());

  // The bars grow from one edge as long as their shares, the largest on top; each hand's name
  // stands left of its bar and its share right of the bar's end.
  ASSERT_GE(bars->Bars().size(), shares.size());
  // The last bar gives the common edge and the full length. The bar for 18.4 must then be 18.4 /
  // 36.6, about half, as long.
  const engine::RectTransform& longest = *bars->Bars().back()->_barTransform;
  const float edge = At(longest, 0, 0.5f).x, full = At(longest, 1, 0.5f).x - edge;
  float above = 1e9f;
  // The test compares i before lowering it, so the body sees 8 down to 0 and the unsigned index
  // never wraps inside it. Going from the largest share down lets each bar be compared with the
  // one above.
  for (size_t i = shares.size(); i-- > 0;) {
    const BarGraphPoint* bar = bars->Bars()[i].Get();
    ASSERT_NE(bar, nullptr);
    const engine::RectTransform& rect = *bar->_barTransform;
    const engine::Vector2 start = At(rect, 0, 0.5f), end = At(rect, 1, 0.5f);
    EXPECT_NEAR(start.x, edge, 1.0f) << hands[i];
    EXPECT_NEAR(end.x - start.x, full * shares[i] / shares.back(), 2.0f) << hands[i];
    EXPECT_LT(start.y, above) << hands[i] << " under the larger shares";
    above = start.y;
    const engine::Color barColour = rect.Owner()->GetComponent<engine::Graphic>()->GetColor();
    // The probe lies 3 pixels inside the end, which a very short bar may not reach: the share 0.2
    // is only about 0.5 % of the longest bar.
    if (end.x - start.x > 8) {
      EXPECT_TRUE(Shows(shot, {end.x - 3, At(rect, 1, 0.3f).y}, barColour, "the bar's end")) << hands[i];
    }
    EXPECT_FALSE(Shows(shot, {end.x + 5, end.y}, barColour, "past the bar")) << hands[i];
    ExpectDrawn(shot, bar->_nameText.Get(), hands[i]);
    ExpectDrawn(shot, bar->_valueText.Get(),
                engine::Format("{0:0.0}", shares[i]) + std::string(engine::CurrentCulture().percentSuffix));
    EXPECT_LT(Drawn(shot, *bar->_nameText).box.xMax(), start.x) << hands[i];
    EXPECT_GT(Drawn(shot, *bar->_valueText).box.xMin(), end.x) << hands[i];
  }

  // The list: each figure in its row, in order, whole numbers grouped, the averages to one
  // decimal.
  ASSERT_EQ(list->Items().size(), figures.size());
  float previous = 1e9f;
  for (size_t i = 0; i < figures.size(); ++i) {
    MiscItem* item = list->Items()[i].Get();
    ASSERT_NE(item, nullptr);
    ExpectDrawn(shot, item->_name.Get(), figureNames[i]);
    // The split at 4 mirrors FormatOverride above. The text is built with the same formatter the
    // graphs' formats are written for, so 361240 is expected as 361,240 in English.
    const std::string value =
        i < 4 ? engine::Format("{0:N0}", figures[i]) : engine::Format("{0:0.#}", figures[i]);
    ExpectDrawn(shot, item->_value->TextLabel(), value);
    const engine::Rect name = Drawn(shot, *item->_name).box;
    const engine::Rect number = Drawn(shot, *item->_value->TextLabel()).box;
    EXPECT_LT(name.xMax(), number.xMin()) << figureNames[i];
    EXPECT_LT(name.center().y, previous) << figureNames[i] << " under the row before";
    previous = name.center().y;
  }
}

// Two long names under a pair of bars (Vuz Ov Iz Iver's hands won and lucky wins, in German)
// fit their bars and keep a word's gap between them.
TEST(BarNames, TwoLongNamesSideBySideKeepApart) {
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
  StatsStage stage(SupportedLocales::German);
  auto* bars = stage.Make<BarGraph>(StatsTemplates::kVerticalBarGraph, stage.Holder({1000, 900}));
  bars->Initialize(Layout(StatsGraphLayout::GraphType::VerticalBar, false));
  bars->SetupDataPoints(
      {7, 2}, Localized(stage.localization, {"graph_names_hands_won", "graph_names_lucky_wins"}),
      false, 0);
  bars->DisplayData(3);
  stage.Settle(2.0f);
  // The picture is only for looking at; the verdict comes from TextFaults, which examines the
  // stage's world.
  testing_support::TakeScreenshot(stage.world, "stats-bar-names-de.png");
  testing_support::TextFitLimits limits;
  limits.wordGap = 4;
  // Each fault is added as a failure of its own without ending the test, so one run lists them
  // all.
  for (const std::string& fault : testing_support::TextFaults(stage.world, limits))
    ADD_FAILURE() << fault;
}

// The last argument names each instance by its suffix, as in
// Languages/GraphRender.LineAndBarGraphs/en. gtest wants such names unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, GraphRender,
                         ::testing::Values(Shot{SupportedLocales::English, "en"},
                                           Shot{SupportedLocales::French, "fr"}),
                         [](const auto& info) { return std::string(info.param.suffix); });

namespace {

// Four Vizo Revov games, oldest first.
constexpr const char* kHistory = R"({"VizoRevovAllTime":{"AllTimeGamesPlayed":4},
  "VizoRevovHistory":{"Scores":[1200,900,2650,2300],"NumberOfHands":[8,6,12,11],
    "Streaks":[3,1,5,4],"BestHandScores":[500,300,720,610],"Nuts":[2,0,3,1],"Bonus":[3,1,2,0],
    "GamesTimes":["01/02/2026 10:00:00","05/03/2026 18:20:00","07/03/2026 09:15:00",
                  "07/03/2026 12:26:00"],
    "BestHandValues":[10,14,2,3,4, 13,13,13,5,5, 14,13,12,11,10, 9,9,4,4,4],
    "BestHandSuits":[104,115,99,100,104, 104,115,100,99,104, 115,115,115,115,115,
                     100,99,104,115,100]}})";

}  // namespace

class HistoryRender : public ::testing::TestWithParam<Shot> {};

TEST_P(HistoryRender, PlayHistoryWithAnOpenEntry) {
  ASSERT_TRUE(engine::InstallDefaultFonts()) << "the DejaVu fonts are needed for the pictures";
  // The clock stands four minutes after the newest game in kHistory, so the ages in the picture
  // are the same on every run.
  auto clock = std::make_shared<engine::FakeDateClock>(
      *engine::DateTime::Create(2026, 3, 7, 12, 30, 0, 0, engine::DateTimeKind::Utc));
  engine::ScopedDateClock scoped(clock);
  StatsStage stage(GetParam().locale);
  stage.world.CreateObject("CardSprites")->AddComponent<CardSprites>()->NQInitialize();
  auto* data = stage.world.CreateObject("VizoRevovData")->AddComponent<VizoRevovData>();
  data->NQInitialize();
  // The game type and the record must be in place before the tab is made, because it builds its
  // entries from them at once: they are counted before a frame has run.
  stage.Game(MiniGames::GameType::VizoRevov);
  ASSERT_TRUE(data->StatsFromServer(kHistory));
  auto* tab = stage.Make<PlayHistorySubScreen>(StatsTemplates::kHistoryTab,
                                               stage.Holder({1000, 1700}));
  ASSERT_EQ(tab->Entries().size(), 4u);
  stage.Settle(0.5f);
  // Entries are listed newest first while the record runs oldest first, so entry 1 is the record's
  // third game, the one scored 2650.
  tab->Entries()[1]->ToggleExpand();
  stage.Settle(1.5f);
  testing_support::TakeScreenshot(stage.world,
                                  std::string("stats-history-") + GetParam().suffix + ".png");
}

INSTANTIATE_TEST_SUITE_P(Languages, HistoryRender,
                         ::testing::Values(Shot{SupportedLocales::English, "en"},
                                           Shot{SupportedLocales::French, "fr"}),
                         [](const auto& info) { return std::string(info.param.suffix); });
