/*
 * Runs the tutorial widgets: the popup, the masks, the pointer arrow, the spotlight and the skip
 * buttons. The popup's InitWithAnchor family turns keys into text and passes Init a placement
 * callback, which leads through SetAnchoredPosition to KeepClearOfSubjects, where the panel is
 * moved or shrunk away from what the step shows. Arrow, spotlight and popup measure other objects
 * through BoundsIn, which brings world corners into one common space before any sums are made. The
 * running step and the skip action come from TutorialStateDirector, whose existence is tested
 * before its instance is used.
 */
#include "ui/tutorials/tutorial_widgets.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "ui/localization/localization_manager.h"
#include "ui/tutorials/tutorial_state.h"
#include "ui/tutorials/tutorial_state_director.h"

namespace {

// The dimming boxes reach past any screen's edge.
constexpr float kSpotlightReach = 4000;
constexpr engine::Vector2 kCentre{0.5f, 0.5f};

// The bounds of a rectangle as drawn (rotated or scaled as it may be), in `space`'s coordinates.
engine::Rect BoundsIn(const engine::RectTransform& rect, const engine::SceneObject& space) {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool first = true;
  // In a turned rectangle any corner can be the extreme one, so all of them are compared. The
  // first one seeds the bounds; starting from 0, a rectangle spanning 100 to 200 would come out as
  // 0 to 200.
  for (const engine::Vector3& corner : rect.WorldCorners()) {
    const engine::Vector3 p = space.InverseTransformPoint(corner);
    x0 = first ? p.x : std::min(x0, p.x);
    y0 = first ? p.y : std::min(y0, p.y);
    x1 = first ? p.x : std::max(x1, p.x);
    y1 = first ? p.y : std::max(y1, p.y);
    first = false;
  }
  return engine::Rect::MinMax(x0, y0, x1, y1);
}

std::string Localized(const std::string& key) {
  return LocalizationManager::TextOf(key);
}

}  // namespace

// --- TutorialPopup ----------------------------------------------------------------------------

bool TutorialPopup::TutorialRunning() {
  return TutorialStateDirector::Exists() && TutorialStateDirector::Instance()->TutorialInProgress();
}

// Returns the placement as a callback for Init to run. Anchor and margin are copied into it, and
// the handle makes it do nothing if the popup is gone by then.
PopupBase::Callback TutorialPopup::Placement(AnchorPosition anchorPosition, float anchorMargin) {
  engine::Handle<TutorialPopup> self(this);
  return [self, anchorPosition, anchorMargin] {
    if (TutorialPopup* popup = self.Get()) popup->SetAnchoredPosition(anchorPosition, anchorMargin);
  };
}

// With no tutorial in progress this and its siblings return before Init: no popup is set up, and
// the button callbacks passed in are dropped.
void TutorialPopup::InitWithAnchor(const std::string& messageKey, AnchorPosition anchorPosition,
                                   float anchorMargin) {
  if (!TutorialRunning()) return;
  Init(Localized(messageKey), Placement(anchorPosition, anchorMargin));
}

void TutorialPopup::InitWithAnchor(const std::string& messageKey, const std::string& buttonKey,
                                   Callback onButtonPressed, AnchorPosition anchorPosition,
                                   float anchorMargin) {
  if (!TutorialRunning()) return;
  Init(Localized(messageKey), Localized(buttonKey), std::move(onButtonPressed),
       Placement(anchorPosition, anchorMargin));
}

void TutorialPopup::InitWithAnchor(const std::string& messageKey, const std::string& button1Key,
                                   const std::string& button2Key, Callback onButton1Pressed,
                                   Callback onButton2Pressed, AnchorPosition anchorPosition,
                                   float anchorMargin) {
  if (!TutorialRunning()) return;
  Init(Localized(messageKey), Localized(button1Key), Localized(button2Key),
       std::move(onButton1Pressed), std::move(onButton2Pressed),
       Placement(anchorPosition, anchorMargin));
}

