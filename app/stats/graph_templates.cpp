// The graph page templates and their parts.

#include <string>
#include <vector>

#include "app/stats/bar_graph.h"
#include "app/stats/line_graph.h"
#include "app/stats/stats_look.h"
#include "app/stats/stats_templates.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "ui/localization/localizer.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_transforms.h"

namespace StatsTemplates {

namespace {

using Role = ColorPaletteLookups;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// Quick at first, settling at the end.
engine::AnimationCurve EaseOut() {
  // The slope falls from 2.1 in the first fifth to 0.2 in the last. The end points (0, 0) and (1,
  // 1) make a movement start at its offset and finish exactly on its target.
  return engine::AnimationCurve::Polyline(
      {{0, 0}, {0.2f, 0.42f}, {0.4f, 0.7f}, {0.6f, 0.87f}, {0.8f, 0.96f}, {1, 1}});
}

// The header swatch and the line in the plot both take their colour from here, so the swatch works
// as a legend; the same holds for the average colour below.
engine::Color HighLineColor() { return Theme(Role::Points); }
engine::Color AverageLineColor() { return WithAlpha(Theme(Role::SubTitle), 0.8f); }

// Takes the world from the parent, which therefore must not be null.
SceneObject* Child(SceneObject* parent, const std::string& name) {
  return engine::CreateUIObject(parent->world(), name, parent);
}

SceneObject* Stretched(SceneObject* parent, const std::string& name) {
  SceneObject* o = Child(parent, name);
  engine::UiRect(o)->Stretch();
  return o;
}

// Makes an empty full-size container; the graph fills it with items when it has data.
SequencedContainer* Container(SceneObject* parent, const std::string& name, float duration) {
  SceneObject* o = Stretched(parent, name);
  auto* c = o->AddComponent<SequencedContainer>();
  c->SetDuration(duration);
  return c;
}

// A thin line across the plotting area at anchored height 0 (code moves it).
engine::RectTransform* ScoreLine(SceneObject* content, const std::string& name,
                                 engine::Color color) {
  SceneObject* line = Child(content, name);
  // Stretched across the width and 4 high, with the pivot at half height, so the anchored height
  // given by the graph falls on the middle of the line.
  engine::PlaceRect(engine::UiRect(line), {0, 0}, {1, 0}, {0, 0}, {0, 4}, {0, 0.5f});
  Panel(line, "Rule", color, "")->GetRectTransform()->Stretch();
  return engine::UiRect(line);
}

constexpr float kHeaderHeight = 150;

// The scoring header: two tiles, the best and the average figure of the time frame, each with a
// swatch of its line's colour.
void ScoringHeader(StatsGraph* graph, SceneObject* root) {
  SceneObject* header = Child(root, "ScoringHeader");
  auto* element = header->AddComponent<engine::LayoutElement>();
  // Minimum and preferred height are equal, so the column gives the header its full height even
  // when space is short.
  element->SetPreferredHeight(kHeaderHeight);
  element->SetMinHeight(kHeaderHeight);
  graph->_scoringHeader = header;
  // Builds one tile between two horizontal anchors and returns its caption and its counter, the
  // two parts the graph writes to.
  auto tile = [&](const char* name, float x0, float x1, engine::Color valueColor,
                  engine::Color lineColor) {
    engine::Image* panel = Panel(header, name, WithAlpha(Theme(Role::Background), 0.55f), "panel_24");
    // The tile is 24 narrower than its half of the header, which leaves a gap of 24 between the
    // two tiles.
    engine::PlaceRect(panel->GetRectTransform(), {x0, 0}, {x1, 1}, {0, 0}, {-24, 0});
    SceneObject* captionRow = Child(panel->Owner(), "CaptionRow");
    // Hangs from the tile's top edge: with a header 150 high it covers heights 94 to 138. The
    // value below covers 14 to 90, so 4 units stay free between them.
    engine::PlaceRect(engine::UiRect(captionRow), {0, 1}, {1, 1}, {0, -12}, {-4, 44}, {0.5f, 1});
    auto* row = captionRow->AddComponent<engine::HorizontalLayoutGroup>();
    row->SetSpacing(10);
    row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    row->SetChildControlSize(true, true);
    // Without forced expansion the swatch and the caption keep their own widths and are centred as
    // a pair; expansion would pull them apart.
    row->SetChildForceExpand(false, false);
    engine::Image* swatch = Panel(captionRow, "Swatch", lineColor, "panel_3");
    auto* swatchSize = swatch->Owner()->AddComponent<engine::LayoutElement>();
    swatchSize->SetPreferredWidth(34);
    swatchSize->SetPreferredHeight(6);
    engine::Label* caption = Text(captionRow, "Caption", "", 30, Theme(Role::BodySecondary));
    caption->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    caption->SetWordWrapping(false);  // one line over the figure
    engine::Label* value = Text(panel->Owner(), "Value", "0", 58, valueColor, true);
    value->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
    engine::PlaceRect(value->GetRectTransform(), {0, 0}, {1, 0}, {0, 14}, {-20, 76}, {0.5f, 0});
    auto* counter = value->Owner()->AddComponent<SequencedNumberLabel>();
    // The counter writes into the label on its own object; the graph gets the counter, not the
    // label, so that the figure can count up.
    counter->_textLabel = value;
    counter->SetDuration(0.8f);
    return std::pair{caption, counter};
  };
  // Just the swatch repeats the line's colour in the average tile: its figure uses the primary
  // text colour, while the high figure and its swatch match.
  auto [highCaption, high] = tile("High", 0, 0.5f, Theme(Role::Points), HighLineColor());
  auto [avgCaption, avg] = tile("Average", 0.5f, 1, Theme(Role::BodyPrimary), AverageLineColor());
  graph->_highScoreHeaderLabel = highCaption;
  graph->_avgScoreHeaderLabel = avgCaption;
  graph->_highScoreLabel = high;
  graph->_avgScoreLabel = avg;
}

// The body below the header, taking the rest of the graph's height, with the plotting area
// inside at the given margins, and faint grid lines.
SceneObject* PlotArea(StatsGraph* graph, SceneObject* root, float left, float bottom, float right,
                      float top) {
  SceneObject* body = Child(root, "Body");
  // The one flexible height in the column, so the body receives what the header and the spacing
  // leave over.
  body->AddComponent<engine::LayoutElement>()->SetFlexibleHeight(1);
  // A child of the body and not of the column, so the layout group does not overwrite the margins
  // set below.
  SceneObject* content = Child(body, "GraphContent");
  engine::RectTransform* rect = engine::UiRect(content);
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetOffsetMin({left, bottom});
  // The upper corner's offsets are negative because they are measured from the top right corner;
  // positive values would push the area outwards.
  rect->SetOffsetMax({-right, -top});
  graph->_graphContent = rect;
  SceneObject* grid = Stretched(content, "Grid");
  // Five lines at 0, 0.25, 0.5, 0.75 and 1 of the height. They are anchored as fractions, so they
  // follow the area when its size changes.
  for (int i = 0; i <= 4; ++i) {
    engine::Image* line = Panel(grid, "Line" + std::to_string(i),
                                WithAlpha(Theme(Role::Divider), i == 0 ? 1.0f : 0.55f), "");
    // The divisor has to be a float: integer division would place the first four lines all at 0.
    // The base line is 4 thick, the others 2.
    engine::PlaceRect(line->GetRectTransform(), {0, i / 4.0f}, {1, i / 4.0f}, {0, 0},
                      {0, i == 0 ? 4.0f : 2.0f}, {0.5f, 0.5f});
  }
  return content;
}

SceneObject* BuildLinePoint(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "LinePoint", parent);
  // Anchored to the lower left corner, so an anchored position counts from the origin of the
  // plotting area.
  engine::PlaceRect(engine::UiRect(root), {0, 0}, {0, 0}, {0, 0}, {26, 26});
  Panel(root, "Rim", Theme(Role::Background), "circle")->GetRectTransform()->SetAnchors({0, 0}, {1, 1});
  // On stretched anchors this is extra size: 26 + 12 = 38 across, or 19 from the centre. The
  // offset of the label container in `BuildLineGraph` relies on that figure.
  engine::UiRect(root->FindChild("Rim"))->SetSizeDelta({12, 12});
  engine::Image* dot = Panel(root, "Dot", engine::Color::White(), "circle");
  dot->GetRectTransform()->Stretch();
  auto* point = root->AddComponent<LineGraphPoint>();
  // The dot alone is the point's colour graphic; the rim keeps the background colour and sets the
  // dot off from the lines.
  point->_colorGraphic = dot;
  auto* seq = root->AddComponent<SequencedRectTransform>();
  seq->_animatePosition = true;
  seq->_positionOffsetYIsRelative = false;  // rises from the baseline
  seq->_positionCurveX = EaseOut();
  seq->_positionCurveY = EaseOut();
  seq->_animateScale = true;
  seq->_scaleOffset = {-0.7f, -0.7f, 0};
  seq->_scaleCurveX = EaseOut();
  seq->_scaleCurveY = EaseOut();
  seq->SetDuration(0.45f);
  return root;
}

// A marker without a graph component or sequenced element, so it has nothing to animate.
SceneObject* BuildLineNullPoint(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "LineNullPoint", parent);
  engine::PlaceRect(engine::UiRect(root), {0, 0}, {0, 0}, {0, 0}, {20, 20});
  Panel(root, "Ring", Theme(Role::InactiveSupport), "ring")->GetRectTransform()->Stretch();
  return root;
}

