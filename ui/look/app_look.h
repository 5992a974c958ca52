#pragma once
// The app's look, for screen builders: palette colours, texts, panels, buttons and the small
// vector icons every screen shares, so that the screens read as one game (felt greens, gold,
// white type). Everything is laid out for the 1080 × 1920 reference.
//
// - Texts made from a localization key carry a `Localizer`, so they show the key's text when
//   created and re-render with `Localizer::SetText` after a language change.
// - Buttons: primary (gold face, dark type), secondary (felt face, gold rim, white type), quiet
//   (no face, gold type). Their labels are inset and shrink to fit instead of overflowing.
// - Icons are `UIPolygon`s (and a few polylines) in the rectangle they are given, tinted by their
//   colour; see `IconKind`.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/shapes.h"
#include "engine/ui/ui_builder.h"
#include "ui/localization/localizer.h"
#include "ui/palette/color_palette.h"

namespace AppLook {

using Role = ColorPaletteLookups;

engine::Color Theme(Role role);
engine::Color WithAlpha(engine::Color color, float alpha);

// A label that takes no raycasts.
engine::Label* Text(engine::SceneObject* parent, const std::string& name, const std::string& text,
                    float size, engine::Color color, bool bold = false);
// The same showing `key`'s text through a Localizer.
engine::Label* KeyText(engine::SceneObject* parent, const std::string& name, std::string_view key,
                       float size, engine::Color color, bool bold = false);
// The Localizer of a label made by KeyText (null for any other label).
Localizer* LocalizerOf(engine::Label* label);
// Centred, wrapping, shrinking between `minSize` and the label's size.
void FitText(engine::Label* label, float minSize);

// Every link of a rich text ("<link=...>words</link>") drawn as a link: coloured and underlined.
std::string StyleLinks(const std::string& text, engine::Color color);

// Keeps the links of its label's text styled (`StyleLinks` with the palette's link colour)
// whenever the text changes, so localized texts with links read as links.
class StyledLinks : public engine::Component {
 protected:
  void OnLateFrame() override;

 private:
  std::string _styled;
};

// Keeps its rectangle inside the root canvas (a `margin` of UI units from the edges) by moving
// it sideways after each frame's animation: tooltips near the screen's edges.
class StayOnScreen : public engine::Component {
 public:
  float _margin = 16;

 protected:
  void OnLateFrame() override;
};

// Draws the auto-sized labels of one row of buttons at one size: the smallest of the sizes at
// which each fits its own rectangle. Labels that do not show take no part. Looks again after a
// frame in which a text, a rectangle's size or which labels show changed.
class SharedTextSize : public engine::Component {
 public:
  // `label` auto-sizes; its size range as set now stays its own.
  void Add(engine::Label* label);

 protected:
  void OnLateFrame() override;

 private:
  struct Member {
    engine::Handle<engine::Label> label;
    float smallest = 0, largest = 0;
    std::string text;
    engine::Vector2 size{-1, -1};
    bool shown = false;
  };
  std::vector<Member> _members;
};

// A rounded image that takes no raycasts.
engine::Image* Panel(engine::SceneObject* parent, const std::string& name, engine::Color color,
                     const std::string& sprite = "panel_28");
// The same as the root of a template (`parent` may be null).
engine::Image* Panel(engine::World& world, engine::SceneObject* parent, const std::string& name,
                     engine::Color color, const std::string& sprite);
// A framed card: a gold rim under a felt panel (the popups' look).
engine::Image* Card(engine::SceneObject* parent, const std::string& name);

enum class ButtonStyle { Primary, Secondary, Quiet };
// A button whose label shows `key`'s text (no text for an empty key).
engine::ButtonParts Button(engine::SceneObject* parent, const std::string& name,
                           std::string_view key, ButtonStyle style, float fontSize = 48);

// A drop-down in the look of the secondary buttons (a caption and a down arrow); its list
// opens in the app's colours.
engine::Dropdown* Dropdown(engine::SceneObject* parent, const std::string& name, float fontSize = 48);

enum class IconKind {
  Back,      // an arrow to the left
  Settings,  // a gear
  Trophy,    // the prizes cup
  Star,      // a challenge
  Lock,      // a locked item
  Stats,     // three bars
  Globe,     // languages
  Offline,   // a struck-out signal
  Play,      // a triangle
  Refresh,   // a circular arrow
  Person,    // an account
};
// The icon, filling `parent`'s rectangle (the caller places `parent`).
engine::Graphic* Icon(engine::SceneObject* parent, const std::string& name, IconKind kind,
                      engine::Color color);

// A filled polygon and a round-joined line stretched over `parent`, their points fractions of
// its rectangle; no raycasts.
engine::UIPolygon* Polygon(engine::SceneObject* parent, const std::string& name,
                           std::vector<engine::Vector2> points, engine::Color color);
engine::UIPolyline* Polyline(engine::SceneObject* parent, const std::string& name,
                             std::vector<engine::Vector2> points, float thickness, bool closed,
                             engine::Color color);

// A round button of `size` (felt face, gold rim) with a `kind` icon of `iconSize` in its
// middle, centred at `at` from `anchor` of the parent.
engine::ButtonParts RoundButton(engine::SceneObject* parent, const std::string& name, IconKind kind,
                                engine::Vector2 anchor, engine::Vector2 at, float size,
                                float iconSize);

// Places a rectangle by its centre at `position` from an `anchor` of its parent.
void At(engine::RectTransform* rect, engine::Vector2 anchor, engine::Vector2 position,
        engine::Vector2 size);

// Wires a button to a member of a component (called with `args`), silent once it is gone.
template <class C, class M, class... A>
void OnClick(engine::Button* button, C* target, M method, A... args) {
  engine::Handle<C> self(target);
  button->onClick.AddPersistentBoundListener(target, [self, method, args...] {
    if (C* c = self.Get()) (c->*method)(args...);
  });
}

// A round badge (the notification dot): a red disc with a white rim.
engine::SceneObject* NotificationDot(engine::SceneObject* parent, const std::string& name,
                                     engine::Vector2 anchor, float diameter);

}  // namespace AppLook
