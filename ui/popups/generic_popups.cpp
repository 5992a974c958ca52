/*
 * Builds the one-button and two-button message popups in code and finds them again by link name.
 * RegisterPopupTemplates hands the builders to the template registry; both run BuildPopup, which
 * assembles the object tree, fills the handles that PopupBase works through and lets
 * BuildPopupButtons wire the clicks. Create then looks up the component by the link the builder
 * put on the root. The animator controller is shared by the popups, and its trigger names and clip
 * length have to agree with the defaults of GenericAnimatorHandler.
 */
#include "ui/popups/generic_popups.h"

#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_tag.h"
#include "framework/zj_debug.h"
#include "ui/look/app_look.h"
#include "ui/palette/color_palette.h"

namespace {

// Equals the handler's default show and hide durations, and the two must change together, because
// the handler waits on its own timer. With clips of 0.34 s and a wait of 0.17 s, a closing popup
// would be deactivated halfway through its fade.
constexpr float kAnimation = 0.17f;

// T has to be the component type on the object tagged with this link; each Create passes the same
// kLinkName that its builder gives to the NQLinkTag.
template <class T>
T* FindLinkedPopup(const char* link) {
  NQLinkCollection* registry = NQLinkCollection::Instance();
  T* popup = registry ? registry->GetLinkedComponent<T>(link) : nullptr;
  if (!popup) ZJDebug::LogError(std::string("No popup is linked as ") + link);
  return popup;
}

std::shared_ptr<engine::AnimationClip> Clip(const char* name, float alphaFrom, float alphaTo,
                                            float scaleFrom, float scaleTo, float length) {
  auto clip = std::make_shared<engine::AnimationClip>(name, length);
  clip->AddCurve("", "alpha", engine::AnimationCurve::EaseInOut(0, alphaFrom, length, alphaTo));
  // The track finds its target by name, so it depends on BuildPopup calling the box Frame. Panel,
  // message and buttons scale with it as its descendants, while Blocker only fades.
  clip->AddVector3Track("Frame", "localScale",
                        {{0.0f, {scaleFrom, scaleFrom, 1}}, {length, {scaleTo, scaleTo, 1}}});
  return clip;
}

engine::Color Theme(ColorPaletteLookups role) {
  return ColorPaletteManager::ThemeColor(role);
}

template <class P>
engine::SceneObject* BuildPopup(engine::World& world, engine::SceneObject* parent, const char* name,
                                const char* link, bool twoButtons) {
  engine::RegisterUIAnimatedProperties();
  engine::SceneObject* root = engine::CreateUIObject(world, name, parent);
  // Off before any component is added, so the popup is not active while its handles are still
  // being filled; BeginOpen switches it on.
  root->SetActive(false);
  engine::UiRect(root)->Stretch();
  root->AddComponent<NQLinks::NQLinkTag>(link);
  root->AddComponent<engine::CanvasGroup>();
  auto* animator = root->AddComponent<engine::Animator>(PopupAnimatorController());
  auto* handler = root->AddComponent<GenericAnimatorHandler>();
  handler->_animator = animator;
  auto* popup = root->AddComponent<P>();
  popup->_animatorHandler = handler;

  engine::Image* blocker = engine::CreateImage(root, "Blocker", engine::Color(0, 0, 0, 0.55f));
  blocker->GetRectTransform()->Stretch();

  engine::Image* frame = engine::CreateImage(root, "Frame", Theme(ColorPaletteLookups::Border));
  frame->SetSprite("panel_36");  // rounded corners where the renderer paints them
  engine::PlaceRect(frame->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {920, 660});
  engine::Image* panel =
      engine::CreateImage(frame->Owner(), "Panel", Theme(ColorPaletteLookups::PanelFill));
  panel->SetSprite("panel_30");
  // The size is relative to the stretched anchors: 920 × 660 less 12 each way gives 908 × 648, so
  // 6 units of the border colour show on every side.
  engine::PlaceRect(panel->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-12, -12});

  engine::Label* message = engine::CreateLabel(panel->Owner(), "Message", "", 44);
  // Inside the 908 × 648 panel this leaves 788 × 368 for the text, raised by 80 to keep it above
  // the button row.
  engine::PlaceRect(message->GetRectTransform(), {0, 0}, {1, 1}, {0, 80}, {-120, -280});
  message->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  message->SetColor(Theme(ColorPaletteLookups::BodyPrimary));
  message->SetRaycastTarget(false);
  message->SetAutoSizing(true);
  message->SetFontSizeRange(28, 44);

  engine::SceneObject* row = engine::CreateUIObject(world, "Buttons", panel->Owner());
  engine::PlaceRect(engine::UiRect(row), {0, 0}, {1, 0}, {0, 70}, {-80, 124}, {0.5f, 0});
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  layout->SetSpacing(48);
  // Buttons keep their own 360 × 124: two of them and the spacing take 360 + 48 + 360 = 768 of the
  // row's 908 - 80 = 828.
  layout->SetChildControlSize(false, false);
  layout->SetChildForceExpand(false, false);

