#pragma once
// Pointer and keyboard events for the UI of one world.
//
// The event system is a component (one per world is enough; the first enabled one works). In
// every input pass, after the input state applied the frame's input, it
//   1. brings the UI up to date (canvas roots, layout),
//   2. handles the frame's input in the order it came (`InputState::EventsThisFrame`): for a
//      pointer event it hit-tests the pointer position, sends exit/enter when the object under
//      the pointer changes, and press, release, click, drag and scroll as below; typed text and
//      pressed keys go to the keyboard handlers of the object selected at that moment (letters
//      typed before a click on the next field stay in the field they were typed in),
//   3. hit-tests every held pointer and the mouse again (the UI may have moved under them) and
//      sends exit/enter for changes.
// Hit testing walks the draw list from the top (see ui_system.h): the first raycast-target
// graphic on a canvas with a `GraphicRaycaster`, not under a canvas group that stops raycasts,
// inside all masks above it and whose rectangle holds the point.
//
// Handlers are interfaces implemented by components; an event goes to every active and enabled
// handler component of the first object, from the hit object up through its parents, that has
// one. Press: pointer-down handlers (or else the click handler above) become the pressed object;
// the drag handler above is remembered. Moving the pressed pointer at least the drag threshold
// (pixels, default 10) from where it went down starts a drag (begin drag, then drag for every
// move, end drag on release) and cancels the click; if the drag handler is not the pressed object,
// the pressed object gets its pointer-up at once. Release: pointer-up to the pressed object, and
// a click when the object under the pointer has the same click handler. A touch that ends leaves
// (exit) everything; the mouse keeps hovering. Pressing selects the pressed object's selectable
// (or clears the selection).

#include <map>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_system.h"

namespace engine {

class Canvas;
class Graphic;
class SceneObject;
class EventSystem;

enum class PointerButton { Left, Right, Middle };

struct RaycastResult {
  Handle<SceneObject> gameObject;
  Handle<Graphic> graphic;
  Handle<Canvas> canvas;
  int sortingOrder = 0;
  int depth = 0;  // position in the draw list (higher is on top)
  Vector3 worldPosition{};
  Vector2 screenPosition{};
  SceneObject* Object() const { return gameObject.Get(); }
  bool IsValid() const { return gameObject.Get() != nullptr; }
};

class PointerEventData {
 public:
  int pointerId = kMouseLeft;
  PointerButton button = PointerButton::Left;
  Vector2 position{};
  Vector2 delta{};
  Vector2 pressPosition{};
  Vector2 scrollDelta{};
  float clickTime = -1000;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  bool pressed = false;                 // the pointer is down
  Handle<SceneObject> pointerEnter;     // object the pointer is over (handlers or not)
  Handle<SceneObject> pointerPress;     // object that took the press
  Handle<SceneObject> rawPointerPress;  // object hit by the press
  Handle<SceneObject> pointerDrag;      // drag handler object
  Handle<SceneObject> lastPress;
  std::vector<Handle<SceneObject>> hovered;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool used = false;

  SceneObject* CurrentRaycastObject() const { return pointerCurrentRaycast.Object(); }
  bool IsPointerMoving() const { return !(delta == Vector2{}); }
  bool IsScrolling() const { return !(scrollDelta == Vector2{}); }
};

struct BaseEventData {
  EventSystem* eventSystem = nullptr;
  bool used = false;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& e) = 0;
};
// Text and keys for the selected object.
class IKeyboardHandler {
 public:
  virtual ~IKeyboardHandler() = default;
  virtual void OnTextInput(char32_t c) = 0;
  virtual void OnKeyPressed(KeyCode key) = 0;
};

class EventSystem : public Component {
 public:
  static constexpr int kDefaultDragThreshold = 10;

  // The first enabled event system of World::Current() / of a world.
  static EventSystem* Current();
  static EventSystem* Of(World& world);

