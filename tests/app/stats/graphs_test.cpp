// The graphs of the player-stats pages: the value scale, the line graph's points, labels, lines
// and area, the bar geometry and texts, and the list page.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/stats/bar_graph.h"
#include "app/stats/line_graph.h"
#include "app/stats/stats_stage.h"

using testing_support::StatsStage;

namespace {

std::vector<std::string> Names(size_t n) {
  std::vector<std::string> names;
  for (size_t i = 0; i < n; ++i) names.push_back(std::to_string(n - i));
  return names;
}

std::shared_ptr<StatsGraphLayout> Layout(StatsGraphLayout::GraphType type) {
  auto layout = std::make_shared<StatsGraphLayout>();
  layout->Type = type;
  layout->ShowScoreHeader = true;
  layout->ShowScoreLines = true;
  layout->ShowValueText = true;
  return layout;
}

struct GraphFixture : ::testing::Test {
  StatsStage stage;

  template <class G>
  G* Graph(std::string_view path, StatsGraphLayout::GraphType type, engine::Vector2 size = {1000, 1000}) {
    G* graph = stage.Make<G>(path, stage.Holder(size));
    graph->Initialize(Layout(type));
    return graph;
  }
  LineGraph* Line() { return Graph<LineGraph>(StatsTemplates::kLineGraph, StatsGraphLayout::GraphType::Line); }
};

engine::Vector2 At(const engine::RectTransform* rect) { return rect->AnchoredPosition(); }

}  // namespace

TEST_F(GraphFixture, ScaleFollowsTheDataAndTheSharedOverride) {
  LineGraph* graph = Line();
  graph->SetupDataPoints({3, 9, 4}, {"a"}, false, 0);
  EXPECT_EQ(graph->HighPoint(), 9);
  ASSERT_EQ(graph->DataPoints().size(), 3u);
  EXPECT_EQ(graph->DataPoints()[0].Name, "a");
  EXPECT_EQ(graph->DataPoints()[2].Name, "");  // names shorter than the values

  // Values that are not numbers count as 0 and never become the top of the scale.
  graph->SetupDataPoints({std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), 2},
                         {}, false, 0);
  EXPECT_EQ(graph->DataPoints()[0].Value, 0);
  EXPECT_EQ(graph->DataPoints()[1].Value, 0);
  EXPECT_EQ(graph->HighPoint(), 2);

  // A horizontal-bar page rescales to max × scalar and keeps that in the shared layout, which
  // the next series starts from.
  auto shared = Layout(StatsGraphLayout::GraphType::HorizontalBar);
  shared->ScaleOverrideScalar = 1.25f;
  BarGraph* bars = stage.Make<BarGraph>(StatsTemplates::kHorizontalBarGraph, stage.Holder({900, 900}));
  bars->Initialize(shared);
  bars->SetupDataPoints({4, 8}, {}, false, 0);
  EXPECT_EQ(bars->HighPoint(), 10);
  EXPECT_EQ(shared->ScoreScaleOverride, 10);
  bars->ClearDataPoints();
  EXPECT_EQ(bars->HighPoint(), 10);
  bars->SetupDataPoints({2}, {}, false, 0);  // rescaled twice: old series, then the new one
  EXPECT_FLOAT_EQ(bars->HighPoint(), 2.5f);
}

