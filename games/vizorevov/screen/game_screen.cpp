/*
 * Builds the whole Vizo Revov game screen in code and registers it, with its smaller pieces, as
 * templates. BuildGameScreen puts the game components on the root, then helpers create each
 * section, hand back its controller, and fill in the fields of the components passed to them. Only
 * at the end are these pieces joined in the main component, so it must not rely on them earlier.
 * Sections get canvases of their own with link tags, and within equal sorting orders the order of
 * creation decides what covers what. FindParts later reaches the finished parts by the object
 * names given here, so names and lookups must change together.
 */
#include "games/vizorevov/screen/game_screen.h"

#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_components.h"
#include "framework/links/nq_link_tag.h"
#include "games/vizorevov/game_timer_controller.h"
#include "games/vizorevov/screen/card_tile.h"
#include "games/vizorevov/screen/debug_tools.h"
#include "games/vizorevov/screen/game_timer_view.h"
#include "games/vizorevov/screen/grid_board.h"
#include "games/vizorevov/screen/hand_legend.h"
#include "games/vizorevov/screen/results_panel.h"
#include "games/vizorevov/screen/scoring_visuals.h"
#include "games/vizorevov/screen/screen_animations.h"
#include "games/vizorevov/screen/vizorevov_main.h"
#include "poker/panels/bonus_round_intro_controller.h"
#include "poker/panels/message_panel.h"
#include "poker/poker_hand.h"
#include "ui/audio/sound_triggers.h"
#include "ui/header/info_popup_template.h"
#include "ui/localization/localization_manager.h"
#include "ui/look/app_look.h"
#include "ui/palette/color_palette.h"
#include "ui/screen/tall_layout.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_number_label.h"
#include "ui/settings/settings_popup.h"
#include "ui/settings/settings_popup_template.h"
#include "ui/widgets/button_off_look.h"
#include "ui/widgets/button_state_handler.h"
#include "ui/widgets/time_bar_visual_handler.h"
#include "ui/widgets/toggle_confirm_button.h"
#include "ui/widgets/widget_animations.h"

