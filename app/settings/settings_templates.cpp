/*
 * Builds the settings overlay and its option rows in code and registers both as templates. The
 * panel builder lays out a dimmed blocker, a card, a column for the rows and a clipped area with a
 * slider, then calls one function per sub-panel. Each of these hangs one object under the slider,
 * hands its widgets to the component that fills them when enabled, and connects clicks to that
 * component or to the main panel. Options and sub-panels are paired purely by index, so the option
 * list and the order of the builder calls must agree. Rows are made later from their own template.
 */
#include "app/settings/settings_templates.h"

#include <string>
#include <vector>

#include "app/settings/settings_debug_panel.h"
#include "app/settings/settings_panel.h"
#include "backend/entry/account_screens.h"
#include "engine/core/world.h"
#include "engine/scene/templates.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_builder.h"
#include "framework/links/nq_link_components.h"
#include "framework/links/nq_link_tag.h"
#include "ui/localization/localizer.h"
#include "ui/look/app_look.h"
#include "ui/settings/settings_popup_template.h"

namespace {

using AppLook::At;
using AppLook::ButtonStyle;
using AppLook::IconKind;
using AppLook::OnClick;
using AppLook::Role;
using AppLook::Theme;
using engine::SceneObject;

// Also fixes where the sub-panel area starts: 40 margin + 300 row + 30 gap = 370 from the card's
// left edge.
constexpr float kRowWidth = 300;
constexpr float kRowHeight = 150;

// A sub-panel: stretched over the slider, a heading at its top.
SceneObject* SubPanel(engine::World& world, SceneObject* slider, const char* name, const char* titleKey) {
  // The new object becomes the slider's next child, and BuildSettingsPanel later picks the
  // sub-panels by child index. A builder must therefore call this once and put nothing else
  // directly under the slider.
  SceneObject* panel = engine::CreateUIObject(world, name, slider);
  engine::UiRect(panel)->Stretch();
  // A null key leaves the heading out, for a sub-panel whose heading is literal text and not a
  // localization key.
  if (titleKey) {
    engine::Label* title = AppLook::KeyText(panel, "Title", titleKey, 50, Theme(Role::ContentHeading), true);
    // The anchors span the full width, so the width is relative: -40 means 40 narrower than the
    // sub-panel, while 80 is the real height.
    engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -60}, {-40, 80});
    AppLook::FitText(title, 30);
  }
  return panel;
}

// A caption and a value below it, `y` from the top of `parent`.
engine::Label* Caption(SceneObject* parent, const char* key, float y) {
  // Only the value label is returned, because the caption keeps its key while the value starts
  // empty and is written by the owning component. The value sits 60 further down: with y = -170 it
  // is placed at -230.
  engine::Label* caption = AppLook::KeyText(parent, "Caption", key, 34, Theme(Role::BodyTertiary));
  engine::PlaceRect(caption->GetRectTransform(), {0, 1}, {1, 1}, {0, y}, {-60, 50});
  caption->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  engine::Label* value = AppLook::Text(parent, "Value", "", 42, Theme(Role::BodyPrimary), true);
  engine::PlaceRect(value->GetRectTransform(), {0, 1}, {1, 1}, {0, y - 60}, {-60, 64});
  value->SetAlignment(engine::HorizontalAlignment::Left, engine::VerticalAlignment::Middle);
  // A long value shrinks from 42 down to 26 on a single line; wrapping is off because the box is
  // only 64 high.
  value->SetAutoSizing(true);
  value->SetFontSizeRange(26, 42);
  value->SetWordWrapping(false);
  return value;
}

engine::ButtonParts PanelButton(SceneObject* parent, const char* name, const char* key, ButtonStyle style, float y) {
  // All the parts are returned because callers need different ones: the button for the click, the
  // object for hiding it, the label for sharing a text size.
  engine::ButtonParts button = AppLook::Button(parent, name, key, style, 42);
  engine::PlaceRect(engine::UiRect(button.object), {0.5f, 1}, {0.5f, 1}, {0, y}, {560, 120});
  return button;
}

