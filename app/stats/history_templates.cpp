// The play-history tab, its entry and the entry's figure.

#include <string>

#include "app/stats/play_history.h"
#include "app/stats/stats_look.h"
#include "app/stats/stats_templates.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_transforms.h"

namespace StatsTemplates {

namespace {

using engine::SceneObject;
using engine::Vector2;
using Role = ColorPaletteLookups;

// Builds the widget trees of the play-history list: a tab with a scrolling column, an entry that
// can open and shut, and a cell for one figure. The three are linked by registered names, not by
// calls: the tab stores the entry's name, the entry stores the figure's, and
// RegisterHistoryTemplates ties those names to the builders. A builder makes its object, adds the
// component that runs it and hands that component the labels, rects and layout it must reach
// later. The texts start empty here.
constexpr float kCollapsedHeight = 252;  // the header and the first row of figures
constexpr Vector2 kCardSize{96, 134};

// Two bands share the height of 140: the name takes 8 to 76 from the top, the value 8 to 62 from
// the bottom, which leaves 2 units between them. Enlarging either needs a taller cell, here and in
// the grid of BuildEntry.
SceneObject* BuildStat(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "HistoryStat", parent);
  engine::PlaceRect(engine::UiRect(root), {0, 1}, {0, 1}, {0, 0}, {300, 140}, {0, 1});
  Panel(root, "Cell", WithAlpha(Theme(Role::Background), 0.45f), "panel_18")
      ->GetRectTransform()
      ->Stretch();
  // A long name takes two lines, at a size still read on a phone, set close.
  engine::Label* name = Text(root, "Name", "", 30, Theme(Role::BodyTertiary));
  name->SetLineSpacing(-8);
  name->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  engine::PlaceRect(name->GetRectTransform(), {0, 1}, {1, 1}, {0, -8}, {-24, 68}, {0.5f, 1});
  engine::Label* value = Text(root, "Value", "", 42, Theme(Role::BodyPrimary), true);
  value->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  // A long value shrinks from 42 down to 26 to stay inside its box.
  value->SetAutoSizing(true);
  value->SetFontSizeRange(26, 42);
  engine::PlaceRect(value->GetRectTransform(), {0, 0}, {1, 0}, {0, 8}, {-16, 54}, {0.5f, 0});
  auto* stat = root->AddComponent<HistoryStat>();
  stat->_nameText = name;
  stat->_valueText = value;
  return root;
}

// A card face: the value in the corner over its shadow, the suit below.
void Card(SceneObject* parent, int index, HistoryLog* log) {
  engine::Image* face = Panel(parent, "Card" + std::to_string(index), engine::Color::White(), "card_blank");
  auto* size = face->Owner()->AddComponent<engine::LayoutElement>();
  size->SetPreferredWidth(kCardSize.x);
  size->SetPreferredHeight(kCardSize.y);
  SceneObject* card = face->Owner();
  // Made before the value so that it is drawn beneath it. Its box has the same size, 3 units
  // further right and 3 lower.
  engine::Image* shadow = Panel(card, "ValueShadow", {0, 0, 0, 0.22f}, "");
  engine::PlaceRect(shadow->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {3, -12}, {56, 56}, {0.5f, 1});
  engine::Image* value = Panel(card, "Value", engine::Color::Black(), "");
  engine::PlaceRect(value->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -9}, {56, 56}, {0.5f, 1});
  engine::Image* suit = Panel(card, "Suit", engine::Color::Black(), "");
  engine::PlaceRect(suit->GetRectTransform(), {0.5f, 0}, {0.5f, 0}, {0, 12}, {50, 50}, {0.5f, 0});
  // The three lists grow together, so one index means the same card in each of them. BuildEntry
  // calls this in order for 0 to 4, which keeps the index equal to the card's place in the row.
  log->_cardValueShadows.push_back(shadow);
  log->_cardValues.push_back(value);
  log->_cardSuits.push_back(suit);
}