namespace VizoRevovScreen {
namespace {

using engine::Color;
using engine::HorizontalAlignment;
using engine::Image;
using engine::Label;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;
using engine::VerticalAlignment;
using P = ColorPaletteLookups;

// Layout of the 1080 × 1920 reference, in UI units from the top.
constexpr float kTopBar = 36;
// This is both the height of the top bar and the place of the time bar, which hangs just below it:
// 26 high, it runs from 212 to 238 and leaves 12 units before the message at 250.
constexpr float kTimeBar = 212;
constexpr float kMessage = 250;
constexpr float kBoardTop = 360;
// The board runs from 360 to 1368, so the buttons at 1392 start 24 units below it. A change of
// size also moves the popup bands, which are derived from the board's centre at 360 + 504 = 864.
constexpr float kBoardSize = 1008;
constexpr float kTileSize = 180;
constexpr float kTileSpacing = 12;
constexpr float kGridSize = 5 * kTileSize + 4 * kTileSpacing;  // 948
constexpr float kButtons = 1392;
// The legend's five rows and four gaps take 5 × 60 + 4 × 8 = 332 units, so it ends at 1888, 32
// above the bottom edge of the reference screen.
constexpr float kLegend = 1556;
constexpr float kRowHeight = 60;
constexpr float kRowGap = 8;
// On a screen taller than the reference the message, the board and the buttons under it keep to
// the middle as one block (the board's banners lie over the message line and the buttons), the
// legend goes down near the bottom edge: the shares of the screen's height they are anchored at
// (tall_layout.h).
constexpr float kBoardShare = 0.55f;
constexpr float kLegendShare = 0.08f;

// The colour is read once, at the time of the call, and passed on as a plain value.
Color Theme(P role) {
  return ColorPaletteManager::ThemeColor(role);
}

// The colour comes in as a copy, so the caller's own stays as it was. The alpha is replaced, not
// multiplied by the one it had.
Color WithAlpha(Color c, float a) {
  c.a = a;
  return c;
}

// The text is looked up while the screen is being built, and the label receives the finished
// string rather than the key.
std::string Text(const char* key) {
  return LocalizationManager::TextOf(key);
}

RectTransform* RectOf(SceneObject* o) {
  return engine::UiRect(o);
}

// A box hanging from the parent's top edge: centre x, distance from the top, size.
void Top(RectTransform* rect, float x, float top, Vector2 size) {
  // The distance is negated because UI heights grow upwards, while the layout constants count
  // downwards. With the pivot on the top edge, a box at 36 that is 150 high covers 36 to 186
  // whatever its width.
  engine::PlaceRect(rect, {0.5f, 1}, {0.5f, 1}, {x, -top}, size, {0.5f, 1});
}

// Here y grows upwards from the parent's centre, the reverse of the distance that Top takes: a
// positive y lies above the middle.
void Centre(RectTransform* rect, float x, float y, Vector2 size) {
  engine::PlaceRect(rect, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, size);
}

// Pictures made here let touches through to whatever lies beneath. Areas that must catch the
// pointer, such as the hit boxes and the blocker, call engine::CreateImage directly instead. The
// sprite name is read at once, so it may be empty but not null.
Image* Picture(SceneObject* parent, const char* name, Color color, const char* sprite = "") {
  Image* image = engine::CreateImage(parent, name, color);
  if (*sprite) image->SetSprite(sprite);
  image->SetRaycastTarget(false);
  return image;
}

// Labels take no touches, so text lying on a button does not come between the finger and the
// button. They stay on one line unless the caller turns wrapping on afterwards.
Label* Words(SceneObject* parent, const char* name, const std::string& text, float size,
             Color color, bool bold = false,
             HorizontalAlignment align = HorizontalAlignment::Center) {
  Label* label = engine::CreateLabel(parent, name, text, size);
  label->SetColor(color);
  label->SetAlignment(align, VerticalAlignment::Middle);
  label->SetRaycastTarget(false);
  label->SetWordWrapping(false);
  if (bold) label->SetStyle(engine::kFontStyleBold);
  return label;
}

// A label that shrinks to fit its box.
Label* FittedWords(SceneObject* parent, const char* name, const std::string& text, float size,
                   Color color, bool bold = false) {
  // The text may shrink to 55% of the wanted size, so 72 goes down to 39.6. A caller that needs
  // another limit sets the range again after this call, as the clock's texts do.
  Label* label = Words(parent, name, text, size, color, bold);
  label->SetAutoSizing(true);
  label->SetFontSizeRange(size * 0.55f, size);
  return label;
}

// A counting number on a label.
SequencedNumberLabel* Counter(Label* label, float seconds) {
  // The counter sits on the label's own object, so it lives and is switched on and off together
  // with the label it drives.
  auto* counter = label->Owner()->AddComponent<SequencedNumberLabel>();
  counter->_textLabel = label;
  counter->SetDuration(seconds);
  return counter;
}

// A rounded panel with a gold rim.
Image* RimmedPanel(SceneObject* parent, const char* name, Color fill, float radius = 28) {
  // The corner radius is part of the sprite's name: 28 asks for "panel_28" outside and "panel_24"
  // inside. The fill is inset by 4 on each side, so a radius smaller by 4 keeps the rim equally
  // wide round the corners. A new radius needs both sprites. The rim is returned, and what callers
  // put into it comes after the fill and so draws over it.
  const std::string outer = "panel_" + std::to_string(static_cast<int>(radius));
  const std::string inner = "panel_" + std::to_string(static_cast<int>(radius - 4));
  Image* rim = Picture(parent, name, Theme(P::Border), outer.c_str());
  Image* body = Picture(rim->Owner(), "Fill", fill, inner.c_str());
  engine::PlaceRect(body->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-8, -8});
  return rim;
}

// --- the card tile -----------------------------------------------------------------------------

SceneObject* BuildCardTile(engine::World& world, SceneObject* parent) {
  // The root carries the tile's component, the animator and the hit box, while all that is drawn
  // hangs under "Visual" with a canvas group. The picture can therefore fade or move as one while
  // the touch area stays in place. The parts draw in the order they are made, from the shadow up
  // to the darkening layer.
  SceneObject* root = engine::CreateUIObject(world, "CardTile", parent);
  Centre(RectOf(root), 0, 0, {kTileSize, kTileSize});
  auto* tile = root->AddComponent<CardTile>();
  tile->_animator = root->AddComponent<engine::Animator>(TileController());

  SceneObject* visual = engine::CreateUIObject(world, "Visual", root);
  RectOf(visual)->Stretch();
  visual->AddComponent<engine::CanvasGroup>();
  Image* shadow = Picture(visual, "Shadow", Color(0, 0, 0, 0.35f), "panel_22");
  engine::PlaceRect(shadow->GetRectTransform(), {0, 0}, {1, 1}, {0, -7}, {0, 0});
  // The glow is 20 units larger than the face in both directions and lies behind it, so only a
  // border of 10 units shows on each side.
  Image* glow = Picture(visual, "Glow", Theme(P::CardSelectionOutline), "panel_30");
  engine::PlaceRect(glow->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {20, 20});
  Image* face = Picture(visual, "Face", Color(0.985f, 0.98f, 0.955f, 1), "panel_22");
  face->GetRectTransform()->Stretch();
  // The value fills its box (a "10" its width): the box keeps clear of the face's rounded
  // corner and of the suit's box below it.
  Image* valueShadow = Picture(visual, "CardValueShadow", Color(0, 0, 0, 0.16f));
  // The shadow has the same box as the value but lies 4 units further right and 4 lower (-31, 28
  // against -35, 32). Move both together to keep that offset.
  Centre(valueShadow->GetRectTransform(), -31, 28, {82, 88});
  Image* value = Picture(visual, "CardValue", Color::Black());
  Centre(value->GetRectTransform(), -35, 32, {82, 88});
  Image* suit = Picture(visual, "BackgroundSuitImage", Color::Black());
  Centre(suit->GetRectTransform(), 42, -42, {76, 76});
  Image* outline = Picture(visual, "Highlight", Color::White(), "outline_22");
  engine::PlaceRect(outline->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {8, 8});
  // The highlight is switched through its image component and the darkening through its whole
  // object, matching what the tile is given for each below. Both start off.
  outline->SetEnabled(false);
  Image* darken = Picture(visual, "Darken", Color(0.02f, 0.08f, 0.06f, 0.62f), "panel_22");
  darken->GetRectTransform()->Stretch();
  darken->Owner()->SetActive(false);

  // The image is fully transparent but still takes the pointer, because it is not made by Picture.
  // At 0.9 × 180 = 162 units it stays 9 inside each edge, so with the tile spacing 9 + 12 + 9 = 30
  // units lie between neighbouring hit boxes, and a trace can pass between two cards without
  // touching either.
  Image* hitBox = engine::CreateImage(root, "HitBox", Color(1, 1, 1, 0));
  Centre(hitBox->GetRectTransform(), 0, 0, {kTileSize * 0.9f, kTileSize * 0.9f});
  hitBox->Owner()->SetTag(CardTile::kHitBoxTag);

  tile->BackgroundSuitImage = suit;
  tile->CardValue = value;
  tile->CardValueShadow = valueShadow;
  tile->_highlightRenderer = outline;
  tile->_darkenState = darken->Owner();
  tile->HitBox = hitBox->Owner();
  return root;
}

// One example hand of the info popup: its name and what makes it, beside its five cards.
SceneObject* BuildInfoHandRow(engine::World& world, SceneObject* parent) {
  constexpr float kCard = 60, kCardGap = 5, kHeight = 180;
  constexpr float kCards = 5 * kCard + 4 * kCardGap;
  SceneObject* root = engine::CreateUIObject(world, "HandRow", parent);
  engine::PlaceRect(RectOf(root), {0, 1}, {1, 1}, {0, 0}, {0, kHeight}, {0.5f, 1});
  auto* element = root->AddComponent<engine::LayoutElement>();
  // The column in BuildInfoHands controls its children's heights through their layout values, so
  // the height has to be stated here as well as in the rect.
  element->SetMinHeight(kHeight);
  element->SetPreferredHeight(kHeight);
  auto* row = root->AddComponent<CardHandBuilderController>();
  auto* builder = root->AddComponent<CardBuilder>();
  builder->_red = Theme(P::CardRed);
  builder->_black = Theme(P::CardBlack);
  row->_cardBuilder = builder;
  Label* title = Words(root, "Title", "", 32, AppLook::Theme(AppLook::Role::ContentHeading), true,
                       HorizontalAlignment::Left);
  // The width is the row's own less 340: the five cards take 5 × 60 + 4 × 5 = 320 at the right,
  // and 20 stay clear between text and cards. The message below uses the same width.
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -4}, {-(kCards + 20), 40}, {0, 1});
  title->SetAutoSizing(true);
  title->SetFontSizeRange(24, 32);
  Label* message = Words(root, "Message", "", 30, AppLook::Theme(AppLook::Role::BodyPrimary), false,
                         HorizontalAlignment::Left);
  engine::PlaceRect(message->GetRectTransform(), {0, 1}, {1, 1}, {0, -46}, {-(kCards + 20), 130}, {0, 1});
  message->SetAlignment(HorizontalAlignment::Left, VerticalAlignment::Top);
  message->SetWordWrapping(true);
  message->SetAutoSizing(true);
  message->SetFontSizeRange(30, 30);
  row->_title = title;
  row->_message = message;
  SceneObject* hand = engine::CreateUIObject(world, "Cards", root);
  engine::PlaceRect(RectOf(hand), {1, 0.5f}, {1, 0.5f}, {0, 0}, {kCards, kCard}, {1, 0.5f});
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Of(world);
  for (int i = 0; i < 5; ++i) {
    auto* tile = templates.Instantiate<CardTile>(kCardTile, hand);
    // A tile that cannot be created is left out, and the others keep their places because each
    // position depends on the index alone. The row's list then holds fewer than five tiles.
    if (!tile) continue;
    SceneObject* o = tile->Owner();
    // The centres step by 65 units from the left: -160 + 30 = -130, then -65, 0, 65 and 130.
    Centre(RectOf(o), -kCards / 2 + kCard / 2 + static_cast<float>(i) * (kCard + kCardGap), 0,
           {kTileSize, kTileSize});
    // The tile keeps its full rect of 180 and is scaled to 60 / 180, a third. The positions set
    // below are therefore still in the tile's unscaled units: a box 86 wide shows at about 29.
    o->SetLocalScale({kCard / kTileSize, kCard / kTileSize, 1});
    if (SceneObject* hit = o->FindChild("HitBox")) hit->SetActive(false);  // nothing to trace here
    // At this size the value and the suit stand further in, clear of the card's edge; the
    // value's box is wide enough for an "A" or a "10" at the height of the other values.
    if (Image* value = tile->CardValue.Get()) Centre(value->GetRectTransform(), -21, 27, {86, 74});
    if (Image* shadow = tile->CardValueShadow.Get())
      Centre(shadow->GetRectTransform(), -18, 24, {86, 74});
    if (Image* suit = tile->BackgroundSuitImage.Get())
      Centre(suit->GetRectTransform(), 44, -44, {72, 72});
    // The tiles are added from left to right, so the list's order is the order on the screen.
    row->_cardTiles.emplace_back(tile);
  }
  return root;
}

// The info popup's example hands, after its sections: a heading over ten rows.
SceneObject* BuildInfoHands(engine::World& world, SceneObject* list) {
  SceneObject* part = engine::CreateUIObject(world, "Hands", list);
  auto* column = part->AddComponent<engine::VerticalLayoutGroup>();
  // The column sets width and height of its children but stretches only the width, so each row
  // spans the column and keeps the height its layout element asks for.
  column->SetChildControlSize(true, true);
  column->SetChildForceExpand(true, false);
  column->SetSpacing(10);
  Label* heading = AppLook::KeyText(part, "Heading", "vizorevov_info_hands_title", 40,
                                    AppLook::Theme(AppLook::Role::ContentHeading), true);
  heading->SetAlignment(HorizontalAlignment::Left, VerticalAlignment::Top);
  heading->SetWordWrapping(true);
  // The rows go before the holder's last two children.
  for (const char* name : {"Divider", "End"})
    engine::CreateUIObject(world, name, part)->AddComponent<engine::LayoutElement>()->SetPreferredHeight(4);
  auto* info = part->AddComponent<VizoRevovInfoScreenController>();
  info->_cardHandPrefab = kInfoHandRow;
  info->_cardHandHolder = part;
  // This creates the rows at once, so the template name, the holder and the two closing children
  // must all be in place before the call. The rows' template must be registered by then too.
  info->CreateCardHands();
  return part;
}

// A template's root picture: `parent` is null when the registry builds its inspection copy.
Image* RootPicture(engine::World& world, SceneObject* parent, const char* name,
                   const char* sprite) {
  Image* image = engine::CreateUIObject(world, name, parent)->AddComponent<Image>();
  image->SetSprite(sprite);
  // The line is drawn over the cards. If its pieces took touches, they would come between the
  // pointer and the hit boxes of the tiles being traced.
  image->SetRaycastTarget(false);
  return image;
}

