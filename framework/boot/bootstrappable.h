#pragma once
// The boot protocol: components that the boot routine initialises, one per frame, in hierarchy
// order. A plain initialiser is called; a routine initialiser is run to its end.

#include "engine/core/routine.h"

class IBootstrappable {
 public:
  virtual ~IBootstrappable() = default;
  virtual void NQInitialize() = 0;
};

// One class cannot have both forms under one name, so the routine form has its own.
class IBootstrappableCoroutine {
 public:
  virtual ~IBootstrappableCoroutine() = default;
  virtual engine::Routine NQInitializeRoutine() = 0;
};
