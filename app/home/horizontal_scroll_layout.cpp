/*
 * Slides a strip of side-by-side pages with a drag or on request and settles it on one of them.
 * Pages have to be added before BuildLayout, which derives the strip's width and the endOffset
 * used to turn a page index into a position. A drag moves the strip directly, and its release
 * picks a page from the flick or, failing that, from the nearest position. Both the release and
 * OnPageChangeInput end in SetCurrentPage, the one place that changes _currentIndex, so during a
 * drag that field still names the page last settled on.
 */
#include "app/home/horizontal_scroll_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_builder.h"
#include "framework/util/nq_go_helpers.h"
#include "framework/zj_debug.h"
#include "ui/screen/camera_and_canvas_values.h"

namespace {

// C++ `%` keeps the sign of the dividend, so a step back from page 0 needs the correction: with n
// = 3, -1 % 3 is -1 and becomes 2.
int PositiveModulo(int value, int n) {
  const int r = value % n;
  return r < 0 ? r + n : r;
}

int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

engine::SceneObject* HorizontalScrollLayout::AddPage(std::string_view templatePath) {
  engine::SceneObject* page = NQCore::NQGoHelpers::InstantiateGo(world(), templatePath, Owner());
  if (!page) {
    ZJDebug::LogError("HorizontalScrollLayout: no page from " + std::string(templatePath));
    return nullptr;
  }
  _elementList.emplace_back(page);
  return page;
}

void HorizontalScrollLayout::DiscardPage(engine::SceneObject* page) {
  ZJDebug::LogError("HorizontalScrollLayout: the page " + page->Name() + " lacks the element type");
  // Removes the last entry, so this is right only for the page AddPage has just appended, as in
  // AddElement.
  _elementList.pop_back();
  world().DestroyImmediate(page);
}

engine::SceneObject* HorizontalScrollLayout::PageAt(int index) const {
  if (index < 0 || index >= Count()) {
    ZJDebug::LogError("HorizontalScrollLayout: no page " + std::to_string(index));
    return nullptr;
  }
  return _elementList[static_cast<size_t>(index)].Get();
}

void HorizontalScrollLayout::ReportWrongType(int index) const {
  ZJDebug::LogError("HorizontalScrollLayout: page " + std::to_string(index) + " is of another type");
}

float HorizontalScrollLayout::Position() const {
  const engine::RectTransform* rect = Owner()->GetComponent<engine::RectTransform>();
  return rect ? rect->AnchoredPosition().x : 0;
}

void HorizontalScrollLayout::SetPosition(float x) {
  if (engine::RectTransform* rect = Owner()->GetComponent<engine::RectTransform>())
    rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
}

// Run again after adding pages, as the offsets depend on Count(). Four pages on a 1080 screen give
// a strip of 4320 and an endOffset of 1620, so page 0 rests at x = 1620 and page 3 at -1620. The
// strip itself is not moved here.
void HorizontalScrollLayout::BuildLayout() {
  engine::RectTransform* rect = engine::UiRect(Owner());
  engine::SceneObject* parent = Owner()->Parent();
  const float parentWidth = parent ? engine::UiRect(parent)->Width() : rect->Width();
  screenWidth = CameraAndCanvasValues::Exists() && CameraAndCanvasValues::Instance()->Computed()
                    ? CameraAndCanvasValues::Instance()->UIScreenWidth()
                    : parentWidth;
  elementWidth = parentWidth;
  const float count = static_cast<float>(Count());
  rect->SetSizeDelta({screenWidth * count, rect->SizeDelta().y});
  halfContentWidth = screenWidth * count / 2;
  endOffset = halfContentWidth - screenWidth / 2;
  const float m = (screenWidth - elementWidth) / 2;
  for (int i = 0; i < Count(); ++i) {
    engine::SceneObject* page = _elementList[static_cast<size_t>(i)].Get();
    if (!page) continue;
    engine::RectTransform* pageRect = engine::UiRect(page);
    pageRect->SetAnchors({0, 0}, {0, 1});
    pageRect->SetPivot({0, 0.5f});
    pageRect->SetSizeDelta({elementWidth, pageRect->SizeDelta().y});
    const float fi = static_cast<float>(i);
    // Equals m + i × screenWidth, since 2m + elementWidth = screenWidth. With a screen of 1200 and
    // pages of 1080, m is 60 and page 2 starts at 180 + 2280 = 2460.
    pageRect->SetAnchoredPosition({m * (fi + 1) + (m + elementWidth) * fi, 0});
  }
}

void HorizontalScrollLayout::SetCurrentPage(int index, bool animate) {
  _currentIndex = index;
  if (_dragCoroutine.IsRunning()) StopRoutine(_dragCoroutine);
  if (animate) {
    _dragCoroutine = StartRoutine(MoveRoutine(index));
  } else {
    SetPosition(endOffset - screenWidth * static_cast<float>(index));
  }
  // Raised at once, even when the animated move has just begun. With four pages the copy at index
  // 3 is reported as 0, while _currentIndex stays 3.
  OnPageChanged.Invoke(Count() > 1 ? index % Distinct() : index);
}

engine::Routine HorizontalScrollLayout::MoveRoutine(int index) {
  const float end = endOffset - screenWidth * static_cast<float>(index);
  const float start = Position();
  float previous = start;
  float t = 0;
  while (true) {
    t += time().DeltaTime();
    const float ratio = std::min(t / kMoveDuration, 1.0f);
    const float target = start + (end - start) * ratio;
    // Adds only this frame's share to the live position; the shares sum to end - start.
    SetPosition(Position() + (target - previous));
    previous = target;
    co_await engine::NextFrame();
    if (t >= kMoveDuration) break;
  }
}

void HorizontalScrollLayout::OnPageChangeInput(int direction) {
  const int n = Distinct();
  SetCurrentPage(PositiveModulo(_currentIndex + direction, n), true);
}

void HorizontalScrollLayout::OnBeginDrag(engine::PointerEventData& e) {
  if (_dragCoroutine.IsRunning()) StopRoutine(_dragCoroutine);
  // The move past the drag threshold counts as travel already.
  const float pixels = static_cast<float>(std::max(engine::Screen::Width(), 1));
  // Leaves out this event's own delta, because OnDrag adds the delta of each step it receives.
  _dragTravel = (e.position.x - e.pressPosition.x - e.delta.x) * (screenWidth / pixels);
  _dragStart = time().UnscaledTimeSinceStart();
  _dragSamples.assign(1, {_dragStart, _dragTravel});
}

void HorizontalScrollLayout::OnDrag(engine::PointerEventData& e) {
  // The pointer moves in pixels; the strip in UI units.
  const float pixels = static_cast<float>(std::max(engine::Screen::Width(), 1));
  const float now = time().UnscaledTimeSinceStart();
  _dragTravel += e.delta.x * (screenWidth / pixels);
  _dragSamples.emplace_back(now, _dragTravel);
  // Keeps one sample from before the window as the baseline for the speed. At now = 1.00, samples
  // at 0.85, 0.88 and 0.95 lose only the first, since 0.88 is the last one older than 0.90.
  while (_dragSamples.size() > 2 && _dragSamples[1].first < now - kFlickWindow)
    _dragSamples.erase(_dragSamples.begin());
  // A distance per drag step, not per second; OnEndDrag uses only its sign.
  _dragVelocity = e.delta.x * (screenWidth / pixels) * kDragFactor;
  float x = Position() + _dragVelocity;
  const float w = screenWidth * static_cast<float>(Count() - 1);
  // With four pages of 1080, x = 1650 becomes 1650 - 3240 = -1590: the same 30 units off, now
  // beside the copy of the first page.
  if (x > endOffset) {
    x -= w;
  } else if (x < -endOffset) {
    x += w;
  }
  SetPosition(x);
}

int HorizontalScrollLayout::FlickTarget(float now) const {
  if (_dragSamples.empty() || screenWidth <= 0) return -1;
  // The speed over the window before the release; a pointer that stopped has none left.
  const auto& [since, from] = _dragSamples.front();
  // The lower bound keeps a very short span from dividing by zero or inflating the speed.
  const float span = std::max(now - since, kFlickWindow / 4);
  if (now - _dragSamples.back().first > kFlickWindow) return -1;
  const float speed = (_dragTravel - from) / span / screenWidth;
  const float travel = _dragTravel / screenWidth;
  const bool quick = now - _dragStart <= kFlickTime || std::abs(speed) >= kFlickSpeed;
  // Travel and final speed must agree in sign, so a drag left that ends moving right is no flick.
  if (!quick || speed == 0 || std::abs(travel) < kFlickDistance || (speed > 0) != (travel > 0)) return -1;
  // The strip's fractional page; a flick to the left (the pointer going left) shows the next.
  const float at = (endOffset - Position()) / screenWidth;
  // The 0.01 absorbs small errors around a whole page: moving left, 1.3 goes to 2, but 2.005 stays
  // at 2 instead of skipping to 3.
  const int target = speed < 0 ? static_cast<int>(std::ceil(at - 0.01f)) : static_cast<int>(std::floor(at + 0.01f));
  return std::clamp(target, 0, Count() - 1);
}

void HorizontalScrollLayout::OnEndDrag(engine::PointerEventData&) {
  const int n = Distinct();
  const float x = Position();
  const int flick = FlickTarget(time().UnscaledTimeSinceStart());
  _dragSamples.clear();
  if (flick >= 0 && flick != _currentIndex) {
    SetCurrentPage(flick, true);
    return;
  }
  int a = RoundHalfEven((endOffset - x) / screenWidth);
  // Compared modulo n so that the first page and its copy count as the same page.
  if (PositiveModulo(a, n) == PositiveModulo(_currentIndex, n)) {
    const float s = _dragVelocity > 0 ? -1.0f : 1.0f;
    // The index grows as x falls, hence the sign opposite to the drag. Leaving page 1 leftwards, a
    // release at 1.3 becomes 1.6 and goes to 2, while 1.15 becomes 1.45 and returns to 1.
    a = RoundHalfEven((endOffset - x + s * kFlickBias * screenWidth) / screenWidth);
  }
  // Wrapping in OnDrag can put the strip far from _currentIndex after a short drag: going back
  // from page 0 of four, it lands near index 3.
  if (std::abs(a - _currentIndex) > 1) {
    if (_dragVelocity < 0) {
      a = PositiveModulo(_currentIndex + 1, n);
    } else if (_currentIndex != 0) {
      a = PositiveModulo(_currentIndex - 1, n);
    } else {
      a = Count() - 1;
    }
  }
  SetCurrentPage(a, true);
}
