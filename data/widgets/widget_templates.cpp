/*
 * Builds the challenge widgets as object trees in code and registers the builders under template
 * paths. The tooltip, grid cell and popup each have one fixed path, while icons get one path per
 * distinct `IconPrefab` found in the games' level data, with a builder that carries the
 * challenge's id and colour. Each builder creates its objects under the given parent, links the
 * parts into the widget's component and returns the root. Grid cells and the popup's upcoming list
 * refer to the tooltip by its path only, so it has to be registered before they can show one.
 * Children created later are drawn over earlier ones, and several builders depend on that order.
 */
#include "data/widgets/widget_templates.h"

#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "data/progression_data.h"
#include "data/widgets/achievement_popup.h"
#include "data/widgets/challenge_widgets.h"
#include "engine/anim/animator.h"
#include "engine/core/ascii.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "ui/look/app_look.h"
#include "ui/sequence/sequenced_transforms.h"
#include "ui/widgets/tooltip.h"
#include "ui/widgets/widget_animations.h"

namespace {

using AppLook::Role;
using AppLook::Theme;
using engine::SceneObject;
using engine::Vector2;

// The pivot is at the middle of the bottom edge, so the card extends upwards from the point it is
// placed at.
SceneObject* BuildTooltip(engine::World& world, SceneObject* parent) {
  engine::Image* card = AppLook::Panel(world, parent, "ChallengeTooltip", Theme(Role::Border), "panel_20");
  SceneObject* root = card->Owner();
  // Room for a completed challenge's longer words at a readable size.
  engine::PlaceRect(card->GetRectTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {440, 210},
                    {0.5f, 0});
  // A canvas with its own sorting order takes the card out of the hierarchy's drawing order;
  // otherwise cells created after the one it belongs to would be drawn over it.
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingOrder(40);
  engine::Label* text = AppLook::Text(root, "Text", "", 30, Theme(Role::CardBlack));
  engine::PlaceRect(text->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-36, -20});
  AppLook::FitText(text, 20);
  root->AddComponent<engine::CanvasGroup>();
  root->AddComponent<AppLook::StayOnScreen>();
  auto* tooltip = root->AddComponent<Tooltip>();
  tooltip->_animator = root->AddComponent<engine::Animator>(WidgetAnimations::TooltipAnimatorController());
  tooltip->_tooltipText = text;
  return root;
}