SceneObject* BuildLineTrail(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "LineTrail", parent);
  // Zero high, with the pivot on its top edge: whatever height it is given later extends downwards
  // from its position.
  engine::PlaceRect(engine::UiRect(root), {0, 0}, {0, 0}, {0, 0}, {6, 0}, {0.5f, 1});
  Panel(root, "Bar", WithAlpha(StatsLook::GameColor(), 0.2f), "")->GetRectTransform()->Stretch();
  root->AddComponent<LineGraphTrail>();
  return root;
}

SceneObject* BuildLineConnector(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "LineConnector", parent);
  // Zero long, with the pivot in the middle of its left end, so it can be lengthened and turned
  // about the point where it starts.
  engine::PlaceRect(engine::UiRect(root), {0, 0}, {0, 0}, {0, 0}, {0, 8}, {0, 0.5f});
  engine::Image* image = Panel(root, "Line", engine::Color::White(), "panel_4");
  image->GetRectTransform()->Stretch();
  auto* connector = root->AddComponent<LineGraphConnector>();
  connector->_targetImage = image;
  // The same 8 as the height of the rectangle above; change both together.
  connector->_thickness = 8;
  return root;
}

// An x label: the root carries the label (the graph pools labels), centred under its x.
SceneObject* BuildLineLabel(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "LineLabel", parent);
  // The pivot is at the top centre: the text hangs below its position, and a longer text grows
  // evenly to both sides.
  engine::PlaceRect(engine::UiRect(root), {0, 0}, {0, 0}, {0, 0}, {60, 44}, {0.5f, 1});
  auto* label = root->AddComponent<engine::Label>();
  label->SetFontSize(30);
  label->SetColor(Theme(Role::BodySecondary));
  // Keeps the label from taking pointer input meant for what lies behind it.
  label->SetRaycastTarget(false);
  label->SetWordWrapping(false);
  label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Top);
  FadeIn(root, 0.3f);
  return root;
}

