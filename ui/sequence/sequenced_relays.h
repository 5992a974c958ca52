#pragma once
// Sequenced pieces that drive other animation from a sequence.
//
// `SequencedAnimator`: when its play starts, sets `_reverseTrigger` on `_animator` (sequence
// info given and reversed) or else `_trigger`, unless that name is empty. Its duration only sets
// how long it reports `InProgress`.
//
// `SequencedHandlerRelay`: initialising stops both handlers, then initialises the reverse
// handler (info given and reversed) or else the forward one. When its play starts it stops the
// other handler and plays that one (`PlaySequence`), which then runs on its own timing; the
// relay's duration only sets how long it reports `InProgress`.
//
// `ActivateSequencedElementOnEnable`: plays `_targetElement` (when set) with no sequence info
// and multiplier 1 every time the component is enabled.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/sequence/sequenced_element.h"

class SequencedAnimator : public SequencedElement {
 public:
  engine::Handle<engine::Animator> _animator;
  std::string _trigger;
  std::string _reverseTrigger;

 protected:
  void OnPlayRoutineBegin(const SequenceInfo* info) override;
};

class SequencedHandlerRelay : public SequencedElement {
 public:
  engine::Handle<SequenceHandler> _handlerToRelayForward;
  engine::Handle<SequenceHandler> _handlerToRelayReverse;

 protected:
  void OnInitialize(const SequenceInfo* info) override;
  void OnPlayRoutineBegin(const SequenceInfo* info) override;
};

class ActivateSequencedElementOnEnable : public engine::Component {
 public:
  engine::Handle<SequencedElement> _targetElement;

 protected:
  void OnEnabled() override;
};
