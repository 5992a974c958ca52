/*
 * Builds one canvas of sample widgets and gives it three kinds of motion. The build function works
 * from top to bottom of the screen through two helpers, one for images and one for labels, which
 * pin a widget to a single anchor point and keep it out of raycasts. Widgets that must receive
 * clicks are created without those helpers. Two small components then move things in their
 * per-frame hook, while the glow is driven by an animator clip; the countdown reaches its targets
 * through handles that the build function fills in after adding it.
 */
#include "support/demo_screen.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"

namespace engine {
namespace {

const Color kFelt{0.05f, 0.29f, 0.19f, 1};
const Color kPanel{0.08f, 0.11f, 0.15f, 0.94f};
const Color kGold{0.98f, 0.77f, 0.22f, 1};
const Color kTextDim{0.78f, 0.82f, 0.86f, 1};
const Color kCardRed{0.80f, 0.09f, 0.13f, 1};
const Color kCardBlack{0.10f, 0.10f, 0.12f, 1};

// Runs a countdown on a radial fill and its label, 10 s per turn.
class DemoCountdown : public Component {
 public:
  // Both targets are looked up again each frame, and one that is unset or gone is skipped.
  Handle<Image> fill;
  Handle<Label> label;
  float period = 10;

 protected:
  void OnFrame() override {
    // The remainder carries over into the next turn: 9.99 s plus a 0.02 s frame gives 0.01 s, not
    // 0. `period` must stay above zero, as it divides here and below.
    elapsed_ = std::fmod(elapsed_ + time().DeltaTime(), period);
    float left = period - elapsed_;
    if (Image* f = fill.Get()) f->SetFillAmount(left / period);
    if (Label* l = label.Get()) {
      // Rounding up shows 10 at the start of a turn and 1 during its last second, so 0 never
      // appears. The text is set only when the number changes, about once a second instead of
      // every frame.
      std::string text = std::to_string(static_cast<int>(std::ceil(left)));
      if (l->Text() != text) l->SetText(text);
    }
  }

 private:
  float elapsed_ = 0;
};

// Slides its object leftwards and wraps around, so the mask above it shows only a window.
class DemoTicker : public Component {
 public:
  float speed = 120;  // units per second
  float wrapWidth = 1600;

