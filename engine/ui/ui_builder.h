#pragma once
// Helpers for screen builders: each makes an object with a UI rectangle (a child of `parent`,
// or a root) and the components named. They work inside a `ConstructionScope`: the objects are
// fully set up when the helper returns, their callbacks run when the scope ends.

#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

// The object's rectangle, added when missing.
RectTransform* UiRect(SceneObject* object);
SceneObject* CreateUIObject(World& world, std::string name, SceneObject* parent = nullptr);
// Anchors, pivot, anchored position and size delta in one call.
void PlaceRect(RectTransform* rect, Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition,
               Vector2 sizeDelta, Vector2 pivot = {0.5f, 0.5f});

struct CanvasParts {
  SceneObject* object = nullptr;
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
  GraphicRaycaster* raycaster = nullptr;
};
// A root canvas with a scaler (1080 × 1920 reference, match weight 0) and a raycaster; its
// rectangle already has the screen's size.
CanvasParts CreateCanvas(World& world, std::string name,
                         RenderMode mode = RenderMode::ScreenSpaceOverlay, int sortingOrder = 0);
EventSystem* CreateEventSystem(World& world, std::string name = "EventSystem");
Image* CreateImage(SceneObject* parent, std::string name, Color color = Color::White());
Label* CreateLabel(SceneObject* parent, std::string name, std::string text, float fontSize = 36);

struct ButtonParts {
  SceneObject* object = nullptr;
  Button* button = nullptr;
  Image* image = nullptr;
  Label* label = nullptr;  // a child that covers the button, centred text, no raycasts
};
ButtonParts CreateButton(SceneObject* parent, std::string name, std::string text,
                         float fontSize = 36);

}  // namespace engine
