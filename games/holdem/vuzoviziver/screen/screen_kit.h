#pragma once
// The small builders the Vuz Ov Iz Iver screens share: palette colours, texts, pictures, labels,
// rimmed panels and placing rectangles on the 1080 × 1920 reference.

#include <string>

#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "ui/palette/color_palette.h"

namespace VuzOvIzIverScreen::Kit {

using P = ColorPaletteLookups;

engine::Color Theme(P role);
engine::Color WithAlpha(engine::Color c, float a);
// The key's text in the current locale.
std::string Text(const char* key);
engine::RectTransform* RectOf(engine::SceneObject* o);
// A box centred at x and at `y` units below the parent's top edge.
void FromTop(engine::RectTransform* rect, float x, float y, engine::Vector2 size);
// A box centred at (x, y) from the parent's centre.
void Centre(engine::RectTransform* rect, float x, float y, engine::Vector2 size);
// An image that takes no raycasts, with a sprite when one is named.
engine::Image* Picture(engine::SceneObject* parent, const char* name, engine::Color color,
                       const char* sprite = "");
// A centred one-line label without raycasts that shrinks to fit its box (down to 55 %).
engine::Label* Words(engine::SceneObject* parent, const char* name, const std::string& text, float size,
                     engine::Color color, bool bold = false);
// A rounded panel of `fill` inside a gold rim.
engine::Image* RimmedPanel(engine::SceneObject* parent, const char* name, engine::Color fill,
                           int radius = 28);

}  // namespace VuzOvIzIverScreen::Kit
