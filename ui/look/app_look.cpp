#include "ui/look/app_look.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/font_metrics.h"

namespace AppLook {

namespace {

using engine::Vector2;

constexpr float kPi = 3.14159265f;

Vector2 Polar(float radius, float degrees) {
  const float a = degrees * kPi / 180.0f;
  return {0.5f + radius * std::cos(a), 0.5f + radius * std::sin(a)};
}

std::vector<Vector2> Arc(float radius, float fromDegrees, float toDegrees, int steps) {
  std::vector<Vector2> points;
  for (int i = 0; i <= steps; ++i)
    points.push_back(Polar(radius, fromDegrees + (toDegrees - fromDegrees) * i / steps));
  return points;
}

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
  label->Owner()->AddComponent<Localizer>()->key = std::string(key);
  return label;
}

Localizer* LocalizerOf(engine::Label* label) {
  return label ? label->Owner()->GetComponent<Localizer>() : nullptr;
}

void FitText(engine::Label* label, float minSize) {
  label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  label->SetWordWrapping(true);
  label->SetAutoSizing(true);
  label->SetFontSizeRange(std::min(minSize, label->FontSize()), label->FontSize());
}

engine::Image* Panel(engine::SceneObject* parent, const std::string& name, engine::Color color,
                     const std::string& sprite) {
  engine::Image* image = engine::CreateImage(parent, name, color);
  image->SetSprite(sprite);
  image->SetRaycastTarget(false);
  return image;
}

engine::Image* Card(engine::SceneObject* parent, const std::string& name) {
  engine::Image* rim = Panel(parent, name, Theme(Role::Border), "panel_36");
  engine::Image* fill = Panel(rim->Owner(), "Fill", Theme(Role::PanelFill), "panel_32");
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
      rim->Owner()->SetAsFirstSibling();
      break;
    }
    case ButtonStyle::Quiet:
      b.image->SetColor(engine::Color(0, 0, 0, 0));
      b.label->SetColor(Theme(Role::BodyHighlight));
      break;
  }
  engine::PlaceRect(b.label->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-56, -20});
  b.label->SetWordWrapping(false);
  b.label->SetAutoSizing(true);
  b.label->SetFontSizeRange(std::min(26.0f, fontSize), fontSize);
  if (!key.empty()) b.label->Owner()->AddComponent<Localizer>()->key = std::string(key);
  return b;
}

engine::Graphic* Icon(engine::SceneObject* parent, const std::string& name, IconKind kind,
                      engine::Color color) {
  engine::SceneObject* root = engine::CreateUIObject(parent->world(), name, parent);
  engine::UiRect(root)->Stretch();
  const engine::Rect area = engine::UiRect(parent)->GetRect();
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
      for (Vector2 p : Arc(0.42f, 45, 135, 16)) outer.push_back({p.x, p.y - 0.22f});
      for (Vector2 p : Arc(0.24f, 45, 135, 12)) inner.push_back({p.x, p.y - 0.22f});
      main = Polyline(root, "Outer", outer, side * 0.08f, false, color);
      Polyline(root, "Inner", inner, side * 0.08f, false, color);
      std::vector<Vector2> dot = Arc(0.07f, 0, 360, 16);
      for (Vector2& p : dot) p.y -= 0.22f;
      Polygon(root, "Dot", dot, color);
      Polyline(root, "Slash", {{0.16f, 0.86f}, {0.84f, 0.14f}}, side * 0.08f, false,
               Theme(Role::ProgressNegative));
      break;
    }
    case IconKind::Play:
      main = Polygon(root, "Triangle", {{0.24f, 0.1f}, {0.88f, 0.5f}, {0.24f, 0.9f}}, color);
      break;
    case IconKind::Refresh: {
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
      std::vector<Vector2> body = Arc(0.38f, 0, 180, 24);
      for (Vector2& p : body) p.y -= 0.42f;
      Polygon(root, "Body", body, color);
      break;
    }
  }
  return main;
}

engine::SceneObject* NotificationDot(engine::SceneObject* parent, const std::string& name,
                                     engine::Vector2 anchor, float diameter) {
  engine::Image* rim = Panel(parent, name, Theme(Role::BodyPrimary), "circle");
  engine::PlaceRect(rim->GetRectTransform(), anchor, anchor, {0, 0}, {diameter, diameter});
  engine::Image* dot = Panel(rim->Owner(), "Dot", Theme(Role::BadgeNotification), "circle");
  engine::PlaceRect(dot->GetRectTransform(), {0, 0}, {1, 1}, {0, 0},
                    {-diameter * 0.22f, -diameter * 0.22f});
  return rim->Owner();
}

}  // namespace AppLook
