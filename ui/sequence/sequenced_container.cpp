/*
 * Starts child elements from the container's own play. The base class calls in through the `On...`
 * hooks: the begin hook picks the mode and prepares the counted positions and the play index, and
 * each update then starts the children whose share of the curve has been reached. In
 * ignore-duration mode a separate routine does the starting instead. Children are held by handle,
 * so destroyed ones are skipped.
 */
#include "ui/sequence/sequenced_container.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/scene/templates.h"

namespace {

bool ActiveInHierarchy(const SequencedElement* e) {
  return e && e->Owner() && e->Owner()->ActiveInHierarchy();
}

}  // namespace

void SequencedContainer::EnsureList() {
  // An empty list still counts as made, so after `Reset` the editor list is not copied again.
  if (!_spawnedElements) {
    _spawnedElements.emplace(_elements);
    _counted.reserve(_spawnedElements->size());
  }
}

engine::SceneObject* SequencedContainer::InstantiateElement(
    std::string_view templatePath, engine::SceneObject* transformOverride) {
  engine::SceneObject* parent = transformOverride ? transformOverride : Owner();
  engine::SceneObject* root =
      engine::TemplateRegistry::Of(world()).Instantiate(templatePath, parent);
  if (root) RegisterElement(root);
  return root;
}

void SequencedContainer::RegisterElement(engine::SceneObject* element) {
  EnsureList();
  if (!element) return;
  const size_t first = _spawnedElements->size();
  for (SequencedElement* e : element->GetComponents<SequencedElement>())
    _spawnedElements->emplace_back(e);
  // Goes by index rather than iterator, which stays valid if an `Initialize` registers further
  // elements and the list reallocates.
  for (size_t i = first; i < _spawnedElements->size(); ++i)
    if (SequencedElement* e = (*_spawnedElements)[i].Get()) e->Initialize(nullptr);
}

void SequencedContainer::Reset() {
  EnsureList();
  // Handles first: destroying one object may take others (its descendants) with it.
  std::vector<engine::Handle<engine::SceneObject>> objects;
  for (auto& h : *_spawnedElements)
    if (SequencedElement* e = h.Get()) {
      engine::Handle<engine::SceneObject> o(e->Owner());
      // Several elements can sit on one object, which must be listed once.
      if (std::find(objects.begin(), objects.end(), o) == objects.end()) objects.push_back(o);
    }
  // Emptied before the destruction, so code that runs during it no longer finds the dying children
  // here.
  _spawnedElements->clear();
  for (auto& o : objects)
    if (engine::SceneObject* object = o.Get()) world().DestroyImmediate(object);
}

SequencedElement* SequencedContainer::GetElement(int32_t index) {
  EnsureList();
  if (index < 0 || index >= static_cast<int32_t>(_spawnedElements->size())) return nullptr;
  return (*_spawnedElements)[index].Get();
}

int32_t SequencedContainer::ElementCount() {
  EnsureList();
  return static_cast<int32_t>(_spawnedElements->size());
}

bool SequencedContainer::InProgress() const {
  if (SequencedElement::InProgress()) return true;
  // A const method cannot create the list, so the editor list stands in until it exists.
  const auto& list = _spawnedElements ? *_spawnedElements : _elements;
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (const SequencedElement* e = it->Get(); e && e->InProgress()) return true;
  return false;
}

void SequencedContainer::StopIgnoreDurationRoutine() {
  if (_spawnedElementsPlayRoutine.IsRunning()) StopRoutine(_spawnedElementsPlayRoutine);
  _spawnedElementsPlayRoutine = {};
}

void SequencedContainer::OnInitialize(const SequenceInfo* info) {
  EnsureList();
  for (auto& h : *_spawnedElements)
    if (SequencedElement* e = h.Get()) e->Initialize(info);
  // A routine still running would go on starting children after they were put in their start pose.
  StopIgnoreDurationRoutine();
}

