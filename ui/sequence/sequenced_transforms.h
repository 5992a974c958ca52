#pragma once
// Sequenced elements that move an object: `SequencedRectTransform` animates a UI
// rectangle's position, size, rotation and scale; `SequencedTransform` an object's position,
// rotation and scale.
//
// - Targets: the pose found on the object when the element is first initialised or played (or
//   on `ForceInitializeTargets`) is the target, so the layout pose of the screen's builder is
//   where the element ends. Each channel's off value is the target plus the offset (per axis,
//   when that axis is relative) or the offset alone; the off rotation is target × offset
//   (relative; quaternion product, target on the left) or the offset rotation alone.
// - Initialising puts every channel that is on at its off value (ratio 0), or at its target
//   when the sequence info is given and reversed (ratio 1).
// - An update at ratio r writes off + (target − off) × curve(r) per axis, unclamped, so curves
//   may overshoot; the rotation is the normalised, unclamped interpolation by `_rotationCurve`.
//   With `_sizeOffsetIsTarget` the size runs from the captured size to the off size instead.
// - Positions are the anchored position with its z (rectangle) or the local position (object),
//   or world positions with `_useWorldPosition`; rotations local, or world with
//   `_useWorldRotation`; scale is always the local scale.
// - `SetTarget…` aim a channel at a computed place: the targets are captured first when they
//   were not yet, then that channel's target and off value are set.

#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "ui/sequence/sequenced_element.h"

// The position, rotation and scale channels both kinds share.
class SequencedTransformBase : public SequencedElement {
 public:
  // "Position"
  bool _animatePosition = false;
  engine::Vector3 _positionOffset{};
  bool _positionOffsetXIsRelative = true;
  bool _positionOffsetYIsRelative = true;
  bool _positionOffsetZIsRelative = true;
  engine::AnimationCurve _positionCurveX, _positionCurveY, _positionCurveZ;
  bool _useWorldPosition = false;
  // "Rotation" (offset in Euler degrees)
  bool _animateRotation = false;
  engine::Vector3 _rotationOffset{};
  bool _rotationOffsetIsRelative = true;
  engine::AnimationCurve _rotationCurve;
  bool _useWorldRotation = false;
  // "Scale"
  bool _animateScale = false;
  engine::Vector3 _scaleOffset{};
  bool _scaleOffsetIsRelative = true;
  engine::AnimationCurve _scaleCurveX, _scaleCurveY, _scaleCurveZ;

  void SetTargetPosition(engine::Vector3 position);
  void SetTargetRotation(engine::Quaternion rotation);
  void SetTargetScale(engine::Vector3 scale);

  bool TargetsSet() const { return _targetsSet; }
  engine::Vector3 TargetPosition() const { return _targetPosition; }
  engine::Vector3 OffPosition() const { return _offPosition; }
  engine::Quaternion TargetRotation() const { return _targetRotation; }
  engine::Quaternion OffRotation() const { return _offRotation; }
  engine::Vector3 TargetScale() const { return _targetScale; }
  engine::Vector3 OffScale() const { return _offScale; }

 protected:
  void OnInitialize(const SequenceInfo* info) override;
  void OnPlayRoutineBegin(const SequenceInfo* info) override;
  void OnPlayRoutineUpdate(const SequenceInfo* info, float animRatio) override;

  // The object that moves, or null.
  virtual engine::SceneObject* TargetObject() = 0;
  // Non-world position: the rectangle's anchored position with z, or the local position.
  virtual engine::Vector3 ReadPosition() = 0;
  virtual void WritePosition(engine::Vector3 position) = 0;
  // The size channel (rectangles only).
  virtual void CaptureSize() {}
  virtual void ApplySize(float) {}
  // Resolves the target object (and rectangle) for this capture.
  virtual void ResolveTarget() {}

  void CaptureTargets();
  void CaptureIfNeeded() {
    if (!_targetsSet) CaptureTargets();
  }
  void ComputeOffPosition();
  void ComputeOffRotation();
  void ComputeOffScale();

  bool _targetsSet = false;
  engine::Vector3 _targetPosition{}, _offPosition{};
  engine::Quaternion _targetRotation{}, _offRotation{};
  engine::Vector3 _targetScale{1, 1, 1}, _offScale{1, 1, 1};
};

class SequencedRectTransform : public SequencedTransformBase {
 public:
  // "Size"
  bool _animateSize = false;
  bool _sizeOffsetIsTarget = false;
  engine::Vector2 _sizeOffset{};
  bool _sizeOffsetXIsRelative = true;
  bool _sizeOffsetYIsRelative = true;
  engine::AnimationCurve _sizeCurveX, _sizeCurveY;
  // "Optional": the rectangle to animate; its own when none.
  engine::Handle<engine::RectTransform> _targetTransformOverride;

  // Sets the size target (x and y of `size`) and recomputes the off size.
  void SetTargetSize(engine::Vector3 size);
  void SetTargetSize(engine::Vector2 size) { SetTargetSize(engine::Vector3{size.x, size.y, 0}); }
  // Captures the targets again from the rectangle's current pose.
  void ForceInitializeTargets() { CaptureTargets(); }

  engine::Vector2 TargetSize() const { return _targetSize; }
  engine::Vector2 OffSize() const { return _offSize; }
  engine::RectTransform* TargetRect() const { return _targetTransform.Get(); }

 protected:
  engine::SceneObject* TargetObject() override;
  engine::Vector3 ReadPosition() override;
  void WritePosition(engine::Vector3 position) override;
  void CaptureSize() override;
  void ApplySize(float ratio) override;
  void ResolveTarget() override;

 private:
  void ComputeOffSize();

  engine::Handle<engine::RectTransform> _targetTransform;
  engine::Vector2 _targetSize{}, _offSize{};
};

class SequencedTransform : public SequencedTransformBase {
 public:
  // "Optional": the object to animate; its own when none.
  engine::Handle<engine::SceneObject> _targetTransformOverride;

 protected:
  engine::SceneObject* TargetObject() override;
  engine::Vector3 ReadPosition() override;
  void WritePosition(engine::Vector3 position) override;
  void ResolveTarget() override;

 private:
  engine::Handle<engine::SceneObject> _targetTransform;
};
