/*
 * Builds a game's info popup as a tree of UI objects and keeps its texts fitted to the room they
 * have. `Build` makes the backdrop, the title holder and the card, then calls `Sections` for the
 * scrolling list and, when there are tutorials, `Tutorials` for the button row; clicks go to the
 * InfoPopupController on the root. `Sections` gives an InfoSectionsFit the list's labels and
 * viewport, and `Build` adds the box around the card. From then on that component compares the
 * texts in its late frame and fits the list again when one has changed.
 */
#include "ui/header/info_popup_template.h"

#include <algorithm>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_builder.h"
#include "ui/header/info_screens.h"
#include "ui/look/app_look.h"
#include "ui/screen/screen_fitting.h"

namespace InfoPopupTemplates {
namespace {

using AppLook::Role;
using AppLook::Theme;
using engine::SceneObject;

constexpr float kInset = 48;        // between the card's rim and its texts
// This is the room reserved, not the row's own height: the row stands 36 above the card's foot and
// is 230 - 56 = 174 high, so it ends at 210.
constexpr float kTutorialRow = 230;  // the tutorial row at the card's foot
constexpr float kHeadingSize = 40;
// The close cross in the card's top right corner, and the band above the list that holds it:
// the list scrolls below the cross, never under it.
constexpr float kCrossInset = 60, kCrossSize = 88;
// 60 + 88 / 2 + 8 = 112: the cross's centre is 60 below the card's top, so it ends at 104 and 8
// units stay clear.
constexpr float kHeaderBand = kCrossInset + kCrossSize / 2 + 8;

// A label that wraps and takes its height from its text, left aligned.
engine::Label* Paragraph(SceneObject* parent, const std::string& name, const std::string& key,
                         float size, engine::Color color, bool bold) {
  engine::Label* label = AppLook::KeyText(parent, name, key, size, color, bold);
  label->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Top);
  label->SetWordWrapping(true);
  label->SetLineSpacing(4);
  return label;
}

void Sections(engine::World& world, SceneObject* card, const Content& content, float bottom) {
  // The list scrolls when a language needs more room than the card has.
  SceneObject* viewport = engine::CreateUIObject(world, "Viewport", card);
  engine::PlaceRect(engine::UiRect(viewport), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  // The anchors are stretched, so these offsets are insets from the card's edges. The viewport
  // thus grows and shrinks with the card, which the fitting relies on.
  engine::UiRect(viewport)->SetOffsetMin({kInset, bottom});
  engine::UiRect(viewport)->SetOffsetMax({-kInset, -kHeaderBand});
  viewport->AddComponent<engine::RectMask2D>();
  // Made before the list, so it lies behind the sections; its alpha of 0 keeps it unseen.
  engine::Image* catcher = AppLook::Panel(viewport, "Catcher", engine::Color(0, 0, 0, 0), "");
  catcher->GetRectTransform()->Stretch();
  catcher->SetRaycastTarget(true);  // drags anywhere over the list scroll it
  SceneObject* list = engine::CreateUIObject(world, "Content", viewport);
  // Pinned to the viewport's top edge with its pivot there, so added height extends the list
  // downwards.
  engine::PlaceRect(engine::UiRect(list), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  auto* group = list->AddComponent<engine::VerticalLayoutGroup>();
  group->SetChildControlSize(true, true);
  group->SetChildForceExpand(true, false);
  group->SetSpacing(22);
  // Turns the group's preferred height into the list's real height, which both the scrolling and
  // InfoSectionsFit measure.
  list->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  auto* scroll = viewport->AddComponent<engine::ScrollRect>();
  scroll->SetContent(engine::UiRect(list));
  scroll->SetViewport(engine::UiRect(viewport));
  scroll->SetHorizontal(false);
  scroll->SetMovementType(engine::ScrollRect::MovementType::Clamped);
  auto* fit = list->AddComponent<InfoSectionsFit>();
  fit->_viewport = engine::UiRect(viewport);

  for (size_t i = 0; i < content.sections.size(); ++i) {
    const Section& section = content.sections[i];
    SceneObject* panel = engine::CreateUIObject(world, "Section" + std::to_string(i), list);
    auto* column = panel->AddComponent<engine::VerticalLayoutGroup>();
    column->SetChildControlSize(true, true);
    column->SetChildForceExpand(true, false);
    column->SetSpacing(4);
    Paragraph(panel, "Heading", section.titleKey, kHeadingSize, Theme(Role::ContentHeading), true);
    // Only the body texts are handed to the fit; headings keep `kHeadingSize` at every step.
    fit->_texts.emplace_back(Paragraph(panel, "Text", section.textKey, kTextSize, Theme(Role::BodyPrimary), false));
  }
  // Runs after the loop so that the part becomes the last child. If it returns null,
  // `_scrolledPart` stays empty and the whole list counts as text to fit.
  if (content.more)
    if (SceneObject* part = content.more(world, list)) fit->_scrolledPart = engine::UiRect(part);
}

// "Replay a tutorial" over one button per tutorial, side by side.
void Tutorials(engine::World& world, SceneObject* card, InfoPopupController* popup, int count) {
  SceneObject* row = engine::CreateUIObject(world, "Tutorials", card);
  engine::PlaceRect(engine::UiRect(row), {0, 0}, {1, 0}, {0, 36}, {-2 * kInset, kTutorialRow - 56},
                    {0.5f, 0});
  engine::Image* rule = AppLook::Panel(row, "Divider", Theme(Role::Divider), "");
  engine::PlaceRect(rule->GetRectTransform(), {0, 1}, {1, 1}, {0, 0}, {0, 4}, {0.5f, 1});
  engine::Label* heading =
      AppLook::KeyText(row, "Heading", "settings_tutorials_title", 36, Theme(Role::ContentHeading), true);
  engine::PlaceRect(heading->GetRectTransform(), {0, 1}, {1, 1}, {0, -16}, {0, 50}, {0.5f, 1});
  AppLook::FitText(heading, 24);
  // The card's inner width at the reference size: 1080 - 80 - 96 = 904.
  const float width = 1080 - 2 * kMargin - 2 * kInset;
  const float gap = 24;
  // `count` must be at least 1 because it divides here; `Build` checks that. Three buttons get
  // (904 - 48) / 3, about 285 each; two could have 440 but are held at 300.
  const float button = std::min(300.0f, (width - gap * static_cast<float>(count - 1)) / static_cast<float>(count));
  // Centre of the leftmost button, measured from the row's middle: two buttons of 300 stand at
  // -162 and 162, a single one at 0.
  const float first = -(button + gap) * static_cast<float>(count - 1) / 2;
  for (int i = 0; i < count; ++i) {
    engine::ButtonParts b = AppLook::Button(row, "Tutorial" + std::to_string(i), "tutorial_tutorial_number",
                                            AppLook::ButtonStyle::Secondary, 36);
    engine::PlaceRect(engine::UiRect(b.object), {0.5f, 0}, {0.5f, 0},
                      {first + (button + gap) * static_cast<float>(i), 0}, {button, 96}, {0.5f, 0});
    // The label counts from 1, while the click below passes the index from 0.
    if (Localizer* text = AppLook::LocalizerOf(b.label)) text->args = {std::to_string(i + 1)};
    AppLook::OnClick(b.button, popup, &InfoPopupController::OnTutorialButton, i);
  }
}

}  // namespace

// The first call reports a change because `_fittedFor` is still empty, unless there are no texts
// at all. The loop does not stop at the first difference: every entry must be brought up to date,
// or the next frame would report the same change again. A label that is gone compares equal to its
// kept text.
bool InfoSectionsFit::TextsChanged() {
  bool changed = _fittedFor.size() != _texts.size();
  _fittedFor.resize(_texts.size());
  for (size_t i = 0; i < _texts.size(); ++i) {
    const engine::Label* label = _texts[i].Get();
    const std::string& text = label ? label->Text() : _fittedFor[i];
    if (text == _fittedFor[i]) continue;
    _fittedFor[i] = text;
    changed = true;
  }
  return changed;
}

// `TextsChanged` stands last in the condition because it overwrites the kept texts: asked while a
// rect is missing, it would use up the change without a fit. The box must return to full height
// before measuring, or new texts would be fitted to the room left by the old ones.
void InfoSectionsFit::OnLateFrame() {
  engine::RectTransform* viewport = _viewport.Get();
  engine::RectTransform* list = Owner()->GetComponent<engine::RectTransform>();
  if (!viewport || !list || !TextsChanged()) return;
  engine::RectTransform* box = _box.Get();
  if (box) box->SetOffsetMin({box->OffsetMin().x, kMargin});
  // The part after the sections, with the gap before it, is not fitted: it scrolls into view.
  engine::RectTransform* scrolled = _scrolledPart.Get();
  auto* group = Owner()->GetComponent<engine::VerticalLayoutGroup>();
  auto fitted = [&] {
    float height = list->GetRect().height;
    if (scrolled) height -= scrolled->GetRect().height + (group ? group->Spacing() : 0);
    return height;
  };
  // Tries 33, 32, 31 and 30. The layout is rebuilt at once for each size, since the height read
  // next must belong to that size. If even 30 is too tall, the texts stay at 30.
  for (float size = kTextSize; size >= kSmallestText; --size) {
    for (const auto& text : _texts)
      if (engine::Label* label = text.Get()) label->SetFontSize(size);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(list);
    if (fitted() <= viewport->GetRect().height) break;
  }
  // Here the whole list counts, including the scrolled part. With a viewport of 1000 and a list of
  // 900 the box's bottom rises by 100, from 40 to 140, and the viewport ends exactly at the list's
  // end. A list that overflows leaves the box alone.
  const float spare = viewport->GetRect().height - list->GetRect().height;
  if (box && spare > 0) box->SetOffsetMin({box->OffsetMin().x, kMargin + spare});
}

// The order of creation matters: later siblings lie over earlier ones, so the backdrop comes
// first, then the title holder, then the card's branch.
SceneObject* Build(engine::World& world, SceneObject* parent, const Content& content) {
  SceneObject* root = engine::CreateUIObject(world, content.name, parent);
  engine::UiRect(root)->Stretch();
  auto* popup = root->AddComponent<InfoPopupController>();

  engine::ButtonParts dim = engine::CreateButton(root, "Blocker", "");
  dim.image->SetColor(engine::Color(0, 0, 0, 0.6f));
  engine::UiRect(dim.object)->Stretch();
  dim.button->SetTransition(engine::Selectable::Transition::None);
  AppLook::OnClick(dim.button, popup, &InfoPopupController::OnClose);

  // The title's copy stands over the dim where the title is; a tap on it reaches the dim.
  SceneObject* titleHolder = engine::CreateUIObject(world, "TitleHolder", root);
  engine::UiRect(titleHolder)->Stretch();
  auto* passThrough = titleHolder->AddComponent<engine::CanvasGroup>();
  passThrough->SetBlocksRaycasts(false);
  passThrough->SetInteractable(false);
  popup->_titleHolder = titleHolder;

  SceneObject* safe = engine::CreateUIObject(world, "Safe", root);
  engine::UiRect(safe)->Stretch();
  safe->AddComponent<SafeScreenSizer>();
  SceneObject* box = engine::CreateUIObject(world, "InfoBox", safe);
  engine::RectTransform* boxRect = engine::UiRect(box);
  boxRect->SetAnchors({0, 0}, {1, 1});
  boxRect->SetOffsetMin({kMargin, kMargin});
  boxRect->SetOffsetMax({-kMargin, -kTop});
  engine::Image* pointer = AppLook::Panel(box, "Pointer", Theme(Role::Border), "triangle_up");
  // The pointer stands on the box's top edge, sunk 6 units into it. It is made before the card,
  // which covers that strip. `InfoPopupController::Initialize` later changes only its x.
  engine::PlaceRect(pointer->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -6}, {64, 48}, {0.5f, 0});
  popup->_infoPoint = pointer->GetRectTransform();

  engine::Image* card = AppLook::Card(box, "Card");
  card->GetRectTransform()->Stretch();
  card->SetRaycastTarget(true);  // taps on the card do not close it
  SceneObject* face = card->Owner();

  // With tutorials the list ends 250 above the card's foot, 40 clear of the row's top at 210.
  Sections(world, face, content, content.tutorials > 0 ? kTutorialRow + 20 : 40);
  // `Sections` knows only the card, so the box is handed over here; the two names must match those
  // it gives its objects.
  face->FindChild("Viewport")->FindChild("Content")->GetComponent<InfoSectionsFit>()->_box = boxRect;
  if (content.tutorials > 0) Tutorials(world, face, popup, content.tutorials);

  engine::ButtonParts cross = AppLook::Button(face, "CloseButton", "", AppLook::ButtonStyle::Quiet);
  engine::PlaceRect(engine::UiRect(cross.object), {1, 1}, {1, 1}, {-kCrossInset, -kCrossInset},
                    {kCrossSize, kCrossSize});
  SceneObject* glyph = engine::CreateUIObject(world, "Cross", cross.object);
  engine::PlaceRect(engine::UiRect(glyph), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {44, 44});
  AppLook::Panel(glyph, "Glyph", Theme(Role::BodySecondary), "cross")->GetRectTransform()->Stretch();
  AppLook::OnClick(cross.button, popup, &InfoPopupController::OnClose);
  return root;
}

}  // namespace InfoPopupTemplates
