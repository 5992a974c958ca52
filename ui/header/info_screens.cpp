/*
 * Controls a game's info popup and the title bar of its info screen. When the popup opens,
 * `Initialize` rebuilds the screen's title above the dim and lines the card's pointer up with the
 * marker in it; the popup's buttons then end in `OnClose`, which hides the popup and does not
 * destroy it. On the info screen, `InfoScreenControllerBase::Init` makes the bar and passes it the
 * title and the state to return to, which the back button later requests from the director.
 */
#include "ui/header/info_screens.h"

#include <vector>

#include "engine/audio/audio_toolkit.h"
#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "framework/links/link_fields.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"
#include "ui/audio/audio_names.h"
#include "ui/richtext/rich_text_fitters.h"
#include "ui/tutorials/tutorial_services.h"

// The copy starts with its template's own texts and colours, so both are carried over from the
// live title before the marker is placed.
void InfoPopupController::Initialize(engine::SceneObject* title, engine::Vector2) {
  if (!title) return;
  const TemplateInstance* origin = title->GetComponent<TemplateInstance>();
  engine::SceneObject* copy =
      origin ? NQCore::NQGoHelpers::InstantiateGo(world(), origin->_templatePath, _titleHolder.Get())
             : nullptr;
  if (!copy) {
    ZJDebug::LogError("InfoPopupController: the title " + title->Name() +
                      " names no template to copy");
    return;
  }
  _titleCopy = engine::Handle<engine::SceneObject>(copy);
  copy->SetPosition(title->Position());
  // Inactive children are included on both sides, so equal indices mean the same label as long as
  // both trees have the same shape. If the counts differ, the surplus is left untouched.
  const std::vector<engine::Label*> from = title->GetComponentsInChildren<engine::Label>(true);
  const std::vector<engine::Label*> to = copy->GetComponentsInChildren<engine::Label>(true);
  for (size_t i = 0; i < from.size() && i < to.size(); ++i) to[i]->SetText(from[i]->Text());
  const std::vector<engine::Graphic*> paintFrom = title->GetComponentsInChildren<engine::Graphic>(true);
  const std::vector<engine::Graphic*> paintTo = copy->GetComponentsInChildren<engine::Graphic>(true);
  for (size_t i = 0; i < paintFrom.size() && i < paintTo.size(); ++i)
    paintTo[i]->SetColor(paintFrom[i]->GetColor());

  auto* marker = copy->GetComponentInChildren<RichTextInlinePositioner>(true);
  engine::RectTransform* point = _infoPoint.Get();
  if (!marker || !point) {
    ZJDebug::LogError("InfoPopupController: no inline marker in the title copy");
    return;
  }
  marker->Reposition();  // the copy's texts have just changed
  const engine::Vector3 markerWorld = marker->Owner()->Position();
  engine::SceneObject* parent = point->Owner()->Parent();
  const engine::Vector3 local = parent ? parent->InverseTransformPoint(markerWorld) : markerWorld;
  // Only x follows the marker; y stays, so the pointer keeps its place on the card's top edge.
  engine::Vector3 position = point->Owner()->LocalPosition();
  position.x = local.x;
  point->Owner()->SetLocalPosition(position);
}

// Closes first, with its sound, so the popup is already hidden when the replay is requested.
// `index` counts from 0.
void InfoPopupController::OnTutorialButton(int32_t index) {
  OnClose();
  TutorialServices::Provider()->ReplayTutorial(MiniGames::CurrentGame(), index);
}

void InfoPopupController::OnClose() {
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Menu_Soft));
  Owner()->SetActive(false);
}

// The type is built once, on the first call, and the same object is returned afterwards.
const engine::TypeInfo& InfoScreenTitleController::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<InfoScreenTitleController>("InfoScreenTitleController")
          .With<NQLinks::LinkFields>("_mainStateDirector", "MainStateDirector",
                                     &InfoScreenTitleController::_mainStateDirector)
          .Done();
  return type;
}

void InfoScreenTitleController::Init(const std::string& title,
                                     const std::string& previousStateName) {
  if (engine::Label* label = _title.Get()) label->SetText(title);
  _previousStateName = previousStateName;
}

void InfoScreenTitleController::OnBackButtonPressed() {
  NQCore::StateManager::ControlStateDirector* director = _mainStateDirector.Get();
  NQCore::StateManager::IControlState* current = director ? director->CurrentState() : nullptr;
  if (!current) return;
  // The target must be set on the current state before the director is told to move on. Without a
  // director or a current state the press does nothing.
  current->SetNextState(_previousStateName);
  director->GotoNextState();
}

void InfoScreenControllerBase::Init(const std::string& title,
                                    const std::string& previousStateName) {
  engine::SceneObject* bar =
      NQCore::NQGoHelpers::InstantiateGo(world(), _infoScreenTitle, _infoScreenTitleHolder.Get());
  auto* controller = bar ? bar->GetComponent<InfoScreenTitleController>() : nullptr;
  // Covers both a template that could not be made and a bar that lacks the controller.
  if (!controller) {
    ZJDebug::LogError("InfoScreenControllerBase: no title bar from " + _infoScreenTitle);
    return;
  }
  controller->Init(title, previousStateName);
}