TEST_F(GraphFixture, LinePointsSitOnTheirValuesAndTheHighScoresShine) {
  LineGraph* graph = Line();
  const std::vector<float> values{10, 40, 20, 40};
  graph->SetupDataPoints(values, Names(4), false, 0);
  graph->SetGraphAverage(25);
  graph->DisplayData(0);
  const engine::Vector2 area = graph->_graphContent->Size();
  const float step = area.x / 3;
  ASSERT_EQ(graph->DrawnPointCount(), 4);
  const engine::Color gold = graph->_highScoreColor;
  for (int k = 0; k < 4; ++k) {
    LineGraphPoint* p = graph->Points()[k].Get();
    SequencedRectTransform* seq = p->Sequence();
    const float value = values[k];
    EXPECT_NEAR(seq->TargetPosition().x, step * k, 1e-3f);
    EXPECT_NEAR(seq->TargetPosition().y, area.y / 40 * value, 1e-3f);
    const bool high = value == 40;
    EXPECT_EQ(p->_colorGraphic->GetColor() == gold, high) << k;
    EXPECT_FLOAT_EQ(p->Owner()->GetComponent<engine::RectTransform>()->SizeDelta().x,
                    p->_pointSizes[high ? 1 : 0]);
  }
  EXPECT_NEAR(At(graph->_avgScoreLine.Get()).y, area.y / 40 * 25, 1e-3f);
  EXPECT_NEAR(At(graph->_highScoreLine.Get()).y, area.y, 1e-3f);
  // The header counts to the truncated top and average.
  EXPECT_EQ(graph->_highScoreLabel->TargetValue(), 40);
  EXPECT_EQ(graph->_avgScoreLabel->TargetValue(), 25);

  // Points start on the baseline and rise; the lines follow them, and once the animation ends
  // the connectors join the points where they stand.
  EXPECT_NEAR(graph->Points()[1]->Position().y, 0, 1e-3f);
  stage.Settle();
  for (int j = 0; j < 3; ++j) {
    LineGraphConnector* line = graph->Connectors()[j].Get();
    auto* rect = line->Owner()->GetComponent<engine::RectTransform>();
    const engine::Vector3 a = graph->Points()[j]->Position(), b = graph->Points()[j + 1]->Position();
    EXPECT_NEAR(rect->AnchoredPosition().x, a.x, 1e-3f);
    EXPECT_NEAR(rect->SizeDelta().x, std::hypot(b.x - a.x, b.y - a.y), 1e-2f);
    const float angle = line->Owner()->LocalRotation().EulerAngles().z;
    const float expected = std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
    EXPECT_NEAR(std::remainder(angle - expected, 360.0f), 0, 0.05f) << j;
  }
  EXPECT_NEAR(graph->Trails()[1]->Owner()->GetComponent<engine::RectTransform>()->SizeDelta().y,
              area.y, 1e-2f);
}

TEST_F(GraphFixture, AllZeroLineSitsOnTheBaselineWithTheHighLineOutOfView) {
  LineGraph* graph = Line();
  graph->SetupDataPoints(std::vector<float>(12, 0), Names(12), false, 0);
  graph->DisplayData(3);
  const float H = graph->_graphContent->Size().y;
  EXPECT_EQ(graph->HighPoint(), 1);
  EXPECT_NEAR(At(graph->_highScoreLine.Get()).y, -H, 1e-3f);
  for (int k = 0; k < 12; ++k) {
    LineGraphPoint* p = graph->Points()[k].Get();
    EXPECT_EQ(p->Sequence()->TargetPosition().y, 0);
    EXPECT_NE(p->_colorGraphic->GetColor(), graph->_highScoreColor);
  }
  // A series with scores brings the high-score line back to the top.
  graph->SetupDataPoints({5, 7}, Names(2), false, 0);
  graph->DisplayData(3);
  EXPECT_NEAR(At(graph->_highScoreLine.Get()).y, H, 1e-3f);
}

TEST_F(GraphFixture, LeadingMissingGamesBecomeMarkers) {
  LineGraph* graph = Line();
  graph->SetupDataPoints({-1, -1, 30, -1, 60}, Names(5), false, 0);
  graph->DisplayData(0);
  const float step = graph->_graphContent->Size().x / 4;
  EXPECT_EQ(graph->PointStartIndex(), 2);
  ASSERT_EQ(graph->NullPoints().size(), 3u);
  EXPECT_NEAR(At(graph->NullPoints()[1].Get()).x, step, 1e-3f);
  EXPECT_NEAR(At(graph->NullPoints()[2].Get()).x, 3 * step, 1e-3f) << "a later gap: a marker too";
  ASSERT_EQ(graph->DrawnPointCount(), 2);
  EXPECT_NEAR(graph->Points()[0]->Sequence()->TargetPosition().x, 2 * step, 1e-3f);
  EXPECT_NEAR(graph->Points()[1]->Sequence()->TargetPosition().x, 4 * step, 1e-3f);
  EXPECT_EQ(graph->Texts()[0]->Text(), "5") << "a missing game keeps its label";

  // A shorter series without gaps hides the markers and the surplus points.
  graph->SetupDataPoints({1}, Names(1), false, 0);
  graph->DisplayData(0);
  EXPECT_FALSE(graph->NullPoints()[0]->Owner()->ActiveSelf());
  EXPECT_FALSE(graph->Points()[1]->Owner()->ActiveSelf());
  EXPECT_TRUE(graph->Points()[0]->Owner()->ActiveSelf());
}

