/*
 * Builds the prize screen's objects in code: the chest drawings, the grid cards, the opening
 * popup, the tooltip and the notice, made when a registered template is instantiated or, for the
 * grid and its popup, through BuildPrizeGrid. Small helpers place shapes by fractions of their
 * parent, so one chest drawing scales from a card to the full-screen popup. Creation order
 * matters, since later children are painted over earlier ones. Child names matter too, because
 * animation paths and FindChild calls use them. The builders hand labels, buttons and animators to
 * the widget components through public fields.
 */
#include "data/widgets/prize_templates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "data/widgets/challenge_widgets.h"
#include "data/widgets/prize_widgets.h"
#include "data/widgets/widget_templates.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/world.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_tag.h"
#include "ui/look/app_look.h"
#include "ui/popups/popup_base.h"
#include "ui/richtext/rich_text_hyperlinks.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_transforms.h"
#include "ui/widgets/tooltip.h"
#include "ui/widgets/widget_animations.h"

namespace {

using AppLook::Role;
using AppLook::Theme;
using engine::Color;
using engine::SceneObject;
using engine::Vector2;

constexpr float kPi = 3.14159265f;

Color Hex(uint32_t rgb, float alpha = 1) {
  // Takes bits 16 to 23, 8 to 15 and 0 to 7 for red, green and blue, so bits above 23 are ignored.
  // 0x8A5528 gives 138, 85 and 40, or about 0.54, 0.33 and 0.16.
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

// A child stretched over a fraction of its parent: (x0, y0) to (x1, y1), from the bottom left.
SceneObject* Area(SceneObject* parent, const std::string& name, float x0, float y0, float x1, float y1) {
  SceneObject* area = engine::CreateUIObject(parent->world(), name, parent);
  engine::PlaceRect(engine::UiRect(area), {x0, y0}, {x1, y1}, {0, 0}, {0, 0});
  return area;
}

// A child of a fixed size centred at a fraction of its parent (icons need their size when built).
SceneObject* IconArea(SceneObject* parent, const std::string& name, Vector2 anchor, Vector2 size) {
  SceneObject* area = engine::CreateUIObject(parent->world(), name, parent);
  engine::PlaceRect(engine::UiRect(area), anchor, anchor, {0, 0}, size);
  return area;
}

// Soft light: discs of falling alpha, widest first.
void Glow(SceneObject* parent, const std::string& name, Color color, float x0, float y0, float x1, float y1) {
  // Each row is an inset and an alpha. Over a span from 0 to 1, the inset 0.30 moves each edge in
  // by 0.15, giving a disc from 0.15 to 0.85. Painted over each other the four add up to about 48%
  // at the centre, while the outer edge shows only the first 10%.
  const float steps[][2] = {{0.0f, 0.10f}, {0.10f, 0.12f}, {0.20f, 0.16f}, {0.30f, 0.22f}};
  for (const auto& step : steps) {
    float inset = step[0];
    float w = (x1 - x0) * inset / 2, h = (y1 - y0) * inset / 2;
    Color c = color;
    // Replaces the alpha of the colour passed in, so a caller sets only the hue of the light.
    c.a = step[1];
    engine::Image* disc = AppLook::Panel(parent, name, c, "circle");
    engine::PlaceRect(disc->GetRectTransform(), {x0 + w, y0 + h}, {x1 - w, y1 - h}, {0, 0}, {0, 0});
  }
}

engine::Image* Shape(SceneObject* parent, const std::string& name, const std::string& sprite, Color color,
                     float x0, float y0, float x1, float y1) {
  // Bounds are fractions of the direct parent, so a shape inside another shape is measured against
  // that one; values below 0 or above 1 reach past its edge.
  engine::Image* image = AppLook::Panel(parent, name, color, sprite);
  engine::PlaceRect(image->GetRectTransform(), {x0, y0}, {x1, y1}, {0, 0}, {0, 0});
  return image;
}

// Gives steps + 1 points from left to right along an arch; steps must be above 0, as it is divided
// by. The ends lie on base and the middle on top. The power 0.8 makes the arch fuller than a sine:
// with base 0.55 and top 0.86, a quarter of the way along the lift is about 0.76 and y about
// 0.785.
std::vector<Vector2> Dome(float x0, float x1, float base, float top, int steps) {
  std::vector<Vector2> points;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    float x = x0 + (x1 - x0) * t;
    // At t = 1 the rounded pi can make the sine slightly negative, and a negative number to the
    // power 0.8 is not a number; the max keeps the last point on the base.
    float lift = std::pow(std::max(0.0f, std::sin(kPi * t)), 0.8f);
    points.push_back({x, base + (top - base) * lift});
  }
  return points;
}

// --- the chest drawing

struct ChestColors {
  // The gem is the one colour that differs between games; Palette fixes the others.
  Color wood, woodDark, woodLight, gold, goldDark, gem;
};

ChestColors Palette(bool greyed, Color gem) {
  if (greyed)
    return {Hex(0x5E6460), Hex(0x474C49), Hex(0x707672), Hex(0x9AA09C), Hex(0x7C827E), Hex(0x8A908C)};
  return {Hex(0x8A5528), Hex(0x5F3714), Hex(0xA6693A), Hex(0xF2C14E), Hex(0xC98F1F), gem};
}

// The closed lid over the body's top edge.
void ClosedLid(SceneObject* chest, const ChestColors& c) {
  // A full-size group, so its parts keep using the chest's fractions. The name is looked up by
  // FindChild and by the lid animator's curves, so it must stay the same in all three places.
  SceneObject* lid = Area(chest, "Lid", 0, 0, 1, 1);
  AppLook::Polygon(lid, "Wood", [] {
    auto points = Dome(0.08f, 0.92f, 0.55f, 0.86f, 24);
    return points;
  }(), c.woodLight);
  // A lower dome on the same base, painted over the light one: it darkens the bottom of the lid
  // and leaves the upper part light.
  AppLook::Polygon(lid, "Shade", [] {
    auto points = Dome(0.08f, 0.92f, 0.55f, 0.70f, 24);
    return points;
  }(), c.wood);
  AppLook::Polyline(lid, "Trim", Dome(0.08f, 0.92f, 0.555f, 0.86f, 24), 7, false, c.gold);
  AppLook::Polygon(lid, "BandLeft", {{0.20f, 0.55f}, {0.27f, 0.55f}, {0.29f, 0.80f}, {0.22f, 0.78f}}, c.goldDark);
  AppLook::Polygon(lid, "BandRight", {{0.73f, 0.55f}, {0.80f, 0.55f}, {0.78f, 0.78f}, {0.71f, 0.80f}}, c.goldDark);
}

// The lid thrown back, the inside glowing, a ticket rising out of it.
void OpenLid(SceneObject* chest, const ChestColors& c, bool withTicket) {
  SceneObject* lid = Area(chest, "OpenLid", 0, 0, 1, 1);
  AppLook::Polygon(lid, "Inside", {{0.10f, 0.56f}, {0.90f, 0.56f}, {0.84f, 0.90f}, {0.16f, 0.90f}}, c.woodDark);
  AppLook::Polyline(lid, "Rim", {{0.10f, 0.56f}, {0.16f, 0.90f}, {0.84f, 0.90f}, {0.90f, 0.56f}}, 7, false, c.gold);
  // Reaches down to 0.38, below the body's top edge at 0.58; the body is painted later and covers
  // that part, so the light seems to come from inside.
  Shape(lid, "Glow", "circle", Hex(0xFFE9A8, 0.55f), 0.14f, 0.38f, 0.86f, 0.80f);
  if (withTicket) {
    engine::Image* ticket = Shape(lid, "Ticket", "panel_10", Hex(0xFFF6DC), 0.30f, 0.52f, 0.70f, 0.76f);
    Shape(ticket->Owner(), "Stripe", "panel_6", c.gold, 0.06f, 0.62f, 0.94f, 0.80f);
    SceneObject* star = IconArea(ticket->Owner(), "Star", {0.5f, 0.34f}, {28, 28});
    AppLook::Icon(star, "Glyph", AppLook::IconKind::Star, c.goldDark);
  }
}

// Both is the one value that yields the Lid and OpenLid children together, which the popup's fade
// between them needs.
enum class Lids { Closed, Open, Both };

// Body, bands, lock and gem, with the closed lid ("Lid") over them, the open one ("OpenLid")
// behind them, or both (the chest popup's lid animator shows one).
SceneObject* DrawChest(SceneObject* parent, const std::string& name, const ChestColors& c, Lids lids,
                       bool withTicket) {
  SceneObject* chest = Area(parent, name, 0, 0, 1, 1);
  Shape(chest, "Shadow", "circle", Color(0, 0, 0, 0.28f), 0.06f, 0.02f, 0.94f, 0.14f);
  // Painting order makes the depth: the open lid goes in before the body, so the body hides its
  // foot, and the closed lid after it.
  if (lids != Lids::Closed) OpenLid(chest, c, withTicket);
  Shape(chest, "Body", "panel_12", c.wood, 0.08f, 0.08f, 0.92f, 0.58f);
  Shape(chest, "Base", "panel_12", c.woodDark, 0.08f, 0.08f, 0.92f, 0.20f);
  Shape(chest, "Planks", "", Color(0, 0, 0, 0.12f), 0.08f, 0.36f, 0.92f, 0.38f);
  Shape(chest, "BandLeft", "panel_4", c.goldDark, 0.20f, 0.08f, 0.27f, 0.58f);
  Shape(chest, "BandRight", "panel_4", c.goldDark, 0.73f, 0.08f, 0.80f, 0.58f);
  Shape(chest, "RimTop", "panel_6", c.gold, 0.06f, 0.52f, 0.94f, 0.60f);
  if (lids != Lids::Open) ClosedLid(chest, c);
  // The lock comes after the closed lid because its plate, up to 0.58, crosses the lid's lower
  // edge at 0.55. Gem and keyhole are fractions of the plate: the gem's 0.22 to 0.78 of a plate
  // from 0.41 to 0.59 is about 0.45 to 0.55 of the chest.
  engine::Image* plate = Shape(chest, "Lock", "panel_10", c.gold, 0.41f, 0.30f, 0.59f, 0.58f);
  Shape(plate->Owner(), "Gem", "circle", c.gem, 0.22f, 0.52f, 0.78f, 0.90f);
  Shape(plate->Owner(), "Keyhole", "circle", c.woodDark, 0.38f, 0.14f, 0.62f, 0.40f);
  return chest;
}

void Sparkles(SceneObject* parent, Color color, float scale) {
  // Each row is x, y and size. Positions follow the parent but sizes are fixed units times scale:
  // the first star is 64 at the popup's 1.6 and 28 at the card's 0.7.
  const float at[][3] = {{0.12f, 0.86f, 40}, {0.86f, 0.92f, 30}, {0.92f, 0.46f, 24}, {0.06f, 0.40f, 20}};
  for (const auto& s : at) {
    SceneObject* spark = IconArea(parent, "Sparkle", {s[0], s[1]}, {s[2] * scale, s[2] * scale});
    AppLook::Icon(spark, "Glyph", AppLook::IconKind::Star, color);
  }
}

// --- animations of the chest popup

using Clip = std::shared_ptr<engine::AnimationClip>;

// States change only by trigger, with no timed transitions, so each holds until the next one is
// fired. Enter ends at scale 1, where Open and Exit begin, so there is no jump once Enter has
// played out.
std::shared_ptr<const engine::AnimatorController> ChestMainController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("ChestMain");
    c->AddTrigger("Enter");
    c->AddTrigger("Exit");
    c->AddTrigger("Open");
    auto hidden = std::make_shared<engine::AnimationClip>("Hidden", 0.1f);
    // Hidden works through scale alone, a zero size. Enter then fades alpha in during its first
    // 0.3 s while the scale climbs to 1.12 at 0.45 s, dips to 0.96 and settles at 1.
    hidden->AddVector3Track("", "localScale", {{0.0f, {0, 0, 1}}, {0.1f, {0, 0, 1}}});
    c->AddState("Hidden", hidden);
    auto enter = std::make_shared<engine::AnimationClip>("Enter", 0.8f);
    enter->AddVector3Track("", "localScale",
                           {{0.0f, {0.2f, 0.2f, 1}}, {0.45f, {1.12f, 1.12f, 1}}, {0.65f, {0.96f, 0.96f, 1}}, {0.8f, {1, 1, 1}}});
    enter->AddCurve("", "alpha", engine::AnimationCurve::EaseInOut(0, 0, 0.3f, 1));
    c->AddState("Enter", enter);
    auto open = std::make_shared<engine::AnimationClip>("Open", 0.6f);
    open->AddVector3Track("", "localScale",
                          {{0.0f, {1, 1, 1}}, {0.12f, {0.92f, 1.06f, 1}}, {0.3f, {1.08f, 0.94f, 1}}, {0.6f, {1, 1, 1}}});
    c->AddState("Open", open);
    auto exit = std::make_shared<engine::AnimationClip>("Exit", 0.5f);
    exit->AddVector3Track("", "localScale", {{0.0f, {1, 1, 1}}, {0.5f, {0.6f, 0.6f, 1}}});
    exit->AddCurve("", "alpha", engine::AnimationCurve::EaseInOut(0, 1, 0.5f, 0));
    c->AddState("Exit", exit);
    c->SetDefaultState("Hidden");
    c->AddAnyStateTransition("Enter", {engine::AnimatorCondition::Trigger("Enter")});
    c->AddAnyStateTransition("Open", {engine::AnimatorCondition::Trigger("Open")});
    c->AddAnyStateTransition("Exit", {engine::AnimatorCondition::Trigger("Exit")});
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return controller;
}