 protected:
  void OnFrame() override {
    RectTransform* rt = Owner()->GetComponent<RectTransform>();
    if (!rt) return;
    Vector2 p = rt->AnchoredPosition();
    p.x -= speed * time().DeltaTime();
    // With the defaults, -1601 becomes 1599. A single addition is enough as long as one frame
    // moves less than twice `wrapWidth`.
    if (p.x < -wrapWidth) p.x += wrapWidth * 2;
    rt->SetAnchoredPosition(p);
  }
};

Image* Box(SceneObject* parent, std::string name, std::string sprite, Color color, Vector2 anchor,
           Vector2 position, Vector2 size) {
  Image* image = CreateImage(parent, std::move(name), color);
  image->SetSprite(std::move(sprite));
  image->SetRaycastTarget(false);
  // The same point serves as both anchors, so `size` is the widget's full size and doesn't follow
  // the parent's.
  PlaceRect(image->GetRectTransform(), anchor, anchor, position, size);
  return image;
}

Label* Text(SceneObject* parent, std::string name, std::string text, float size, Color color,
            Vector2 anchor, Vector2 position, Vector2 boxSize,
            HorizontalAlignment h = HorizontalAlignment::Center) {
  Label* label = CreateLabel(parent, std::move(name), std::move(text), size);
  label->SetColor(color);
  label->SetAlignment(h, VerticalAlignment::Middle);
  label->SetRaycastTarget(false);
  PlaceRect(label->GetRectTransform(), anchor, anchor, position, boxSize);
  return label;
}

std::shared_ptr<AnimatorController> GlowController() {
  // The curve's last key falls on the clip's length and repeats the first value, so the loop has
  // no jump. Between keys it is linear: at 0.4 s alpha is 0.45. Change the length and the keys
  // together.
  auto clip = std::make_shared<AnimationClip>("Pulse", 1.6f, true);
  clip->AddCurve("", "alpha", AnimationCurve::Polyline({{0, 0.15f}, {0.8f, 0.75f}, {1.6f, 0.15f}}));
  auto controller = std::make_shared<AnimatorController>("DemoGlow");
  controller->AddState("Pulse", clip);
  return controller;
}

}  // namespace

SceneObject* BuildDemoScreen(World& world) {
  ConstructionScope scope(world);
  CreateEventSystem(world);
  CanvasParts canvas = CreateCanvas(world, "DemoCanvas");
  SceneObject* root = canvas.object;
  const Vector2 top{0.5f, 1}, middle{0.5f, 0.5f}, bottom{0.5f, 0};

  Image* felt = CreateImage(root, "Background", kFelt);
  // Created before its siblings so that they draw over it.
  felt->GetRectTransform()->Stretch();
  felt->SetRaycastTarget(false);

  // Header.
  Image* header = Box(root, "Header", "panel_40", kPanel, top, {0, -200}, {980, 300});
  Label* title = Text(header->Owner(), "Title", "Poker Skills Trainer", 76, Color::White(), middle,
                      {0, 55}, {940, 110});
  title->SetStyle(kFontStyleBold);
  Text(header->Owner(), "Subtitle",
       "Engine demo: <color=#FFD34D>widgets</color>, <b>cards</b> and <i>text</i>", 42, kTextDim,
       middle, {0, -50}, {940, 80});

  // Cards in a row laid out by a horizontal group.
  SceneObject* row = CreateUIObject(world, "Cards", root);
  PlaceRect(UiRect(row), middle, middle, {0, 430}, {1000, 280});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  // Five cards of 176 and four gaps of 22 take 968 of the row's 1000 units.
  group->SetSpacing(22);
  group->SetChildAlignment(TextAnchor::MiddleCenter);
  group->SetChildControlSize(false, false);
  group->SetChildForceExpand(false, false);
  const char* cards[] = {"card_As", "card_Kh", "card_Td", "card_Qc", "card_back"};
  for (const char* name : cards) {
    Image* card = CreateImage(row, name);
    card->SetSprite(name);
    card->SetRaycastTarget(false);
    // The group doesn't control child sizes, so each card has to set its own.
    card->GetRectTransform()->SetSizeDelta({176, 246});
    if (std::string(name) == "card_Td") card->Owner()->SetLocalEulerAngles({0, 0, -8});
  }

  // Suit tiles.
  const char suits[] = {'s', 'h', 'd', 'c'};
  for (int i = 0; i < 4; ++i) {
    // Centres fall at -270, -90, 90 and 270, symmetric about the middle, with 50 units between
    // tiles.
    Image* tile = Box(root, std::string("Tile_") + suits[i], "circle", Color::White(), middle,
                      {-270.0f + 180.0f * i, 180}, {130, 130});
    bool red = suits[i] == 'h' || suits[i] == 'd';
    Image* suit = Box(tile->Owner(), "Suit", std::string("suit_") + suits[i],
                      red ? kCardRed : kCardBlack, middle, {0, 0}, {80, 80});
    (void)suit;
  }

  // The button, its glow and the click counter.
  Image* glow = Box(root, "ButtonGlow", "panel_60", kGold, middle, {0, -40}, {680, 200});
  // The glow shares the button's centre and is 60 units larger each way, leaving a 30-unit rim. It
  // is created first so the button covers the rest.
  glow->Owner()->AddComponent<Animator>(GlowController());
  ButtonParts button = CreateButton(root, "DealButton", "Deal a hand", 56);
  button.image->SetSprite("panel_44");
  button.image->SetColor(kGold);
  button.label->SetStyle(kFontStyleBold);
  button.label->SetColor(Color{0.12f, 0.09f, 0.02f, 1});
  PlaceRect(button.object->GetComponent<RectTransform>(), middle, middle, {0, -40}, {620, 140});
  Label* counter =
      Text(root, "DealCount", "No hands dealt yet", 40, kTextDim, middle, {0, -160}, {900, 60});
  // The count must outlive this function, so the listener shares ownership of it. `counter` is
  // captured as a plain pointer and must exist whenever the listener runs.
  auto dealt = std::make_shared<int>(0);
  button.button->onClick.AddPersistentBoundListener(counter, [counter, dealt] {
    ++*dealt;
    counter->SetText("Hands dealt: " + std::to_string(*dealt));
  });

  // A toggle: a white box with a check mark, and its caption.
  Image* box = CreateImage(root, "SoundToggle");
  box->SetSprite("panel_14");
  PlaceRect(box->GetRectTransform(), middle, middle, {-300, -300}, {88, 88});
  // The box keeps its raycast target, unlike the check mark above it, so clicks land on the
  // toggle's own object.
  auto* toggle = box->Owner()->AddComponent<Toggle>();
  Image* check = Box(box->Owner(), "Checkmark", "check", Color{0.10f, 0.55f, 0.25f, 1}, middle,
                     {0, 0}, {76, 76});
  toggle->SetGraphic(check);
  // Sets the starting state without calling change listeners.
  toggle->SetIsOnWithoutNotify(true);
  Text(root, "SoundCaption", "Sound effects", 44, Color::White(), middle, {60, -300}, {600, 80},
       HorizontalAlignment::Left);

  // A progress bar: a horizontal fill over a dark track.
  Image* track = Box(root, "LevelTrack", "panel_22", Color{0.02f, 0.12f, 0.08f, 1}, middle,
                     {0, -450}, {840, 56});
  Image* fill = Box(track->Owner(), "LevelFill", "panel_22", Color{0.35f, 0.85f, 0.45f, 1}, middle,
                    {0, 0}, {840, 56});
  // Replaces the fixed placement from `Box`, so the bar takes its size from the track.
  fill->GetRectTransform()->Stretch();
  fill->SetType(Image::Type::Filled);
  fill->SetFillMethod(Image::FillMethod::Horizontal);
  // The caption below is fixed text; change its 65 % along with this value.
  fill->SetFillAmount(0.65f);
  Text(root, "LevelCaption", "Level 3 \u2014 65 %", 40, kTextDim, middle, {0, -520}, {840, 60});

  // A countdown ring: a radial fill over a dark disc.
  Image* disc = Box(root, "TimerDisc", "circle", Color{0.02f, 0.12f, 0.08f, 1}, middle, {0, -680},
                    {200, 200});
  Image* ring = Box(disc->Owner(), "TimerFill", "circle", kGold, middle, {0, 0}, {200, 200});
  ring->SetType(Image::Type::Filled);
  ring->SetFillMethod(Image::FillMethod::Radial360);
  ring->SetFillOrigin(2);
  // Covers the middle of the radial fill, leaving a ring 25 units wide. It must come after the
  // fill to draw over it.
  Image* face = Box(disc->Owner(), "TimerFace", "circle", kPanel, middle, {0, 0}, {150, 150});
  Label* seconds =
      Text(face->Owner(), "Seconds", "10", 64, Color::White(), middle, {0, 0}, {150, 150});
  seconds->SetStyle(kFontStyleBold);
  auto* countdown = disc->Owner()->AddComponent<DemoCountdown>();
  countdown->fill = Handle<Image>(ring);
  countdown->label = Handle<Label>(seconds);

  // A masked ticker.
  Image* strip = Box(root, "Ticker", "", Color{0, 0, 0, 0.35f}, bottom, {0, 80}, {900, 80});
  strip->Owner()->AddComponent<RectMask2D>();
  Label* ticker = Text(strip->Owner(), "TickerText",
                       "Trace hands on the grid \u2022 Judge hold'em equities \u2022 "
                       "All in or fold to survive",
                       40, kTextDim, {0, 0.5f}, {40, 0}, {1600, 70}, HorizontalAlignment::Left);
  // With the pivot on the left edge, x is where the text starts, measured from the strip's left
  // side. At -1600 the 1600-unit label has fully left, and at 1600 it waits beyond the 900-unit
  // strip, so the wrap is not seen.
  ticker->GetRectTransform()->SetPivot({0, 0.5f});
  ticker->SetWordWrapping(false);
  ticker->Owner()->AddComponent<DemoTicker>();
  return root;
}

}  // namespace engine
