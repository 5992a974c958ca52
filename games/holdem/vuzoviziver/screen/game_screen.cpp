/*
 * Builds the game screen in code, along with the tutorial's overlay and step, and registers the
 * builders as templates. `BuildGameScreen` puts the manager, tuning and settings menu on the root,
 * then passes one `Build` record through the part builders. These hang their objects under the
 * root and store handles in the manager's fields where it needs them. The settings menu must be
 * wired before the top bar, whose button copies its handle, and the order of the parts is also
 * their drawing order. `FindParts` later finds the parts by object name, so the names must match
 * on both sides.
 */
#include "games/holdem/vuzoviziver/screen/game_screen.h"

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_metrics.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_collection.h"
#include "framework/links/nq_link_components.h"
#include "framework/links/nq_link_tag.h"
#include "games/holdem/community_cards_view.h"
#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/round_timer_view.h"
#include "games/holdem/vuzoviziver/debug_menu.h"
#include "games/holdem/vuzoviziver/game_manager.h"
#include "games/holdem/vuzoviziver/pause_button.h"
#include "games/holdem/vuzoviziver/score_keeper.h"
#include "games/holdem/vuzoviziver/screen/screen_animations.h"
#include "games/holdem/vuzoviziver/screen/screen_kit.h"
#include "games/holdem/vuzoviziver/tunables.h"
#include "games/holdem/vuzoviziver/tutorial.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "poker/widgets/hand_controller.h"
#include "poker/widgets/hand_view_templates.h"
#include "ui/audio/sound_triggers.h"
#include "ui/header/info_popup_template.h"
#include "ui/look/app_look.h"
#include "ui/localization/localization_manager.h"
#include "ui/palette/color_palette.h"
#include "ui/popups/generic_animator_handler.h"
#include "ui/settings/settings_popup.h"
#include "ui/settings/settings_popup_template.h"
#include "ui/widgets/button_off_look.h"
#include "ui/widgets/button_state_handler.h"
#include "ui/widgets/total_points_updater.h"
#include "ui/screen/tall_layout.h"
#include "ui/tutorials/tutorial_templates.h"
#include "ui/widgets/widget_animations.h"

