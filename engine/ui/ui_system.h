#pragma once
// The UI of one world: its canvases, the per-frame UI update and the draw list.
//
// Order within a frame:
//   1. input pass: the input state applies the queued input, then the event system brings the
//      UI up to date (step 3 below) and dispatches pointer and keyboard events;
//   2. frame, routines, late frame: game code changes the UI (layout is not rebuilt meanwhile,
//      but rectangle setters update positions at once and `ForceRebuildLayoutImmediate` runs
//      the layout on demand);
//   3. GUI pass, first: the UI update. (a) every root screen-space canvas applies the screen size
//      and its scaler; (b) the layout subtrees marked since the last update are rebuilt, each
//      once, outermost first (layout.h says what a change marks: a new size, layout sizes,
//      activation or a changed child list mark the layout that depends on them; a move marks
//      only a group that places the moved rectangle); `RectTransform::MarkLayoutDirty` rebuilds
//      every canvas; (c) labels whose text, settings or rectangle size changed lay out their
//      glyphs again and raise the global text-changed event;
//   4. render pass: the same update again (it does nothing unless something changed after
//      step 3), then the renderer draws `BuildDrawList()`.
// `Update` can also be called at any time (`Canvas::ForceUpdateCanvases`).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect.h"

namespace engine {

class World;
class SceneObject;
class Canvas;
class Graphic;
class Label;
class EventSystem;
class RectTransform;

// One graphic to draw (or hit-test), with what it inherits from above. The pointers are valid
// until the end of the frame; do not keep them.
struct DrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;         // nearest canvas
  Canvas* sortingCanvas = nullptr;  // the canvas whose sorting order it draws with
  int sortingOrder = 0;
  bool overlay = false;  // under a screen-space overlay root (drawn after the others)
  float alpha = 1;       // canvas-group alpha
  bool blocksRaycasts = true;
  bool interactable = true;
  bool hidden = false;  // a mask's graphic with ShowMaskGraphic off: not drawn
  bool clipped = false;
  Rect clipRect;  // world x-y bounds of the masks above, when clipped
  std::vector<const RectTransform*> masks;
};

class UISystem {
 public:
  explicit UISystem(World& world);
  ~UISystem();
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  static UISystem& Of(World& world);

  void Update();
  // Every graphic under an enabled canvas, in draw order (first drawn first).
  std::vector<DrawItem> BuildDrawList() const;
  // The same into `out` (emptied first), reusing its memory and the system's own, so that a
  // list built again every frame allocates nothing.
  void BuildDrawList(std::vector<DrawItem>& out) const;
  // Enabled root canvases in hierarchy order.
  std::vector<Canvas*> RootCanvases() const;
  // The first enabled event system.
  EventSystem* CurrentEventSystem() const;

  // Registration by the components themselves.
  void Register(Canvas* canvas);
  void Unregister(Canvas* canvas);
  void Register(Label* label);
  void Unregister(Label* label);
  void Register(EventSystem* system);
  void Unregister(EventSystem* system);
  // Lists a layout root for the next update's rebuild (`LayoutRebuilder` marks call it).
  void QueueLayout(RectTransform* root);
  // Layout subtrees rebuilt by the updates so far (for tests and benchmarks).
  uint64_t LayoutRebuildCount() const { return rebuilds_; }

 private:
  void RebuildQueued();
  World& world_;
  std::vector<Handle<Canvas>> canvases_;
  std::vector<Handle<Label>> labels_;
  std::vector<Handle<EventSystem>> eventSystems_;
  std::vector<Canvas*> roots_;  // cached `RootCanvases()`, valid while `rootsValid_`
  bool rootsValid_ = false;
  std::vector<Handle<RectTransform>> queued_, rebuilding_;
  std::vector<Handle<SceneObject>> childListChanges_;
  uint32_t batch_ = 0;
  uint64_t rebuilds_ = 0;
  uint64_t layoutVersion_ = 0;
  uint64_t structureVersion_ = ~uint64_t{0};
  bool updating_ = false;
  struct DrawScratch;
  mutable std::unique_ptr<DrawScratch> scratch_;
};

}  // namespace engine