SceneObject* BuildLineSegment(engine::World& world, SceneObject* parent) {
  Image* segment = RootPicture(world, parent, "LineSegment", "panel_22");
  // Segments and ends are both anchored to the container's top left corner, so one set of
  // coordinates serves for the two. The size here is only a starting value for the template.
  engine::PlaceRect(segment->GetRectTransform(), {0, 1}, {0, 1}, {0, 0}, {60, 44});
  return segment->Owner();
}

SceneObject* BuildLineEnd(engine::World& world, SceneObject* parent) {
  Image* end = RootPicture(world, parent, "LineEnd", "circle");
  // The round end is 54 across and the segment 44 high, so the end stands out 5 units on either
  // side of the line.
  engine::PlaceRect(end->GetRectTransform(), {0, 1}, {0, 1}, {0, 0}, {54, 54});
  return end->Owner();
}

// --- the screen --------------------------------------------------------------------------------

struct Build {
  // Both members refer to things owned elsewhere and serve only during one run of BuildGameScreen.
  // Do not keep a Build, or a lambda that captures one, beyond that.
  engine::World& world;
  SceneObject* root;
};

// Each call adds another component, so one object can carry several tags: the root has the main
// and the timer tag, the message strip one for its canvas and one for its panel.
void Tag(SceneObject* o, const char* name) {
  o->AddComponent<NQLinks::NQLinkTag>(name);
}

// A section of the screen on a canvas of its own, so a tutorial can raise it above the dimming
// overlay; it keeps taking touches.
void SectionCanvas(SceneObject* section, const char* tag, int sortingOrder = kSectionSortingOrder) {
  auto* canvas = section->AddComponent<engine::Canvas>();
  // The order set on the next line counts only while the canvas overrides the sorting of the
  // canvas it lies in.
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(sortingOrder);
  // A nested canvas needs a raycaster of its own; without it the buttons and hit boxes in the
  // section would receive no touches.
  section->AddComponent<engine::GraphicRaycaster>();
  Tag(section, tag);
}

void BuildBackground(Build& b) {
  // The felt gets no canvas of its own, so it stays in the root's drawing, behind the sections.
  Image* felt = Picture(b.root, "Background", Color(0.035f, 0.22f, 0.16f, 1));
  felt->GetRectTransform()->Stretch();
  // A pool of lighter felt where the cards lie, fading into the darker edges in fine steps.
  constexpr int kSteps = 14;
  for (int i = 0; i < kSteps; ++i) {
    // The circles shrink from 2300 to 2300 - 13 × 105 = 935 units and lie on top of each other.
    // Each adds 8.5% of the light colour, so the outermost ring shows just that, while the middle,
    // under all fourteen, reaches about 71% (1 - 0.915 to the 14th power).
    const float size = 2300 - 105.0f * static_cast<float>(i);
    Image* light =
        Picture(felt->Owner(), "Light", WithAlpha(Color(0.08f, 0.38f, 0.27f, 1), 0.085f), "circle");
    // Subtracting half the size keeps every circle centred on the board's middle at 864. The
    // largest starts at 864 - 1150 = -286, above the screen's edge.
    Top(light->GetRectTransform(), 0, kBoardTop + kBoardSize / 2 - size / 2, {size * 0.8f, size});
    // The light uses the same share of the height as the board, so on a taller screen it moves
    // along and stays behind the cards.
    TallLayout::AnchorInHeight(light->GetRectTransform(), kBoardShare);
  }
}

SceneObject* BuildButtonFace(SceneObject* parent, const char* name, const std::string& text,
                             Color fill, Color ink, Vector2 size) {
  engine::ButtonParts b = engine::CreateButton(parent, name, text, 46);
  // The face starts centred in its parent. A caller that wants it elsewhere places it again
  // afterwards, as the bonus intro does with its start button.
  Centre(RectOf(b.object), 0, 0, size);
  b.image->SetSprite("panel_32");
  b.image->SetColor(fill);
  b.label->SetColor(ink);
  b.label->SetStyle(engine::kFontStyleBold);
  b.label->SetWordWrapping(false);
  b.label->SetAutoSizing(true);
  b.label->SetFontSizeRange(26, 46);
  engine::PlaceRect(b.label->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-56, -20});
  Image* rim = Picture(b.object, "Rim", Theme(P::Border), "outline_32");
  rim->GetRectTransform()->Stretch();
  // The rim is created after the label, so it is moved to the front of the child list to draw
  // beneath the text.
  rim->Owner()->SetAsFirstSibling();
  return b.object;
}

void BuildTopBar(Build& b, VizoRevovMain* main, GameTimerView* view, SettingsMenu* settings) {
  SceneObject* bar = engine::CreateUIObject(b.world, "TopBar", b.root);
  Top(RectOf(bar), 0, 0, {1080, kTimeBar});
  SectionCanvas(bar, kUpperCanvasTag);

  // The settings button: three bars on a round button.
  engine::ButtonParts menu = engine::CreateButton(bar, "SettingsButton", "", 20);
  // Off while a countdown or a tutorial holds the game, and drawn so.
  menu.object->AddComponent<ButtonOffLook>();
  Top(RectOf(menu.object), -456, kTopBar + 19, {112, 112});
  menu.image->SetSprite("panel_30");
  menu.image->SetColor(Theme(P::BannerColorDefault));
  // The button's own label is switched off, since the icon is made of the bars drawn below.
  menu.label->Owner()->SetActive(false);
  Tag(menu.object, kSettingsButtonTag);
  Image* menuRim = Picture(menu.object, "Rim", Theme(P::Border), "outline_30");
  menuRim->GetRectTransform()->Stretch();
  // The bars are centred at 22, 0 and -22 and are 9 high, which leaves gaps of 13 between them.
  for (int i = 0; i < 3; ++i) {
    Image* line = Picture(menu.object, "Bar", Color::White(), "panel_4");
    Centre(line->GetRectTransform(), 0, 22 - 22.0f * static_cast<float>(i), {54, 9});
  }
  // The listener holds a handle instead of the pointer, so a press after the menu component is
  // gone finds nothing and does nothing. The menu gets its overlay canvas only later in
  // BuildGameScreen, in time for any press.
  engine::Handle<SettingsMenu> menuHandle(settings);
  menu.button->onClick.AddPersistentBoundListener(settings, [menuHandle] {
    if (SettingsMenu* m = menuHandle.Get()) m->CreateSettingsMenu();
  });

  // The boxes leave the clock's band (below) a few pixels clear on either side.
  auto scoreBox = [&](const char* name, const char* key, float x, Color ink) {
    Image* box = RimmedPanel(bar, name, WithAlpha(Theme(P::PanelFill), 0.92f), 28);
    // At ±248 and 264 wide, the boxes reach from 116 to 380 on either side of the middle. The
    // settings button ends at 400, which leaves 20 units between them.
    Top(box->GetRectTransform(), x, kTopBar, {264, 150});
    Label* title = FittedWords(box->Owner(), "Title", Text(key), 30, Theme(P::BodySecondary), true);
    Top(title->GetRectTransform(), 0, 14, {224, 40});
    Label* value = FittedWords(box->Owner(), "Value", "0", 66, ink, true);
    Top(value->GetRectTransform(), 0, 52, {234, 84});
    return Counter(value, 0.6f);
  };
  main->_totalPointsLabel = scoreBox("Score", "vizorevov_score_title", -248, Theme(P::Points));
  main->_streakLabel = scoreBox("Streak", "vizorevov_streak_title", 248, Color::White());

  // The clock.
  Image* clock = Picture(bar, "Clock", Theme(P::Border), "circle");
  Top(clock->GetRectTransform(), 0, kTopBar - 6, {176, 176});
  Image* clockFace = Picture(clock->Owner(), "Face", Color(0.05f, 0.16f, 0.12f, 1), "circle");
  Centre(clockFace->GetRectTransform(), 0, 0, {160, 160});
  // Both texts (the seconds or "GO!", "TUTORIAL") keep to boxes inside the face's circle, clear
  // of the ring, and shrink no smaller than reads on a phone.
  Label* seconds = FittedWords(clock->Owner(), "Seconds", "", 78, Color::White(), true);
  // The box's corners lie about 70 units from the centre (the root of 60² + 36²), inside the
  // face's radius of 80. A larger box would let wide text run onto the ring.
  Centre(seconds->GetRectTransform(), 0, 0, {120, 72});
  // This replaces the lower limit FittedWords has set, which would be 0.55 × 78, about 43.
  seconds->SetFontSizeRange(24, 78);
  // A word ("TUTORIAL") is wider than the face at a size that reads: it shows on a band
  // across the clock, between the score boxes.
  Image* band = RimmedPanel(clock->Owner(), "InfoBand", Color(0.05f, 0.16f, 0.12f, 1), 16);
  // The band is 208 wide and so reaches 104 to either side: past the clock's edge at 88, but 12
  // short of the score boxes at 116.
  Centre(band->GetRectTransform(), 0, 0, {208, 64});
  band->Owner()->SetActive(false);
  // The word keeps clear of the band's rounded corners.
  Label* info = FittedWords(band->Owner(), "Info", "", 40, Color::White(), true);
  Centre(info->GetRectTransform(), 0, 0, {184, 34});
  info->SetFontSizeRange(24, 40);
  // The label is disabled and its band inactive, so both have to be switched on before a word
  // shows on the clock.
  info->SetEnabled(false);
  view->_secondsLabel = seconds;
  view->_warningAnimator =
      seconds->Owner()->AddComponent<engine::Animator>(ClockWarningController());
  seconds->Owner()->AddComponent<PlayAnimationSound>();
  view->_infoLabel = info;
  view->_warningColor = Theme(P::ProgressNegative);

  // The time bar.
  Image* track = Picture(bar, "TimeBar", Color(0, 0, 0, 0.35f), "panel_13");
  Top(track->GetRectTransform(), 0, kTimeBar, {1000, 26});
  Image* fill = Picture(track->Owner(), "Fill", Theme(P::Points), "panel_13");
  fill->GetRectTransform()->Stretch();
  auto* fillAmount = fill->Owner()->AddComponent<SequencedMaterialProperty>();
  fillAmount->_property = "_FillAmount";
  // The fill is a UI image and has no renderer, so the amount is written to the graphic's
  // material. The property name and the graphic are set before the first value is written below.
  fillAmount->_useGraphicInsteadOfRenderer = true;
  fillAmount->_graphic = fill;
  auto* timeBar = track->Owner()->AddComponent<TimeBarVisualHandler>();
  timeBar->_barMaterialSequencer = fillAmount;
  // The bar starts empty and stays so until the handler gives it a value.
  fillAmount->SetValueInstant(0.0f);
  view->_timeBar = timeBar;
}