namespace VuzOvIzIverScreen {
namespace {

using engine::Color;
using engine::HorizontalAlignment;
using engine::Image;
using engine::Label;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;
using engine::VerticalAlignment;
using VuzOvIzIver::VuzOvIzIverGameManager;
using namespace Kit;

// Layout of the 1080 × 1920 reference, centres in UI units from the top.
constexpr float kTopBar = 36;          // top of the score panels
// The message box is 88 high and centred at 262 - 8 = 254, so it covers 210 to 298 and ends above
// the rail, which begins at 310.
constexpr float kMessage = 262;        // the message line
constexpr float kOpponentCaption = 372;
constexpr float kOpponent = 548;       // the opponent's cards
constexpr float kBoard = 890;          // the board
// The board's slots end at 890 + 123 = 1013. The banner is 112 high, so it starts at 1036, just
// under them.
constexpr float kBanner = 1092;        // the result banner
constexpr float kPlayer = 1336;        // the player's cards
// The row is 150 high and starts at 1724 - 75 = 1649, four units under the rail's lower edge at
// 1645. Making the rail or the buttons taller than that allows lets them overlap.
constexpr float kButtons = 1724;       // the action and result buttons
constexpr float kTableTop = 330;       // the table's felt, top and bottom
constexpr float kTableBottom = 1625;
// On a screen taller than the reference the table grows and the cards spread over it, the
// buttons stay over the bottom edge: the shares of the screen's height each part is anchored at
// (tall_layout.h).
constexpr float kTableTopShare = 0.85f, kTableBottomShare = 0.15f;
// Shares count from the bottom: 0 is the lower edge, 1 the upper. A part at share s comes down by
// (1 - s) of the extra height. With 480 extra units the opponent's cards sit 120 lower, the board
// 240, the player's cards 360 and the buttons the full 480, so the gaps between them widen by 120
// each.
constexpr float kOpponentShare = 0.75f;
constexpr float kBoardShare = 0.5f;
constexpr float kBannerShare = 0.45f;
constexpr float kPlayerShare = 0.25f;
constexpr float kButtonsShare = 0;

// Passed by reference through the part builders and gone once the screen is built. Click listeners
// run later, so they capture handles and test them rather than keep this record or its plain
// pointers.
struct Build {
  engine::World& world;
  SceneObject* root;
  VuzOvIzIverGameManager* manager;
};

// A wide game button: a rounded face over a darker lip and a bold label, all in the child
// "Content". The button is the holder's, so showing and hiding it takes the lip along.
engine::Button* BigButton(Build& b, SceneObject* parent, const char* name, const char* key,
                          Color face, Color ink, float x, float width) {
  // The holder carries the place, the canvas group and the button, while what is drawn hangs under
  // "Content" and can be switched off apart from them. `BuildButtons` looks up "Content" and
  // "Label" by name, so both names have to stay.
  SceneObject* holder = engine::CreateUIObject(b.world, name, parent);
  Centre(RectOf(holder), x, 0, {width, 150});
  SceneObject* content = engine::CreateUIObject(b.world, "Content", holder);
  RectOf(content)->Stretch();
  // The lip has the face's colour at 55 percent: a face of (1, 0.8, 0.2) gives a lip of (0.55,
  // 0.44, 0.11). It fills the same box moved 10 units down and is built before the face, so only a
  // thin edge shows below.
  Image* lip = Picture(content, "Lip", Color(face.r * 0.55f, face.g * 0.55f, face.b * 0.55f, 1), "panel_40");
  engine::PlaceRect(lip->GetRectTransform(), {0, 0}, {1, 1}, {0, -10}, {0, 0});
  // The face is white art coloured by its material, so that a graphic colour set on it (the
  // tutorial's half-opaque white for a button it switches off) keeps the face's own colour.
  Image* top = engine::CreateImage(content, "Face", Color::White());
  top->MaterialInstance().SetColor("_Color", face);
  top->SetSprite("panel_40");
  top->GetRectTransform()->Stretch();
  Label* label = Words(content, "Label", Text(key), 58, ink, true);
  engine::PlaceRect(label->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-48, -24});
  holder->AddComponent<engine::CanvasGroup>();
  auto* button = holder->AddComponent<engine::Button>();
  // The button's state changes act on the face alone; lip and label keep their colours.
  button->SetTargetGraphic(top);
  return button;
}

// --- the parts -------------------------------------------------------------------------------

void BuildBackground(Build& b) {
  Image* felt = Picture(b.root, "Background", Color(0.03f, 0.16f, 0.12f, 1));
  felt->GetRectTransform()->Stretch();
  // The table: a wooden rail round an oval of lighter felt, a gold line inside it.
  const float height = kTableBottom - kTableTop;
  // The height is 1625 - 330 = 1295 and the middle 977.5. The rail is 40 taller than the table, so
  // it covers 310 to 1645, the range the message and the buttons have to keep out of.
  const float middle = (kTableTop + kTableBottom) / 2;
  Image* rail = Picture(felt->Owner(), "Rail", Color(0.27f, 0.15f, 0.08f, 1), "panel_420");
  FromTop(rail->GetRectTransform(), 0, middle, {1060, height + 40});
  // Two shares tie the lower and upper edges to different heights, so a taller screen stretches
  // the rail: 0.85 - 0.15 = 70 percent of the extra height goes into the table. The edge, felt and
  // line are stretched children and grow along.
  TallLayout::AnchorInHeight(rail->GetRectTransform(), kTableBottomShare, kTableTopShare);
  Image* railEdge = Picture(rail->Owner(), "RailEdge", Color(0.42f, 0.25f, 0.12f, 1), "panel_410");
  engine::PlaceRect(railEdge->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-14, -14});
  Image* table = Picture(rail->Owner(), "Felt", Color(0.06f, 0.36f, 0.25f, 1), "panel_390");
  engine::PlaceRect(table->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-60, -60});
  // Fixed in size, unlike the felt it lies on, so the glow stays 760 by 900 when the table grows.
  Image* light = Picture(table->Owner(), "Light", Color(0.09f, 0.45f, 0.31f, 0.55f), "circle");
  Centre(light->GetRectTransform(), 0, 40, {760, 900});
  // The insets add up: 30 on each side from rail to felt and 28 more to this line. Its top edge is
  // therefore at 310 + 30 + 28 = 368, where the opponent's name plate, centred at 372, sits over
  // it.
  Image* line = Picture(table->Owner(), "Line", WithAlpha(Theme(P::Border), 0.45f), "outline_360");
  engine::PlaceRect(line->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-56, -56});
}

void BuildVignette(Build& b) {
  Image* shade = Picture(b.root, "Vignette", Color(0, 0, 0, 0.42f));
  shade->GetRectTransform()->Stretch();
  // The group's alpha of 0 hides the shade at the start. It multiplies the image's own 0.42, so
  // even a fully shown vignette leaves the table visible.
  shade->Owner()->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
  auto* handler = shade->Owner()->AddComponent<GenericAnimatorHandler>();
  handler->_animator = shade->Owner()->AddComponent<engine::Animator>(VignetteController());
  handler->_showDuration = 0.35f;
  handler->_hideDuration = 0.25f;
  b.manager->_vignetteHandler = handler;
}

// A score panel of the top bar: a small title over a big value.
Label* ScorePanel(Build& b, SceneObject* bar, const char* name, const char* key, float x, Color ink) {
  Image* box = RimmedPanel(bar, name, WithAlpha(Theme(P::PanelFill), 0.95f), 28);
  // Anchor and pivot are both top centres, so x counts from the middle line and -kTopBar is the
  // panel's top edge. At -240 and 240 the 260-wide panels cover -370 to -110 and 110 to 370, which
  // leaves 25 units free on either side of the 170-wide clock.
  engine::PlaceRect(box->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {x, -kTopBar}, {260, 150},
                    {0.5f, 1});
  Label* title = Words(box->Owner(), "Title", Text(key), 30, Theme(P::BodySecondary), true);
  engine::PlaceRect(title->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -14}, {224, 40},
                    {0.5f, 1});
  Label* value = Words(box->Owner(), "Value", "0", 66, ink, true);
  engine::PlaceRect(value->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -52}, {232, 84},
                    {0.5f, 1});
  // A long score ("12,000") draws smaller, clear of the panel's rim.
  value->SetWordWrapping(false);
  value->SetAutoSizing(true);
  // With wrapping off a wide number cannot break onto a second line, so the size has to give: it
  // starts at 66 and stops shrinking at 44, within 232 units.
  value->SetFontSizeRange(44, 66);
  return value;
}