void TutorialPopup::InitWithAnchorAndMessageParam(
    const std::string& messageKey, const std::string& messageParam, const std::string& buttonKey,
    Callback onButtonPressed, AnchorPosition anchorPosition, float anchorMargin) {
  if (!TutorialRunning()) return;
  // The parameter goes into the message as it stands, as a format argument; the message and the
  // button are looked up by key.
  Init(LocalizationManager::TextOf(messageKey, {engine::FormatArg(messageParam)}),
       Localized(buttonKey), std::move(onButtonPressed), Placement(anchorPosition, anchorMargin));
}

void TutorialPopup::InitWithLocalizedMessage(const std::string& message, const std::string& button1,
                                             const std::string& button2, Callback onButton1Pressed,
                                             Callback onButton2Pressed,
                                             AnchorPosition anchorPosition, float anchorMargin) {
  if (!TutorialRunning()) return;
  // The message and both button texts are used as given, with no lookup.
  Init(message, button1, button2, std::move(onButton1Pressed), std::move(onButton2Pressed),
       Placement(anchorPosition, anchorMargin));
}

void TutorialPopup::SetAnchoredPosition(AnchorPosition anchorPosition, float anchorMargin) {
  engine::RectTransform* panel = _panelTransform.Get();
  if (!panel) return;
  // Every message starts at the popup's own size (an earlier one may have been made smaller).
  if (engine::Label* text = _text.Get()) {
    // Read once, before KeepClearOfSubjects can shrink the label; read later, a reduced size would
    // become the base for the messages that follow.
    if (_messageSize <= 0) _messageSize = text->FontSize();
    text->SetFontSize(_messageSize);
  }
  SetCompact(false);
  // The height read below has to belong to the current text, font size and padding, so the layout
  // cannot wait for its usual pass.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  const float x = panel->AnchoredPosition().x;
  float y = panel->AnchoredPosition().y;
  const float height = panel->SizeDelta().y;
  // The pivot is the panel's centre in all three cases, so y places the centre and half the height
  // is added to the margin. With a height of 400 and a margin of 100, Top gives -300, which leaves
  // the panel's top edge 100 below the screen's. In the middle the margin is a plain shift,
  // upwards when positive.
  switch (anchorPosition) {
    case AnchorPosition::Top:
      panel->SetAnchorMin({0.5f, 1});
      panel->SetAnchorMax({0.5f, 1});
      panel->SetPivot({0.5f, 0.5f});
      y = -height * 0.5f - anchorMargin;
      break;
    case AnchorPosition::Middle:
      panel->SetAnchorMin({0.5f, 0.5f});
      panel->SetAnchorMax({0.5f, 0.5f});
      panel->SetPivot({0.5f, 0.5f});
      y = anchorMargin;
      break;
    case AnchorPosition::Bottom:
      panel->SetAnchorMin({0.5f, 0});
      panel->SetAnchorMax({0.5f, 0});
      panel->SetPivot({0.5f, 0.5f});
      y = height * 0.5f + anchorMargin;
      break;
  }
  panel->SetAnchoredPosition({x, y});
  KeepClearOfSubjects(panel);
}

namespace {

// Gives null when there is no director, no current step, or a step that does not implement the
// handler, so the drag methods below simply drop the event. The step is looked up again for each
// event, so a drag that outlasts its step continues on the next one.
template <class Handler>
Handler* RunningStepAs() {
  TutorialState* step =
      TutorialStateDirector::Exists() ? TutorialStateDirector::Instance()->CurrentStep() : nullptr;
  return dynamic_cast<Handler*>(step);
}

}  // namespace

void TutorialPopup::OnBeginDrag(engine::PointerEventData& e) {
  if (auto* step = RunningStepAs<engine::IBeginDragHandler>()) step->OnBeginDrag(e);
}