MessagePanel* BuildMessage(Build& b) {
  SceneObject* strip = engine::CreateUIObject(b.world, "Message", b.root);
  Top(RectOf(strip), 0, kMessage, {1000, 96});
  // The message uses the board's share of the height, as do the light, the board and the buttons.
  // Giving one of them another share would pull the block apart on tall screens.
  TallLayout::AnchorInHeight(RectOf(strip), kBoardShare);
  SectionCanvas(strip, kMessageCanvasTag);
  Label* text = Words(strip, "Text", "", 40, Theme(P::BodyPrimary));
  text->GetRectTransform()->Stretch();
  text->SetWordWrapping(true);
  text->SetAutoSizing(true);
  text->SetFontSizeRange(28, 40);
  Tag(strip, kMessagePanelTag);
  auto* panel = strip->AddComponent<MessagePanel>();
  panel->_messageLabel = text;
  return panel;
}

// One grid popup: a banner that pops in whenever it is shown.
SceneObject* Banner(SceneObject* parent, const char* name, Color fill, float y, Vector2 size,
                    float x = 0) {
  Image* banner = RimmedPanel(parent, name, fill, 40);
  Centre(banner->GetRectTransform(), x, y, size);
  banner->Owner()->AddComponent<engine::CanvasGroup>();
  banner->Owner()->AddComponent<engine::Animator>(WidgetAnimations::PopInController());
  // A banner is created hidden, because the activation is what makes it pop in.
  banner->Owner()->SetActive(false);
  return banner->Owner();
}

GridBoardPopupDriver* BuildPopups(Build& b, SceneObject* board) {
  SceneObject* layer = engine::CreateUIObject(b.world, "GridPopups", board);
  // The layer is centred on the board, so every y below counts from the board's middle, 864 units
  // from the top of the reference. The banners may lie outside its rect, since it does not clip
  // them.
  Centre(RectOf(layer), 0, 0, {kGridSize, kGridSize});
  auto* driver = layer->AddComponent<GridBoardPopupDriver>();
  using Style = GridBoardPopupDriver::PopupStyle;

  // The scored hand's banners lie in the band between the time bar and the board, over the
  // message line, clear of every card in play: the tier on the left, the points beside it. Their
  // pictures take no touches, so tracing goes on under them. They draw with the board's canvas,
  // raised with it when a tutorial raises the board.
  constexpr float kBandTop = kTimeBar + 33, kBandHeight = kBoardTop - 5 - kBandTop;  // 245 to 355
  // The band is 110 high with its middle at 300, so the banners sit 864 - 300 = 564 units above
  // the board's centre.
  constexpr float kBandCentre = (kBoardTop + kBoardSize / 2) - (kBandTop + kBandHeight / 2);
  constexpr float kTierWidth = 520, kPointsWidth = kBoardSize - kTierWidth - 8;
  // The tier banner is centred at -504 + 260 = -244 and spans -504 to 16. The points banner is
  // 1008 - 520 - 8 = 480 wide, centred at 264, and spans 24 to 504. Together they fill the board's
  // width with a gap of 8.
  constexpr float kTierX = -kBoardSize / 2 + kTierWidth / 2, kPointsX = kBoardSize / 2 - kPointsWidth / 2;

  // The tier shout-outs.
  SceneObject* value = Banner(layer, "HandValue", WithAlpha(Theme(P::BannerColorPositive), 0.95f), kBandCentre,
                              {kTierWidth, kBandHeight}, kTierX);
  auto* shout = value->AddComponent<ScoringPopupHandValueHelper>();
  const char* keys[] = {"vizorevov_popup_nuts", "vizorevov_popup_great", "vizorevov_popup_nice",
                        "vizorevov_popup_ok"};
  const P inks[] = {P::InGameBonus, P::Title, P::BodyPrimary, P::BodyPrimary};
  const Vector2 shoutBox{kTierWidth - 48, kBandHeight - 26};
  // The words and their colours are paired by index, and the helper's list gets the same order.
  // All four, and the bonus word after them, share one box, so they overlap if more than one is
  // active.
  for (int i = 0; i < 4; ++i) {
    Label* l = FittedWords(value, keys[i], Text(keys[i]), 72, Theme(inks[i]), true);
    Centre(l->GetRectTransform(), 0, 0, shoutBox);
    shout->_handValueShoutouts.emplace_back(l->Owner());
  }
  Label* bonus =
      FittedWords(value, "Bonus", Text("vizorevov_popup_bonus"), 66, Theme(P::InGameBonus), true);
  Centre(bonus->GetRectTransform(), 0, 0, shoutBox);
  shout->_bonusValueShoutout = bonus->Owner();

  // Base points and multiplier, under the heading of how they were earned.
  SceneObject* modifier = Banner(layer, "Modifier", WithAlpha(Theme(P::PanelFill), 0.97f), kBandCentre,
                                 {kPointsWidth, kBandHeight}, kPointsX);
  auto* sums = modifier->AddComponent<ScoringPopupModifierHelper>();
  // The heading and the sums under it keep a line's gap between their letters.
  const Vector2 headingBox{kPointsWidth - 60, 34};
  // The heading covers 9 to 43 below the banner's top. The sums are centred at 55 + 21 = 76 and 52
  // high, so they cover 50 to 102 of the 110 units, with 7 between the two.
  constexpr float kHeadingTop = 9, kSumsY = -21;
  Label* standard = FittedWords(modifier, "Standard", Text("vizorevov_popup_points"), 30,
                                Theme(P::BodySecondary), true);
  Top(standard->GetRectTransform(), 0, kHeadingTop, headingBox);
  Label* streak = FittedWords(modifier, "StreakBonus", Text("vizorevov_popup_streak"), 30,
                              Theme(P::InGameBonus), true);
  Top(streak->GetRectTransform(), 0, kHeadingTop, headingBox);
  streak->Owner()->AddComponent<engine::Animator>(StreakBonusController());
  streak->Owner()->AddComponent<PlayAnimationSound>();
  Label* bonusPay = FittedWords(modifier, "BonusRound", Text("vizorevov_bonus_round_title"), 30,
                                Theme(P::InGameBonus), true);
  Top(bonusPay->GetRectTransform(), 0, kHeadingTop, headingBox);
  // The three headings lie in the same place, of which one at a time is meant to be read. The
  // bonus round's starts hidden.
  bonusPay->Owner()->SetActive(false);
  Label* base = Words(modifier, "Base", "0", 44, Color::White(), true, HorizontalAlignment::Right);
  // Grouped thousands ("1,050") fit beside the multiplier, clear of the banner's edge.
  Centre(base->GetRectTransform(), -104, kSumsY, {200, 52});
  base->SetAutoSizing(true);
  base->SetFontSizeRange(30, 44);
  Label* sign = Words(modifier, "Sign", "\xC3\x97", 36, Theme(P::BodySecondary), true);
  Centre(sign->GetRectTransform(), 20, kSumsY, {44, 52});
  Label* times =
      Words(modifier, "Multiplier", "", 44, Theme(P::Points), true, HorizontalAlignment::Left);
  Centre(times->GetRectTransform(), 132, kSumsY, {170, 52});
  sums->_baseScores = {base};
  sums->_signs = {sign};
  sums->_modifiers = {times};
  sums->_streakIndicator = streak->Owner();
  sums->_standardIndicator = standard->Owner();
  sums->_bonusIndicator = bonusPay->Owner();

  // A rejected hand's banner lies in the same band, clear of the cards being searched.
  SceneObject* rejected =
      Banner(layer, "RejectedHand", WithAlpha(Theme(P::BannerColorNegative), 0.96f), kBandCentre,
             {760, kBandHeight});
  // At 760 wide and centred, this banner covers part of both the tier and the points banner. It
  // shares their band, so it should not be up together with them.
  Label* no =
      FittedWords(rejected, "Text", Text("vizorevov_popup_rejected"), 62, Color::White(), true);
  Centre(no->GetRectTransform(), 0, 0, {700, kBandHeight - 26});

  // The bonus round's banners lie over the button row under the board, locked from the end of the
  // main game on: the message strip holds the round's instruction, and the board the hand that
  // the time-out reveals. Their own canvases draw them over the buttons' section, the time-out
  // over the ribbon.
  constexpr float kButtonRowCentre = kButtons + 68 - (kBoardTop + kBoardSize / 2);
  auto overButtons = [](SceneObject* banner, int above) {
    auto* canvas = banner->AddComponent<engine::Canvas>();
    // With a sorting order of their own, these two banners do not follow the board's canvas when a
    // tutorial raises it, unlike the other popups. They get no raycaster, as nothing on them is to
    // be pressed.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kSectionSortingOrder + above);
  };
  // The buttons' middle lies at 1392 + 68 - 864 = 596 below the board's centre, and the minus sign
  // turns this into an upward y. The banner is 140 high, so it covers the row of 136 with 2 units
  // to spare above and below.
  SceneObject* timesUp = Banner(layer, "TimesUp", WithAlpha(Theme(P::BannerColorNegative), 1),
                                -kButtonRowCentre, {kBoardSize, 140});
  overButtons(timesUp, 2);
  Label* up =
      FittedWords(timesUp, "Text", Text("vizorevov_popup_times_up"), 80, Color::White(), true);
  Centre(up->GetRectTransform(), 0, 0, {940, 110});

  SceneObject* ribbon = Banner(layer, "BonusHand", WithAlpha(Theme(P::BannerColorPositive), 1),
                               -kButtonRowCentre, {kBoardSize, 140});
  overButtons(ribbon, 1);
  Label* beat = FittedWords(ribbon, "HandToBeat", Text("vizorevov_hand_to_beat"), 60,
                            Theme(P::InGameBonus), true);
  Centre(beat->GetRectTransform(), 0, 0, {940, 100});
  beat->Owner()->AddComponent<HandToBeatHelper>();

  // The driver finds a banner by its style in this map, so a new style needs both a banner and an
  // entry here.
  driver->_popupObjects = {{Style::HandValue, value},
                           {Style::Modifier, modifier},
                           {Style::RejectedHand, rejected},
                           {Style::TimesUp, timesUp},
                           {Style::BonusHand, ribbon}};
  // The driver lives on the layer it controls, and the layer starts inactive. A banner is visible
  // only when the layer and the banner itself are both active.
  layer->SetActive(false);
  return driver;
}

