/*
 * Works out the tint, material and rectangle of UI elements, sprite sizes, and the outline of
 * partly filled images. A fade is kept as two colours, a start time and a duration, and
 * TintColor() computes the tint from them on demand, so nothing has to tick it. Sprite sizes come
 * from one process-wide table by name; a changed sprite, like enabling or disabling a graphic,
 * asks for a new layout. For radial fills, FillPolygon() picks centre and angles, RadialFan() adds
 * the corners passed, and BoundaryPoint() puts each angle on the rectangle's edge.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

const Material& Graphic::DefaultMaterialRef() {
  // Holding the shared pointer for the whole run keeps the returned reference valid.
  static const std::shared_ptr<Material> keep = Material::Default();
  return *keep;
}

Material& Graphic::MaterialInstance() {
  // SetMaterial() clears the flag, so the next call copies the newly assigned material instead of
  // changing one that others may share.
  if (!ownsInstance_ || !material_) {
    material_ = Material::Instance(MaterialRef());
    ownsInstance_ = true;
  }
  return *material_;
}

std::shared_ptr<Material> Graphic::GetMaterial() const {
  return material_ ? material_ : Material::Default();
}

// A fade is read off the clock it runs on, as that clock stood when the frame phase began (so
// it advances there, once per frame): graphics need no work in frames.
float Graphic::FadeClock() const {
  const Time& t = time();
  return fadeUnscaled_ ? t.FramePhaseUnscaledTime() : t.FramePhaseTime();
}

Color Graphic::TintColor() const {
  if (!fading_) return tint_;
  // The duration is above zero here, since CrossFadeColor() starts no fade otherwise. A fade begun
  // at 10 s over 0.5 s is halfway at 10.25 s; from 10.5 s on the end colour is returned, even
  // though fading_ stays set.
  float t = (FadeClock() - fadeStart_) / fadeDuration_;
  return t >= 1 ? fadeTo_ : Color::Lerp(fadeFrom_, fadeTo_, t);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // Read before the fade fields are overwritten, so a fade that interrupts another starts from the
  // colour reached so far and does not jump.
  Color current = TintColor();
  if (!useAlpha) target.a = current.a;
  // An inactive graphic takes the target at once, as OnDisabled() does with a fade under way.
  if (duration <= 0 || !IsActiveAndEnabled()) {
    tint_ = target;
    fading_ = false;
    return;
  }
  fadeFrom_ = current;
  fadeTo_ = target;
  fadeDuration_ = duration;
  fadeUnscaled_ = ignoreTimeScale;
  // fadeUnscaled_ must be set first, because FadeClock() uses it to choose the clock.
  fadeStart_ = FadeClock();
  tint_ = target;
  fading_ = true;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // The colour channels are taken as they stand now, so a colour fade under way stops at the shade
  // it has reached.
  Color target = TintColor();
  target.a = alpha;
  CrossFadeColor(target, duration, ignoreTimeScale, true);
}

// Graphics report layout sizes (an image its sprite's): the groups above see them change.
void Graphic::OnEnabled() {
  LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void Graphic::OnDisabled() {
  if (fading_) {
    tint_ = fadeTo_;
    fading_ = false;
  }
  LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

float Graphic::InheritedAlpha() const {
  return CanvasGroup::AlphaOf(Owner());
}

Color Graphic::EffectiveColor() const {
  Color c{color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
  c.a *= InheritedAlpha();
  return c;
}

RectTransform* Graphic::GetRectTransform() const {
  return Owner() ? Owner()->GetComponent<RectTransform>() : nullptr;
}

Canvas* Graphic::GetCanvas() const {
  for (SceneObject* p = Owner(); p; p = p->Parent())
    for (Canvas* c : p->GetComponents<Canvas>())
      if (c->Enabled()) return c;
  return nullptr;
}

std::array<Vector3, 4> Graphic::WorldCorners() const {
  RectTransform* rt = GetRectTransform();
  return rt ? rt->WorldCorners() : std::array<Vector3, 4>{};
}

bool Graphic::Raycast(Vector2 screen, const Camera* camera) const {
  RectTransform* rt = GetRectTransform();
  return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, camera);
}

// --- Sprites ----------------------------------------------------------------------------------

static std::map<std::string, SpriteInfo>& SpriteTable() {
  static std::map<std::string, SpriteInfo> table;
  return table;
}

void Sprites::Register(const std::string& name, SpriteInfo info) {
  SpriteTable()[name] = info;
}

// The pointer refers into the table: it survives later registrations, which may change its
// contents, but not Clear().
const SpriteInfo* Sprites::Find(const std::string& name) {
  auto it = SpriteTable().find(name);
  return it == SpriteTable().end() ? nullptr : &it->second;
}

void Sprites::Clear() {
  SpriteTable().clear();
}

// --- Image ------------------------------------------------------------------------------------

void Image::SetSprite(std::string name) {
  if (name == sprite_) return;
  sprite_ = std::move(name);
  LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

Vector2 Image::SpriteSize() const {
  const SpriteInfo* info = Sprites::Find(sprite_);
  return info ? info->size : Vector2{};
}

void Image::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  // An unregistered sprite leaves the rectangle alone rather than collapsing it to the zero size
  // SpriteSize() reports.
  if (!rt || !Sprites::Find(sprite_)) return;
  rt->SetAnchorMax(rt->AnchorMin());
  rt->SetSizeDelta(SpriteSize());
}

namespace {

// Follows a ray from c to the nearest edge it meets. In a 100 by 50 rectangle at the origin, from
// the centre at 45 degrees, the top edge is nearer than the right one, giving (75, 50). Directions
// almost parallel to an edge skip that edge, which avoids dividing by nearly zero.
Vector2 BoundaryPoint(const Rect& r, Vector2 c, float degrees) {
  float a = degrees * mathf::kDeg2Rad;
  float dx = std::cos(a), dy = std::sin(a);
  float t = INFINITY;
  if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
  if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
  if (!std::isfinite(t)) t = 0;
  return {c.x + dx * t, c.y + dy * t};
}

// Centre, then boundary points from `start` over `sweep` degrees (negative: clockwise).
std::vector<Vector2> RadialFan(const Rect& r, Vector2 c, float start, float sweep) {
  // The corners inside the sweep must be in the outline, or it would cut across them. Take a 100
  // by 100 square with c at its bottom left, start 90 and sweep -67.5: the top right corner lies
  // 45 degrees along, so the angles are 90, 45 and 22.5 and the points after c are (0, 100), (100,
  // 100) and about (100, 41.4).
  std::vector<float> angles{start};
  Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  std::vector<float> between;
  for (auto& k : corners) {
    Vector2 d = k - c;
    // A corner that is itself the centre, as in Radial90, has no direction.
    if (d.Length() < 1e-5f) continue;
    float a = std::atan2(d.y, d.x) * mathf::kRad2Deg;
    // Offset of the corner along the sweep, in [0, 360).
    float off = sweep >= 0 ? a - start : start - a;
    off = std::fmod(off, 360.0f);
    if (off < 0) off += 360;
    // Corners at either end of the sweep are left out, as the end angles already yield those
    // points.
    if (off > 1e-4f && off < std::fabs(sweep) - 1e-4f) between.push_back(off);
  }
  std::sort(between.begin(), between.end());
  for (float off : between) angles.push_back(sweep >= 0 ? start + off : start - off);
  angles.push_back(start + sweep);
  std::vector<Vector2> out{c};
  for (float a : angles) out.push_back(BoundaryPoint(r, c, a));
  return out;
}

}  // namespace

std::vector<Vector2> Image::FillPolygon() const {
  RectTransform* rt = GetRectTransform();
  Rect r = rt ? rt->GetRect() : Rect{};
  // Images that are not filled ignore the fill amount, even 0. Full radial fills go on to the fan
  // below, which then covers their whole sweep.
  if (type_ != Type::Filled || fillAmount_ >= 1.0f) {
    if (type_ != Type::Filled || fillMethod_ == FillMethod::Horizontal ||
        fillMethod_ == FillMethod::Vertical)
      return {r.min(), {r.xMax(), r.yMin()}, r.max(), {r.xMin(), r.yMax()}};
  }
  if (fillAmount_ <= 0) return {};
  float f = fillAmount_;
  switch (fillMethod_) {
    case FillMethod::Horizontal: {
      float w = r.width * f;
      // With xMin 0, width 200 and amount 0.25, origin 1 gives 150 to 200; any other origin gives
      // 0 to 50.
      float x0 = fillOrigin_ == 1 ? r.xMax() - w : r.xMin();
      return {{x0, r.yMin()}, {x0 + w, r.yMin()}, {x0 + w, r.yMax()}, {x0, r.yMax()}};
    }
    case FillMethod::Vertical: {
      float h = r.height * f;
      float y0 = fillOrigin_ == 1 ? r.yMax() - h : r.yMin();
      return {{r.xMin(), y0}, {r.xMax(), y0}, {r.xMax(), y0 + h}, {r.xMin(), y0 + h}};
    }
    case FillMethod::Radial90: {
      // Directions from each corner into the rectangle, midway between its two edges. The sweep
      // starts 45 degrees to one side, on an edge: for origin 0, at 90 (up) when clockwise, at 0
      // (right) otherwise.
      static const float kInto[4] = {45, -45, -135, 135};
      // Wraps any origin into 0 to 3, so it is a valid index: -1 becomes 3 and 5 becomes 1.
      int o = ((fillOrigin_ % 4) + 4) % 4;
      Vector2 c = o == 0   ? r.min()
                  : o == 1 ? Vector2{r.xMin(), r.yMax()}
                  : o == 2 ? r.max()
                           : Vector2{r.xMax(), r.yMin()};
      float start = fillClockwise_ ? kInto[o] + 45 : kInto[o] - 45;
      return RadialFan(r, c, start, (fillClockwise_ ? -90.0f : 90.0f) * f);
    }
    case FillMethod::Radial180: {
      // Directions from the middle of each side straight inwards. Origin 0 clockwise starts at 180
      // and, at amount 0.5, ends at 90, showing the left half.
      static const float kInto[4] = {90, 0, -90, 180};
      int o = ((fillOrigin_ % 4) + 4) % 4;
      Vector2 c = o == 0   ? Vector2{r.center().x, r.yMin()}
                  : o == 1 ? Vector2{r.xMin(), r.center().y}
                  : o == 2 ? Vector2{r.center().x, r.yMax()}
                           : Vector2{r.xMax(), r.center().y};
      float start = fillClockwise_ ? kInto[o] + 90 : kInto[o] - 90;
      return RadialFan(r, c, start, (fillClockwise_ ? -180.0f : 180.0f) * f);
    }
    case FillMethod::Radial360: {
      // The start angle does not depend on the direction of turn. Origin 0 clockwise at amount
      // 0.25 runs from -90 to -180, the bottom left quarter.
      static const float kStart[4] = {-90, 0, 90, 180};
      int o = ((fillOrigin_ % 4) + 4) % 4;
      return RadialFan(r, r.center(), kStart[o], (fillClockwise_ ? -360.0f : 360.0f) * f);
    }
  }
  return {};
}

}  // namespace engine