void TutorialPopup::OnDrag(engine::PointerEventData& e) {
  if (auto* step = RunningStepAs<engine::IDragHandler>()) step->OnDrag(e);
}

void TutorialPopup::OnEndDrag(engine::PointerEventData& e) {
  if (auto* step = RunningStepAs<engine::IEndDragHandler>()) step->OnEndDrag(e);
}

void TutorialPopup::SetCompact(bool compact) {
  engine::RectTransform* panel = _panelTransform.Get();
  auto* column = panel ? panel->Owner()->GetComponent<engine::VerticalLayoutGroup>() : nullptr;
  if (!column) return;
  // The original padding and spacing are kept from the first call, and shares are taken of those,
  // so repeated calls do not add up: a spacing of 40 becomes 20 however often the panel is closed
  // up, and 40 again afterwards.
  if (!_spacingRead) {
    _spacingRead = true;
    _padding = column->Padding();
    _spacing = column->Spacing();
  }
  // Closed up: half the margins above, below and between the message and the buttons.
  const float share = compact ? 0.5f : 1.0f;
  engine::RectOffset padding = _padding;
  padding.top *= share;
  padding.bottom *= share;
  column->SetPadding(padding);
  column->SetSpacing(_spacing * share);
}

// While the popup is exiting, touches pass through it to what lies beneath. The flag is written
// both ways, so a popup shown again catches them once more.
void TutorialPopup::OnLateFrame() {
  if (auto* group = Owner()->GetComponent<engine::CanvasGroup>())
    group->SetBlocksRaycasts(!IsExiting());
}