void ProfilePanel(engine::World& world, SceneObject* slider, SettingsPanel* main) {
  SceneObject* root = SubPanel(world, slider, "ProfilePanel", "settings_option_profile");
  auto* profile = root->AddComponent<SettingsProfilePanel>();
  engine::Label* name = Caption(root, "settings_profile_name", -170);
  // SettingsProfilePanel wraps the user name in noparse tags. Without rich text those tags would
  // appear as characters; with it they keep markup inside a name from taking effect.
  name->SetRichText(true);
  profile->_userIdText = name;
  SceneObject* email = engine::CreateUIObject(world, "EmailBlock", root);
  // Stretched over the whole sub-panel, so the offsets from the top count as they do in the root,
  // and the caption and value can be hidden together through one object.
  engine::UiRect(email)->Stretch();
  profile->_emailBlock = email;
  profile->_emailText = Caption(email, "settings_profile_email", -330);

  SceneObject* create = engine::CreateUIObject(world, "CreateAccount", root);
  engine::UiRect(create)->Stretch();
  profile->_createAccount = create;
  engine::Label* hint = AppLook::Text(create, "Message", "", 36, Theme(Role::BodySecondary));
  engine::PlaceRect(hint->GetRectTransform(), {0, 1}, {1, 1}, {0, -420}, {-60, 240});
  AppLook::FitText(hint, 24);
  // The message starts empty and no wording is set here; the controller receives the label.
  create->AddComponent<MyProfileCreateAccountController>()->_profileCreateAccountText = hint;
  engine::ButtonParts button =
      PanelButton(create, "CreateAccountButton", "settings_profile_createAccount", ButtonStyle::Primary, -640);
  // The click goes to the main panel, which owns the state requests; the profile component only
  // displays data.
  OnClick(button.button, main, &SettingsPanel::OnCreateAccount);
}

