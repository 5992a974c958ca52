// Look helpers and shared parts of the statistics templates.

#include <string>

#include "app/stats/stats_sub_screen.h"
#include "app/stats/stats_templates.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/canvas.h"
#include "ui/localization/localizer.h"
#include "ui/sequence/sequenced_container.h"
#include "ui/sequence/sequenced_graphics.h"

namespace StatsTemplates {

// Only sets the fade up; a sequence has to play it. Each call adds another fade component, even
// when the canvas group is reused.
SequencedUIImage* FadeIn(engine::SceneObject* object, float duration) {
  auto* group = object->GetComponent<engine::CanvasGroup>();
  if (!group) group = object->AddComponent<engine::CanvasGroup>();
  // Taps pass through the faded object, even if its existing group blocked them before. A caller
  // whose object needs input has to switch this back on afterwards, as FadeInOut does.
  group->SetBlocksRaycasts(false);
  auto* fade = object->AddComponent<SequencedUIImage>();
  fade->_animateCanvasGroupAlpha = true;
  fade->_canvasGroup = group;
  fade->_startAlpha = 0;
  fade->_targetAlpha = 1;
  fade->SetDuration(duration);
  return fade;
}

SequencedContainer* ListContainer(engine::SceneObject* object, float spacing, float duration,
                                  bool fitHeight) {
  auto* list = object->AddComponent<engine::VerticalLayoutGroup>();
  list->SetSpacing(spacing);
  list->SetChildControlSize(true, true);
  list->SetChildForceExpand(true, false);
  list->SetChildAlignment(engine::TextAnchor::UpperCenter);
  // The fitter takes its height from the layout group: three children 100 high with a spacing of
  // 10 make the object 320 high. Without it the object keeps whatever height it was given.
  if (fitHeight)
    object->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
  auto* container = object->AddComponent<SequencedContainer>();
  container->SetDuration(duration);
  return container;
}

ScrollParts ScrollList(engine::SceneObject* parent, const std::string& name) {
  ScrollParts parts;
  engine::World& world = parent->world();
  parts.view = engine::CreateUIObject(world, name, parent);
  engine::UiRect(parts.view)->Stretch();
  parts.view->AddComponent<engine::RectMask2D>();
  // A clear surface, so that a drag anywhere over the list scrolls it.
  engine::CreateImage(parts.view, "Surface", {0, 0, 0, 0})->GetRectTransform()->Stretch();
  parts.scroll = parts.view->AddComponent<engine::ScrollRect>();
  parts.scroll->SetHorizontal(false);
  parts.scroll->SetVertical(true);
  parts.scroll->SetMovementType(engine::ScrollRect::MovementType::Elastic);
  parts.content = engine::CreateUIObject(world, "Content", parts.view);
  // The content starts with no height, so whoever fills it must also size it, for instance with
  // ListContainer and fitHeight. The pivot at the top makes it grow downward, which keeps the
  // first row in place.
  engine::PlaceRect(engine::UiRect(parts.content), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  parts.scroll->SetContent(engine::UiRect(parts.content));
  return parts;
}

engine::SceneObject* MessagePanel(engine::SceneObject* area, const std::string& name,
                                  AppLook::IconKind icon, std::string_view key, float height,
                                  float extra) {
  engine::Image* panel = AppLook::Card(area, name);
  AppLook::At(panel->GetRectTransform(), {0.5f, 0.5f}, {0, 120}, {900, height});
  engine::SceneObject* iconArea = engine::CreateUIObject(area->world(), "Icon", panel->Owner());
  AppLook::At(engine::UiRect(iconArea), {0.5f, 1}, {0, -110}, {110, 110});
  AppLook::Icon(iconArea, "Icon", icon, Theme(ColorPaletteLookups::Highlight));
  engine::Label* text =
      KeyText(panel->Owner(), "Text", key, 42, Theme(ColorPaletteLookups::BodyPrimary));
  // The offset and the size together leave 150 free above the text and 50 + extra below it. With
  // height 600 and extra 100 the text box is 300 high, from 150 to 450 above the panel's bottom
  // edge.
  engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {0, (extra - 100) / 2},
                    {-100, -200 - extra});
  AppLook::FitText(text, 26);
  panel->Owner()->SetActive(false);
  return panel->Owner();
}

void FadeInOut(engine::SceneObject* root, StatsScreenSubScreen* screen) {
  SequencedUIImage* fade = FadeIn(root, 0.3f);
  // FadeIn has just switched this off, so the order matters: set earlier, it would be undone and
  // the tab's buttons would get no taps.
  root->GetComponent<engine::CanvasGroup>()->SetBlocksRaycasts(true);
  auto* show = root->AddComponent<SequenceHandler>();
  show->_sequencedElements = {SequenceInfo(fade)};
  auto* hide = root->AddComponent<SequenceHandler>();
  // The same fade element serves both ways, here played in reverse, so showing and hiding act on
  // one alpha value.
  hide->_sequencedElements = {SequenceInfo(fade, 0, true)};
  screen->_sequenceOnShow = show;
  screen->_sequenceOnHide = hide;
  // Must match the fade's duration above. HideScreen deactivates the tab after this wait, so a
  // shorter time would cut the fade off and a longer one would keep a faded-out tab active.
  screen->_sequenceOutDuration = 0.3f;
}

// Builds the look only: the label starts empty and the button has no listener. The caller connects
// the click, sets the text and moves the marker through the returned parts.
CycleSwitchParts CycleSwitch(engine::SceneObject* parent, const std::string& name, int markers,
                             float width) {
  using Role = ColorPaletteLookups;
  CycleSwitchParts parts;
  // The switch: the button and its markers under one object, which carries the markers' set.
  engine::SceneObject* holder = engine::CreateUIObject(parent->world(), name, parent);
  // The height of 128 holds the button's 96 at the top and the markers' 18 at the bottom, with 14
  // between them.
  engine::PlaceRect(engine::UiRect(holder), {0.5f, 1}, {0.5f, 1}, {0, 0}, {width, 128}, {0.5f, 1});
  parts.object = holder;
  engine::ButtonParts button = engine::CreateButton(holder, "Button", "", 40);
  parts.button = button.button;
  engine::PlaceRect(engine::UiRect(button.object), {0, 1}, {1, 1}, {0, 0}, {0, 96}, {0.5f, 1});
  button.image->SetSprite("panel_48");
  button.image->SetColor(Theme(Role::PanelFill));
  engine::Image* rim = Panel(button.object, "Rim", Theme(Role::Border), "outline_48");
  rim->GetRectTransform()->Stretch();
  // The button's own label is replaced by one that leaves room for the arrow.
  button.label->Owner()->SetActive(false);
  engine::Label* label = Text(button.object, "Label", "", 40, Theme(Role::Title), true);
  label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  // One line, between the rim's rounded left end and the arrow: a long word shrinks.
  label->SetWordWrapping(false);
  label->SetAutoSizing(true);
  label->SetFontSizeRange(28, 40);
  // Shifted left by 20 and narrowed by 88, the label keeps 24 free on the left and 64 on the
  // right. The arrow reaches 57 in from the right edge, so the text stays clear of it.
  engine::PlaceRect(label->GetRectTransform(), {0, 0}, {1, 1}, {-20, 0}, {-88, -16});
  parts.label = label;
  engine::Image* arrow = Panel(button.object, "Arrow", Theme(Role::Highlight), "triangle_right");
  engine::PlaceRect(arrow->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-44, 0}, {26, 30});
  engine::SceneObject* dots = engine::CreateUIObject(parent->world(), "Markers", holder);
  // Each marker takes a step of 34: four make the row 136 wide, with centres at 9, 43, 77 and 111
  // from its left edge.
  engine::PlaceRect(engine::UiRect(dots), {0.5f, 0}, {0.5f, 0}, {0, 0}, {markers * 34.0f, 18},
                    {0.5f, 0});
  auto* markerSet = holder->AddComponent<StatsTimeFrameController>();
  for (int i = 0; i < markers; ++i) {
    engine::Image* dim = Panel(dots, "Dot" + std::to_string(i), Theme(Role::InactiveSupport), "circle");
    engine::PlaceRect(dim->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {9 + 34.0f * i, 0}, {16, 16});
    // The lit disc is a child of the dim one and slightly larger, 18 against 16, so it covers it
    // fully. Only lit discs go into the marker set, so the dim ones stay visible and show how many
    // values there are.
    engine::Image* on = Panel(dim->Owner(), "On", Theme(Role::Highlight), "circle");
    engine::PlaceRect(on->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {18, 18});
    markerSet->_timeFrameOneDots.push_back(on->Owner());
  }
  // Runs after the loop because it works on the finished list: it switches off every lit disc and
  // then turns the first one on.
  markerSet->OnUpdateTimeFrameButton(0);
  parts.markers = markerSet;
  return parts;
}

}  // namespace StatsTemplates