// The graph's root: the header and the body one above the other; a hidden header leaves the
// body the whole height.
SceneObject* GraphRoot(engine::World& world, SceneObject* parent, const char* name) {
  SceneObject* root = engine::CreateUIObject(world, name, parent);
  engine::UiRect(root)->Stretch();
  auto* column = root->AddComponent<engine::VerticalLayoutGroup>();
  column->SetPadding({40, 40, 8, 0});
  column->SetSpacing(20);
  column->SetChildControlSize(true, true);
  // Children fill the width but are not forced to share spare height, which leaves that to the
  // child with a flexible height.
  column->SetChildForceExpand(true, false);
  // What the graph moves out of its area stays out of sight.
  root->AddComponent<engine::RectMask2D>();
  return root;
}

// In: the given elements play together; out: the same reversed and quicker.
void InOut(SceneObject* root, engine::Handle<SequenceHandler>& in,
           engine::Handle<SequenceHandler>& out, const std::vector<SequencedElement*>& elements,
           const std::vector<SequencedElement*>& counters) {
  // Both handlers sit on the same object, so a lookup by type could not tell them apart; the graph
  // has to use the two handles set at the end.
  auto* play = root->AddComponent<SequenceHandler>();
  auto* hide = root->AddComponent<SequenceHandler>();
  for (SequencedElement* e : elements) {
    play->_sequencedElements.push_back(SequenceInfo(e));
    hide->_sequencedElements.push_back(SequenceInfo(e, 0, true, 0.6f));
  }
  // Counters join the showing sequence alone, so hiding a page does not run its figures backwards.
  for (SequencedElement* e : counters) play->_sequencedElements.push_back(SequenceInfo(e, 0.15f));
  in = play;
  // `in` and `out` are references to the graph's own fields, so these assignments are what links
  // the graph to its sequences.
  out = hide;
}

