/*
 * Captures an object's pose as the target, derives an off pose from it and blends between the two
 * on each update. The base class runs the capture and the shared channels, while the derived
 * classes supply the object, its non-world position and, for rectangles, the size. Initialising,
 * starting a play and setting a target all capture first if that has not happened yet; an update
 * does not, and writes nothing before a capture. Off values are computed at capture or when a
 * target is set, so an offset changed later has no effect until then.
 */
#include "ui/sequence/sequenced_transforms.h"

namespace {

// With a target of 100 and an offset of -30, a relative axis starts at 70 and an absolute one at
// -30.
float Axis(bool relative, float target, float offset) {
  return relative ? target + offset : offset;
}

// t is not limited: from 70 to 100, a curve value of 1.1 gives 103.
float Mix(float off, float target, float t) {
  return off + (target - off) * t;
}

}  // namespace

// --- shared channels -----------------------------------------------------------------------------

void SequencedTransformBase::ComputeOffPosition() {
  _offPosition = {Axis(_positionOffsetXIsRelative, _targetPosition.x, _positionOffset.x),
                  Axis(_positionOffsetYIsRelative, _targetPosition.y, _positionOffset.y),
                  Axis(_positionOffsetZIsRelative, _targetPosition.z, _positionOffset.z)};
}

void SequencedTransformBase::ComputeOffRotation() {
  const engine::Quaternion offset = engine::Quaternion::Euler(_rotationOffset);
  _offRotation = _rotationOffsetIsRelative ? _targetRotation * offset : offset;
}

void SequencedTransformBase::ComputeOffScale() {
  // A relative scale offset is added, not multiplied, and one flag covers all three axes: a target
  // of 1 with an offset of -1 starts at 0, and with 0.5 at 1.5.
  _offScale = _scaleOffsetIsRelative ? _targetScale + _scaleOffset : _scaleOffset;
}

void SequencedTransformBase::CaptureTargets() {
  // The target must be resolved first, since `TargetObject`, `ReadPosition` and `CaptureSize` read
  // what this stores. If a first capture finds no object, `_targetsSet` stays false and the next
  // call tries again.
  ResolveTarget();
  engine::SceneObject* o = TargetObject();
  if (!o) return;
  // The captured value is in the space chosen now. Updates read the same flag again, so switching
  // it after the capture would write world coordinates as local ones, or the reverse.
  _targetPosition = _useWorldPosition ? o->Position() : ReadPosition();
  ComputeOffPosition();
  CaptureSize();
  _targetRotation = _useWorldRotation ? o->Rotation() : o->LocalRotation();
  ComputeOffRotation();
  _targetScale = o->LocalScale();
  ComputeOffScale();
  _targetsSet = true;
}

void SequencedTransformBase::SetTargetPosition(engine::Vector3 position) {
  // Capturing first keeps the new target: a capture made later would replace it with the object's
  // own pose. The other channels get their targets from the same capture.
  CaptureIfNeeded();
  _targetPosition = position;
  ComputeOffPosition();
}

void SequencedTransformBase::SetTargetRotation(engine::Quaternion rotation) {
  CaptureIfNeeded();
  _targetRotation = rotation;
  ComputeOffRotation();
}

void SequencedTransformBase::SetTargetScale(engine::Vector3 scale) {
  CaptureIfNeeded();
  _targetScale = scale;
  ComputeOffScale();
}

void SequencedTransformBase::OnInitialize(const SequenceInfo* info) {
  CaptureIfNeeded();
  // The pose goes through the curves as well, so a curve that gives 0.1 at ratio 0 starts a tenth
  // of the way to the target.
  OnPlayRoutineUpdate(info, (info && info->Reverse) ? 1.0f : 0.0f);
}

void SequencedTransformBase::OnPlayRoutineBegin(const SequenceInfo*) {
  // Covers a play that was never initialised; without targets its updates would do nothing.
  CaptureIfNeeded();
}

