#pragma once
// The game timer's bar: a material element whose shader parameter is the bar's fill (for
// example "_FillAmount").
// - `Initialize`: the fill becomes 1 at once, then the element goes to its start value.
// - `SetFillRatio(ratio)`: the fill becomes `ratio` at once; the game timer calls it every
//   frame, which does not allocate.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/sequence/sequenced_graphics.h"

class TimeBarVisualHandler : public engine::Component {
 public:
  // "Components"
  engine::Handle<SequencedMaterialProperty> _barMaterialSequencer;

  void Initialize();
  void SetFillRatio(float ratio);
};
