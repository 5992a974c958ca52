/*
 * Both calls write the fill straight to the material element and do nothing while its handle is
 * empty.
 */
#include "ui/widgets/time_bar_visual_handler.h"

void TimeBarVisualHandler::Initialize() {
  SequencedMaterialProperty* bar = _barMaterialSequencer.Get();
  if (!bar) return;
  bar->SetValueInstant(1.0f);
  bar->Initialize(nullptr);
}

void TimeBarVisualHandler::SetFillRatio(float ratio) {
  if (SequencedMaterialProperty* bar = _barMaterialSequencer.Get()) bar->SetValueInstant(ratio);
}
