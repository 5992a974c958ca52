#include "ui/tutorials/tutorial_widgets.h"

#include <algorithm>

#include "engine/text/format.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "ui/localization/localization_manager.h"
#include "ui/tutorials/tutorial_state_director.h"

namespace {

std::string Localized(const std::string& key) {
  return LocalizationManager::TextOf(key);
}

}  // namespace

// --- TutorialPopup ----------------------------------------------------------------------------

bool TutorialPopup::TutorialRunning() {
  return TutorialStateDirector::Exists() && TutorialStateDirector::Instance()->TutorialInProgress();
}

PopupBase::Callback TutorialPopup::Placement(AnchorPosition anchorPosition, float anchorMargin) {
  engine::Handle<TutorialPopup> self(this);
  return [self, anchorPosition, anchorMargin] {
    if (TutorialPopup* popup = self.Get()) popup->SetAnchoredPosition(anchorPosition, anchorMargin);
  };
}

void TutorialPopup::InitWithAnchor(const std::string& messageKey, AnchorPosition anchorPosition,
                                   float anchorMargin) {
  if (!TutorialRunning()) return;
  Init(Localized(messageKey), Placement(anchorPosition, anchorMargin));
}

void TutorialPopup::InitWithAnchor(const std::string& messageKey, const std::string& buttonKey,
                                   Callback onButtonPressed, AnchorPosition anchorPosition,
                                   float anchorMargin) {
  if (!TutorialRunning()) return;
  Init(Localized(messageKey), Localized(buttonKey), std::move(onButtonPressed),
       Placement(anchorPosition, anchorMargin));
}

void TutorialPopup::InitWithAnchor(const std::string& messageKey, const std::string& button1Key,
                                   const std::string& button2Key, Callback onButton1Pressed,
                                   Callback onButton2Pressed, AnchorPosition anchorPosition,
                                   float anchorMargin) {
  if (!TutorialRunning()) return;
  Init(Localized(messageKey), Localized(button1Key), Localized(button2Key),
       std::move(onButton1Pressed), std::move(onButton2Pressed),
       Placement(anchorPosition, anchorMargin));
}

void TutorialPopup::InitWithAnchorAndMessageParam(
    const std::string& messageKey, const std::string& messageParam, const std::string& buttonKey,
    Callback onButtonPressed, AnchorPosition anchorPosition, float anchorMargin) {
  if (!TutorialRunning()) return;
  Init(LocalizationManager::TextOf(messageKey, {engine::FormatArg(messageParam)}),
       Localized(buttonKey), std::move(onButtonPressed), Placement(anchorPosition, anchorMargin));
}

void TutorialPopup::InitWithLocalizedMessage(const std::string& message, const std::string& button1,
                                             const std::string& button2, Callback onButton1Pressed,
                                             Callback onButton2Pressed,
                                             AnchorPosition anchorPosition, float anchorMargin) {
  if (!TutorialRunning()) return;
  Init(message, button1, button2, std::move(onButton1Pressed), std::move(onButton2Pressed),
       Placement(anchorPosition, anchorMargin));
}

void TutorialPopup::SetAnchoredPosition(AnchorPosition anchorPosition, float anchorMargin) {
  engine::RectTransform* panel = _panelTransform.Get();
  if (!panel) return;
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  const float x = panel->AnchoredPosition().x;
  float y = panel->AnchoredPosition().y;
  const float height = panel->SizeDelta().y;
  switch (anchorPosition) {
    case AnchorPosition::Top:
      panel->SetAnchorMin({0.5f, 1});
      panel->SetAnchorMax({0.5f, 1});
      panel->SetPivot({0.5f, 0.5f});
      y = -height * 0.5f - anchorMargin;
      break;
    case AnchorPosition::Middle:
      panel->SetAnchorMin({0.5f, 0.5f});
      panel->SetAnchorMax({0.5f, 0.5f});
      panel->SetPivot({0.5f, 0.5f});
      y = anchorMargin;
      break;
    case AnchorPosition::Bottom:
      panel->SetAnchorMin({0.5f, 0});
      panel->SetAnchorMax({0.5f, 0});
      panel->SetPivot({0.5f, 0.5f});
      y = height * 0.5f + anchorMargin;
      break;
  }
  panel->SetAnchoredPosition({x, y});
}

// --- masks, objects, arrow -----------------------------------------------------------------------

void TutorialMaskHelper::Show(const engine::Handle<engine::SceneObject>& mask, bool show) {
  if (engine::SceneObject* o = mask.Get()) o->SetActive(show);
}

void TutorialMaskHelper::ShowHide(Mask mask, bool show) {
  switch (mask) {
    case Mask::Upper:
      Show(_upperMask, show);
      return;
    case Mask::Middle:
      Show(_middleMask, show);
      return;
    case Mask::Lower:
      Show(_lowerMask, show);
      return;
    default:
      Show(_upperMask, show);
      Show(_middleMask, show);
      Show(_lowerMask, show);
      return;
  }
}

void TutorialMaskHelper::SetMask(const std::vector<Mask>& maskStates) {
  bool upper = false, middle = false, lower = false;
  for (Mask mask : maskStates) {
    upper = upper || mask == Mask::Upper || mask == Mask::All;
    middle = middle || mask == Mask::Middle || mask == Mask::All;
    lower = lower || mask == Mask::Lower || mask == Mask::All;
  }
  Show(_upperMask, upper);
  Show(_middleMask, middle);
  Show(_lowerMask, lower);
}

void TutorialObjectHelper::ShowHide(bool show) {
  if (engine::SceneObject* o = _tutorialObject.Get()) o->SetActive(show);
}

void TutorialArrow::OnEnabled() {
  engine::Animator* animator = _animator.Get();
  if (!animator) return;
  animator->SetInteger(_modeParameter, static_cast<int>(_mode));
  animator->SetTrigger(_enterTrigger);
}

// --- skip buttons -----------------------------------------------------------------------------

void SkipTutorialButton::OnStateChanged(const std::string& state) {
  const bool gameplay = state == TutorialStateDirector::kGameplayState;
  Owner()->SetActive(gameplay != _isFETutorialButton);
}

void SkipTutorialButton::SkipCurrentTutorial() {
  if (TutorialStateDirector::Exists()) TutorialStateDirector::Instance()->SkipCurrentTutorial();
}

void SkipTutorialButton::OnEnabled() {
  if (Localizer* text = _text.Get()) text->SetText({});
}

void SkipTutorialButton::OnLateFrame() {
  // The game's button sits in the corner of the game's top bar: only as wide as its word needs at
  // the label's smallest size (a long word in some languages), so that it covers little else.
  Localizer* text = _text.Get();
  engine::Label* label = text ? text->text.Get() : nullptr;
  auto* rect = Owner()->GetComponent<engine::RectTransform>();
  if (_isFETutorialButton || !label || !rect || label->FontSize() <= 0 ||
      label->Text() == _fittedText)
    return;
  _fittedText = label->Text();
  constexpr float kNarrowest = 148, kWidest = 240, kPadding = 32;
  const float word =
      label->GetPreferredValues(_fittedText, 0).x * label->FontSizeMin() / label->FontSize();
  rect->SetSizeDelta({std::clamp(word + kPadding, kNarrowest, kWidest), rect->SizeDelta().y});
}
