#pragma once
// The two transition providers; both sit on the dispatcher's object (transition_manager.h).
//
// `FadeTransitionProvider` (FadeIn, FadeOut): tweens the alpha of a black full-screen overlay
// image, bound by the named link "FadeTransitionOverlay", with the `Lerper` of its own object.
// - NQInitialize: deactivates the overlay's object and takes the Lerper (adding one if the
//   object has none).
// - FadeIn runs the alpha from 1 to 0, FadeOut from 0 to 1, over the transition's duration;
//   any other type logs "Invalid transition type = <type name>" and runs as FadeOut.
// - Each value: the overlay's colour becomes black with that alpha, and its object is active
//   exactly when the alpha is not 0. At the end the callback gets the transition.
//
// `SequenceTransitionProvider` (Sequence): a routine on the provider that initialises and plays
// the transition's sequence handler, then waits the transition's duration in game time (timer
// tested before each frame's time is added; the handler's own timing does not count) and calls
// back. A new run stops the running one, whose callback then never comes from here.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/data/type_info.h"
#include "engine/ui/graphic.h"
#include "framework/boot/bootstrappable.h"
#include "framework/tween/lerper.h"
#include "ui/transitions/transition_manager.h"

class FadeTransitionProvider : public engine::Component,
                               public IBootstrappable,
                               public ITransitionProvider {
 public:
  static constexpr const char* kOverlayLink = "FadeTransitionOverlay";

  engine::Handle<engine::Image> _transitionOverlayImage;

  // Declares the overlay's link field; register it with engine::TypeRegistry at start-up.
  static const engine::TypeInfo& StaticType();

  void NQInitialize() override;
  std::vector<StateTransition::TransitionType> GetTypes() const override;
  void RunTransition(StateTransition* transitionData, Completion completionCallback) override;

 private:
  engine::Handle<Lerper> _objectFader;
};

class SequenceTransitionProvider : public engine::Component,
                                   public IBootstrappable,
                                   public ITransitionProvider {
 public:
  void NQInitialize() override {}
  std::vector<StateTransition::TransitionType> GetTypes() const override;
  void RunTransition(StateTransition* transitionData, Completion completionCallback) override;
  bool CancelsRunningTransition() const override { return true; }
  bool Running() const { return _currentTransitionRoutine.IsRunning(); }

 private:
  engine::Routine TransitionRoutine(engine::Handle<StateTransition> transitionData,
                                    Completion completionCallback);

  engine::RoutineHandle _currentTransitionRoutine;
};