// Where the prize card rises inside the open lid, and how low it starts.
constexpr const char* kPrizeRisePath = "OpenLid/Prize/Rise";
// PrizeInside sets this same position when it builds the card, so the pose before the animator's
// first update is the one its Closed state holds.
constexpr engine::Vector3 kPrizeLow{0, -130, 0};

// Swaps the closed lid ("Lid") for the open one ("OpenLid"), the prize rising out of it.
std::shared_ptr<const engine::AnimatorController> ChestLidController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("ChestLid");
    c->AddTrigger("Open");
    auto closed = std::make_shared<engine::AnimationClip>("Closed", 0.1f);
    // Both lids stay in the tree and only their alpha changes, so each needs a CanvasGroup, which
    // BuildPrizeChest adds.
    closed->AddCurve("Lid", "alpha", engine::AnimationCurve::Constant(0, 0.1f, 1));
    closed->AddCurve("OpenLid", "alpha", engine::AnimationCurve::Constant(0, 0.1f, 0));
    closed->AddVector3Track(kPrizeRisePath, "localPosition", {{0.0f, kPrizeLow}, {0.1f, kPrizeLow}});
    c->AddState("Closed", closed);
    // The prize belongs to the open lid: it shows in the very frames the open chest does, its top
    // already above the rim, and rises out of it.
    auto open = std::make_shared<engine::AnimationClip>("Open", 0.7f);
    // The fades overlap: the closed lid is gone at 0.2 s, the open one starts at 0.05 s and is
    // full at 0.35 s. The prize waits low until 0.1 s, overshoots by 14 at 0.55 s and settles at
    // 0.7 s.
    open->AddCurve("Lid", "alpha", engine::AnimationCurve::EaseInOut(0, 1, 0.2f, 0));
    open->AddCurve("OpenLid", "alpha", engine::AnimationCurve::EaseInOut(0.05f, 0, 0.35f, 1));
    open->AddVector3Track(kPrizeRisePath, "localPosition",
                          {{0.0f, kPrizeLow}, {0.1f, kPrizeLow}, {0.55f, {0, 14, 0}}, {0.7f, {0, 0, 0}}});
    c->AddState("Open", open);
    c->SetDefaultState("Closed");
    // ToSelf(false) keeps a second Open trigger from starting the clip again and showing the
    // closed lid for a moment.
    c->AddAnyStateTransition("Open", {engine::AnimatorCondition::Trigger("Open")}).ToSelf(false);
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> TicketController() {
  static const auto controller = [] {
    engine::RegisterUIAnimatedProperties();
    auto c = std::make_shared<engine::AnimatorController>("PrizeTicket");
    c->AddTrigger("Open");
    auto hidden = std::make_shared<engine::AnimationClip>("Hidden", 0.1f);
    hidden->AddCurve("", "alpha", engine::AnimationCurve::Constant(0, 0.1f, 0));
    hidden->AddVector3Track("", "localScale", {{0.0f, {0.3f, 0.3f, 1}}, {0.1f, {0.3f, 0.3f, 1}}});
    c->AddState("Hidden", hidden);
    auto open = std::make_shared<engine::AnimationClip>("Open", 0.7f);
    // The small, clear pose holds for 0.2 s, as long as the lid clip takes to fade the closed lid,
    // so when both are triggered together the ticket follows the opening.
    open->AddCurve("", "alpha", engine::AnimationCurve::EaseInOut(0.2f, 0, 0.5f, 1));
    open->AddVector3Track("", "localScale",
                          {{0.0f, {0.3f, 0.3f, 1}}, {0.2f, {0.3f, 0.3f, 1}}, {0.55f, {1.1f, 1.1f, 1}}, {0.7f, {1, 1, 1}}});
    c->AddState("Open", open);
    c->SetDefaultState("Hidden");
    c->AddAnyStateTransition("Open", {engine::AnimatorCondition::Trigger("Open")}).ToSelf(false);
    return std::shared_ptr<const engine::AnimatorController>(std::move(c));
  }();
  return controller;
}

