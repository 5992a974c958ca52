/*
 * Builds the shared interface pieces as scene objects under a given parent. Panel, Text, Polygon
 * and Polyline make one object each, and Card, Button, Dropdown, Icon and RoundButton combine
 * them, reading their colours from the palette as they build. Icon outlines are fractions of a
 * rectangle, written out or computed around its centre by Polar, Arc and Star. The components here
 * work in the late frame instead: they compare the current label or rectangle with what they want
 * and write only when it differs.
 */
#include "ui/look/app_look.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/font_metrics.h"

namespace AppLook {

namespace {

using engine::Vector2;

constexpr float kPi = 3.14159265f;

// Angles run counter-clockwise from the right, around the centre (0.5, 0.5) with y upwards: radius
// 0.48 at 90 degrees gives about (0.5, 0.98), the top.
Vector2 Polar(float radius, float degrees) {
  const float a = degrees * kPi / 180.0f;
  return {0.5f + radius * std::cos(a), 0.5f + radius * std::sin(a)};
}

// Gives `steps` + 1 points with both ends included: 45 to 135 degrees in 16 steps is 17 points,
// 5.625 degrees apart. `steps` is a divisor and must be at least 1.
std::vector<Vector2> Arc(float radius, float fromDegrees, float toDegrees, int steps) {
  std::vector<Vector2> points;
  for (int i = 0; i <= steps; ++i)
    points.push_back(Polar(radius, fromDegrees + (toDegrees - fromDegrees) * i / steps));
  return points;
}

// Ten points 36 degrees apart alternate between the two radii, which makes five tips. Starting at
// 90 degrees with the outer radius puts the first tip at the top.
std::vector<Vector2> Star(float outer, float inner) {
  std::vector<Vector2> points;
  for (int i = 0; i < 10; ++i) points.push_back(Polar(i % 2 ? inner : outer, 90 + i * 36.0f));
  return points;
}

}  // namespace

engine::UIPolygon* Polygon(engine::SceneObject* parent, const std::string& name,
                           std::vector<Vector2> points, engine::Color color) {
  engine::SceneObject* object = engine::CreateUIObject(parent->world(), name, parent);
  engine::UiRect(object)->Stretch();
  auto* polygon = object->AddComponent<engine::UIPolygon>();
  polygon->SetPoints(std::move(points));
  polygon->SetColor(color);
  polygon->SetRaycastTarget(false);
  return polygon;
}

engine::UIPolyline* Polyline(engine::SceneObject* parent, const std::string& name,
                             std::vector<Vector2> points, float thickness, bool closed,
                             engine::Color color) {
  engine::SceneObject* object = engine::CreateUIObject(parent->world(), name, parent);
  engine::UiRect(object)->Stretch();
  auto* line = object->AddComponent<engine::UIPolyline>();
  line->SetPoints(std::move(points));
  line->SetThickness(thickness);
  line->SetClosed(closed);
  line->SetColor(color);
  line->SetRaycastTarget(false);
  return line;
}

engine::Color Theme(Role role) { return ColorPaletteManager::ThemeColor(role); }

engine::Color WithAlpha(engine::Color color, float alpha) {
  color.a = alpha;
  return color;
}

engine::Label* Text(engine::SceneObject* parent, const std::string& name, const std::string& text,
                    float size, engine::Color color, bool bold) {
  engine::Label* label = engine::CreateLabel(parent, name, text, size);
  label->SetColor(color);
  label->SetRaycastTarget(false);
  if (bold) label->SetStyle(engine::kFontStyleBold);
  return label;
}

engine::Label* KeyText(engine::SceneObject* parent, const std::string& name, std::string_view key,
                       float size, engine::Color color, bool bold) {
  engine::Label* label = Text(parent, name, "", size, color, bold);
  // The Localizer goes on the label's own object because it looks for its label on its owner.
  label->Owner()->AddComponent<Localizer>()->key = std::string(key);
  return label;
}

Localizer* LocalizerOf(engine::Label* label) {
  return label ? label->Owner()->GetComponent<Localizer>() : nullptr;
}

// The label's size at the time of the call becomes the upper limit, so set the size first. The
// minimum is capped by it to keep the range in order: size 20 with `minSize` 26 gives 20 to 20.
void FitText(engine::Label* label, float minSize) {
  label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  label->SetWordWrapping(true);
  label->SetAutoSizing(true);
  label->SetFontSizeRange(std::min(minSize, label->FontSize()), label->FontSize());
}

// Walks from link to link, copying what lies between unchanged and wrapping only the words inside
// each link. At the first link that lacks its end the loop stops, and the rest of the text is
// copied as it stands.
std::string StyleLinks(const std::string& text, engine::Color color) {
  const std::string open = "<color=" + ColorPaletteManager::Hexify(color) + "><u>";
  std::string out;
  size_t at = 0;
  while (true) {
    const size_t start = text.find("<link=", at);
    // A failed search hands npos on to the next step, so the single check below covers a missing
    // tag, a missing '>' and a missing closing tag.
    const size_t tagEnd = start == std::string::npos ? start : text.find('>', start);
    const size_t close = tagEnd == std::string::npos ? tagEnd : text.find("</link>", tagEnd);
    if (close == std::string::npos) break;
    out.append(text, at, tagEnd + 1 - at);
    const std::string words = text.substr(tagEnd + 1, close - tagEnd - 1);
    // The comparison includes the colour, so a second pass with the same colour changes nothing,
    // while another colour wraps the words once more around the old markup.
    if (words.rfind(open, 0) == 0) {
      out += words;  // styled already
    } else {
      out += open + words + "</u></color>";
    }
    out += "</link>";
    // 7 is the length of "</link>", so the next search starts right behind it.
    at = close + 7;
  }
  out.append(text, at, std::string::npos);
  return out;
}

// `_styled` remembers the last result, so unchanged text costs one comparison a frame. New text
// from a Localizer differs from it and is styled again. The text written here does not set off
// another round, as it equals `_styled` by then.
void StyledLinks::OnLateFrame() {
  engine::Label* label = Owner()->GetComponent<engine::Label>();
  if (!label || label->Text() == _styled) return;
  _styled = StyleLinks(label->Text(), Theme(Role::Links));
  if (_styled != label->Text()) label->SetText(_styled);
}

// The size range is read here once, before any pass narrows it, so give the label its final range
// before adding it. The new member counts as hidden, which makes the first frame that shows it
// trigger a pass.
void SharedTextSize::Add(engine::Label* label) {
  if (!label) return;
  label->SetAutoSizing(true);
  Member member;
  member.label = label;
  member.smallest = label->FontSizeMin();
  member.largest = label->FontSizeMax();
  _members.push_back(std::move(member));
}

void SharedTextSize::OnLateFrame() {
  bool changed = false;
  for (Member& m : _members) {
    engine::Label* label = m.label.Get();
    const bool shown = label && label->Owner()->ActiveInHierarchy();
    const engine::Vector2 size = label ? label->GetRectTransform()->GetRect().size() : Vector2{};
    // A label hidden both before and now is skipped whatever its text; a visible one must match in
    // text and size. A destroyed label reads as hidden, so its loss causes one more pass for the
    // others.
    if (shown == m.shown && (!shown || (label->Text() == m.text && size == m.size))) continue;
    changed = true;
    m.shown = shown;
    if (label) m.text = label->Text(), m.size = size;
  }
  if (!changed) return;
  // Each at its own largest first, to find what fits it; then all at the smallest of those.
  float shared = 1e9f;
  for (const Member& m : _members)
    if (engine::Label* label = m.label.Get(); label && m.shown) {
      // This undoes the narrowing of the previous pass. Without it the shared size could shrink
      // but not grow back when a long text is replaced by a short one.
      label->SetFontSizeRange(m.smallest, m.largest);
      shared = std::min(shared, label->CurrentFontSize());
    }
  // If the labels fit at 48, 40 and 33, each gets 33 as its largest size. The minimum is lowered
  // too where the shared size lies below it, so that no range is turned around.
  for (const Member& m : _members)
    if (engine::Label* label = m.label.Get(); label && m.shown)
      label->SetFontSizeRange(std::min(m.smallest, shared), std::min(m.largest, shared));
}

void StayOnScreen::OnLateFrame() {
  engine::RectTransform* rect = Owner()->GetComponent<engine::RectTransform>();
  engine::SceneObject* root = Owner()->Parent();
  // Nested canvases are passed over, since the edges that count are those of the root canvas. If
  // the climb ends without one, nothing is moved.
  while (root) {
    const engine::Canvas* c = root->GetComponent<engine::Canvas>();
    if (c && c->IsRootCanvas()) break;
    root = root->Parent();
  }
  engine::RectTransform* canvas = root ? root->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect || !canvas) return;
  float minX = 1e9f, maxX = -1e9f;
  for (const engine::Vector3& corner : rect->WorldCorners()) {
    // Going through world space brings the corners into the root canvas's own coordinates, the
    // same ones its rectangle uses, whatever objects lie between.
    const float x = root->InverseTransformPoint(corner).x;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  const engine::Rect area = canvas->GetRect();
  float shift = 0;
  // With an area from -540 to 540 and a margin of 16, a left edge at -560 gives a shift of 36 to
  // the right. For a rectangle too wide for both margins the second test decides, and the right
  // edge is kept inside.
  if (minX < area.xMin() + _margin) shift = area.xMin() + _margin - minX;
  if (maxX > area.xMax() - _margin) shift = area.xMax() - _margin - maxX;
  // Shifts under half a unit are ignored, so rounding does not move the rectangle again and again.
  if (std::abs(shift) < 0.5f) return;
  const engine::Vector2 at = rect->AnchoredPosition();
  rect->SetAnchoredPosition({at.x + shift, at.y});
}

engine::Image* Panel(engine::SceneObject* parent, const std::string& name, engine::Color color,
                     const std::string& sprite) {
  engine::Image* image = engine::CreateImage(parent, name, color);
  image->SetSprite(sprite);
  image->SetRaycastTarget(false);
  return image;
}

// The world is a parameter of its own because a null parent could not supply one.
engine::Image* Panel(engine::World& world, engine::SceneObject* parent, const std::string& name,
                     engine::Color color, const std::string& sprite) {
  engine::SceneObject* object = engine::CreateUIObject(world, name, parent);
  engine::Image* image = object->AddComponent<engine::Image>();
  image->SetColor(color);
  image->SetSprite(sprite);
  image->SetRaycastTarget(false);
  return image;
}

engine::Image* Card(engine::SceneObject* parent, const std::string& name) {
  engine::Image* rim = Panel(parent, name, Theme(Role::Border), "panel_36");
  engine::Image* fill = Panel(rim->Owner(), "Fill", Theme(Role::PanelFill), "panel_32");
  // Anchored to all four corners with a size of -10, the fill is 5 units smaller than the rim on
  // each side, and that strip is the visible frame. Content added to the returned rim later is
  // drawn above the fill.
  engine::PlaceRect(fill->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-10, -10});
  return rim;
}

