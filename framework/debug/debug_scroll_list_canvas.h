#pragma once
// The container of the developer menus: a panel instantiated from "Prefabs/pfDebugScrollListCanvas"
// with a title panel and a content panel holding a vertical, scrolling list of rows, drawn as
// a screen overlay in the GUI pass (debug_gui.h).
//
// `Create` places the panel's object in front of the main camera (its position and forward
// direction) and records the mode asked for. A world-space panel needs a 3D view, which this
// 2D engine does not have: it is drawn as a screen overlay too, centred, at its scale.
// `DebugScrollListCanvasTextItem` is a plain text row. `OnAwakeLogger`, `OnDestroyLogger` and
// `EnableDisableTester` report the lifecycle of their object (the first two through the log
// facade, the last to the engine log).

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "framework/debug/debug_gui.h"

class DebugScrollListCanvas : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Prefabs/pfDebugScrollListCanvas";
  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

  // Template references.
  engine::Handle<engine::SceneObject> TitlePanel;
  engine::Handle<DebugGuiText> TitleText;
  engine::Handle<engine::SceneObject> ContentPanel;

  // Null when the template cannot be made.
  static DebugScrollListCanvas* Create(engine::World& world, bool useWorldSpace,
                                       float distance = 5, float scale = 1);
  // As Create at scale 1, with a new T on the content panel handed back through `content`.
  template <class T>
  static DebugScrollListCanvas* Create(engine::World& world, T*& content, bool useWorldSpace,
                                       float distance = 5, float scale = 1) {
    content = nullptr;
    DebugScrollListCanvas* canvas = Create(world, useWorldSpace, distance, 1);
    if (canvas)
      if (engine::SceneObject* panel = canvas->ContentPanel.Get()) content = panel->AddComponent<T>();
    return canvas;
  }

  // Places the panel again `_distance` in front of the main camera, facing along its forward.
  void Reposition();
  void EnableTitle(bool enabled);
  void SetTitleText(const std::string& text);
  // Hides the title panel and puts `title` where it stood (first child of the panel's parent).
  void ReplaceTitle(engine::SceneObject* title);

  RenderMode Mode() const { return _renderMode; }
  float Distance() const { return _distance; }

 protected:
  void OnCreated() override { DebugGui::EnsurePass(world()); }
  void OnGui() override;

 private:
  float _distance = 5;
  RenderMode _renderMode = RenderMode::WorldSpace;  // the template's
};

class DebugScrollListCanvasTextItem : public engine::Component {
 public:
  static constexpr const char* _prefabName = "Prefabs/pfDebugScrollListCanvasTextItem";
  engine::Handle<DebugGuiText> TextItem;

  // A new row with `text`, under the canvas's content panel when a canvas is given.
  static DebugScrollListCanvasTextItem* Create(engine::World& world, DebugScrollListCanvas* canvas,
                                               const std::string& text);
};

class OnAwakeLogger : public engine::Component {
 protected:
  void OnCreated() override;
};

class OnDestroyLogger : public engine::Component {
 protected:
  void OnDestroyed() override;
};

class EnableDisableTester : public engine::Component {
 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
};
