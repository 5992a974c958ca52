/*
 * Builds in code the object tree that tutorials draw in, along with the arrows and masks that
 * steps add to it. RegisterTemplates hands BuildLayer to the registry; BuildLayer stacks the
 * blocker, the content root, the popup and the skip control, and wires their components to the
 * objects they drive. FindParts later walks that tree by object name and collects pointers, so a
 * child renamed or moved in a builder has to change there as well. Arrows rely on a similar match:
 * the clips of ArrowAnimatorController move a child called "Visual", which BuildArrow creates.
 */
#include "ui/tutorials/tutorial_templates.h"

#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/layout.h"
#include "engine/ui/shapes.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_tag.h"
#include "ui/localization/localizer.h"
#include "ui/palette/color_palette.h"
#include "ui/popups/generic_animator_handler.h"
#include "ui/popups/generic_popups.h"
#include "ui/tutorials/tutorial_state.h"
#include "ui/tutorials/tutorial_state_director.h"

namespace TutorialTemplates {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using P = ColorPaletteLookups;

constexpr float kPopupWidth = 940;

Color Theme(P role) {
  return ColorPaletteManager::ThemeColor(role);
}

void Tag(SceneObject* o, const std::string& name) {
  o->AddComponent<NQLinks::NQLinkTag>(name);
}

// The tutorial popup: a panel that grows with its message, over nothing else (the screen's own
// overlay and the blocker do the dimming and the catching).
TutorialPopup* BuildPopup(engine::World& world, SceneObject* layer) {
  SceneObject* root = engine::CreateUIObject(world, "TutorialPopup", layer);
  engine::UiRect(root)->Stretch();
  Tag(root, TutorialPopup::kLinkName);
  root->AddComponent<engine::CanvasGroup>();
  auto* animator = root->AddComponent<engine::Animator>(PopupAnimatorController());
  auto* handler = root->AddComponent<GenericAnimatorHandler>();
  handler->_animator = animator;
  auto* popup = root->AddComponent<TutorialPopup>();
  popup->_animatorHandler = handler;

  engine::Image* frame = engine::CreateImage(root, "Frame", Theme(P::Border));
  frame->SetSprite("panel_36");
  // The height of 400 is just a start: the fitter below replaces it with the column's preferred
  // height, while the width stays at kPopupWidth.
  engine::PlaceRect(frame->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                    {kPopupWidth, 400});
  auto* column = frame->Owner()->AddComponent<engine::VerticalLayoutGroup>();
  column->SetPadding({64, 64, 56, 52});
  column->SetSpacing(40);
  column->SetChildAlignment(engine::TextAnchor::UpperCenter);
  // The column sets its children's width and height but stretches them in width alone, so a longer
  // message makes the panel taller.
  column->SetChildControlSize(true, true);
  column->SetChildForceExpand(true, false);
  auto* fitter = frame->Owner()->AddComponent<engine::ContentSizeFitter>();
  fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  popup->_panelTransform = frame->GetRectTransform();

  engine::Image* fill = engine::CreateImage(frame->Owner(), "Fill", Theme(P::PanelFill));
  fill->SetSprite("panel_30");
  fill->SetRaycastTarget(false);
  // Stretched anchors with a size of -12 make the fill 12 units narrower and shorter than the
  // frame, 928 beside 940, so the frame's colour shows round it as a border.
  engine::PlaceRect(fill->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-12, -12});
  // Left in the layout, the fill would be stacked as a row above the message and add to the
  // panel's height.
  fill->Owner()->AddComponent<engine::LayoutElement>()->SetIgnoreLayout(true);

  engine::Label* message = engine::CreateLabel(frame->Owner(), "Message", "", 44);
  message->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  message->SetColor(Theme(P::BodyPrimary));
  message->SetRaycastTarget(false);
  message->SetWordWrapping(true);
  popup->_text = message;

  SceneObject* row = engine::CreateUIObject(world, "Buttons", frame->Owner());
  auto* rowSize = row->AddComponent<engine::LayoutElement>();
  rowSize->SetMinHeight(124);
  rowSize->SetPreferredHeight(124);
  auto* buttons = row->AddComponent<engine::HorizontalLayoutGroup>();
  buttons->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  buttons->SetSpacing(48);
  // The buttons keep their own size and are centred as a group: one stands in the middle, two
  // stand side by side with 48 units between them.
  buttons->SetChildControlSize(false, false);
  buttons->SetChildForceExpand(false, false);
  popup->_buttonLayout = row;