engine::ButtonParts Button(engine::SceneObject* parent, const std::string& name,
                           std::string_view key, ButtonStyle style, float fontSize) {
  engine::ButtonParts b = engine::CreateButton(parent, name, "", fontSize);
  b.image->SetSprite("panel_28");
  b.label->SetStyle(engine::kFontStyleBold);
  switch (style) {
    case ButtonStyle::Primary:
      b.image->SetColor(Theme(Role::Highlight));
      b.label->SetColor(Theme(Role::CardBlack));
      break;
    case ButtonStyle::Secondary: {
      b.image->SetColor(Theme(Role::BannerColorDefault));
      b.label->SetColor(Theme(Role::BodyPrimary));
      engine::Image* rim = Panel(b.object, "Rim", Theme(Role::Border), "outline_28");
      rim->GetRectTransform()->Stretch();
      // The rim is created after the button's label, and later siblings draw on top, so it is
      // moved to the front of the order to lie beneath the text.
      rim->Owner()->SetAsFirstSibling();
      break;
    }
    case ButtonStyle::Quiet:
      // Quiet buttons keep their image and only make it fully transparent.
      b.image->SetColor(engine::Color(0, 0, 0, 0));
      b.label->SetColor(Theme(Role::BodyHighlight));
      break;
  }
  // Leaves 28 units free at the left and right and 10 at the top and bottom.
  engine::PlaceRect(b.label->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-56, -20});
  b.label->SetWordWrapping(false);
  b.label->SetAutoSizing(true);
  // A `fontSize` of 48 gives a range of 26 to 48; one below 26 becomes both ends of the range.
  b.label->SetFontSizeRange(std::min(26.0f, fontSize), fontSize);
  // Without a key no Localizer is added, so a caller can set the label's text itself.
  if (!key.empty()) b.label->Owner()->AddComponent<Localizer>()->key = std::string(key);
  return b;
}