// The duration goes into the animation when the screen is built. Changing the main component's
// start delay afterwards does not change this countdown's length.
SceneObject* BuildCountdown(Build& b, SceneObject* board, float seconds) {
  SceneObject* countdown = engine::CreateUIObject(b.world, "Countdown", board);
  Centre(RectOf(countdown), 0, 0, {340, 340});
  Image* ring = Picture(countdown, "Ring", Theme(P::Border), "circle");
  ring->GetRectTransform()->Stretch();
  Image* face = Picture(countdown, "Face", Color(0.05f, 0.2f, 0.15f, 0.96f), "circle");
  engine::PlaceRect(face->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-20, -20});
  const char* names[] = {"Three", "Two", "One"};
  for (int i = 0; i < 3; ++i) {
    // The numerals 3, 2 and 1 are stacked in the same box, so the animation has to show them one
    // after another.
    Label* n = Words(countdown, names[i], std::to_string(3 - i), 200, Theme(P::Title), true);
    Centre(n->GetRectTransform(), 0, 8, {300, 260});
  }
  countdown->AddComponent<engine::Animator>(WidgetAnimations::CountdownController(seconds));
  countdown->SetActive(false);
  return countdown;
}

BonusRoundIntroController* BuildBonusIntro(Build& b, SceneObject* board, VizoRevovMain* main,
                                           GridBoardPopupDriver* popups) {
  SceneObject* root = engine::CreateUIObject(b.world, "BonusIntro", board);
  Centre(RectOf(root), 0, 0, {kGridSize, kGridSize});
  auto* intro = root->AddComponent<BonusRoundIntroController>();
  intro->_animator =
      root->AddComponent<engine::Animator>(BonusRoundIntroController::DefaultAnimatorController());
  SceneObject* content = engine::CreateUIObject(b.world, "Content", root);
  RectOf(content)->Stretch();
  content->AddComponent<engine::CanvasGroup>();
  Image* panel = RimmedPanel(content, "Panel", WithAlpha(Theme(P::PanelFill), 0.98f), 40);
  Centre(panel->GetRectTransform(), 0, 0, {860, 640});
  Label* title = FittedWords(panel->Owner(), "Title", Text("vizorevov_bonus_round_title"), 84,
                             Theme(P::Title), true);
  Top(title->GetRectTransform(), 0, 50, {780, 110});
  Label* instructions = Words(panel->Owner(), "Instructions", "", 44, Theme(P::BodyPrimary));
  Top(instructions->GetRectTransform(), 0, 180, {740, 230});
  instructions->SetWordWrapping(true);
  instructions->SetAutoSizing(true);
  instructions->SetFontSizeRange(30, 44);
  SceneObject* start = BuildButtonFace(panel->Owner(), "Start", Text("vizorevov_bonus_round_start"),
                                       Theme(P::Highlight), Theme(P::CardBlack), {440, 136});
  Tag(start, kBonusStartTag);
  // This overrides the centred place that BuildButtonFace gave the button. It ends at 450 + 136 =
  // 586 in a panel 640 high, leaving 54 below.
  Top(RectOf(start), 0, 450, {440, 136});
  auto* handler = start->AddComponent<ButtonStateHandler>();
  handler->_textLabel = start->GetComponentInChildren<Label>();
  engine::Handle<BonusRoundIntroController> self(intro);
  // A press only asks the intro to leave. The round does not start here but from the completion
  // event below, so input opens after the intro has finished.
  start->GetComponent<engine::Button>()->onClick.AddPersistentBoundListener(intro, [self] {
    if (BonusRoundIntroController* i = self.Get()) i->Exit();
  });
  intro->_startButtonHandler = handler;
  // The intro is given the key rather than the text, and the label stays empty until the intro
  // fills it.
  intro->_instructionsTextKey = "vizorevov_bonus_round_instructions";
  intro->_instructionsTextLabel = instructions;
  engine::Handle<VizoRevovMain> game(main);
  // This is the step back into the game: when the intro reports that it is complete, the main
  // component lets the player enter the bonus hand. Without it the bonus round would show its
  // intro and then take no hand.
  intro->_onCompleted.AddBound(main, [game] {
    if (VizoRevovMain* m = game.Get()) m->OnActivateBonusHandInput();
  });
  root->SetActive(false);
  return intro;
}

