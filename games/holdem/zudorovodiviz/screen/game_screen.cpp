/*
 * Builds the game's screens in code and registers each builder under a template name.
 * BuildGameScreen makes the manager and its sibling components first, passes them down to the
 * piece builders, and at the end writes the finished pieces into the managers' handles. The order
 * of building matters: later children lie over earlier ones, and seats are made in the order of
 * their numbers. Buttons don't act themselves; their listeners call the game manager, the choose
 * manager, the score card or the intro. FindParts goes the other way, from a built root back to
 * its parts, through the manager's handles and through child names, so the names given here are
 * part of the contract.
 */
#include "games/holdem/zudorovodiviz/screen/game_screen.h"

#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/ui_animation.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "games/holdem/community_cards_view.h"
#include "games/holdem/community_hand_dealer.h"
#include "games/holdem/round_timer_view.h"
#include "games/holdem/zudorovod_iviz_timer.h"
#include "games/holdem/zudorovodiviz/score_keeper.h"
#include "games/holdem/zudorovodiviz/screen/debugger.h"
#include "games/holdem/zudorovodiviz/screen/equity_meter.h"
#include "games/holdem/zudorovodiviz/screen/game_manager.h"
#include "games/holdem/zudorovodiviz/screen/results_panel.h"
#include "games/holdem/zudorovodiviz/screen/round_managers.h"
#include "games/holdem/zudorovodiviz/screen/round_score.h"
#include "games/holdem/zudorovodiviz/screen/scoring_visuals.h"
#include "poker/panels/bonus_round_intro_controller.h"
#include "poker/panels/message_panel.h"
#include "poker/widgets/hand_controller.h"
#include "poker/widgets/hand_view_templates.h"
#include "ui/header/header_templates.h"
#include "ui/header/info_popup_template.h"
#include "ui/look/app_look.h"
#include "ui/popups/generic_animator_handler.h"
#include "ui/screen/tall_layout.h"
#include "ui/sequence/sequenced_graphics.h"
#include "ui/sequence/sequenced_transforms.h"
#include "ui/settings/debug_menu.h"
#include "ui/settings/settings_popup.h"
#include "ui/settings/settings_popup_template.h"
#include "ui/widgets/button_off_look.h"
#include "ui/widgets/button_state_handler.h"
#include "ui/widgets/total_points_updater.h"
#include "ui/widgets/widget_animations.h"

namespace ZudorovodIvizScreen {
namespace {

using AppLook::Theme;
using AppLook::WithAlpha;
using engine::AnimationClip;
using engine::AnimationCurve;
using engine::AnimatorCondition;
using engine::Color;
using engine::Image;
using engine::Label;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;
using P = ColorPaletteLookups;

// Layout of the 1080 × 1920 reference, in UI units from the top.
constexpr float kTopBar = 40;
// Tops and heights stack without overlap down to the board: the tracker ends at 236 + 124 = 360,
// the message runs 382 to 486, the opponents 506 to 872 and the board 884 to 1160. Moving one of
// these means checking its neighbours.
constexpr float kTracker = 236;
constexpr float kMessage = 382;
constexpr float kOpponents = 506;
constexpr float kBoard = 884;
constexpr float kPlayer = 1196;
// The player's holder nominally reaches 1196 + 366 = 1562, past the meter's top at 1500, but its
// tap area ends at 1469, so the meter does not lie over it.
constexpr float kMeter = 1500;
constexpr float kButtons = 1730;
// The rating buttons stand higher than the round buttons: the limits under them end where the
// round buttons do, as far from the bottom edge.
constexpr float kRatings = 1700;
constexpr float kCardWidth = 168;
constexpr float kCardHeight = 236;
constexpr float kSeatX = 262;
// The number of tracker cells in a row, equal to the manager's default NumberOfRounds. The row
// width, the cells and the streak lines are all derived from it.
constexpr int kRounds = 10;
// On a screen taller than the reference the seats and the board spread over the middle and the
// buttons stay over the bottom edge, the top bar, the tracker and the message under the top: the
// shares of the screen's height they are anchored at (tall_layout.h).
constexpr float kOpponentsShare = 0.75f;
constexpr float kBoardShare = 0.5f;
constexpr float kPlayerShare = 0.28f;
constexpr float kMeterShare = 0.1f;
constexpr float kButtonsShare = 0;

RectTransform* RectOf(SceneObject* o) {
  return engine::UiRect(o);
}

// A box hanging from the parent's top edge: centre x, distance from the top, size.
void Top(RectTransform* rect, float x, float top, Vector2 size) {
  // Anchor and pivot are both the top centre and y grows upwards, hence the minus: top 40 becomes
  // y = -40. With the pivot on the box's own top edge, a later change of height grows the box
  // downwards and leaves its top in place.
  engine::PlaceRect(rect, {0.5f, 1}, {0.5f, 1}, {x, -top}, size, {0.5f, 1});
}

// Offsets here run from the parent's middle with y upwards, the opposite sense to the distance
// given to Top: y = 44 is above the middle, y = -16 below it.
void Centre(RectTransform* rect, float x, float y, Vector2 size) {
  engine::PlaceRect(rect, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, size);
}

// One centred line that shrinks to fit its box: wrapping is off and the font may fall to half the
// given size, so 84 can go down to 42. The box must therefore be set by the caller, and text too
// long even at half size will not break into a second line. Callers that need another alignment
// set it afterwards.
Label* Words(SceneObject* parent, const char* name, const std::string& text, float size, Color ink,
             bool bold = false) {
  Label* label = AppLook::Text(parent, name, text, size, ink, bold);
  label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  label->SetWordWrapping(false);
  label->SetAutoSizing(true);
  label->SetFontSizeRange(size * 0.5f, size);
  return label;
}

// The same fitting rule as Words, for text looked up by a localization key. Translations differ in
// length, so the box and not the wording decides the final size between half and full.
Label* KeyWords(SceneObject* parent, const char* name, std::string_view key, float size, Color ink,
                bool bold = false) {
  Label* label = AppLook::KeyText(parent, name, key, size, ink, bold);
  label->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  label->SetWordWrapping(false);
  label->SetAutoSizing(true);
  label->SetFontSizeRange(size * 0.5f, size);
  return label;
}

// --- animations --------------------------------------------------------------------------------

std::shared_ptr<AnimationClip> ScaleClip(const char* name, const char* path,
                                         std::vector<std::pair<float, float>> points) {
  // The clip lasts as long as its last point's time, so the points must be in time order and not
  // empty. A final point that repeats the scale before it only lengthens the clip. The floor of
  // 0.01 s keeps a clip with a single point at time 0 from having no length.
  auto clip = std::make_shared<AnimationClip>(name, std::max(points.back().first, 0.01f));
  // One curve drives x and y alike, so the target keeps its proportions. The path names a child of
  // the animator's object; an empty path is that object itself.
  for (const char* axis : {"localScale.x", "localScale.y"})
    clip->AddCurve(path, axis, AnimationCurve::Polyline(points));
  return clip;
}

// The score card: in with a small overshoot (the results sound and banking at 0.45 s, ready
// at the end), out by shrinking away; FastForward jumps to the shown card.
std::shared_ptr<const engine::AnimatorController> ScoreCardController() {
  // Built on the first call and shared by later ones through a const pointer, so every card uses
  // one definition and nobody can alter it after it is handed out.
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("ZIScoreCard");
    auto hidden = ScaleClip("CardHidden", "Panel", {{0, 0}, {0.01f, 0}});
    // Scale 0 alone would leave an active object behind; the track also switches the panel off. No
    // transition leads back to Hidden: after Exit it is the exit clip's own track that has
    // switched the panel off.
    hidden->AddActivationTrack("Panel", {{0, false}});
    c->AddState("Hidden", hidden);
    // The panel grows from 0.3 to 1.05 in 0.22 s and settles at 1 by 0.32 s. The last point adds
    // no motion; it stretches the clip to 0.7 s so that both events, at 0.45 s and 0.7 s, fall
    // inside it.
    auto enter =
        ScaleClip("CardEnter", "Panel", {{0, 0.3f}, {0.22f, 1.05f}, {0.32f, 1}, {0.7f, 1}});
    enter->AddEvent(0.45f, "PlayResultsSound");
    enter->AddEvent(0.7f, "ReadyForExit");
    c->AddState("Enter", enter);
    auto shown = ScaleClip("CardShown", "Panel", {{0, 1}, {0.01f, 1}});
    // ReadyForExit is sent here as well because FastForward can cut Enter off before its 0.7 s
    // event. When Enter plays to its end the event comes twice, once from each state, so its
    // receiver has to bear a repeat.
    shown->AddEvent(0.01f, "ReadyForExit");
    c->AddState("Shown", shown);
    auto exit = ScaleClip("CardExit", "Panel", {{0, 1}, {0.08f, 1.04f}, {0.25f, 0}});
    // The panel is kept active while it swells to 1.04 and shrinks, and goes off at 0.25 s, the
    // moment its scale reaches 0. Switching it off earlier would cut the animation short.
    exit->AddActivationTrack("Panel", {{0, true}, {0.25f, false}});
    c->AddState("Exit", exit);
    // An exit time of 1 means the whole clip: Enter hands over to Shown only after its last event
    // has been reached.
    c->AddTransition("Enter", "Shown").WithExitTime(1);
    c->AddAnyStateTransition("Enter", {AnimatorCondition::Trigger("Enter")});
    // ToSelf(false) keeps a second FastForward or Exit from restarting a state that is already
    // playing. Without it, repeated taps would hold the card at the start of its exit.
    c->AddAnyStateTransition("Shown", {AnimatorCondition::Trigger("FastForward")}).ToSelf(false);
    c->AddAnyStateTransition("Exit", {AnimatorCondition::Trigger("Exit")}).ToSelf(false);
    return c;
  }();
  return controller;
}

// A popup grows in each time it is shown.
std::shared_ptr<const engine::AnimatorController> PopController() {
  // No trigger is involved: the controller begins with Pop and passes to Held when the clip ends,
  // so the object's own showing is what starts it. Scale goes from 0.2 past full size to 1.12 at
  // 0.16 s and rests at 1 from 0.26 s.
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("ZIPopup");
    c->AddState("Pop", ScaleClip("PopIn", "", {{0, 0.2f}, {0.16f, 1.12f}, {0.26f, 1}}));
    c->AddState("Held", ScaleClip("PopHeld", "", {{0, 1}, {0.01f, 1}}));
    c->AddTransition("Pop", "Held").WithExitTime(1);
    return c;
  }();
  return controller;
}