void BuildTopBar(Build& b) {
  SceneObject* bar = engine::CreateUIObject(b.world, "TopBar", b.root);
  // The bar hangs from the screen's top edge and takes no height share, so on a tall screen it
  // stays there while the table moves down from it.
  engine::PlaceRect(RectOf(bar), {0, 1}, {1, 1}, {0, 0}, {0, 220}, {0.5f, 1});

  // The settings button: three bars on a round button.
  engine::ButtonParts menu = engine::CreateButton(bar, "SettingsButton", "", 20);
  // Off while a countdown or a tutorial holds the game, and drawn so.
  menu.object->AddComponent<ButtonOffLook>();
  // The button's top is at 36 + 19 = 55 and its middle at 55 + 56 = 111. The 150-high panels from
  // 36 and the 170-high clock from 26 share that middle, so these offsets must change whenever one
  // of the heights does.
  engine::PlaceRect(RectOf(menu.object), {0.5f, 1}, {0.5f, 1}, {-456, -(kTopBar + 19)}, {112, 112},
                    {0.5f, 1});
  menu.image->SetSprite("panel_30");
  menu.image->SetColor(Theme(P::BannerColorDefault));
  // The bars take the place of the text, so the empty label is switched off.
  menu.label->Owner()->SetActive(false);
  Picture(menu.object, "Rim", Theme(P::Border), "outline_30")->GetRectTransform()->Stretch();
  // The bars' heights are 22, 0 and -22, even steps about the button's middle.
  for (int i = 0; i < 3; ++i)
    Centre(Picture(menu.object, "Bar", Color::White(), "panel_4")->GetRectTransform(), 0,
           22 - 22.0f * static_cast<float>(i), {54, 9});
  menu.object->AddComponent<NQLinks::NQLinkTag>("SettingsButton");
  // This copies what the manager's field holds now. `BuildGameScreen` must have set
  // `_settingsPopup` already, otherwise the handle is empty and the button does nothing.
  engine::Handle<SettingsMenu> settings(b.manager->_settingsPopup);
  menu.button->onClick.AddPersistentBoundListener(b.manager, [settings] {
    if (SettingsMenu* m = settings.Get()) m->CreateSettingsMenu();
  });
  b.manager->_settingsButton = menu.button;

  // The panels leave the middle free for the clock.
  b.manager->_roundText =
      ScorePanel(b, bar, "Round", "all_in_or_fold_round_title", -240, Color::White());
  Label* score = ScorePanel(b, bar, "Score", "all_in_or_fold_score_title", 240, Theme(P::Points));
  // The score keeper looks for its updater on its own object when it is initialised, so both go on
  // the value label. With the updater elsewhere the keeper would still count and log, but the
  // label would no longer follow.
  auto* points = score->Owner()->AddComponent<TotalPointsUpdater>();
  points->_countSpeed = 25;
  b.manager->_scoreText = score;
  b.manager->_scoreKeeper = score->Owner()->AddComponent<VuzOvIzIver::VuzOvIzIverScoreKeeper>();

  // The round clock between the two panels.
  ZudorovodIvizTimer* timer = BuildRoundTimerView(b.world, bar, 170);
  engine::PlaceRect(RectOf(timer->Owner()), {0.5f, 1}, {0.5f, 1}, {0, -(kTopBar - 10)}, {170, 170},
                    {0.5f, 1});
  timer->Owner()->AddComponent<NQLinks::NQLinkTag>("TimerCircle");
  b.manager->_timer = timer;
}

void BuildMessage(Build& b) {
  Label* text = engine::CreateLabel(b.root, "Message", "", 40);
  // Two lines keep clear of the table's rail under them.
  FromTop(text->GetRectTransform(), 0, kMessage - 8, {1000, 88});
  text->SetColor(Theme(P::BodyPrimary));
  text->SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
  // The text takes no taps, so it cannot block anything it lies over.
  text->SetRaycastTarget(false);
  text->SetWordWrapping(true);
  text->SetAutoSizing(true);
  text->SetFontSizeRange(28, 40);
  b.manager->_messageText = text;
}

// A name plate on the table's line: a dark pill with a small caption.
void Caption(Build& b, const char* name, const char* key, float y) {
  Image* plate = Picture(b.root, name, Color(0.03f, 0.2f, 0.14f, 1), "panel_24");
  FromTop(plate->GetRectTransform(), 0, y, {340, 50});
  // The plate uses the table's top share, not that of the opponent's cards, so it stays on the
  // line when the rail stretches.
  TallLayout::AnchorInHeight(plate->GetRectTransform(), kTableTopShare);
  Image* rim = Picture(plate->Owner(), "Rim", WithAlpha(Theme(P::Border), 0.6f), "outline_24");
  rim->GetRectTransform()->Stretch();
  Label* caption = Words(plate->Owner(), "Text", Text(key), 28, WithAlpha(Theme(P::SubTitle), 0.9f), true);
  engine::PlaceRect(caption->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-32, -8});
}