// Treats the problem as one of height alone: obstacles become vertical extents, and one standing
// beside the panel counts as much as one behind it. The panel stays where it was asked to be if it
// meets none of them; otherwise it goes to the nearest free band that holds it, or is shrunk
// towards the tallest one.
void TutorialPopup::KeepClearOfSubjects(engine::RectTransform* panel) {
  TutorialState* step =
      TutorialStateDirector::Exists() ? TutorialStateDirector::Instance()->CurrentStep() : nullptr;
  engine::RectTransform* area = panel->ParentRect();
  engine::RectTransform* layer = area ? area->ParentRect() : nullptr;
  if (!step || !layer) return;
  // The popup's root covers the layer and may be scaled by its opening: the sums are made in the
  // layer's space, where the root at rest has the same coordinates as its own.
  const engine::Rect bounds = area->GetRect();
  const engine::Vector2 anchor = panel->AnchorMin();
  const float height = panel->Height();
  // The panel's centre in the layer's space. For an area from -960 to 960 and a panel 400 tall at
  // the top with a margin of 100, it is -960 + 1920 - 300 = 660.
  const float wanted = bounds.yMin() + anchor.y * bounds.height + panel->AnchoredPosition().y +
                       (0.5f - panel->Pivot().y) * height;
  std::vector<std::pair<float, float>> taken;
  bool meets = false;
  // The subjects, and the skip control where it shows (it draws over the popup).
  std::vector<engine::SceneObject*> obstacles = step->Subjects();
  if (engine::SceneObject* skip = layer->Owner()->FindChild(TutorialState::kSkipLink);
      skip && skip->ActiveInHierarchy())
    for (engine::SceneObject* button : skip->Children())
      if (button->ActiveInHierarchy()) obstacles.push_back(button);
  for (engine::SceneObject* subject : obstacles) {
    engine::RectTransform* rect = subject->GetComponent<engine::RectTransform>();
    if (!rect || !subject->ActiveInHierarchy()) continue;
    const engine::Rect bounds = BoundsIn(*rect, *layer->Owner());
    const float low = bounds.yMin(), high = bounds.yMax();
    // Extents that the panel does not meet are kept too, since moving away from one obstacle must
    // not land it on another.
    taken.emplace_back(low, high);
    // Edges that just touch do not count as meeting, and kClearance plays no part here: a panel
    // already free of the obstacles is left alone, however close it is.
    meets = meets || (low < wanted + height / 2 && high > wanted - height / 2);
  }
  if (!meets) return;
  // The free bands between the taken extents, from the bottom edge to the top edge.
  std::sort(taken.begin(), taken.end());
  std::vector<std::pair<float, float>> bands;
  // Sweeps upwards, with from as the highest point taken so far. In an area from -960 to 960,
  // extents of -200 to 100 and 0 to 300 leave the bands -960 to -200 and 300 to 960. The max
  // matters when one extent lies inside another, which would otherwise pull from back down.
  float from = bounds.yMin();
  for (const auto& [low, high] : taken) {
    if (low > from) bands.emplace_back(from, low);
    from = std::max(from, high);
  }
  if (bounds.yMax() > from) bands.emplace_back(from, bounds.yMax());
  // The obstacles fill the whole height, so there is nowhere better and the panel keeps its place.
  if (bands.empty()) return;
  // The nearest centre a band allows.
  auto nearest = [&](const std::pair<float, float>& band) {
    return std::clamp(wanted, band.first + height / 2 + kClearance,
                      band.second - height / 2 - kClearance);
  };
  const std::pair<float, float>* best = nullptr;
  for (const auto& band : bands) {
    // This test must come before nearest: in a band too small for the panel, the clamp's lower
    // limit would pass its upper one, which std::clamp does not allow.
    if (band.second - band.first < height + 2 * kClearance) continue;
    // The comparison is strict, so of two equally near bands the lower one wins.
    if (!best || std::abs(nearest(band) - wanted) < std::abs(nearest(*best) - wanted)) best = &band;
  }
  float centre = 0;
  if (best) {
    centre = nearest(*best);
  } else {
    // No band holds it: the panel closes up first, then the message gets smaller until the
    // tallest band holds it, never under a size that reads (`kSmallestMessage`, and
    // `kSmallestMessagePixels` on the screen).
    const auto tallest = std::max_element(
        bands.begin(), bands.end(),
        [](const auto& a, const auto& b) { return a.second - a.first < b.second - b.first; });
    const float room = tallest->second - tallest->first - 2 * kClearance;
    SetCompact(true);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    if (engine::Label* text = _text.Get()) {
      const float scale = std::abs(text->Owner()->LossyScale().y);
      // Dividing by the scale turns screen pixels into the label's units: at a scale of 0.5 the
      // label needs twice the number. A scale of 0 leaves kSmallestMessage as the floor.
      const float smallest =
          std::max(kSmallestMessage, scale > 0 ? kSmallestMessagePixels / scale : kSmallestMessage);
      // The layout is rebuilt after each step of 2 because the loop tests the resulting height. If
      // closing up was enough, the font size is untouched; if the floor is reached first, the
      // panel may still be taller than the room.
      for (float size = text->FontSize() - 2; size >= smallest && panel->Height() > room; size -= 2) {
        text->SetFontSize(size);
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
      }
    }
    centre = (tallest->first + tallest->second) / 2;
  }
  // The centre was worked out in the layer's space, so the panel changes to centre anchors and the
  // area's own centre is subtracted; x is kept.
  panel->SetAnchorMin({0.5f, 0.5f});
  panel->SetAnchorMax({0.5f, 0.5f});
  panel->SetPivot({0.5f, 0.5f});
  panel->SetAnchoredPosition({panel->AnchoredPosition().x, centre - bounds.center().y});
}

// --- masks, objects, arrow, spotlight
// -----------------------------------------------------------------------

void TutorialMaskHelper::Show(const engine::Handle<engine::SceneObject>& mask, bool show) {
  if (engine::SceneObject* o = mask.Get()) o->SetActive(show);
}