void SoundAndLanguagePanel(engine::World& world, SceneObject* slider, SettingsPanel* main) {
  SceneObject* root = SubPanel(world, slider, "SettingsPanel", "settings_option_settings");
  auto* settings = root->AddComponent<SettingsSettingsPanel>();
  settings->_mainSettingsPanel = main;
  // The rows are 140 apart and get a height of 120 below, which leaves a gap of 20 between them.
  SettingsToggle* music = BuildSwitchRow(root, "Music", "settings_game_music", -170);
  SettingsToggle* sound = BuildSwitchRow(root, "Sound", "settings_game_sound", -310);
  // The two rows' titles draw at one size.
  auto* titles = root->AddComponent<AppLook::SharedTextSize>();
  for (SettingsToggle* toggle : {music, sound}) {
    // Wider rows than the in-game popup's, without the on/off words (the switch shows it); the
    // row titles follow a language change.
    engine::UiRect(toggle->Owner())->SetSizeDelta({-40, 120});
    // Hiding the "State" object is not enough on its own: the handle is emptied too, so the toggle
    // keeps no label to write the on/off words to.
    toggle->_enabledText = {};
    toggle->Owner()->FindChild("State")->SetActive(false);
    SceneObject* title = toggle->Owner()->FindChild("Title");
    title->GetComponent<engine::RectTransform>()->SetOffsetMax({-220, 0});
    // These keys repeat the ones passed to BuildSwitchRow above. Change both places together, or
    // the title's wording will depend on which one was applied last.
    title->AddComponent<Localizer>()->key = toggle == music ? "settings_game_music" : "settings_game_sound";
    titles->Add(title->GetComponent<engine::Label>());
  }
  settings->_musicToggle = music;
  settings->_sfxToggle = sound;
  // The click is bound to the settings component and not to the toggle, since the component
  // changes the volume or mute state. The child name "Switch" must match the one BuildSwitchRow
  // uses.
  OnClick(music->Owner()->FindChild("Switch")->GetComponent<engine::Button>(), settings,
          &SettingsSettingsPanel::OnToggleMusic);
  OnClick(sound->Owner()->FindChild("Switch")->GetComponent<engine::Button>(), settings,
          &SettingsSettingsPanel::OnToggleSoundEffects);

  engine::Label* language = Caption(root, "settings_language", -440);
  language->SetRichText(true);
  settings->_languageText = language;
  engine::Dropdown* dropdown = AppLook::Dropdown(root, "LanguageDropdown", 44);
  engine::PlaceRect(engine::UiRect(dropdown->Owner()), {0.5f, 1}, {0.5f, 1}, {0, -620}, {560, 120});
  settings->_languageChoiceDropdown = dropdown;
  // Its arrow points up while the list is open.
  SceneObject* down = dropdown->Owner()->FindChild("Arrow");
  // A second image beside the built-in arrow, not a rotation of it. Both exist after building; the
  // switcher hides this one when it is first enabled.
  engine::Image* up = AppLook::Panel(dropdown->Owner(), "OpenArrow", Theme(Role::BodyHighlight), "triangle_up");
  engine::PlaceRect(up->GetRectTransform(), {1, 0.5f}, {1, 0.5f}, {-60, 0}, {40, 28});
  auto* arrows = dropdown->Owner()->AddComponent<DropDownArrowSwitcher>();
  arrows->_dropDownClosedArrow = down;
  arrows->_dropdownOpenArrow = up->Owner();
  arrows->_dropdown = dropdown;
  // The callbacks capture a handle instead of the raw pointer, so a call after the component is
  // gone finds null and does nothing.
  engine::Handle<DropDownArrowSwitcher> switcher(arrows);
  dropdown->shown.AddBound(arrows, [switcher] {
    if (DropDownArrowSwitcher* a = switcher.Get()) a->OnOpenClose();
  });
  // Closing has its own handler because OnOpenClose flips the arrows from whatever they show,
  // while OnDeselect puts the closed arrow back whatever the state was.
  dropdown->hidden.AddBound(arrows, [switcher] {
    if (DropDownArrowSwitcher* a = switcher.Get()) a->OnDeselect();
  });
  engine::Handle<SettingsSettingsPanel> self(settings);
  // Also runs when code changes the value: selecting the stored language while the sub-panel fills
  // itself can arrive here as if the player had chosen it. The _enablingLanguageDropdown flag of
  // SettingsSettingsPanel exists for that case.
  dropdown->onValueChanged.AddPersistentBoundListener(settings, [self](int index) {
    if (SettingsSettingsPanel* s = self.Get()) s->OnChangeLanguage(index);
  });
}

void TutorialsPanel(engine::World& world, SceneObject* slider, SettingsPanel* main) {
  SceneObject* root = SubPanel(world, slider, "TutorialsPanel", "settings_tutorials_title");
  auto* tutorials = root->AddComponent<SettingsTutorials>();
  tutorials->_mainPanel = main;
  SceneObject* area = engine::CreateUIObject(world, "Buttons", root);
  // The size is relative to the sub-panel, 60 narrower and 180 shorter, and the area is moved down
  // by 70 to clear the heading.
  engine::PlaceRect(engine::UiRect(area), {0, 0}, {1, 1}, {0, -70}, {-60, -180});
  // Left empty on purpose: SettingsTutorials adds the replay buttons when it is enabled.
  tutorials->_buttonArea = area;
  engine::Label* none = AppLook::KeyText(root, "NoTutorials", "settings_tutorials_none", 38, Theme(Role::BodySecondary));
  engine::PlaceRect(none->GetRectTransform(), {0, 1}, {1, 1}, {0, -220}, {-60, 160});
  AppLook::FitText(none, 24);
  tutorials->_noTutorialsText = none->Owner();
}