engine::Dropdown* Dropdown(engine::SceneObject* parent, const std::string& name, float fontSize) {
  engine::Image* face = engine::CreateImage(parent, name, Theme(Role::BannerColorDefault));
  face->SetSprite("panel_28");
  engine::SceneObject* object = face->Owner();
  engine::Image* rim = Panel(object, "Rim", Theme(Role::Border), "outline_28");
  rim->GetRectTransform()->Stretch();
  engine::Label* caption = Text(object, "Caption", "", fontSize, Theme(Role::BodyPrimary), true);
  // 140 units narrower and moved 30 to the left, the caption leaves 40 free on the left and 100 on
  // the right. The arrow takes up 40 to 80 units from the right edge, so the two do not meet.
  engine::PlaceRect(caption->GetRectTransform(), {0, 0}, {1, 1}, {-30, 0}, {-140, -16});
  caption->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  caption->SetAutoSizing(true);
  caption->SetFontSizeRange(std::min(26.0f, fontSize), fontSize);
  engine::Image* arrow = Panel(object, "Arrow", Theme(Role::BodyHighlight), "triangle_down");
  engine::PlaceRect(arrow->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-60, 0}, {40, 28});
  auto* dropdown = object->AddComponent<engine::Dropdown>();
  dropdown->SetTargetGraphic(face);
  dropdown->SetCaptionText(caption);
  dropdown->SetItemHeight(110);
  engine::Handle<engine::Dropdown> self(dropdown);
  // The list is coloured each time it is shown, so the highlighted row follows the value at that
  // moment. The handle lets the callback end quietly if the drop-down is gone.
  dropdown->shown.AddBound(dropdown, [self] {
    engine::Dropdown* d = self.Get();
    engine::SceneObject* list = d ? d->ListObject() : nullptr;
    if (!list) return;
    if (auto* back = list->GetComponent<engine::Image>()) {
      back->SetColor(Theme(Role::Border));
      back->SetSprite("panel_20");
    }
    for (int i = 0; i < static_cast<int>(d->Options().size()); ++i) {
      engine::Toggle* item = d->ItemToggle(i);
      if (!item) continue;
      auto* rect = item->Owner()->GetComponent<engine::RectTransform>();
      // Works from the size and position it finds, so it counts on rows laid out afresh for each
      // opening. A row 110 high becomes 104, which leaves a gap of 6 between neighbours.
      rect->SetSizeDelta({-8, rect->SizeDelta().y - 6});
      rect->SetAnchoredPosition({0, rect->AnchoredPosition().y - 4});
      if (auto* bg = item->Owner()->GetComponent<engine::Image>()) {
        bg->SetSprite("panel_16");
        bg->SetColor(i == d->Value() ? Theme(Role::BannerColorPositive) : Theme(Role::PanelFill));
      }
      if (auto* label = item->Owner()->GetComponentInChildren<engine::Label>()) {
        label->SetColor(Theme(Role::BodyPrimary));
        label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
      }
    }
  });
  return dropdown;
}