void TutorialMaskHelper::ShowHide(Mask mask, bool show) {
  switch (mask) {
    case Mask::Upper:
      Show(_upperMask, show);
      return;
    case Mask::Middle:
      Show(_middleMask, show);
      return;
    case Mask::Lower:
      Show(_lowerMask, show);
      return;
    default:
      Show(_upperMask, show);
      Show(_middleMask, show);
      Show(_lowerMask, show);
      return;
  }
}

// Sets the state of all three masks, unlike ShowHide, which changes just the one it names unless
// given All. Masks not listed are hidden, so an empty list hides them all.
void TutorialMaskHelper::SetMask(const std::vector<Mask>& maskStates) {
  bool upper = false, middle = false, lower = false;
  for (Mask mask : maskStates) {
    upper = upper || mask == Mask::Upper || mask == Mask::All;
    middle = middle || mask == Mask::Middle || mask == Mask::All;
    lower = lower || mask == Mask::Lower || mask == Mask::All;
  }
  Show(_upperMask, upper);
  Show(_middleMask, middle);
  Show(_lowerMask, lower);
}

void TutorialObjectHelper::ShowHide(bool show) {
  if (engine::SceneObject* o = _tutorialObject.Get()) o->SetActive(show);
}

// Places the tip so that it stops _gap short of the target, on the side the arrow comes from. A
// missing or inactive target leaves the arrow where it last was.
void TutorialArrow::Follow() {
  engine::SceneObject* target = _target.Get();
  engine::RectTransform* own = Owner()->GetComponent<engine::RectTransform>();
  engine::RectTransform* rect = target ? target->GetComponent<engine::RectTransform>() : nullptr;
  engine::RectTransform* parent = own ? own->ParentRect() : nullptr;
  if (!rect || !parent || !target->ActiveInHierarchy()) return;
  const engine::Rect bounds = BoundsIn(*rect, *parent->Owner());
  // The arrow points down at rotation 0; it turns anticlockwise.
  const float angle = Owner()->LocalEulerAngles().z * 3.14159265f / 180;
  const engine::Vector2 direction{std::sin(angle), -std::cos(angle)};
  const engine::Vector2 centre = bounds.center();
  // The distance from the target's centre to its edge along the arrow, plus the gap. Pointing
  // right at a target 200 wide with a gap of 20, the reach is 120 and the tip stands 120 left of
  // the centre.
  const float reach =
      std::abs(direction.x) * bounds.width / 2 + std::abs(direction.y) * bounds.height / 2 + _gap;
  const engine::Vector2 tip{centre.x - direction.x * reach, centre.y - direction.y * reach};
  // From the parent's space to the anchored position (both anchors at one point).
  const engine::Rect area = parent->GetRect();
  const engine::Vector2 anchor = own->AnchorMin();
  // An anchored position counts from the anchor point, so that point is subtracted. This puts the
  // tip in place because BuildArrow makes the tip the pivot.
  own->SetAnchoredPosition(
      {tip.x - (area.x + anchor.x * area.width), tip.y - (area.y + anchor.y * area.height)});
}

void TutorialArrow::OnEnabled() {
  engine::Animator* animator = _animator.Get();
  if (!animator) return;
  animator->SetInteger(_modeParameter, static_cast<int>(_mode));
  animator->SetTrigger(_enterTrigger);
}