void SignOutPanel(engine::World& world, SceneObject* slider, SettingsPanel* main) {
  SceneObject* root = SubPanel(world, slider, "SignOutPanel", "settings_main_signOut");
  auto* panel = root->AddComponent<SettingsSignOutPanel>();
  engine::Label* question = AppLook::KeyText(root, "Message", "entry_sign_out_confirm", 40, Theme(Role::BodyPrimary));
  engine::PlaceRect(question->GetRectTransform(), {0, 1}, {1, 1}, {0, -300}, {-60, 300});
  AppLook::FitText(question, 24);
  // The component gets the localizer rather than the label, so it can swap the key for a guest's
  // wording and the text still follows the language.
  panel->_message = AppLook::LocalizerOf(question);
  engine::ButtonParts yes = PanelButton(root, "SignOutButton", "settings_main_signOut", ButtonStyle::Primary, -550);
  // Selecting the sign-out row only opens this sub-panel; the sign-out itself starts with this
  // button.
  OnClick(yes.button, main, &SettingsPanel::OnSignOut);
  engine::ButtonParts create =
      PanelButton(root, "CreateAccountFirst", "entry_sign_out_create_account", ButtonStyle::Secondary, -700);
  OnClick(create.button, main, &SettingsPanel::OnCreateAccount);
  // The whole button object is handed over so that the component can show it only for guests in
  // the free build.
  panel->_createAccountFirst = create.object;
  auto* words = root->AddComponent<AppLook::SharedTextSize>();  // the two buttons' at one size
  words->Add(yes.label);
  words->Add(create.label);
}

#if TRAINER_DEBUG_TOOLS
// Developer-only: plain white buttons (the skip results flash green or red on them).
void DebugPanel(engine::World& world, SceneObject* slider) {
  SceneObject* root = SubPanel(world, slider, "DebugPanel", nullptr);
  engine::Label* title = AppLook::Text(root, "Title", "Debug", 50, Theme(Role::ContentHeading), true);
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -60}, {-40, 80});
  AppLook::FitText(title, 30);
  auto* debug = root->AddComponent<SettingsDebugPanel>();
  using Handler = void (SettingsDebugPanel::*)();
  // Table order is the order on screen and also the order in the component's _buttons, so
  // inserting an entry shifts the indices after it.
  const std::pair<const char*, Handler> buttons[] = {
      {"Skip a day", &SettingsDebugPanel::OnSkipDayButton},
      {"Skip a week", &SettingsDebugPanel::OnSkipWeekButton},
      {"Skip a month", &SettingsDebugPanel::OnSkipMonthButton},
      {"Skip a year", &SettingsDebugPanel::OnSkipYearButton},
      {"Skip tutorials", &SettingsDebugPanel::OnSkipTutorialsButton},
      {"Reset tutorials", &SettingsDebugPanel::OnResetTutorialsButton}};
  float y = -180;
  for (const auto& [text, handler] : buttons) {
    engine::ButtonParts button = engine::CreateButton(root, std::string("Debug_") + text, text, 40);
    button.image->SetSprite("panel_28");
    button.image->SetColor(engine::Color::White());
    button.label->SetColor(Theme(Role::CardBlack));
    engine::PlaceRect(engine::UiRect(button.object), {0.5f, 1}, {0.5f, 1}, {0, y}, {520, 110});
    OnClick(button.button, debug, handler);
    debug->_buttons.emplace_back(button.button);
    // Buttons are 110 high, so a step of 135 leaves 25 between them. The six land at -180, -315,
    // -450, -585, -720 and -855.
    y -= 135;
  }
}
#endif