void SequencedContainer::OnPlayRoutineBegin(const SequenceInfo* info) {
  EnsureList();
  auto& list = *_spawnedElements;
  if (list.empty()) return;
  const float multiplier = _currentDurationMultiplier;

  // Takes precedence over `_ignoreDuration`. An `_activeIndex` outside the list plays nothing and
  // initialises every child.
  if (_affectActiveIndexOnly) {
    for (size_t i = 0; i < list.size(); ++i) {
      SequencedElement* e = list[i].Get();
      if (!e) continue;
      if (static_cast<int32_t>(i) == _activeIndex)
        e->PlayAnimation(info, multiplier);
      else
        e->Initialize(info);
    }
    return;
  }

  _counted.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    SequencedElement* e = list[i].Get();
    // With the switch off, even a destroyed child is counted and takes up a slot in the stagger.
    if (_disregardDisabledElements && !ActiveInHierarchy(e)) continue;
    _counted.push_back(static_cast<int32_t>(i));
  }
  _activeElementCount = static_cast<int32_t>(_counted.size());
  // All counted children take their start pose now, so the late ones wait in it until their turn.
  for (int32_t index : _counted)
    if (SequencedElement* e = list[index].Get()) e->Initialize(info);

  if (_ignoreDuration) {
    StopIgnoreDurationRoutine();
    // The routine can outlast the container's own play, and with it the info that `info` points
    // to, so it gets a copy.
    std::optional<SequenceInfo> copy;
    if (info) copy = *info;
    _spawnedElementsPlayRoutine = StartRoutine(IgnoreDurationRoutine(std::move(copy), multiplier));
  }

  // Four counted children give a spacing of 0.25 and thresholds of 0, 0.25, 0.5 and 0.75. The test
  // avoids dividing by zero when none are counted.
  _elementTimeSpacing = _activeElementCount > 0 ? 1.0f / _activeElementCount : 0.0f;
  _elementPlayIndex = (info && info->Reverse) ? _activeElementCount - 1 : 0;
}

void SequencedContainer::StartCounted(int32_t countedIndex, const SequenceInfo* info) {
  if (countedIndex < 0 || countedIndex >= static_cast<int32_t>(_counted.size())) return;
  const int32_t position = _counted[countedIndex];
  // `Reset` may have emptied the list during the play while `_counted` still holds the old
  // positions.
  if (position >= static_cast<int32_t>(_spawnedElements->size())) return;
  SequencedElement* e = (*_spawnedElements)[position].Get();
  // Activity is tested again because the child may have been switched off since the play began. It
  // is then passed over, and its slot is not given to another.
  if (ActiveInHierarchy(e)) e->PlayAnimation(info, _currentDurationMultiplier);
}

void SequencedContainer::OnPlayRoutineUpdate(const SequenceInfo* info, float animRatio) {
  if (_ignoreDuration || _affectActiveIndexOnly) return;
  if (!_spawnedElements || _spawnedElements->empty()) return;
  const float c = _elementTimeCurve.Evaluate(animRatio);
  const int32_t n = _activeElementCount;
  if (!(info && info->Reverse)) {
    // A loop, because one long frame can pass several thresholds: with four children, a jump of
    // the curve from 0.2 to 0.6 starts children 1 and 2 together.
    while (_elementPlayIndex < n) {
      if (c < _elementTimeSpacing * static_cast<float>(_elementPlayIndex)) break;
      StartCounted(_elementPlayIndex, info);
      ++_elementPlayIndex;
    }
  } else {
    // Mirrors the forward case: with four children, a fall from 1 to 0.4 starts children 3 and 2.
    // Child 0 needs the curve at 0 or below, which a linear curve reaches in the final update.
    while (_elementPlayIndex >= 0) {
      if (c > _elementTimeSpacing * static_cast<float>(_elementPlayIndex)) break;
      StartCounted(_elementPlayIndex, info);
      --_elementPlayIndex;
    }
  }
}

engine::Routine SequencedContainer::IgnoreDurationRoutine(std::optional<SequenceInfo> info,
                                                          float multiplier) {
  const SequenceInfo* in = info ? &*info : nullptr;
  const bool reversed = in && in->Reverse;
  // The size is read afresh on each pass, since the list can grow or be emptied during the waits.
  for (size_t i = 0; i < _spawnedElements->size(); ++i) {
    const size_t size = _spawnedElements->size();
    const size_t position = reversed ? size - 1 - i : i;
    if (SequencedElement* e = (*_spawnedElements)[position].Get()) e->PlayAnimation(in, multiplier);
    // The wait subtracts this frame's delta at once, then one delta per later frame.
    float timer = _ignoreDurationTimeSpacing;
    if (i + 1 >= _spawnedElements->size()) break;  // the last child has started
    while (timer > 0) {
      timer -= time().DeltaTime();
      co_await engine::NextFrame();
    }
  }
  _spawnedElementsPlayRoutine = {};
}