  BuildPopupButtons(popup, row, true);
  root->SetActive(false);
  return popup;
}

SkipTutorialButton* BuildSkipButton(SceneObject* skip, const char* name, bool frontEnd) {
  SceneObject* holder = engine::CreateUIObject(skip->world(), name, skip);
  if (frontEnd) {
    // Anchor and pivot are both the bottom right corner, so the position is that corner's offset:
    // 28 units in from the right edge and 40 up from the bottom.
    engine::PlaceRect(engine::UiRect(holder), {1, 0}, {1, 0}, {-28, 40}, {260, 96}, {1, 0});
  } else {
    // Each game's tutorials stand it on a free spot of their own (TutorialSet::SkipButton).
    const SkipButtonPlace place;
    // The width of 260 lasts until SkipTutorialButton::OnLateFrame fits it to the word; the height
    // of 76 is kept.
    engine::PlaceRect(engine::UiRect(holder), place.anchor, place.anchor, place.position, {260, 76},
                      place.pivot);
  }
  Tag(holder, name);
  auto* component = holder->AddComponent<SkipTutorialButton>();
  component->_isFETutorialButton = frontEnd;

  engine::ButtonParts button = engine::CreateButton(holder, "Button", "", 34);
  engine::UiRect(button.object)->Stretch();
  button.image->SetSprite("panel_24");
  button.image->SetColor(Theme(P::BannerColorDefault));
  engine::Image* rim = engine::CreateImage(button.object, "Rim", Theme(P::Border));
  rim->SetSprite("outline_24");
  rim->SetRaycastTarget(false);
  rim->GetRectTransform()->Stretch();
  // The label already exists, so the rim moves to the front of the sibling order to be drawn
  // beneath it.
  rim->Owner()->SetAsFirstSibling();
  button.label->SetColor(Theme(P::BodyPrimary));
  button.label->SetStyle(engine::kFontStyleBold);
  button.label->SetWordWrapping(false);
  button.label->SetAutoSizing(true);
  button.label->SetFontSizeRange(30, 34);  // 15 px on a 540-wide phone
  engine::PlaceRect(button.label->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-28, -16});
  auto* text = button.label->Owner()->AddComponent<Localizer>();
  text->key = "tutorial_skip";
  component->_text = text;
  // The listener holds a handle instead of the raw pointer, so a click after the component is gone
  // finds null and does nothing.
  engine::Handle<SkipTutorialButton> self(component);
  button.button->onClick.AddPersistentBoundListener(component, [self] {
    if (SkipTutorialButton* b = self.Get()) b->SkipCurrentTutorial();
  });
  // The same outcome as OnStateChanged gives outside the gameplay state: the home screens' button
  // on, the game's button off.
  holder->SetActive(frontEnd);
  return component;
}

SceneObject* BuildLayer(engine::World& world, SceneObject* parent) {
  engine::RegisterUIAnimatedProperties();
  SceneObject* root = engine::CreateUIObject(world, "TutorialLayer", parent);
  engine::UiRect(root)->Stretch();
  auto* canvas = root->AddComponent<engine::Canvas>();
  // The sorting order takes effect on a nested canvas through this override; 150 then puts the
  // layer above the raised canvases at 100.
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(kLayerSortingOrder);
  root->AddComponent<engine::GraphicRaycaster>();

  engine::Image* blocker = engine::CreateImage(root, "TutorialBlocker", Color(0, 0, 0, 0));
  blocker->GetRectTransform()->Stretch();
  // Just the image component is off. The object stays active, so masks parented to it can show
  // while input still passes.
  blocker->SetEnabled(false);
  Tag(blocker->Owner(), TutorialState::kBlockerLink);

  // Siblings draw in the order they are created, so the steps cover the blocker, the popup covers
  // the steps, and the skip control stays above them.
  SceneObject* content = engine::CreateUIObject(world, "TutorialContentRoot", root);
  engine::UiRect(content)->Stretch();
  Tag(content, TutorialStateDirector::kContentRootLink);

  BuildPopup(world, root);

  SceneObject* skip = engine::CreateUIObject(world, "SkipTutorial", root);
  engine::UiRect(skip)->Stretch();
  Tag(skip, TutorialState::kSkipLink);
  BuildSkipButton(skip, SkipTutorialButton::kFrontEndLinkName, true);
  BuildSkipButton(skip, SkipTutorialButton::kGameLinkName, false);
  skip->SetActive(false);
  return root;
}

