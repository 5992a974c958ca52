/*
 * Implements fades as a tweened overlay alpha and sequences as a timed routine. Both take a
 * transition from the dispatcher and give it back through the completion callback. In between they
 * hold it by handle, since it may be destroyed during the run; the callback then gets null.
 */
#include "ui/transitions/transition_providers.h"

#include <utility>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "framework/links/link_fields.h"
#include "framework/zj_debug.h"

using TransitionType = StateTransition::TransitionType;

// --- Fade ---------------------------------------------------------------------------------------

const engine::TypeInfo& FadeTransitionProvider::StaticType() {
  static const engine::TypeInfo type =
      engine::TypeInfo::Build<FadeTransitionProvider>("FadeTransitionProvider")
          .With<NQLinks::LinkFields>("_transitionOverlayImage", kOverlayLink,
                                     &FadeTransitionProvider::_transitionOverlayImage)
          .Done();
  return type;
}

void FadeTransitionProvider::NQInitialize() {
  // Hidden at start-up so that the overlay does not cover the screen before the first fade.
  if (engine::Image* overlay = _transitionOverlayImage.Get()) overlay->Owner()->SetActive(false);
  _objectFader = engine::Handle<Lerper>(Owner()->GetOrAddComponent<Lerper>());
}

std::vector<TransitionType> FadeTransitionProvider::GetTypes() const {
  return {TransitionType::FadeIn, TransitionType::FadeOut};
}

void FadeTransitionProvider::RunTransition(StateTransition* transitionData,
                                           Completion completionCallback) {
  const TransitionType type = transitionData ? transitionData->Type() : TransitionType::None;
  float from = 0, to = 1;  // FadeOut: to black
  if (type == TransitionType::FadeIn) {
    from = 1;
    to = 0;
  } else if (type != TransitionType::FadeOut) {
    ZJDebug::LogError("Invalid transition type = " + engine::NameOf(type));
  }
  Lerper* fader = _objectFader.Get();
  // Covers a run that comes before NQInitialize or after the Lerper has gone.
  if (!fader) {
    fader = Owner()->GetOrAddComponent<Lerper>();
    _objectFader = engine::Handle<Lerper>(fader);
  }
  // Copied into locals because the lambdas outlive this call.
  engine::Handle<engine::Image> overlay = _transitionOverlayImage;
  engine::Handle<StateTransition> data(transitionData);
  fader->StartLerp(
      from, to, transitionData ? transitionData->Duration() : 0,
      [overlay](engine::SceneObject*, float alpha) {
        engine::Image* image = overlay.Get();
        if (!image) return;
        image->SetColor(engine::Color(0, 0, 0, alpha));
        // A fade-out that ends at alpha 1 leaves the object active, so the screen stays black
        // until a later run changes it; a fade-in ending at 0 hides it.
        image->Owner()->SetActive(alpha != 0);
      },
      [data, done = std::move(completionCallback)](engine::SceneObject*) {
        if (done) done(data.Get());
      });
}

// --- Sequence -----------------------------------------------------------------------------------

std::vector<TransitionType> SequenceTransitionProvider::GetTypes() const {
  return {TransitionType::Sequence};
}

void SequenceTransitionProvider::RunTransition(StateTransition* transitionData,
                                               Completion completionCallback) {
  // Without the stop, the old routine would go on counting and call back in the middle of the new
  // run. `CancelsRunningTransition` tells the dispatcher to forget that run.
  if (_currentTransitionRoutine.IsRunning()) StopRoutine(_currentTransitionRoutine);
  _currentTransitionRoutine = StartRoutine(TransitionRoutine(
      engine::Handle<StateTransition>(transitionData), std::move(completionCallback)));
}

engine::Routine SequenceTransitionProvider::TransitionRoutine(
    engine::Handle<StateTransition> transitionData, Completion completionCallback) {
  const float duration = transitionData ? transitionData->Duration() : 0;
  auto* sequence = dynamic_cast<SequenceTransition*>(transitionData.Get());
  if (::SequenceHandler* handler = sequence ? sequence->SequenceHandler() : nullptr) {
    // Targets must be at their start pose before the sequence plays.
    handler->Initialize();
    handler->PlaySequence();
  }
  float timer = 0;
  // Time is added before each wait: a duration of 1 with frames of 0.25 s waits four frames. A
  // duration of 0 or less calls back without waiting.
  while (timer < duration) {
    timer += time().DeltaTime();
    co_await engine::NextFrame();
  }
  if (completionCallback) completionCallback(transitionData.Get());
}