SceneObject* BuildGridElement(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "ChallengeGridElement", parent);
  engine::PlaceRect(engine::UiRect(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  SceneObject* iconRoot = engine::CreateUIObject(world, "IconRoot", root);
  engine::PlaceRect(engine::UiRect(iconRoot), {0, 0}, {1, 1}, {0, 0}, {-20, -20});
  auto* cell = root->AddComponent<ChallengeGridElement>();
  cell->_iconRoot = iconRoot;
  cell->_tooltipPrefab = kChallengeTooltipTemplate;
  cell->_tooltipPos = {0, 96};
  auto* pop = root->AddComponent<SequencedRectTransform>();
  pop->_animateScale = true;
  pop->_scaleOffset = {0, 0, 0};
  // The zero scale is meant as a value in itself, not as a change added to the cell's scale. The
  // one curve on all three axes keeps the cell's proportions while it grows.
  pop->_scaleOffsetIsRelative = false;
  pop->_scaleCurveX = pop->_scaleCurveY = pop->_scaleCurveZ =
      engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  pop->SetDuration(0.25f);
  return root;
}

SceneObject* BuildAchievementsPopup(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "AchievementsPopup", parent);
  engine::UiRect(root)->Stretch();
  auto* popup = root->AddComponent<AchievementPopupController>();
  // The listeners hold a handle instead of the raw pointer, so a call arriving after the popup is
  // gone finds null and does nothing.
  engine::Handle<AchievementPopupController> self(popup);
  auto close = [self] {
    if (AchievementPopupController* p = self.Get()) p->OnClose();
  };

  // Created before the box and therefore behind it: taps beside the panel land here and close the
  // popup, while those on the panel are taken by the card. With no transition the dimmed area does
  // not react visibly to a press.
  engine::ButtonParts blocker = engine::CreateButton(root, "Blocker", "");
  blocker.image->SetColor(engine::Color(0, 0, 0, 0.45f));
  engine::UiRect(blocker.object)->Stretch();
  blocker.button->SetTransition(engine::Selectable::Transition::None);
  blocker.button->onClick.AddPersistentBoundListener(popup, close);

  // The panel stands above its pivot, which sits at the pointer's tip: it opens upwards from
  // the button it points at.
  SceneObject* box = engine::CreateUIObject(world, "InfoBox", root);
  engine::PlaceRect(engine::UiRect(box), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 760}, {0.5f, 0});
  engine::Image* pointer = AppLook::Panel(box, "Pointer", Theme(Role::Border), "triangle_down");
  // The pointer covers heights 0 to 48 of the box, with its tip on the box's pivot. The card below
  // starts at 44 (height less 44, centre raised by 22), so the two overlap by 4 and no gap shows
  // between them.
  engine::PlaceRect(pointer->GetRectTransform(), {0.5f, 0}, {0.5f, 0}, {0, 24}, {64, 48});
  engine::Image* card = AppLook::Card(box, "Card");
  engine::PlaceRect(card->GetRectTransform(), {0, 0}, {1, 1}, {0, 22}, {0, -44});
  card->SetRaycastTarget(true);  // taps on the panel do not close it
  SceneObject* content = card->Owner();
  popup->_infoPoint = pointer->GetRectTransform();
  popup->_infoBox = engine::UiRect(box);

  engine::ButtonParts cross = AppLook::Button(content, "CloseButton", "", AppLook::ButtonStyle::Quiet);
  engine::PlaceRect(engine::UiRect(cross.object), {1, 1}, {1, 1}, {-60, -60}, {88, 88});
  engine::SceneObject* crossIcon = engine::CreateUIObject(world, "Cross", cross.object);
  engine::PlaceRect(engine::UiRect(crossIcon), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {44, 44});
  AppLook::Panel(crossIcon, "Glyph", Theme(Role::BodySecondary), "cross")->GetRectTransform()->Stretch();
  cross.button->onClick.AddPersistentBoundListener(popup, close);

  engine::Label* heading =
      AppLook::KeyText(content, "Heading", "achievements_popup_current", 40, Theme(Role::ContentHeading), true);
  // On the 900 wide card the heading runs from 48 to 748, and the close button from 796 to 884, so
  // a long heading stops short of the button.
  engine::PlaceRect(heading->GetRectTransform(), {0, 1}, {1, 1}, {48, -40}, {-200, 60}, {0, 1});
  heading->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);

  engine::Label* none =
      AppLook::KeyText(content, "NoCurrent", "achievements_popup_none", 36, Theme(Role::BodySecondary));
  // Takes up much the same area as the current challenge's panel, 110 to 290 from the top against
  // 120 to 340. The two are alternatives; this text, created first, lies beneath the panel.
  engine::PlaceRect(none->GetRectTransform(), {0, 1}, {1, 1}, {0, -200}, {-96, 180});
  AppLook::FitText(none, 24);

  SceneObject* current = engine::CreateUIObject(world, "CurrentChallenge", content);
  engine::PlaceRect(engine::UiRect(current), {0, 1}, {1, 1}, {0, -120}, {-96, 220}, {0.5f, 1});
  AppLook::Panel(current, "Background", Theme(Role::BannerColorDefault), "panel_24")
      ->GetRectTransform()->Stretch();
  SceneObject* iconContent = engine::CreateUIObject(world, "IconContent", current);
  engine::PlaceRect(engine::UiRect(iconContent), {0, 0.5f}, {0, 0.5f}, {120, 0}, {180, 180});
  engine::Label* title = AppLook::Text(current, "Title", "", 40, Theme(Role::Title), true);
  // The icon spans 30 to 210 from the left, so text from 250 clears it by 40; a width of 290 less
  // than the panel's leaves another 40 at the right edge.
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {250, -22}, {-290, 60}, {0, 1});
  title->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  title->SetAutoSizing(true);
  title->SetFontSizeRange(26, 40);
  // Title and description start empty. The panel's controller is given their localizers, not the
  // labels, so the words are set through those.
  title->Owner()->AddComponent<Localizer>();
  engine::Label* description = AppLook::Text(current, "Description", "", 32, Theme(Role::BodyPrimary));
  // In the 220 high panel this box is 120 high and spans 12 to 132 from the bottom. The title's
  // lower edge is at 138, which leaves 6 between them; moving one means moving the other.
  engine::PlaceRect(description->GetRectTransform(), {0, 0}, {1, 1}, {250, -38}, {-290, -100}, {0, 0.5f});
  description->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  description->SetWordWrapping(true);
  description->SetAutoSizing(true);
  description->SetFontSizeRange(22, 32);
  description->Owner()->AddComponent<Localizer>();
  auto* currentPanel = current->AddComponent<CurrentChallengeController>();
  currentPanel->_title = title->Owner()->GetComponent<Localizer>();
  currentPanel->_description = description->Owner()->GetComponent<Localizer>();
  currentPanel->_iconContent = engine::UiRect(iconContent);
  popup->_currentChallenge = currentPanel;

  engine::Image* rule = AppLook::Panel(content, "Divider", Theme(Role::Divider), "");
  engine::PlaceRect(rule->GetRectTransform(), {0, 1}, {1, 1}, {0, -372}, {-96, 4});
  engine::Label* upcomingHeading = AppLook::KeyText(content, "UpcomingHeading", "achievements_popup_upcoming",
                                                    36, Theme(Role::ContentHeading), true);
  engine::PlaceRect(upcomingHeading->GetRectTransform(), {0, 1}, {1, 1}, {48, -400}, {-96, 56}, {0, 1});
  upcomingHeading->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);

  SceneObject* upcoming = engine::CreateUIObject(world, "Upcoming", content);
  // Placed from the bottom edge, unlike the parts above. The card is 716 high (760 less 44), so
  // this strip begins 486 from the top, 30 below the heading that ends at 456. A change of the
  // box's height shifts that gap.
  engine::PlaceRect(engine::UiRect(upcoming), {0, 0}, {1, 0}, {0, 40}, {-96, 190}, {0.5f, 0});
  SceneObject* row = engine::CreateUIObject(world, "IconContent", upcoming);
  engine::UiRect(row)->Stretch();
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  layout->SetSpacing(60);
  // The row neither resizes nor stretches its icons; they keep the size they were built with and
  // are only centred, 60 apart.
  layout->SetChildControlSize(false, false);
  layout->SetChildForceExpand(false, false);
  auto* upcomingPanel = upcoming->AddComponent<UpcomingChallengesController>();
  upcomingPanel->_iconContent = engine::UiRect(row);
  upcomingPanel->_tooltipPrefab = kChallengeTooltipTemplate;
  upcomingPanel->_tooltipPos = {0, 90};
  popup->_upcomingChallenges = upcomingPanel;
  return root;
}