// An info section pops in on "Enter".
std::shared_ptr<const engine::AnimatorController> SectionPopController() {
  // Differs from PopController in waiting: the default state is Held at full size, and the pop
  // runs only on the trigger. It starts at 0.85 rather than 0.2, so a section's text stays
  // readable while it moves.
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("ZIInfoSection");
    c->AddTrigger("Enter");
    c->AddState("Held", ScaleClip("SectionHeld", "", {{0, 1}, {0.01f, 1}}));
    c->AddState("Pop", ScaleClip("SectionPop", "", {{0, 0.85f}, {0.16f, 1.04f}, {0.26f, 1}}));
    c->SetDefaultState("Held");
    c->AddAnyStateTransition("Pop", {engine::AnimatorCondition::Trigger("Enter")});
    c->AddTransition("Pop", "Held").WithExitTime(1);
    return c;
  }();
  return controller;
}

// The vignette fades in on "In" and out on "Out".
std::shared_ptr<const engine::AnimatorController> VignetteController() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("ZIVignette");
    // Each fade is a straight line over 0.17 s on the alpha of the animator's own object, which
    // must therefore carry a CanvasGroup. Off is the same clip with equal ends, holding alpha at 0
    // until the first "In".
    auto fade = [](const char* name, float from, float to) {
      auto clip = std::make_shared<AnimationClip>(name, 0.17f);
      clip->AddCurve("", "alpha", AnimationCurve::Linear(0, from, 0.17f, to));
      return clip;
    };
    c->AddState("Off", fade("VignetteOff", 0, 0));
    c->AddState("On", fade("VignetteIn", 0, 1));
    c->AddState("Leaving", fade("VignetteOut", 1, 0));
    // Both transitions start from any state, so an "Out" that arrives during the fade-in takes
    // effect at once. Each clip begins from its own fixed alpha, 0 or 1, not from the current one.
    c->AddAnyStateTransition("On", {AnimatorCondition::Trigger("In")}).ToSelf(false);
    c->AddAnyStateTransition("Leaving", {AnimatorCondition::Trigger("Out")}).ToSelf(false);
    return c;
  }();
  return controller;
}

// --- pieces ------------------------------------------------------------------------------------

struct Build {
  // Passed down the builders by reference during one build. It owns nothing and holds a plain
  // reference and pointer, so it must not be kept after the build returns.
  engine::World& world;
  SceneObject* root;
};

// The felt is the screen's lowest layer. Three translucent circles over it share one centre, so
// their tints add up and the light grows stronger towards the board.
void BuildBackground(Build& b, SequenceHandler* lightning) {
  Image* felt = AppLook::Panel(b.root, "Background", Color(0.035f, 0.22f, 0.16f, 1), "");
  felt->GetRectTransform()->Stretch();
  const float sizes[] = {2000, 1560, 1180};
  for (float size : sizes) {
    Image* light =
        AppLook::Panel(felt->Owner(), "Light", Color(0.07f, 0.36f, 0.26f, 0.33f), "circle");
    // Subtracting half the size gives all three circles the centre 884 + 118 = 1002: the 2000 one
    // starts at 2, the 1560 one at 222 and the 1180 one at 412. Each is narrower than it is high,
    // by the factor 0.82.
    Top(light->GetRectTransform(), 0, kBoard + kCardHeight / 2 - size / 2, {size * 0.82f, size});
    // The same share as the board, so on a taller screen the light moves with the cards it lies
    // under.
    TallLayout::AnchorInHeight(light->GetRectTransform(), kBoardShare);
  }
  // The lightning phase: the felt takes on a stormy blue.
  auto* tint = felt->Owner()->AddComponent<SequencedUIImage>();
  // The start colour is read back from the felt, so the felt's colour has to be set before this
  // point; a later change to it would make the sequence begin with a jump.
  tint->_targetImage = felt;
  tint->_animateColor = true;
  tint->_startColor = felt->GetColor();
  tint->_targetColor = Color(0.05f, 0.13f, 0.26f, 1);
  tint->_colorCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  tint->SetDuration(0.8f);
  // Assigns the whole list, so the tint is this sequence's single element. A further lightning
  // effect belongs in the same list; a second assignment elsewhere would drop the tint.
  lightning->_sequencedElements = {SequenceInfo(tint)};
}

// Several buttons share one place: a hidden one lets taps through to the one shown.
class HiddenButtonPassThrough : public engine::Component {
 public:
  // Both handles are set by AnimatedButton, on the same object as this component. If either is
  // gone the frame step does nothing.
  engine::Handle<ButtonStateHandler> _handler;
  engine::Handle<engine::CanvasGroup> _group;

 protected:
  // Checked late in each frame, so a visibility change made during the frame's updates is picked
  // up in that same frame. The group is written only when it differs from the handler, which
  // leaves it alone on ordinary frames.
  void OnLateFrame() override {
    ButtonStateHandler* handler = _handler.Get();
    engine::CanvasGroup* group = _group.Get();
    if (handler && group && group->BlocksRaycasts() != handler->IsVisible())
      group->SetBlocksRaycasts(handler->IsVisible());
  }
};

// While the lightning banner shows, the round box counts the lightning questions instead of
// the rounds (the round count would run past the last round).
class LightningRoundBox : public engine::Component {
 public:
  // Parts of the round box in the top bar, outside the banner this component sits on; switching
  // them therefore cannot disable the component that does the switching.
  std::vector<engine::Handle<SceneObject>> _roundParts, _questionParts;

 protected:
  // Showing or hiding the banner is the whole interface: enabling it swaps to the question parts
  // and disabling it swaps back, so whoever toggles the banner needn't know about the round box.
  void OnEnabled() override { Swap(true); }
  void OnDisabled() override { Swap(false); }

 private:
  // The two sets are always given opposite states, so title and number of one kind never show over
  // the other's. A part whose handle has expired is skipped.
  void Swap(bool lightning) {
    for (const auto& part : _roundParts)
      if (SceneObject* o = part.Get()) o->SetActive(!lightning);
    for (const auto& part : _questionParts)
      if (SceneObject* o = part.Get()) o->SetActive(lightning);
  }
};

// Turns a plain button into one that can share its place with others: a handler for its visible
// state, the animator for its looks, and the pass-through for its taps. The label must already
// exist below the button, as the handler takes the first one found.
ButtonStateHandler* AnimatedButton(SceneObject* button) {
  auto* group = button->AddComponent<engine::CanvasGroup>();
  // Starts out letting taps through, as the button is not shown yet. HiddenButtonPassThrough turns
  // blocking on once the handler reports the button visible.
  group->SetBlocksRaycasts(false);
  auto* handler = button->AddComponent<ButtonStateHandler>();
  handler->_textLabel = button->GetComponentInChildren<Label>();
  button->AddComponent<engine::Animator>(WidgetAnimations::ButtonAnimatorController());
  auto* gate = button->AddComponent<HiddenButtonPassThrough>();
  gate->_handler = handler;
  gate->_group = group;
  return handler;
}

// Besides building the bar, this creates the session's score keeper and timer and returns them
// through the two reference parameters, since the score card and the managers are wired to them
// later. It also fills the manager's settings button, round label and question label.
SceneObject* TopBar(Build& b, ZudorovodIvizGameManager* manager, SettingsMenu* settings,
                    ZudorovodIvizScoreKeeper*& keeper, ZudorovodIvizTimer*& timer) {
  SceneObject* bar = engine::CreateUIObject(b.world, "TopBar", b.root);
  // The bar starts at the very top of the root, so a child's distance from the bar's top is also
  // its distance from the screen's top, and the kTopBar constants hold unchanged inside it.
  Top(RectOf(bar), 0, 0, {1080, 220});

  engine::ButtonParts menu = engine::CreateButton(bar, "SettingsButton", "", 20);
  // Off while a countdown or a tutorial holds the game, and drawn so.
  menu.object->AddComponent<ButtonOffLook>();
  // The extra 18 centres the smaller button on the boxes beside it: 40 + 18 + 58 = 116, the same
  // as 40 + 76 for the 152 high cards.
  Top(RectOf(menu.object), -452, kTopBar + 18, {116, 116});
  menu.image->SetSprite("circle");
  menu.image->SetColor(Theme(P::BannerColorDefault));
  // The button comes with a label of its own; the gear takes its place, so the empty label is
  // switched off.
  menu.label->Owner()->SetActive(false);
  SceneObject* gear = engine::CreateUIObject(b.world, "Gear", menu.object);
  Centre(RectOf(gear), 0, 0, {70, 70});
  AppLook::Icon(gear, "Icon", AppLook::IconKind::Settings, Color::White());
  // A handle is captured instead of the pointer and looked up at the click, so a click that comes
  // after the component is gone does nothing. The other listeners on this screen follow the same
  // pattern.
  engine::Handle<SettingsMenu> menuHandle(settings);
  menu.button->onClick.AddPersistentBoundListener(settings, [menuHandle] {
    if (SettingsMenu* m = menuHandle.Get()) m->CreateSettingsMenu();
  });
  manager->_settingsButton = menu.button;

  Image* scoreBox = AppLook::Card(bar, "Score");
  Top(scoreBox->GetRectTransform(), -150, kTopBar, {400, 152});
  Centre(KeyWords(scoreBox->Owner(), "Title", "strongest_hand_score_title", 30,
                  Theme(P::BodySecondary), true)
             ->GetRectTransform(),
         0, 44, {360, 40});
  Label* score = Words(scoreBox->Owner(), "Value", "0", 74, Theme(P::Points), true);
  Centre(score->GetRectTransform(), 0, -16, {360, 90});
  // The counter and the keeper both sit on the score label's own object, beside the text they
  // concern. There is one keeper for the screen; every later user gets this same pointer.
  auto* counter = score->Owner()->AddComponent<TotalPointsUpdater>();
  counter->_countSpeed = 12;
  keeper = score->Owner()->AddComponent<ZudorovodIvizScoreKeeper>();

  // The captions keep clear of the box's rounded top corners.
  Image* roundBox = AppLook::Card(bar, "Round");
  Top(roundBox->GetRectTransform(), 180, kTopBar, {220, 152});
  Label* roundTitle = KeyWords(roundBox->Owner(), "Title", "strongest_hand_round_title", 30,
                               Theme(P::BodySecondary), true);
  Centre(roundTitle->GetRectTransform(), 0, 44, {160, 40});
  // Shows a placeholder until the manager writes the first round number through _roundNumberLabel.
  Label* round = Words(roundBox->Owner(), "Value", "--", 74, Color::White(), true);
  Centre(round->GetRectTransform(), 0, -16, {170, 90});
  manager->_roundNumberLabel = round;
  // Shares the box with the round's title and number and starts off. LightningRoundBox swaps the
  // pairs, finding them by the child names given here.
  Label* questionTitle =
      KeyWords(roundBox->Owner(), "QuestionTitle", "strongest_hand_question_title", 30,
               Theme(P::BodySecondary), true);
  Centre(questionTitle->GetRectTransform(), 0, 40, {174, 40});
  questionTitle->Owner()->SetActive(false);
  // Under its title, a little smaller than the round's number, which shows alone.
  Label* question = Words(roundBox->Owner(), "Question", "", 66, Color::White(), true);
  Centre(question->GetRectTransform(), 0, -18, {170, 80});
  question->Owner()->SetActive(false);
  manager->_lightningQuestionLabel = question;

  // The bar's parts leave small gaps across the width: score from -350 to 50, round from 70 to
  // 290, and this clock from 306 to 478, measured from the middle. Widening one pushes into the
  // next.
  SceneObject* clockHolder = engine::CreateUIObject(b.world, "Clock", bar);
  Top(RectOf(clockHolder), 392, kTopBar - 8, {172, 172});
  timer = BuildRoundTimerView(b.world, clockHolder, 172);
  return bar;
}

