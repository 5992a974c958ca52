#pragma once
// Screens are laid out for the 1080 × 1920 reference; a screen taller than 9:16 keeps the
// reference width and grows in height (camera_and_canvas_values.h). These re-anchor a rectangle
// placed for the reference height so that a taller parent spreads its extra height: an edge
// anchored at share s of the parent's height (0 bottom, 1 top) lies where it lay at the
// reference height, moved down by (1 − s) of the extra height. 1 keeps it under the top, 0 over
// the bottom, 0.5 in the middle; a rectangle whose edges get different shares grows.
//
//   AnchorInHeight(buttons, 0);           // the play buttons stay over the bottom edge
//   AnchorInHeight(table, 0.15f, 0.85f);  // the table grows with the screen

#include "engine/ui/rect_transform.h"

namespace TallLayout {

inline constexpr float kReferenceHeight = 1920;

// Re-anchors the bottom edge at `bottomShare` and the top edge at `topShare` of the parent's
// height, keeping both where they lie in a parent of the reference height.
void AnchorInHeight(engine::RectTransform* rect, float bottomShare, float topShare);
inline void AnchorInHeight(engine::RectTransform* rect, float share) {
  AnchorInHeight(rect, share, share);
}

}  // namespace TallLayout
