/*
 * Passes the start of a sequence step on to an animator or another handler, and an enable event on
 * to an element, without waiting for what was started.
 */
#include "ui/sequence/sequenced_relays.h"

void SequencedAnimator::OnPlayRoutineBegin(const SequenceInfo* info) {
  const std::string& name = (info && info->Reverse) ? _reverseTrigger : _trigger;
  if (name.empty()) return;
  if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(name);
}

void SequencedHandlerRelay::OnInitialize(const SequenceInfo* info) {
  SequenceHandler* forward = _handlerToRelayForward.Get();
  SequenceHandler* reverse = _handlerToRelayReverse.Get();
  // Both stop first: if they share targets, a play still running in the other direction could
  // overwrite the start pose set below.
  if (forward) forward->StopSequence();
  if (reverse) reverse->StopSequence();
  SequenceHandler* chosen = (info && info->Reverse) ? reverse : forward;
  if (chosen) chosen->Initialize();
}

void SequencedHandlerRelay::OnPlayRoutineBegin(const SequenceInfo* info) {
  SequenceHandler* forward = _handlerToRelayForward.Get();
  SequenceHandler* reverse = _handlerToRelayReverse.Get();
  if (info && info->Reverse) {
    // Stopping comes before playing, because `StopSequence` also stops the targets' plays and
    // could end one just started on a shared target.
    if (forward) forward->StopSequence();
    if (reverse) reverse->PlaySequence();
  } else {
    if (reverse) reverse->StopSequence();
    if (forward) forward->PlaySequence();
  }
}

void ActivateSequencedElementOnEnable::OnEnabled() {
  if (SequencedElement* e = _targetElement.Get()) e->PlayAnimation(nullptr, 1);
}