// Both hands' second outline frames the revealed cards in gold, whoever won (the labels tell).
void GoldFrame(TablePoker::HandController* hand) {
  // The gold is set with alpha 0: the colour is fixed here, while the frame stays invisible until
  // its alpha is raised. A view without this child is left as it is.
  if (SceneObject* outline = hand->Owner()->FindChild("WinOutline"))
    if (Image* image = outline->GetComponent<Image>()) image->SetColor(WithAlpha(Theme(P::Border), 0));
}

// The caller gives the size of one card; `BuildHandView` works out the view's size, and `FromTop`
// gets that same size back, so only the place is set here. `FindParts` looks the two hands up by
// the names passed in.
TablePoker::HandController* HoleCards(Build& b, const char* name, float y, float share, float width,
                                      float height) {
  TablePoker::HandViewLayout layout;
  layout.cardWidth = width;
  layout.cardHeight = height;
  layout.spacing = 18;
  layout.foldChip = false;
  TablePoker::HandController* hand = TablePoker::BuildHandView(b.world, b.root, name, layout);
  FromTop(RectOf(hand->Owner()), 0, y, RectOf(hand->Owner())->SizeDelta());
  TallLayout::AnchorInHeight(RectOf(hand->Owner()), share);
  GoldFrame(hand);
  return hand;
}

void BuildCards(Build& b) {
  Caption(b, "OpponentCaption", "all_in_or_fold_opponent", kOpponentCaption);
  b.manager->_opponentHand = HoleCards(b, "OpponentHand", kOpponent, kOpponentShare, 176, 246);

  // Faint slots where the board's cards land.
  constexpr float kCardW = 176, kCardH = 246, kGap = 12;
  // Built before the cards view at the same place, so the cards draw over the slots.
  // `BuildGameScreen` looks this object up by name for the settings menu's covered areas.
  SceneObject* slots = engine::CreateUIObject(b.world, "BoardSlots", b.root);
  FromTop(RectOf(slots), 0, kBoard, {5 * kCardW + 4 * kGap, kCardH});
  TallLayout::AnchorInHeight(RectOf(slots), kBoardShare);
  for (int i = 0; i < 5; ++i) {
    Image* slot = Picture(slots, "Slot", Color(0, 0, 0, 0.16f), "panel_14");
    // The centres step by 176 + 12 = 188 from the middle slot: -376, -188, 0, 188 and 376. The
    // outer edges lie at 376 + 88 = 464, half of the holder's width of 5 * 176 + 4 * 12 = 928.
    Centre(slot->GetRectTransform(), (kCardW + kGap) * static_cast<float>(i - 2), 0, {kCardW, kCardH});
    Image* edge = Picture(slot->Owner(), "Edge", Color(1, 1, 1, 0.1f), "outline_14");
    edge->GetRectTransform()->Stretch();
  }
  // The view gets the slots' card size, so changing `kCardW` or `kCardH` changes both. `kGap` is
  // not passed on: it has to agree with the view's own spacing, or the cards land beside their
  // slots.
  CommunityCardsView board = BuildCommunityCardsView(b.world, b.root, kCardW, kCardH);
  FromTop(RectOf(board.root), 0, kBoard, RectOf(board.root)->SizeDelta());
  TallLayout::AnchorInHeight(RectOf(board.root), kBoardShare);
  board.root->AddComponent<NQLinks::NQLinkTag>("CommunityHand");
  b.manager->_communityHand = board.hand;
  b.manager->_communityDealer = board.dealer;

  b.manager->_playerHand = HoleCards(b, "PlayerHand", kPlayer, kPlayerShare, 212, 296);
}

SceneObject* Banner(Build& b, const char* name, const char* key, Color fill) {
  Image* banner = RimmedPanel(b.root, name, fill, 40);
  FromTop(banner->GetRectTransform(), 0, kBanner, {640, 112});
  TallLayout::AnchorInHeight(banner->GetRectTransform(), kBannerShare);
  banner->Owner()->AddComponent<engine::CanvasGroup>();
  banner->Owner()->AddComponent<engine::Animator>(WidgetAnimations::PopInController());
  Label* text = Words(banner->Owner(), "Text", Text(key), 70, Color::White(), true);
  Centre(text->GetRectTransform(), 0, 2, {580, 92});
  // Both banners take the same place, so both start inactive and no more than one may be on at a
  // time.
  banner->Owner()->SetActive(false);
  return banner->Owner();
}

void BuildBanners(Build& b) {
  b.manager->_popupHandAccepted =
      Banner(b, "WonBanner", "all_in_or_fold_banner_won", Theme(P::BannerColorPositive));
  b.manager->_popupHandRejected =
      Banner(b, "LostBanner", "all_in_or_fold_banner_lost", Theme(P::BannerColorNegative));
}