// Days without a game inside the series: markers on the baseline, no points, and the line and
// its area break there instead of dropping to 0.
TEST_F(GraphFixture, GapsInsideTheSeriesBreakTheLine) {
  LineGraph* graph = Line();
  LineGraphFadeMesh* fade = graph->_fadeMaskController.Get();
  struct Case {
    std::vector<float> values;
    std::vector<bool> connectors;  // shown, per pair of drawn points
  } cases[] = {
      {{10, 20, -1, 40}, {true, false}},
      {{10, -1, 30, -1, -1, 60}, {false, false}},
      {{10, 20, 30}, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.values));
    graph->SetupDataPoints(c.values, Names(c.values.size()), false, 0);
    graph->DisplayData(1);
    stage.Settle();
    const size_t drawn = c.connectors.size() + 1;
    ASSERT_EQ(graph->DrawnPointCount(), static_cast<int32_t>(drawn));
    size_t markers = 0;
    for (const auto& marker : graph->NullPoints()) markers += marker->Owner()->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(markers, c.values.size() - drawn);
    for (size_t k = 0; k < drawn; ++k) EXPECT_GT(graph->Points()[k]->Position().y, 0) << "no point on the baseline";
    for (size_t j = 0; j < c.connectors.size(); ++j)
      EXPECT_EQ(graph->Connectors()[j]->Owner()->ActiveSelf(), c.connectors[j]) << j;
    // The area: a segment across a gap lies on the baseline.
    const float baseline = -graph->_graphContent->Size().y * 0.5f;
    ASSERT_EQ(fade->Vertices().size(), 4 * c.connectors.size());
    for (size_t j = 0; j < c.connectors.size(); ++j)
      EXPECT_EQ(fade->Vertices()[4 * j + 1].y == baseline, !c.connectors[j]) << j;
  }
}

TEST_F(GraphFixture, FadeAreaIsOneQuadPerSegment) {
  LineGraph* graph = Line();
  LineGraphFadeMesh* fade = graph->_fadeMaskController.Get();

  graph->SetupDataPoints({0}, Names(1), false, 0);
  graph->DisplayData(0);
  EXPECT_FALSE(fade->Owner()->ActiveSelf());  // one point: no segment, no area

  // Two points already have an area under their segment.
  graph->SetupDataPoints({10, 20}, Names(2), false, 0);
  graph->DisplayData(0);
  stage.Settle();
  EXPECT_TRUE(fade->Owner()->ActiveSelf());
  ASSERT_EQ(fade->Vertices().size(), 4u);
  EXPECT_EQ(graph->Connectors().size(), 1u);

  graph->SetupDataPoints({10, 20, 5}, Names(3), false, 0);
  graph->DisplayData(0);
  stage.Settle();
  ASSERT_EQ(fade->Vertices().size(), 8u);
  ASSERT_EQ(fade->Triangles().size(), 12u);
  const engine::Vector2 size = graph->_graphContent->Size();
  EXPECT_EQ(fade->Triangles()[6], 4);
  EXPECT_EQ(fade->Triangles()[11], 7);
  const engine::Vector2 half = size * 0.5f;
  const engine::Vector3 p1 = graph->Points()[1]->Position();
  // Segment 1 starts on the baseline under point 1, then point 1, centred on the area.
  EXPECT_NEAR(fade->Vertices()[4].x, p1.x - half.x, 1e-3f);
  EXPECT_NEAR(fade->Vertices()[4].y, -half.y, 1e-3f);
  EXPECT_NEAR(fade->Vertices()[5].y, p1.y - half.y, 1e-3f);
  EXPECT_NEAR(fade->UVs()[5].y, p1.y / size.y, 1e-5f);
  EXPECT_NEAR(fade->UVs()[7].x, 1, 1e-5f);
  // Drawn as the outline of the quads.
  EXPECT_EQ(fade->Points().size(), 5u);
}

TEST_F(GraphFixture, LabelsAreThinnedToTheirSpacing) {
  LineGraph* graph = Line();
  graph->SetupDataPoints(std::vector<float>(30, 5), Names(30), false, 0);
  graph->DisplayData(2);
  const float W = graph->_graphContent->Size().x;
  const float step = W / 29;
  const int every = static_cast<int>(std::ceil(graph->_minTextSpacing / step));
  ASSERT_EQ(graph->Texts().size(), 30u);
  for (int k = 0; k < 30; ++k) {
    engine::Label* label = graph->Texts()[k].Get();
    EXPECT_EQ(label->Text().empty(), k % every != 0) << k;
    // Each label's slot is the step, or its word where that is wider.
    const float width = label->GetRectTransform()->SizeDelta().x;
    if (label->Text().empty())
      EXPECT_NEAR(width, step, 1e-3f) << k;
    else
      EXPECT_GE(width, step - 1e-3f) << k;
  }
  EXPECT_EQ(graph->Texts()[0]->Text(), "30");

  // A single point stands in the middle of the area, with its label.
  graph->SetupDataPoints({12}, {"1"}, false, 0);
  graph->DisplayData(0);
  EXPECT_NEAR(graph->Points()[0]->Sequence()->TargetPosition().x, W / 2, 1e-3f);
  EXPECT_EQ(graph->Texts()[0]->Text(), "1");
  EXPECT_FALSE(graph->Texts()[1]->Owner()->ActiveSelf());
}