// One tracker cell: a rounded chip that pops in.
// The gap between the tracker's cells.
constexpr float kTrackerGap = 12;
// Also the width of the verdict popups, which are made to cover the tracker exactly from side to
// side.
constexpr float kTrackerWidth = 1020;  // the round tracker's

// A cell is a dark slot with a coloured chip over it. The slot stays put, so a round not yet
// played still shows an empty place while the chip pops in and out by its scale.
ZudorovodIvizRoundTrackerElement* TrackerCell(Build& b, SceneObject* row, int i, float width,
                                              bool outcome) {
  SceneObject* cell = engine::CreateUIObject(b.world, "Cell" + std::to_string(i), row);
  engine::PlaceRect(RectOf(cell), {0, 0.5f}, {0, 0.5f},
                    {width / 2 + static_cast<float>(i) * (width + kTrackerGap), 0}, {width, 44});
  Image* slot = AppLook::Panel(cell, "Slot", Color(0, 0, 0, 0.28f), "panel_14");
  slot->GetRectTransform()->Stretch();
  Image* chip = AppLook::Panel(cell, "Chip", Color::White(), "panel_14");
  chip->GetRectTransform()->Stretch();
  auto* element = cell->AddComponent<ZudorovodIvizRoundTrackerElement>();
  element->_image = chip;
  // One 0.25 s pop on the chip serves both directions: the In and Out entries refer to this same
  // element, with the last argument of Out marking the difference. A change to the curve alters
  // both.
  auto* pop = chip->Owner()->AddComponent<SequencedRectTransform>();
  pop->_animateScale = true;
  pop->_scaleOffset = {-1, -1, 0};
  pop->_scaleCurveX = pop->_scaleCurveY = AnimationCurve::Polyline({{0, 0}, {0.7f, 1.15f}, {1, 1}});
  pop->SetDuration(0.25f);
  element->_sequenceInfoIn = SequenceInfo(pop);
  element->_sequenceInfoOut = SequenceInfo(pop, 0, true);
  using Look = ZudorovodIvizRoundTrackerElement::Look;
  // All looks use the same sprite and differ in colour alone, so the chip keeps its shape as its
  // state changes. The close, nice and great colours are repeated on the score card's bonus icons
  // and should stay equal to them.
  element->_currentRoundSprite = {"panel_14", Theme(P::Highlight)};
  element->_correctChoiceSprite = {"panel_14", Theme(P::ProgressPositive)};
  element->_incorrectChoiceSprite = {"panel_14", Theme(P::ProgressNegative)};
  element->_niceChoiceSprite = {"panel_14", Theme(P::GameTwoHighlight)};
  element->_greatChoiceSprite = {"panel_14", Theme(P::InGameBonus)};
  element->_closeChoiceSprite = {"panel_14", Color(0.95f, 0.6f, 0.2f, 1)};
  element->_correctOutcomeSprite = Look{"panel_14", Theme(P::ProgressPositive)};
  element->_incorrectOutcomeSprite = Look{"panel_14", Theme(P::ProgressNegative)};
  (void)outcome;
  return element;
}

// The tracker: CHOICE and RESULT rows of ten cells, with the streak lines over the first.
ZudorovodIvizRoundTrackerController* BuildTracker(Build& b, SceneObject* parent, float top) {
  // Used by the game screen and by the results panel, with only the parent and the distance from
  // its top differing. All inner positions are relative to this fixed 1020 wide root, so the width
  // of the parent has no effect on them.
  SceneObject* root = engine::CreateUIObject(b.world, "RoundTracker", parent);
  Top(RectOf(root), 0, top, {kTrackerWidth, 124});
  Image* back = AppLook::Panel(root, "Back", Color(0, 0, 0, 0.22f), "panel_24");
  back->GetRectTransform()->Stretch();
  auto* tracker = root->AddComponent<ZudorovodIvizRoundTrackerController>();
  constexpr float kCell = 64;
  // Ten cells and nine gaps: 640 + 108 = 748. With the margin of 22 on the right, the row starts
  // at 1020 - 22 - 748 = 250, just past the caption, which ends at 236.
  const float rowWidth = kRounds * kCell + (kRounds - 1) * kTrackerGap;
  const char* keys[] = {"strongest_hand_tracker_choice", "strongest_hand_tracker_result"};
  for (int r = 0; r < 2; ++r) {
    // The rows sit 28 above and below the middle; at 44 high each that leaves 12 between them, the
    // same as the gap between columns.
    const float y = r == 0 ? 28 : -28;
    Label* caption = KeyWords(root, keys[r], keys[r], 28, Theme(P::BodySecondary), true);
    // Clear of the row, which starts 250 from the left.
    engine::PlaceRect(caption->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {126, y}, {220, 48});
    SceneObject* row = engine::CreateUIObject(b.world, r == 0 ? "Choices" : "Outcomes", root);
    engine::PlaceRect(RectOf(row), {1, 0.5f}, {1, 0.5f}, {-22, y}, {rowWidth, 44}, {1, 0.5f});
    if (r == 0) {
      // Lines first, so the cells draw over them.
      for (int i = 0; i + 1 < kRounds; ++i) {
        // Line i joins cells i and i + 1, hence one line fewer than cells. Its centre is the
        // middle of the gap: for i = 0, 64 + 6 = 70. At 40 wide it crosses the 12 wide gap and
        // reaches 14 under each neighbour, so no seam shows.
        Image* line =
            AppLook::Panel(row, "Line" + std::to_string(i), Theme(P::InGameBonus), "panel_4");
        engine::PlaceRect(line->GetRectTransform(), {0, 0.5f}, {0, 0.5f},
                          {kCell + static_cast<float>(i) * (kCell + kTrackerGap) + kTrackerGap / 2, 0},
                          {40, 10});
        // Stored in order from the left, so a line's index is that of the cell on its left.
        tracker->_streakLines.emplace_back(line);
      }
    }
    for (int i = 0; i < kRounds; ++i) {
      // Cells are appended from left to right, so the index in either list is the round number
      // counted from 0, and the same index in both lists means the same round.
      auto* cell = TrackerCell(b, row, i, kCell, r == 1);
      (r == 0 ? tracker->_choiceElements : tracker->_outcomeElements).emplace_back(cell);
    }
  }
  return tracker;
}

// Uses the plain text builder and FitText rather than Words, since Words turns wrapping off and a
// message may need more than one line in the 104 high strip.
MessagePanel* BuildMessage(Build& b) {
  SceneObject* strip = engine::CreateUIObject(b.world, "Message", b.root);
  Top(RectOf(strip), 0, kMessage, {1000, 104});
  Label* text = AppLook::Text(strip, "Text", "", 40, Theme(P::BodyPrimary));
  text->GetRectTransform()->Stretch();
  AppLook::FitText(text, 28);
  auto* panel = strip->AddComponent<MessagePanel>();
  panel->_messageLabel = text;
  return panel;
}

// A hand view with a transparent button over it.
TablePoker::HandController* Seat(Build& b, SceneObject* table, int seat, float x, float top,
                                 ChooseZudorovodIvizRoundManager* choose) {
  // The holder is the seat's fixed frame: it carries the hand and the tap area, and in debug
  // builds the equity badge. FindParts looks it up by the name "Seat" and its number, and other
  // code reaches it as the parent of the hand's object.
  SceneObject* holder = engine::CreateUIObject(b.world, "Seat" + std::to_string(seat), table);
  Top(RectOf(holder), x, top, {430, 366});
  // Seat 0 is the player, near the bottom; the other seats are opponents and share one height, so
  // they stay level with each other on a taller screen.
  TallLayout::AnchorInHeight(RectOf(holder), seat == 0 ? kPlayerShare : kOpponentsShare);
  TablePoker::HandViewLayout layout;
  layout.cardWidth = kCardWidth;
  layout.cardHeight = kCardHeight;
  layout.foldChipKey = "strongest_hand_fold_tag";
  TablePoker::HandController* hand =
      TablePoker::BuildHandView(b.world, holder, "Hand", layout);
  RectOf(hand->Owner())->SetAnchoredPosition({0, 20});
  // The hand's name over its cards, shown in choose rounds; it comes and goes with the cards.
  Label* caption =
      Words(hand->Owner()->FindChild("Cards"), "Caption", "", 30, Theme(P::BodySecondary), true);
  // Clear of the winner's outline round the cards.
  engine::PlaceRect(caption->GetRectTransform(), {0.5f, 1}, {0.5f, 1}, {0, 52}, {320, 40});
  caption->Owner()->SetActive(false);
  // Appended once per call, so a caption's index equals its seat number only while seats are built
  // in the order 0, 1, 2.
  choose->_handCaptions.emplace_back(caption);
  // Fully transparent, yet it is what receives the tap; it is made after the hand and so lies over
  // the cards.
  Image* tap = engine::CreateImage(holder, "Tap", Color(1, 1, 1, 0));
  // Shifted up to cover the cards: the holder's middle is 183 from its top, so the area runs from
  // 183 - 50 - 140 = -7 to 273. For the player that ends at 1196 + 273 = 1469, above the meter.
  Centre(tap->GetRectTransform(), 0, 50, {420, 280});
  auto* button = tap->Owner()->AddComponent<engine::Button>();
  engine::Handle<ChooseZudorovodIvizRoundManager> target(choose);
  // Seats report to the choose manager, while the rating buttons call the game manager's
  // OnSelectOption. The seat number is captured by value, as the parameter is gone by the time of
  // the click.
  button->onClick.AddPersistentBoundListener(choose, [target, seat] {
    if (ChooseZudorovodIvizRoundManager* m = target.Get()) m->OnHandTapped(seat);
  });
  // Only the hand is hidden until it is dealt. The holder stays active, so the seat keeps its
  // place and its tap area.
  hand->Owner()->SetActive(false);
  return hand;
}