// The entry is a masked window with a content column hanging from its top. The column finds its
// own height, but does not pass it on to the entry: the LayoutElement handed to the log decides
// how much of the column shows.
SceneObject* BuildEntry(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "HistoryEntry", parent);
  engine::PlaceRect(engine::UiRect(root), {0, 1}, {1, 1}, {0, 0}, {0, kCollapsedHeight}, {0.5f, 1});
  // Cuts off what reaches below the entry's height; without it a shut entry would draw its further
  // rows over the one beneath.
  root->AddComponent<engine::RectMask2D>();
  auto* layout = root->AddComponent<engine::LayoutElement>();
  layout->SetMinHeight(kCollapsedHeight);
  layout->SetPreferredHeight(kCollapsedHeight);
  Panel(root, "Panel", WithAlpha(Theme(Role::PanelFill), 1), "panel_28")->GetRectTransform()->Stretch();
  Panel(root, "Rim", WithAlpha(Theme(Role::Divider), 0.9f), "outline_28")->GetRectTransform()->Stretch();
  auto* log = root->AddComponent<HistoryLog>();
  log->_layout = layout;
  log->_historyStatPrefab = std::string(kHistoryStat);

  SceneObject* body = engine::CreateUIObject(world, "Content", root);
  engine::PlaceRect(engine::UiRect(body), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  auto* column = body->AddComponent<engine::VerticalLayoutGroup>();
  // These numbers add up to the shut height: 18 above, 62 for the header, 14 of spacing and 140
  // for a row of figures make 234, and kCollapsedHeight leaves 18 more. The next row starts at 234
  // + 24 = 258, just past the cut at 252, so a change to one of them must be carried over to the
  // constant.
  column->SetPadding({28, 28, 18, 28});
  column->SetSpacing(14);
  // Children take the full width but only their preferred height, which is why the header and the
  // hand carry a LayoutElement.
  column->SetChildControlSize(true, true);
  column->SetChildForceExpand(true, false);
  body->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  log->_contentLayoutGroup = column;

  // The header: the age, and the arrow; a tap anywhere on it opens or shuts the entry.
  engine::ButtonParts header = engine::CreateButton(body, "Header", "", 30);
  // Fully transparent, but kept as the surface that receives the tap.
  header.image->SetColor({0, 0, 0, 0});
  header.label->Owner()->SetActive(false);
  header.object->AddComponent<engine::LayoutElement>()->SetPreferredHeight(62);
  engine::Image* clock = Panel(header.object, "Dot", StatsLook::GameColor(), "circle");
  engine::PlaceRect(clock->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {12, 0}, {20, 20});
  engine::Label* age = Text(header.object, "Age", "", 34, Theme(Role::SubTitle), true);
  age->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  engine::RectTransform* ageRect = age->GetRectTransform();
  ageRect->SetAnchors({0, 0}, {1, 1});
  // The insets of 40 and 80 keep the age clear of the dot on the left and the arrow on the right.
  ageRect->SetOffsetMin({40, 0});
  ageRect->SetOffsetMax({-80, 0});
  log->_timeStampText = age;
  engine::Image* arrow = Panel(header.object, "Arrow", Theme(Role::Highlight), "triangle_down");
  engine::PlaceRect(arrow->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-24, 0}, {34, 24});
  log->_expanderTransform = arrow->GetRectTransform();
  engine::Handle<HistoryLog> self(log);
  // The lambda holds a handle, not the raw pointer, so a tap that arrives after the log is gone
  // does nothing.
  header.button->onClick.AddPersistentBoundListener(log, [self] {
    if (HistoryLog* l = self.Get()) l->ToggleExpand();
  });

  SceneObject* grid = engine::CreateUIObject(world, "Figures", body);
  auto* cells = grid->AddComponent<engine::GridLayoutGroup>();
  // Three columns need 3 × 298 + 2 × 16 = 926 units of width.
  cells->SetCellSize({298, 140});
  cells->SetSpacing({16, 24});
  cells->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 3);
  cells->SetChildAlignment(engine::TextAnchor::UpperCenter);
  log->_statGridTransform = engine::UiRect(grid);

  SceneObject* hand = engine::CreateUIObject(world, "BestHand", body);
  auto* row = hand->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetSpacing(14);
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  row->SetChildControlSize(true, true);
  row->SetChildForceExpand(false, false);
  hand->AddComponent<engine::LayoutElement>()->SetPreferredHeight(kCardSize.y);
  for (int i = 0; i < 5; ++i) Card(hand, i, log);
  // Starts hidden, so an entry shows no blank cards before a hand is filled in.
  hand->SetActive(false);
  log->_bestHandTransform = engine::UiRect(hand);

  // In: a fade while the entry settles to its size.
  FadeIn(root, 0.3f);
  // Must follow FadeIn: the group is used without a null check, and nothing else in this builder
  // adds one.
  root->GetComponent<engine::CanvasGroup>()->SetBlocksRaycasts(true);  // its header takes taps
  auto* grow = root->AddComponent<SequencedRectTransform>();
  grow->_animateScale = true;
  grow->_scaleOffset = {-0.06f, -0.06f, 0};
  grow->SetDuration(0.3f);
  return root;
}

SceneObject* BuildTab(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "PlayHistoryTab", parent);
  engine::UiRect(root)->Stretch();
  auto* tab = root->AddComponent<PlayHistorySubScreen>();
  FadeInOut(root, tab);
  ScrollParts scroll = ScrollList(root, "Scroll");
  SequencedContainer* entries = ListContainer(scroll.content, 18, 0.4f, true);
  // Replaces the list's padding to leave 40 units below the last entry. The layout group is used
  // unchecked, so this has to come after ListContainer.
  scroll.content->GetComponent<engine::VerticalLayoutGroup>()->SetPadding({0, 0, 0, 40});
  tab->_historyContainer = entries;
  tab->_historyLogPrefab = std::string(kHistoryEntry);
  return root;
}

}  // namespace

// Only stores the builders under their names; no object is made here. The names must be the same
// constants that the tab and the entry store, or their lookups would miss.
void RegisterHistoryTemplates(engine::World& world) {
  engine::TemplateRegistry& t = engine::TemplateRegistry::Of(world);
  t.Register(std::string(kHistoryTab), BuildTab);
  t.Register(std::string(kHistoryEntry), BuildEntry);
  t.Register(std::string(kHistoryStat), BuildStat);
}

}  // namespace StatsTemplates