ToggleConfirmButton* BuildGameButton(Build& b, SceneObject* row, const char* name, const char* key,
                                     float x, bool withConfirm) {
  SceneObject* holder = engine::CreateUIObject(b.world, name, row);
  Top(RectOf(holder), x, 0, {360, 136});
  auto* toggle = holder->AddComponent<ToggleConfirmButton>();
  // The confirm flag also chooses the link tag, so it stands for "this is the shuffle button". A
  // third button would need its tag passed in, or it would share one of these two.
  Tag(holder, withConfirm ? kShuffleButtonTag : kBurnButtonTag);
  toggle->_buttonAnimator =
      holder->AddComponent<engine::Animator>(WidgetAnimations::ConfirmAnimatorController());
  SceneObject* face = BuildButtonFace(holder, "Main", Text(key), Theme(P::BannerColorDefault),
                                      Color::White(), {360, 136});
  toggle->_mainButton = face->GetComponent<engine::Button>();
  // Locked (before the main game, once used, from the end of the main game on) it looks locked.
  toggle->_lockedLook = face->AddComponent<engine::CanvasGroup>();
  if (withConfirm) {
    engine::ButtonParts confirm = engine::CreateButton(holder, "Confirm", "", 20);
    // The round button hangs from the holder's right edge, 14 units in. It lies over the main
    // face, covering 238 to 346 of its 360 units, and is created after the face so that it draws
    // on top.
    engine::PlaceRect(RectOf(confirm.object), {1, 0.5f}, {1, 0.5f}, {-14, 0}, {108, 108},
                      {1, 0.5f});
    confirm.image->SetSprite("circle");
    confirm.image->SetColor(Theme(P::ProgressPositive));
    confirm.label->Owner()->SetActive(false);
    Image* check = Picture(confirm.object, "Check", Color::White(), "check");
    Centre(check->GetRectTransform(), 0, 0, {60, 60});
    confirm.object->SetActive(false);
    // For a button without confirmation this list stays empty.
    toggle->_confirmButtons = {confirm.button};
  }
  return toggle;
}

HandLegendBaseValue* LegendRow(Build& b, SceneObject* parent, PokerHand::Rank rank, float x,
                               float top, float width, engine::Handle<engine::Animator>& animator) {
  // The key serves both as the object's name and, through Text, as the source of the row's label.
  const std::string key = PokerHand::GetLocalizationKeyOfHandRank(rank);
  SceneObject* row = engine::CreateUIObject(b.world, key.c_str(), parent);
  Top(RectOf(row), x, top, {width, kRowHeight});
  Image* backing = Picture(row, "Backing", Theme(P::PanelFill), "panel_16");
  backing->GetRectTransform()->Stretch();
  Image* flash = Picture(row, "Flash", Theme(P::InGameBonus), "panel_16");
  flash->GetRectTransform()->Stretch();
  // The flash lies over the backing but under the texts, and starts fully transparent until the
  // row's animation brings it up.
  flash->SetAlpha(0);
  Label* name = Words(row, "Rank", Text(key.c_str()), 34, Theme(P::BodyPrimary), false,
                      HorizontalAlignment::Left);
  engine::PlaceRect(name->GetRectTransform(), {0, 0}, {1, 1}, {22, 0}, {-170, 0}, {0, 0.5f});
  // These offsets replace the placement made just above. In a row 496 wide the name runs from 22
  // to 316, and the value's box from 326 to 476, so 10 units always separate them.
  name->GetRectTransform()->SetOffsetMin({22, 0});
  name->GetRectTransform()->SetOffsetMax({-180, 0});  // a clear gap before the widest value, 1 000
  name->SetAutoSizing(true);
  name->SetFontSizeRange(22, 34);
  Label* value =
      Words(row, "Value", "0", 38, Theme(P::BodyPrimary), true, HorizontalAlignment::Right);
  engine::PlaceRect(value->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-20, 0}, {150, kRowHeight},
                    {1, 0.5f});
  auto* entry = row->AddComponent<HandLegendBaseValue>();
  entry->_headerLabel = name;
  entry->_backingImage = backing;
  entry->_valueSequencedLabel = Counter(value, 0.5f);
  // The animator is returned through the reference, which is a slot in the legend controller's
  // array. The caller thus decides the slot, and with it which hand's row is animated.
  animator = row->AddComponent<engine::Animator>(LegendRowController());
  return entry;
}

HandLegendController* BuildLegend(Build& b) {
  SceneObject* area = engine::CreateUIObject(b.world, "Legend", b.root);
  Top(RectOf(area), 0, kLegend, {1008, 5 * kRowHeight + 4 * kRowGap});
  TallLayout::AnchorInHeight(RectOf(area), kLegendShare);
  SectionCanvas(area, kLegendCanvasTag);
  auto* legend = area->AddComponent<HandLegendController>();

  // The main legend: Royal Flush first, down the left column and on down the right one.
  SceneObject* mainLegend = engine::CreateUIObject(b.world, "MainLegend", area);
  RectOf(mainLegend)->Stretch();
  auto* mainGroup = mainLegend->AddComponent<engine::CanvasGroup>();
  // The hands' names draw at one size, that of the longest.
  auto* names = mainLegend->AddComponent<AppLook::SharedTextSize>();
  for (int k = 0; k < 10; ++k) {
    // The loop counts down the ranks: 0 gives rank 9, the Royal Flush, and 4 gives rank 5 at the
    // foot of the left column; 5 gives rank 4 at the top of the right one. The animator's slot is
    // the same index, 9 - rank, so rows and slots must be reordered together.
    const auto rank = static_cast<PokerHand::Rank>(9 - k);
    const float x = k < 5 ? -256 : 256;
    // The row's place in its column gives 0, 68, 136, 204 and 272, and starts again at 0 for the
    // second column.
    const float top = static_cast<float>(k % 5) * (kRowHeight + kRowGap);
    HandLegendBaseValue* row =
        LegendRow(b, mainLegend, rank, x, top, 496, legend->_mainGameAnimators[static_cast<size_t>(k)]);
    names->Add(row->_headerLabel.Get());
  }

  // The bonus legend: the percentage a hand above the hand to beat earns, and those hands.
  SceneObject* bonusLegend = engine::CreateUIObject(b.world, "BonusLegend", area);
  RectOf(bonusLegend)->Stretch();
  auto* bonusGroup = bonusLegend->AddComponent<engine::CanvasGroup>();
  Image* badge = RimmedPanel(bonusLegend, "Badge", WithAlpha(Theme(P::BannerColorPositive), 1), 32);
  // The badge spans -500 to -100 and the rows at its right -70 to 490, so 30 units separate them.
  Top(badge->GetRectTransform(), -300, 0, {400, 5 * kRowHeight + 4 * kRowGap});
  Label* bonusTitle = FittedWords(badge->Owner(), "Title", Text("vizorevov_bonus_title"), 44,
                                  Theme(P::Title), true);
  Top(bonusTitle->GetRectTransform(), 0, 30, {340, 60});
  Label* percent =
      FittedWords(badge->Owner(), "Percent", "\xE2\x80\x93", 140, Theme(P::InGameBonus), true);
  Top(percent->GetRectTransform(), 0, 96, {360, 180});
  Label* beat = FittedWords(bonusLegend, "HandToBeat", Text("vizorevov_hand_to_beat"), 40,
                            Theme(P::InGameBonus), true);
  Top(beat->GetRectTransform(), 210, 0, {560, kRowHeight});
  beat->Owner()->AddComponent<HandToBeatHelper>();
  // The activator still lacks its popup driver at this point. BuildGameScreen sets it once the
  // legend has been returned.
  auto* activator = beat->Owner()->AddComponent<BonusHandGridPopupActivator>();
  const PokerHand::Rank bonusRanks[] = {PokerHand::Rank::RoyalFlush, PokerHand::Rank::StraightFlush,
                                        PokerHand::Rank::FourOfAKind};
  for (int i = 0; i < 3; ++i) {
    // The slot follows the main legend's rule, 9 - rank, so Royal Flush goes to slot 0. The loop's
    // own index only sets the row's height, beginning at 68 to leave the first line for the hand
    // to beat.
    const int index = 9 - static_cast<int>(bonusRanks[i]);
    HandLegendBaseValue* row = LegendRow(b, bonusLegend, bonusRanks[i], 210,
                                         (kRowHeight + kRowGap) * static_cast<float>(i + 1), 560,
                                         legend->_bonusHandAnimators[static_cast<size_t>(index)]);
    // The bonus rows name the hands that win; their values are the percentage beside them.
    if (SequencedNumberLabel* v = row->_valueSequencedLabel.Get())
      if (Label* l = v->TextLabel()) l->Owner()->SetActive(false);
  }
  Label* faster = FittedWords(bonusLegend, "Faster", Text("vizorevov_bonus_faster"), 30,
                              Theme(P::BodySecondary));
  Top(faster->GetRectTransform(), 210, 4 * (kRowHeight + kRowGap), {560, kRowHeight});
  // Both legends fill the same area, so the bonus legend stays inactive until the change to the
  // bonus round.
  bonusLegend->SetActive(false);

  // From the main legend to the bonus legend: one fades out as the other fades in.
  auto* sequence = area->AddComponent<SequenceHandler>();
  // Each element fades a whole canvas group, so backings, names and values of a legend change
  // together instead of one by one.
  auto fade = [&](SceneObject* o, engine::CanvasGroup* group, float from, float to) {
    auto* e = o->AddComponent<SequencedUIImage>();
    e->_animateCanvasGroupAlpha = true;
    e->_canvasGroup = group;
    e->_startAlpha = from;
    e->_targetAlpha = to;
    e->_alphaCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    e->SetDuration(0.6f);
    return e;
  };
  sequence->_sequencedElements = {SequenceInfo(fade(mainLegend, mainGroup, 1, 0)),
                                  SequenceInfo(fade(bonusLegend, bonusGroup, 0, 1), 0.3f)};

  legend->_mainGameLegend = mainLegend;
  legend->_bonusHandLegend = bonusLegend;
  legend->_sequenceToBonusRound = sequence;
  legend->_bonusValue = percent;
  legend->_handToBeatLine = beat->Owner();
  (void)activator;
  return legend;
}

