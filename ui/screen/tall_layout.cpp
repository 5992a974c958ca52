/*
 * Changes a rectangle's vertical anchors and corrects its offsets so that its edges stay put in a
 * parent of the reference height.
 */
#include "ui/screen/tall_layout.h"

namespace TallLayout {

void AnchorInHeight(engine::RectTransform* rect, float bottomShare, float topShare) {
  if (!rect) return;
  // An edge lies at anchor × height + offset.
  const engine::Vector2 min = rect->AnchorMin(), max = rect->AnchorMax();
  engine::Vector2 offsetMin = rect->OffsetMin(), offsetMax = rect->OffsetMax();
  // Moving an anchor from 0.5 to 0 lowers it by 960 units at the reference height, so the offset
  // gains 960.
  offsetMin.y += (min.y - bottomShare) * kReferenceHeight;
  offsetMax.y += (max.y - topShare) * kReferenceHeight;
  rect->SetAnchors({min.x, bottomShare}, {max.x, topShare});
  rect->SetOffsetMin(offsetMin);
  rect->SetOffsetMax(offsetMax);
}

}  // namespace TallLayout
