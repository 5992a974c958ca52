#pragma once
// Sequenced elements that change how a graphic looks.
//
// `SequencedUIImage`: an image's colour and fill amount and a canvas group's opacity, each run
// from its start value to its target value. Initialising writes the start values (the target
// ones when the sequence info is given and reversed) of the channels that are on (opacity only
// when a canvas group is set); an update at ratio r writes start + (target − start) ×
// clamp01(curve(r)) per channel, so an overshooting curve stops at the target. The `Set…Instant`
// operations write now, the `Set…Value(s)` operations change the targets; none of them plays.
//
// `SequencedMaterialProperty`: one named material parameter (material.h lists the ones the
// renderer honours, such as `_FillAmount`), run from a start to a target value and written as a
// float, or as an integer truncated toward zero when the values were set as integers.
// - The material changed: with `_useGraphicInsteadOfRenderer` off, the `_renderer` graphic's
//   assigned material when `_useSharedMaterial` (a graphic that has none first gets its own
//   copy of the default, which never changes), else the graphic's own material instance
//   (`Graphic::MaterialInstance`). With it on, `_graphic`'s assigned material when
//   `_useSharedMaterial` (the same rule), else a private copy of that graphic's material made on
//   first use, assigned to it and reused afterwards.
// - Initialising with `_useFixedValues` takes start = `_fixedTargetValueOut` and target =
//   `_fixedTargetValueIn`; then it writes the start value (the target when reversed).
// - An update writes start + (target − start) × clamp01(`_animationCurve`(r)).
// Writing a value does not allocate once the material has the parameter.

#include <memory>
#include <string>

#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/material.h"
#include "ui/sequence/sequenced_element.h"

class SequencedUIImage : public SequencedElement {
 public:
  // "Main Components"
  engine::Handle<engine::Image> _targetImage;
  // "Color"
  bool _animateColor = false;
  engine::Color _startColor = engine::Color::White();
  engine::Color _targetColor = engine::Color::White();
  engine::AnimationCurve _colorCurve;
  // "Fill"
  bool _animateFill = false;
  float _startFill = 0;
  float _targetFill = 0;
  engine::AnimationCurve _fillCurve;
  // "CanvasGroup"
  bool _animateCanvasGroupAlpha = false;
  engine::Handle<engine::CanvasGroup> _canvasGroup;
  float _startAlpha = 0;
  float _targetAlpha = 0;
  engine::AnimationCurve _alphaCurve;

  void SetColorInstant(engine::Color color);
  void SetColorValue(engine::Color target) { _targetColor = target; }
  void SetFillInstant(float fill);
  void SetFillValue(float target) { _targetFill = target; }
  void SetFillValues(float start, float target) {
    _startFill = start;
    _targetFill = target;
  }
  void SetCanvasGroupAlphaInstant(float alpha);
  void SetCanvasGroupAlphaValue(float target) { _targetAlpha = target; }

 protected:
  void OnInitialize(const SequenceInfo* info) override;
  void OnPlayRoutineUpdate(const SequenceInfo* info, float animRatio) override;
};

class SequencedMaterialProperty : public SequencedElement {
 public:
  enum class TargetTypes { Float = 0, Int = 1 };

  std::string _property;  // shader parameter name
  engine::AnimationCurve _animationCurve;
  bool _useSharedMaterial = false;
  // "Fixed Values"
  bool _useFixedValues = false;
  TargetTypes _fixedTargetType =
      TargetTypes::Float;  // kept for the editor; writes use the current type
  float _fixedTargetValueIn = 0;
  float _fixedTargetValueOut = 0;
  // "Renderer"
  engine::Handle<engine::Graphic> _renderer;
  // "UI Element"
  bool _useGraphicInsteadOfRenderer = false;
  engine::Handle<engine::Graphic> _graphic;

  // Start and target; the type becomes Float (floats) or Int (integers).
  void SetValues(float start, float target);
  void SetValues(int start, int target);
  // Writes now with the float or the integer setter.
  void SetValueInstant(float value);
  void SetValueInstant(int value);

  // The material that is changed (see the header comment); null without a graphic.
  engine::Material* TargetMaterial();

  float DisplayedValue() const { return _displayedValue; }
  float StartValue() const { return _startValue; }
  float TargetValue() const { return _targetValue; }
  TargetTypes CurrentTargetType() const { return _currentTargetType; }

 protected:
  void OnInitialize(const SequenceInfo* info) override;
  void OnPlayRoutineUpdate(const SequenceInfo* info, float animRatio) override;

 private:
  void Write(float value);

  float _displayedValue = 0;
  float _startValue = 0;
  float _targetValue = 0;
  std::shared_ptr<engine::Material> _materialInstance;
  engine::Handle<engine::Graphic> _materialInstanceOwner;
  TargetTypes _currentTargetType = TargetTypes::Float;
};