SceneObject* RoundButton(Build& b, SceneObject* parent, const char* name, const char* key,
                         AppLook::ButtonStyle style, float x, float width) {
  // Placed at the top of its parent, which decides the real height on screen. Callers with other
  // needs place the result again, as the rating buttons do.
  engine::ButtonParts button = AppLook::Button(parent, name, key, style, 52);
  Top(RectOf(button.object), x, 0, {width, 150});
  return button.object;
}

ZudorovodIviz::EquityMeter* BuildEquityMeter(Build& b, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(b.world, "EquityMeter", parent);
  // A child of the rate round's object, which is stretched over the screen; the height share
  // therefore counts from the full screen height.
  Top(RectOf(root), 0, kMeter, {980, 200});
  TallLayout::AnchorInHeight(RectOf(root), kMeterShare);
  Image* card = AppLook::Card(root, "Frame");
  card->GetRectTransform()->Stretch();
  Label* meterTitle = KeyWords(card->Owner(), "Title", "strongest_hand_meter_title", 30,
                               Theme(P::BodySecondary), true);
  Centre(meterTitle->GetRectTransform(), -300, 68, {320, 44});
  auto* meter = root->AddComponent<ZudorovodIviz::EquityMeter>();
  constexpr float kBar = 820;
  Image* track = AppLook::Panel(root, "Track", Color(0, 0, 0, 0.4f), "panel_12");
  Centre(track->GetRectTransform(), 0, -20, {kBar, 24});
  // Marks without size at the two ends of the track, telling the meter where its scale begins and
  // ends. The track is 820 wide, so they lie at -410 and 410; on an even scale one percent is 8.2
  // units and 25% stands at -205.
  SceneObject* left = engine::CreateUIObject(b.world, "Zero", track->Owner());
  engine::PlaceRect(RectOf(left), {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 0});
  SceneObject* right = engine::CreateUIObject(b.world, "Hundred", track->Owner());
  engine::PlaceRect(RectOf(right), {1, 0.5f}, {1, 0.5f}, {0, 0}, {0, 0});
  meter->_leftPosition = left;
  meter->_rightPosition = right;
  // Makes one band limit: a tick 48 high that sticks out 12 above and below the 24 high track,
  // with its percentage underneath. The text is a child of the tick, so moving the mark moves
  // both.
  auto limit = [&](const char* name) {
    SceneObject* mark = engine::CreateUIObject(b.world, name, track->Owner());
    Centre(RectOf(mark), 0, 0, {8, 48});
    AppLook::Panel(mark, "Tick", Color::White(), "panel_4")->GetRectTransform()->Stretch();
    Label* text = Words(mark, "Percent", "", 30, Theme(P::BodySecondary), true);
    Centre(text->GetRectTransform(), 0, -50, {110, 34});
    return std::pair{mark, text};
  };
  auto [lower, lowerText] = limit("Lower");
  auto [upper, upperText] = limit("Upper");
  meter->_lowerMarkerPosition = lower;
  meter->_upperMarkerPosition = upper;
  meter->_lowerThresholdText = lowerText;
  meter->_upperThresholdText = upperText;
  SceneObject* marker = engine::CreateUIObject(b.world, "Marker", track->Owner());
  // The pin stays under the title, wherever the value puts it.
  Centre(RectOf(marker), 0, 0, {118, 64});
  // The figure keeps clear of the pin's rounded corners, a "100%" too.
  Image* pin = AppLook::Panel(marker, "Pin", Theme(P::InGameBonus), "panel_22");
  // The track lies at -20 and the pin 27 above it, so the pin spans -28 to 42, just below the
  // title's lower edge at 46. At the far right its edge is 410 + 70 = 480, still inside the card's
  // half width of 490.
  Centre(pin->GetRectTransform(), 0, 27, {140, 70});
  Label* value = Words(marker, "Value", "", 40, Theme(P::CardBlack), true);
  Centre(value->GetRectTransform(), 0, 27, {108, 58});
  // Lets the figure carry markup, such as a smaller percent sign, instead of showing the tags as
  // text.
  value->SetRichText(true);
  meter->_valueMarker = marker;
  meter->_markerText = value;
  // These two images are disabled and get no place of their own: each just carries a sprite and a
  // colour for the meter to refer to, so the two looks are set here with the rest of the palette.
  Image* yellow = AppLook::Panel(root, "YellowMarker", Theme(P::InGameBonus), "panel_22");
  Image* red = AppLook::Panel(root, "RedMarker", Theme(P::ProgressNegative), "panel_22");
  yellow->SetEnabled(false);
  red->SetEnabled(false);
  meter->_yellowValueMarkerImage = yellow;
  meter->_redValueMarkerImage = red;
  // Off from the start; the meter belongs to the rate round and would otherwise show during choose
  // rounds as well.
  root->SetActive(false);
  return meter;
}

// The popups of an answer, clear of the cards on the table: the verdict over the round tracker,
// the streak's bonus over the top bar, for the second they show.
constexpr float kVerdictHeight = 130;
// An offset from the popup layer's middle, which is the tracker's middle at 236 + 62 = 298. The
// top bar's middle is at 116, so the lift is 182.
constexpr float kStreakLift = kTracker + 62 - (kTopBar + 76);  // the top bar's middle

ZudorovodIvizPopupDriver* BuildPopups(Build& b) {
  // Centred on the tracker.
  SceneObject* holder = engine::CreateUIObject(b.world, "PopupHolder", b.root);
  // The box is 10 high, so starting it at +57 puts its centre at +62, half of the tracker's 124.
  // The layer below is placed the same way so that banner offsets count from this same point.
  Top(RectOf(holder), 0, kTracker + 57, {10, 10});
  SceneObject* layer = engine::CreateUIObject(b.world, "Popups", b.root);
  Top(RectOf(layer), 0, kTracker + 57, {10, 10});
  auto* driver = layer->AddComponent<ZudorovodIvizPopupDriver>();
  driver->_popupLocation = holder;
  using Style = ZudorovodIvizPopupDriver::PopupStyle;
  // A banner is a border panel with a fill 5 units smaller on each side, which leaves the rim
  // visible. The animator sits on the rim and scales it whole, text included. Banners made with y
  // = 0 share one place over the tracker.
  auto banner = [&](const char* name, std::string_view key, Color fill, Color ink, float y) {
    Image* rim = AppLook::Panel(layer, name, Theme(P::Border), "panel_44");
    Centre(rim->GetRectTransform(), 0, y, {kTrackerWidth, kVerdictHeight});
    Image* body = AppLook::Panel(rim->Owner(), "Fill", fill, "panel_40");
    engine::PlaceRect(body->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-10, -10});
    Label* text = KeyWords(rim->Owner(), "Text", key, 84, ink, true);
    Centre(text->GetRectTransform(), 0, 0, {kTrackerWidth - 60, kVerdictHeight - 30});
    rim->Owner()->AddComponent<engine::Animator>(PopController());
    return std::pair{rim->Owner(), text};
  };
  auto [close, closeText] =
      banner("Close", "strongest_hand_popup_close", WithAlpha(Theme(P::BannerColorNegative), 0.96f),
             Color::White(), 0);
  auto [nice, niceText] =
      banner("Nice", "strongest_hand_popup_nice", WithAlpha(Theme(P::BannerColorPositive), 0.96f),
             Theme(P::Title), 0);
  auto [great, greatText] =
      banner("Great", "strongest_hand_popup_great", WithAlpha(Theme(P::BannerColorPositive), 0.98f),
             Theme(P::InGameBonus), 0);
  auto [ok, okText] = banner("Ok", "strongest_hand_popup_ok",
                             WithAlpha(Theme(P::BannerColorDefault), 0.96f), Color::White(), 0);
  auto [lose, loseText] =
      banner("Lose", "strongest_hand_popup_lose", WithAlpha(Theme(P::BannerColorNegative), 0.98f),
             Color::White(), 0);
  auto [streak, streakText] =
      banner("Streak", "strongest_hand_popup_streak", WithAlpha(Theme(P::PanelFill), 0.98f),
             Theme(P::BodySecondary), kStreakLift);
  // The fill is anchored to the rim's corners and follows the new size by itself. The text has a
  // fixed size, so it is placed again on the next line, leaving the lower half for the percentage.
  RectOf(streak)->SetSizeDelta({520, 170});  // taller than the top bar's boxes it lies over
  Centre(streakText->GetRectTransform(), 0, 36, {460, 56});
  // Replaces the range of 42 to 84 that the banner set, since here the words are only the caption
  // of the larger figure.
  streakText->SetFontSizeRange(20, 40);
  Label* percent = Words(streak, "Percent", "", 84, Theme(P::InGameBonus), true);
  Centre(percent->GetRectTransform(), 0, -32, {460, 76});
  // The percentage changes with the streak, so it is written through this helper and its label is
  // left empty here.
  auto* helper = streak->AddComponent<ZudorovodIvizStreakPopupHelper>();
  helper->_streakValueLabels = {percent};
  using Sound = ZudorovodIvizPopupDriver::PopupSound;
  // Ties each style to its banner and its sound. A new banner needs an entry here, or the driver
  // has no way to find it. Lose plays the same sound as Close.
  driver->_popupObjects = {{Style::Close, close, Sound::NQ_Larkmoor_SH_Close},
                           {Style::Nice, nice, Sound::NQ_Larkmoor_SH_Nice},
                           {Style::Great, great, Sound::NQ_Larkmoor_Match_Great},
                           {Style::Streak, streak, Sound::NQ_Larkmoor_SH_Streak},
                           {Style::Ok, ok, Sound::NQ_Larkmoor_SH_Ok},
                           {Style::Lose, lose, Sound::NQ_Larkmoor_SH_Close}};
  (void)closeText, (void)niceText, (void)greatText, (void)okText, (void)loseText;
  return driver;
}

// One line of the score card: its back and a caption on the left.
SceneObject* CardLineBack(SceneObject* panel, const char* name, std::string_view key, float top,
                          float height) {
  // The child names matter to the caller: FillScoreContent looks up the line by its name and the
  // caption by "Caption". The caption spans 10 to 214, ahead of the values, which begin at 220.
  SceneObject* line = engine::CreateUIObject(panel->world(), name, panel);
  Top(RectOf(line), 0, top, {780, height});
  AppLook::Panel(line, "Back", Color(0, 0, 0, 0.2f), "panel_20")->GetRectTransform()->Stretch();
  Label* caption = KeyWords(line, "Caption", key, 30, Theme(P::BodySecondary), true);
  engine::PlaceRect(caption->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {112, 0}, {204, 60});
  return line;
}