// Call it after `ScoringHeader`, which sets both handles; before that the list would hold null
// elements.
std::vector<SequencedElement*> Counters(StatsGraph* graph) {
  return {graph->_highScoreLabel.Get(), graph->_avgScoreLabel.Get()};
}

SceneObject* BuildLineGraph(engine::World& world, SceneObject* parent) {
  SceneObject* root = GraphRoot(world, parent, "LineGraph");
  auto* graph = root->AddComponent<LineGraph>();
  ScoringHeader(graph, root);
  // The 90 at the bottom makes room for the x labels, and the 50 at the top for points drawn at
  // the upper edge.
  SceneObject* content = PlotArea(graph, root, 30, 90, 30, 50);
  graph->_highScoreLine = ScoreLine(content, "HighScoreLine", HighLineColor());
  graph->_avgScoreLine = ScoreLine(content, "AverageLine", AverageLineColor());

  // Creation order sets the order of the siblings: the filled area, then trails, connectors, empty
  // points, points and labels.
  SceneObject* fadeObject = Stretched(content, "FadeArea");
  auto* fade = fadeObject->AddComponent<LineGraphFadeMesh>();
  fade->SetColor(WithAlpha(StatsLook::GameColor(), 0.24f));
  fade->SetRaycastTarget(false);
  SequencedUIImage* fadeIn = FadeIn(fadeObject, 0.6f);
  graph->_fadeMaskController = fade;
  graph->_pointTrailContainer = Container(content, "Trails", 0.5f);
  graph->_lineConnectorContainer = Container(content, "Connectors", 0.5f);
  // A plain rectangle, not a sequenced container, because the markers for missing values are not
  // animated.
  graph->_dataPointHolder = engine::UiRect(Stretched(content, "NullPoints"));
  SequencedContainer* points = Container(content, "Points", 0.5f);
  graph->_dataPointSequencedContainer = points;
  SequencedContainer* labels = Container(content, "Labels", 0.4f);
  engine::RectTransform* labelRect = engine::UiRect(labels->Owner());
  // Below the points' rims (19 under the axis) with a gap.
  labelRect->SetOffsetMin({0, -30});
  // Equal offsets on both corners move the container down without resizing it. The gap to the rims
  // is 30 - 19 = 11, and a label 44 high reaches 74 under the axis, inside the margin of 90.
  labelRect->SetOffsetMax({0, -30});
  graph->_textContainer = labels;

  // Parts are named by template path, so the graph needs them registered before it first shows
  // data.
  graph->_pointPrefab = std::string(kLinePoint);
  graph->_nullPointPrefab = std::string(kLineNullPoint);
  graph->_pointTrailPrefab = std::string(kLineTrail);
  graph->_linePrefab = std::string(kLineConnector);
  graph->_textPrefab = std::string(kLineLabel);
  graph->_highScoreColor = Theme(Role::Points);
  graph->_minTextSpacing = 96;
  InOut(root, graph->_sequenceIn, graph->_sequenceOut, {points, labels, fadeIn}, Counters(graph));
  return root;
}

