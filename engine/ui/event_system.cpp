/*
 * Turns a frame's input events into calls on the handler interfaces of scene objects. InputState's
 * `processed` event triggers Process, which brings the UI up to date and then handles pointer,
 * text and key events in their recorded order. Pointer events are hit-tested against the draw list
 * and drive per-pointer state through hover, press, drag and release, while text and keys go to
 * the selected object. Handlers may destroy objects or change the selection at any step, so state
 * that outlives a call is kept in handles and read again afterwards.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

EventSystem* EventSystem::Current() {
  World* w = World::Current();
  return w ? Of(*w) : nullptr;
}

// Null when the world has no UI system or that system has no current event system.
EventSystem* EventSystem::Of(World& world) {
  UISystem* ui = world.FindService<UISystem>();
  return ui ? ui->CurrentEventSystem() : nullptr;
}

void EventSystem::OnEnabled() {
  UISystem::Of(world()).Register(this);
  inputToken_ = InputState::Of(world()).processed.AddBound(this, [this] { Process(); });
}

void EventSystem::OnDisabled() {
  UISystem::Of(world()).Unregister(this);
  InputState::Of(world()).processed.Remove(inputToken_);
  // A touch held at this point is forgotten; after enabling again, its moves are ignored until a
  // new Down.
  pointers_.clear();
}

// Creates the entry on first use, with the button derived from the id: anything but the right and
// middle mouse ids, touches included, counts as Left.
PointerEventData& EventSystem::GetPointerEventData(int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it != pointers_.end()) return it->second;
  PointerEventData& d = pointers_[pointerId];
  d.pointerId = pointerId;
  d.button = pointerId == kMouseRight    ? PointerButton::Right
             : pointerId == kMouseMiddle ? PointerButton::Middle
                                         : PointerButton::Left;
  return d;
}

const PointerEventData* EventSystem::FindPointerEventData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* d = FindPointerEventData(pointerId);
  // Reads the last hover result without a new hit test, so it is as recent as the last processed
  // pointer event or hover update.
  return d && d->pointerEnter.Get();
}

// Outside Process each call rebuilds the list. During Process it is reused while the world's
// structure version stays the same, which spares a rebuild per pointer event.
const std::vector<DrawItem>& EventSystem::ItemsForHitTests() const {
  const uint64_t structure = world().StructureVersion();
  if (!processing_ || itemsStructure_ != structure) {
    UISystem::Of(world()).BuildDrawList(items_);
    itemsStructure_ = structure;
  }
  return items_;
}

bool EventSystem::HitTest(Vector2 screen, const std::vector<DrawItem>& items,
                          std::vector<RaycastResult>* all, RaycastResult* first) const {
  bool hit = false;
  // The list is in draw order, so walking it backwards meets the topmost graphic first. With `all`
  // every hit is collected in that order; otherwise the first one ends the search.
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    const DrawItem& item = items[static_cast<size_t>(i)];
    Graphic* g = item.graphic;
    if (!item.blocksRaycasts || !g->RaycastTarget() || !item.canvas) continue;
    GraphicRaycaster* raycaster = item.canvas->Owner()->GetComponent<GraphicRaycaster>();
    if (!raycaster || !raycaster->IsActiveAndEnabled()) continue;
    Camera* cam = item.canvas->EventCamera();
    if (!g->Raycast(screen, cam)) continue;
    // Each mask around the graphic must contain the point, so parts clipped away take no hits.
    bool inside = std::all_of(item.masks.begin(), item.masks.end(), [&](const RectTransform* m) {
      return RectTransformUtility::RectangleContainsScreenPoint(*m, screen, cam);
    });
    if (!inside) continue;
    RaycastResult r;
    r.gameObject = g->Owner();
    r.graphic = g;
    r.canvas = item.canvas;
    r.sortingOrder = item.sortingOrder;
    // Depth is the index in the draw list: higher means drawn later.
    r.depth = i;
    r.screenPosition = screen;
    if (RectTransform* rt = g->GetRectTransform())
      RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, screen, cam, r.worldPosition);
    hit = true;
    if (!all) {
      if (first) *first = r;
      return true;
    }
    all->push_back(r);
  }
  return hit;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
  std::vector<RaycastResult> out;
  if (!Owner()) return out;
  HitTest(screen, ItemsForHitTests(), &out, nullptr);
  return out;
}

RaycastResult EventSystem::Raycast(Vector2 screen) const {
  RaycastResult first;
  if (!Owner()) return first;
  HitTest(screen, ItemsForHitTests(), nullptr, &first);
  return first;
}

void EventSystem::SetSelected(SceneObject* object) {
  // Selection calls made from inside OnDeselect or OnSelect are dropped, which prevents endless
  // recursion. During OnDeselect the old object still counts as selected; during OnSelect the new
  // one does.
  if (selecting_ || object == selected_.Get()) return;
  selecting_ = true;
  BaseEventData data{this, false};
  Execute<IDeselectHandler>(selected_.Get(), [&](IDeselectHandler& h) { h.OnDeselect(data); });
  selected_ = object;
  Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(data); });
  selecting_ = false;
}

// Only clears. A press that resolves to the selected object's own select handler keeps the
// selection; any other press, including one on empty space, removes it.
void EventSystem::DeselectIfChanged(SceneObject* current) {
  SceneObject* handler = GetEventHandler<ISelectHandler>(current);
  if (handler != selected_.Get()) SetSelected(nullptr);
}

void EventSystem::Process() {
  UISystem& ui = UISystem::Of(world());
  // With several event systems enabled, only the current one acts, so input is not delivered
  // twice.
  if (ui.CurrentEventSystem() != this) return;
  // Canvas roots and layout must be current before hit testing, or points would be checked against
  // last frame's rectangles.
  ui.Update();
  processing_ = true;
  itemsStructure_ = world().StructureVersion() + 1;  // built afresh for this processing
  InputState& in = InputState::Of(world());
  for (const InputEvent& e : in.EventsThisFrame()) {
    switch (e.kind) {
      case InputEvent::Kind::Pointer:
        ProcessPointer(in.PointerEventsThisFrame()[static_cast<size_t>(e.index)]);
        break;
      case InputEvent::Kind::Text:
        // The event holds a range into the frame's text, so typing before and after a click
        // reaches the object selected at each moment.
        ProcessText(std::u32string_view(in.TextThisFrame()).substr(static_cast<size_t>(e.index),
                                                                   static_cast<size_t>(e.length)));
        break;
      case InputEvent::Kind::KeyDown:
        ProcessKey(e.key);
        break;
    }
  }
  // Held pointers and a present mouse are tested again even without events, so objects moving
  // under a still pointer get enter and exit calls. The ids are gathered first because those
  // handlers may add pointers to the map.
  heldIds_.clear();
  for (auto& [id, d] : pointers_)
    if (d.pressed || (id == kMouseLeft && in.MousePresent())) heldIds_.push_back(id);
  for (int id : heldIds_) UpdateHover(GetPointerEventData(id));
  processing_ = false;
}

// Each character to the object selected when it comes: one may end editing or move the selection.
void EventSystem::ProcessText(std::u32string_view text) {
  for (char32_t c : text)
    Execute<IKeyboardHandler>(selected_.Get(), [&](IKeyboardHandler& h) { h.OnTextInput(c); });
}

void EventSystem::ProcessKey(KeyCode key) {
  Execute<IKeyboardHandler>(selected_.Get(), [&](IKeyboardHandler& h) { h.OnKeyPressed(key); });
}

void EventSystem::ProcessPointer(const PointerInput& p) {
  using K = PointerInput::Kind;
  if (p.kind == K::Scroll) {
    // Wheel input shares the left mouse pointer's data. The scroll delta is cleared after the call
    // so that later events do not carry it.
    PointerEventData& d = GetPointerEventData(kMouseLeft);
    d.position = p.position;
    d.pointerCurrentRaycast = Raycast(p.position);
    d.scrollDelta = p.scrollDelta;
    ExecuteHierarchy<IScrollHandler>(d.CurrentRaycastObject(),
                                     [&](IScrollHandler& h) { h.OnScroll(d); });
    d.scrollDelta = {};
    return;
  }
  bool touch = p.pointerId >= 0;
  // Among the mouse ids only the left one tracks hover; otherwise a single mouse would enter each
  // object up to three times.
  bool hovers = touch || p.pointerId == kMouseLeft;
  PointerEventData& d = GetPointerEventData(p.pointerId);
  // A touch without an accepted Down, for example one that began before this system was enabled,
  // is ignored until it ends.
  if (touch && p.kind != K::Down && !d.pressed) return;
  // A new touch has no earlier position of its own. With a last touch lifted at (100, 100) and a
  // new one at (500, 300), the difference would report a false move of (400, 200).
  d.delta = p.kind == K::Down && touch ? Vector2{} : p.position - d.position;
  d.position = p.position;
  d.pointerCurrentRaycast = Raycast(p.position);
  switch (p.kind) {
    case K::Down:
      if (d.pressed) return;
      if (hovers) HandleEnterExit(d, d.CurrentRaycastObject());
      Press(d);
      break;
    case K::Move:
      if (hovers) HandleEnterExit(d, d.CurrentRaycastObject());
      if (d.pressed) Drag(d);
      break;
    case K::Up:
      if (!d.pressed) return;
      // An Up may arrive at a new position. That last movement is handled as a drag first, so drag
      // handlers see where the pointer ended.
      if (d.IsPointerMoving()) {
        if (hovers) HandleEnterExit(d, d.CurrentRaycastObject());
        Drag(d);
      }
      Release(d, touch);
      break;
    case K::Scroll:
      break;
  }
}

void EventSystem::UpdateHover(PointerEventData& d) {
  d.pointerCurrentRaycast = Raycast(d.position);
  if (d.pointerId >= 0 || d.pointerId == kMouseLeft) HandleEnterExit(d, d.CurrentRaycastObject());
}

void EventSystem::HandleEnterExit(PointerEventData& d, SceneObject* target) {
  SceneObject* enter = d.pointerEnter.Get();
  if (!target || !enter) {
    // Iterates over a copy, since exit handlers could alter the pointer's list. This path also
    // covers an entered object that has been destroyed: its surviving ancestors get their exit
    // here and are entered again below if still under the pointer.
    auto hovered = d.hovered;
    for (auto& h : hovered)
      Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
    d.hovered.clear();
    if (!target) {
      d.pointerEnter = nullptr;
      return;
    }
    enter = nullptr;
  }
  if (enter == target) return;
  // Finds the nearest object that contains both the old and the new target. Moving from B to C,
  // both children of A, exits B and enters C, while A hears nothing.
  SceneObject* common = nullptr;
  for (SceneObject* a = enter; a && !common; a = a->Parent())
    if (a == target || target->IsDescendantOf(a)) common = a;
  if (enter) {
    Handle<SceneObject> commonHandle(common);
    std::vector<Handle<SceneObject>> chain;
    // The chain is held in handles because an exit handler may destroy objects further up; the
    // common ancestor is read again afterwards for the same reason.
    for (SceneObject* t = enter; t && t != common; t = t->Parent()) chain.emplace_back(t);
    for (auto& h : chain) {
      Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
      std::erase(d.hovered, h);
    }
    common = commonHandle.Get();
  }
  d.pointerEnter = target;
  std::vector<Handle<SceneObject>> chain;
  for (SceneObject* t = target; t && t != common; t = t->Parent()) chain.emplace_back(t);
  for (auto& h : chain) {
    Execute<IPointerEnterHandler>(h.Get(), [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
    // An object destroyed by its own enter handler is not recorded as hovered.
    if (h.Get()) d.hovered.push_back(h);
  }
}

void EventSystem::Press(PointerEventData& d) {
  Handle<SceneObject> current(d.CurrentRaycastObject());
  d.pressed = true;
  d.eligibleForClick = true;
  d.delta = {};
  d.dragging = false;
  // Reset on each press and before OnInitializePotentialDrag, so a handler that clears it affects
  // this press only.
  d.useDragThreshold = true;
  d.pressPosition = d.position;
  d.pointerPressRaycast = d.pointerCurrentRaycast;
  // Runs before the pointer-down handlers, so a selection they make is not cleared again.
  DeselectIfChanged(current.Get());
  SceneObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
      current.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  // When nothing takes the pointer-down, the click handler becomes the pressed object, so objects
  // that only handle clicks still work.
  if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(current.Get());
  float now = time().UnscaledTimeSinceStart();
  // Presses on the same object less than 0.3 seconds apart add up, each measured from the one
  // before: presses at 1.0, 1.2 and 1.6 count 1, 2, 1. Unscaled time keeps this independent of the
  // game's time scale.
  if (pressed && pressed == d.lastPress.Get() && now - d.clickTime < 0.3f)
    ++d.clickCount;
  else
    d.clickCount = 1;
  d.clickTime = now;
  d.pointerPress = pressed;
  d.lastPress = pressed;
  d.rawPointerPress = current;
  // The drag target is fixed at press time, so it keeps receiving the drag after the pointer
  // leaves it.
  d.pointerDrag = GetEventHandler<IDragHandler>(current.Get());
  Execute<IInitializePotentialDragHandler>(
      d.pointerDrag.Get(),
      [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Drag(PointerEventData& d) {
  if (!d.pointerDrag.Get() || !d.IsPointerMoving()) return;
  if (!d.dragging) {
    Vector2 moved = d.pressPosition - d.position;
    float threshold = static_cast<float>(dragThreshold_);
    // Compares squared lengths, avoiding a square root. With a threshold of 10, an offset of (6,
    // 7) gives 85 < 100 and waits, while (6, 8) gives 100 and starts the drag.
    if (d.useDragThreshold && moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
    d.dragging = true;
    d.eligibleForClick = false;
    Execute<IBeginDragHandler>(d.pointerDrag.Get(),
                               [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    // When a parent takes over the drag, such as a scrolling area around a button, the pressed
    // child gets its pointer-up now. Clearing the press stops Release from sending a second one.
    if (d.pointerPress.Get() != d.pointerDrag.Get()) {
      Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                 [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
    }
  }
  Execute<IDragHandler>(d.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(PointerEventData& d, bool touch) {
  Handle<SceneObject> current(d.CurrentRaycastObject());
  Execute<IPointerUpHandler>(d.pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  SceneObject* clickHandler = GetEventHandler<IPointerClickHandler>(current.Get());
  // Read after OnPointerUp, as that handler may have changed or destroyed the pressed object.
  SceneObject* press = d.pointerPress.Get();
  // A click needs the release to resolve to the object that was pressed, with no drag begun in
  // between. Otherwise a running drag becomes a drop on whatever lies under the pointer.
  if (press && press == clickHandler && d.eligibleForClick)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  else if (d.pointerDrag.Get() && d.dragging)
    ExecuteHierarchy<IDropHandler>(current.Get(), [&](IDropHandler& h) { h.OnDrop(d); });
  d.eligibleForClick = false;
  d.pressed = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  // End of drag follows the drop, and `dragging` and the drag target are cleared only afterwards,
  // so both handlers can still read them.
  if (d.pointerDrag.Get() && d.dragging)
    Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  d.dragging = false;
  d.pointerDrag = nullptr;
  // A lifted finger no longer hovers over anything, so all its entered objects get an exit. The
  // mouse stays on screen and only moves its hover to the object now under it.
  if (touch)
    HandleEnterExit(d, nullptr);
  else if (d.pointerId == kMouseLeft && current.Get() != d.pointerEnter.Get())
    HandleEnterExit(d, current.Get());
}

}  // namespace engine
