/*
 * Readies a sequence transition by initialising its handler, if set.
 */
#include "ui/transitions/state_transition.h"

void SequenceTransition::Initialize() {
  StateTransition::Initialize();
  if (::SequenceHandler* handler = _sequenceHandler.Get()) handler->Initialize();
}