// A bar that grows along the graph's direction, its value riding at its end.
SceneObject* BuildBar(engine::World& world, SceneObject* parent, bool upwards) {
  SceneObject* root = engine::CreateUIObject(world, upwards ? "VerticalBar" : "HorizontalBar", parent);
  // Anchors and pivot are all at the lower left and the size is zero: `BarGraph::OnDisplayData`
  // sets position and size, and treats the position as the bar's starting corner.
  engine::PlaceRect(engine::UiRect(root), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
  auto* point = root->AddComponent<BarGraphPoint>();
  point->_direction = upwards ? Vector2{0, 1} : Vector2{1, 0};
  engine::Image* bar = Panel(root, "Bar", StatsLook::GameColor(), "panel_12");
  // Stretched over the root, so the drawn bar follows the growing root while `SetBarSize` narrows
  // it.
  bar->GetRectTransform()->Stretch();
  point->_barTransform = bar->GetRectTransform();
  // A child of the drawn bar, so it narrows and grows with it. It covers the left 42% of an
  // upright bar, or the upper 42% of a horizontal one.
  engine::Image* sheen = Panel(bar->Owner(), "Sheen", WithAlpha(engine::Color::White(), 0.16f), "panel_12");
  if (upwards)
    engine::PlaceRect(sheen->GetRectTransform(), {0, 0}, {0.42f, 1}, {10, 0}, {-10, -16}, {0, 0.5f});
  else
    engine::PlaceRect(sheen->GetRectTransform(), {0, 0.58f}, {1, 1}, {0, -6}, {-16, -6}, {0.5f, 1});
  // Both texts hang on the root and not on the narrowed inner bar, so the name can use the whole
  // slot width.
  engine::Label* value = Text(root, "Value", "", 38, Theme(Role::BodyPrimary), true);
  engine::Label* name = Text(root, "Name", "", 30, Theme(Role::BodySecondary));
  if (upwards) {
    value->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Bottom);
    // Clear of the bar's top, and of the base line under an empty bar.
    engine::PlaceRect(value->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, 16}, {220, 52}, {0.5f, 0});
    name->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Top);
    name->SetWordWrapping(true);
    // Inside its bar's slot with a gap to the next bar's name (two long names side by side read
    // as one when they meet); a long word draws a little smaller.
    name->SetAutoSizing(true);
    name->SetFontSizeRange(28, 30);
    // In a slot 220 wide the name gets 204. It spans 16 to 96 below the base line, within the
    // bottom margin of 100 set in `BuildBarGraph`.
    engine::PlaceRect(name->GetRectTransform(), {0, 0}, {1, 0}, {0, -16}, {-16, 80}, {0.5f, 1});
  } else {
    value->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    // Anchored to the right edge with a gap of 16, so the value travels with the bar's end as it
    // grows.
    engine::PlaceRect(value->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {16, 0}, {200, 52}, {0, 0.5f});
    name->SetAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
    name->SetAutoSizing(true);
    name->SetFontSizeRange(22, 30);
    // The right edge stays 20 left of the base line and the text is right aligned, so names of
    // different lengths end in one column.
    engine::PlaceRect(name->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {-20, 0}, {300, 48}, {1, 0.5f});
  }
  point->_valueText = value;
  point->_nameText = name;
  auto* grow = root->AddComponent<SequencedRectTransform>();
  grow->_animateSize = true;
  // Across the bar the size stays; along it the bar grows from nothing.
  grow->_sizeOffsetXIsRelative = upwards;
  // The two flags are opposites: an upright bar keeps its width and grows in y, a horizontal one
  // keeps its height and grows in x.
  grow->_sizeOffsetYIsRelative = !upwards;
  grow->_sizeCurveX = EaseOut();
  grow->_sizeCurveY = EaseOut();
  grow->SetDuration(0.5f);
  return root;
}