// One line of the score card: a caption on the left, two values on the right.
void CardLine(SceneObject* panel, const char* name, std::string_view key, float top,
              engine::Handle<Label>& first, engine::Handle<Label>& second) {
  // The two values fill 220 to 490 and 495 to 765 of the 780 wide line. The labels go straight
  // into the caller's handles, so a card's fields are filled by passing them here.
  SceneObject* line = CardLineBack(panel, name, key, top, 92);
  Label* a = Words(line, "First", "", 40, Color::White(), true);
  engine::PlaceRect(a->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {355, 0}, {270, 70});
  Label* c = Words(line, "Second", "", 40, Color::White(), true);
  engine::PlaceRect(c->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {630, 0}, {270, 70});
  first = a;
  second = c;
}

// The score card's content, shared by the in-game card and the results rows.
void FillScoreContent(ZudorovodIviz::RoundScoreBase* card, SceneObject* panel, float top) {
  // Works on the base type, so one layout serves both cards. Lines are 104 apart, 92 and a gap of
  // 12; the bonus line is 120 high and the total starts at top + 348 and ends at top + 468. That
  // gives 718 on the in-game card, above its button at 760, and 568 in the 600 high results row.
  CardLine(panel, "Choice", "strongest_hand_card_choice", top, card->_choice1, card->_choice2);
  CardLine(panel, "Result", "strongest_hand_card_result", top + 104, card->_result1,
           card->_result2);
  // Bonus: the bonus and the streak one above the other across both values' width (a bonus's
  // name can be long), the one shown alone in the middle; the icon beside the bonus; the dash
  // when there is neither.
  SceneObject* bonus = CardLineBack(panel, "Bonus", "strongest_hand_card_bonus", top + 208, 120);
  SceneObject* words = engine::CreateUIObject(panel->world(), "Words", bonus);
  engine::PlaceRect(RectOf(words), {0, 0}, {0, 1}, {222, 0}, {544, -8}, {0, 0.5f});
  // The group sets the children's width but leaves their height at 54. Two of them need 108 of the
  // 112 available; when one is switched off, the middle alignment centres the other with no code
  // for that case.
  auto* stack = words->AddComponent<engine::VerticalLayoutGroup>();
  stack->SetChildAlignment(engine::TextAnchor::MiddleLeft);
  stack->SetChildControlSize(true, false);
  stack->SetChildForceExpand(true, false);
  // The padding leaves 544 - 56 = 488 for the labels, the width they are given below.
  stack->SetPadding({56, 0, 0, 0});  // the icon's room
  auto stacked = [&](const char* name) {
    Label* label = Words(words, name, "", 40, Color::White(), true);
    // Undoes the centring Words applied, so that both lines start beside the icon.
    label->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
    engine::PlaceRect(label->GetRectTransform(), {0, 1}, {0, 1}, {0, 0}, {488, 54}, {0, 1});
    return label;
  };
  Label* first = stacked("First");
  Label* second = stacked("Second");
  card->_bonus1 = first;
  card->_bonus2 = second;
  // A child of the first label and not of the layout group, so it is not stacked as a line and
  // moves and hides with that label. It spans 50 to 10 left of the text, inside the padding.
  Image* icon = AppLook::Panel(first->Owner(), "Icon", Theme(P::InGameBonus), "circle");
  engine::PlaceRect(icon->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {-30, 0}, {40, 40});
  card->_bonusIcon = icon;
  // Each column's texts draw at one size (the captions, the choice and result values), and so do
  // the bonus and the streak.
  auto oneSize = [&](std::initializer_list<engine::Handle<Label>> labels) {
    // Each call adds a separate component, so the sizes are matched within one group only: a long
    // choice text shrinks the result beside it in the same column and leaves the captions alone.
    auto* shared = panel->AddComponent<AppLook::SharedTextSize>();
    for (const engine::Handle<Label>& label : labels) shared->Add(label.Get());
  };
  auto caption = [](SceneObject* line) {
    // Neither lookup is checked, so these names must stay equal to the ones CardLine and
    // CardLineBack were given.
    return engine::Handle<Label>(line->FindChild("Caption")->GetComponent<Label>());
  };
  oneSize({caption(panel->FindChild("Choice")), caption(panel->FindChild("Result")),
           caption(bonus)});
  oneSize({card->_choice1, card->_result1});
  oneSize({card->_choice2, card->_result2});
  oneSize({card->_bonus1, card->_bonus2});
  Label* dash = Words(bonus, "Dash", "\xE2\x80\x94", 44, Theme(P::BodySecondary), true);
  engine::PlaceRect(dash->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {490, 0}, {400, 70});
  card->_bonusDash = dash;
  // Disabled images that only hold a look: the visible icon is _bonusIcon, and these give it a
  // colour for each kind of bonus. The colours match the tracker's chips for close, nice and
  // great.
  auto iconLook = [&](const char* name, Color color) {
    Image* look = AppLook::Panel(bonus, name, color, "circle");
    look->SetEnabled(false);
    return look;
  };
  card->_closeBonusIcon = iconLook("CloseIcon", Color(0.95f, 0.6f, 0.2f, 1));
  card->_niceBonusIcon = iconLook("NiceIcon", Theme(P::GameTwoHighlight));
  card->_greatBonusIcon = iconLook("GreatIcon", Theme(P::InGameBonus));
  SceneObject* total = engine::CreateUIObject(panel->world(), "Total", panel);
  Top(RectOf(total), 0, top + 348, {780, 120});
  Label* sum = Words(total, "Sum", "", 46, Theme(P::BodySecondary), true);
  // Right aligned and ending at 490, exactly where the points box begins, so the sum reads as
  // leading up to the total.
  engine::PlaceRect(sum->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {250, 0}, {480, 100});
  sum->SetAlignment(engine::HorizontalAlignment::Right, engine::VerticalAlignment::Middle);
  Label* points = Words(total, "Points", "", 92, Theme(P::Points), true);
  engine::PlaceRect(points->GetRectTransform(), {0, 0.5f}, {0, 0.5f}, {630, 0}, {280, 110});
  card->_score1 = sum;
  card->_score2 = points;
}

ZudorovodIviz::RoundScoreCard* BuildScoreCard(Build& b, ZudorovodIvizGameManager* manager,
                                              ZudorovodIvizScoreKeeper* keeper) {
  SceneObject* root = engine::CreateUIObject(b.world, "ScoreCard", b.root);
  RectOf(root)->Stretch();
  auto* card = root->AddComponent<ZudorovodIviz::RoundScoreCard>();
  // The name is what the controller's clips use as their path; renaming this child would leave the
  // card without its animation.
  Image* panel = AppLook::Card(root, "Panel");
  Centre(panel->GetRectTransform(), 0, 40, {900, 940});
  SceneObject* content = panel->Owner();
  Label* title =
      KeyWords(content, "Title", "strongest_hand_card_title", 40, Theme(P::BodySecondary), true);
  Top(title->GetRectTransform(), 0, 40, {400, 60});
  Label* round = Words(content, "Round", "0", 96, Theme(P::Title), true);
  Top(round->GetRectTransform(), 0, 100, {300, 110});
  card->_round = round;
  FillScoreContent(card, content, 250);
  engine::ButtonParts next = AppLook::Button(content, "Next", "strongest_hand_button_next",
                                             AppLook::ButtonStyle::Primary, 52);
  Top(RectOf(next.object), 0, 760, {520, 140});
  // The handler and the pass-through let the card keep this button from taking taps until it is
  // shown.
  ButtonStateHandler* handler = AnimatedButton(next.object);
  engine::Handle<ZudorovodIviz::RoundScoreCard> self(card);
  next.button->onClick.AddPersistentBoundListener(card, [self] {
    if (ZudorovodIviz::RoundScoreCard* c = self.Get()) c->OnNextButtonPress();
  });
  // A tap on the card while it comes in skips to the end.
  Image* skip = engine::CreateImage(content, "Skip", Color(1, 1, 1, 0));
  // Ends at 740, short of the Next button at 760, so it does not compete with that button for
  // taps. As the first sibling it lies behind the card's contents.
  Top(skip->GetRectTransform(), 0, 0, {900, 740});
  skip->Owner()->SetAsFirstSibling();
  skip->Owner()->AddComponent<engine::Button>()->onClick.AddPersistentBoundListener(card, [self] {
    if (ZudorovodIviz::RoundScoreCard* c = self.Get()) c->OnResultsButtonPress();
  });
  card->_nextRoundButtonHandler = handler;
  // Placed on the root, one level above the panel, because the clips address "Panel" as a child
  // and switch it off. On the panel itself the animator would be disabled along with it.
  card->_animator = root->AddComponent<engine::Animator>(ScoreCardController());
  card->_scorePanel = content;
  card->_gameManager = manager;
  card->_scoreKeeper = keeper;
  return card;
}

