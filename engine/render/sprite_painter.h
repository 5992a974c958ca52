#pragma once
// Sprites the renderer paints itself, by name, at the pixel size they are drawn at.
//
// Names (an image's sprite name; a label's inline sprite name):
//   ""                     no sprite: the image is a solid rectangle in its colour
//   "panel", "panel_N"     rounded rectangle, corner radius N UI units (default 24)
//   "outline", "outline_N" border of a rounded rectangle, 4 units thick, radius N (default 24)
//   "circle", "ring"       ellipse filling the rectangle; its border (a tenth of the short side)
//   "check", "cross"       a check mark; an X
//   "triangle_up", "triangle_down", "triangle_left", "triangle_right"
//   "suit_c", "suit_d", "suit_h", "suit_s"   club, diamond, heart, spade, centred in a square
//   "value_R"              a card value in bold type: R is 2..9, T (drawn "10"), J, Q, K or A;
//                          every value stands as high as the others in one box (a J's or a Q's
//                          tail squeezed under it)
//   "card_Rs"              a card face: value R as above, suit s in c d h s ("card_Th",
//                          "card_As"; the card text form of the poker layer)
//   "card_back", "card_blank"                the back of a card; a face with nothing on it
//   "icon_N"               a figure's icon, N one of cards, star, crown, bars, flame, clock, check,
//                          percent, bolt, fold, stack, flag
// Everything but the card faces, backs and blanks is painted white so the image colour tints
// it; cards come in their own colours (white face, red hearts and diamonds, black clubs and
// spades), which the image colour multiplies. Edges are anti-aliased.
// Card values need the fonts (font_system.h); without them a card face shows its suits only.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class TtfFontMetrics;

// Straight-alpha 0xAARRGGBB pixels, top row first.
struct SpriteBitmap {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // A card value's row its letters stand on (a J's or a Q's tail goes below); -1 elsewhere.
  int baseline = -1;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool IsProceduralSprite(std::string_view name);

// A bitmap of one colour (0xAARRGGBB).
SpriteBitmap SolidBitmap(int width, int height, uint32_t argb = 0xFFFFFFFFu);

// Multiplies the bitmap's alpha by its coverage of the polygon (pixel coordinates, y down; any
// simple polygon), with anti-aliased edges. An empty polygon clears the bitmap.
void MaskWithPolygon(SpriteBitmap& bitmap, const std::vector<std::pair<float, float>>& polygon);

// Makes the bitmap a white stroke along the poly-line (pixel coordinates, y down): every pixel
// within `halfWidth` of a segment, with round joins and ends and anti-aliased edges; `closed`
// joins the last point to the first. Everything else becomes transparent.
void PaintStroke(SpriteBitmap& bitmap, const std::vector<std::pair<float, float>>& points,
                 float halfWidth, bool closed);

// Paints `name` at width × height pixels; `pixelsPerUnit` converts radii and strokes given in
// UI units. Nothing for an unknown name or an empty size.
std::optional<SpriteBitmap> PaintSprite(std::string_view name, int width, int height,
                                        float pixelsPerUnit, const TtfFontMetrics* fonts);

}  // namespace engine