// --- one game's chest for the popup

// The prize inside the open lid, before the chest's front: a card with the game's picture over
// the prize's name; it rests with its foot behind the rim. Returns the name's label.
engine::Label* PrizeInside(SceneObject* openLid, const ChestColors& c, const std::string& sprite, Color tint) {
  // Two nested objects split the work: Prize fixes the resting place and Rise is moved by the
  // clip. As the clip writes absolute local positions, {0, 0, 0} can mean at rest wherever Prize
  // is put. Both names are part of kPrizeRisePath.
  SceneObject* prize = IconArea(openLid, "Prize", {0.5f, 0.79f}, {300, 300});
  SceneObject* rise = Area(prize, "Rise", 0, 0, 1, 1);
  rise->SetLocalPosition(kPrizeLow);
  engine::Image* rim = Shape(rise, "Rim", "panel_24", c.gold, 0, 0, 1, 1);
  engine::Image* face = Shape(rim->Owner(), "Face", "panel_20", Hex(0xFFF6DC), 0.025f, 0.025f, 0.975f, 0.975f);
  engine::Image* disc = Shape(face->Owner(), "Disc", "circle", Theme(Role::CardBlack), 0.27f, 0.45f, 0.73f, 0.91f);
  Shape(disc->Owner(), "PrizeImage", sprite, tint, 0.16f, 0.16f, 0.84f, 0.84f);
  engine::Label* name = AppLook::Text(face->Owner(), "Name", "", 40, Theme(Role::CardBlack), true);
  engine::PlaceRect(name->GetRectTransform(), {0, 0.17f}, {1, 0.43f}, {0, 0}, {-28, 0});
  AppLook::FitText(name, 22);
  name->SetWordWrapping(false);
  return name;
}

