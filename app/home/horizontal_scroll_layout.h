#pragma once
// An endless horizontal pager: pages side by side in a strip as wide as `count` screens, the
// last page a copy of the first, so that a drag past either end swaps them without a seam.
//
// The strip's x is its anchored position, measured from the viewport's centre; page i is centred
// when x = endOffset − screenWidth × i.
// - `BuildLayout`: screenWidth = the UI screen width (screen metrics; the parent's width without
//   them), elementWidth = the parent's width; the strip becomes screenWidth × count wide;
//   endOffset = screenWidth × (count − 1) / 2; page i gets elementWidth and its left edge at
//   m + i × screenWidth with m = (screenWidth − elementWidth) / 2 (centred in its slot).
// - `SetCurrentPage(i, animate)`: a running move stops; animated, the strip moves to page i over
//   0.2 s (each frame by the step of a linear tween, starting in the call's frame); else it
//   jumps. `OnPageChanged` is raised with i modulo the number of distinct pages.
// - Dragging: the begin stops a move; each drag step moves the strip by 1.5 × the pointer's
//   horizontal move (in UI units) and wraps it by (count − 1) screens past either end. The end
//   snaps: the nearest page (halves to even); when that is the current page modulo n, a flick
//   bias of 0.3 screens in the last step's direction; a jump of more than one page goes one page
//   on in the drag's direction instead (from page 0 backwards: the wrap page, count − 1).
//   A flick pages by its speed, as on a phone: a drag of at least `kFlickDistance` screens of
//   pointer travel, released while the pointer still moves that way (a move within the last
//   `kFlickWindow` seconds), that took at most `kFlickTime` or ends at `kFlickSpeed` screens a
//   second or more (over that window), goes on to the next page edge in its direction (from the
//   wrapped strip, so from page 0 backwards it is the last game).
// - `OnPageChangeInput(direction)`: one page on, modulo n, animated.

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

class HorizontalScrollLayout : public engine::Component,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IEndDragHandler {
 public:
  static constexpr const char* kLinkName = "MinigameContent";
  static constexpr float kMoveDuration = 0.2f;
  static constexpr float kDragFactor = 1.5f;
  static constexpr float kFlickBias = 0.3f;
  static constexpr float kFlickSpeed = 0.5f;      // pointer screens per second
  static constexpr float kFlickDistance = 0.06f;  // pointer screens
  static constexpr float kFlickTime = 0.5f;       // seconds from the drag's start
  static constexpr float kFlickWindow = 0.1f;     // seconds

  engine::Event<int> OnPageChanged;

  // Instantiates the template as a page (a child of the strip); its component T, or null (the
  // object is destroyed) when its root has none.
  template <class T>
  T* AddElement(std::string_view templatePath) {
    engine::SceneObject* page = AddPage(templatePath);
    T* element = page ? page->GetComponent<T>() : nullptr;
    if (page && !element) DiscardPage(page);
    return element;
  }
  // The page's component T; null for another type or an index outside the list (logged).
  template <class T>
  T* GetElement(int index) const {
    engine::SceneObject* page = PageAt(index);
    T* element = page ? page->GetComponent<T>() : nullptr;
    if (page && !element) ReportWrongType(index);
    return element;
  }
  int Count() const { return static_cast<int>(_elementList.size()); }

  void BuildLayout();
  void SetCurrentPage(int index, bool animate);
  void OnPageChangeInput(int direction);

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  int CurrentIndex() const { return _currentIndex; }
  float Position() const;
  float ScreenWidth() const { return screenWidth; }
  float EndOffset() const { return endOffset; }
  bool Moving() const { return _dragCoroutine.IsRunning(); }

 private:
  engine::SceneObject* AddPage(std::string_view templatePath);
  void DiscardPage(engine::SceneObject* page);
  engine::SceneObject* PageAt(int index) const;
  void ReportWrongType(int index) const;
  void SetPosition(float x);
  int Distinct() const { return Count() > 1 ? Count() - 1 : 1; }
  engine::Routine MoveRoutine(int index);

  std::vector<engine::Handle<engine::SceneObject>> _elementList;
  float screenWidth = 1080;
  float elementWidth = 1080;
  float halfContentWidth = 0;
  float endOffset = 0;
  engine::RoutineHandle _dragCoroutine;
  int _currentIndex = 0;
  float _dragVelocity = 0;
  // The pointer's travel in the drag (UI units) and its recent samples (time, travel).
  float _dragTravel = 0;
  float _dragStart = 0;
  std::vector<std::pair<float, float>> _dragSamples;
  // The flick's target page, or -1 when the release was no flick.
  int FlickTarget(float now) const;
};