SceneObject* BuildOptionItem(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "SettingsOptionItem", parent);
  engine::PlaceRect(engine::UiRect(root), {0, 1}, {0, 1}, {0, 0}, {kRowWidth, kRowHeight});
  // The column's layout group controls its children's size and does not stretch their height, so
  // this preferred height, not the rectangle above, decides how tall a row is.
  root->AddComponent<engine::LayoutElement>()->SetPreferredHeight(kRowHeight);
  auto* item = root->AddComponent<SettingsOptionItem>();
  engine::ButtonParts face = engine::CreateButton(root, "Button", "", 20);
  // The button's own label is switched off because the row has a separate title below its icon.
  face.label->Owner()->SetActive(false);
  face.image->SetSprite("panel_24");
  face.image->SetColor(AppLook::WithAlpha(Theme(Role::BannerColorDefault), 0.9f));
  engine::UiRect(face.object)->Stretch();
  item->_buttons = {face.button};
  engine::Image* circle = AppLook::Panel(face.object, "SelectedCircle", Theme(Role::Highlight), "outline_28");
  circle->GetRectTransform()->Stretch();
  item->_selectedCircle = circle->Owner();
  SceneObject* icon = engine::CreateUIObject(world, "IconArea", face.object);
  At(engine::UiRect(icon), {0.5f, 1}, {0, -32}, {46, 46});
  item->_optionIconArea = icon;
  // The order is a contract with SettingsOptionItem: [0] is used while another row is selected,
  // [1] for the selected row and, after a reset, for all rows.
  item->_optionIconStates = {Theme(Role::BodyTertiary), Theme(Role::BodyHighlight)};
  engine::Label* title = AppLook::KeyText(face.object, "Title", "", 32, Theme(Role::BodyPrimary), true);
  // Two lines under the icon where a title is long.
  engine::PlaceRect(title->GetRectTransform(), {0, 0}, {1, 0}, {0, 47}, {-40, 72});
  AppLook::FitText(title, 22);
  item->_optionTitleText = title;
  return root;
}