using Keys = std::vector<std::pair<float, engine::Vector3>>;

// Each key is a time and a value. The tracks address the child "Visual", so the position and
// rotation of the arrow's root stay free for BuildArrow and TutorialArrow::Follow. An empty list
// leaves its track out.
std::shared_ptr<engine::AnimationClip> Move(const char* name, const Keys& position,
                                            const Keys& scale, float length, bool loop) {
  auto clip = std::make_shared<engine::AnimationClip>(name, length, loop);
  if (!position.empty()) clip->AddVector3Track("Visual", "localPosition", position);
  if (!scale.empty()) clip->AddVector3Track("Visual", "localScale", scale);
  return clip;
}

}  // namespace

void RegisterTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kTutorialLayer, BuildLayer);
}

// A null layer gives parts that are all null, and a child that is not found leaves its fields
// null, so callers have to test what they use.
LayerParts FindParts(SceneObject* layer) {
  LayerParts p;
  p.root = layer;
  if (!layer) return p;
  if (SceneObject* o = layer->FindChild("TutorialBlocker"))
    p.blocker = o->GetComponent<engine::Image>();
  p.contentRoot = layer->FindChild("TutorialContentRoot");
  if (SceneObject* o = layer->FindChild("TutorialPopup")) {
    p.popup = o->GetComponent<TutorialPopup>();
    if (SceneObject* row =
            o->FindChild("Frame") ? o->FindChild("Frame")->FindChild("Buttons") : nullptr) {
      p.popupButton1 = row->FindChild("Button1");
      p.popupButton2 = row->FindChild("Button2");
    }
  }
  p.skip = layer->FindChild("SkipTutorial");
  if (p.skip) {
    if (SceneObject* o = p.skip->FindChild(SkipTutorialButton::kFrontEndLinkName)) {
      p.skipFrontEnd = o->GetComponent<SkipTutorialButton>();
      p.skipFrontEndButton = o->FindChild("Button");
    }
    if (SceneObject* o = p.skip->FindChild(SkipTutorialButton::kGameLinkName)) {
      p.skipGame = o->GetComponent<SkipTutorialButton>();
      p.skipGameButton = o->FindChild("Button");
    }
  }
  return p;
}

// Built on the first call and shared by later ones. The pointer to const keeps one arrow's user
// from changing the states of the others.
std::shared_ptr<const engine::AnimatorController> ArrowAnimatorController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("TutorialArrow");
    c->AddTrigger("Enter");
    c->AddTrigger("Exit");
    c->AddInt("Mode");
    const engine::Vector3 rest{0, 0, 0}, one{1, 1, 1};
    // Hidden means scaled to zero in x and y: the object stays active and its animator can still
    // take "Enter".
    c->AddState("Hidden", Move("Hidden", {{0, rest}}, {{0, {0, 0, 1}}}, 0.1f, false));
    // Towards the tip and back (the tip is the rectangle's bottom).
    c->AddState("Nudge", Move("Nudge", {{0, {0, 40, 0}}, {0.5f, rest}, {1, {0, 40, 0}}}, {{0, one}},
                              1, true));
    // The arrow comes down 30 units by 0.35, squeezed to 0.9, regains its size by 0.5 while the
    // tip rests, and is back up at 0.9, where the loop restarts without a jump.
    c->AddState("Tap",
                Move("Tap", {{0, {0, 30, 0}}, {0.35f, rest}, {0.5f, rest}, {0.9f, {0, 30, 0}}},
                     {{0, one}, {0.35f, {0.9f, 0.9f, 1}}, {0.5f, one}}, 0.9f, true));
    // The hold from 0.9 to 1.2 lets the end of the swipe be seen before the loop jumps back to
    // -90.
    c->AddState("Swipe", Move("Swipe", {{0, {-90, 0, 0}}, {0.9f, {90, 0, 0}}, {1.2f, {90, 0, 0}}},
                              {{0, one}}, 1.2f, true));
    c->SetDefaultState("Hidden");
    using engine::AnimatorCondition;
    // Both conditions must hold, so "Mode" has to be set by the time "Enter" is handled;
    // TutorialArrow::OnEnabled sets them in that order.
    c->AddAnyStateTransition(
        "Nudge", {AnimatorCondition::Trigger("Enter"), AnimatorCondition::IntEquals("Mode", 0)});
    c->AddAnyStateTransition(
        "Tap", {AnimatorCondition::Trigger("Enter"), AnimatorCondition::IntEquals("Mode", 1)});
    c->AddAnyStateTransition(
        "Swipe", {AnimatorCondition::Trigger("Enter"), AnimatorCondition::IntEquals("Mode", 2)});
    c->AddAnyStateTransition("Hidden", {AnimatorCondition::Trigger("Exit")});
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return controller;
}