// `upwards` chooses margins, direction, bar template and thickness together; they depend on each
// other, so a change to one case has to cover them all.
SceneObject* BuildBarGraph(engine::World& world, SceneObject* parent, bool upwards) {
  SceneObject* root =
      GraphRoot(world, parent, upwards ? "VerticalBarGraph" : "HorizontalBarGraph");
  auto* graph = root->AddComponent<BarGraph>();
  ScoringHeader(graph, root);
  // An upright bar's value ends 16 + 52 = 68 above the bar, within the top margin of 80. The left
  // margin of 300 in the other case holds the names.
  SceneObject* content = upwards ? PlotArea(graph, root, 10, 100, 10, 80)
                                 : PlotArea(graph, root, 300, 20, 20, 20);
  if (!upwards) {
    // Bars grow from the left edge: a vertical base line instead of the horizontal grid.
    if (SceneObject* grid = content->FindChild("Grid")) {
      // Hides the grid lines made by `PlotArea`. This has to come before the base line is added,
      // which would otherwise be switched off as a child of the same grid.
      for (SceneObject* line : grid->Children()) line->SetActive(false);
      engine::Image* base = Panel(grid, "Base", Theme(Role::Divider), "");
      engine::PlaceRect(base->GetRectTransform(), {0, 0}, {0, 1}, {0, 0}, {4, 0}, {0.5f, 0.5f});
    }
  }
  graph->_highScoreLine = ScoreLine(content, "HighScoreLine", HighLineColor());
  // Moves the anchor to the top edge, so height 0 now means the top of the plot.
  // `BarGraph::OnDisplayData` itself moves just the average line, which stays anchored at the
  // bottom.
  engine::UiRect(graph->_highScoreLine->Owner())->SetAnchors({0, 1}, {1, 1});
  graph->_avgScoreLine = ScoreLine(content, "AverageLine", AverageLineColor());
  graph->_dataPointHolder = engine::UiRect(Stretched(content, "Holder"));
  SequencedContainer* bars = Container(content, "Bars", 0.45f);
  graph->_dataPointSequencedContainer = bars;
  // Has to agree with the bar template chosen next: a bar grows along its own axis, while the
  // graph computes its length along this direction.
  graph->_barDirection = upwards ? Vector2{0, 1} : Vector2{1, 0};
  graph->_barPrefab = std::string(upwards ? kVerticalBar : kHorizontalBar);
  // An upright bar's slot leaves room for its name under it (a long word in some languages);
  // the bar drawn in it stays 142 wide.
  graph->_maxBarWidth = upwards ? 220 : 92;
  // Taken off the thickness to get the drawn bar: 220 - 78 = 142 upright, 92 - 18 = 74 horizontal
  // at full width.
  graph->_barSpacing = upwards ? 78 : 18;
  InOut(root, graph->_sequenceIn, graph->_sequenceOut, {bars}, Counters(graph));
  return root;
}

