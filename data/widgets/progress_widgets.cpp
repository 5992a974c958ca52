/*
 * Passes progress values to whichever bar, ring and label parts are linked and, in a separate late
 * step of each frame, moves an end cap to where the drawn line currently stops.
 */
#include "data/widgets/progress_widgets.h"

#include <vector>


namespace {
constexpr const char* kFillU = "_FillU";
}

void LevelBarDisplay::Initialize() {
  if (SequencedMaterialProperty* fill = _fillMaterialHandler.Get()) fill->SetValueInstant(0.0f);
  if (engine::SceneObject* end = _fillEnd.Get()) end->SetActive(false);
}

void LevelBarDisplay::SetProgressValue(float progress) {
  if (SequencedMaterialProperty* fill = _fillMaterialHandler.Get()) fill->SetValues(0.0f, progress);
  if (engine::SceneObject* end = _fillEnd.Get()) end->SetActive(progress != 0);
}

void ProgressFillController::Init(float fillAmount, const std::string& level, engine::Color color) {
  if (engine::Label* text = _text.Get()) text->SetText(level);
  if (engine::UIPolyline* line = _line.Get()) {
    line->MaterialInstance().SetFloat(kFillU, fillAmount);
    line->SetColor(color);
  }
  if (engine::Image* start = _startShape.Get()) start->Owner()->SetActive(fillAmount > 0);
  if (engine::Image* image = _fillImage.Get()) {
    image->SetColor(color);
    image->SetFillAmount(fillAmount);
  }
  if (SequencedUIImage* sequence = _fillImageSequence.Get()) sequence->SetFillValues(0, fillAmount);
  if (SequencedMaterialProperty* sequence = _sequenceFill.Get()) sequence->SetValues(0.0f, fillAmount);
}

void PolylineTip::OnLateFrame() {
  engine::UIPolyline* line = _line.Get();
  if (!line) return;
  const float fill = line->MaterialRef().Params().fillU;
  // The last fill handled is remembered, so an unchanged one costs no new cut. The start value of
  // -1 lies outside the range 0 to 1, so the first real fill is always handled.
  if (fill == _placedAt) return;
  _placedAt = fill;
  // The last point of the cut line is the tip. It is in the line's own space and goes through
  // world space into the parent's, which local positions are relative to; without a parent the
  // world position serves directly.
  const std::vector<engine::Vector2> drawn =
      engine::UIPolyline::CutAt(line->LocalPoints(), line->Closed(), fill);
  if (drawn.empty()) return;
  const engine::Vector3 world = line->Owner()->TransformPoint(
      engine::Vector3{drawn.back().x, drawn.back().y, 0});
  engine::SceneObject* parent = Owner()->Parent();
  const engine::Vector3 local = parent ? parent->InverseTransformPoint(world) : world;
  Owner()->SetLocalPosition({local.x, local.y, 0});
}