SceneObject* BuildPrizeChest(engine::World& world, SceneObject* parent, const MiniGames::MiniGameData& game) {
  const Color gem = game.Color;
  SceneObject* root = engine::CreateUIObject(world, "PrizeChest", parent);
  engine::UiRect(root)->Stretch();
  root->AddComponent<engine::CanvasGroup>();
  auto* element = root->AddComponent<ChestRewardPopupElement>();
  element->_mainAnimator = root->AddComponent<engine::Animator>(ChestMainController());

  engine::Label* title = AppLook::KeyText(root, "Title", "chest_reward_title", 84, Theme(Role::Highlight), true);
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -330}, {-120, 120}, {0.5f, 1});
  AppLook::FitText(title, 48);

  SceneObject* stage = engine::CreateUIObject(world, "Stage", root);
  engine::PlaceRect(engine::UiRect(stage), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 110}, {760, 660});
  Glow(stage, "Halo", Hex(0xFFD86B), -0.1f, -0.05f, 1.1f, 1.15f);
  Sparkles(stage, Hex(0xFFE9A8, 0.95f), 1.6f);
  SceneObject* chestArea = Area(stage, "ChestArea", 0.08f, 0.0f, 0.92f, 0.86f);
  const ChestColors colors = Palette(false, gem);
  // Lids::Both is required here: the OpenLid child is looked up and used directly below, and the
  // lid animator fades between the two.
  SceneObject* chest = DrawChest(chestArea, "Chest", colors, Lids::Both, false);
  // One group for each lid fades all its pieces together; for OpenLid that includes the prize card
  // built into it next.
  for (const char* lid : {"Lid", "OpenLid"})
    if (SceneObject* part = chest->FindChild(lid)) part->AddComponent<engine::CanvasGroup>();
  // The game's picture, painted white: the game's colour tints it.
  element->_chestPrizeLabel = PrizeInside(chest->FindChild("OpenLid"), colors, game.PrizeSprite, game.Color);
  element->_chestAnimator = chest->AddComponent<engine::Animator>(ChestLidController());

  // The ticket under the chest that names the prize once it is open.
  SceneObject* ticket = engine::CreateUIObject(world, "Ticket", root);
  engine::PlaceRect(engine::UiRect(ticket), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -420}, {820, 290});
  ticket->AddComponent<engine::CanvasGroup>();
  engine::Image* rim = Shape(ticket, "Rim", "panel_32", Theme(Role::Highlight), 0, 0, 1, 1);
  engine::Image* face = Shape(rim->Owner(), "Face", "panel_28", Hex(0xFFF6DC), 0.012f, 0.04f, 0.988f, 0.96f);
  // The circles sit half outside the face, from -0.04 to 0.04 of its width, and their dark green
  // makes them look like holes punched in a ticket.
  Shape(face->Owner(), "NotchLeft", "circle", Hex(0x0B2A1C), -0.04f, 0.36f, 0.04f, 0.64f);
  Shape(face->Owner(), "NotchRight", "circle", Hex(0x0B2A1C), 0.96f, 0.36f, 1.04f, 0.64f);
  engine::Label* caption = AppLook::KeyText(face->Owner(), "Caption", "chest_reward_your_prize", 36, Hex(0x8A5528), true);
  engine::PlaceRect(caption->GetRectTransform(), {0, 1}, {1, 1}, {0, -28}, {-120, 56}, {0.5f, 1});
  AppLook::FitText(caption, 24);
  engine::Label* prize = AppLook::Text(face->Owner(), "Prize", "", 64, Theme(Role::CardBlack), true);
  engine::PlaceRect(prize->GetRectTransform(), {0, 0}, {1, 1}, {0, -30}, {-140, -120});
  AppLook::FitText(prize, 34);
  element->_ticketPrizeLabel = prize;
  element->_ticketAnimator = ticket->AddComponent<engine::Animator>(TicketController());

  engine::Label* openLabel = AppLook::KeyText(root, "OpenLabel", "chest_reward_tap_to_open", 48, Theme(Role::BodyPrimary), true);
  engine::PlaceRect(openLabel->GetRectTransform(), {0, 0}, {1, 0}, {0, 170}, {-160, 90}, {0.5f, 0});
  AppLook::FitText(openLabel, 30);
  element->_openLabel = openLabel->Owner();
  engine::Label* continueLabel =
      AppLook::KeyText(root, "ContinueLabel", "chest_reward_tap_to_continue", 48, Theme(Role::BodyPrimary), true);
  engine::PlaceRect(continueLabel->GetRectTransform(), {0, 0}, {1, 0}, {0, 170}, {-160, 90}, {0.5f, 0});
  AppLook::FitText(continueLabel, 30);
  // Both hints share one place at the bottom, so just one may be active; the popup starts with the
  // one for opening.
  continueLabel->Owner()->SetActive(false);
  element->_continueLabel = continueLabel->Owner();
  return root;
}

