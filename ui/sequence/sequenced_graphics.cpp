/*
 * Turns a play's ratio into blended values and writes them to an image, a canvas group or a
 * material. The start and target fields are read again on every update, so changing them during a
 * play redirects it at the next update. The graphic is looked up for each write, and when there is
 * none the write is skipped. Material values reach the material through `TargetMaterial`, which
 * may create a copy and assign it to the graphic as a side effect.
 */
#include "ui/sequence/sequenced_graphics.h"

#include <cmath>

namespace {

// The curve's result is clamped, not r, so the value stays between start and target even when
// start is the larger. From 10 to 20, a curve value of 0.25 gives 12.5 and one of -0.1 gives 10.
float Channel(float start, float target, const engine::AnimationCurve& curve, float r) {
  return start + (target - start) * engine::mathf::Clamp01(curve.Evaluate(r));
}

engine::Color Channel(engine::Color start, engine::Color target,
                      const engine::AnimationCurve& curve, float r) {
  // One curve value serves all four components, so they move in step.
  const float t = engine::mathf::Clamp01(curve.Evaluate(r));
  return {start.r + (target.r - start.r) * t, start.g + (target.g - start.g) * t,
          start.b + (target.b - start.b) * t, start.a + (target.a - start.a) * t};
}

// The graphic's assigned material; a graphic without one first gets its own copy of the
// default (the shared default must never change).
engine::Material& AssignedMaterial(engine::Graphic& g) {
  if (!g.HasOwnMaterial()) return g.MaterialInstance();
  return *g.GetMaterial();
}

}  // namespace

// --- image ---------------------------------------------------------------------------------------

void SequencedUIImage::SetColorInstant(engine::Color color) {
  if (engine::Image* image = _targetImage.Get()) image->SetColor(color);
}

void SequencedUIImage::SetFillInstant(float fill) {
  if (engine::Image* image = _targetImage.Get()) image->SetFillAmount(fill);
}

void SequencedUIImage::SetCanvasGroupAlphaInstant(float alpha) {
  if (engine::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(alpha);
}

// The end values are written without the curve. With a curve that gives 0.2 at ratio 0, a fill
// from 0 to 1 is initialised at 0 but jumps to about 0.2 once updates begin.
void SequencedUIImage::OnInitialize(const SequenceInfo* info) {
  const bool reversed = info && info->Reverse;
  engine::Image* image = _targetImage.Get();
  if (image && _animateColor) image->SetColor(reversed ? _targetColor : _startColor);
  if (image && _animateFill) image->SetFillAmount(reversed ? _targetFill : _startFill);
  engine::CanvasGroup* group = _canvasGroup.Get();
  if (group && _animateCanvasGroupAlpha) group->SetAlpha(reversed ? _targetAlpha : _startAlpha);
}

void SequencedUIImage::OnPlayRoutineUpdate(const SequenceInfo*, float r) {
  engine::Image* image = _targetImage.Get();
  if (image && _animateColor) image->SetColor(Channel(_startColor, _targetColor, _colorCurve, r));
  if (image && _animateFill) image->SetFillAmount(Channel(_startFill, _targetFill, _fillCurve, r));
  engine::CanvasGroup* group = _canvasGroup.Get();
  if (group && _animateCanvasGroupAlpha)
    group->SetAlpha(Channel(_startAlpha, _targetAlpha, _alphaCurve, r));
}

// --- material ------------------------------------------------------------------------------------

engine::Material* SequencedMaterialProperty::TargetMaterial() {
  if (!_useGraphicInsteadOfRenderer) {
    engine::Graphic* g = _renderer.Get();
    if (!g) return nullptr;
    return _useSharedMaterial ? &AssignedMaterial(*g) : &g->MaterialInstance();
  }
  engine::Graphic* g = _graphic.Get();
  if (!g) return nullptr;
  if (_useSharedMaterial) return &AssignedMaterial(*g);
  // The copy belongs to the graphic it was made from. Without the owner test, pointing `_graphic`
  // at another graphic would go on changing the old copy, and the new graphic would not show the
  // value.
  if (!_materialInstance || !(_materialInstanceOwner == g)) {
    _materialInstance = engine::Material::Instance(g->MaterialRef());
    _materialInstanceOwner = g;
    g->SetMaterial(_materialInstance);
  }
  return _materialInstance.get();
}

void SequencedMaterialProperty::Write(float value) {
  engine::Material* m = TargetMaterial();
  if (!m) return;
  // Truncation holds a whole number back until it is reached: running from 0 to 3, a blend of 2.9
  // writes 2, and 3 appears only when the curve gives 1.
  if (_currentTargetType == TargetTypes::Int)
    m->SetInt(_property, static_cast<int>(std::trunc(value)));
  else
    m->SetFloat(_property, value);
}

void SequencedMaterialProperty::SetValues(float start, float target) {
  _startValue = start;
  _targetValue = target;
  _currentTargetType = TargetTypes::Float;
}

void SequencedMaterialProperty::SetValues(int start, int target) {
  _startValue = static_cast<float>(start);
  _targetValue = static_cast<float>(target);
  _currentTargetType = TargetTypes::Int;
}

// The argument's type picks the setter here, not `_currentTargetType`. Start and target stay as
// they are, so a later update leaves this value and returns to that range.
void SequencedMaterialProperty::SetValueInstant(float value) {
  _displayedValue = value;
  if (engine::Material* m = TargetMaterial()) m->SetFloat(_property, value);
}

void SequencedMaterialProperty::SetValueInstant(int value) {
  _displayedValue = static_cast<float>(value);
  if (engine::Material* m = TargetMaterial()) m->SetInt(_property, value);
}

void SequencedMaterialProperty::OnInitialize(const SequenceInfo* info) {
  // The fixed values overwrite whatever `SetValues` stored. They are copied only here, so a later
  // change to them waits for the next initialisation.
  if (_useFixedValues) {
    _startValue = _fixedTargetValueOut;
    _targetValue = _fixedTargetValueIn;
  }
  _displayedValue = (info && info->Reverse) ? _targetValue : _startValue;
  Write(_displayedValue);
}

void SequencedMaterialProperty::OnPlayRoutineUpdate(const SequenceInfo*, float r) {
  _displayedValue = Channel(_startValue, _targetValue, _animationCurve, r);
  Write(_displayedValue);
}