void SequencedTransformBase::OnPlayRoutineUpdate(const SequenceInfo*, float r) {
  engine::SceneObject* o = TargetObject();
  if (!o || !_targetsSet) return;
  if (_animatePosition) {
    const engine::Vector3 p{Mix(_offPosition.x, _targetPosition.x, _positionCurveX.Evaluate(r)),
                            Mix(_offPosition.y, _targetPosition.y, _positionCurveY.Evaluate(r)),
                            Mix(_offPosition.z, _targetPosition.z, _positionCurveZ.Evaluate(r))};
    if (_useWorldPosition)
      o->SetPosition(p);
    else
      WritePosition(p);
  }
  if (_animateRotation) {
    const engine::Quaternion q = engine::Quaternion::LerpUnclamped(_offRotation, _targetRotation,
                                                                   _rotationCurve.Evaluate(r));
    if (_useWorldRotation)
      o->SetRotation(q);
    else
      o->SetLocalRotation(q);
  }
  // Called without a test because the size switch belongs to the rectangle class, which checks it
  // itself; the base version does nothing.
  ApplySize(r);
  if (_animateScale) {
    o->SetLocalScale({Mix(_offScale.x, _targetScale.x, _scaleCurveX.Evaluate(r)),
                      Mix(_offScale.y, _targetScale.y, _scaleCurveY.Evaluate(r)),
                      Mix(_offScale.z, _targetScale.z, _scaleCurveZ.Evaluate(r))});
  }
}

// --- rectangle -----------------------------------------------------------------------------------

void SequencedRectTransform::ResolveTarget() {
  // The result is kept until the next capture, so a new override is ignored until
  // `ForceInitializeTargets`. If no rectangle is found, `TargetObject` gives null and the capture
  // ends early.
  engine::RectTransform* rect = _targetTransformOverride.Get();
  if (!rect) rect = Owner()->GetComponent<engine::RectTransform>();
  _targetTransform = rect;
}

engine::SceneObject* SequencedRectTransform::TargetObject() {
  engine::RectTransform* rect = _targetTransform.Get();
  return rect ? rect->Owner() : nullptr;
}

engine::Vector3 SequencedRectTransform::ReadPosition() {
  engine::RectTransform* rect = _targetTransform.Get();
  return rect ? rect->AnchoredPosition3D() : engine::Vector3{};
}

void SequencedRectTransform::WritePosition(engine::Vector3 position) {
  if (engine::RectTransform* rect = _targetTransform.Get()) rect->SetAnchoredPosition3D(position);
}

void SequencedRectTransform::ComputeOffSize() {
  // A target of 200 by 50 with an offset of (-200, 80), relative in X only, gives an off size of 0
  // by 80.
  _offSize = {Axis(_sizeOffsetXIsRelative, _targetSize.x, _sizeOffset.x),
              Axis(_sizeOffsetYIsRelative, _targetSize.y, _sizeOffset.y)};
}

void SequencedRectTransform::CaptureSize() {
  engine::RectTransform* rect = _targetTransform.Get();
  _targetSize = rect ? rect->SizeDelta() : engine::Vector2{};
  ComputeOffSize();
}

void SequencedRectTransform::SetTargetSize(engine::Vector3 size) {
  CaptureIfNeeded();
  _targetSize = {size.x, size.y};
  ComputeOffSize();
}

void SequencedRectTransform::ApplySize(float r) {
  if (!_animateSize) return;
  engine::RectTransform* rect = _targetTransform.Get();
  if (!rect) return;
  // Only the direction of the blend changes; the stored sizes keep their meaning. With a captured
  // width of 200 and an off width of 300, the flag makes ratio 0 show 200 and ratio 1 show 300,
  // given curves from 0 to 1. `SetTargetSize` then moves the start of the blend.
  const engine::Vector2 from = _sizeOffsetIsTarget ? _targetSize : _offSize;
  const engine::Vector2 to = _sizeOffsetIsTarget ? _offSize : _targetSize;
  rect->SetSizeDelta(
      {Mix(from.x, to.x, _sizeCurveX.Evaluate(r)), Mix(from.y, to.y, _sizeCurveY.Evaluate(r))});
}

// --- object --------------------------------------------------------------------------------------

void SequencedTransform::ResolveTarget() {
  engine::SceneObject* o = _targetTransformOverride.Get();
  // There is no public call here to capture again, so an override changed after a successful
  // capture is not picked up.
  _targetTransform = o ? o : Owner();
}

engine::SceneObject* SequencedTransform::TargetObject() {
  return _targetTransform.Get();
}

engine::Vector3 SequencedTransform::ReadPosition() {
  engine::SceneObject* o = _targetTransform.Get();
  return o ? o->LocalPosition() : engine::Vector3{};
}

void SequencedTransform::WritePosition(engine::Vector3 position) {
  if (engine::SceneObject* o = _targetTransform.Get()) o->SetLocalPosition(position);
}
