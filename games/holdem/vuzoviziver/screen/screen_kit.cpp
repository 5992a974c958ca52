/*
 * Wraps the engine's UI builders with the defaults these screens want: theme colours, localized
 * texts, rectangles placed by a fixed anchor, and images and labels that let touches through. The
 * panel builder is composed from the picture builder and the theme colours. Nothing here keeps
 * state; the created objects hang under the parent passed in.
 */
#include "games/holdem/vuzoviziver/screen/screen_kit.h"

#include "engine/ui/font_metrics.h"
#include "engine/ui/ui_builder.h"
#include "ui/localization/localization_manager.h"

namespace VuzOvIzIverScreen::Kit {

engine::Color Theme(P role) {
  return ColorPaletteManager::ThemeColor(role);
}

engine::Color WithAlpha(engine::Color c, float a) {
  c.a = a;
  return c;
}

std::string Text(const char* key) {
  return LocalizationManager::TextOf(key);
}

engine::RectTransform* RectOf(engine::SceneObject* o) {
  return engine::UiRect(o);
}

// Both anchors sit at the middle of the top edge. The engine's y grows upwards, hence the sign
// change: y = 100 becomes -100.
void FromTop(engine::RectTransform* rect, float x, float y, engine::Vector2 size) {
  engine::PlaceRect(rect, {0.5f, 1}, {0.5f, 1}, {x, -y}, size);
}

void Centre(engine::RectTransform* rect, float x, float y, engine::Vector2 size) {
  engine::PlaceRect(rect, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, size);
}

engine::Image* Picture(engine::SceneObject* parent, const char* name, engine::Color color,
                       const char* sprite) {
  engine::Image* image = engine::CreateImage(parent, name, color);
  // An empty name leaves a plain coloured rectangle. The first character is read directly, so
  // `sprite` must not be null.
  if (*sprite) image->SetSprite(sprite);
  image->SetRaycastTarget(false);
  return image;
}

engine::Label* Words(engine::SceneObject* parent, const char* name, const std::string& text, float size,
                     engine::Color color, bool bold) {
  engine::Label* label = engine::CreateLabel(parent, name, text, size);
  label->SetColor(color);
  label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  label->SetRaycastTarget(false);
  label->SetWordWrapping(false);
  label->SetAutoSizing(true);
  // The given size is the upper limit: 40 may shrink to 22 before the text no longer fits.
  label->SetFontSizeRange(size * 0.55f, size);
  if (bold) label->SetStyle(engine::kFontStyleBold);
  return label;
}

// The radius picks two sprites by name, so both must exist: 28 uses panel_28 for the rim and
// panel_24 for the fill. The returned image is the rim, the parent of the fill.
engine::Image* RimmedPanel(engine::SceneObject* parent, const char* name, engine::Color fill, int radius) {
  const std::string outer = "panel_" + std::to_string(radius);
  const std::string inner = "panel_" + std::to_string(radius - 4);
  engine::Image* rim = Picture(parent, name, Theme(P::Border), outer.c_str());
  engine::Image* body = Picture(rim->Owner(), "Fill", fill, inner.c_str());
  // The fill stretches with the rim and is 8 units smaller in each direction, which leaves 4 units
  // per side, the same 4 taken off the radius.
  engine::PlaceRect(body->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-8, -8});
  return rim;
}

}  // namespace VuzOvIzIverScreen::Kit