SceneObject* BuildArrow(SceneObject* parent, const std::string& name, float x, float top,
                        float rotation, TutorialArrow::Modes mode) {
  engine::World& world = parent->world();
  // TutorialArrow::OnEnabled needs _animator and _mode, which are assigned at the very end; run
  // with _animator still empty, it would return without triggering "Enter".
  engine::ConstructionScope scope(world);  // the arrow enters once it is complete
  SceneObject* root = engine::CreateUIObject(world, name, parent);
  // The pivot is the tip, so the arrow turns about the point it shows.
  engine::PlaceRect(engine::UiRect(root), {0.5f, 1}, {0.5f, 1}, {x, -top}, {130, 170}, {0.5f, 0});
  root->SetLocalEulerAngles({0, 0, rotation});
  SceneObject* visual = engine::CreateUIObject(world, "Visual", root);
  engine::UiRect(visual)->Stretch();
  // Its pivot at the tip too: the moves' positions are offsets from the tip, and a tap's squeeze
  // keeps the tip where it points.
  engine::UiRect(visual)->SetPivot({0.5f, 0});
  // The points are fractions of the rectangle, starting at the tip. At 130 by 170 the head is
  // about 78 units tall and the shaft about 49 wide.
  const std::vector<Vector2> outline = {{0.5f, 0},     {1, 0.46f},    {0.69f, 0.46f}, {0.69f, 1},
                                        {0.31f, 1},    {0.31f, 0.46f}, {0, 0.46f}};
  SceneObject* edge = engine::CreateUIObject(world, "Outline", visual);
  engine::UiRect(edge)->Stretch();
  // Created before the fill, which therefore covers the part of the stroke that lies inside the
  // shape.
  auto* line = edge->AddComponent<engine::UIPolyline>();
  line->SetPoints(outline);
  line->SetClosed(true);
  line->SetThickness(14);
  line->SetColor(Theme(P::CardBlack));
  line->SetRaycastTarget(false);
  SceneObject* body = engine::CreateUIObject(world, "Fill", visual);
  engine::UiRect(body)->Stretch();
  auto* fill = body->AddComponent<engine::UIPolygon>();
  fill->SetPoints(outline);
  fill->SetColor(Theme(P::Highlight));
  fill->SetRaycastTarget(false);
  auto* arrow = root->AddComponent<TutorialArrow>();
  arrow->_animator = root->AddComponent<engine::Animator>(ArrowAnimatorController());
  arrow->_mode = mode;
  return root;
}

SceneObject* BuildMask(SceneObject* parent, const std::string& name, float x, float top,
                       Vector2 size) {
  engine::Image* mask = engine::CreateImage(parent, name, Color(0, 0, 0, 0.62f));
  mask->SetSprite("panel_24");
  // With the pivot on the top edge the mask extends downwards: a top of 200 and a height of 300
  // cover 200 to 500 below the parent's top.
  engine::PlaceRect(mask->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {x, -top}, size, {0.5f, 1});
  return mask->Owner();
}

}  // namespace TutorialTemplates