// The all-in chip beside the player's cards: a striped poker chip with "ALL IN" across it.
void BuildChip(Build& b) {
  SceneObject* chip = engine::CreateUIObject(b.world, "AllInChip", b.root);
  // Wide enough inside its ring for the longest word at a size that reads.
  constexpr float kChip = 236;
  // At 390 and 236 across, the chip covers 272 to 508, inside the screen's half width of 540. The
  // player's two cards of 212 with 18 between them reach 221 from the middle, so the chip stays
  // clear of them.
  FromTop(RectOf(chip), 390, kPlayer, {kChip, kChip});
  TallLayout::AnchorInHeight(RectOf(chip), kPlayerShare);
  chip->AddComponent<engine::CanvasGroup>();
  const Color red = Theme(P::ProgressNegative);
  Image* shadow = Picture(chip, "Shadow", Color(0, 0, 0, 0.35f), "circle");
  engine::PlaceRect(shadow->GetRectTransform(), {0, 0}, {1, 1}, {0, -8}, {0, 0});
  Image* body = Picture(chip, "Body", red, "circle");
  body->GetRectTransform()->Stretch();
  // Each stripe runs right across the disc, so six of them at 0, 30, 60, 90, 120 and 150 degrees
  // make twelve marks round the rim.
  for (int i = 0; i < 6; ++i) {
    Image* stripe = Picture(body->Owner(), "Stripe", Color::White(), "panel_6");
    Centre(stripe->GetRectTransform(), 0, 0, {26, kChip});
    stripe->Owner()->SetLocalEulerAngles({0, 0, 30.0f * static_cast<float>(i)});
  }
  Image* inner = Picture(body->Owner(), "Inner", red, "circle");
  // The inner disc is 236 * 0.78, about 184 units across. Built after the stripes, it covers their
  // middles and leaves marks about 26 units long at the rim.
  Centre(inner->GetRectTransform(), 0, 0, {kChip * 0.78f, kChip * 0.78f});
  Image* ring = Picture(inner->Owner(), "Ring", WithAlpha(Color::White(), 0.85f), "ring");
  ring->GetRectTransform()->Stretch();
  Label* text = Words(inner->Owner(), "Text", Text("all_in_or_fold_button_all_in"), 28, Color::White(), true);
  Centre(text->GetRectTransform(), 0, 0, {130, 50});
  auto* handler = chip->AddComponent<GenericAnimatorHandler>();
  handler->_animator = chip->AddComponent<engine::Animator>(ChipController());
  chip->AddComponent<PlayAnimationSound>();
  handler->_showDuration = 0.42f;
  handler->_hideDuration = 0.2f;
  chip->SetActive(false);
  b.manager->_allInChipAnimator = handler;
}

// Gives a button from `BigButton` its show and hide handling. Animator and button both sit on the
// holder, and the handler is pointed at them directly. The holder starts inactive because the All
// In and Fold buttons share its place.
ButtonStateHandler* ResultButton(engine::Button* button) {
  SceneObject* holder = button->Owner();
  auto* handler = holder->AddComponent<ButtonStateHandler>();
  handler->_animatorOverride = holder->AddComponent<engine::Animator>(ResultButtonController());
  handler->_targetButtonOverride = button;
  holder->SetActive(false);
  return handler;
}

void BuildButtons(Build& b) {
  SceneObject* row = engine::CreateUIObject(b.world, "Buttons", b.root);
  FromTop(RectOf(row), 0, kButtons, {1000, 150});
  // Share 0 ties the row to the bottom edge: its lower side is at 1724 + 75 = 1799 on the
  // reference, and a taller screen keeps the same 121 units below it.
  TallLayout::AnchorInHeight(RectOf(row), kButtonsShare);
  engine::Handle<VuzOvIzIverGameManager> game(b.manager);
  // The outer lambda borrows the local variables, but the listener it adds outlives this function
  // and so holds its own copies of the handle and the method pointer. A click after the manager is
  // gone does nothing.
  auto wire = [&](engine::Button* button, void (VuzOvIzIverGameManager::*action)()) {
    button->onClick.AddPersistentBoundListener(b.manager, [game, action] {
      if (VuzOvIzIverGameManager* m = game.Get()) (m->*action)();
    });
  };
  const Color gold = Theme(P::Highlight);
  const Color ink = Theme(P::CardBlack);
  const Color red = Theme(P::BannerColorNegative);
  const Color felt = Theme(P::BannerColorDefault);

  // Hidden result buttons switch their content off, so they take no taps from the buttons that
  // share their place.
  engine::Button* next = BigButton(b, row, "Button_Continue", "all_in_or_fold_button_next_round",
                                   Theme(P::ProgressPositive), ink, 0, 640);
  // Paired buttons are 470 wide at -255 and 255, so they cover -490 to -20 and 20 to 490: a gap of
  // 40 between them and 10 to spare at each end of the 1000-wide row.
  engine::Button* retry = BigButton(b, row, "Button_Retry", "all_in_or_fold_button_retry", felt,
                                    Color::White(), -255, 470);
  engine::Button* results = BigButton(b, row, "Button_Results", "all_in_or_fold_button_results", gold,
                                      ink, 255, 470);
  wire(next, &VuzOvIzIverGameManager::OnContinueButton);
  // Results shares its handler with the next-round button: `OnContinueButton` decides by the
  // showdown's outcome whether to go on or to end the game.
  wire(results, &VuzOvIzIverGameManager::OnContinueButton);
  wire(retry, &VuzOvIzIverGameManager::OnReplayButton);
  next->Owner()->AddComponent<NQLinks::NQLinkTag>("Button_Continue");
  results->Owner()->AddComponent<NQLinks::NQLinkTag>("Button_Results");
  b.manager->_nextRoundButton = ResultButton(next);
  b.manager->_retryButton = ResultButton(retry);
  b.manager->_submitResultsButton = ResultButton(results);

  engine::Button* fold = BigButton(b, row, "Button_Fold", "all_in_or_fold_button_fold", red, Color::White(), -255, 470);
  engine::Button* allIn = BigButton(b, row, "Button_AllIn", "all_in_or_fold_button_all_in", gold, ink, 255, 470);
  // The buttons that show side by side draw their words at one size.
  auto* shared = row->AddComponent<AppLook::SharedTextSize>();
  // `BigButton` makes "Content" for every button, which is why it is used here without a test. A
  // button built in another way has to bring that child before it may join this list.
  for (engine::Button* button : {next, retry, results, fold, allIn})
    if (engine::SceneObject* label = button->Owner()->FindChild("Content")->FindChild("Label"))
      shared->Add(label->GetComponent<Label>());
  wire(fold, &VuzOvIzIverGameManager::OnFoldButtonClicked);
  wire(allIn, &VuzOvIzIverGameManager::OnAllInButtonClicked);
  fold->Owner()->AddComponent<NQLinks::NQLinkTag>("Button_Fold");
  allIn->Owner()->AddComponent<NQLinks::NQLinkTag>("Button_AllIn");
  // All In comes first, as the field's own comment has it, although Fold is built first and stands
  // on the left.
  b.manager->_gameButtons = {allIn, fold};
}

