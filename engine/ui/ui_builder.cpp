/*
 * Assembles common UI objects and returns the pointers that screen code needs to go on. Canvases,
 * images, labels and buttons all start in `CreateUIObject`, which adds the rectangle before the
 * other components, and a button's text comes from `CreateLabel`. The image, label and button
 * helpers take the world from `parent`, which therefore must not be null.
 */
#include "engine/ui/ui_builder.h"

#include "engine/core/scene_object.h"

namespace engine {

RectTransform* UiRect(SceneObject* object) {
  return object->GetOrAddComponent<RectTransform>();
}

SceneObject* CreateUIObject(World& world, std::string name, SceneObject* parent) {
  SceneObject* o = world.CreateObject(std::move(name), parent);
  o->AddComponent<RectTransform>();
  // A child starts on its parent's layer; a root keeps the one it was created with.
  if (parent) o->SetLayer(parent->Layer());
  return o;
}

void PlaceRect(RectTransform* rect, Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition,
               Vector2 sizeDelta, Vector2 pivot) {
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(sizeDelta);
  rect->SetAnchoredPosition(anchoredPosition);
}

CanvasParts CreateCanvas(World& world, std::string name, RenderMode mode, int sortingOrder) {
  CanvasParts parts;
  parts.object = CreateUIObject(world, std::move(name));
  parts.rect = parts.object->GetComponent<RectTransform>();
  parts.canvas = parts.object->AddComponent<Canvas>();
  parts.canvas->SetRenderMode(mode);
  parts.canvas->SetSortingOrder(sortingOrder);
  parts.scaler = parts.object->AddComponent<CanvasScaler>();
  parts.raycaster = parts.object->AddComponent<GraphicRaycaster>();
  // Runs last because it applies the screen size and the scaler to the rectangle, so the mode must
  // be set and the scaler present by then.
  parts.canvas->UpdateRoot();
  return parts;
}

EventSystem* CreateEventSystem(World& world, std::string name) {
  return world.CreateObject(std::move(name))->AddComponent<EventSystem>();
}

Image* CreateImage(SceneObject* parent, std::string name, Color color) {
  SceneObject* o = CreateUIObject(parent->world(), std::move(name), parent);
  Image* image = o->AddComponent<Image>();
  image->SetColor(color);
  return image;
}

Label* CreateLabel(SceneObject* parent, std::string name, std::string text, float fontSize) {
  SceneObject* o = CreateUIObject(parent->world(), std::move(name), parent);
  Label* label = o->AddComponent<Label>();
  label->SetText(std::move(text));
  label->SetFontSize(fontSize);
  return label;
}

ButtonParts CreateButton(SceneObject* parent, std::string name, std::string text, float fontSize) {
  ButtonParts parts;
  parts.object = CreateUIObject(parent->world(), std::move(name), parent);
  parts.image = parts.object->AddComponent<Image>();
  parts.button = parts.object->AddComponent<Button>();
  parts.button->SetTargetGraphic(parts.image);
  parts.label = CreateLabel(parts.object, "Text", std::move(text), fontSize);
  parts.label->GetRectTransform()->Stretch();
  parts.label->SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
  // The label covers the whole button, so as a raycast target it would lie in front of the image
  // that the button uses as its target graphic.
  parts.label->SetRaycastTarget(false);
  parts.label->SetColor(Color::Black());
  return parts;
}

}  // namespace engine