// --- the card of one prize

SceneObject* BuildTooltip(engine::World& world, SceneObject* parent) {
  engine::Image* card = AppLook::Panel(world, parent, "PrizeTooltip", Theme(Role::Border), "panel_20");
  SceneObject* root = card->Owner();
  // The pivot at the bottom centre makes the position name the foot of the bubble, which then
  // extends upwards from it.
  engine::PlaceRect(card->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {460, 190}, {0.5f, 0});
  auto* canvas = root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();  // its own canvas takes its own taps
  canvas->SetOverrideSorting(true);
  // 40 puts the tooltip over the cards, yet under the notice at 50 and the chest popup at 60.
  canvas->SetSortingOrder(40);
  engine::Label* text = AppLook::Text(root, "Text", "", 30, Theme(Role::CardBlack));
  engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-36, -24});
  AppLook::FitText(text, 20);
  text->SetRaycastTarget(true);
  auto* links = text->Owner()->AddComponent<RichTextHyperlinks>();
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<AppLook::StayOnScreen>();  // the cards at the edges
  auto* tooltip = root->AddComponent<Tooltip>();
  tooltip->_animator = root->AddComponent<engine::Animator>(WidgetAnimations::TooltipAnimatorController());
  tooltip->_tooltipText = text;
  tooltip->_hyperlink = links;
  return root;
}