BonusRoundIntroController* BuildLightningIntro(Build& b, ZudorovodIvizGameManager* manager) {
  SceneObject* root = engine::CreateUIObject(b.world, "LightningIntro", b.root);
  RectOf(root)->Stretch();
  // The way out runs through the intro: the start button calls Exit, and the manager hears of it
  // from _onCompleted, which calls OnContinueToNextRound. The button doesn't call the manager
  // directly, so the lightning phase can't begin under an intro still on screen.
  auto* intro = root->AddComponent<BonusRoundIntroController>();
  intro->_animator =
      root->AddComponent<engine::Animator>(BonusRoundIntroController::DefaultAnimatorController());
  SceneObject* content = engine::CreateUIObject(b.world, "Content", root);
  RectOf(content)->Stretch();
  content->AddComponent<engine::CanvasGroup>();
  Image* dim = AppLook::Panel(content, "Dim", Color(0, 0, 0, 0.55f), "");
  dim->GetRectTransform()->Stretch();
  // Covers the whole screen and takes the taps, so nothing on the table below can be pressed while
  // the intro is up.
  dim->SetRaycastTarget(true);
  Image* panel = AppLook::Card(content, "Panel");
  Centre(panel->GetRectTransform(), 0, 60, {900, 760});
  AppLook::Icon(engine::CreateUIObject(b.world, "Bolt", panel->Owner()), "Icon",
                AppLook::IconKind::Star, Theme(P::InGameBonus));
  Top(RectOf(panel->Owner()->FindChild("Bolt")), 0, 50, {130, 130});
  Label* title = KeyWords(panel->Owner(), "Title", "strongest_hand_lightning_title", 84,
                          Theme(P::Title), true);
  Top(title->GetRectTransform(), 0, 200, {820, 110});
  Label* instructions =
      AppLook::Text(panel->Owner(), "Instructions", "", 44, Theme(P::BodyPrimary));
  Top(instructions->GetRectTransform(), 0, 330, {780, 220});
  AppLook::FitText(instructions, 30);
  engine::ButtonParts start = AppLook::Button(
      panel->Owner(), "Start", "strongest_hand_lightning_start", AppLook::ButtonStyle::Primary, 52);
  Top(RectOf(start.object), 0, 580, {480, 140});
  // Just a handler, without the animator and pass-through that AnimatedButton adds: no other
  // button shares this place.
  auto* handler = start.object->AddComponent<ButtonStateHandler>();
  handler->_textLabel = start.label;
  engine::Handle<BonusRoundIntroController> self(intro);
  start.button->onClick.AddPersistentBoundListener(intro, [self] {
    if (BonusRoundIntroController* i = self.Get()) i->Exit();
  });
  intro->_startButtonHandler = handler;
  // The instructions label is created empty; the intro receives the key and the label and does the
  // lookup itself.
  intro->_instructionsTextKey = "strongest_hand_lightning_round_instructions";
  intro->_instructionsTextLabel = instructions;
  engine::Handle<ZudorovodIvizGameManager> game(manager);
  intro->_onCompleted.AddBound(manager, [game] {
    if (ZudorovodIvizGameManager* m = game.Get()) m->OnContinueToNextRound();
  });
  root->SetActive(false);
  return intro;
}

#if TRAINER_DEBUG_TOOLS
// A developer button with a plain (not localized) text.
engine::ButtonParts DebugButton(SceneObject* parent, const char* name, const char* text, float x,
                                float top, Vector2 size) {
  // Created with an empty key and then given its text directly, so the developer wording needs no
  // entry in the string tables.
  engine::ButtonParts button =
      AppLook::Button(parent, name, "", AppLook::ButtonStyle::Secondary, 30);
  button.label->SetText(text);
  Top(RectOf(button.object), x, top, size);
  return button;
}

// An equity badge under a seat's cards (it moves with the seat).
HandLabelHandler* EquityBadge(SceneObject* seat, const char* name) {
  Image* badge = AppLook::Panel(seat, name, Theme(P::LabelBackgroundDefault), "panel_22");
  // Spans 290 to 350 of the 366 high holder, below the tap area's end at 273. It takes no taps in
  // any case.
  Top(badge->GetRectTransform(), 0, 290, {200, 60});
  badge->SetRaycastTarget(false);
  Label* value = Words(badge->Owner(), "Value", "", 36, Theme(P::LabelDefault), true);
  value->GetRectTransform()->Stretch();
  auto* label = badge->Owner()->AddComponent<HandLabelHandler>();
  label->_valueLabel = value;
  label->_valueFormat = "{0}%";
  label->_background = badge;
  badge->Owner()->SetActive(false);
  return label;
}

// The developer panel over the tracker and the message line, opened by three presses on the
// round box; the equity badges sit under the seats' cards.
void BuildDebugger(Build& b, ZudorovodIvizGameManager* manager, SceneObject* roundBox,
                   SceneObject* deal, const std::array<TablePoker::HandController*, 3>& seats) {
  SceneObject* root = engine::CreateUIObject(b.world, "Debugger", b.root);
  RectOf(root)->Stretch();
  auto* debugger = root->AddComponent<ZudorovodIvizDebugger>();
  Image* panel = AppLook::Panel(root, "Panel", Color(0.02f, 0.06f, 0.05f, 1), "panel_28");
  Top(panel->GetRectTransform(), 0, 226, {1040, 256});
  // Blocks taps, so working with the panel doesn't press what lies under it.
  panel->SetRaycastTarget(true);
  SceneObject* p = panel->Owner();

  debugger->_showEquities =
      DebugButton(p, "ShowEquities", "Show Equities", -300, 14, {400, 80}).button;
  Label* rounds = Words(p, "NextRound", "", 32, Color::White(), true);
  Top(rounds->GetRectTransform(), 130, 14, {320, 80});
  debugger->_numberOfRoundsText = rounds;
  debugger->_numberOfRoundsButton =
      DebugButton(p, "RoundCount", "+1 Round", 400, 14, {200, 80}).button;

  Label* current = Words(p, "CurrentScenario", "", 30, Theme(P::Title), true);
  Top(current->GetRectTransform(), -230, 104, {540, 50});
  debugger->_currentScenarioIndex = current;

  Image* field = AppLook::Panel(p, "NextScenarioId", Color(1, 1, 1, 0.12f), "panel_22");
  Top(field->GetRectTransform(), -250, 164, {500, 80});
  field->SetRaycastTarget(true);
  auto* input = field->Owner()->AddComponent<engine::InputField>();
  Label* typed = Words(field->Owner(), "Text", "", 34, Color::White());
  engine::PlaceRect(typed->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-30, -10});
  input->SetTextComponent(typed);
  // The prompt is the field's real text and not a separate placeholder, so it is there to be read
  // until something else is typed.
  input->SetText("Next Scenario Index = ?");
  debugger->_nextScenarioId = input;
  engine::ButtonParts force =
      DebugButton(p, "SetNextScenario", "Set Next Scenario Index", 262, 164, {476, 80});
  debugger->_setIndexOfNextRoundScenario = force.button;
  AppLook::OnClick(force.button, debugger, &ZudorovodIvizDebugger::OnSetNextScenario);

  Label* equity = Words(p, "HandEquity", "", 30, Color::White(), true);
  Top(equity->GetRectTransform(), 280, 104, {420, 50});
  debugger->_singleHandEquity = equity;

  // Attached to the hand's parent, the seat holder, and not to the hand, so hiding the hand
  // doesn't hide the badge and the badge follows any move of the seat. Index 0 is the player.
  debugger->_handOneEquity = EquityBadge(seats[0]->Owner()->Parent(), "DebugEquity");
  debugger->_handTwoEquity = EquityBadge(seats[1]->Owner()->Parent(), "DebugEquity");
  debugger->_handThreeEquity = EquityBadge(seats[2]->Owner()->Parent(), "DebugEquity");
  debugger->_dealCards = deal->GetComponent<engine::Button>();

  // Invisible but set to take taps, as a child stretched over the round box. It exists only in
  // builds with the debug tools.
  Image* tapArea = AppLook::Panel(roundBox, "DebugTapArea", Color(0, 0, 0, 0), "");
  tapArea->GetRectTransform()->Stretch();
  tapArea->SetRaycastTarget(true);
  auto* open = tapArea->Owner()->AddComponent<OpenDebug>();
  open->_debugMenu = root;
  manager->_debugger = debugger;
}
#endif