void BuildCountdown(Build& b) {
  SceneObject* countdown = engine::CreateUIObject(b.world, "Countdown", b.root);
  FromTop(RectOf(countdown), 0, kBoard, {320, 320});
  // The board's share, not the screen's middle, keeps the countdown over the slots on a tall
  // screen.
  TallLayout::AnchorInHeight(RectOf(countdown), kBoardShare);
  Image* ring = Picture(countdown, "Ring", Theme(P::Border), "circle");
  ring->GetRectTransform()->Stretch();
  Image* face = Picture(ring->Owner(), "Face", Color(0.04f, 0.2f, 0.15f, 0.97f), "circle");
  // The face is 20 units smaller than the disc under it, which leaves a gold band 10 wide all
  // round.
  engine::PlaceRect(face->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-20, -20});
  const char* names[] = {"Three", "Two", "One"};
  for (int i = 0; i < 3; ++i) {
    // The numbers 3, 2 and 1 (3 - i) lie on the same spot, so they can be read only when the
    // animator shows them one at a time.
    Label* n = Words(countdown, names[i], std::to_string(3 - i), 190, Theme(P::Title), true);
    Centre(n->GetRectTransform(), 0, 6, {280, 250});
  }
  // The delay is read once, here. Changing `_gameStartDelay` on a finished screen does not retime
  // this animation, so it must be set before the countdown is built.
  countdown->AddComponent<engine::Animator>(WidgetAnimations::CountdownController(b.manager->_gameStartDelay));
  countdown->SetActive(false);
  b.manager->_gameStartCountdown = countdown;
}

#if TRAINER_DEBUG_TOOLS
// The developer panel: the status line, the fixed-cards switch and a pause, opened by a small
// button at the top right.
void BuildDebugPanel(Build& b) {
  // This button hangs under the root, not in the panel, so it can still be pressed while the panel
  // is off. At 456 it mirrors the settings button.
  engine::ButtonParts open = engine::CreateButton(b.root, "DebugMenuButton", "DEV", 30);
  engine::PlaceRect(RectOf(open.object), {0.5f, 1}, {0.5f, 1}, {456, -(kTopBar + 19)}, {112, 112},
                    {0.5f, 1});
  open.image->SetSprite("panel_30");
  open.image->SetColor(WithAlpha(Theme(P::InactiveSupport), 0.9f));
  open.label->SetColor(Color::White());
  open.label->SetStyle(engine::kFontStyleBold);

  Image* panel = RimmedPanel(b.root, "DebugMenu", WithAlpha(Color(0.02f, 0.06f, 0.05f, 1), 0.94f), 28);
  FromTop(panel->GetRectTransform(), 0, 340, {1000, 270});
  auto* menu = panel->Owner()->AddComponent<VuzOvIzIver::VuzOvIzIverDebugMenu>();
  Label* status = Words(panel->Owner(), "Status", "", 34, Theme(P::Title), true);
  FromTop(status->GetRectTransform(), 0, 46, {940, 56});
  menu->WinOrLoseText = status;
  Label* version = Words(panel->Owner(), "Version", "", 24, Theme(P::BodySecondary));
  FromTop(version->GetRectTransform(), 0, 226, {940, 32});
  menu->_versionLabel = version;

  engine::ButtonParts toggle = engine::CreateButton(panel->Owner(), "DebugScenario", "", 30);
  // Places count from the panel's top here. The toggle covers -470 to 130 and the pause button 200
  // to 460, both from 112 to 208 down, between the status line, which ends at 74, and the version
  // line, which starts at 210.
  FromTop(RectOf(toggle.object), -170, 160, {600, 96});
  toggle.image->SetSprite("panel_24");
  toggle.image->SetColor(Theme(P::BannerColorDefault));
  toggle.label->SetColor(Color::White());
  menu->_debugScenarioButton = toggle.label;
  engine::Handle<VuzOvIzIver::VuzOvIzIverDebugMenu> menuHandle(menu);
  toggle.button->onClick.AddPersistentBoundListener(menu, [menuHandle] {
    if (auto* m = menuHandle.Get()) m->ToggleDebugScenario();
  });

  engine::ButtonParts pause = engine::CreateButton(panel->Owner(), "Pause", "Pause", 30);
  FromTop(RectOf(pause.object), 330, 160, {260, 96});
  pause.image->SetSprite("panel_24");
  pause.image->SetColor(Theme(P::BannerColorDefault));
  pause.label->SetColor(Color::White());
  auto* pauseButton = pause.object->AddComponent<VuzOvIzIver::VuzOvIzIverPauseButton>();
  // The pause component needs this field before it can add its listener. If it is enabled earlier
  // it simply returns, and the next enable, such as opening the panel, does the work.
  pauseButton->_pauseButton = pause.button;
  // The root, because the click looks for the manager among the components of this object.
  pauseButton->_gameManager = b.root;

  engine::Handle<engine::SceneObject> panelHandle(panel->Owner());
  open.button->onClick.AddPersistentBoundListener(b.manager, [panelHandle] {
    if (engine::SceneObject* p = panelHandle.Get()) p->SetActive(!p->ActiveSelf());
  });
  panel->Owner()->SetActive(false);
  b.manager->_debugMenu = menu;
}
#endif