SceneObject* BuildGridElement(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "PrizingGridElement", parent);
  engine::PlaceRect(engine::UiRect(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 390});
  auto* element = root->AddComponent<PrizingGridElement>();
  element->_tooltipPrefab = kPrizeTooltipTemplate;
  element->_tooltipPos = {0, 170};
  // Button callbacks take this handle instead of the pointer, so one that comes after the element
  // is gone finds null and does nothing.
  engine::Handle<PrizingGridElement> self(element);

  engine::Image* card = AppLook::Card(root, "Card");
  card->GetRectTransform()->Stretch();

  // The three states, each with its own chest and words.
  const char* names[] = {"Locked", "Chest", "Opened"};
  // The loop index is the state's index in _stateObjects: 0 locked, 1 ready to open, 2 opened. All
  // three are built in the same place, so they are meant to be seen one at a time.
  for (int s = 0; s < 3; ++s) {
    SceneObject* state = engine::CreateUIObject(world, names[s], root);
    engine::UiRect(state)->Stretch();
    element->_stateObjects[static_cast<size_t>(s)] = state;
    SceneObject* chestArea = Area(state, "ChestArea", 0.12f, 0.36f, 0.88f, 0.86f);
    if (s == 1) {
      Glow(chestArea, "Glow", Hex(0xFFD86B), -0.14f, -0.10f, 1.14f, 1.18f);
      Sparkles(chestArea, Hex(0xFFE9A8), 0.7f);
    }
    ChestColors colors = Palette(s == 0, Theme(Role::Highlight));
    DrawChest(chestArea, "Chest", colors, s == 2 ? Lids::Open : Lids::Closed, s == 2);
    if (s == 0) {
      SceneObject* lockBadge = IconArea(state, "LockBadge", {0.5f, 0.49f}, {76, 76});
      AppLook::Panel(lockBadge, "Disc", Theme(Role::InactiveSupport), "circle")->GetRectTransform()->Stretch();
      SceneObject* glyph = IconArea(lockBadge, "Glyph", {0.5f, 0.5f}, {42, 42});
      AppLook::Icon(glyph, "Lock", AppLook::IconKind::Lock, Theme(Role::BodyPrimary));
    }
    const char* key = s == 0 ? "prizes_chest_locked" : s == 1 ? "prizes_chest_tap_to_open" : "prizes_chest_claimed";
    Color pill = s == 0 ? Theme(Role::InactiveSupport) : s == 1 ? Theme(Role::Highlight) : Theme(Role::ProgressPositive);
    // The state's pill keeps a few pixels clear of the ticket under it; its word reads.
    engine::Image* badge = Shape(state, "StateLabel", "panel_22", pill, 0.06f, 0.235f, 0.94f, 0.36f);
    engine::Label* words = AppLook::KeyText(badge->Owner(), "Text", key, 30, s == 0 ? Theme(Role::BodyPrimary) : Theme(Role::CardBlack), true);
    words->GetRectTransform()->Stretch();
    engine::PlaceRect(words->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-24, -6});
    AppLook::FitText(words, 28);
    words->SetWordWrapping(false);
  }

  // The prize's ticket along the bottom.
  engine::Image* ticket = Shape(root, "Ticket", "panel_16", Hex(0xFFF6DC), 0.06f, 0.035f, 0.94f, 0.215f);
  Shape(ticket->Owner(), "Stripe", "panel_6", Hex(0xF2C14E), 0.0f, 0.80f, 1.0f, 1.0f);
  engine::Label* name = AppLook::Text(ticket->Owner(), "Name", "", 32, Theme(Role::CardBlack), true);
  engine::PlaceRect(name->GetRectTransform(), {0, 0}, {1, 0.8f}, {0, 0}, {-28, -6});
  AppLook::FitText(name, 18);
  element->_ticketName = name;

  // The game's picture in the corner (its sprite and colour come with the challenge's game).
  engine::Image* game = Shape(root, "Game", "circle", Theme(Role::CardBlack), 0.05f, 0.83f, 0.24f, 0.97f);
  Shape(game->Owner(), "Rim", "ring", AppLook::WithAlpha(Theme(Role::BodyPrimary), 0.8f), 0, 0, 1, 1);
  element->_prizeImage = Shape(game->Owner(), "PrizeImage", "", Theme(Role::GameOneHighlight), 0.16f, 0.16f, 0.84f, 0.84f);

  engine::ButtonParts chest = engine::CreateButton(root, "ChestButton", "");
  engine::PlaceRect(engine::UiRect(chest.object), {0.05f, 0.24f}, {0.95f, 0.9f}, {0, 0}, {0, 0});
  // The image is clear but still there, since a button needs a graphic to be hit; without a
  // transition no press tint shows on the drawing.
  chest.image->SetColor(Color(0, 0, 0, 0));
  chest.button->SetTransition(engine::Selectable::Transition::None);
  chest.button->onClick.AddPersistentBoundListener(element, [self] {
    if (PrizingGridElement* e = self.Get()) e->OnChestClicked();
  });

  // Created after ChestButton, whose area it overlaps at the top right, so it lies on top and gets
  // its own taps.
  engine::ButtonParts info = engine::CreateButton(root, "InfoButton", "i", 34);
  engine::PlaceRect(engine::UiRect(info.object), {1, 1}, {1, 1}, {-40, -40}, {60, 60});
  info.image->SetSprite("circle");
  info.image->SetColor(Theme(Role::Links));
  info.label->SetStyle(engine::kFontStyleBold);
  info.label->SetColor(Theme(Role::BodyPrimary));
  info.button->onClick.AddPersistentBoundListener(element, [self] {
    if (PrizingGridElement* e = self.Get()) e->OnToggleTooltip();
  });

  auto* pop = root->AddComponent<SequencedRectTransform>();
  pop->_animateScale = true;
  pop->_scaleOffset = {0, 0, 0};
  pop->_scaleOffsetIsRelative = false;
  // One curve on all three axes keeps the card's proportions while it grows from nothing over 0.25
  // s.
  pop->_scaleCurveX = pop->_scaleCurveY = pop->_scaleCurveZ = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  pop->SetDuration(0.25f);
  return root;
}

// --- the screen

engine::Label* Heading(SceneObject* parent, const std::string& name, std::string_view key, float height) {
  SceneObject* row = engine::CreateUIObject(parent->world(), name, parent);
  auto* layout = row->AddComponent<engine::LayoutElement>();
  // Minimum and preferred height are equal, so the column cannot squeeze the heading when space is
  // short.
  layout->SetPreferredHeight(height);
  layout->SetMinHeight(height);
  engine::Label* text = AppLook::KeyText(row, "Text", key, 46, Theme(Role::ContentHeading), true);
  text->GetRectTransform()->Stretch();
  text->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  text->SetAutoSizing(true);
  text->SetFontSizeRange(30, 46);
  return text;
}