  popup->_text = message;
  popup->_buttonLayout = row;
  BuildPopupButtons(popup, row, twoButtons);
  return root;
}

}  // namespace

GenericOneButtonPopup* GenericOneButtonPopup::Create() {
  return FindLinkedPopup<GenericOneButtonPopup>(kLinkName);
}

GenericTwoButtonPopup* GenericTwoButtonPopup::Create() {
  return FindLinkedPopup<GenericTwoButtonPopup>(kLinkName);
}

void BuildPopupButtons(PopupBase* popup, engine::SceneObject* row, bool twoButtons) {
  engine::Handle<PopupBase> self(popup);
  engine::ButtonParts first = BuildPopupButton(row, "Button1", true);
  popup->_button = first.object;
  popup->_buttonLabel = first.label;
  // The listener goes through the handle, so a click that arrives after the popup is destroyed
  // does nothing.
  first.button->onClick.AddPersistentBoundListener(popup, [self] {
    if (PopupBase* p = self.Get()) p->OnButtonPressed();
  });
  // With one button, _button2 and its label stay empty, which PopupBase allows for by testing each
  // handle before use.
  if (!twoButtons) return;
  // The secondary action on the left, the main one on the right.
  engine::ButtonParts second = BuildPopupButton(row, "Button2", false);
  second.object->SetAsFirstSibling();
  popup->_button2 = second.object;
  popup->_button2Label = second.label;
  auto* shared = row->AddComponent<AppLook::SharedTextSize>();
  shared->Add(first.label);
  shared->Add(second.label);
  second.button->onClick.AddPersistentBoundListener(popup, [self] {
    if (PopupBase* p = self.Get()) p->OnButton2Pressed();
  });
}

engine::ButtonParts BuildPopupButton(engine::SceneObject* row, const char* name, bool primary) {
  engine::ButtonParts b = engine::CreateButton(row, name, "", 40);
  b.object->GetComponent<engine::RectTransform>()->SetSizeDelta({360, 124});
  b.image->SetSprite("panel_24");
  b.image->SetColor(primary ? Theme(ColorPaletteLookups::Highlight)
                            : Theme(ColorPaletteLookups::BannerColorDefault));
  b.label->SetColor(primary ? Theme(ColorPaletteLookups::CardBlack)
                            : Theme(ColorPaletteLookups::BodyPrimary));
  b.label->SetStyle(engine::kFontStyleBold);
  if (!primary) {
    // A gold rim sets the secondary button apart from the panel behind it.
    engine::Image* rim = engine::CreateImage(b.object, "Rim", Theme(ColorPaletteLookups::Border));
    rim->SetSprite("outline_24");
    rim->SetRaycastTarget(false);
    rim->GetRectTransform()->Stretch();
    rim->Owner()->SetAsFirstSibling();
  }
  // Inset, so a long label shrinks to keep clear of the button's edges and rim.
  engine::PlaceRect(b.label->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-48, -16});
  // Without wrapping, a long label has to shrink towards 24 instead of breaking into a second
  // line.
  b.label->SetWordWrapping(false);
  b.label->SetAutoSizing(true);
  b.label->SetFontSizeRange(24, 40);
  return b;
}

std::shared_ptr<const engine::AnimatorController> PopupAnimatorController() {
  // Built on the first call and then shared; it is const, so no popup can alter it for the others.
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("GenericPopup");
    // Holds the values In starts from. No transition leads here; the triggers reach only In and
    // Out.
    c->AddState("Hidden", Clip("Hidden", 0, 0, 0.9f, 0.9f, 0.1f));
    c->AddState("In", Clip("In", 0, 1, 0.9f, 1, kAnimation));
    c->AddState("Out", Clip("Out", 1, 0, 1, 0.95f, kAnimation));
    c->AddAnyStateTransition("In", {engine::AnimatorCondition::Trigger("In")});
    c->AddAnyStateTransition("Out", {engine::AnimatorCondition::Trigger("Out")});
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return controller;
}

engine::SceneObject* BuildGenericOneButtonPopup(engine::World& world, engine::SceneObject* parent) {
  return BuildPopup<GenericOneButtonPopup>(world, parent, "GenericOneButtonPopup",
                                           GenericOneButtonPopup::kLinkName, false);
}

engine::SceneObject* BuildGenericTwoButtonPopup(engine::World& world, engine::SceneObject* parent) {
  return BuildPopup<GenericTwoButtonPopup>(world, parent, "GenericTwoButtonPopup",
                                           GenericTwoButtonPopup::kLinkName, true);
}

void RegisterPopupTemplates(engine::TemplateRegistry& registry) {
  registry.Register(GenericOneButtonPopup::kTemplate, BuildGenericOneButtonPopup);
  registry.Register(GenericTwoButtonPopup::kTemplate, BuildGenericTwoButtonPopup);
}
