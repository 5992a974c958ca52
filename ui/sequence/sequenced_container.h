#pragma once
// A sequenced element whose play starts its child elements one after another:
// rows, grids and pages cascade in with one call. Screens also instantiate templates into it at
// run time (`InstantiateElement`), which registers the new object's elements as children.
//
// Every child is driven with the container's own sequence info (its `Reverse` and
// `DurationScale` reach the children) and the container's current duration multiplier.
//
// Modes (editor settings):
// - staggered (default): the k-th counted child (k from 0) starts when the curved ratio
//   `_elementTimeCurve(r)` passes k / n in the direction of play. Forward the first child starts
//   at the first update and the last once c(r) ≥ (n − 1)/n; reversed the last child starts once
//   c(r) ≤ (n − 1)/n and the first at the end (ratio 0). With a linear curve and duration d,
//   forward starts are d/n apart. The counted children are those whose object is active in the
//   hierarchy when the play starts (all children when `_disregardDisabledElements` is off).
// - ignore-duration (`_ignoreDuration`): a routine starts every child, counted or not, one after
//   another `_ignoreDurationTimeSpacing` seconds of frame time apart, beginning within the play
//   call (last to first when reversed), whatever the container's duration.
// - active-index (`_affectActiveIndexOnly`): only the child at `_activeIndex` plays; every other
//   child is initialised to its start pose.
//
// `InProgress` is true while the container's own play runs or any child still plays.
// The children list (`_spawnedElements`) is a copy of the editor list `_elements`, made the
// first time it is needed, followed by every element registered at run time; it shrinks only
// through `Reset`.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "ui/sequence/sequenced_element.h"

class SequencedContainer : public SequencedElement {
 public:
  // --- editor settings
  engine::AnimationCurve _elementTimeCurve;  // linear (0, 0) to (1, 1)
  bool _disregardDisabledElements = true;
  std::vector<engine::Handle<SequencedElement>> _elements;
  bool _ignoreDuration = false;
  float _ignoreDurationTimeSpacing = 0.1f;
  bool _affectActiveIndexOnly = false;
  int32_t _activeIndex = 0;

  // Instantiates the template registered under `templatePath` as a child of
  // `transformOverride` (the container's own object when null), keeping the template's local
  // placement, registers the new object (`RegisterElement`) and returns it; null when the
  // template could not be built.
  engine::SceneObject* InstantiateElement(std::string_view templatePath,
                                          engine::SceneObject* transformOverride = nullptr);
  // The same, returning the new root's component T (null when the root has none; the object
  // stays).
  template <class T>
  T* InstantiateElement(std::string_view templatePath,
                        engine::SceneObject* transformOverride = nullptr) {
    engine::SceneObject* root = InstantiateElement(templatePath, transformOverride);
    return root ? root->GetComponent<T>() : nullptr;
  }
  // Appends every sequenced element on `element` itself (not its descendants) to the children
  // and initialises each one it appended (no sequence info).
  void RegisterElement(engine::SceneObject* element);
  // Destroys at once the object of every child (editor-listed ones included), each object
  // once, and empties the list.
  void Reset();
  // The child at `index`, or null outside the list.
  SequencedElement* GetElement(int32_t index);
  void SetActiveIndex(int32_t index) { _activeIndex = index; }
  // Number of children in the list (creating it if needed).
  int32_t ElementCount();

  bool InProgress() const override;

 protected:
  void OnInitialize(const SequenceInfo* info) override;
  void OnPlayRoutineBegin(const SequenceInfo* info) override;
  void OnPlayRoutineUpdate(const SequenceInfo* info, float animRatio) override;
  void OnPlayRoutineEnd(const SequenceInfo*) override {}

 private:
  void EnsureList();
  void StopIgnoreDurationRoutine();
  void StartCounted(int32_t countedIndex, const SequenceInfo* info);
  engine::Routine IgnoreDurationRoutine(std::optional<SequenceInfo> info, float multiplier);

  std::optional<std::vector<engine::Handle<SequencedElement>>> _spawnedElements;
  engine::RoutineHandle _spawnedElementsPlayRoutine;
  int32_t _activeElementCount = 0;
  int32_t _elementPlayIndex = 0;
  float _elementTimeSpacing = 0;
  // Positions in the list of the counted children of the current play (kept, not reallocated).
  std::vector<int32_t> _counted;
};