SceneObject* BuildChestPopup(engine::World& world, SceneObject* parent, PrizingGridView* grid) {
  SceneObject* host = engine::CreateUIObject(world, "ChestRewardPopup", parent);
  engine::UiRect(host)->Stretch();
  auto* canvas = host->AddComponent<engine::Canvas>();
  host->AddComponent<engine::GraphicRaycaster>();  // its own canvas takes its own taps
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(60);
  auto* popup = host->AddComponent<ChestRewardPopup>();
  // The component sits on the host and gets Root as a separate child, so hiding the visible part
  // leaves the component active.
  SceneObject* root = engine::CreateUIObject(world, "Root", host);
  engine::UiRect(root)->Stretch();
  engine::ButtonParts shade = engine::CreateButton(root, "ContinueButton", "");
  engine::UiRect(shade.object)->Stretch();
  shade.image->SetColor(Hex(0x04140D, 0.94f));
  shade.button->SetTransition(engine::Selectable::Transition::None);
  engine::Handle<ChestRewardPopup> self(popup);
  shade.button->onClick.AddPersistentBoundListener(popup, [self] {
    if (ChestRewardPopup* p = self.Get()) p->OnContinueButtonPressed();
  });
  Glow(root, "Light", Hex(0x2E8B57), -0.45f, 0.12f, 1.45f, 0.98f);
  SceneObject* container = engine::CreateUIObject(world, "ChestContainer", root);
  engine::UiRect(container)->Stretch();
  popup->_root = root;
  popup->_templateContainer = container;
  popup->_continueButton = shade.button;
  grid->_chestRewardPopup = popup;
  return host;
}

// The chests' section of the column: its heading, the grid and the offline message.
PrizingGridView* BuildPrizeSection(engine::World& world, SceneObject* column) {
  SceneObject* section = engine::CreateUIObject(world, "PrizeSection", column);
  auto* rows = section->AddComponent<engine::VerticalLayoutGroup>();
  rows->SetSpacing(28);
  // The column sets the width and height of its children but stretches only the width, so each row
  // keeps the height it asks for.
  rows->SetChildControlSize(true, true);
  rows->SetChildForceExpand(true, false);
  section->AddComponent<engine::CanvasGroup>();
  auto* gridView = section->AddComponent<PrizingGridView>();
  gridView->_elementTemplate = kPrizingGridElementTemplate;

  Heading(section, "ChestsHeading", "prizes_section_chests", 70);
  SceneObject* grid = engine::CreateUIObject(world, "PrizeGrid", section);
  auto* cells = grid->AddComponent<engine::GridLayoutGroup>();
  // Three columns take 3 × 300 + 2 × 30 = 960 units. Seven prizes would fill three rows, 3 × 390 +
  // 2 × 34 = 1238 high.
  cells->SetCellSize({300, 390});
  cells->SetSpacing({30, 34});
  cells->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount, 3);
  cells->SetChildAlignment(engine::TextAnchor::UpperCenter);
  auto* gridContainer = grid->AddComponent<SequencedContainer>();
  gridContainer->SetDuration(0.6f);
  gridView->_gridContainer = gridContainer;

  SceneObject* offline = engine::CreateUIObject(world, "OfflineMessage", section);
  auto* offlineSize = offline->AddComponent<engine::LayoutElement>();
  // The card inside is stretched to its parent and brings no height, so the section needs this
  // number to make room for it.
  offlineSize->SetPreferredHeight(420);
  offline->AddComponent<engine::CanvasGroup>();
  engine::Image* offlineCard = AppLook::Card(offline, "Card");
  offlineCard->GetRectTransform()->Stretch();
  SceneObject* offlineIcon = IconArea(offlineCard->Owner(), "IconArea", {0.5f, 0.78f}, {120, 120});
  AppLook::Icon(offlineIcon, "Icon", AppLook::IconKind::Offline, Theme(Role::BodySecondary));
  engine::Label* offlineText =
      AppLook::KeyText(offlineCard->Owner(), "Text", "prizes_offline_message", 36, Theme(Role::BodyPrimary));
  engine::PlaceRect(offlineText->GetRectTransform(), {0, 0.30f}, {1, 0.62f}, {0, 0}, {-80, 0});
  AppLook::FitText(offlineText, 24);
  engine::ButtonParts retry = AppLook::Button(offlineCard->Owner(), "RetryButton", "offline_retry", AppLook::ButtonStyle::Primary);
  engine::PlaceRect(engine::UiRect(retry.object), {0.5f, 0}, {0.5f, 0}, {0, 70}, {420, 100});
  auto* offlineFade = offline->AddComponent<SequencedUIImage>();
  offlineFade->_animateCanvasGroupAlpha = true;
  offlineFade->_canvasGroup = offline->GetComponent<engine::CanvasGroup>();
  offlineFade->_startAlpha = 0;
  offlineFade->_targetAlpha = 1;
  offlineFade->_alphaCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  offlineFade->SetDuration(0.3f);
  gridView->_offlineMessage = offlineFade;
  gridView->_retryButton = retry.button;
  AppLook::OnClick(retry.button, gridView, &PrizingGridView::OnRetryButton);
  offline->SetActive(false);

  // Added last, so it stays below both the grid and the offline message, whichever shows.
  Heading(section, "ChallengesHeading", "prizes_section_challenges", 70);
  return gridView;
}