#if TRAINER_DEBUG_TOOLS
// A developer button: a rounded face with a white label.
engine::ButtonParts DebugButton(SceneObject* parent, const char* name, const char* text,
                                float size) {
  engine::ButtonParts button = engine::CreateButton(parent, name, text, size);
  button.image->SetSprite("panel_24");
  button.image->SetColor(Theme(P::BannerColorDefault));
  button.label->SetColor(Color::White());
  button.label->SetStyle(engine::kFontStyleBold);
  button.label->SetWordWrapping(false);
  return button;
}

// The developer menu, opened by a small button at the top right: ending the game early, the
// n-th best hand of the board, the statistics written to the log, and the version.
void BuildDebugMenu(Build& b, VizoRevovMain* main, GameTimerController* timer) {
  using Larkmoor::Scripts::VizoRevov::VizoRevovDebugMenu;
  // A canvas of its own above the sections and the popups.
  SceneObject* layer = engine::CreateUIObject(b.world, "DeveloperLayer", b.root);
  RectOf(layer)->Stretch();
  auto* canvas = layer->AddComponent<engine::Canvas>();
  canvas->SetOverrideSorting(true);
  // The layer sorts above the popup canvas, so the developer button and menu can still be used
  // while the settings are open.
  canvas->SetSortingOrder(kPopupSortingOrder + 10);
  layer->AddComponent<engine::GraphicRaycaster>();
  engine::ButtonParts open = DebugButton(layer, "DebugMenuButton", "DEV", 30);
  // The button mirrors the settings button at -456, on the free side of the bar beyond the streak
  // box.
  Top(RectOf(open.object), 456, kTopBar + 19, {112, 112});
  open.image->SetSprite("panel_30");
  open.image->SetColor(WithAlpha(Theme(P::InactiveSupport), 0.9f));

  Image* panel =
      RimmedPanel(layer, "DebugMenu", WithAlpha(Color(0.02f, 0.06f, 0.05f, 1), 0.95f), 28);
  // The panel covers 250 to 660, over the message and the upper part of the board. Its own rows
  // end with the version line at 352 + 36 = 388 of 410.
  Top(panel->GetRectTransform(), 0, kMessage, {1000, 410});
  SceneObject* menuObject = panel->Owner();
  auto* menu = menuObject->AddComponent<VizoRevovDebugMenu>();
  menu->_gameTimer = timer;
  Label* title = Words(menuObject, "Title", "Vizo Revov developer menu", 36, Theme(P::Title), true);
  Top(title->GetRectTransform(), 0, 24, {940, 50});
  Label* version = Words(menuObject, "Version", "", 26, Theme(P::BodySecondary));
  Top(version->GetRectTransform(), 0, 352, {940, 36});
  menu->_versionLabel = version;

  engine::ButtonParts end = DebugButton(menuObject, "EndGameEarly", "End game early", 34);
  Top(RectOf(end.object), -235, 96, {430, 100});
  engine::Handle<VizoRevovDebugMenu> menuHandle(menu);
  end.button->onClick.AddPersistentBoundListener(menu, [menuHandle] {
    if (VizoRevovDebugMenu* m = menuHandle.Get()) m->EndGameEarlyPressed();
  });

  engine::ButtonParts stats = DebugButton(menuObject, "ShowStats", "Print statistics", 34);
  Top(RectOf(stats.object), 235, 96, {430, 100});
  auto* statsMenu = menuObject->AddComponent<GPP_StatsDebugMenu>();
  // No database object is given here, so the component falls back on the registered statistics
  // when it starts.
  statsMenu->_showStatsButton = stats.button;

  engine::ButtonParts nth = DebugButton(menuObject, "NthBestHand", "Next best hand", 34);
  Top(RectOf(nth.object), -235, 220, {430, 100});
  Label* result =
      Words(menuObject, "NthResult", "", 30, Color::White(), false, HorizontalAlignment::Left);
  result->SetWordWrapping(true);
  Top(result->GetRectTransform(), 235, 216, {440, 110});
  auto* nthBest = nth.object->AddComponent<NthBestHand>();
  nthBest->_getNthHand = nth.button;
  nthBest->_resultText = result;
  nthBest->_vizoRevovMain = main;

  engine::Handle<SceneObject> menuObjectHandle(menuObject);
  // With the menu component alive, a press toggles the menu. If only the panel's object is left, a
  // press can just show it. Both are held as handles, so with neither left the press does nothing.
  open.button->onClick.AddPersistentBoundListener(main, [menuHandle, menuObjectHandle] {
    if (VizoRevovDebugMenu* m = menuHandle.Get())
      m->ShowHide();
    else if (SceneObject* o = menuObjectHandle.Get())
      o->SetActive(true);
  });
  menuObject->SetActive(false);
}
#endif

