#include "engine/ui/ui_system.h"

#include <algorithm>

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

UISystem& UISystem::Of(World& world) {
  return world.Service<UISystem>();
}

namespace {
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
  if (updating_) return;
  updating_ = true;
  bool everything = false;
  // Reparenting, reordering, creation and destruction reach layout here: the groups whose
  // children changed run again.
  if (world_.StructureVersion() != structureVersion_) {
    structureVersion_ = world_.StructureVersion();
    rootsValid_ = false;
    world_.TakeChildListChanges(childListChanges_, everything);
    for (auto& h : childListChanges_)
      if (SceneObject* o = h.Get())
        LayoutRebuilder::MarkLayoutForRebuild(o->GetComponent<RectTransform>());
    childListChanges_.clear();
  }
  if (!rootsValid_) {
    roots_ = RootCanvases();
    rootsValid_ = true;
  }
  for (Canvas* c : roots_) c->UpdateRoot();
  if (layoutVersion_ != RectTransform::LayoutVersion()) everything = true;
  if (everything) {
    for (Canvas* c : roots_)
      if (RectTransform* rt = c->Owner()->GetComponent<RectTransform>()) {
        LayoutRebuilder::Rebuild(rt);
        ++rebuilds_;
      }
    for (auto& h : queued_)
      if (RectTransform* rt = h.Get()) rt->layoutQueued_ = false;
    queued_.clear();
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
  rebuilding_.swap(queued_);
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

struct WalkContext {
  Canvas* canvas = nullptr;
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
  bool clipped = false;
  Rect clip;
  std::vector<const RectTransform*> masks;
};

struct Batch {
  Canvas* canvas;
  int order;
  bool overlay;
  std::vector<DrawItem> items;
};

void Walk(SceneObject* o, size_t bi, WalkContext ctx, Canvas* sorting,
          std::vector<Batch>& batches) {
  if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
  auto canvases = o->GetComponents<Canvas>();
  Canvas* canvas = nullptr;
  for (Canvas* c : canvases)
    if (c->Enabled()) {
      canvas = c;
      break;
    }
  if (!canvases.empty() && !canvas) return;  // a disabled canvas hides what it holds
  if (canvas && canvas != batches[bi].canvas) {
    if (canvas->OverrideSorting()) {
      bool overlay = batches[bi].overlay;
      batches.push_back({canvas, canvas->SortingOrder(), overlay, {}});
      bi = batches.size() - 1;
      sorting = canvas;
    }
    ctx.canvas = canvas;
  }
  for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
    if (!g->Enabled()) continue;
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
  Mask* mask = o->GetComponent<Mask>();
  if (mask && !mask->IsActiveAndEnabled()) mask = nullptr;
  RectMask2D* rectMask = o->GetComponent<RectMask2D>();
  if (rectMask && !rectMask->IsActiveAndEnabled()) rectMask = nullptr;
  for (Graphic* g : o->GetComponents<Graphic>()) {
    if (!g->IsActiveAndEnabled()) continue;
    DrawItem item;
    item.graphic = g;
    item.canvas = ctx.canvas;
    item.sortingCanvas = sorting;
    item.sortingOrder = batches[bi].order;
    item.overlay = batches[bi].overlay;
    item.alpha = ctx.alpha;
    item.blocksRaycasts = ctx.blocks;
    item.interactable = ctx.interactable;
    item.hidden = mask && !mask->ShowMaskGraphic();
    item.clipped = ctx.clipped;
    item.clipRect = ctx.clip;
    item.masks = ctx.masks;
    batches[bi].items.push_back(std::move(item));
  }
  if (mask || rectMask) {
    if (RectTransform* rt = o->GetComponent<RectTransform>()) {
      Rect r = rt->WorldRect();
      ctx.clip = ctx.clipped ? Rect::Intersection(ctx.clip, r) : r;
      ctx.clipped = true;
      ctx.masks.push_back(rt);
    }
  }
  for (size_t i = 0; i < o->ChildCount(); ++i) Walk(o->Child(i), bi, ctx, sorting, batches);
}

}  // namespace

std::vector<DrawItem> UISystem::BuildDrawList() const {
  std::vector<Batch> batches;
  for (Canvas* root : RootCanvases()) {
    bool overlay = root->GetRenderMode() == RenderMode::ScreenSpaceOverlay ||
                   (root->GetRenderMode() == RenderMode::ScreenSpaceCamera && !root->WorldCamera());
    batches.push_back({root, root->SortingOrder(), overlay, {}});
    WalkContext ctx;
    ctx.canvas = root;
    Walk(root->Owner(), batches.size() - 1, ctx, root, batches);
  }
  std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    return a.order < b.order;
  });
  std::vector<DrawItem> out;
  for (auto& b : batches)
    for (auto& item : b.items) out.push_back(std::move(item));
  return out;
}

}  // namespace engine