// A medallion that names its goal in the game's own word; a check mark would read as done.
std::string CaptionKey(const std::string& id) {
  // The result is a text key, not the text. An empty one tells BuildChallengeIcon to use Caption
  // instead.
  return id.find("nice_choice") != std::string::npos ? "strongest_hand_popup_nice" : "";
}

// The caption of a challenge's medallion: its number ("5K", "10") or a short sign.
std::string Caption(const std::string& id) {
  static const std::map<std::string, std::string> kSigns = {
      {"find_the_nuts", "3×"},
      {"win_bonus_hand", "B"},
      {"four_of_a_kind", "4×"},
  };
  // The signs are looked for anywhere in the id, not just at its end, and before any digits: an id
  // "four_of_a_kind_10" would give "4×", not "10".
  for (const auto& [suffix, sign] : kSigns)
    if (id.find(suffix) != std::string::npos) return sign;
  // Finds the last run of digits by scanning backwards: `end` stops just past its last digit, then
  // `start` moves to its first. For an id "win_5000_chips" they become 8 and 4, which cuts out
  // "5000". The cast is needed because isdigit is undefined for negative char values.
  size_t end = id.size();
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(id[end - 1]))) --end;
  size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(id[start - 1]))) --start;
  // Without a digit both indices reach 0. The caption is then the id's first letter in upper case,
  // or "?" for an empty id.
  if (start == end) return id.empty() ? "?" : std::string(1, engine::AsciiUpper(id[0]));
  const std::string digits = id.substr(start, end - start);
  // Only one group of three zeros is dropped: "5000" becomes "5K", "1000000" becomes "1000K", and
  // "1500" stays as it is. The length test keeps a bare "000" from turning into "K" alone.
  if (digits.size() > 3 && digits.substr(digits.size() - 3) == "000")
    return digits.substr(0, digits.size() - 3) + "K";
  return digits;
}