// Puts the components on the root first, then builds the parts, then wires what needs both. The
// initializer has to share the root with the manager, since it starts the manager on its own
// object.
SceneObject* BuildGameScreen(engine::World& world, SceneObject* parent) {
  engine::RegisterUIAnimatedProperties();
  SceneObject* root = engine::CreateUIObject(world, "VuzOvIzIverGameScreen", parent);
  RectOf(root)->Stretch();
  auto* manager = root->AddComponent<VuzOvIzIverGameManager>();
  root->AddComponent<VuzOvIzIver::VuzOvIzIverInitializer>();
  auto* tuning = root->AddComponent<VuzOvIzIver::VuzOvIzIverTunables>();
  tuning->LoadScreenValues();
  manager->_currentTunedValues = tuning;
  manager->_winningHandLabelColor = Theme(P::LabelPositive);
  manager->_losingHandLabelColor = Theme(P::LabelNegative);
  root->AddComponent<NQLinks::NQLinkTag>(VuzOvIzIverGameManager::kLinkName);
  auto* settings = root->AddComponent<SettingsMenu>();
  settings->_showExitButton = true;
  manager->_settingsPopup = settings;
  Build b{world, root, manager};

  // Later children draw over earlier ones. The vignette comes right after the background so that
  // it darkens the table but not the cards, banners and buttons, and the countdown comes late so
  // that it covers the board.
  BuildBackground(b);
  BuildVignette(b);
  BuildTopBar(b);
  BuildMessage(b);
  BuildCards(b);
  BuildBanners(b);
  BuildChip(b);
  BuildButtons(b);
  BuildCountdown(b);
#if TRAINER_DEBUG_TOOLS
  BuildDebugPanel(b);
#endif
  // The settings popup opens here, over everything.
  SceneObject* overlay = engine::CreateUIObject(world, "Overlay", root);
  RectOf(overlay)->Stretch();
  settings->_overlayCanvas = overlay;
  // The cards the menu hides while it holds the round's clock.
  settings->_coveredAreas = {manager->_opponentHand->Owner(), root->FindChild("BoardSlots"),
                             manager->_playerHand->Owner()};
  // The dealer learns who may hold the game, so that the board's reveal waits while the settings
  // menu is open. This needs `BuildCards` to have run, as do the covered areas above.
  manager->_communityDealer->_heldBy = settings;
  // The screen's link tags join the registry when it is instantiated (when there is one).
  if (NQLinkCollection::Instance()) root->AddComponent<NQLinkPrefabUpdater>();
  return root;
}

// The tutorial's overlay: a dimming panel and, over it, a see-through blocker that takes every
// tap; both hidden until the tutorial shows them.
SceneObject* BuildTutorialUI(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "VuzOvIzIverTutorialUI", parent);
  RectOf(root)->Stretch();
  auto* ui = root->AddComponent<VuzOvIzIver::VuzOvIzIverTutorialUI>();
  Image* fade = Picture(root, "Fade", Color(0, 0, 0, 0.55f));
  fade->GetRectTransform()->Stretch();
  fade->Owner()->SetActive(false);
  Image* blocker = engine::CreateImage(root, "InputBlocker", Color(0, 0, 0, 0));
  blocker->GetRectTransform()->Stretch();
  // Must start off: left on, the invisible blocker would take every tap without anything to see on
  // the screen.
  blocker->Owner()->SetActive(false);
  ui->_fadePanel = fade->Owner();
  ui->_inputBlocker = blocker->Owner();
  return root;
}

