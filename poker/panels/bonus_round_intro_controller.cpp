/*
 * Runs the panel's enter and exit as timed coroutines: each turns the start button off, fires an
 * animator trigger and waits before its last step. Enter sets _isShown at once while ExitSequence
 * clears it after its wait, so further Enter calls are ignored until an exit has run to its end.
 * The waits use the duration fields, not the animator's state, so a clip longer than its duration
 * is still playing when the next step comes. DefaultAnimatorController supplies a state graph
 * whose triggers match the default trigger names.
 */
#include "poker/panels/bonus_round_intro_controller.h"

#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_toolkit.h"
#include "engine/core/scene_object.h"
#include "engine/data/enum_table.h"
#include "engine/render/ui_animation.h"
#include "engine/ui/selectable.h"
#include "ui/audio/audio_names.h"
#include "ui/localization/localization_manager.h"

void BonusRoundIntroController::SetInstructionsTextArgs(std::vector<engine::FormatArg> args) {
  engine::Label* label = _instructionsTextLabel.Get();
  if (!label) return;
  // The arguments are used once and not kept, so new values need another call. Without a manager
  // they are dropped and the raw key is shown.
  label->SetText(LocalizationManager::Exists()
                     ? LocalizationManager::Instance()->GetString(_instructionsTextKey, args)
                     : _instructionsTextKey);
}

void BonusRoundIntroController::Enter() {
  if (_isShown) return;
  _isShown = true;
  // The object goes active before the sequence starts, because Fire drops its trigger when the
  // animator is not active and enabled.
  Owner()->SetActive(true);
  StartRoutine(EnterSequence());
}

void BonusRoundIntroController::Exit() {
  StartRoutine(ExitSequence());
}

void BonusRoundIntroController::SetStartInteractable(bool interactable) {
  ButtonStateHandler* start = _startButtonHandler.Get();
  if (!start) return;
  // A handler under a panel that has not been shown yet is not set up: reach its button.
  engine::Button* button = start->TargetButton();
  if (!button) button = start->Owner()->GetComponent<engine::Button>();
  if (button) button->SetInteractable(interactable);
}

// A missing or inactive animator loses the trigger without an error; the calling sequence still
// runs on its own timer and completes.
void BonusRoundIntroController::Fire(const std::string& trigger) {
  engine::Animator* animator = _animator.Get();
  if (animator && animator->IsActiveAndEnabled()) animator->SetTrigger(trigger);
}

engine::Routine BonusRoundIntroController::EnterSequence() {
  SetStartInteractable(false);
  Fire(_enterTrigger);
  co_await engine::WaitSeconds{_enterDuration};
  SetStartInteractable(true);
}

engine::Routine BonusRoundIntroController::ExitSequence() {
  SetStartInteractable(false);
  Fire(_exitTrigger);
  engine::AudioToolkit::Instance().Play(engine::NameOf(AudioSFXNames::NQ_Larkmoor_Match_BonusHand));
  co_await engine::WaitSeconds{_exitDuration};
  // Cleared before the event is raised, so a listener that calls Enter from the callback is not
  // turned away by the _isShown check.
  _isShown = false;
  _onCompleted.Invoke();
}

std::shared_ptr<const engine::AnimatorController>
BonusRoundIntroController::DefaultAnimatorController() {
  // Built on the first call and then shared by every caller, which is why it is handed out as
  // const.
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    using engine::AnimationClip;
    using engine::AnimationCurve;
    using engine::AnimatorCondition;
    auto c = std::make_shared<engine::AnimatorController>("BonusRoundIntro");
    c->AddTrigger("Enter");
    c->AddTrigger("Exit");
    auto hidden = std::make_shared<AnimationClip>("Hidden", 0.1f);
    hidden->AddActivationTrack("Content", {{0.0f, false}});
    auto enter = std::make_shared<AnimationClip>("Enter", kFadeSeconds);
    enter->AddActivationTrack("Content", {{0.0f, true}});
    // Alpha goes from 0 at time 0 to 1 at kFadeSeconds (0.35 s). With the default _enterDuration
    // of 1 the button turns on about 0.65 s after the fade ends.
    enter->AddCurve("Content", "alpha", AnimationCurve::EaseInOut(0, 0, kFadeSeconds, 1));
    enter->AddVector3Track("Content", "localScale",
                           {{0.0f, {0.85f, 0.85f, 1}}, {kFadeSeconds, {1, 1, 1}}});
    auto shown = std::make_shared<AnimationClip>("Shown", 0.1f);
    shown->AddActivationTrack("Content", {{0.0f, true}});
    shown->AddCurve("Content", "alpha", AnimationCurve::Constant(0, 0.1f, 1));
    auto exit = std::make_shared<AnimationClip>("Exit", kFadeSeconds);
    // Content stays on until the last key; switching it off earlier would hide the fade.
    exit->AddActivationTrack("Content", {{0.0f, true}, {kFadeSeconds, false}});
    exit->AddCurve("Content", "alpha", AnimationCurve::EaseInOut(0, 1, kFadeSeconds, 0));
    exit->AddVector3Track("Content", "localScale",
                          {{0.0f, {1, 1, 1}}, {kFadeSeconds, {1.08f, 1.08f, 1}}});
    c->AddState("Hidden", hidden);
    c->AddState("Enter", enter);
    c->AddState("Shown", shown);
    c->AddState("Exit", exit);
    c->SetDefaultState("Hidden");
    // These start from any state, so an Exit trigger can cut a running Enter short.
    c->AddAnyStateTransition("Enter", {AnimatorCondition::Trigger("Enter")});
    c->AddAnyStateTransition("Exit", {AnimatorCondition::Trigger("Exit")});
    // The next two transitions have no trigger condition: Enter settles in Shown and Exit in
    // Hidden by the progress of their clips.
    c->AddTransition("Enter", "Shown").WithExitTime(1);
    c->AddTransition("Exit", "Hidden").WithExitTime(1);
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return controller;
}
