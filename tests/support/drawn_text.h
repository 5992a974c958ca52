#pragma once
// What a picture shows of a label on a screen-space overlay canvas (world units are pixels): the
// characters its layout keeps visible (a truncated tail left out), their box on the screen and
// how many pixels of that box carry the characters' colour. A label drawn where it belongs has
// ink there; one left out, covered, masked, faded or moved elsewhere has none.
//
//   const testing_support::DrawnText name = testing_support::Drawn(picture.shot, *row->_nameText);
//   EXPECT_EQ(name.text, "Mira_K");
//   EXPECT_GT(name.ink, 20);

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/material.h"
#include "engine/ui/rect_transform.h"

namespace testing_support {

struct DrawnText {
  std::string text;  // the visible characters in order, with the blanks between them
  engine::Rect box;  // their screen box, origin bottom-left; empty when nothing is visible
  int ink = 0;       // pixels of the box within `tolerance` of the characters' opaque colour
};

inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The words a text shows: its rich-text tags left out, a wrapped line's end or a no-break space
// read as a space. Compares a label's text with what `Drawn` read of it.
inline std::vector<std::string> Words(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && text.find('>', i) != std::string::npos) {
      i = text.find('>', i);
      plain += ' ';
    } else if (text.compare(i, 2, "\xC2\xA0") == 0) {
      plain += ' ';
      ++i;
    } else {
      plain += text[i];
    }
  }
  std::istringstream in(plain);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

inline DrawnText Drawn(const engine::Snapshot& shot, engine::Label& label, int tolerance = 60) {
  DrawnText drawn;
  if (!label.Owner() || !label.Owner()->ActiveInHierarchy() || !label.IsActiveAndEnabled())
    return drawn;
  const engine::TextInfo& info = label.GetTextInfo();
  engine::RectTransform* rect = label.GetRectTransform();
  std::string pendingSpaces;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  engine::Color32 colour;
  const int count = std::min(info.characterCount, static_cast<int>(info.characterInfo.size()));
  for (int i = 0; i < count; ++i) {
    const engine::CharacterInfo& c = info.characterInfo[static_cast<size_t>(i)];
    if (!c.isVisible) {
      if (any) AppendUtf8(pendingSpaces, c.character);  // a blank between visible characters
      continue;
    }
    drawn.text += pendingSpaces;
    pendingSpaces.clear();
    AppendUtf8(drawn.text, c.character);
    // Where and in which colour the renderer puts the character: its mesh quad, else its corners.
    const engine::MeshInfo* mesh =
        c.materialReferenceIndex >= 0 && c.materialReferenceIndex < info.MaterialCount()
            ? &info.meshInfo[static_cast<size_t>(c.materialReferenceIndex)]
            : nullptr;
    const size_t v = static_cast<size_t>(std::max(c.vertexIndex, 0));
    const bool quad = mesh && c.vertexIndex >= 0 && v + 4 <= mesh->vertices.size();
    const engine::Vector3 corners[4] = {
        quad ? mesh->vertices[v] : c.bottomLeft, quad ? mesh->vertices[v + 1] : c.topLeft,
        quad ? mesh->vertices[v + 2] : c.topRight, quad ? mesh->vertices[v + 3] : c.bottomRight};
    for (const engine::Vector3& corner : corners) {
      const engine::Vector3 p = rect->LocalToWorld(corner);
      if (!any) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        colour = quad && v < mesh->colors32.size() ? mesh->colors32[v] : c.color;
        any = true;
      }
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
      y1 = std::max(y1, p.y);
    }
  }
  if (!any) return drawn;
  drawn.box = engine::Rect::MinMax(x0, y0, x1, y1);
  // The first character's colour as drawn (vertex colour, tint, material colour, the alpha of
  // the label and its canvas groups) over the background around the box: a label faded away, or
  // one in the background's own colour, leaves no pixels of it.
  const engine::Color tint = label.TintColor();
  const engine::Color material = label.MaterialRef().Params().color;
  const engine::Color vertex = colour.ToColor();
  const float alpha =
      std::clamp(vertex.a * tint.a * material.a * label.InheritedAlpha(), 0.0f, 1.0f);
  // The background: of the points just outside the box's corners, the one least like the text.
  auto distance = [](engine::Color32 p, int r, int g, int b) {
    return std::abs(p.r - r) + std::abs(p.g - g) + std::abs(p.b - b);
  };
  const int textR = static_cast<int>(std::clamp(vertex.r * tint.r * material.r, 0.0f, 1.0f) * 255),
            textG = static_cast<int>(std::clamp(vertex.g * tint.g * material.g, 0.0f, 1.0f) * 255),
            textB = static_cast<int>(std::clamp(vertex.b * tint.b * material.b, 0.0f, 1.0f) * 255);
  engine::Color32 under = shot.AtScreenPoint(x0 - 1.5f, y0 - 1.5f);
  for (const engine::Vector2 at :
       {engine::Vector2{x1 + 1.5f, y0 - 1.5f}, engine::Vector2{x0 - 1.5f, y1 + 1.5f},
        engine::Vector2{x1 + 1.5f, y1 + 1.5f}}) {
    const engine::Color32 p = shot.AtScreenPoint(at.x, at.y);
    if (distance(p, textR, textG, textB) > distance(under, textR, textG, textB)) under = p;
  }
  auto channel = [&](float v, float t, float m, uint8_t background) {
    const float drawnValue = std::clamp(v * t * m, 0.0f, 1.0f) * 255;
    return static_cast<int>(drawnValue * alpha + background * (1 - alpha) + 0.5f);
  };
  const int r = channel(vertex.r, tint.r, material.r, under.r),
            g = channel(vertex.g, tint.g, material.g, under.g),
            b = channel(vertex.b, tint.b, material.b, under.b);
  if (alpha < 0.25f || distance(under, r, g, b) < 40) return drawn;
  for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
    for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
      const engine::Color32 p =
          shot.AtScreenPoint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      if (distance(p, r, g, b) <= tolerance) ++drawn.ink;
    }
  return drawn;
}

}  // namespace testing_support
