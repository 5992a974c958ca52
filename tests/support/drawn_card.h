#pragma once
// What a picture shows of a hold'em card view (poker/widgets/card_controller.h) on a screen-space
// overlay canvas (world units are pixels): its face (the suit drawn in the card's colour at the
// suit's centre), its back (the back's blue over most of the card), or neither (an empty or
// hidden view).
//
//   EXPECT_EQ(testing_support::DrawnSide(shot, *hand->_cardControllers[0]), Side::Face);

#include <cstdlib>
#include <ostream>

#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "poker/widgets/card_controller.h"

namespace testing_support {

enum class Side { Nothing, Face, Back };

inline std::ostream& operator<<(std::ostream& out, Side side) {
  return out << (side == Side::Face ? "face" : side == Side::Back ? "back" : "nothing");
}

inline Side DrawnSide(const engine::Snapshot& shot, const TablePoker::CardController& card) {
  const engine::RectTransform* rect = card.Owner()->GetComponent<engine::RectTransform>();
  if (!rect || !card.Owner()->ActiveInHierarchy()) return Side::Nothing;
  // The back: blue well over red and green, the felt and the faces have none of it.
  const engine::Rect r = rect->GetRect();
  int samples = 0, blue = 0;
  for (float v = 0.1f; v < 0.95f; v += 0.1f)
    for (float u = 0.1f; u < 0.95f; u += 0.1f) {
      const engine::Vector3 p = rect->LocalToWorld({r.xMin() + r.width * u, r.yMin() + r.height * v, 0});
      const engine::Color32 c = shot.AtScreenPoint(p.x, p.y);
      ++samples;
      blue += c.b > c.r + 50 && c.b > c.g + 30;
    }
  if (blue * 2 > samples) return Side::Back;
  // The face: the suit's colour at the middle of the suit (every suit's shape is solid there).
  const engine::Graphic* suit = card._suitImage.Get();
  if (!suit || !suit->Owner()->ActiveInHierarchy()) return Side::Nothing;
  const engine::RectTransform* s = suit->GetRectTransform();
  const engine::Rect sr = s->GetRect();
  const engine::Vector3 centre = s->LocalToWorld({sr.center().x, sr.center().y, 0});
  const engine::Color32 seen = shot.AtScreenPoint(centre.x, centre.y);
  engine::Color colour = suit->GetColor();
  // A dimmed card: its mask over the suit.
  const engine::SceneObject* fade = card._fadeMask.Get();
  if (const engine::Graphic* mask = fade && fade->ActiveInHierarchy() ? fade->GetComponent<engine::Graphic>() : nullptr) {
    const engine::Color m = mask->GetColor();
    colour = engine::Color::Lerp(colour, {m.r, m.g, m.b, 1}, m.a);
  }
  const engine::Color32 ink = colour.ToColor32();
  const int off = std::abs(seen.r - ink.r) + std::abs(seen.g - ink.g) + std::abs(seen.b - ink.b);
  return off < 60 ? Side::Face : Side::Nothing;
}

}  // namespace testing_support
