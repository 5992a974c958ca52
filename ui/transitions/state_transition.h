#pragma once
// A screen state's incoming or outgoing transition: a small component on the state's template
// that says what to do. The dispatcher (transition_manager.h) picks the provider for its type.
//
// - `StateTransition`: base; type None, duration 1 s, `Initialize` does nothing.
// - `FadeTransition`: FadeIn (the black overlay clears) or FadeOut (the screen goes black).
// - `SequenceTransition`: plays a sequence handler; `Initialize` puts the handler's targets at
//   their start pose.
// Providers exist for FadeIn, FadeOut and Sequence only.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/enum_table.h"
#include "framework/states/screen_flow_services.h"
#include "ui/sequence/sequenced_element.h"

class StateTransition : public engine::Component, public NQCore::StateManager::IStateTransition {
 public:
  enum class TransitionType : int32_t {
    None = 0,
    FadeIn = 1,
    FadeOut = 2,
    Cutout = 3,
    CameraMove = 4,
    AnimatorDriven = 5,
    Sequence = 6,
  };

  float _duration = 1;  // seconds

  float Duration() const { return _duration; }
  virtual TransitionType Type() const { return TransitionType::None; }
  void Initialize() override {}
};

ENGINE_ENUM(StateTransition::TransitionType, "StateTransition+TransitionType", None, FadeIn,
            FadeOut, Cutout, CameraMove, AnimatorDriven, Sequence)

class FadeTransition : public StateTransition {
 public:
  TransitionType _type = TransitionType::FadeIn;

  TransitionType Type() const override { return _type; }
};

class SequenceTransition : public StateTransition {
 public:
  engine::Handle<::SequenceHandler> _sequenceHandler;

  ::SequenceHandler* SequenceHandler() const { return _sequenceHandler.Get(); }
  TransitionType Type() const override { return TransitionType::Sequence; }
  void Initialize() override;
};