SceneObject* BuildSettingsPanel(engine::World& world, SceneObject* parent) {
  SceneObject* root = engine::CreateUIObject(world, "SettingsPanel", parent);
  engine::UiRect(root)->Stretch();
  root->AddComponent<NQLinkPrefabUpdater>();
  // SettingsPanelOpener finds the live panel through this link name, so the string must stay the
  // same on both sides.
  root->AddComponent<NQLinks::NQLinkTag>("SettingsPanel");
  auto* panel = root->AddComponent<SettingsPanel>();
  // Only the template's name is stored; Init creates the rows from it, one per option that
  // applies.
  panel->_optionItemPrefab = kSettingsOptionItemTemplate;

  // Created before the card, so it is drawn behind it and catches clicks around it. No handler is
  // attached: a click outside the card does not close the panel.
  engine::ButtonParts blocker = engine::CreateButton(root, "Blocker", "");
  blocker.image->SetColor(engine::Color(0, 0, 0, 0.7f));
  blocker.button->SetTransition(engine::Selectable::Transition::None);
  engine::UiRect(blocker.object)->Stretch();
  blocker.label->Owner()->SetActive(false);

  engine::Image* card = AppLook::Card(root, "Card");
  engine::PlaceRect(card->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-50, -180});
  card->SetRaycastTarget(true);
  SceneObject* content = card->Owner();
  engine::Label* title = AppLook::KeyText(content, "Title", "settings_main_title", 60, Theme(Role::Title), true);
  engine::PlaceRect(title->GetRectTransform(), {0, 1}, {1, 1}, {0, -80}, {-360, 100});
  AppLook::FitText(title, 36);
  engine::ButtonParts close =
      AppLook::RoundButton(content, "CloseButton", IconKind::Back, {0, 1}, {100, -80}, 120, 68);
  OnClick(close.button, panel, &SettingsPanel::ClosePopup);

  SceneObject* rows = engine::CreateUIObject(world, "Options", content);
  engine::PlaceRect(engine::UiRect(rows), {0, 0}, {0, 1}, {40 + kRowWidth / 2, 0}, {kRowWidth, -330}, {0.5f, 0.5f});
  // The two offsets replace the vertical placement above. That one left 165 free at top and bottom
  // (330 in all); now it is 180 at the top for the title and 150 at the bottom for the support
  // line. The horizontal range stays 40 to 340.
  engine::UiRect(rows)->SetOffsetMin({40, 150});
  engine::UiRect(rows)->SetOffsetMax({40 + kRowWidth, -180});
  auto* group = rows->AddComponent<engine::VerticalLayoutGroup>();
  group->SetChildControlSize(true, true);
  group->SetChildForceExpand(true, false);
  group->SetSpacing(20);
  panel->_optionItemContainer = rows->AddComponent<SequencedContainer>();

  SceneObject* area = engine::CreateUIObject(world, "PanelArea", content);
  engine::UiRect(area)->Stretch();
  engine::UiRect(area)->SetOffsetMin({40 + kRowWidth + 30, 150});
  engine::UiRect(area)->SetOffsetMax({-40, -180});
  // Clips the slider, which would otherwise be drawn over the rest of the card or beyond it while
  // it moves in or out.
  area->AddComponent<engine::RectMask2D>();
  // Created before the slider, so the slider covers it when shown and uncovers it when moved out.
  engine::Label* hint = AppLook::KeyText(area, "Hint", "settings_choose_option", 38, Theme(Role::BodyTertiary));
  engine::PlaceRect(hint->GetRectTransform(), {0, 0}, {1, 1}, {0, 0}, {-60, 0});
  AppLook::FitText(hint, 24);
  engine::Image* slider = AppLook::Panel(area, "Slider", Theme(Role::PanelFill), "panel_24");
  slider->GetRectTransform()->Stretch();
  // The slider is as wide as its area, so it is fully out of view only while the area is at most
  // 672.5 wide. The area is the card minus 410, and the card is the overlay minus 50: an overlay
  // 1080 wide gives 1080 - 50 - 410 = 620, which fits.
  slider->GetRectTransform()->SetAnchoredPosition({SettingsPanel::kSliderHiddenX, 0});
  panel->_panelSlider = slider->GetRectTransform();
  SceneObject* panels = slider->Owner();

  using Option = SettingsPanel::OptionData;
  // Entry i opens sub-panel i, so this order must match the builder calls below.
  panel->_optionsData = {Option{IconKind::Person, "settings_option_profile", false},
                         Option{IconKind::Settings, "settings_option_settings", false},
                         Option{IconKind::Play, "settings_option_tutorials", false},
                         Option{IconKind::Back, std::string(SettingsPanel::kSignOutKey), false}};
  ProfilePanel(world, panels, panel);
  SoundAndLanguagePanel(world, panels, panel);
  TutorialsPanel(world, panels, panel);
  SignOutPanel(world, panels, panel);
  // The first four slider children are the four sub-panels just built. A new regular sub-panel
  // needs its option above, a higher count here and a higher index for the debug one.
  for (size_t i = 0; i < 4; ++i) panel->_panels.emplace_back(panels->Children()[i]);
#if TRAINER_DEBUG_TOOLS
  // Debug options come after all the others.
  panel->_optionsData.push_back(Option{IconKind::Refresh, "Debug", true});
  DebugPanel(world, panels);
  panel->_panels.emplace_back(panels->Children()[4]);
#endif

  engine::Label* support =
      AppLook::KeyText(content, "Support", "settings_support_contact", 32, Theme(Role::BodySecondary));
  engine::PlaceRect(support->GetRectTransform(), {0, 0}, {1, 0}, {0, 80}, {-80, 80});
  AppLook::FitText(support, 22);
  panel->_supportText = support;
  // The template is handed over inactive; the opener initialises the instance first, and ShowPopup
  // then makes it visible.
  root->SetActive(false);
  return root;
}

}  // namespace

// Both are needed before the panel is first opened, because the panel refers to its row template
// by name.
void RegisterSettingsPanelTemplates(engine::TemplateRegistry& registry) {
  registry.Register(kSettingsPanelTemplate, BuildSettingsPanel);
  registry.Register(kSettingsOptionItemTemplate, BuildOptionItem);
}