// Layers from back to front are the medallion with its rim, the star, the caption and the lock.
// `id` serves only to choose the caption; the colour goes to the medallion alone.
SceneObject* BuildChallengeIcon(engine::World& world, SceneObject* parent, const std::string& id,
                                engine::Color color) {
  SceneObject* root = engine::CreateUIObject(world, "ChallengeIcon", parent);
  engine::PlaceRect(engine::UiRect(root), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {160, 160});
  auto* icon = root->AddComponent<ChallengeIcon>();
  auto* button = root->AddComponent<engine::Button>();
  icon->_button = button;
  icon->_grayscaleMat = std::make_shared<engine::Material>("Grayscale", "UI/Grayscale");

  engine::Image* medallion = engine::CreateImage(root, "Icon", color);
  medallion->SetSprite("circle");
  medallion->GetRectTransform()->Stretch();
  button->SetTargetGraphic(medallion);
  icon->_iconImage = medallion;
  engine::Image* rim = AppLook::Panel(medallion->Owner(), "Rim", AppLook::WithAlpha(Theme(Role::BodyPrimary), 0.55f), "ring");
  rim->GetRectTransform()->Stretch();

  SceneObject* text = engine::CreateUIObject(world, "TextRoot", root);
  engine::UiRect(text)->Stretch();
  SceneObject* starArea = engine::CreateUIObject(world, "StarArea", text);
  engine::PlaceRect(engine::UiRect(starArea), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {130, 130});
  // Created before the caption, so the pale star stays behind the words.
  AppLook::Icon(starArea, "Star", AppLook::IconKind::Star, AppLook::WithAlpha(Theme(Role::BodyPrimary), 0.35f));
  const std::string key = CaptionKey(id);
  // A caption found by key goes through the localised text, while numbers and signs are set
  // literally and read the same in every language.
  engine::Label* caption =
      key.empty() ? AppLook::Text(text, "Caption", Caption(id), 52, Theme(Role::BodyPrimary), true)
                  : AppLook::KeyText(text, "Caption", key, 52, Theme(Role::BodyPrimary), true);
  // Inside the ring at every size the medallion is shown at.
  engine::PlaceRect(caption->GetRectTransform(), {0.16f, 0.2f}, {0.84f, 0.8f}, {0, 0}, {0, 0});
  // At the built size of 160 the caption's box is 108.8 by 96. Its corners lie about 72.5 from the
  // centre, within the circle's radius of 80, and since the anchors are fractions this holds when
  // the icon is scaled.
  caption->SetAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Middle);
  caption->SetWordWrapping(false);  // a word shrinks to fit ("NICE!" never breaks before "!")
  caption->SetAutoSizing(true);
  caption->SetFontSizeRange(14, 52);
  icon->_textRoot = text;

  engine::Image* lock = AppLook::Panel(root, "Lock", Theme(Role::InactiveSupport), "circle");
  lock->GetRectTransform()->Stretch();
  lock->SetRaycastTarget(true);  // a locked icon's medallion is off: the lock takes its taps
  SceneObject* lockArea = engine::CreateUIObject(world, "LockArea", lock->Owner());
  engine::PlaceRect(engine::UiRect(lockArea), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {72, 72});
  AppLook::Icon(lockArea, "Glyph", AppLook::IconKind::Lock, Theme(Role::BodyTertiary));
  // Built hidden. As the root's last child, the lock covers the medallion, star and caption once
  // it is switched on.
  lock->Owner()->SetActive(false);
  icon->_lockImage = lock;

  AppLook::OnClick(button, icon, &ChallengeIcon::OnIconButton);
  return root;
}

}  // namespace

void RegisterChallengeWidgetTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kChallengeTooltipTemplate, BuildTooltip);
  registry.Register(kChallengeGridElementTemplate, BuildGridElement);
  registry.Register(kAchievementsPopupTemplate, BuildAchievementsPopup);
}

// Walks every level of each game's free and real-prize data. Where several challenges share an
// `IconPrefab`, the first one met decides the caption and colour for all, so the order of `games`
// matters.
void RegisterChallengeIconTemplates(engine::TemplateRegistry& registry,
                                    const std::vector<MiniGames::MiniGameData>& games) {
  ProgressionAssets assets;
  std::set<std::string> done;
  for (const MiniGames::MiniGameData& game : games) {
    for (const std::string& path : {game.F2PProgressionData, game.RMProgressionData}) {
      std::shared_ptr<const ProgressionData> levels = assets.Levels(path);
      // A path that yields no level data is passed over, so a game may have data for just one of
      // the builds, or for neither.
      if (!levels) continue;
      for (const ProgressionData::Level& level : levels->Levels)
        for (const ProgressionData::ChallengePrizePair& pair : level.Challenges) {
          // The raw pointer is used only within this pass, while `levels` keeps the data alive.
          const ChallengeData* challenge = pair.ChallengeObj.get();
          // The insert comes last on purpose: a missing challenge or an empty path is dropped
          // before it can enter the set. It reports false for a path already registered, for
          // instance one used in both the free and the real-prize data.
          if (!challenge || challenge->IconPrefab.empty() || !done.insert(challenge->IconPrefab).second)
            continue;
          RegisterChallengeIcon(registry, challenge->IconPrefab, challenge->Id, game.Color);
        }
    }
  }
}

void RegisterChallengeIcon(engine::TemplateRegistry& registry, const std::string& path,
                           const std::string& id, engine::Color color) {
  // Id and colour are captured by value, because the builder is kept by the registry and can run
  // long after the level data and the caller's string are gone.
  registry.Register(path, [id, color](engine::World& w, SceneObject* parent) {
    return BuildChallengeIcon(w, parent, id, color);
  });
}