SceneObject* BuildGameScreen(engine::World& world, SceneObject* parent) {
  // Clips refer to properties by strings such as "alpha", so the UI's properties are registered
  // before the first animator of the screen is made.
  engine::RegisterUIAnimatedProperties();
  SceneObject* root = engine::CreateUIObject(world, "ZudorovodIvizGameScreen", parent);
  RectOf(root)->Stretch();
  Build b{world, root};
  // Created first because the pieces below store or capture the manager. Its handles are still
  // empty at this point and are filled in bit by bit, the last of them just before the return, so
  // the session must not be started in between.
  auto* manager = root->AddComponent<ZudorovodIvizGameManager>();
  root->AddComponent<ZudorovodIvizInitializer>();
  auto* settings = root->AddComponent<SettingsMenu>();
  auto* lightningSequence = root->AddComponent<SequenceHandler>();
  auto* visuals = root->AddComponent<ZudorovodIviz::ScoringVisualDirector>();

  // Siblings draw in the order they are made, which sets the layers: background, top bar, tracker
  // and banner, the vignette over those, then message, table and buttons, popups, score card,
  // intro, countdown and the overlay on top. Moving a block here changes what covers what.
  BuildBackground(b, lightningSequence);
  ZudorovodIvizScoreKeeper* keeper = nullptr;
  ZudorovodIvizTimer* timer = nullptr;
  TopBar(b, manager, settings, keeper, timer);
  ZudorovodIvizRoundTrackerController* tracker = BuildTracker(b, root, kTracker);

  // The lightning banner in the tracker's place.
  Image* banner = AppLook::Card(root, "LightningBanner");
  // Takes the tracker's exact rectangle, 1020 by 124 at the same height, so one can stand in for
  // the other with no change to the layout around them.
  Top(banner->GetRectTransform(), 0, kTracker, {1020, 124});
  Label* bannerTitle = KeyWords(banner->Owner(), "Title", "strongest_hand_lightning_title", 58,
                                Theme(P::InGameBonus), true);
  Centre(bannerTitle->GetRectTransform(), 0, 0, {900, 90});
  banner->Owner()->SetActive(false);
  {
    SceneObject* roundBox = root->FindChild("TopBar")->FindChild("Round");
    // The parts are found under the names TopBar gave them. The banner is already switched off
    // here, so the swap first happens when the banner is shown.
    auto* swap = banner->Owner()->AddComponent<LightningRoundBox>();
    for (const char* part : {"Title", "Value"})
      swap->_roundParts.emplace_back(roundBox->FindChild(part));
    for (const char* part : {"QuestionTitle", "Question"})
      swap->_questionParts.emplace_back(roundBox->FindChild(part));
  }

  // The vignette from the deal to the score card's Next: it dims the top bar, the tracker and
  // the felt, never the message, the cards or the round buttons the player reads and taps.
  Image* vignette = AppLook::Panel(root, "Vignette", Color(0, 0, 0, 0.62f), "");
  vignette->GetRectTransform()->Stretch();
  // Starts clear, so nothing is dimmed before the first "In" trigger. The animator below changes
  // this group's alpha.
  vignette->Owner()->AddComponent<engine::CanvasGroup>()->SetAlpha(0);
  auto* vignetteHandler = vignette->Owner()->AddComponent<GenericAnimatorHandler>();
  vignetteHandler->_animator =
      vignette->Owner()->AddComponent<engine::Animator>(VignetteController());

  MessagePanel* message = BuildMessage(b);

  // The table: opponents, board, player.
  SceneObject* table = engine::CreateUIObject(world, "Table", root);
  // Stretched over the whole screen because the seats and the board are anchored at shares of the
  // parent's height; a smaller table would shift them all.
  RectOf(table)->Stretch();
  auto* choose = engine::CreateUIObject(world, "ChooseRound", root)
                     ->AddComponent<ChooseZudorovodIvizRoundManager>();
  RectOf(choose->Owner())->Stretch();
  auto* rate =
      engine::CreateUIObject(world, "RateRound", root)->AddComponent<RateSingleHandRoundManager>();
  RectOf(rate->Owner())->Stretch();
  std::array<TablePoker::HandController*, 3> seats{};
  // The order fixes the numbering used everywhere: the array index, the caption index, the
  // controllers' index in both round managers and the number a tap reports are the same seat.
  seats[0] = Seat(b, table, 0, 0, kPlayer, choose);
  seats[1] = Seat(b, table, 1, -kSeatX, kOpponents, choose);
  seats[2] = Seat(b, table, 2, kSeatX, kOpponents, choose);
  SceneObject* boardHolder = engine::CreateUIObject(world, "Board", table);
  // At 276 high the holder leaves 20 above and below the 236 high cards, and five cards take 840
  // of its 950 width, with 110 left for the spaces.
  Top(RectOf(boardHolder), 0, kBoard, {950, 276});
  TallLayout::AnchorInHeight(RectOf(boardHolder), kBoardShare);
  Image* boardBack = AppLook::Panel(boardHolder, "Felt", Color(0, 0, 0, 0.18f), "panel_30");
  boardBack->GetRectTransform()->Stretch();
  CommunityCardsView community =
      BuildCommunityCardsView(world, boardHolder, kCardWidth, kCardHeight);

  // The rate round's rating buttons, band limits and equity meter.
  SceneObject* ratings = engine::CreateUIObject(world, "RatingButtons", rate->Owner());
  // Twice 1700 + 180 and 1730 + 150 give 1880: both groups end at the same line, so with the same
  // share they keep the same distance from the bottom edge.
  Top(RectOf(ratings), 0, kRatings, {1000, 180});
  TallLayout::AnchorInHeight(RectOf(ratings), kButtonsShare);
  auto* guess = ratings->AddComponent<GuessButtonTextSetter>();
  // Keeps the three band names at one font size, whichever of them is longest in the current
  // language. The small fold caption is not part of the group.
  auto* shared = ratings->AddComponent<AppLook::SharedTextSize>();
  const char* bandKeys[] = {"strongest_hand_weak", "strongest_hand_good", "strongest_hand_strong"};
  const char* bandNames[] = {"Weak", "Good", "Strong"};
  // Three equal buttons: none looks chosen before the player chooses.
  for (int i = 0; i < 3; ++i) {
    // Centres at -330, 0 and 330 with a width of 300 leave gaps of 30. The button first gets
    // RoundButton's 150 height and is then placed again at 130 to make room for the limits.
    SceneObject* button =
        RoundButton(b, ratings, bandNames[i], bandKeys[i], AppLook::ButtonStyle::Secondary,
                    -330.0f + 330.0f * static_cast<float>(i), 300);
    // Lower than the round buttons: the limits go below.
    Top(RectOf(button), -330.0f + 330.0f * static_cast<float>(i), 0, {300, 130});
    // Has to come before the fold caption is added to the Weak button, so that the only label to
    // be found is the band's name.
    shared->Add(button->GetComponentInChildren<Label>());
    if (i == 0) {
      // A Weak rating folds the hand: the button says so under its name.
      Label* name = button->GetComponentInChildren<Label>();
      // The name moves to the upper 64% of the button and the caption takes the lower 40%; the
      // insets keep the two apart where those shares meet.
      engine::PlaceRect(name->GetRectTransform(), {0, 0.36f}, {1, 1}, {0, -4}, {-56, -18});
      Label* fold =
          KeyWords(button, "Fold", "strongest_hand_fold_tag", 30, Theme(P::BodySecondary), true);
      engine::PlaceRect(fold->GetRectTransform(), {0, 0}, {1, 0.4f}, {0, 12}, {-56, -10});
    }
    // Appended in the order Weak, Good, Strong, so an index in this list is the rating itself, the
    // same number the click passes to OnSelectOption.
    rate->_ratingButtons.emplace_back(AnimatedButton(button));
    engine::Handle<ZudorovodIvizGameManager> game(manager);
    button->GetComponent<engine::Button>()->onClick.AddPersistentBoundListener(manager, [game, i] {
      if (ZudorovodIvizGameManager* m = game.Get()) m->OnSelectOption(i);
    });
  }
  SceneObject* limits = engine::CreateUIObject(world, "Limits", ratings);
  RectOf(limits)->Stretch();
  for (int i = 0; i < 2; ++i) {
    // The centres at -165 and 165 are the middles of the gaps, for instance between -180 and -150.
    // The text starts 16 below the buttons and ends at 180, the bottom of the group.
    Label* limit = Words(limits, i == 0 ? "Lower" : "Upper", "", 30, Theme(P::BodySecondary), true);
    // Under the gaps between the buttons, clear of their rims.
    Top(limit->GetRectTransform(), -165.0f + 330.0f * static_cast<float>(i), 146, {140, 34});
    (i == 0 ? guess->_lowerThresholdText : guess->_upperThresholdText) = limit;
  }
  ZudorovodIviz::EquityMeter* meter = BuildEquityMeter(b, rate->Owner());

  // The round buttons, one at a time in the same place.
  SceneObject* roundButtons = engine::CreateUIObject(world, "RoundButtons", root);
  Top(RectOf(roundButtons), 0, kButtons, {1000, 150});
  TallLayout::AnchorInHeight(RectOf(roundButtons), kButtonsShare);
  // Deal, Continue and Next round have the same place and size. They can be stacked like this
  // because AnimatedButton makes the hidden ones ignore taps; a plain button added here would
  // swallow them.
  ButtonStateHandler* deal =
      AnimatedButton(RoundButton(b, roundButtons, "Deal", "strongest_hand_button_deal",
                                 AppLook::ButtonStyle::Primary, 0, 560));
  ButtonStateHandler* next =
      AnimatedButton(RoundButton(b, roundButtons, "Continue", "strongest_hand_button_continue",
                                 AppLook::ButtonStyle::Primary, 0, 560));
  ButtonStateHandler* nextRound =
      AnimatedButton(RoundButton(b, roundButtons, "NextRound", "strongest_hand_button_next_round",
                                 AppLook::ButtonStyle::Secondary, 0, 560));
  // One handle is copied into each of the three listeners. Next round and the lightning intro's
  // end both arrive at OnContinueToNextRound.
  engine::Handle<ZudorovodIvizGameManager> game(manager);
  deal->Owner()->GetComponent<engine::Button>()->onClick.AddPersistentBoundListener(
      manager, [game] {
        if (ZudorovodIvizGameManager* m = game.Get()) m->OnDealCards();
      });
  next->Owner()->GetComponent<engine::Button>()->onClick.AddPersistentBoundListener(
      manager, [game] {
        if (ZudorovodIvizGameManager* m = game.Get()) m->OnContinue();
      });
  nextRound->Owner()->GetComponent<engine::Button>()->onClick.AddPersistentBoundListener(
      manager, [game] {
        if (ZudorovodIvizGameManager* m = game.Get()) m->OnContinueToNextRound();
      });

  // Made after the table and the buttons so that verdicts lie over them, and before the score card
  // and the intro, which cover any popup still showing.
  ZudorovodIvizPopupDriver* popups = BuildPopups(b);
  visuals->_popupDriver = popups;

  ZudorovodIviz::RoundScoreCard* card = BuildScoreCard(b, manager, keeper);
  BonusRoundIntroController* intro = BuildLightningIntro(b, manager);

  // The start countdown: the game's name over a dimmed table until the clock says go.
  SceneObject* countdown = engine::CreateUIObject(world, "StartCountdown", root);
  RectOf(countdown)->Stretch();
  // Translucent, so the table can be seen behind the plate during the countdown.
  Image* cover = AppLook::Panel(countdown, "Cover", Color(0, 0, 0, 0.45f), "");
  cover->GetRectTransform()->Stretch();
  Image* plate = AppLook::Card(countdown, "Plate");
  Centre(plate->GetRectTransform(), 0, 0, {860, 330});
  Centre(KeyWords(plate->Owner(), "Name", "strongest_hand_game_title", 84, Theme(P::Title), true)
             ->GetRectTransform(),
         0, 50, {780, 110});
  Centre(KeyWords(plate->Owner(), "Ready", "strongest_hand_get_ready", 48, Theme(P::BodySecondary),
                  true)
             ->GetRectTransform(),
         0, -70, {780, 70});
  countdown->SetActive(false);

#if TRAINER_DEBUG_TOOLS
  // Present only in debug builds; in others the manager's _debugger handle stays empty and
  // FindParts finds no panel.
  BuildDebugger(b, manager, root->FindChild("TopBar")->FindChild("Round"), deal->Owner(), seats);
#endif
  // The last child of the root, so the settings popup opened in it lies above everything else, the
  // debug panel included.
  SceneObject* overlay = engine::CreateUIObject(world, "Overlay", root);
  RectOf(overlay)->Stretch();
  settings->_overlayCanvas = overlay;
  // The hands and the board, which the menu hides while it holds the round's clock.
  settings->_coveredAreas = {boardHolder};
  community.dealer->_heldBy = settings;
  for (TablePoker::HandController* seat : seats)
    settings->_coveredAreas.emplace_back(seat->Owner()->Parent());

  // Wiring.
  for (AbstractRoundManager* m :
       {static_cast<AbstractRoundManager*>(choose), static_cast<AbstractRoundManager*>(rate)}) {
    // Both round managers are given the same seats, board, buttons and message line. They share
    // these as one table and don't own them, so just one manager at a time may run a round; the
    // game manager tracks which in _currentRoundManager.
    for (TablePoker::HandController* seat : seats) m->_playerHandControllers.emplace_back(seat);
    m->_communityHandController = community.hand;
    m->_communityHandDealer = community.dealer;
    m->_dealCardsButtonHandler = deal;
    m->_continueButtonHandler = next;
    m->_nextRoundButtonHandler = nextRound;
    m->_messagePanel = message;
    m->_scoreKeeper = keeper;
    m->_roundTracker = tracker;
    m->_scoringVisualDirector = visuals;
    // The holder of the left opponent and its resting x go together: a manager that moves the seat
    // can put it back at -262. Both come from kSeatX, so the layout and this value can't drift
    // apart.
    m->_seatOneRect = RectOf(seats[1]->Owner()->Parent());
    m->_seatOneX = -kSeatX;
    // Only the choose manager collected captions while the seats were built, so the list is copied
    // to both here. The copy has to come after all the seats exist.
    m->_handCaptions = choose->_handCaptions;
  }
  // These two belong to the rate round alone and are therefore set outside the shared loop.
  rate->_equityMeter = meter;
  rate->_guessButtons = guess;
  // The rest of the manager's wiring; TopBar and BuildDebugger have already set their own handles.
  // FindParts reads several of these back, so a handle left out here is also a null part there.
  manager->_settingsMenu = settings;
  manager->_popupDriver = popups;
  manager->_rateSingleHandRoundManager = rate;
  manager->_chooseZudorovodIvizRoundManager = choose;
  manager->_dealCardsButton = deal;
  manager->_continueButton = next;
  manager->_nextRoundButton = nextRound;
  manager->_scoreKeeper = keeper;
  manager->_communityHandDealer = community.dealer;
  manager->_timer = timer;
  manager->_roundScoreCard = card;
  manager->_roundTracker = tracker;
  manager->_startCountdown = countdown;
  manager->_vignette = vignetteHandler;
  manager->_lightningBanner = banner->Owner();
  manager->_lightningRoundIntro = intro;
  manager->_lightningSequence = lightningSequence;
  return root;
}