  int PixelDragThreshold() const { return dragThreshold_; }
  void SetPixelDragThreshold(int pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

  SceneObject* CurrentSelected() const { return selected_.Get(); }
  void SetSelected(SceneObject* object);

  // Event data of a pointer, made on first use; updated by each event processing.
  PointerEventData& GetPointerEventData(int pointerId);
  const PointerEventData* FindPointerEventData(int pointerId) const;
  bool IsPointerOverGameObject(int pointerId = kMouseLeft) const;

  // Hits at a screen point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
  RaycastResult Raycast(Vector2 screen) const;

  // Handler lookup and dispatch (usable by widgets that forward events).
  template <class H>
  static SceneObject* GetEventHandler(SceneObject* from);
  template <class H, class F>
  static bool Execute(SceneObject* target, F&& call);
  template <class H, class F>
  static SceneObject* ExecuteHierarchy(SceneObject* from, F&& call);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  template <class H>
  static bool HasHandler(SceneObject* o);
  void Process();
  void ProcessPointer(const PointerInput& input);
  void ProcessText(std::u32string_view text);
  void ProcessKey(KeyCode key);
  void UpdateHover(PointerEventData& data);
  void HandleEnterExit(PointerEventData& data, SceneObject* target);
  void Press(PointerEventData& data);
  void Release(PointerEventData& data, bool touch);
  void Drag(PointerEventData& data);
  void DeselectIfChanged(SceneObject* current);

  // Walks the draw list from the top; `all` collects every hit, else the first one ends it.
  bool HitTest(Vector2 screen, const std::vector<DrawItem>& items, std::vector<RaycastResult>* all,
               RaycastResult* first) const;
  const std::vector<DrawItem>& ItemsForHitTests() const;

  int dragThreshold_ = kDefaultDragThreshold;
  Handle<SceneObject> selected_;
  std::map<int, PointerEventData> pointers_;
  EventToken inputToken_ = 0;
  bool selecting_ = false;
  // The draw list of the event processing under way, built once for all its hit tests (and
  // again if a handler changed the tree meanwhile); outside one, every hit test builds it.
  mutable std::vector<DrawItem> items_;
  mutable uint64_t itemsStructure_ = 0;
  bool processing_ = false;
  std::vector<int> heldIds_;
};

// Events of its object as multicast events, for code that wires handlers at run time.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
 public:
  Event<PointerEventData&> pointerEnter, pointerExit, pointerDown, pointerUp, pointerClick;
  Event<PointerEventData&> beginDrag, drag, endDrag, scroll;
  Event<BaseEventData&> select, deselect;

  void OnPointerEnter(PointerEventData& e) override { pointerEnter.Invoke(e); }
  void OnPointerExit(PointerEventData& e) override { pointerExit.Invoke(e); }
  void OnPointerDown(PointerEventData& e) override { pointerDown.Invoke(e); }
  void OnPointerUp(PointerEventData& e) override { pointerUp.Invoke(e); }
  void OnPointerClick(PointerEventData& e) override { pointerClick.Invoke(e); }
  void OnBeginDrag(PointerEventData& e) override { beginDrag.Invoke(e); }
  void OnDrag(PointerEventData& e) override { drag.Invoke(e); }
  void OnEndDrag(PointerEventData& e) override { endDrag.Invoke(e); }
  void OnScroll(PointerEventData& e) override { scroll.Invoke(e); }
  void OnSelect(BaseEventData& e) override { select.Invoke(e); }
  void OnDeselect(BaseEventData& e) override { deselect.Invoke(e); }
};

// --- templates ----------------------------------------------------------------------------------

template <class H>
bool EventSystem::HasHandler(SceneObject* o) {
  for (size_t i = 0; i < o->ComponentCount(); ++i) {
    Component* c = o->ComponentAt(i);
    if (!c->IsDestroyed() && dynamic_cast<H*>(c) && c->IsActiveAndEnabled()) return true;
  }
  return false;
}

template <class H>
SceneObject* EventSystem::GetEventHandler(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->Parent())
    if (HasHandler<H>(o)) return o;
  return nullptr;
}

template <class H, class F>
bool EventSystem::Execute(SceneObject* target, F&& call) {
  if (!target) return false;
  std::vector<Handle<Component>> handlers;
  for (Component* c : target->AllComponents())
    if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled()) handlers.emplace_back(c);
  for (auto& h : handlers)
    if (Component* c = h.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
  return !handlers.empty();
}

template <class H, class F>
SceneObject* EventSystem::ExecuteHierarchy(SceneObject* from, F&& call) {
  SceneObject* target = GetEventHandler<H>(from);
  if (target) Execute<H>(target, call);
  return target;
}

}  // namespace engine