// The tutorial's step, full screen, with the arrows that point down at the All In and Fold
// buttons (hidden until the step shows them).
SceneObject* BuildTutorialStep(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "VuzOvIzIverTutorialBuildingAHand", parent);
  RectOf(root)->Stretch();
  auto* step = root->AddComponent<VuzOvIzIver::VuzOvIzIverTutorialBuildingAHand>();
  // The buttons' upper edge, 1724 - 75 = 1649. The arrows are placed 30 above it, at 1619, and
  // their x of -255 and 255 repeats the Fold and All In positions in `BuildButtons`, so the two
  // places have to change together.
  constexpr float kButtonsTop = kButtons - 75;
  step->_foldArrow = TutorialTemplates::BuildArrow(root, "FoldArrow", -255, kButtonsTop - 30, 0,
                                                   TutorialArrow::Modes::Tap);
  step->_allInArrow = TutorialTemplates::BuildArrow(root, "AllInArrow", 255, kButtonsTop - 30, 0,
                                                    TutorialArrow::Modes::Tap);
  // With the buttons' own share the arrows keep their distance to them on a tall screen.
  for (SceneObject* arrow : {step->_foldArrow.Get(), step->_allInArrow.Get()})
    TallLayout::AnchorInHeight(RectOf(arrow), kButtonsShare);
  step->_foldArrow->SetActive(false);
  step->_allInArrow->SetActive(false);
  return root;
}

// Walks down from an object by child names and returns the wanted component of the last one. The
// null test before each step makes a missing name, or a null start, end in null instead of a
// crash; an empty path looks on the start object itself.
template <class T>
T* In(SceneObject* from, std::initializer_list<const char*> path) {
  for (const char* name : path) {
    if (!from) return nullptr;
    from = from->FindChild(name);
  }
  return from ? from->GetComponent<T>() : nullptr;
}

}  // namespace

// The tutorial's two template names come from constants of the classes themselves, so the code
// that asks for a template and this registration share one spelling.
void RegisterTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kGameScreen, BuildGameScreen);
  registry.Register(VuzOvIzIver::VuzOvIzIverTutorialUI::kTemplate, BuildTutorialUI);
  registry.Register(VuzOvIzIver::VuzOvIzIverTutorialBuildingAHand::kStepTemplate, BuildTutorialStep);
  VuzOvIzIver::RegisterTutorialTypes();
  RegisterResultsPanel(registry);
  RegisterSettingsTemplates(registry);
  registry.Register(kInfoScreen, [](engine::World& world, engine::SceneObject* parent) {
    return InfoPopupTemplates::Build(world, parent,
                                     {"VuzOvIzIverInfoPopup",
                                      {{"info_how_to_play", "all_in_or_fold_info_rules"},
                                       {"info_scoring", "all_in_or_fold_info_scoring"}},
                                      1,
                                      {}});
  });
}

// Collects the parts of a built screen by the object names given above. A renamed object gives no
// error here, just a null field, so change the name in the builder and in these paths together.
ScreenParts FindParts(SceneObject* root) {
  ScreenParts p;
  p.root = root;
  // A null root gives a record whose fields all keep their defaults.
  if (!root) return p;
  p.manager = root->GetComponent<VuzOvIzIverGameManager>();
  p.tuning = root->GetComponent<VuzOvIzIver::VuzOvIzIverTunables>();
  // The keeper sits on the value label and not on the panel, hence the third step in the path.
  p.scoreKeeper = In<VuzOvIzIver::VuzOvIzIverScoreKeeper>(root, {"TopBar", "Score", "Value"});
  // "TimerCircle" here and "CommunityCards" below are not named in this code: the shared view
  // builders must give their root objects these names for the clock, dealer and board to be found.
  p.timer = In<ZudorovodIvizTimer>(root, {"TopBar", "TimerCircle"});
  p.dealer = In<CommunityHandDealer>(root, {"CommunityCards"});
  p.community = In<TablePoker::HandController>(root, {"CommunityCards"});
  p.player = In<TablePoker::HandController>(root, {"PlayerHand"});
  p.opponent = In<TablePoker::HandController>(root, {"OpponentHand"});
  p.allIn = In<engine::Button>(root, {"Buttons", "Button_AllIn"});
  p.fold = In<engine::Button>(root, {"Buttons", "Button_Fold"});
  p.nextRound = In<engine::Button>(root, {"Buttons", "Button_Continue"});
  p.retry = In<engine::Button>(root, {"Buttons", "Button_Retry"});
  p.results = In<engine::Button>(root, {"Buttons", "Button_Results"});
  p.settingsButton = In<engine::Button>(root, {"TopBar", "SettingsButton"});
  p.settings = root->GetComponent<SettingsMenu>();
  p.message = In<engine::Label>(root, {"Message"});
  p.wonBanner = root->FindChild("WonBanner");
  p.lostBanner = root->FindChild("LostBanner");
  p.countdown = root->FindChild("Countdown");
  p.chip = root->FindChild("AllInChip");
  // The debug menu and its button are built only with `TRAINER_DEBUG_TOOLS`; otherwise both fields
  // are null and callers have to allow for that.
  p.debugMenu = In<VuzOvIzIver::VuzOvIzIverDebugMenu>(root, {"DebugMenu"});
  p.debugMenuButton = In<engine::Button>(root, {"DebugMenuButton"});
  return p;
}

}  // namespace VuzOvIzIverScreen