// --- the results panel, its per-round row and the info screen ----------------------------------

SceneObject* BuildResultsPanel(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "ZudorovodIvizResults", parent);
  // A fixed size around the parent's middle, unlike the stretched game screen; the positions below
  // are measured from this panel's top.
  engine::PlaceRect(RectOf(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1050, 680});
  auto* results = root->AddComponent<ZudorovodIvizResults>();
  Image* card = AppLook::Card(root, "Frame");
  card->GetRectTransform()->Stretch();
  Build b{world, root};
  // Pairs each caption with the address of the results field its value label belongs to, so one
  // loop can both build a box and wire it. The pointers are used only within this function.
  struct Figure {
    const char* name;
    const char* key;
    engine::Handle<Label>* field;
  };
  const Figure figures[] = {
      {"Choices", "strongest_hand_results_choices", &results->_choicesText},
      {"Outcomes", "strongest_hand_results_outcomes", &results->_outcomesText},
      {"Nice", "strongest_hand_results_nice", &results->_niceChoicesText},
      {"Great", "strongest_hand_results_great", &results->_greatChoicesText},
      {"Streak", "strongest_hand_results_streak", &results->_highStreakText},
      {"Lightning", "strongest_hand_results_lightning", &results->_lightningRoundText},
  };
  for (int i = 0; i < 6; ++i) {
    // Two columns, filled row by row. For i = 3 the x is 250 and the top is 40 + 1 * 150 = 190, as
    // i / 2 is an integer division. The third row ends at 340 + 134 = 474, above the tracker at
    // 504.
    const float x = i % 2 == 0 ? -250 : 250;
    const float top = 40 + static_cast<float>(i / 2) * 150;
    SceneObject* box = engine::CreateUIObject(world, figures[i].name, root);
    Top(RectOf(box), x, top, {450, 134});
    AppLook::Panel(box, "Back", Color(0, 0, 0, 0.22f), "panel_22")->GetRectTransform()->Stretch();
    Label* caption = KeyWords(box, "Caption", figures[i].key, 30, Theme(P::BodySecondary), true);
    Centre(caption->GetRectTransform(), 0, 36, {420, 44});
    Label* value = Words(box, "Value", "0", 62, Color::White(), true);
    Centre(value->GetRectTransform(), 0, -20, {420, 76});
    value->SetRichText(true);
    *figures[i].field = value;
  }
  ZudorovodIvizRoundTrackerController* tracker = BuildTracker(b, root, 504);
  // Hands over the tracker's object and not its controller, so the results can switch the whole
  // tracker on or off through it.
  results->_roundTracker = tracker->Owner();
  return root;
}

SceneObject* BuildRoundScoreRow(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "RoundScoreRow", parent);
  // Pivot and anchor at the top, so rows in a list can be placed by the position of their top
  // edge.
  engine::PlaceRect(RectOf(root), {0.5f, 1}, {0.5f, 1}, {0, 0}, {900, 600}, {0.5f, 1});
  auto* row = root->AddComponent<ZudorovodIviz::RoundScoreResults>();
  Image* card = AppLook::Card(root, "Frame");
  card->GetRectTransform()->Stretch();
  Label* title = Words(root, "RoundTitle", "", 44, Theme(P::Title), true);
  Top(title->GetRectTransform(), 0, 24, {600, 60});
  row->_roundTitle = title;
  // Gathers all the score lines under one object so that a timed-out round can hide them with a
  // single switch and show the time-up text in their place. The title stays outside and serves
  // both cases.
  SceneObject* stats = engine::CreateUIObject(world, "Stats", root);
  RectOf(stats)->Stretch();
  FillScoreContent(row, stats, 100);
  Label* timeUp = KeyWords(root, "TimeUp", "strongest_hand_results_time_up", 64,
                           Theme(P::ProgressNegative), true);
  Centre(timeUp->GetRectTransform(), 0, -20, {800, 100});
  row->_stats = stats;
  row->_timeUpText = timeUp->Owner();
  return root;
}

// The info popup of the statistics screen; its sections pop in whenever it shows.
SceneObject* BuildInfoScreen(engine::World& world, SceneObject* parent) {
  // Each pair is a section's title key and its body key, in the order shown.
  SceneObject* root = InfoPopupTemplates::Build(
      world, parent,
      {"ZudorovodIvizInfoPopup",
       {{"info_how_to_play", "strongest_hand_info_rounds"},
        {"strongest_hand_info_choose_title", "strongest_hand_info_choose"},
        {"strongest_hand_info_rate_title", "strongest_hand_info_rate"},
        {"info_scoring", "strongest_hand_info_scoring"},
        {"strongest_hand_info_lightning_title", "strongest_hand_info_lightning"}},
       3,
       {}});
  auto* info = root->AddComponent<ZudorovodIvizInfoScreenController>();
  // Walks down to the list of sections by the child names of the popup template. The steps are not
  // checked, so a renamed level in the template would break this screen.
  SceneObject* list = root;
  for (const char* step : {"Safe", "InfoBox", "Card", "Viewport", "Content"})
    list = list->FindChild(step);
  // Every child of the list gets its own animator, so a section added to the template data above
  // pops in with no change here.
  for (SceneObject* section : list->Children())
    info->_animators.emplace_back(section->AddComponent<engine::Animator>(SectionPopController()));
  return root;
}

}  // namespace

// Maps each template name to its builder; nothing is built until a template is asked for. The
// settings and header templates are registered along with them, so a caller needs this one call
// before creating any of the screens.
void RegisterTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kGameScreen, BuildGameScreen);
  registry.Register(kResultsScreen, BuildResultsPanel);
  registry.Register(kRoundScoreRow, BuildRoundScoreRow);
  registry.Register(kInfoScreen, BuildInfoScreen);
  RegisterSettingsTemplates(registry);
  RegisterHeaderTemplates(registry);
}

namespace {

// Follows the names one level at a time and gives null as soon as one is missing, so a part that
// this build lacks is an answer and not a failure. A null start gives null and an empty path gives
// the start itself.
SceneObject* Find(SceneObject* from, std::initializer_list<const char*> path) {
  for (const char* name : path) {
    if (!from) return nullptr;
    from = from->FindChild(name);
  }
  return from;
}

}  // namespace

// Collects what a caller needs to drive or inspect a built screen. With a null root nothing is
// filled in, and without a manager only the root and the settings are; the other parts depend on
// the manager's wiring, so it must be called after the build.
ScreenParts FindParts(SceneObject* root) {
  ScreenParts p;
  p.root = root;
  if (!root) return p;
  p.manager = root->GetComponent<ZudorovodIvizGameManager>();
  p.settings = root->GetComponent<SettingsMenu>();
  if (!p.manager) return p;
  // Read through the manager's handles, so these are the very objects the game uses, wherever they
  // sit in the tree.
  p.choose = p.manager->_chooseZudorovodIvizRoundManager.Get();
  p.rate = p.manager->_rateSingleHandRoundManager.Get();
  p.scoreKeeper = p.manager->_scoreKeeper.Get();
  p.timer = p.manager->_timer.Get();
  p.popups = p.manager->_popupDriver.Get();
  p.tracker = p.manager->_roundTracker.Get();
  p.scoreCard = p.manager->_roundScoreCard.Get();
  p.lightningIntro = p.manager->_lightningRoundIntro.Get();
  p.dealer = p.manager->_communityHandDealer.Get();
  if (p.rate) p.equityMeter = p.rate->_equityMeter.Get();
  if (p.choose) {
    p.message = p.choose->_messagePanel.Get();
    // Bounded both by the three places in the result and by the length of the list, so a shorter
    // list leaves the remaining places as they were.
    for (int i = 0; i < 3 && i < static_cast<int>(p.choose->_playerHandControllers.size()); ++i)
      p.hands[i] = p.choose->_playerHandControllers[static_cast<size_t>(i)].Get();
  }
  // The string made from the seat number lives until the end of the full expression, which is long
  // enough for Find to use its characters; the pointer must not be stored for later.
  for (int i = 0; i < 3; ++i)
    p.handButtons[i] = Find(root, {"Table", ("Seat" + std::to_string(i)).c_str(), "Tap"});
  // The same names, in the same order, as the rating buttons were built with, so an index here is
  // again the rating from 0 to 2.
  const char* bands[] = {"Weak", "Good", "Strong"};
  for (int i = 0; i < 3; ++i)
    p.ratingButtons[i] = Find(root, {"RateRound", "RatingButtons", bands[i]});
  // These paths repeat the names used in the builders above. Since Find gives null for a missing
  // step, a rename shows up as a null part and not as an error at this point.
  p.dealButton = Find(root, {"RoundButtons", "Deal"});
  p.continueButton = Find(root, {"RoundButtons", "Continue"});
  p.nextRoundButton = Find(root, {"RoundButtons", "NextRound"});
  p.scoreCardNext = Find(root, {"ScoreCard", "Panel", "Next"});
  p.introStart = Find(root, {"LightningIntro", "Content", "Panel", "Start"});
  p.settingsButton = Find(root, {"TopBar", "SettingsButton"});
  // Looked up by name and not through the manager, and checked, because the panel exists only in
  // builds with the debug tools.
  if (SceneObject* debugger = root->FindChild("Debugger"))
    p.debugger = debugger->GetComponent<ZudorovodIvizDebugger>();
  p.debugTapArea = Find(root, {"TopBar", "Round", "DebugTapArea"});
  return p;
}

}  // namespace ZudorovodIvizScreen