// Leaves one hole round the joint bounds of the active targets by laying four boxes against its
// sides. With no target to show, the hole has no size and the boxes meet at the centre, covering
// everything.
void TutorialSpotlight::Aim() {
  // The targets' bounds as drawn (they may be scaled while they animate in), in this object's
  // space.
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const engine::Handle<engine::SceneObject>& handle : _targets) {
    engine::SceneObject* target = handle.Get();
    if (!target || !target->ActiveInHierarchy()) continue;
    engine::RectTransform* rect = target->GetComponent<engine::RectTransform>();
    if (!rect) continue;
    const engine::Rect b = BoundsIn(*rect, *Owner());
    x0 = any ? std::min(x0, b.xMin()) : b.xMin();
    y0 = any ? std::min(y0, b.yMin()) : b.yMin();
    x1 = any ? std::max(x1, b.xMax()) : b.xMax();
    y1 = any ? std::max(y1, b.yMax()) : b.yMax();
    any = true;
  }
  engine::Vector2 at{}, hole{};
  if (any) {
    at = {(x0 + x1) / 2, (y0 + y1) / 2};
    // The margin is a total, half of it on either side.
    hole = {x1 - x0 + _margin, y1 - y0 + _margin};
  }
  const float half = kSpotlightReach / 2;
  // For a hole 200 by 100 centred at (50, 300), "Above" has its centre at y 2350 and its lower
  // edge at 350, where the hole ends. The side boxes are just as tall as the hole, so they do not
  // overlap the ones above and below.
  const struct {
    const char* side;
    engine::Vector2 at, size;
  } boxes[] = {{"Above", {0, at.y + hole.y / 2 + half}, {kSpotlightReach, kSpotlightReach}},
               {"Below", {0, at.y - hole.y / 2 - half}, {kSpotlightReach, kSpotlightReach}},
               {"Left", {at.x - hole.x / 2 - half, at.y}, {kSpotlightReach, hole.y}},
               {"Right", {at.x + hole.x / 2 + half, at.y}, {kSpotlightReach, hole.y}}};
  for (const auto& box : boxes)
    if (engine::SceneObject* o = Owner()->FindChild(box.side))
      engine::PlaceRect(engine::UiRect(o), kCentre, kCentre, box.at, box.size);
  if (engine::RectTransform* fill = _fill.Get())
    engine::PlaceRect(fill, kCentre, kCentre, at, hole);
}

// --- skip buttons -----------------------------------------------------------------------------

void SkipTutorialButton::OnStateChanged(const std::string& state) {
  const bool gameplay = state == TutorialStateDirector::kGameplayState;
  // The flags differ exactly when the button suits the state: the game's button shows in gameplay,
  // the home screens' button outside it.
  Owner()->SetActive(gameplay != _isFETutorialButton);
}

void SkipTutorialButton::SkipCurrentTutorial() {
  if (TutorialStateDirector::Exists()) TutorialStateDirector::Instance()->SkipCurrentTutorial();
}

// The size is left alone, since OnLateFrame fits the width of the game's button.
void SkipTutorialButton::Place(const SkipButtonPlace& place) {
  auto* rect = Owner()->GetComponent<engine::RectTransform>();
  if (!rect) return;
  rect->SetAnchorMin(place.anchor);
  rect->SetAnchorMax(place.anchor);
  rect->SetPivot(place.pivot);
  rect->SetAnchoredPosition(place.position);
}

void SkipTutorialButton::OnEnabled() {
  if (Localizer* text = _text.Get()) text->SetText({});
}

void SkipTutorialButton::OnLateFrame() {
  // The game's button is only as wide as its word needs at the label's smallest size (a long
  // word in some languages), so that it fits the free spot each game gives it.
  Localizer* text = _text.Get();
  engine::Label* label = text ? text->text.Get() : nullptr;
  auto* rect = Owner()->GetComponent<engine::RectTransform>();
  // The text last fitted is remembered, so measuring is repeated only when the label changes, for
  // instance with the language. The font size is tested because it divides below.
  if (_isFETutorialButton || !label || !rect || label->FontSize() <= 0 ||
      label->Text() == _fittedText)
    return;
  _fittedText = label->Text();
  constexpr float kPadding = 44;  // the word clear of the rim
  // The width measured at the current size is scaled to the smallest: 170 at size 34 becomes 150
  // at size 30, and 194 with the padding, before the limits apply.
  const float word =
      label->GetPreferredValues(_fittedText, 0).x * label->FontSizeMin() / label->FontSize();
  rect->SetSizeDelta({std::clamp(word + kPadding, kNarrowest, kWidest), rect->SizeDelta().y});
}