TEST_F(GraphFixture, BarsTouchAndSitCentredAtTheirWidthLimit) {
  BarGraph* graph = Graph<BarGraph>(StatsTemplates::kVerticalBarGraph, StatsGraphLayout::GraphType::VerticalBar);
  graph->_maxBarWidth = 100;
  const std::vector<float> values{10, 0, 5};
  graph->SetupDataPoints(values, {"High", "Average", "Latest"}, false, 0);
  graph->DisplayData(3);
  const engine::Vector2 area = graph->_graphContent->Size();
  const float slot = area.x / 3;
  ASSERT_GT(slot, 100);
  const float margin = 1.5f * (slot - 100);
  for (int i = 0; i < 3; ++i) {
    auto* rect = graph->Bars()[i]->Owner()->GetComponent<engine::RectTransform>();
    auto* grow = graph->Bars()[i]->Owner()->GetComponent<SequencedRectTransform>();
    EXPECT_NEAR(rect->AnchoredPosition().x, margin + 100 * i, 1e-3f);
    EXPECT_NEAR(grow->TargetSize().x, 100, 1e-3f);
    EXPECT_NEAR(grow->TargetSize().y, area.y / 10 * values[i], 1e-3f);
    EXPECT_NEAR(rect->SizeDelta().y, 0, 1e-3f);  // grows from nothing
    EXPECT_NEAR(graph->Bars()[i]->_barTransform->SizeDelta().x, -graph->_barSpacing, 1e-3f);
  }
  // Equal margins: the last bar ends where the first one's margin begins from the right.
  EXPECT_NEAR(margin + 300 + margin, area.x, 1e-2f);

  // Zeros: bars of no length on a scale of 1.
  graph->SetupDataPoints({0, 0}, {}, false, 0);
  graph->DisplayData(3);
  EXPECT_EQ(graph->HighPoint(), 1);
  EXPECT_EQ(graph->Bars()[0]->Owner()->GetComponent<SequencedRectTransform>()->TargetSize().y, 0);
  EXPECT_FALSE(graph->Bars()[2]->Owner()->ActiveSelf());
}

TEST(BarGraphPointText, RoundsHalfToEvenInTheCulture) {
  struct Case {
    float value;
    bool percent;
    int decimals;
    const char* format;
    const char* culture;
    const char* text;
  } cases[] = {
      {12.25f, true, 1, "", "", "12.2%"},
      {12.45f, true, 1, "", "", "12.4%"},  // 12.45f is a little below 12.45
      {40, true, 0, "", "", "40%"},
      {2.5f, false, 0, "", "", "2"},
      {1234.5f, false, 1, "", "fr", "1\u00A0234,5"},  // the language's grouping and marks
      {2000, false, 0, "", "de", "2.000"},
      {12.5f, true, 1, "", "fr", "12,5\u00A0%"},
      {0.333f, false, 0, "{0:0.0}", "de", "0,3"},
      {7, false, 0, "{0:N0} pts", "", "7 pts"},
  };
  for (const Case& c : cases) {
    engine::ScopedCulture culture(c.culture);
    EXPECT_EQ(BarGraphPoint::ValueText(c.value, c.percent, c.decimals, c.format), c.text)
        << c.value << " " << c.format << " " << c.culture;
  }
}

TEST_F(GraphFixture, ListShowsEachFigureWithTheGamesIcon) {
  MiscGraph* graph = Graph<MiscGraph>(StatsTemplates::kMiscGraph, StatsGraphLayout::GraphType::Misc);
  graph->Layout()->FormatOverride = {"", "{0:0.##}"};
  std::vector<float> values(9, 3);
  values[1] = 2.346f;
  graph->SetupDataPoints(values, Names(9), false, 0);
  graph->DisplayData(3);
  stage.Settle();
  ASSERT_EQ(graph->Items().size(), 9u);
  const std::vector<std::string>& icons = MiniGames::GetMiniGameData()->StatsIcons;
  ASSERT_EQ(icons.size(), 7u);
  EXPECT_EQ(graph->Items()[0]->_image->SpriteName(), icons[0]);
  EXPECT_FALSE(graph->Items()[8]->_image->Owner()->ActiveSelf());  // beyond the icons
  EXPECT_EQ(graph->Items()[1]->_value->TextLabel()->Text(), "2.35");
  EXPECT_EQ(graph->Items()[0]->_value->TextLabel()->Text(), "3");

  graph->SetupDataPoints({1, 2}, Names(2), false, 0);
  graph->DisplayData(3);
  EXPECT_FALSE(graph->Items()[2]->Owner()->ActiveSelf());
}