// Returns only the main part of the icon; recolouring it leaves teeth, handles and other extra
// parts in the colour given here.
engine::Graphic* Icon(engine::SceneObject* parent, const std::string& name, IconKind kind,
                      engine::Color color) {
  engine::SceneObject* root = engine::CreateUIObject(parent->world(), name, parent);
  engine::UiRect(root)->Stretch();
  const engine::Rect area = engine::UiRect(parent)->GetRect();
  // Points scale with the rectangle, but line thickness is in units and fixed here from the
  // shorter side, so `parent` needs its final size before the call. The floor of 1 keeps lines
  // from vanishing in an empty rectangle.
  const float side = std::max(1.0f, std::min(area.width, area.height));
  engine::Graphic* main = nullptr;
  switch (kind) {
    case IconKind::Back:
      main = Polygon(root, "Arrow",
                     {{0.1f, 0.5f}, {0.48f, 0.88f}, {0.48f, 0.64f}, {0.9f, 0.64f}, {0.9f, 0.36f},
                      {0.48f, 0.36f}, {0.48f, 0.12f}},
                     color);
      break;
    case IconKind::Settings: {
      main = Polyline(root, "Ring", Arc(0.26f, 0, 360, 48), side * 0.14f, true, color);
      for (int i = 0; i < 8; ++i) {
        const float a = i * 45.0f;
        // The teeth begin at 0.30, inside the ring's outer edge at about 0.33, so no gap shows.
        // The smaller angle at the larger radius keeps a tooth almost evenly wide, about 0.155 at
        // the root and 0.167 at the tip.
        Polygon(root, "Tooth",
                {Polar(0.30f, a - 15), Polar(0.48f, a - 10), Polar(0.48f, a + 10),
                 Polar(0.30f, a + 15)},
                color);
      }
      break;
    }
    case IconKind::Trophy:
      main = Polygon(root, "Cup",
                     {{0.22f, 0.88f}, {0.78f, 0.88f}, {0.76f, 0.62f}, {0.68f, 0.48f},
                      {0.56f, 0.40f}, {0.56f, 0.26f}, {0.70f, 0.20f}, {0.70f, 0.10f},
                      {0.30f, 0.10f}, {0.30f, 0.20f}, {0.44f, 0.26f}, {0.44f, 0.40f},
                      {0.32f, 0.48f}, {0.24f, 0.62f}},
                     color);
      Polyline(root, "HandleLeft", {{0.24f, 0.80f}, {0.10f, 0.78f}, {0.12f, 0.62f}, {0.28f, 0.54f}},
               side * 0.07f, false, color);
      Polyline(root, "HandleRight",
               {{0.76f, 0.80f}, {0.90f, 0.78f}, {0.88f, 0.62f}, {0.72f, 0.54f}}, side * 0.07f,
               false, color);
      break;
    case IconKind::Star:
      main = Polygon(root, "Star", Star(0.48f, 0.2f), color);
      break;
    case IconKind::Lock:
      main = Polygon(root, "Body", {{0.18f, 0.08f}, {0.82f, 0.08f}, {0.82f, 0.52f}, {0.18f, 0.52f}},
                     color);
      Polyline(root, "Shackle",
               {{0.32f, 0.52f}, {0.32f, 0.68f}, {0.38f, 0.82f}, {0.5f, 0.88f}, {0.62f, 0.82f},
                {0.68f, 0.68f}, {0.68f, 0.52f}},
               side * 0.1f, false, color);
      break;
    case IconKind::Stats: {
      const float heights[] = {0.45f, 0.8f, 0.6f};
      for (int i = 0; i < 3; ++i) {
        // The bars span 0.1 to 0.3, 0.4 to 0.6 and 0.7 to 0.9; the first one made is the part
        // returned.
        const float x = 0.1f + i * 0.3f;
        engine::Graphic* bar =
            Polygon(root, "Bar", {{x, 0.1f}, {x + 0.2f, 0.1f}, {x + 0.2f, heights[i]}, {x, heights[i]}},
                    color);
        if (!main) main = bar;
      }
      break;
    }
    case IconKind::Globe:
      main = Polyline(root, "Rim", Arc(0.42f, 0, 360, 48), side * 0.07f, true, color);
      Polyline(root, "Meridian", {{0.5f, 0.08f}, {0.5f, 0.92f}}, side * 0.06f, false, color);
      Polyline(root, "Equator", {{0.08f, 0.5f}, {0.92f, 0.5f}}, side * 0.06f, false, color);
      {
        std::vector<Vector2> left, right;
        for (int i = 0; i <= 16; ++i) {
          // The sine is 0 at both ends and 1 halfway, so the two curves meet at the poles, y 0.08
          // and 0.92, and bulge 0.2 to either side at the equator.
          const float t = kPi * i / 16;
          left.push_back({0.5f - 0.2f * std::sin(t), 0.08f + 0.84f * i / 16});
          right.push_back({0.5f + 0.2f * std::sin(t), 0.08f + 0.84f * i / 16});
        }
        Polyline(root, "West", left, side * 0.05f, false, color);
        Polyline(root, "East", right, side * 0.05f, false, color);
      }
      break;
    case IconKind::Offline: {
      std::vector<Vector2> outer, inner;
      // Lowering the arcs by 0.22 puts their common centre at y 0.28, where the dot sits, and the
      // top of the outer arc at 0.70.
      for (Vector2 p : Arc(0.42f, 45, 135, 16)) outer.push_back({p.x, p.y - 0.22f});
      for (Vector2 p : Arc(0.24f, 45, 135, 12)) inner.push_back({p.x, p.y - 0.22f});
      main = Polyline(root, "Outer", outer, side * 0.08f, false, color);
      Polyline(root, "Inner", inner, side * 0.08f, false, color);
      std::vector<Vector2> dot = Arc(0.07f, 0, 360, 16);
      for (Vector2& p : dot) p.y -= 0.22f;
      Polygon(root, "Dot", dot, color);
      // The slash takes the palette's negative colour and ignores `color`, so it stands out from
      // the signal.
      Polyline(root, "Slash", {{0.16f, 0.86f}, {0.84f, 0.14f}}, side * 0.08f, false,
               Theme(Role::ProgressNegative));
      break;
    }
    case IconKind::Play:
      main = Polygon(root, "Triangle", {{0.24f, 0.1f}, {0.88f, 0.5f}, {0.24f, 0.9f}}, color);
      break;
    case IconKind::Refresh: {
      // 110 to 400 degrees covers 290 and leaves a gap of 70 at the upper right. The head sits on
      // the arc's first point, about (0.38, 0.82).
      std::vector<Vector2> arc = Arc(0.34f, 110, 400, 36);
      main = Polyline(root, "Arc", arc, side * 0.1f, false, color);
      const Vector2 tip = arc.front();
      Polygon(root, "Head",
              {{tip.x - 0.16f, tip.y + 0.1f}, {tip.x + 0.12f, tip.y + 0.2f}, {tip.x + 0.06f, tip.y - 0.12f}},
              color);
      break;
    }
    case IconKind::Person: {
      std::vector<Vector2> head = Arc(0.19f, 0, 360, 32);
      for (Vector2& p : head) p.y += 0.2f;
      main = Polygon(root, "Head", head, color);
      // The half disc closes along its flat side and is lowered to span y 0.08 to 0.46; the head
      // spans 0.51 to 0.89, so a narrow gap parts them.
      std::vector<Vector2> body = Arc(0.38f, 0, 180, 24);
      for (Vector2& p : body) p.y -= 0.42f;
      Polygon(root, "Body", body, color);
      break;
    }
  }
  return main;
}

