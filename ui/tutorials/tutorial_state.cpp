#include "ui/tutorials/tutorial_state.h"

#include "engine/core/world.h"
#include "framework/links/link_fields.h"
#include "framework/links/nq_link_components.h"
#include "ui/tutorials/tutorial_state_director.h"

const engine::TypeInfo& TutorialState::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<TutorialState>("TutorialState")
          .With<NQLinks::LinkFields>("_mainStateDirector", kMainStateDirectorLink,
                                     &TutorialState::_mainStateDirector)
          .With<NQLinks::LinkFields>("_tutorialBlocker", kBlockerLink, &TutorialState::_tutorialBlocker)
          .With<NQLinks::LinkFields>("_tutorialPopup", TutorialPopup::kLinkName,
                                     &TutorialState::_tutorialPopup)
          .With<NQLinks::LinkFields>("_skipTutorialButton", kSkipLink,
                                     &TutorialState::_skipTutorialButton)
          .Done();
  return type;
}

void TutorialState::StartTutorial(std::function<void()> onTutorialCompleted) {
  _onTutorialCompleted = std::move(onTutorialCompleted);
  Owner()->AddComponent<NQLinkPrefabUpdater>();
  StartRoutine(WaitForNQLinks());
}

engine::Routine TutorialState::WaitForNQLinks() {
  co_await engine::NextFrame();
  _started = true;
  OnTutorialStart();
}

void TutorialState::FinishTutorial() {
  if (_cleanedUp) return;
  // The callback may destroy nothing of ours, but it may start the next step at once.
  std::function<void()> completed = std::move(_onTutorialCompleted);
  _onTutorialCompleted = nullptr;
  if (completed) completed();
  OnTutorialFinished();
  CleanupTutorial();
}

void TutorialState::CleanupTutorial() {
  if (_cleanedUp) return;
  _cleanedUp = true;
  ClosePopup();
  SetBlocker(false);
  OnTutorialCleanup();
  world().Destroy(Owner());
}

void TutorialState::TutorialReady() {
  if (_cleanedUp) return;  // a late call of a skipped step
  if (engine::SceneObject* skip = _skipTutorialButton.Get()) skip->SetActive(true);
}

void TutorialState::SetSubjects(std::initializer_list<engine::SceneObject*> subjects) {
  SetSubjects(std::vector<engine::SceneObject*>(subjects));
}

void TutorialState::SetSubjects(const std::vector<engine::SceneObject*>& subjects) {
  _subjects.clear();
  for (engine::SceneObject* subject : subjects)
    if (subject) _subjects.emplace_back(subject);
}

std::vector<engine::SceneObject*> TutorialState::Subjects() const {
  std::vector<engine::SceneObject*> present;
  for (const engine::Handle<engine::SceneObject>& subject : _subjects)
    if (engine::SceneObject* o = subject.Get()) present.push_back(o);
  return present;
}

void TutorialState::SetBlocker(bool enabled) {
  if (engine::Image* blocker = _tutorialBlocker.Get()) blocker->SetEnabled(enabled);
}

void TutorialState::ClosePopup() {
  TutorialPopup* popup = _tutorialPopup.Get();
  if (!popup) return;
  popup->StopPendingReinitialisation();
  if (popup->IsOpen()) popup->ClosePopup();
}

void RegisterTutorialTypes() {
  engine::TypeRegistry& types = engine::TypeRegistry::Global();
  types.Register<TutorialState>();
  types.Register<TutorialStateDirector>();
}