// A figure of the list page: the game's icon on a disc, the name, the value.
SceneObject* BuildMiscItem(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "MiscItem", parent);
  engine::PlaceRect(engine::UiRect(root), {0, 1}, {1, 1}, {0, 0}, {0, 118}, {0.5f, 1});
  // Lower where the page is short: the list fits its page whole.
  auto* element = root->AddComponent<engine::LayoutElement>();
  element->SetPreferredHeight(118);
  element->SetMinHeight(96);
  Panel(root, "Background", WithAlpha(Theme(Role::Background), 0.5f), "panel_26")
      ->GetRectTransform()
      ->Stretch();
  engine::Image* disc = Panel(root, "Disc", WithAlpha(StatsLook::GameColor(), 0.25f), "circle");
  engine::PlaceRect(disc->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {70, 0}, {84, 84});
  // Starts without a sprite. `MiscItem::Initialize` sets one or switches the icon off, while the
  // disc behind it stays.
  engine::Image* icon = Panel(disc->Owner(), "Icon", StatsLook::GameColor(), "");
  engine::PlaceRect(icon->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {54, 54});
  engine::Label* name = Text(root, "Name", "", 36, Theme(Role::BodyPrimary));
  name->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  name->SetAutoSizing(true);
  name->SetFontSizeRange(26, 36);
  // 420 narrower than the row and shifted 50 to the left: the name starts 210 - 50 = 160 from the
  // left edge and ends 210 + 50 = 260 from the right.
  engine::PlaceRect(name->GetRectTransform(), {0, 0}, {1, 1}, {-50, 0}, {-420, -12}, {0.5f, 0.5f});
  engine::Label* value = Text(root, "Value", "0", 48, Theme(Role::Points), true);
  value->SetAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
  engine::PlaceRect(value->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-34, 0}, {300, 80}, {1, 0.5f});
  auto* item = root->AddComponent<MiscItem>();
  // On the row's root and not on the value label, because `MiscGraph::OnDisplayData` restarts the
  // sequenced elements it finds on that object.
  auto* counter = root->AddComponent<SequencedNumberLabel>();
  counter->_textLabel = value;
  counter->SetDuration(0.6f);
  item->_value = counter;
  item->_name = name;
  item->_image = icon;
  FadeIn(root, 0.35f);
  return root;
}

SceneObject* BuildMiscGraph(engine::World& world, SceneObject* parent) {
  SceneObject* root = GraphRoot(world, parent, "MiscGraph");
  auto* graph = root->AddComponent<MiscGraph>();
  SceneObject* content = Child(root, "GraphContent");
  content->AddComponent<engine::LayoutElement>()->SetFlexibleHeight(1);
  engine::RectTransform* rect = engine::UiRect(content);
  graph->_graphContent = rect;
  // Plotting area and holder are the same rectangle here, as a list needs no margins for axis
  // texts.
  graph->_dataPointHolder = rect;
  SceneObject* itemsObject = Stretched(content, "Items");
  SequencedContainer* items = ListContainer(itemsObject, 14, 0.5f, false);
  graph->_dataPointSequencedContainer = items;
  graph->_miscItemPrefab = std::string(kMiscItem);
  // No counters are passed: this page has no scoring header, so its high and average label handles
  // were never set by this builder.
  InOut(root, graph->_sequenceIn, graph->_sequenceOut, {items}, {});
  return root;
}

}  // namespace

// Graphs refer to their parts by path, so a part may be registered after its graph as long as it
// is there before the graph first shows data.
void RegisterGraphTemplates(engine::World& world) {
  engine::TemplateRegistry& t = engine::TemplateRegistry::Of(world);
  t.Register(std::string(kLineGraph), BuildLineGraph);
  // The lambdas fix the direction flag, since a template builder takes just the world and the
  // parent.
  t.Register(std::string(kVerticalBarGraph),
             [](engine::World& w, SceneObject* p) { return BuildBarGraph(w, p, true); });
  t.Register(std::string(kHorizontalBarGraph),
             [](engine::World& w, SceneObject* p) { return BuildBarGraph(w, p, false); });
  t.Register(std::string(kMiscGraph), BuildMiscGraph);
  t.Register(std::string(kLinePoint), BuildLinePoint);
  t.Register(std::string(kLineNullPoint), BuildLineNullPoint);
  t.Register(std::string(kLineTrail), BuildLineTrail);
  t.Register(std::string(kLineConnector), BuildLineConnector);
  t.Register(std::string(kLineLabel), BuildLineLabel);
  // The direction must match the path: `BuildBarGraph` picks the bar template by the same flag.
  t.Register(std::string(kVerticalBar),
             [](engine::World& w, SceneObject* p) { return BuildBar(w, p, true); });
  t.Register(std::string(kHorizontalBar),
             [](engine::World& w, SceneObject* p) { return BuildBar(w, p, false); });
  t.Register(std::string(kMiscItem), BuildMiscItem);
}

}  // namespace StatsTemplates