engine::ButtonParts RoundButton(engine::SceneObject* parent, const std::string& name, IconKind kind,
                                engine::Vector2 anchor, engine::Vector2 at, float size,
                                float iconSize) {
  engine::ButtonParts b = Button(parent, name, "", ButtonStyle::Secondary);
  b.image->SetSprite("circle");
  // Relies on the Secondary style naming its outline child "Rim"; the square outline is swapped
  // for a ring to match the round face.
  if (engine::SceneObject* rim = b.object->FindChild("Rim"))
    rim->GetComponent<engine::Image>()->SetSprite("ring");
  At(engine::UiRect(b.object), anchor, at, {size, size});
  engine::SceneObject* area = engine::CreateUIObject(parent->world(), "IconArea", b.object);
  // The area is sized before Icon runs, because Icon takes its line thickness from this rectangle.
  At(engine::UiRect(area), {0.5f, 0.5f}, {0, 0}, {iconSize, iconSize});
  Icon(area, "Icon", kind, Theme(Role::BodyHighlight));
  return b;
}

void At(engine::RectTransform* rect, engine::Vector2 anchor, engine::Vector2 position,
        engine::Vector2 size) {
  // Using one anchor for both corners makes `size` the real size and not a difference from the
  // parent's.
  engine::PlaceRect(rect, anchor, anchor, position, size);
}

engine::SceneObject* NotificationDot(engine::SceneObject* parent, const std::string& name,
                                     engine::Vector2 anchor, float diameter) {
  engine::Image* rim = Panel(parent, name, Theme(Role::BodyPrimary), "circle");
  engine::PlaceRect(rim->GetRectTransform(), anchor, anchor, {0, 0}, {diameter, diameter});
  engine::Image* dot = Panel(rim->Owner(), "Dot", Theme(Role::BadgeNotification), "circle");
  // The disc is 22% smaller than the rim: a diameter of 50 gives a disc of 39 and a white edge of
  // 5.5 all round.
  engine::PlaceRect(dot->GetRectTransform(), {0, 0}, {1, 1}, {0, 0},
                    {-diameter * 0.22f, -diameter * 0.22f});
  return rim->Owner();
}

}  // namespace AppLook