SceneObject* BuildGameScreen(engine::World& world, SceneObject* parent) {
  // The animated properties are registered before any animator is added below, since the
  // animations address UI values through them.
  engine::RegisterUIAnimatedProperties();
  SceneObject* root = engine::CreateUIObject(world, "VizoRevovGameScreen", parent);
  RectOf(root)->Stretch();
  Build b{world, root};
  // The game's own components share the root, where FindParts looks for them. Keep them there
  // rather than on a section.
  auto* main = root->AddComponent<VizoRevovMain>();
  root->AddComponent<VizoRevovInitializer>();
  auto* director = root->AddComponent<VizoRevov::ScoringVisualDirector>();
  auto* timer = root->AddComponent<GameTimerController>();
  auto* view = root->AddComponent<GameTimerView>();
  timer->SetView(view);
  auto* settings = root->AddComponent<SettingsMenu>();
  Tag(root, kMainTag);
  Tag(root, kTimerTag);

  BuildBackground(b);
  // The tutorials' dimming overlay, hidden until a tutorial shows it. Its canvas comes before the
  // sections, so a section raised to the same sorting order draws above it.
  SceneObject* dimming = engine::CreateUIObject(world, "TutorialOverlay", root);
  RectOf(dimming)->Stretch();
  SectionCanvas(dimming, kOverlayCanvasTag, kOverlaySortingOrder);
  // The image is not made by Picture and so takes touches: while it is shown it holds them off
  // everything below, and only sections raised to its level can be used.
  Image* overlayImage = engine::CreateImage(dimming, "Screen_Overlay", Color(0, 0, 0, 0.66f));
  overlayImage->GetRectTransform()->Stretch();
  Tag(overlayImage->Owner(), kOverlayTag);
  overlayImage->Owner()->SetActive(false);
  BuildTopBar(b, main, view, settings);
  MessagePanel* message = BuildMessage(b);

  // The board: a felt frame, the background the pointer may cross, the grid and the line.
  SceneObject* board = engine::CreateUIObject(world, "Board", root);
  Top(RectOf(board), 0, kBoardTop, {kBoardSize, kBoardSize});
  TallLayout::AnchorInHeight(RectOf(board), kBoardShare);
  SectionCanvas(board, kGridCanvasTag);
  Tag(board, kGridBoardTag);
  Image* frame = RimmedPanel(board, "Frame", Color(0.025f, 0.17f, 0.12f, 1), 44);
  frame->GetRectTransform()->Stretch();
  // This transparent area lies under the tiles and catches the pointer where no hit box does, so a
  // trace running through the gaps between cards is still on the board.
  Image* background = engine::CreateImage(board, "GameBoardBackground", Color(0, 0, 0, 0));
  Centre(background->GetRectTransform(), 0, 0, {kBoardSize - 24, kBoardSize - 24});
  background->Owner()->SetTag(GridBoard::kBoardTag);
  // The tiles are clipped to the frame's inside: falling cards appear at its top edge.
  constexpr float kInside = kBoardSize - 24, kMargin = (kInside - kGridSize) / 2;
  SceneObject* tiles = engine::CreateUIObject(world, "Tiles", board);
  Centre(RectOf(tiles), 0, 0, {kInside, kInside});
  auto* grid = tiles->AddComponent<engine::GridLayoutGroup>();
  grid->SetChildAlignment(engine::TextAnchor::UpperLeft);
  // The padding is (984 - 948) / 2 = 18 on each side. It centres the five columns and rows in the
  // clipped area, which is wider than the grid itself.
  grid->SetPadding({kMargin, kMargin, kMargin, kMargin});
  tiles->AddComponent<engine::RectMask2D>();
  SceneObject* line = engine::CreateUIObject(world, "Line", board);
  // The line's container is exactly the grid's size and has the same centre, so its top left
  // corner is that of the first tile. If either moves, the drawn line no longer runs through the
  // cards.
  Centre(RectOf(line), 0, 0, {kGridSize, kGridSize});
  auto* builder = board->AddComponent<CardBuilder>();
  builder->_red = Theme(P::CardRed);
  builder->_black = Theme(P::CardBlack);
  auto* chooser = board->AddComponent<CardDeckChooser>();
  chooser->_cardDecks = {builder};
  auto* gridBoard = board->AddComponent<GridBoard>();
  gridBoard->_cardTileContainer = grid;
  // Tile size and spacing are handed to the board here and are not set on the layout group above.
  // They must match the constants behind the grid's size, or the cards will not fill it.
  gridBoard->tileSize = kTileSize;
  gridBoard->tileSpacing = kTileSpacing;
  gridBoard->lineContainer = RectOf(line);
  gridBoard->_lineSegmentTemplate = kLineSegment;
  gridBoard->_lineEndTemplate = kLineEnd;
  gridBoard->_cardTileTemplate = kCardTile;
  gridBoard->_dropCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

  // The blocker is invisible but takes touches. It is created after the tiles and the line, so
  // when active it keeps the pointer from the cards. The popups, the countdown and the bonus intro
  // come after it and lie above it, which leaves the intro's start button usable.
  Image* blocker = engine::CreateImage(board, "Blocker", Color(0, 0, 0, 0));
  blocker->GetRectTransform()->Stretch();
  blocker->Owner()->SetActive(false);
  view->_blocker = blocker->Owner();
  GridBoardPopupDriver* popups = BuildPopups(b, board);
  // The delay is read from the main component as it stands now, so the countdown's animation and
  // the wait before the game have the same length.
  SceneObject* countdown = BuildCountdown(b, board, main->_gameStartDelay);
  BonusRoundIntroController* intro = BuildBonusIntro(b, board, main, popups);

  SceneObject* row = engine::CreateUIObject(world, "Buttons", root);
  Top(RectOf(row), 0, kButtons, {1008, 136});
  TallLayout::AnchorInHeight(RectOf(row), kBoardShare);
  SectionCanvas(row, kLowerCanvasTag);
  // The two buttons leave the middle free for a tutorial's skip button (288 wide).
  ToggleConfirmButton* shuffle =
      BuildGameButton(b, row, "Shuffle", "vizorevov_shuffle", -324, true);
  // Each button is 360 wide and centred 324 from the middle, so their inner edges lie at -144 and
  // 144, and the outer ones line up with the board at 504.
  ToggleConfirmButton* burn = BuildGameButton(b, row, "Burn", "vizorevov_burn", 324, false);
  auto* rowText = row->AddComponent<AppLook::SharedTextSize>();
  // Both buttons share one text size, so a longer word in one language does not leave them uneven.
  // The loop relies on BuildGameButton having set the main button.
  for (ToggleConfirmButton* button : {shuffle, burn})
    rowText->Add(button->_mainButton.Get()->Owner()->GetComponentInChildren<Label>());

  HandLegendController* legend = BuildLegend(b);
  // The search must include inactive objects, because the activator sits in the bonus legend,
  // which is still hidden. Without the flag it would be missed and would have no driver.
  for (auto* c : legend->Owner()->GetComponentsInChildren<BonusHandGridPopupActivator>(true))
    c->_popupDriver = popups;

  // The overlay is the settings menu's own canvas. It sorts above the sections, so what the menu
  // opens there covers the game.
  SceneObject* overlay = engine::CreateUIObject(world, "Overlay", root);
  RectOf(overlay)->Stretch();
  SectionCanvas(overlay, kPopupCanvasTag, kPopupSortingOrder);
  settings->_overlayCanvas = overlay;
  settings->_showExitButton = true;
  // The grid, which the menu hides while it holds the clock.
  settings->_coveredAreas = {board};

  // From here on the main component gets its references. A new section it needs must be built
  // above and joined here, and looked up in FindParts if others have to reach it.
  main->_settingsMenu = settings;
  main->_scoringVisualDirector = director;
  main->_handLegend = legend;
  main->_messagePanel = message;
  main->_gridBoard = gridBoard;
  main->_gridPopups = popups;
  main->_timer = timer;
  main->_burnButton = burn;
  main->_shuffleButton = shuffle;
  main->_gameStartCountdown = countdown;
  main->_bonusHandIntro = intro;
#if TRAINER_DEBUG_TOOLS
  BuildDebugMenu(b, main, timer);
#endif
  // The screen's link tags join the registry when it is instantiated (when there is one).
  if (NQLinkCollection::Instance()) root->AddComponent<NQLinkPrefabUpdater>();
  return root;
}

// Goes down one name at a time and returns null as soon as a step is missing, so callers need not
// check each level. An empty path gives back the starting object.
engine::SceneObject* Find(SceneObject* from, std::initializer_list<const char*> path) {
  for (const char* name : path) {
    if (!from) return nullptr;
    from = from->FindChild(name);
  }
  return from;
}

}  // namespace

void RegisterTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kGameScreen, BuildGameScreen);
  registry.Register(kCardTile, BuildCardTile);
  registry.Register(kLineSegment, BuildLineSegment);
  registry.Register(kLineEnd, BuildLineEnd);
  // The row creates card tiles, and the info screen below creates rows, so each is registered
  // after the template it uses. The game screen can come first because it only passes the tiles'
  // and the line's template names on to the board.
  registry.Register(kInfoHandRow, BuildInfoHandRow);
  // Each section of the popup is a pair of keys, heading first and then text. The example hands
  // are appended through the builder passed last.
  registry.Register(kInfoScreen, [](engine::World& world, SceneObject* parent) {
    return InfoPopupTemplates::Build(world, parent,
                                     {"VizoRevovInfoPopup",
                                      {{"info_how_to_play", "vizorevov_info_rules"},
                                       {"info_scoring", "vizorevov_info_scoring"},
                                       {"vizorevov_info_bonus_title", "vizorevov_info_bonus"}},
                                      2,
                                      BuildInfoHands});
  });
  RegisterResultsTemplates(registry);
  RegisterSettingsTemplates(registry);
}

// Everything is found by object name and component, so renaming an object in a builder leaves the
// matching part empty without any error here. Callers must be ready for parts that are null, and
// for an otherwise unfilled result when the root is null.
ScreenParts FindParts(SceneObject* root) {
  ScreenParts p;
  p.root = root;
  if (!root) return p;
  p.main = root->GetComponent<VizoRevovMain>();
  p.timer = root->GetComponent<GameTimerController>();
  p.settings = root->GetComponent<SettingsMenu>();
  if (SceneObject* board = root->FindChild("Board")) {
    p.board = board->GetComponent<GridBoard>();
    if (SceneObject* popups = board->FindChild("GridPopups"))
      p.popups = popups->GetComponent<GridBoardPopupDriver>();
    if (SceneObject* intro = board->FindChild("BonusIntro")) {
      p.intro = intro->GetComponent<BonusRoundIntroController>();
      // The start button lies under the intro's content and panel, so the path has to name every
      // level between.
      p.introStart = Find(intro, {"Content", "Panel", "Start"});
    }
  }
  if (SceneObject* s = Find(root, {"Buttons", "Shuffle"})) {
    p.shuffle = s->GetComponent<ToggleConfirmButton>();
    // Only the shuffle button is built with a confirm button, which is why the burn button below
    // has no such part.
    p.shuffleConfirm = s->FindChild("Confirm");
  }
  if (SceneObject* s = Find(root, {"Buttons", "Burn"}))
    p.burn = s->GetComponent<ToggleConfirmButton>();
  p.settingsButton = Find(root, {"TopBar", "SettingsButton"});
  if (SceneObject* l = root->FindChild("Legend"))
    p.legend = l->GetComponent<HandLegendController>();
  if (SceneObject* m = root->FindChild("Message")) p.message = m->GetComponent<MessagePanel>();
  p.overlay = Find(root, {"TutorialOverlay", "Screen_Overlay"});
  // The developer layer exists only when the debug tools are compiled in. In other builds this and
  // the next lookup give null.
  p.debugMenuButton = Find(root, {"DeveloperLayer", "DebugMenuButton"});
  p.debugMenu = Find(root, {"DeveloperLayer", "DebugMenu"});
  return p;
}

}  // namespace VizoRevovScreen