// --- the Spanish notice

SceneObject* BuildSpainPopup(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "SpainPrizingPopup", parent);
  engine::UiRect(root)->Stretch();
  auto* canvas = root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::GraphicRaycaster>();  // its own canvas takes its own taps
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(50);
  auto* notice = root->AddComponent<SpainPrizingPopup>();
  engine::Image* shade = engine::CreateImage(root, "Shade", Hex(0x04140D, 0.8f));
  shade->GetRectTransform()->Stretch();  // takes the taps meant for the screen behind

  SceneObject* panel = engine::CreateUIObject(world, "Panel", root);
  engine::PlaceRect(engine::UiRect(panel), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {940, 1480});
  panel->AddComponent<engine::CanvasGroup>();
  engine::Image* card = AppLook::Card(panel, "Card");
  card->GetRectTransform()->Stretch();
  engine::Label* title = AppLook::KeyText(card->Owner(), "Title", "spain_notice_title", 56, Theme(Role::Title), true);
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -50}, {-120, 90}, {0.5f, 1});
  AppLook::FitText(title, 34);

  SceneObject* view = engine::CreateUIObject(world, "ScrollView", card->Owner());
  // Leaves room for the fixed parts: 1480 - 380 is 1100 high, and the shift of 40 upwards gives
  // margins of 150 above and 230 below. The title ends 140 below the top and the button 170 above
  // the bottom.
  engine::PlaceRect(engine::UiRect(view), {0, 0}, {1, 1}, {0, 40}, {-100, -380}, {0.5f, 0.5f});
  // A clear image over the whole view, so a drag that starts between the lines still finds a
  // graphic.
  engine::Image* hit = engine::CreateImage(view, "Hit", Color(0, 0, 0, 0));
  hit->GetRectTransform()->Stretch();
  view->AddComponent<engine::RectMask2D>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->SetHorizontal(false);
  scroll->SetMovementType(engine::ScrollRect::MovementType::Clamped);
  SceneObject* content = engine::CreateUIObject(world, "Content", view);
  // Pinned to the top with the pivot there, so the text grows downwards as the fitter sets its
  // height and the notice opens at its first line.
  engine::PlaceRect(engine::UiRect(content), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  auto* column = content->AddComponent<engine::VerticalLayoutGroup>();
  column->SetChildControlSize(true, true);
  column->SetChildForceExpand(true, false);
  // The layout group passes up the text's preferred height and the fitter applies it; without
  // both, the content would stay at height 0 and there would be nothing to scroll.
  content->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  engine::Label* text = AppLook::KeyText(content, "Notice", "spain_notice_text", 32, Theme(Role::BodyPrimary));
  text->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Top);
  text->SetWordWrapping(true);
  scroll->SetContent(engine::UiRect(content));
  notice->_scrollView = scroll;
  notice->_noticeText = text;

  engine::ButtonParts confirm = AppLook::Button(card->Owner(), "ConfirmButton", "spain_notice_confirm", AppLook::ButtonStyle::Primary);
  engine::PlaceRect(engine::UiRect(confirm.object), {0.5f, 0}, {0.5f, 0}, {0, 110}, {560, 120});
  engine::Handle<SpainPrizingPopup> self(notice);
  confirm.button->onClick.AddPersistentBoundListener(notice, [self] {
    if (SpainPrizingPopup* n = self.Get()) n->OnConfirmButton();
  });

  // The animator sits on the panel, not the root, so the shade behind does not move or fade with
  // it.
  panel->AddComponent<engine::Animator>(WidgetAnimations::TooltipAnimatorController());
  auto* handler = panel->AddComponent<GenericAnimatorHandler>();
  handler->_animator = panel->GetComponent<engine::Animator>();
  handler->_showTrigger = "In";
  handler->_hideTrigger = "Out";
  handler->_showDuration = handler->_hideDuration = 0.2f;
  notice->_animatorHandler = handler;
  return root;
}

}  // namespace

engine::SceneObject* BuildPrizeGrid(engine::World& world, engine::SceneObject* column,
                                    engine::SceneObject* popupParent) {
  // The section comes first because the popup builder stores its popup in the grid view. The popup
  // goes under popupParent, not into the column, so the column's layout does not place it.
  PrizingGridView* grid = BuildPrizeSection(world, column);
  BuildChestPopup(world, popupParent, grid);
  // This is the whole PrizeSection with its headings, since the view sits on the section and not
  // on PrizeGrid.
  return grid->Owner();
}

void RegisterPrizeTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kPrizingGridElementTemplate, BuildGridElement);
  registry.Register(kPrizeTooltipTemplate, BuildTooltip);
  registry.Register(kSpainPrizingPopupTemplate, BuildSpainPopup);
}

void RegisterPrizeChestTemplates(engine::TemplateRegistry& registry,
                                 const std::vector<MiniGames::MiniGameData>& games) {
  for (const MiniGames::MiniGameData& game : games) {
    if (game.PrizeChestPrefab.empty()) continue;
    // The game's data is copied into the builder, because it runs at instantiation, when the list
    // passed in may be gone; later changes to the list do not reach it.
    registry.Register(game.PrizeChestPrefab,
                      [game](engine::World& world, SceneObject* parent) { return BuildPrizeChest(world, parent, game); });
  }
}
