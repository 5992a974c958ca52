/*
 * Keeps a world's canvases laid out and turns them into a sorted list of graphics. `Update`
 * collects structure changes, refreshes the cached roots, sizes them, rebuilds marked layouts and
 * then lets labels lay out their glyphs, each step building on the ones before. `BuildDrawList`
 * walks each root depth first, gathers items in one batch per canvas that sorts on its own, sorts
 * the batches and copies them out. It does not run the update itself, so callers that need current
 * layout call `Update` first. Components are held by handle, and a handle whose object is gone is
 * skipped.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

UISystem::UISystem(World& world) : world_(world) {
  world.guiPass.Add([this] { Update(); }, this);
  world.renderPass.Add([this] { Update(); }, this);
}

UISystem::~UISystem() = default;

UISystem& UISystem::Of(World& world) {
  return world.Service<UISystem>();
}

namespace {
// Adds an item at most once, at the end, so the list stays in registration order. Dead handles are
// dropped on the way, which keeps the list from growing with destroyed components.
template <class T>
void AddUnique(std::vector<Handle<T>>& list, T* item) {
  std::erase_if(list, [](const Handle<T>& h) { return !h.Get(); });
  Handle<T> h(item);
  if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
}
template <class T>
void RemoveItem(std::vector<Handle<T>>& list, T* item) {
  Handle<T> h(item);
  std::erase_if(list, [&](const Handle<T>& x) { return x == h || !x.Get(); });
}

// Sibling path from the scene root, for sorting objects in hierarchy order.
std::vector<int> HierarchyPath(World& world, SceneObject* o) {
  // An object with sibling index 1 under a root with index 0 in scene 2 gives {2, 0, 1}. Compared
  // element by element, a parent's path is a prefix of its child's and so sorts before it.
  std::vector<int> path;
  for (SceneObject* p = o; p; p = p->Parent()) path.push_back(p->SiblingIndex());
  Scene* scene = o->GetScene();
  int sceneIndex = 0;
  for (size_t i = 0; i < world.SceneCount(); ++i)
    if (&world.SceneAt(i) == scene) sceneIndex = static_cast<int>(i);
  path.push_back(sceneIndex);
  std::reverse(path.begin(), path.end());
  return path;
}
}  // namespace

void UISystem::Register(Canvas* c) {
  AddUnique(canvases_, c);
  rootsValid_ = false;
}
void UISystem::Unregister(Canvas* c) {
  RemoveItem(canvases_, c);
  rootsValid_ = false;
}

void UISystem::QueueLayout(RectTransform* root) {
  // The flag keeps a root in the queue at most once however often it is marked. Whoever empties
  // the queue must clear the flag too, or the root could never be queued again.
  if (!root || root->layoutQueued_) return;
  root->layoutQueued_ = true;
  queued_.emplace_back(root);
}
void UISystem::Register(Label* l) {
  AddUnique(labels_, l);
}
void UISystem::Unregister(Label* l) {
  RemoveItem(labels_, l);
}
void UISystem::Register(EventSystem* e) {
  AddUnique(eventSystems_, e);
}
void UISystem::Unregister(EventSystem* e) {
  RemoveItem(eventSystems_, e);
}

// "First" means first registered, not first in the hierarchy.
EventSystem* UISystem::CurrentEventSystem() const {
  for (auto& h : eventSystems_)
    if (EventSystem* e = h.Get(); e && e->IsActiveAndEnabled()) return e;
  return nullptr;
}

std::vector<Canvas*> UISystem::RootCanvases() const {
  std::vector<std::pair<std::vector<int>, Canvas*>> roots;
  for (auto& h : canvases_) {
    Canvas* c = h.Get();
    if (!c || !c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
    roots.emplace_back(HierarchyPath(world_, c->Owner()), c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<Canvas*> out;
  for (auto& r : roots) out.push_back(r.second);
  return out;
}

void UISystem::Update() {
  // A handler that calls `Update` from inside an update returns here at once, so the lists below
  // are not processed by two updates at the same time.
  if (updating_) return;
  updating_ = true;
  bool everything = false;
  // Reparenting, reordering, creation and destruction reach layout here: the groups whose
  // children changed run again.
  if (world_.StructureVersion() != structureVersion_) {
    structureVersion_ = world_.StructureVersion();
    rootsValid_ = false;
    // Can also turn on `everything`, which replaces the marked rebuilds below with a full one.
    world_.TakeChildListChanges(childListChanges_, everything);
    for (auto& h : childListChanges_)
      if (SceneObject* o = h.Get())
        LayoutRebuilder::MarkLayoutForRebuild(o->GetComponent<RectTransform>());
    childListChanges_.clear();
  }
  // The cache holds plain pointers, so it is renewed after a structure change or a canvas
  // registration, before the loops below use it.
  if (!rootsValid_) {
    roots_ = RootCanvases();
    rootsValid_ = true;
  }
  // Roots are sized before the version check and the rebuilds, so layout changes caused by a new
  // size are handled in this same update.
  for (Canvas* c : roots_) c->UpdateRoot();
  // The layout version is shared by all worlds; each system compares it with the value it last
  // saw.
  if (layoutVersion_ != RectTransform::LayoutVersion()) everything = true;
  if (everything) {
    for (Canvas* c : roots_)
      if (RectTransform* rt = c->Owner()->GetComponent<RectTransform>()) {
        LayoutRebuilder::Rebuild(rt);
        ++rebuilds_;
      }
    // The full rebuild replaces the queued ones, so the queue is emptied and its flags are cleared
    // with it.
    for (auto& h : queued_)
      if (RectTransform* rt = h.Get()) rt->layoutQueued_ = false;
    queued_.clear();
    // Read again after the rebuild, so that a version change made by the rebuild itself does not
    // cause another full one next time.
    layoutVersion_ = RectTransform::LayoutVersion();
  } else {
    RebuildQueued();
  }
  // By index: a text-changed handler may register or drop labels.
  for (size_t i = 0; i < labels_.size(); ++i)
    if (Label* l = labels_[i].Get(); l && l->IsActiveAndEnabled()) l->EnsureLayout();
  updating_ = false;
}

void UISystem::RebuildQueued() {
  if (queued_.empty()) return;
  // Roots marked while the rebuild runs go into the emptied `queued_` and wait for the next
  // update; the loops below can't have their list changed under them.
  rebuilding_.swap(queued_);
  // All listed roots are stamped before the first is tested, so the order of marking does not
  // matter. If a button and the panel around it are both in batch 7, the button finds the 7 on the
  // panel and is skipped, and the panel's rebuild covers both.
  uint32_t batch = ++batch_;
  for (auto& h : rebuilding_)
    if (RectTransform* rt = h.Get()) {
      rt->layoutQueued_ = false;
      rt->layoutBatch_ = batch;
    }
  for (auto& h : rebuilding_) {
    RectTransform* rt = h.Get();
    if (!rt || !rt->Owner() || !rt->Owner()->ActiveInHierarchy()) continue;
    // A subtree inside another one listed is rebuilt with it.
    bool inner = false;
    for (RectTransform* p = rt->ParentRect(); p && !inner; p = p->ParentRect())
      inner = p->layoutBatch_ == batch;
    if (inner) continue;
    LayoutRebuilder::Rebuild(rt);
    ++rebuilds_;
  }
  rebuilding_.clear();
}

namespace {

// Passed by value down the walk, so what an object adds holds for its own subtree and not for its
// siblings.
struct WalkContext {
  Canvas* canvas = nullptr;
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
  bool clipped = false;
  Rect clip;
  size_t maskDepth = 0;  // the first entries of the walk's mask stack
};

struct Batch {
  Canvas* canvas = nullptr;
  int order = 0;
  bool overlay = false;
  // The first `count` items are this build's; the rest keep their memory for the next.
  std::vector<DrawItem> items;
  size_t count = 0;
};

// What one build shares over its walk; batches and their items keep their memory from one
// build to the next, so that a build of an unchanged screen allocates nothing.
struct Walker {
  std::vector<Batch>& batches;
  size_t used = 0;
  std::vector<const RectTransform*>& maskStack;

  // Returns an index because adding a batch may move the others in memory, which would break a
  // reference held across a nested walk.
  size_t Take(Canvas* canvas, int order, bool overlay) {
    if (used == batches.size()) batches.emplace_back();
    Batch& b = batches[used++];
    b.canvas = canvas;
    b.order = order;
    b.overlay = overlay;
    b.count = 0;
    return used - 1;
  }
  // The item may still hold values from an earlier build, so the caller has to set each field,
  // including any added to `DrawItem` later.
  DrawItem& NewItem(size_t bi) {
    Batch& b = batches[bi];
    if (b.count == b.items.size()) b.items.emplace_back();
    return b.items[b.count++];
  }
};

// The UI components of one object, found in one pass over its components (the draw list is
// built for every hit test, so it looks at each component once, and a rectangle at a glance).
struct ObjectParts {
  static constexpr size_t kMax = 8;
  Canvas* canvas = nullptr;
  bool anyCanvas = false;
  Mask* mask = nullptr;
  RectMask2D* rectMask = nullptr;
  RectTransform* rect = nullptr;
  std::array<CanvasGroup*, kMax> groups{};
  size_t groupCount = 0;
  std::array<Graphic*, kMax> graphics{};
  size_t graphicCount = 0;
  std::vector<Graphic*>* moreGraphics = nullptr;  // beyond kMax (rare)
  std::vector<CanvasGroup*>* moreGroups = nullptr;

  // The spill vectors belong to the caller and must outlive this object, which only points to
  // them.
  void Read(const SceneObject& o, std::vector<Graphic*>& graphicSpill,
            std::vector<CanvasGroup*>& groupSpill) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      Component* c = o.ComponentAt(i);
      if (c->IsDestroyed()) continue;
      // An exact type test is cheaper than a cast, but a class derived from `RectTransform` would
      // not match it.
      if (typeid(*c) == typeid(RectTransform)) {
        if (!rect) rect = static_cast<RectTransform*>(c);
        continue;
      }
      if (auto* g = dynamic_cast<Graphic*>(c)) {
        if (graphicCount < kMax) {
          graphics[graphicCount++] = g;
        } else {
          if (!moreGraphics) {
            graphicSpill.clear();
            moreGraphics = &graphicSpill;
          }
          moreGraphics->push_back(g);
        }
      } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        if (groupCount < kMax) {
          groups[groupCount++] = group;
        } else {
          if (!moreGroups) {
            groupSpill.clear();
            moreGroups = &groupSpill;
          }
          moreGroups->push_back(group);
        }
      } else if (auto* cv = dynamic_cast<Canvas*>(c)) {
        // Set for disabled canvases too, so that `Walk` can tell an object without a canvas from
        // one whose canvases are all off.
        anyCanvas = true;
        if (!canvas && cv->Enabled()) canvas = cv;
      } else if (auto* m = dynamic_cast<Mask*>(c)) {
        if (!mask) mask = m;
      } else if (auto* rm = dynamic_cast<RectMask2D*>(c)) {
        if (!rectMask) rectMask = rm;
      }
    }
  }
};

// Under a parent alpha of 0.5, a group with alpha 0.5 gives 0.25, or 0.5 if it ignores its
// parents. Groups must be applied from the outside in.
void ApplyGroup(WalkContext& ctx, CanvasGroup* g) {
  if (!g->Enabled()) return;
  if (g->IgnoreParentGroups()) {
    ctx.alpha = g->Alpha();
    ctx.blocks = g->BlocksRaycasts();
    ctx.interactable = g->Interactable();
  } else {
    ctx.alpha *= g->Alpha();
    ctx.blocks = ctx.blocks && g->BlocksRaycasts();
    ctx.interactable = ctx.interactable && g->Interactable();
  }
}

// Adds an object's graphics before its children's, so children draw over their parents within a
// batch. `bi` is the batch that receives the items and `sorting` the canvas it belongs to.
void Walk(SceneObject* o, size_t bi, WalkContext ctx, Canvas* sorting, Walker& walker) {
  if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
  std::vector<Graphic*> graphicSpill;
  std::vector<CanvasGroup*> groupSpill;
  ObjectParts parts;
  parts.Read(*o, graphicSpill, groupSpill);
  Canvas* canvas = parts.canvas;
  if (parts.anyCanvas && !canvas) return;  // a disabled canvas hides what it holds
  // A root already has its batch from `BuildDrawList`. A nested canvas takes a new one only if it
  // overrides sorting, and stays in the overlay group of the batch around it; otherwise its items
  // remain in the current batch.
  if (canvas && canvas != walker.batches[bi].canvas) {
    if (canvas->OverrideSorting()) {
      bi = walker.Take(canvas, canvas->SortingOrder(), walker.batches[bi].overlay);
      sorting = canvas;
    }
    ctx.canvas = canvas;
  }
  // Applied before the graphics are added, so a group also affects graphics on its own object.
  for (size_t i = 0; i < parts.groupCount; ++i) ApplyGroup(ctx, parts.groups[i]);
  if (parts.moreGroups)
    for (CanvasGroup* g : *parts.moreGroups) ApplyGroup(ctx, g);
  Mask* mask = parts.mask;
  if (mask && !mask->IsActiveAndEnabled()) mask = nullptr;
  RectMask2D* rectMask = parts.rectMask;
  if (rectMask && !rectMask->IsActiveAndEnabled()) rectMask = nullptr;
  auto add = [&](Graphic* g) {
    if (!g->IsActiveAndEnabled()) return;
    DrawItem& item = walker.NewItem(bi);
    item.graphic = g;
    item.canvas = ctx.canvas;
    item.sortingCanvas = sorting;
    item.sortingOrder = walker.batches[bi].order;
    item.overlay = walker.batches[bi].overlay;
    item.alpha = ctx.alpha;
    item.blocksRaycasts = ctx.blocks;
    item.interactable = ctx.interactable;
    item.hidden = mask && !mask->ShowMaskGraphic();
    item.clipped = ctx.clipped;
    item.clipRect = ctx.clip;
    item.masks.assign(walker.maskStack.begin(),
                      walker.maskStack.begin() + static_cast<std::ptrdiff_t>(ctx.maskDepth));
  };
  for (size_t i = 0; i < parts.graphicCount; ++i) add(parts.graphics[i]);
  if (parts.moreGraphics)
    for (Graphic* g : *parts.moreGraphics) add(g);
  // Comes after the object's own graphics, so a mask clips its descendants and not itself. Nested
  // clips shrink: 0 to 100 within 60 to 160 leaves 60 to 100.
  if (mask || rectMask) {
    if (RectTransform* rt = parts.rect) {
      Rect r = rt->WorldRect();
      ctx.clip = ctx.clipped ? Rect::Intersection(ctx.clip, r) : r;
      ctx.clipped = true;
      // Drops what earlier siblings or an earlier build left behind. At depth 1 with {A, B} on the
      // stack, B is cut off and C pushed, giving {A, C}; the first `maskDepth` entries are thus
      // the masks above.
      walker.maskStack.resize(ctx.maskDepth);
      walker.maskStack.push_back(rt);
      ++ctx.maskDepth;
    }
  }
  for (size_t i = 0; i < o->ChildCount(); ++i) Walk(o->Child(i), bi, ctx, sorting, walker);
}

}  // namespace

struct UISystem::DrawScratch {
  std::vector<Batch> batches;
  std::vector<Canvas*> roots;
  std::vector<const RectTransform*> maskStack;
};

std::vector<DrawItem> UISystem::BuildDrawList() const {
  std::vector<DrawItem> out;
  BuildDrawList(out);
  return out;
}

void UISystem::BuildDrawList(std::vector<DrawItem>& out) const {
  // Kept between calls to reuse its memory. Even this const method writes to it, so two builds on
  // one system must not overlap.
  if (!scratch_) scratch_ = std::make_unique<DrawScratch>();
  std::vector<Batch>& batches = scratch_->batches;
  Walker walker{batches, 0, scratch_->maskStack};
  // The roots the last update found, while they still hold; else found again.
  const bool cached = rootsValid_ && structureVersion_ == world_.StructureVersion();
  if (!cached) scratch_->roots = RootCanvases();
  for (Canvas* root : cached ? roots_ : scratch_->roots) {
    // A camera canvas without a camera is treated as an overlay.
    bool overlay = root->GetRenderMode() == RenderMode::ScreenSpaceOverlay ||
                   (root->GetRenderMode() == RenderMode::ScreenSpaceCamera && !root->WorldCamera());
    // A walk may take further batches (canvases that override their sorting).
    const size_t bi = walker.Take(root, root->SortingOrder(), overlay);
    WalkContext ctx;
    ctx.canvas = root;
    Walk(root->Owner(), bi, ctx, root, walker);
  }
  const size_t used = walker.used;
  // Overlays last, then by sorting order, keeping hierarchy order among equals: a stable
  // insertion sort of the few batches (no buffer to allocate).
  auto before = [](const Batch& a, const Batch& b) {
    // The overlay flag outweighs the order: an overlay with order 0 still draws after a camera
    // canvas with order 10.
    if (a.overlay != b.overlay) return !a.overlay;
    return a.order < b.order;
  };
  for (size_t i = 1; i < used; ++i)
    for (size_t j = i; j > 0 && before(batches[j], batches[j - 1]); --j)
      std::swap(batches[j], batches[j - 1]);
  // Copied into the items `out` already holds, so that their mask lists keep their memory.
  size_t total = 0;
  for (size_t i = 0; i < used; ++i) total += batches[i].count;
  out.resize(total);
  size_t k = 0;
  for (size_t i = 0; i < used; ++i)
    for (size_t j = 0; j < batches[i].count; ++j) out[k++] = batches[i].items[j];
}

}  // namespace engine
